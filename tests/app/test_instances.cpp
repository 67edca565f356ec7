// Two real grabbo processes on the X display: the first runs; the second, started with a
// relative file name, finds it, leaves the absolute path in the hand-over value, brings the
// first to the front and ends; the first takes the value, empties it and shows the picture in
// a new document.
#include "base/Registry.h"
#include "platform/desktop/Instance.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdio>
// Xlib last: its macros (None, Bool) clash with the names of the headers above.
#include "tests/support/X11Props.h"
#include <X11/Xutil.h>

using testing_support::pump;

namespace {

// _NET_ACTIVE_WINDOW of the root window, 0 when there is none.
unsigned long activeWindow() { return testing_support::windowProperty(0, "_NET_ACTIVE_WINDOW", XA_WINDOW); }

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

// The bounding box of the screen's pixels of one colour (empty when there are none).
QRect pixelsOf(QRgb colour)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return {};
    const int s = DefaultScreen(d);
    const int w = DisplayWidth(d, s), h = DisplayHeight(d, s);
    XImage* img = XGetImage(d, RootWindow(d, s), 0, 0, w, h, AllPlanes, ZPixmap);
    QRect box;
    if (img) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((XGetPixel(img, x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return box;
}

} // namespace

TEST(GrabboInstances, ASecondStartHandsItsFileToTheFirstAndEnds)
{
    ASSERT_TRUE(desktop::hasDisplay()) << "needs an X display";
    const QString program = testing_support::buildProgramFolder() + QStringLiteral("/grabbo");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();

    // A program folder and a store of the test's own.
    QTemporaryDir home, store, work;
    // With the PNG kit and the pictures of the program folder, as an installed Grabbo has them.
    const QString build = testing_support::buildProgramFolder();
    for (const char* f : {"Russian.lng", "libmpng.so"})
        ASSERT_TRUE(QFile::copy(build + u'/' + QLatin1String(f), home.path() + u'/' + QLatin1String(f))) << f;
    QDir(home.path()).mkpath(QStringLiteral("art"));
    for (const QString& f : QDir(build + QStringLiteral("/art")).entryList(QDir::Files))
        QFile::copy(build + QStringLiteral("/art/") + f, home.path() + QStringLiteral("/art/") + f);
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

    // A picture of a colour nothing else on the screen has.
    const QRgb colour = qRgb(0x3C, 0x7A, 0x19);
    QImage pic(97, 61, QImage::Format_RGB32);
    pic.fill(colour);
    ASSERT_TRUE(pic.save(work.path() + QStringLiteral("/second.png")));
    ASSERT_TRUE(pixelsOf(colour).isEmpty());
    GrabboProcess second(env);
    second.proc.setWorkingDirectory(work.path());
    second.proc.start(program, {QStringLiteral("second.png")});
    ASSERT_TRUE(second.proc.waitForFinished(15000)) << "the second start ends at once";
    EXPECT_EQ(second.proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.proc.exitCode(), 0);

    // The first takes the value and shows the picture: a document of its size, within 2 s of
    // the second's end.
    QElapsedTimer shown;
    shown.start();
    QRect box;
    while (shown.elapsed() < 2000 && (box = pixelsOf(colour)).size() != pic.size()) pump(10);
    const qint64 ms = shown.elapsed();
    EXPECT_EQ(box.size(), pic.size()) << "the picture shows in the first instance";
    std::printf("the handed-over picture showed %lld ms after the second start ended\n", static_cast<long long>(ms));
    EXPECT_EQ(Registry::RegGetStr(Registry::HKEY_CURRENT_USER, Registry::kHandOverKey, Registry::kHandOverValue),
              QString())
        << "the value reads empty again";
    t.restart();
    while (t.elapsed() < 5000 && activeWindow() != firstMain) pump(20);
    EXPECT_EQ(activeWindow(), firstMain) << "the first instance came to the front";
    EXPECT_EQ(first.proc.state(), QProcess::Running);
    const QByteArray shots = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     QString::fromUtf8(shots) + QStringLiteral("/handover.png")});
    qunsetenv("GRABBO_REGISTRY");
}
