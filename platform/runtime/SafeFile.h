#pragma once
// Files are written to a temporary file in the target's folder and renamed over the target
// when the whole file is written, so a failed save never destroys the previous file.
// The temporary file takes the old file's mode (0666 less the umask for a new file); a
// symbolic link is resolved first, so the link stays. A target without its owner's write bit
// counts as read-only, also for root.
#include <QByteArray>
#include <QString>
#include <cstdio>

namespace vb {

enum class WriteStatus { Ok, ReadOnly, CannotCreate, WriteFailed };

// The final target of a path: symbolic links followed (the last target may not exist yet).
QString resolveLinks(const QString& path);
// True when the path names an existing file without its owner's write bit.
bool isReadOnlyFile(const QString& path);
// True when a regular file exists at the path (links followed).
bool regularFileExists(const QString& path);

// Writes `data` as the whole new content of `path`. With inPlaceFallback, a folder that
// cannot take the temporary file lets a writable existing target be overwritten in place.
WriteStatus writeFileAtomic(const QString& path, const QByteArray& data, bool inPlaceFallback = false);

// For writers that stream: open, write through file(), then commit(). Destroying an
// uncommitted AtomicFile removes the temporary file and leaves the target alone.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    WriteStatus open(const QString& path);
    std::FILE* file() const { return file_; }
    bool write(const void* data, size_t size);
    bool write(const QByteArray& data) { return write(data.constData(), static_cast<size_t>(data.size())); }
    // Flushes, closes and renames over the target. False (target untouched) on any failure.
    bool commit();
    void discard();
    const QString& target() const { return target_; }

private:
    QString target_;
    QByteArray tempPath_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

} // namespace vb
