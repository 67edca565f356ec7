// The captures against the X server: a window of a known pattern at a known place is taken
// pixel for pixel by the three direct captures; the pointer shows when the option is on; a
// chord and PrintScreen pressed with xdotool make exactly one document each.
#include "base/modLanguage.h"
#include "capture/Captures.h"
#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Instance.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/PixelMemory.h"
#include "tests/support/FakeCaptureHost.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/KeyboardLayout.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/X11Pattern.h"

using testing_support::FakeCaptureHost;
using testing_support::pump;

namespace {

// The top byte stays zero, as in a masked pixel. At (41, 20) red is 287 & 255 = 31, green is 100
// and blue is 41 + 60 = 101, which gives 0x1F6465. Neighbouring pixels differ, so a picture
// shifted by one pixel does not match.
uint32_t patternAt(int x, int y) { return ((x * 7) & 255) << 16 | ((y * 5) & 255) << 8 | ((x + y * 3) & 255); }

// The first entry is the program and the rest are its arguments. It blocks without handling
// events, and is false too when the program cannot start or crashes, since execute() then returns
// a negative number.
bool run(const QStringList& args)
{
    return QProcess::execute(args.first(), args.mid(1)) == 0;
}

// A top-level X window whose background is the pattern, managed by the window manager.
class PatternWindow {
public:
    PatternWindow(int x, int y, int w, int h) : w_(w), h_(h)
    {
        d_ = XOpenDisplay(nullptr);
        // Without a display `d_` stays null, hwnd() gives 0 and the destructor has nothing to
        // undo.
        if (!d_) return;
        const int s = DefaultScreen(d_);
        win_ = XCreateSimpleWindow(d_, RootWindow(d_, s), x, y, w, h, 0, 0, 0);
        testing_support::setPatternBackground(d_, win_, w, h, patternAt);
        XSizeHints hints{};
        // The window manager may place a new window where it likes; these flags ask it to keep the
        // given position. The hints must be set before the window is mapped. The frame still moves
        // the client area, so the tests ask for ClientOrigin and do not reckon with x and y.
        hints.flags = PPosition | USPosition;
        hints.x = x;
        hints.y = y;
        XSetWMNormalHints(d_, win_, &hints);
        XStoreName(d_, win_, "pattern");
        XMapRaised(d_, win_);
        XSync(d_, False);
        pump(600);
        // The window manager grants the foreground in its own time, so the loop below waits up to
        // two seconds for it. Running out of time is not reported here; a test that depends on it
        // has to check.
        desktop::ForceForeground(static_cast<HWND>(win_));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000 && desktop::captureSource().GetForegroundWindow() != static_cast<HWND>(win_)) pump(20);
        pump(200);
    }
    ~PatternWindow()
    {
        if (!d_) return;
        XDestroyWindow(d_, win_);
        XCloseDisplay(d_);
        // Gives the window manager time to take the frame away, so that it is not in the next
        // test's captures.
        pump(200);
    }
    HWND hwnd() const { return static_cast<HWND>(win_); }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    Display* d_ = nullptr;
    Window win_ = 0;
    int w_, h_;
};

// Whether `pic` shows the pattern with its (0, 0) at (x, y).
::testing::AssertionResult showsPattern(const QImage& pic, int x, int y, int w, int h)
{
    // Stops at the first wrong pixel and names it in window coordinates. With the window at (210,
    // 180) in the picture, picture pixel (215, 183) is compared with patternAt(5, 3).
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const uint32_t got = pic.pixel(x + c, y + r) & 0xFFFFFF;
            if (got != patternAt(c, r))
                return ::testing::AssertionFailure() << "pixel " << c << "," << r << " is " << std::hex << got << " not "
                                                     << patternAt(c, r);
        }
    return ::testing::AssertionSuccess();
}

class CapturesX11 : public ::testing::Test {
protected:
    // `cap` keeps working on `host`, so `host` must be declared before it. The document list is
    // emptied so that documents() starts at 0, and the host's main window is hidden so that it
    // does not cover the pattern.
    CapturesX11() : cap(host)
    {
        desktop::installScreen();
        host.docs.top = -1;
        host.docs.docList.clear();
        host.docs.main.hide();
    }
    int documents() const { return host.docs.top + 1; }
    // at() throws when there is no document, so the tests that count documents do it with ASSERT
    // before they look at the picture.
    QImage lastPicture() { return host.docs.docList.at(host.docs.top)->im().Image().convertToFormat(QImage::Format_RGB32); }

    testing_support::LanguageHome language;
    testing_support::FakeMsgBox boxes;
    FakeCaptureHost host;
    capture::Captures cap;
};

