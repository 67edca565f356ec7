#pragma once
// Opening documents and addresses with the desktop's associated program, and starting
// programs. Always a program with an argument list, never a command line through a shell.
//
// Tests replace the launcher with one that records calls (tests/support/FakeLauncher.h).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace shell {

// What a program run to its end gave back.
struct RunResult {
    bool started = false;  // the program could be started (false: not found, not executable)
    bool finished = false; // it ended on its own within the time (false: it was killed)
    int exitCode = -1;     // its exit status; -1 when it did not end normally
    QByteArray output;     // what it wrote to its standard output
    // Started, ended in time, exit status 0.
    bool succeeded() const { return started && finished && exitCode == 0; }
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts `program` detached with the arguments; false when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& args, const QString& workDir) = 0;
    // Runs `program` with the arguments and waits for its end, at most `timeoutMs`; one still
    // running then is killed. Its standard input is empty, its errors are dropped.
    virtual RunResult runAndWait(const QString& program, const QStringList& args, int timeoutMs) = 0;
};
// nullptr: the real launcher (QProcess::startDetached).
void setLauncher(Launcher* l);
Launcher& launcher();

// The opener of documents and addresses ("xdg-open").
inline constexpr const char* kOpener = "xdg-open";

// Whether the text is an address with a scheme (http:, https:, ftp:, mailto:, file:).
bool isAddress(const QString& target);

// Opens a document or an address: `xdg-open <absolute path or address>`. A local file that
// does not exist opens nothing and gives false. The program's own file (the restart after a
// language switch) is started directly instead (RunProgram). Nothing is ever executed
// because it happens to have the executable bit.
bool ShellOpen(const QString& target);

// Runs a program (a name looked up in PATH, or a path) with an argument list and waits for
// its end, at most `timeoutMs`.
RunResult RunAndWait(const QString& program, const QStringList& args, int timeoutMs);

// Starts a program file directly, detached, with an argument list, in the program's folder.
bool RunProgram(const QString& program, const QStringList& args = {});

// Whether a path names this program's own executable: the running executable, or the
// program file name the system uses for itself in the program folder ("Grabbo.exe").
bool isOwnProgram(const QString& path);

} // namespace shell
