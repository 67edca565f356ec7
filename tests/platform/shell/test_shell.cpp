// Opening documents and addresses, and starting programs: always a program with an argument
// list, never a shell.
#include "platform/runtime/AppPath.h"
#include "platform/shell/Shell.h"
#include "tests/support/FakeLauncher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using testing_support::FakeLauncher;

namespace {
// Writes a small file and returns its path for use inside an expression. Since it returns a value
// it can use only EXPECT: a fatal assertion needs a void function.
QString writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions extra = {})
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // setPermissions replaces the whole set, so the extra bits are joined to those the file
    // already has.
    if (extra) f.setPermissions(f.permissions() | extra);
    return path;
}
} // namespace

TEST(ShellOpen, AMissingFileOpensNothing)
{
    // While it lives, this object takes the place of the real launcher and records each start in
    // calls, so no program runs. It is not passed to ShellOpen; creating it is enough.
    FakeLauncher fake;
    QTemporaryDir dir;
    EXPECT_FALSE(shell::ShellOpen(dir.filePath(QStringLiteral("help.chm"))));
    EXPECT_FALSE(shell::ShellOpen(QString()));
    EXPECT_TRUE(fake.calls.empty());
}

TEST(ShellOpen, DocumentsAndAddressesGoToTheOpenerAsOneArgument)
{
    FakeLauncher fake;
    QTemporaryDir dir;
    // The spaces and the semicolon would split this name if it ever passed through a command line;
    // it has to arrive as one argument.
    const QString doc = writeFile(dir.filePath(QStringLiteral("my help; rm -rf ~.chm")), "x");
    // Even an executable document is opened, never run.
    const QString script = writeFile(dir.filePath(QStringLiteral("notes.txt")), "#!/bin/sh\ntouch ran\n",
                                     QFile::ExeOwner);
    // The "-n" row is a relative path, and it is resolved against the current folder.
    QDir::setCurrent(dir.path());
    // The file must exist, because a missing document opens nothing.
    writeFile(dir.filePath(QStringLiteral("-n")), "x");
    struct Case {
        QString target;
        QString argument;
    };
    // Files reach the opener as absolute paths, so "-n" arrives with its folder in front and
    // cannot pass for an option. Addresses go through unchanged and need no file on disk.
    const Case cases[] = {
        {doc, doc},
        {script, script},
        {QStringLiteral("-n"), dir.filePath(QStringLiteral("-n"))}, // never read as an option
        {QStringLiteral("https://example.org/a?b=1&c=2"), QStringLiteral("https://example.org/a?b=1&c=2")},
        {QStringLiteral("mailto:someone@example.org"), QStringLiteral("mailto:someone@example.org")},
    };
    for (const Case& c : cases) {
        // Records pile up between calls; without this the size check would fail from the second
        // case on.
        fake.calls.clear();
        EXPECT_TRUE(shell::ShellOpen(c.target));
        ASSERT_EQ(fake.calls.size(), 1u) << c.target.toStdString();
        EXPECT_EQ(fake.calls[0].program, u"xdg-open");
        EXPECT_EQ(fake.calls[0].args, QStringList{c.argument});
    }
    // The launcher's failure must come back as ShellOpen's own result.
    fake.result = false;
    EXPECT_FALSE(shell::ShellOpen(doc));
}

TEST(ShellOpen, TheProgramsOwnFileStartsItAgainDirectly)
{
    FakeLauncher fake;
    QTemporaryDir home;
    // Points the program folder at an empty temporary one. Grabbo.exe is not created there, so the
    // first call below succeeds by recognising the path and not by finding a file.
    qputenv("GRABBO_HOME", QFile::encodeName(home.path()));
    // The system's own name for its program file in the program folder.
    EXPECT_TRUE(shell::ShellOpen(vb::programPath(QStringLiteral("Grabbo.exe"))));
    ASSERT_EQ(fake.calls.size(), 1u);
    // The program is started itself, without xdg-open and without arguments.
    EXPECT_EQ(fake.calls[0].program, vb::programFile());
    EXPECT_TRUE(fake.calls[0].args.isEmpty());
    fake.calls.clear();
    EXPECT_TRUE(shell::ShellOpen(vb::programFile()));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].program, vb::programFile());
    // The same name elsewhere is an ordinary (missing) document.
    fake.calls.clear();
    EXPECT_FALSE(shell::ShellOpen(home.filePath(QStringLiteral("sub/Grabbo.exe"))));
    EXPECT_TRUE(fake.calls.empty());
    // The environment belongs to the whole process, so later tests would otherwise see a folder
    // that no longer exists.
    qunsetenv("GRABBO_HOME");
}

