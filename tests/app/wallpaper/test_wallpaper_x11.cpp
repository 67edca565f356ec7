// The wallpaper as a user meets it: the real main window on an X server with a window manager
// and no desktop named, Shift+F12 typed with xdotool, then the window minimised: the root
// shows the document's picture centred on black, also after this process has let it go.
// With GRABBO_SCREENSHOT_DIR set, the root is saved there as wallpaper.png.
#include "app/Main.h"

#include "document/frmRis.h"
#include "platform/sound/Sound.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/Tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/X11Props.h"
#include "tests/support/X11Root.h"
#include "tests/support/X11Screen.h"

using namespace testing_support;

namespace {

bool xdo(const QStringList& args) { return runTool(QStringLiteral("xdotool"), args).ok(); }

// Dark at the top, light at the bottom, a colour ramp across.
QImage picture()
{
    // Red runs from 0 in the top row to 255 in the bottom one and green likewise from left to
    // right, while blue wraps: x = 200, y = 100 gives 300 & 0xFF = 44. A flipped or shifted
    // picture on the root therefore differs.
    QImage img(640, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) img.setPixel(x, y, qRgb(y * 255 / 399, x * 255 / 639, (x + y) & 0xFF));
    return img;
}

} // namespace

TEST(WallpaperX11, ShiftF12PutsThePictureOnTheRoot)
{
    if (requireTool(QStringLiteral("xdotool")).isEmpty()) return;
    sound::setOutput(sound::Output::Silent);
    TempHome home;
    TempRegistry reg;
    FakeMsgBox boxes;
    ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
    QTemporaryDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    // With no desktop named, the command sets the root itself instead of calling a desktop's tool.
    qunsetenv("XDG_CURRENT_DESKTOP");
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));

    const QString file = data.filePath(QStringLiteral("picture.bmp"));
    const QImage pic = picture();
    ASSERT_TRUE(pic.save(file, "BMP"));
    auto m = std::make_unique<Main>();
    m->endProgram = [] {};
    ASSERT_EQ(m->Form_Load({}), app::LoadOutcome::Running);
    m->move(40, 40);
    m->resize(800, 600);
    // Drops whatever boxes the start brought up, so the count checked later concerns only opening
    // the picture and the command.
    boxes.clear();
    m->OpenPic(file);
    ASSERT_EQ(m->DocTop(), 0);
    pump(500);
    m->raise();
    m->activateWindow();
    // The key below is sent without a window and goes to the one with the focus, so --sync waits
    // until this window is active.
    ASSERT_TRUE(xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(m->winId())}));
    pump(300);

    // An earlier wallpaper may have left a pixmap here, so success is a changed value and not
    // merely a present one.
    const unsigned long before = windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP);
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("shift+F12")}));
    QElapsedTimer t;
    t.start();
    unsigned long after = before;
    // The main window lives in this process and handles the key only while events are pumped, so
    // the wait goes in steps of 50 ms, for ten seconds at most.
    while (after == before && t.elapsed() < 10000) {
        pump(50);
        after = windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP);
    }
    ASSERT_NE(after, before) << "Shift+F12 set no wallpaper";
    // Programs that draw the root's picture behind themselves read either property, so both must
    // name the same pixmap.
    EXPECT_EQ(windowProperty(0, "ESETROOT_PMAP_ID", XA_PIXMAP), after);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("Grabbo/WEB/Wallpaper/Grabbo!_Welpaper.bmp"))));

    // The window would cover part of the root in the screenshot.
    ASSERT_TRUE(xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), QString::number(m->winId())}));
    pump(800);
    const QImage root = screenPixels();
    const QByteArray shots = qgetenv("GRABBO_SCREENSHOT_DIR");
    // Saved ahead of the comparisons, so the picture is there to look at when they fail.
    if (!shots.isEmpty()) root.save(QString::fromUtf8(shots) + QStringLiteral("/wallpaper.png"));
    ASSERT_EQ(root.size(), QSize(w, h));
    EXPECT_EQ(pixelsOffCentredPicture(root, pic), 0) << "pixels of the root that are not the picture on black";

    for (auto& doc : m->docs())
        if (doc) {
            // An edited document asks a question when it closes; clearing the flag lets Unload go
            // straight through.
            doc->bIsEdit = false;
            doc->Unload();
        }
    // The window goes first, then the root's background is restored, which still needs the
    // connection closed after it.
    m.reset();
    restoreRootBackground(d);
    XCloseDisplay(d);
    qputenv("XDG_DATA_HOME", oldData);
    // An empty saved value also stands for a variable that was not set, so it is removed rather
    // than set to nothing.
    if (oldDesktop.isEmpty()) qunsetenv("XDG_CURRENT_DESKTOP");
    else qputenv("XDG_CURRENT_DESKTOP", oldDesktop);
}
