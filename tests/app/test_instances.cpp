// Two real grabbo processes on the X display: the first runs; the second, started with a
// relative file name, finds it, leaves the absolute path in the hand-over value, brings the
// first to the front and ends.
#include "base/Registry.h"
#include "platform/desktop/Instance.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>
// Xlib last: its macros (None, Bool) clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

// _NET_ACTIVE_WINDOW of the root window, 0 when there is none.
unsigned long activeWindow()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long result = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
        data && n == 1)
        result = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    XCloseDisplay(d);
    return result;
}

class GrabboProcess {
public:
    explicit GrabboProcess(const QProcessEnvironment& env) { proc.setProcessEnvironment(env); }
    ~GrabboProcess()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.terminate();
            if (!proc.waitForFinished(5000)) proc.kill();
            proc.waitForFinished(2000);
        }
    }
    QProcess proc;
};

} // namespace

TEST(GrabboInstances, ASecondStartHandsItsFileToTheFirstAndEnds)
{
    ASSERT_TRUE(desktop::hasDisplay()) << "needs an X display";
    const QString program = testing_support::buildProgramFolder() + QStringLiteral("/grabbo");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();

    // A program folder and a store of the test's own.
    QTemporaryDir home, store, work;
    ASSERT_TRUE(QFile::copy(testing_support::buildProgramFolder() + QStringLiteral("/Russian.lng"),
                            home.path() + QStringLiteral("/Russian.lng")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GRABBO_HOME"), home.path());
    env.insert(QStringLiteral("GRABBO_REGISTRY"), store.path() + QStringLiteral("/registry"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    qputenv("GRABBO_REGISTRY", QFile::encodeName(store.path() + QStringLiteral("/registry")));

    HWND none = 0;
    ASSERT_EQ(Registry::FindPrevInstance(none), -1) << "another instance runs on this display";

    GrabboProcess first(env);
    first.proc.start(program, {});
    ASSERT_TRUE(first.proc.waitForStarted(10000));
    HWND marker = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && Registry::FindPrevInstance(marker) != 0) QThread::msleep(50);
    ASSERT_NE(marker, 0u) << "the first instance shows its marker";
    const HWND firstMain = desktop::GetParentWindow(marker);
    ASSERT_NE(firstMain, 0u);
    // The first never found itself: it runs on.
    pump(300);
    EXPECT_EQ(first.proc.state(), QProcess::Running);

    // Another window takes the front.
    QMainWindow other;
    other.setWindowTitle(QStringLiteral("other"));
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    t.restart();
    while (t.elapsed() < 5000 && activeWindow() != other.winId()) pump(20);
    ASSERT_EQ(activeWindow(), other.winId());

    QFile picture(work.path() + QStringLiteral("/picture.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    GrabboProcess second(env);
    second.proc.setWorkingDirectory(work.path());
    second.proc.start(program, {QStringLiteral("picture.png")});
    ASSERT_TRUE(second.proc.waitForFinished(15000)) << "the second start ends at once";
    EXPECT_EQ(second.proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.proc.exitCode(), 0);

    EXPECT_EQ(Registry::RegGetStr(Registry::HKEY_CURRENT_USER, Registry::kHandOverKey, Registry::kHandOverValue),
              QDir(work.path()).absoluteFilePath(QStringLiteral("picture.png")));
    t.restart();
    while (t.elapsed() < 5000 && activeWindow() != firstMain) pump(20);
    EXPECT_EQ(activeWindow(), firstMain) << "the first instance came to the front";
    EXPECT_EQ(first.proc.state(), QProcess::Running);
    qunsetenv("GRABBO_REGISTRY");
}
