#include "platform/runtime/SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vb {

QString resolveLinks(const QString& path)
{
    QString p = path;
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
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return (st.st_mode & S_IWUSR) == 0;
}

namespace {

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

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
        if ((st.st_mode & S_IWUSR) == 0) return WriteStatus::ReadOnly;
        mode = st.st_mode & 07777;
    }
    const QFileInfo fi(target_);
    QByteArray tmpl = QFile::encodeName(fi.absolutePath()) + "/." +
                      QFile::encodeName(fi.fileName()).left(40) + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return WriteStatus::CannotCreate;
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(tmpl.constData());
        return WriteStatus::CannotCreate;
    }
    tempPath_ = tmpl;
    return WriteStatus::Ok;
}

bool AtomicFile::write(const void* data, size_t size)
{
    if (!file_ || failed_) return false;
    if (size && std::fwrite(data, 1, size, file_) != size) failed_ = true;
    return !failed_;
}

bool AtomicFile::commit()
{
    if (!file_) return false;
    bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (ok) ok = ::rename(tempPath_.constData(), QFile::encodeName(target_).constData()) == 0;
    if (!ok) ::unlink(tempPath_.constData());
    tempPath_.clear();
    return ok;
}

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
    if (st == WriteStatus::CannotCreate && inPlaceFallback) {
        const QString target = resolveLinks(path);
        if (regularFileExists(target) && !isReadOnlyFile(target)) {
            QFile in(target);
            if (!in.open(QIODevice::WriteOnly | QIODevice::Truncate)) return WriteStatus::CannotCreate;
            if (in.write(data) != data.size() || !in.flush()) return WriteStatus::WriteFailed;
            return WriteStatus::Ok;
        }
    }
    if (st != WriteStatus::Ok) return st;
    if (!f.write(data)) return WriteStatus::WriteFailed;
    return f.commit() ? WriteStatus::Ok : WriteStatus::WriteFailed;
}

} // namespace vb
