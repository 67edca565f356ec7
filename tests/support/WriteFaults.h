#pragma once
// Faults of the safe writer for the tests of every file the program writes:
// - FailWriteStep: one step of the writer fails with an errno value (ENOSPC: a full disk);
// - killedAt: a writer run in a forked child that is killed (SIGKILL) at a step, as a save
//   killed half way;
// - writeUnderSizeLimit: a writer run in a forked child whose files cannot grow past a size
//   (RLIMIT_FSIZE): the system's own write calls fail part way, as on a full disk or a quota;
// - SmallFileSystem: a tmpfs of a few blocks and inodes of the test's own, for real full
//   disks, where the test may mount one (root with mount rights);
// - entries: the names in a folder, hidden ones too (what a writer left beside its target).
// Header-only: the seam is that of whichever copy of the runtime the test links.
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/SafeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <functional>
#include <vector>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// While alive, each rule fails its step: the nth time (1-based) a write reaches the step,
// or with every = true each time from the nth on, the step fails with `error`.
// hits(step) counts how often a step was reached.
struct WriteFault {
    vb::WriteStep step;
    int error;
    int nth = 1;
    bool every = false;
};

class FailWriteStep {
public:
    FailWriteStep(vb::WriteStep step, int error, int nth = 1, bool every = false)
        : FailWriteStep(std::vector<WriteFault>{{step, error, nth, every}})
    {
    }
    explicit FailWriteStep(std::vector<WriteFault> faults) : faults_(std::move(faults))
    {
        vb::setWriteStepHook([this](vb::WriteStep s, const QString&) {
            const int n = ++hits_[static_cast<int>(s)];
            for (const WriteFault& f : faults_)
                if (f.step == s && (n == f.nth || (f.every && n > f.nth))) return f.error;
            return 0;
        });
    }
    ~FailWriteStep() { vb::setWriteStepHook({}); }
    FailWriteStep(const FailWriteStep&) = delete;
    FailWriteStep& operator=(const FailWriteStep&) = delete;
    int hits(vb::WriteStep s) const { return hits_[static_cast<int>(s)]; }

private:
    std::vector<WriteFault> faults_;
    int hits_[8] = {};
};

// How a killed writer's child ended.
enum class ChildEnd { Killed, Finished, NotStarted };

// Runs `write` in a forked child that kills itself with SIGKILL the nth time its writer
// reaches `step` (before the step is taken). Finished: the child never got there and ended.
inline ChildEnd killedAt(vb::WriteStep step, int nth, const std::function<void()>& write)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return ChildEnd::NotStarted;
    if (pid == 0) {
        int seen = 0;
        vb::setWriteStepHook([&seen, step, nth](vb::WriteStep s, const QString&) {
            if (s == step && ++seen == nth) ::kill(::getpid(), SIGKILL);
            return 0;
        });
        write();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? ChildEnd::Killed : ChildEnd::Finished;
}

// How a writer in a child under a file size limit ended.
enum class LimitedEnd {
    ReportedFailure, // it returned false or raised a run-time error
    ReportedSuccess, // it said the file was written
    Crashed,         // it ended by a signal or threw something else
    NotStarted
};

inline const char* describe(LimitedEnd e)
{
    switch (e) {
    case LimitedEnd::ReportedFailure: return "reported failure";
    case LimitedEnd::ReportedSuccess: return "reported success";
    case LimitedEnd::Crashed: return "crashed";
    case LimitedEnd::NotStarted: return "not started";
    }
    return "?";
}

// Runs `write` in a forked child in which no file may grow past `limit` bytes (RLIMIT_FSIZE),
// with SIGXFSZ ignored, so that a write past the limit fails with EFBIG instead of ending the
// child: every write call of the writer's own goes through the system as it would on a disk
// that fills up half way. `write` gives whether the writer reported success; a run-time error
// it raises is a reported failure.
inline LimitedEnd writeUnderSizeLimit(rlim_t limit, const std::function<bool()>& write)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return LimitedEnd::NotStarted;
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(4);
        int code = 3;
        try {
            code = write() ? 0 : 1;
        } catch (const vb::RuntimeError&) {
            code = 1;
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status)) return LimitedEnd::Crashed;
    switch (WEXITSTATUS(status)) {
    case 0: return LimitedEnd::ReportedSuccess;
    case 1: return LimitedEnd::ReportedFailure;
    case 4: return LimitedEnd::NotStarted;
    default: return LimitedEnd::Crashed;
    }
}

inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A tmpfs of `bytes` and `inodes` mounted on a new temporary folder, unmounted again at the
// end. mounted() is false where no file system can be mounted here.
class SmallFileSystem {
public:
    SmallFileSystem(qint64 bytes, int inodes)
    {
        const QByteArray opts = "size=" + QByteArray::number(bytes) + ",nr_inodes=" + QByteArray::number(inodes) + ",mode=0777";
        mounted_ = dir_.isValid() &&
                   ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           opts.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + u'/' + name; }

    // Takes every free block (one file grown until the disk is full).
    void fillBlocks()
    {
        QFile f(file(QStringLiteral("filler")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size() && f.flush()) {}
        // What did not fit in a whole block may still fit byte by byte.
        while (f.write("x", 1) == 1 && f.flush()) {}
    }
    // Free blocks and inodes left.
    unsigned long long freeBlocks() const { return stats().f_bavail; }
    unsigned long long freeInodes() const { return stats().f_favail; }

    // Takes every free inode (empty files until no more can be made).
    void fillInodes()
    {
        for (int i = 0; i < 100000; ++i) {
            QFile f(file(QStringLiteral("inode") + QString::number(i)));
            if (!f.open(QIODevice::WriteOnly)) return;
        }
    }

private:
    struct statvfs stats() const
    {
        struct statvfs st{};
        ::statvfs(QFile::encodeName(dir_.path()).constData(), &st);
        return st;
    }
    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace testing_support
