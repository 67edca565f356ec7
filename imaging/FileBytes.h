#pragma once
// Reading a whole file for the format modules.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace imaging_detail {

// The largest file a reader takes into memory.
inline constexpr qint64 kMaxFileBytes = qint64(1) << 30;

// True with the bytes when the path names a readable file of at most kMaxFileBytes.
inline bool readWholeFile(const QString& path, QByteArray& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes) return false;
    out = f.readAll();
    return f.error() == QFileDevice::NoError;
}

} // namespace imaging_detail
