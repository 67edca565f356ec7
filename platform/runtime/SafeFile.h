#pragma once
// Files are written whole or not at all, so a failed or killed save never destroys the
// previous file and leaves nothing behind:
// - the new content goes into an unnamed file in the target's folder (O_TMPFILE); only when
//   it is complete and on the disk (fsync) is it given a name and renamed over the target,
//   and the folder is synced after the rename, so a power cut leaves the old or the new
//   file, never an empty one. A writer killed half way leaves no file at all.
// - where the file system has no unnamed files, a named temporary file ".<name>.XXXXXX"
//   beside the target takes its place (removed on every failure the process survives).
// The new file takes the old file's mode (0666 less the umask for a new file); a symbolic
// link is resolved first, so the link stays. A target without its owner's write bit counts
// as read-only, also for root.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <functional>

namespace vb {

enum class WriteStatus { Ok, ReadOnly, CannotCreate, WriteFailed };

// The final target of a path: symbolic links followed (the last target may not exist yet).
QString resolveLinks(const QString& path);
// True when the path names an existing file without its owner's write bit.
bool isReadOnlyFile(const QString& path);
// True when a regular file exists at the path (links followed).
bool regularFileExists(const QString& path);

// Writes `data` as the whole new content of `path`. With inPlaceFallback, a folder that
// cannot take a new file (no free inode, a folder without write permission) lets a writable
// existing target be overwritten in place; the new length is reserved on the disk first, and
// when it cannot be, nothing is written and the old file stays as it was (WriteFailed).
WriteStatus writeFileAtomic(const QString& path, const QByteArray& data, bool inPlaceFallback = false);

// For writers that stream: open, write through write() (or file()), then commit().
// Destroying an uncommitted AtomicFile drops the new content and leaves the target alone.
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
    // Flushes, syncs and puts the file in the target's place. False (target untouched) on
    // any failure.
    bool commit();
    void discard();
    const QString& target() const { return target_; }

private:
    QString target_;
    QByteArray tempPath_; // the named temporary file; empty for an unnamed one
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// The steps of every safe write in the process, in order: Create (the new file), Reserve
// (the new length, in-place rewrites only), Write (each piece of at most kWritePiece bytes),
// Sync (the content to the disk), Name (the unnamed file gets its temporary name), Replace
// (the rename over the target).
enum class WriteStep { Create, Reserve, Write, Sync, Name, Replace };
inline constexpr size_t kWritePiece = 1 << 20;

// A seam for tests: the hook sees each step before it is taken, with the final target's
// path, and returns 0 to let it go on or an errno value (ENOSPC for a full disk) that the
// step then fails with; it may also end the process there, as a kill would. An empty hook
// removes it. Set it only while no write runs.
using WriteStepHook = std::function<int(WriteStep step, const QString& target)>;
void setWriteStepHook(WriteStepHook hook);

} // namespace vb
