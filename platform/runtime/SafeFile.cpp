/*
 * Replaces a file by building the complete new content beside it and renaming that over the
 * target. AtomicFile carries one write through open, write and commit, and remembers a failed
 * piece in failed_ so that commit refuses the result. writeFileAtomic runs the whole sequence and
 * can turn to rewriteInPlace when no new file can be created. The guarded steps ask stepAllowed
 * first, which reports a refusal through errno just as a failed system call would.
 */
#include "platform/runtime/SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {

QString resolveLinks(const QString& path)
{
    QString p = path;
    // The limit ends the walk when links point at each other in a circle; the path reached by then
    // is returned although it is still a link.
    for (int hops = 0; hops < 40; ++hops) {
        QFileInfo fi(p);
        if (!fi.isSymLink()) return p;
        QString t = fi.symLinkTarget();
        if (t.isEmpty()) return p;
        p = t;
    }
    return p;
}

bool regularFileExists(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isReadOnlyFile(const QString& path)
{
    struct stat st{};
    // A missing file also gives false, so "not read-only" does not mean that the file exists;
    // writeFileAtomic asks regularFileExists as well.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return (st.st_mode & S_IWUSR) == 0;
}

namespace {

WriteStepHook& hook()
{
    static WriteStepHook h;
    return h;
}

// Asks the hook about a step: true to go on; false with errno set when the step is to fail.
bool stepAllowed(WriteStep step, const QString& target)
{
    const WriteStepHook& h = hook();
    if (!h) return true;
    const int err = h(step, target);
    if (err == 0) return true;
    errno = err;
    return false;
}

mode_t newFileMode()
{
    // The umask can be read only by setting it, so it is set to 0 and put back at once. A mask of
    // 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QByteArray folderOf(const QString& target) { return QFile::encodeName(QFileInfo(target).absolutePath()); }

// The temporary name beside the target is ".<name>." and six letters or digits.
QByteArray tempPrefix(const QString& target)
{
    // The name is cut to 40 bytes so that a long target name still leaves room for the additions:
    // at most 1 + 40 + 1 + 6 = 48 bytes.
    return folderOf(target) + "/." + QFile::encodeName(QFileInfo(target).fileName()).left(40) + '.';
}

QByteArray tempName(const QString& target)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 gen{std::random_device{}()};
    // Both bounds are inclusive. The array has 62 characters and a closing zero, so 63 - 2 = 61 is
    // the index of the last usable one.
    std::uniform_int_distribution<int> pick(0, sizeof kChars - 2);
    QByteArray name = tempPrefix(target);
    for (int i = 0; i < 6; ++i) name += kChars[pick(gen)];
    return name;
}

void syncFolder(const QByteArray& folder)
{
    // The rename is an entry in the folder, so the folder needs its own fsync. A failure here is
    // ignored because the target has already been replaced.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes all of data at the file's offset in pieces, asking the hook before each piece.
bool writeAll(int fd, const char* data, size_t size, const QString& target)
{
    while (size > 0) {
        if (!stepAllowed(WriteStep::Write, target)) return false;
        const ssize_t n = ::write(fd, data, size < kWritePiece ? size : kWritePiece);
        if (n < 0) {
            // An interrupted call wrote nothing; the same piece is tried again, and the hook is
            // asked again too.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than it was offered, so the loop advances by what was really
        // taken.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The rewrite of an existing file in place, for a folder that takes no new file: the new
// length is reserved first, so a full disk leaves the file as it was.
WriteStatus rewriteInPlace(const QString& target, const QByteArray& data)
{
    // Opened without O_TRUNC, because the old content must survive until the space for the new one
    // is reserved.
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return WriteStatus::CannotCreate;
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return WriteStatus::WriteFailed;
    }
    const off_t size = static_cast<off_t>(data.size());
    int err = 0;
    // posix_fallocate returns its error instead of setting errno, and it rejects a length of 0,
    // hence the size test.
    if (!stepAllowed(WriteStep::Reserve, target)) err = errno;
    else if (size > 0) err = ::posix_fallocate(fd, 0, size);
    if (err != 0) {
        // A reservation that got part of the way may have lengthened the file.
        if (::ftruncate(fd, st.st_size) != 0) {}
        ::close(fd);
        // The clean-up calls may have changed errno, so the cause of the failure is put back for
        // the caller.
        errno = err;
        return WriteStatus::WriteFailed;
    }
    bool ok = writeAll(fd, data.constData(), static_cast<size_t>(data.size()), target);
    // Cuts off the rest of a longer old file: with 10 old and 4 new bytes the reservation leaves
    // the length at 10, and this makes it 4.
    ok = ok && ::ftruncate(fd, size) == 0;
    ok = ok && stepAllowed(WriteStep::Sync, target) && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    return ok ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

} // namespace

void setWriteStepHook(WriteStepHook h) { hook() = std::move(h); }

AtomicFile::~AtomicFile() { discard(); }

WriteStatus AtomicFile::open(const QString& path)
{
    discard();
    failed_ = false;
    target_ = resolveLinks(path);
    const QByteArray native = QFile::encodeName(target_);
    struct stat st{};
    mode_t mode = newFileMode();
    if (::stat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return WriteStatus::CannotCreate;
        // A rename needs write permission on the folder, not on the file, so without this test a
        // read-only target would be replaced.
        if ((st.st_mode & S_IWUSR) == 0) return WriteStatus::ReadOnly;
        mode = st.st_mode & 07777;
    }
    // An unnamed file needs /proc to be given a name later. The hook can fail either kind
    // of creation (EOPNOTSUPP stands for a file system without unnamed files).
    const bool haveProc = ::access("/proc/self/fd", X_OK) == 0;
    bool useNamed = !haveProc;
    int fd = -1;
    if (haveProc) {
        if (stepAllowed(WriteStep::Create, target_))
            fd = ::open(folderOf(target_).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        // These errors mean that unnamed files are not available here. Others, such as a full disk
        // or a missing permission, would stop a named file too, so no second attempt is made.
        useNamed = fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
    }
    if (useNamed) {
        // No unnamed files on this file system: a named temporary file.
        QByteArray tmpl = tempPrefix(target_) + "XXXXXX";
        if (stepAllowed(WriteStep::Create, target_)) fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
        if (fd >= 0) tempPath_ = tmpl;
    }
    // The fchmod after this check is needed because creation applies the umask and mkostemp gives
    // 0600; an old mode of 0664 would otherwise lose bits.
    if (fd < 0) return WriteStatus::CannotCreate;
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        if (!tempPath_.isEmpty()) ::unlink(tempPath_.constData());
        tempPath_.clear();
        return WriteStatus::CannotCreate;
    }
    return WriteStatus::Ok;
}

bool AtomicFile::write(const void* data, size_t size)
{
    if (!file_ || failed_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0 && !failed_) {
        const size_t n = size < kWritePiece ? size : kWritePiece;
        // fwrite may just fill its buffer, so a full disk can show up as late as the flush in
        // commit.
        if (!stepAllowed(WriteStep::Write, target_) || std::fwrite(p, 1, n, file_) != n) failed_ = true;
        p += n;
        size -= n;
    }
    return !failed_;
}

bool AtomicFile::commit()
{
    if (!file_) return false;
    const int fd = ::fileno(file_);
    // fflush hands the buffered bytes to the kernel before fsync puts them on the disk. ferror
    // also catches failures of callers that wrote through file() directly.
    bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
    ok = ok && stepAllowed(WriteStep::Sync, target_) && ::fsync(fd) == 0;
    const QByteArray target = QFile::encodeName(target_);
    if (ok && tempPath_.isEmpty()) {
        // The complete file gets a name beside the target.
        ok = stepAllowed(WriteStep::Name, target_);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        bool named = false;
        for (int tries = 0; ok && !named && tries < 100; ++tries) {
            const QByteArray name = tempName(target_);
            // linkat does not replace an existing file, so the content first gets a temporary name
            // and is then renamed. A name already taken leads to another try with new letters.
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                tempPath_ = name;
                named = true;
            } else if (errno != EEXIST) {
                ok = false;
            }
        }
        ok = ok && named;
    }
    // Closed after the linking, since the /proc path exists only while the descriptor is open.
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    ok = ok && stepAllowed(WriteStep::Replace, target_) && ::rename(tempPath_.constData(), target.constData()) == 0;
    if (ok) syncFolder(folderOf(target_));
    else if (!tempPath_.isEmpty()) ::unlink(tempPath_.constData());
    // Cleared after success as well: the temporary name is gone by then, and discard() must not
    // unlink it later.
    tempPath_.clear();
    return ok;
}

// An unnamed file vanishes when it is closed; a named one has to be unlinked. A second call finds
// nothing left to do.
void AtomicFile::discard()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.isEmpty()) {
        ::unlink(tempPath_.constData());
        tempPath_.clear();
    }
}

WriteStatus writeFileAtomic(const QString& path, const QByteArray& data, bool inPlaceFallback)
{
    AtomicFile f;
    const WriteStatus st = f.open(path);
    // Only a failed creation leads to the rewrite; a read-only target or a failed write is
    // reported as it is. When the target is not a writable regular file, CannotCreate is returned
    // below.
    if (st == WriteStatus::CannotCreate && inPlaceFallback) {
        const QString target = resolveLinks(path);
        if (regularFileExists(target) && !isReadOnlyFile(target)) return rewriteInPlace(target, data);
    }
    if (st != WriteStatus::Ok) return st;
    if (!f.write(data)) return WriteStatus::WriteFailed;
    return f.commit() ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

} // namespace vb
