#include "platform/shell/Shell.h"

#include "platform/runtime/AppPath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace shell {
namespace {

class ProcessLauncher : public Launcher {
public:
    // A started program is on its own: it reads and writes nothing of ours. Inheriting our
    // standard streams would tie it to them; a pipe whose reader ends with us (grabbo | less)
    // would end it at its first line of output.
    bool startDetached(const QString& program, const QStringList& args, const QString& workDir) override
    {
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        p.setWorkingDirectory(workDir);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        return p.startDetached();
    }

    RunResult runAndWait(const QString& program, const QStringList& args, int timeoutMs) override
    {
        RunResult r;
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        p.start(QIODevice::ReadOnly);
        if (!p.waitForStarted(timeoutMs)) {
            // Not found or not executable; one that is slow to start is ended like a slow one.
            if (p.state() != QProcess::NotRunning) {
                r.started = true;
                p.kill();
                p.waitForFinished(1000);
            }
            return r;
        }
        r.started = true;
        const int left = std::max(0, timeoutMs - static_cast<int>(clock.elapsed()));
        if (!p.waitForFinished(left)) {
            p.kill();
            p.waitForFinished(1000);
            return r;
        }
        r.finished = true;
        r.output = p.readAllStandardOutput();
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }
};

Launcher* gLauncher = nullptr;

QString canonical(const QString& p)
{
    const QFileInfo fi(p);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

} // namespace

void setLauncher(Launcher* l) { gLauncher = l; }

Launcher& launcher()
{
    static ProcessLauncher real;
    return gLauncher ? *gLauncher : real;
}

bool isAddress(const QString& target)
{
    static const QRegularExpression scheme(QStringLiteral("^(https?|ftp|mailto|file):"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(target).hasMatch();
}

bool isOwnProgram(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString c = canonical(path);
    if (c == canonical(vb::programFile())) return true;
    const QFileInfo fi(path);
    return fi.fileName().compare(QLatin1String("Grabbo.exe"), Qt::CaseInsensitive) == 0 &&
           canonical(fi.absolutePath()) == canonical(vb::programFolder());
}

RunResult RunAndWait(const QString& program, const QStringList& args, int timeoutMs)
{
    if (program.isEmpty()) return {};
    return launcher().runAndWait(program, args, timeoutMs);
}

bool RunProgram(const QString& program, const QStringList& args)
{
    if (program.isEmpty()) return false;
    QString exe = program;
    // The system's name for its own file stands for the executable of this build.
    if (isOwnProgram(program)) exe = vb::programFile();
    const QFileInfo fi(exe);
    if (!fi.isFile() || !fi.isExecutable()) return false;
    return launcher().startDetached(fi.absoluteFilePath(), args, fi.absolutePath());
}

bool ShellOpen(const QString& target)
{
    const QString t = target.trimmed();
    if (t.isEmpty()) return false;
    if (isAddress(t)) return launcher().startDetached(QString::fromLatin1(kOpener), {t}, QString());
    if (isOwnProgram(t)) return RunProgram(t);
    const QFileInfo fi(t);
    if (!fi.exists()) return false;
    // An absolute path, so that a name beginning with "-" is never read as an option.
    return launcher().startDetached(QString::fromLatin1(kOpener), {fi.absoluteFilePath()}, QString());
}

} // namespace shell
