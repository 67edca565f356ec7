#include "platform/shell/Shell.h"

#include "platform/runtime/AppPath.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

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
