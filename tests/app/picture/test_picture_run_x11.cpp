// The picture commands as a user meets them in the real program: grabbo runs on an X server
// with openbox and no desktop named, driven only through xdotool. Ctrl+N with 320 x 200 typed
// and OK; Shift+F11 and OK (white at the top, fading to black); Shift+F1 at 200 % and OK;
// Shift+F4 flips it, dark at the top; then Shift+F12 with Grabbo minimised shows that very
// picture centred on black on the root. The screen is read with ImageMagick's import; the
// document as shown is compared with the picture on the root by ImageMagick's compare. With
// GRABBO_SCREENSHOT_DIR set, the screens go there as picture.png and picture-wallpaper.png.
#include "base/Registry.h"
#include "platform/desktop/Instance.h"
#include "tests/support/Pump.h"
#include "tests/support/RunningInstance.h"
#include "tests/support/TempHome.h"
#include "tests/support/Tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "tests/support/X11Props.h" // Xlib last: its macros clash with the headers above
#include "tests/support/X11Root.h"

using testing_support::runTool;

namespace {

bool xdo(const QStringList& args) { return runTool(QStringLiteral("xdotool"), args, {}, 20000).ok(); }

unsigned long activeWindow() { return testing_support::windowProperty(0, "_NET_ACTIVE_WINDOW", XA_WINDOW); }

// Waits until the active window is (or, with `other`, is not) `w`.
bool waitActive(unsigned long w, bool other, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const unsigned long a = activeWindow();
        if (a != 0 && (a == w) != other) return true;
        QThread::msleep(50);
    }
    return false;
}

// A click at a point of a window's own area.
bool clickIn(unsigned long w, int x, int y)
{
    return xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(w), QString::number(x),
                QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

// The screen as ImageMagick's import reads it, saved to `file`.
QImage importScreen(const QString& file)
{
    const testing_support::ToolRun r = runTool(testing_support::imageMagick(QStringLiteral("import")),
                                               {QStringLiteral("-window"), QStringLiteral("root"), file});
    if (!r.ok()) return {};
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

void keepShot(const QString& file, const char* name)
{
    const QByteArray dir = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        const QString to = QString::fromUtf8(dir) + u'/' + QLatin1String(name);
        QFile::remove(to);
        QFile::copy(file, to);
    }
}

class Grabbo {
public:
    ~Grabbo()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill(); // its question about the unsaved picture would wait for ever
            proc.waitForFinished(5000);
        }
    }
    QProcess proc;
};

// Where the picture's top-left part shows on the screen: the topmost, then leftmost place in
// `area` at which a run of `rows` pixels down equals the picture's first column (its rows
// differ enough that only the picture's own first row starts such a run).
std::optional<QPoint> findPicture(const QImage& screen, const QRect& area, const QImage& picture, int rows)
{
    for (int y = area.top(); y + rows <= area.bottom() + 1; ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            int r = 0;
            while (r < rows && (screen.pixel(x, y + r) & 0xFFFFFF) == (picture.pixel(0, r) & 0xFFFFFF)) ++r;
            if (r == rows) return QPoint(x, y);
        }
    return std::nullopt;
}

} // namespace

