#pragma once
// For targets whose reader takes a path: the input written to a file of a fixed name in a
// folder of the run (under /dev/shm where there is one, so that each run stays in memory).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace fuzzfile {

inline const QString& folder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/grabbo-fuzz-XXXXXX")
                                                                         : QDir::tempPath() + QStringLiteral("/grabbo-fuzz-XXXXXX"));
    static const QString path = dir.path();
    if (!dir.isValid()) std::abort();
    return path;
}

// Writes the bytes to folder()/name and gives the file's path.
inline QString write(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = folder() + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    if (f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) std::abort();
    return path;
}

} // namespace fuzzfile