TEST_F(CapturesX11, DirectCapturesTakeTheWindowPixelForPixel)
{
    ASSERT_TRUE(desktop::hasDisplay());
    PatternWindow win(200, 150, 240, 160);
    // The active-window captures take whatever is in the foreground. If the window did not get
    // there, the later comparisons would be about another window.
    ASSERT_EQ(desktop::captureSource().GetForegroundWindow(), win.hwnd());
    // `o` is the top left of the client area on the screen and `frame` is the window with its
    // decoration. Their difference is where the pattern begins in an active-window picture.
    const POINT o = desktop::captureSource().ClientOrigin(win.hwnd());
    const RECT frame = desktop::captureSource().GetWindowRect(win.hwnd());
    const RECT vs = desktop::VirtualScreen();

    cap.subAllScr();
    ASSERT_EQ(documents(), 1);
    EXPECT_EQ(lastPicture().size(), QSize(vs.right, vs.bottom));
    EXPECT_TRUE(showsPattern(lastPicture(), o.x, o.y, win.width(), win.height()));

    cap.subActWindowClient();
    ASSERT_EQ(documents(), 2);
    EXPECT_EQ(lastPicture().size(), QSize(win.width(), win.height()));
    EXPECT_TRUE(showsPattern(lastPicture(), 0, 0, win.width(), win.height()));

    cap.subActWindow();
    ASSERT_EQ(documents(), 3);
    EXPECT_EQ(lastPicture().size(), QSize(frame.right - frame.left, frame.bottom - frame.top));
    EXPECT_GE(o.x, frame.left);
    EXPECT_GE(o.y, frame.top);
    // With a frame at (199, 130) and a client origin of (200, 150), for example, the pattern
    // starts at (1, 20) in the picture.
    EXPECT_TRUE(showsPattern(lastPicture(), o.x - frame.left, o.y - frame.top, win.width(), win.height()));
}

TEST_F(CapturesX11, AWholeScreenCaptureTakesTheGrabbedMemoryAsItsPixels)
{
    PatternWindow win(150, 120, 200, 100);
    const POINT o = desktop::captureSource().ClientOrigin(win.hwnd());
    const size_t before = gdi::pixelMemoryStats().liveBytes;
    cap.subAllScr();
    ASSERT_EQ(documents(), 1);
    EXPECT_TRUE(showsPattern(lastPicture(), o.x, o.y, win.width(), win.height()));
    // The server wrote the frame into memory that became the document's: no frame was made.
    EXPECT_LT(gdi::pixelMemoryStats().liveBytes - before, size_t(1) << 20);
}