TEST(PictureCommandsRun, NewGradientStretchAndFlipThenThePictureAsWallpaper)
{
    if (!testing_support::requireDisplay()) return;
    if (testing_support::requireTool(QStringLiteral("xdotool")).isEmpty()) return;
    const QString compare = testing_support::imageMagick(QStringLiteral("compare"));
    if (compare.isEmpty()) return;
    const QString build = testing_support::requireBuildFolder();
    if (build.isEmpty()) return;

    // A program folder, a store and a data folder of the test's own.
    QTemporaryDir home, store, data, work;
    ASSERT_TRUE(QFile::copy(build + QStringLiteral("/Russian.lng"), home.filePath(QStringLiteral("Russian.lng"))));
    ASSERT_TRUE(testing_support::copyBuildArt(home.path())) << "the build's pictures are needed";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GRABBO_HOME"), home.path());
    env.insert(QStringLiteral("GRABBO_REGISTRY"), store.filePath(QStringLiteral("registry")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    HWND none = 0;
    ASSERT_EQ(Registry::FindPrevInstance(none), -1) << "another grabbo runs on this display";

    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    struct RootBack {
        Display* d;
        ~RootBack()
        {
            testing_support::restoreRootBackground(d);
            XCloseDisplay(d);
        }
    } rootBack{d};
    testing_support::restoreRootBackground(d); // nothing left over from before on the screen
    const QSize screen(DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));

    Grabbo g;
    g.proc.setProcessEnvironment(env);
    g.proc.start(build + QStringLiteral("/grabbo"), {});
    ASSERT_TRUE(g.proc.waitForStarted(10000));
    const unsigned long main = testing_support::runningMainWindow(20000);
    ASSERT_NE(main, 0u) << "grabbo shows its main window";
    ASSERT_TRUE(xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main)}));
    ASSERT_TRUE(waitActive(main, false));
    QThread::msleep(500);

    // New: the dialog offers 640 x 480; 320 and 200 typed, then OK (its middle at 42, 55).
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("ctrl+n")}));
    ASSERT_TRUE(waitActive(main, true)) << "Ctrl+N shows the new-image dialog";
    const unsigned long createNew = activeWindow();
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(xdo({QStringLiteral("type"), QStringLiteral("320")}));
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")}));
    ASSERT_TRUE(xdo({QStringLiteral("type"), QStringLiteral("200")}));
    ASSERT_TRUE(clickIn(createNew, 42, 55));
    ASSERT_TRUE(waitActive(main, false)) << "OK closes the dialog";
    QThread::msleep(500);

    // The gradient as the dialog offers it: vertical, white at the top. OK at 119, 224.
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("shift+F11")}));
    ASSERT_TRUE(waitActive(main, true)) << "Shift+F11 shows the gradient dialog";
    ASSERT_TRUE(clickIn(activeWindow(), 119, 224));
    ASSERT_TRUE(waitActive(main, false));
    QThread::msleep(500);

    // Stretch: the scroll bar's track right of its thumb, ten steps of 10 % and more (it stops
    // at 200 %), then OK at 347, 15.
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("shift+F1")}));
    ASSERT_TRUE(waitActive(main, true)) << "Shift+F1 shows the percentage dialog";
    const unsigned long scale = activeWindow();
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(clickIn(scale, 250, 16));
        QThread::msleep(60);
    }
    ASSERT_TRUE(clickIn(scale, 347, 15));
    ASSERT_TRUE(waitActive(main, false));
    QThread::msleep(500);

    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("shift+F4")}));
    QThread::msleep(1000);
    const QString pictureShot = work.filePath(QStringLiteral("picture.png"));
    const QImage shown = importScreen(pictureShot);
    ASSERT_EQ(shown.size(), screen);
    keepShot(pictureShot, "picture.png");

    // The wallpaper, then the main window out of the way.
    const unsigned long before = testing_support::windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP);
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("shift+F12")}));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && testing_support::windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP) == before)
        QThread::msleep(50);
    ASSERT_NE(testing_support::windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP), before) << "Shift+F12 set no wallpaper";
    ASSERT_TRUE(xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), QString::number(main)}));
    QThread::msleep(800);
    const QString wallShot = work.filePath(QStringLiteral("wallpaper.png"));
    const QImage root = importScreen(wallShot);
    keepShot(wallShot, "picture-wallpaper.png");
    ASSERT_EQ(root.size(), screen);

    // The root: a 640 x 400 picture in the middle, black around it; every row one grey, each
    // twice (stretched to 200 %), darkening upwards from near white to near black.
    const QRect middle((screen.width() - 640) / 2, (screen.height() - 400) / 2, 640, 400);
    int outside = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (!middle.contains(x, y)) outside += (root.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_EQ(outside, 0) << "pixels around the picture that are not black";
    const QImage picture = root.copy(middle);
    int unevenRows = 0, unpaired = 0, rising = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 1; x < 640; ++x) unevenRows += picture.pixel(x, y) != picture.pixel(0, y);
        const QRgb c = picture.pixel(0, y);
        unevenRows += qRed(c) != qGreen(c) || qGreen(c) != qBlue(c);
        if (y % 2 == 1) unpaired += picture.pixel(0, y) != picture.pixel(0, y - 1);
        if (y > 0) rising += qRed(picture.pixel(0, y)) < qRed(picture.pixel(0, y - 1));
    }
    EXPECT_EQ(unevenRows, 0) << "every row is one grey";
    EXPECT_EQ(unpaired, 0) << "every row of the 320 x 200 gradient shows twice";
    EXPECT_EQ(rising, 0) << "lighter downwards, all the way";
    EXPECT_LT(qRed(picture.pixel(0, 0)), 30) << "dark at the top";
    EXPECT_GT(qRed(picture.pixel(0, 399)), 220) << "light at the bottom";

    // The document as the window showed it is that picture's top-left part, pixel for pixel.
    const std::optional<QPoint> at = findPicture(shown, QRect(QPoint(0, 0), screen), picture, 120);
    ASSERT_TRUE(at.has_value()) << "the flipped picture shows in the document window";
    int wide = 0;
    while (at->x() + wide < screen.width() && wide < 640 && shown.pixel(at->x() + wide, at->y() + 100) == picture.pixel(wide, 100))
        ++wide;
    int high = 120;
    while (at->y() + high < screen.height() && high < 400 && shown.pixel(at->x(), at->y() + high) == picture.pixel(0, high))
        ++high;
    ASSERT_GE(wide, 200) << "a view of the picture at least 200 pixels wide";
    const QString inWindow = work.filePath(QStringLiteral("in-window.png"));
    const QString onRoot = work.filePath(QStringLiteral("on-root.png"));
    ASSERT_TRUE(shown.copy(QRect(*at, QSize(wide, high))).save(inWindow));
    ASSERT_TRUE(picture.copy(0, 0, wide, high).save(onRoot));
    const testing_support::ToolRun ae =
        runTool(compare, {QStringLiteral("-metric"), QStringLiteral("AE"), inWindow, onRoot, QStringLiteral("null:")});
    EXPECT_TRUE(ae.ok()) << ae.why();
    EXPECT_EQ(ae.err.trimmed(), QByteArray("0"));
    std::printf("the document shows %d x %d pixels of the picture at %d, %d\n", wide, high, at->x(), at->y());
}
