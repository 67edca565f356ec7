// The root window's wallpaper as another client meets it: set by a child process that then
// exits, the picture stays (centred on black, cut where larger), both root properties name its
// one pixmap, and the next setting frees the one before. The root is given back its default
// background at the end.
#include "platform/desktop/Wallpaper.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/X11Props.h"
#include "tests/support/X11Root.h"
#include "tests/support/X11Screen.h"

using testing_support::pixelsOffCentredPicture;
using testing_support::pixelsOffPicture;
using testing_support::restoreRootBackground;
using testing_support::screenPixels;
using testing_support::windowProperty;

namespace {

constexpr const char* kChildFile = "GRABBO_ROOT_WALLPAPER_FILE";

// The child: sets the file as the wallpaper with no desktop named, and ends with 0 on success.
const int childRun = [] {
    const QByteArray file = qgetenv(kChildFile);
    if (file.isEmpty()) return 0;
    qunsetenv("XDG_CURRENT_DESKTOP");
    std::exit(desktop::SetDeskWallpaper(QString::fromUtf8(file)) ? 0 : 3);
}();

QRgb pattern(int x, int y) { return qRgb(x & 0xFF, (3 * y) & 0xFF, (x * 7 + y * 5) & 0xFF); }

QImage patternImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, pattern(x, y));
    return img;
}

int ignoreError(Display*, XErrorEvent*) { return 0; }

class RootWallpaper : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)childRun;
        d = XOpenDisplay(nullptr);
        ASSERT_NE(d, nullptr);
        XSetErrorHandler(ignoreError);
        XWindowAttributes a{};
        XGetWindowAttributes(d, DefaultRootWindow(d), &a);
        w = a.width;
        h = a.height;
    }
    void TearDown() override
    {
        if (!d) return;
        restoreRootBackground(d);
        XCloseDisplay(d);
    }

    // Sets the picture from a child process; its exit status.
    int setInChild(const QImage& img)
    {
        const QString file = dir.filePath(QStringLiteral("Grabbo!_Welpaper.bmp"));
        EXPECT_TRUE(img.save(file, "BMP"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildFile), file);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(30000)) return -1;
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
    }

    bool exists(Pixmap pm)
    {
        Window r;
        int x, y;
        unsigned pw, ph, border, depth;
        return XGetGeometry(d, pm, &r, &x, &y, &pw, &ph, &border, &depth) != 0;
    }

    Display* d = nullptr;
    int w = 0, h = 0;
    QTemporaryDir dir;
};

} // namespace

TEST_F(RootWallpaper, OutlivesItsSetterAndTheNextFreesIt)
{
    const QImage small = patternImage(200, 100);
    ASSERT_EQ(setInChild(small), 0);
    const Pixmap first = windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(windowProperty(0, "ESETROOT_PMAP_ID", XA_PIXMAP), first);
    EXPECT_TRUE(exists(first)) << "the pixmap went with the process that made it";
    const QImage shown = screenPixels();
    ASSERT_EQ(shown.size(), QSize(w, h));
    EXPECT_EQ(pixelsOffCentredPicture(shown, small), 0);

    // Larger than the screen: its middle shows, nothing is scaled.
    const QImage large = patternImage(w + 41, h + 21);
    ASSERT_EQ(setInChild(large), 0);
    const Pixmap second = windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(windowProperty(0, "ESETROOT_PMAP_ID", XA_PIXMAP), second);
    EXPECT_FALSE(exists(first)) << "the earlier picture was left behind";
    EXPECT_TRUE(exists(second));
    EXPECT_EQ(pixelsOffPicture(screenPixels(), large, -20, -10), 0);
}

TEST_F(RootWallpaper, AFileThatIsNoPictureChangesNothing)
{
    ASSERT_EQ(setInChild(patternImage(30, 20)), 0);
    const Pixmap before = windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP);
    const QString file = dir.filePath(QStringLiteral("broken.bmp"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM not a bitmap");
    }
    EXPECT_FALSE(desktop::SetRootWallpaper(file));
    EXPECT_EQ(windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP), before);
    EXPECT_TRUE(exists(before));
}

// A pixmap that only _XROOTPMAP_ID names is some desktop's own: its client lives on.
TEST_F(RootWallpaper, APixmapOnlyOnePropertyNamesIsLeftAlone)
{
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window root = DefaultRootWindow(other);
    const Pixmap theirs = XCreatePixmap(other, root, 16, 16, static_cast<unsigned>(DefaultDepth(other, DefaultScreen(other))));
    const unsigned long id = theirs;
    XChangeProperty(other, root, XInternAtom(other, "_XROOTPMAP_ID", False), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&id), 1);
    XDeleteProperty(other, root, XInternAtom(other, "ESETROOT_PMAP_ID", False));
    XSync(other, False);
    ASSERT_EQ(setInChild(patternImage(20, 10)), 0);
    EXPECT_TRUE(exists(theirs)) << "the other client was ended";
    const Pixmap ours = windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP);
    EXPECT_NE(ours, theirs);
    EXPECT_EQ(windowProperty(0, "ESETROOT_PMAP_ID", XA_PIXMAP), ours);
    XCloseDisplay(other);
}
