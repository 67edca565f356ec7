#pragma once
// Reading a whole file for the format modules.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace imaging_detail {

// True with the bytes when the path names a readable regular file.
inline bool readWholeFile(const QString& path, QByteArray& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    out = f.readAll();
    return f.error() == QFileDevice::NoError;
}

} // namespace imaging_detail