TEST_F(CapturesX11, AGrabPartlyOffTheScreenIsBlackBesideItAndTheScreenOnIt)
{
    PatternWindow win(0, 0, 60, 40);
    const RECT vs = desktop::VirtualScreen();
    const HWND desk = desktop::GetDesktopWindow();
    HDC screen = GetWindowDC(desk);
    HBITMAP bmp = gdi::createBitmap(300, 200, 32, false);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    // White marks the pixels the blit leaves alone, so they can be told from black ones it might
    // write.
    PatBlt(mem, 0, 0, 300, 200, WHITENESS);
    // Only the first 100 columns and 50 rows of the 300 x 200 area are on the screen. On a screen
    // of 1280 x 1024 the area starts at (1180, 974).
    const int sx = vs.right - 100, sy = vs.bottom - 50;
    ASSERT_TRUE(BitBlt(mem, 0, 0, 300, 200, screen, sx, sy, SRCCOPY));
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    // XGetImage fails with BadMatch when the area leaves the root window, so just the 100 x 50
    // part on the screen is read, as an independent reference.
    XImage* img = XGetImage(d, DefaultRootWindow(d), sx, sy, 100, 50, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    // The X pixel is taken as 0xRRGGBB, while a COLORREF holds red in its lowest byte. RGB() puts
    // the channels in that order, so the value can be compared with GetPixel.
    auto screenAt = [&](int x, int y) {
        const unsigned long p = XGetPixel(img, x, y);
        return static_cast<COLORREF>(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    };
    // A blit writes only where the screen is.
    int wrong = 0;
    // A mismatch adds 1. The test of x and y picks the expected colour and also keeps screenAt
    // inside the 100 x 50 image.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) wrong += GetPixel(mem, x, y) != (x < 100 && y < 50 ? screenAt(x, y) : 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
    // The screen source itself gives black beside the screen, whatever the memory held.
    std::vector<uint32_t> out(300 * 200, 0xABABABAB);
    // Called directly, without a device context between. The last argument is the length of a row
    // in bytes, 300 * 4 = 1200.
    ASSERT_TRUE(gdi::screenSource()->grab(sx, sy, 300, 200, reinterpret_cast<uint8_t*>(out.data()), 300 * 4));
    wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            wrong += (gdi::colorref(out[size_t(y) * 300 + x] & 0xFFFFFF)) != (x < 100 && y < 50 ? screenAt(x, y) : 0);
    EXPECT_EQ(wrong, 0);
    XDestroyImage(img);
    XCloseDisplay(d);
    // A bitmap must not be deleted while it is selected into a device context, so the old one goes
    // back first. The created context is deleted, while the window's context is released.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
    ReleaseDC(desk, screen);
}

TEST_F(CapturesX11, AQuietPollTickAsksTheServerOneThing)
{
    // Modifiers left down by an earlier run would make a chord, and the ticks would not be quiet.
    run({"xdotool", "keyup", "ctrl", "shift", "alt"});
    cap.tmrKeys_Timer(); // the first tick may see a new chord
    // Longer than the 4 ms a keyboard reading lasts, so the first counted tick has to ask the
    // server itself.
    QThread::msleep(6);
    constexpr int ticks = 20;
    const unsigned long before = desktop::requestsSent();
    for (int i = 0; i < ticks; ++i) {
        cap.tmrKeys_Timer();
        QThread::msleep(6); // one keyboard reading serves 4 ms of questions
    }
    // 20 ticks must cost exactly 20 requests. With a shorter sleep several ticks would share a
    // reading and the count would fall below that.
    EXPECT_EQ(desktop::requestsSent() - before, static_cast<unsigned long>(ticks));
    EXPECT_EQ(documents(), 0);
}

TEST_F(CapturesX11, PointerAppearsAtItsPlaceWithTheOption)
{
    PatternWindow win(300, 200, 200, 200);
    const POINT o = desktop::captureSource().ClientOrigin(win.hwnd());
    // The pointer is put over the middle of the client area, so its absence from the first picture
    // below is due to the option and not to its place.
    ASSERT_TRUE(run({"xdotool", "mousemove", QString::number(o.x + 100), QString::number(o.y + 100)}));
    pump(100);
    const desktop::PointerShot p = desktop::captureSource().Pointer();
    ASSERT_TRUE(p.showing);
    EXPECT_EQ(p.position.x, o.x + 100);
    EXPECT_EQ(p.position.y, o.y + 100);

    cap.subActWindowClient();
    EXPECT_TRUE(showsPattern(lastPicture(), 0, 0, 200, 200)) << "no pointer without the option";
    host.cursor = true;
    cap.subActWindowClient();
    const QImage pic = lastPicture();
    int changed = 0, outside = 0;
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 200; ++c) {
            if ((pic.pixel(c, r) & 0xFFFFFF) == patternAt(c, r)) continue;
            // The hot spot is at (100, 100), so the pointer's picture starts at 100 minus the hot
            // spot. With hotX 4 and a width of 16 it covers columns 96 to 111. Transparent pixels
            // inside the box may keep the pattern, so one changed pixel is enough there, but none
            // may change outside.
            const bool inBox = c >= 100 - p.hotX && c < 100 - p.hotX + p.picture.width() && r >= 100 - p.hotY &&
                               r < 100 - p.hotY + p.picture.height();
            (inBox ? changed : outside)++;
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(outside, 0);
}

// Ticks the poller for about `ms` while the keys are held.
void poll(capture::Captures& cap, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // The ticks are made by hand, since no timer drives `cap` here. The 10 ms sleep outlasts a
        // keyboard reading, so a tick sees the keys as they are now.
        cap.tmrKeys_Timer();
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

TEST_F(CapturesX11, ChordMakesOneDocumentAlsoWithARussianLayout)
{
    // With the Russian layout the key in the place of F gives the letter "а": the chord is the
    // same, since the keys count by their place.
    struct Case {
        const char* layout;
        const char* keys;
    } cases[] = {{"us", "ctrl+shift+f"}, {"ru", "ctrl+shift+Cyrillic_a"}};
    // The layout of the server and the keys come back on every way out, a failed ASSERT too.
    testing_support::KeptKeyboardLayout kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(run({"setxkbmap", "-layout", QString::fromLatin1(c.layout)}));
        pump(100);
        const int before = documents();
        // Declared inside the loop, after `kept`, so the keys are let go before the next layout is
        // set and before the old one is restored.
        testing_support::HeldKeys keys(QString::fromLatin1(c.keys));
        ASSERT_TRUE(keys.press());
        // Up to about 15 ticks see the chord held, and still only one document may come of it.
        poll(cap, 150);
        ASSERT_TRUE(keys.release());
        // The poller has to see the keys up. Otherwise the chord of the next row would count as
        // still held and capture nothing.
        poll(cap, 100);
        EXPECT_EQ(documents() - before, 1);
        const RECT vs = desktop::VirtualScreen();
        EXPECT_EQ(lastPicture().size(), QSize(vs.right, vs.bottom));
    }
}

TEST_F(CapturesX11, PrintScreenMakesOneDocumentOfTheScreen)
{
    PatternWindow win(100, 100, 120, 80);
    const POINT o = desktop::captureSource().ClientOrigin(win.hwnd());
    // Lets the poller take in the keyboard at rest, so that the press below is the only change it
    // sees.
    poll(cap, 50);
    const int before = documents();
    testing_support::HeldKeys print(QStringLiteral("Print"));
    ASSERT_TRUE(print.press());
    poll(cap, 100);
    ASSERT_TRUE(print.release());
    // Ticks after the release would bring out a second document, so the count is taken after them.
    poll(cap, 100);
    ASSERT_EQ(documents() - before, 1);
    const RECT vs = desktop::VirtualScreen();
    EXPECT_EQ(lastPicture().size(), QSize(vs.right, vs.bottom));
    // The picture is the whole screen from (0, 0), so the window's screen position is also its
    // place in the picture.
    EXPECT_TRUE(showsPattern(lastPicture(), o.x, o.y, win.width(), win.height()));
    EXPECT_EQ(host.docs.docList.at(host.docs.top)->IndividName, QString());
}

} // namespace