// No fake launcher here: a real script is started, and it writes each argument it receives on a
// line of its own.
TEST(RunProgram, TheArgumentsArriveExactlyAndNoShellReadsThem)
{
    QTemporaryDir dir;
    const QString script = writeFile(dir.filePath(QStringLiteral("record.sh")),
                                     "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n",
                                     QFile::ExeOwner);
    // A shell would split the first argument, run the commands in the second and expand the star
    // to file names.
    const QStringList args{QStringLiteral("a b"), QStringLiteral("$(touch pwned); `id`"), QStringLiteral("*")};
    // RunProgram returns once the program has started, not when it ends, so the output file is
    // polled for up to ten seconds.
    ASSERT_TRUE(shell::RunProgram(script, args));
    QElapsedTimer t;
    t.start();
    QFile f(script + QStringLiteral(".out"));
    while (!f.exists() && t.elapsed() < 10000) QThread::msleep(20);
    // The script's redirection creates the file before the loop writes to it, so its existence
    // does not mean that it is complete.
    QThread::msleep(100);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), u"a b\n$(touch pwned); `id`\n*\n");
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    EXPECT_FALSE(shell::RunProgram(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(shell::RunProgram(writeFile(dir.filePath(QStringLiteral("plain.txt")), "x"))); // not executable
}

TEST(RunProgram, AStartedProgramHasNoneOfOurStandardStreams)
{
    QTemporaryDir dir;
    // Inside the command substitution standard output is a pipe, but $$ still names the outer
    // shell, so the links read are those of the started script. The result is written under
    // another name and then moved, so .out appears complete and needs no extra wait.
    const QString script = writeFile(dir.filePath(QStringLiteral("fds.sh")),
                                     "#!/bin/sh\nfds=$(for n in 0 1 2; do readlink /proc/$$/fd/$n; done)\necho \"$fds\" > \"$0.part\"\n"
                                     "mv \"$0.part\" \"$0.out\"\n",
                                     QFile::ExeOwner);
    ASSERT_TRUE(shell::RunProgram(script, {}));
    QElapsedTimer t;
    t.start();
    QFile f(script + QStringLiteral(".out"));
    while (!f.exists() && t.elapsed() < 10000) QThread::msleep(20);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One line each for input, output and error, all three on the null device.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), u"/dev/null\n/dev/null\n/dev/null\n");
}

TEST(RunAndWait, GivesExitStatusAndOutputAndEndsWhatRunsTooLong)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QString program;
        QStringList args;
        int timeoutMs;
        // started is false when there was nothing to run; finished is false when the time ran out
        // first.
        bool started, finished;
        // -1 stands for no exit status: not started, ended by a signal or stopped at the time
        // limit.
        int exitCode;
        QByteArray output;
    };
    // A signal still counts as finished, so only the exit code tells it from a normal end. The
    // slow row asks for 30 seconds but gets 300 ms, so the call has to end the program itself.
    const Case cases[] = {
        // Each argument arrives as it stands: nothing is read by a shell.
        {"arguments", QStringLiteral("printf"), {QStringLiteral("%s|%s"), QStringLiteral("a b"), QStringLiteral("$HOME;`id`")},
         5000, true, true, 0, "a b|$HOME;`id`"},
        {"failure", QStringLiteral("false"), {}, 5000, true, true, 1, ""},
        // Its standard input is empty, so a reader of it ends at once.
        {"empty input", QStringLiteral("cat"), {}, 5000, true, true, 0, ""},
        {"killed by a signal", QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, 5000, true, true,
         -1, ""},
        {"too slow", QStringLiteral("sleep"), {QStringLiteral("30")}, 300, true, false, -1, ""},
        {"missing", dir.filePath(QStringLiteral("no-such-tool")), {}, 5000, false, false, -1, ""},
        {"missing from PATH", QStringLiteral("grabbo-no-such-tool"), {}, 5000, false, false, -1, ""},
        {"no program", QString(), {}, 5000, false, false, -1, ""},
    };
    for (const Case& c : cases) {
        // Adds the row's name to each failure message in the loop body.
        SCOPED_TRACE(c.what);
        const shell::RunResult r = shell::RunAndWait(c.program, c.args, c.timeoutMs);
        EXPECT_EQ(r.started, c.started);
        EXPECT_EQ(r.finished, c.finished);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.output, c.output);
        // All three conditions are needed: "false" starts and finishes but ends with 1.
        EXPECT_EQ(r.succeeded(), c.started && c.finished && c.exitCode == 0);
    }
}

TEST(RunAndWait, GoesThroughTheLauncher)
{
    FakeLauncher fake;
    // The callback supplies the result in place of a process. Waiting runs are recorded in runs,
    // apart from the plain starts in calls.
    fake.answer = [](const FakeLauncher::Run&) { return FakeLauncher::exited(4, "out"); };
    const shell::RunResult r = shell::RunAndWait(QStringLiteral("tool"), {QStringLiteral("-x"), QStringLiteral("y z")}, 1234);
    ASSERT_EQ(fake.runs.size(), 1u);
    EXPECT_EQ(fake.runs[0].program, u"tool");
    EXPECT_EQ(fake.runs[0].args, (QStringList{QStringLiteral("-x"), QStringLiteral("y z")}));
    EXPECT_EQ(fake.runs[0].timeoutMs, 1234);
    // The launcher's answer comes back unchanged, and its nonzero code is enough to make
    // succeeded() false.
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_FALSE(r.succeeded());
    EXPECT_TRUE(fake.calls.empty());
}
