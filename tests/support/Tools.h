#pragma once
// What a test needs of the machine: outside programs (ImageMagick and the others the tests
// cross-check files with) and an X display.
//
// A test that cannot run here says why through cannotRun(): for a developer who runs a test
// program by hand that is a skip; when the test command runs the tests it sets
// GRABBO_NO_SKIP=1, and then it is a failure, so that a check never vanishes from a green run.
// The caller returns right after a requirement fails:
//
//     const QString convert = testing_support::imageMagick("convert");
//     if (convert.isEmpty()) return;
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace testing_support {

// True when a missing tool or display is to fail the test (the test command's runs).
inline bool noSkip() { return qEnvironmentVariableIntValue("GRABBO_NO_SKIP") == 1; }

// The test cannot run here: a fatal failure under GRABBO_NO_SKIP, a skip otherwise. Used in
// SetUp, it keeps the test body from running.
inline void cannotRun(const std::string& why)
{
    if (noSkip()) FAIL() << why << " (GRABBO_NO_SKIP=1: everything the tests need must be there)";
    GTEST_SKIP() << why;
}

// The result of an outside program run to its end.
struct ToolRun {
    bool started = false;
    bool finished = false; // within the time allowed, by itself
    int exitCode = -1;
    QByteArray out, err;
    bool ok() const { return finished && exitCode == 0; }
    // For failure messages: how it ended and what it wrote on its error output.
    std::string why() const
    {
        if (!started) return "did not start";
        if (!finished) return "did not finish";
        return "exit code " + std::to_string(exitCode) + ": " + err.trimmed().toStdString();
    }
};

// Runs a program with its arguments (no shell), `input` on its standard input.
inline ToolRun runTool(const QString& program, const QStringList& args, const QByteArray& input = {},
                       int timeoutMs = 60000)
{
    ToolRun r;
    QProcess p;
    p.start(program, args);
    r.started = p.waitForStarted(timeoutMs);
    if (!r.started) return r;
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    r.finished = p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit;
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.exitCode = r.finished ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The path of a program on PATH; empty (and the test skipped or failed) when there is none.
inline QString requireTool(const QString& name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) cannotRun("needs " + name.toStdString() + " on PATH");
    return path;
}

// ImageMagick, found one way for every test: the tool asked for (convert, identify, compare)
// by its own name on PATH, when its -version says it is ImageMagick, the same version as the
// convert on PATH. Empty when there is none.
inline QString findImageMagick(const QString& tool)
{
    static std::map<QString, QString> found;
    const auto it = found.find(tool);
    if (it != found.end()) return it->second;
    const auto version = [](const QString& program) -> QByteArray {
        if (program.isEmpty()) return {};
        const ToolRun r = runTool(program, {QStringLiteral("-version")});
        const QByteArray first = r.out.left(r.out.indexOf('\n'));
        return r.ok() && first.contains("ImageMagick") ? first : QByteArray();
    };
    QString path = QStandardPaths::findExecutable(tool);
    const QByteArray v = version(path);
    if (v.isEmpty() || (tool != QLatin1String("convert") && v != version(QStandardPaths::findExecutable(QStringLiteral("convert")))))
        path.clear();
    found[tool] = path;
    return path;
}

// ImageMagick's tool; empty (and the test skipped or failed) when it is not there.
inline QString imageMagick(const QString& tool = QStringLiteral("convert"))
{
    const QString path = findImageMagick(tool);
    if (path.isEmpty()) cannotRun("needs ImageMagick's " + tool.toStdString() + " on PATH");
    return path;
}

// An X display for the test (Qt on its xcb platform); false (and the test skipped or failed)
// without one.
inline bool requireDisplay()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return true;
    cannotRun("needs an X display (DISPLAY, Qt's xcb platform); the platform is " +
              QGuiApplication::platformName().toStdString());
    return false;
}

// The build's program folder (build/Grabbo, from GRABBO_BUILD_DIR, which ctest sets); empty
// (and the test skipped or failed) without it.
inline QString requireBuildFolder()
{
    const QByteArray dir = qgetenv("GRABBO_BUILD_DIR");
    if (dir.isEmpty()) cannotRun("GRABBO_BUILD_DIR is not set (ctest sets it to the build's program folder)");
    return QString::fromUtf8(dir);
}

} // namespace testing_support
