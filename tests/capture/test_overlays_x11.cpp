// The capture overlays on a real X server with openbox: pattern windows of a second client,
// the pointer and keys driven with xdotool, the new document compared with the pattern; the
// grabs, staying on top and the window tree as other clients see them.
#include "base/modLanguage.h"
#include "capture/CaptureOverlay.h"
#include "capture/Captures.h"
#include "capture/FrmFreeReg.h"
#include "capture/FrmReg.h"
#include "capture/Overlays.h"
#include "capture/frmWinPhoto.h"
#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/FakeCaptureHost.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/X11Pattern.h"

using testing_support::FakeCaptureHost;

using testing_support::pump;
using testing_support::pumpUntil;

namespace {

// Each channel is a linear mix of x and y cut to 8 bits, so neighbouring pixels differ and a
// picture that is off by one pixel fails the comparison. patternA(51, 51) gives red 357 & 255 =
// 0x65, green 0xFF and blue 204 = 0xCC, together 0x65FFCC.
uint32_t patternA(int x, int y) { return ((x * 7) & 255) << 16 | ((y * 5) & 255) << 8 | ((x + y * 3) & 255); }
uint32_t patternB(int x, int y) { return ((x * 3 + 40) & 255) << 16 | ((y * 9) & 255) << 8 | ((x ^ y) & 255); }
uint32_t patternC(int x, int y) { return ((y * 11) & 255) << 16 | ((x * 13 + 7) & 255) << 8 | (((x + y) * 5) & 255); }

// xdotool with its arguments; the events it makes are then handled.
void xdo(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // A failed ASSERT here leaves this helper but not the test that called it; the failure is
    // recorded and the test goes on.
    ASSERT_TRUE(p.waitForStarted());
    // The overlay lives in this same process, so its events have to be handled while xdotool runs.
    // A plain blocking wait would leave the overlay without motion, clicks and timer ticks until
    // the tool had ended.
    while (p.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        p.waitForFinished(5);
    }
    ASSERT_EQ(p.exitCode(), 0) << args.join(' ').toStdString();
    pump(60);
}
// A key as a user presses it: down, 50 ms, up.
void press(const char* key)
{
    // One xdotool run carries out the whole chain, so the 50 ms between down and up do not include
    // the start of a second process.
    xdo({QStringLiteral("keydown"), QString::fromLatin1(key), QStringLiteral("sleep"), QStringLiteral("0.05"),
         QStringLiteral("keyup"), QString::fromLatin1(key)});
    pump(100);
}
// The pointer to (x, y), waiting until it is there (xdotool's wait would never end for a
// pointer already in place).
void moveTo(int x, int y)
{
    Display* d = XOpenDisplay(nullptr);
    Window r = 0, c = 0;
    int rx = -1, ry = -1, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &r, &c, &rx, &ry, &wx, &wy, &mask);
    XCloseDisplay(d);
    // Nothing is sent when the pointer is already in place, so the overlay sees no motion then.
    // Tests that need a motion event go to a neighbouring pixel as well.
    if (rx == x && ry == y) return;
    xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)});
}
void clickAt(int x, int y, int button = 1)
{
    moveTo(x, y);
    xdo({QStringLiteral("click"), QString::number(button)});
}

::testing::AssertionResult showsPattern(const QImage& pic, uint32_t (*pattern)(int, int), int ox, int oy)
{
    // (ox, oy) is the pattern coordinate expected at the picture's pixel (0, 0). An empty picture
    // has no pixel to compare and succeeds, which is why the tests check the size separately.
    for (int r = 0; r < pic.height(); ++r)
        for (int c = 0; c < pic.width(); ++c) {
            // The mask drops the alpha byte, which the patterns leave at zero.
            const uint32_t got = pic.pixel(c, r) & 0xFFFFFF, want = pattern(ox + c, oy + r);
            if (got != want)
                return ::testing::AssertionFailure()
                       << "pixel " << c << "," << r << " is " << std::hex << got << " not " << want;
        }
    return ::testing::AssertionSuccess();
}

class OverlaysX11 : public ::testing::Test {
protected:
    OverlaysX11() : cap(host), overlays(host, cap)
    {
        desktop::installScreen();
        // top is the index of the last document, so -1 with an empty list makes documents() start
        // at 0.
        host.docs.top = -1;
        host.docs.docList.clear();
        host.docs.main.hide();
        host.docs.clr2 = 0x00FF00;
        other = XOpenDisplay(nullptr);
        // The pointer is parked near the lower right corner of the 1280 x 1024 screen, clear of
        // the places where the tests put their windows, so each test starts from a known position.
        moveTo(1200, 1000);
    }
    ~OverlaysX11() override
    {
        // Overlays go first, while the host, the captures and the second connection still exist.
        // This also closes an overlay that a test left open after a failed ASSERT.
        overlays.UnloadAll();
        for (Window w : windows) XDestroyWindow(other, w);
        XCloseDisplay(other);
        pump(100);
    }

    Window root() const { return DefaultRootWindow(other); }
    template <class P> Window window(Window parent, int x, int y, int w, int h, P pattern, bool unmanaged = true, int border = 0)
    {
        const Window win = testing_support::makePatternWindow(other, parent, x, y, w, h, pattern, unmanaged, border);
        // Children are left out of the list because XDestroyWindow on a top-level destroys its
        // subwindows too; destroying them again would name windows that no longer exist.
        if (parent == root()) windows.push_back(win);
        pump(150);
        return win;
    }

    // Opens the overlay and waits until it holds the keyboard.
    capture::CaptureOverlay& open(int kind)
    {
        overlays.Show(kind);
        capture::CaptureOverlay& o = *overlays.of(kind);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to
        // return a reference. The first wait asks the server through the other client, the second
        // asks the overlay itself.
        EXPECT_TRUE(pumpUntil([&] { return testing_support::keyboardHeldElsewhere(other); }, 2000)) << "grabbed";
        EXPECT_TRUE(pumpUntil([&] { return o.holdsInput(); }, 1000));
        pump(100);
        return o;
    }

    int documents() const { return host.docs.top + 1; }
    // Needs at least one document: with top at -1 there is no entry to read. RGB32 gives the pixel
    // comparison one known format.
    QImage lastPicture() { return host.docs.docList.at(host.docs.top)->im().Image().convertToFormat(QImage::Format_RGB32); }
    bool nothingHeld() { return !testing_support::keyboardHeldElsewhere(other) && !testing_support::pointerHeldElsewhere(other); }

    // The order of these members matters: overlays is built from host and cap, so it stands after
    // them and is destroyed before them.
    testing_support::LanguageHome language;
    testing_support::FakeMsgBox boxes;
    FakeCaptureHost host;
    capture::Captures cap;
    capture::Overlays overlays;
    Display* other = nullptr;
    std::vector<Window> windows;
};

TEST_F(OverlaysX11, RegionDragAndReturnTakeTheFrozenPattern)
{
    ASSERT_TRUE(other);
    const Window win = window(root(), 200, 150, 300, 200, patternA);
    capture::CaptureOverlay& o = open(capture::kRegion);
    EXPECT_EQ(o.geometry(), QRect(0, 0, 1280, 1024));
    // Changed after the opening: not in the shot, which is of the frozen screen.
    testing_support::setPatternBackground(other, win, 300, 200, patternB);
    XClearWindow(other, win);
    // XSync waits until the server has handled the new background and the clear, so the screen
    // really shows patternB before the drag begins.
    XSync(other, False);
    moveTo(250, 200);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    moveTo(300, 250);
    moveTo(400, 300);
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    press("Return");
    ASSERT_EQ(documents(), 1);
    EXPECT_EQ(lastPicture().size(), QSize(150, 100));
    // The drag starts at (250, 200), which is (50, 50) in the window at (200, 150), yet the
    // picture begins at 51, 51. The starting row and column are left out and the end ones taken:
    // columns 251 to 400 make 150, rows 201 to 300 make 100.
    EXPECT_TRUE(showsPattern(lastPicture(), patternA, 51, 51));
    EXPECT_FALSE(o.isLoaded());
    EXPECT_TRUE(nothingHeld());
    // Qt keeps its own record of the grabbing widget apart from the server's grabs, so both are
    // checked.
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(OverlaysX11, EscapeLetsOtherClientsGrab)
{
    for (int kind : {capture::kRegion, capture::kWindow, capture::kFreeReg}) {
        SCOPED_TRACE(kind);
        capture::CaptureOverlay& o = open(kind);
        EXPECT_TRUE(testing_support::pointerHeldElsewhere(other));
        press("Escape");
        EXPECT_FALSE(o.isLoaded());
        EXPECT_TRUE(nothingHeld());
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    }
    EXPECT_EQ(documents(), 0);
}

TEST_F(OverlaysX11, WindowOverlayFindsChildrenPassesInputOnlyAndTakesTheFrame)
{
    // A managed top-level with children A and B, a grandchild C in B, an InputOnly window over
    // a part of A and an unmapped child over all of them.
    const Window top = window(root(), 300, 200, 400, 300, patternA, false);
    XStoreName(other, top, "element test");
    const Window a = testing_support::makePatternWindow(other, top, 10, 10, 150, 120, patternB, false, 2);
    const Window b = testing_support::makePatternWindow(other, top, 200, 20, 180, 200, patternC);
    const Window c = testing_support::makePatternWindow(other, b, 30, 40, 60, 50, patternA);
    testing_support::makeInputOnlyWindow(other, top, 20, 20, 60, 60);
    // Created last, this child is highest among its siblings. It is not mapped, so a search that
    // ignored the map state would return it for every point below.
    testing_support::makePatternWindow(other, top, 0, 0, 400, 300, patternB, false, 0, false);
    (void)a;
    (void)c;
    pump(300);
    desktop::ForceForeground(static_cast<HWND>(top));
    pump(300);
    // The window manager may move a managed window and puts a frame around it, so the points are
    // computed from the real client origin and not from the 300, 200 asked for.
    const POINT origin = desktop::captureSource().ClientOrigin(static_cast<HWND>(top));
    const RECT frame = desktop::captureSource().GetWindowRect(static_cast<HWND>(top));
    ASSERT_GT(origin.y, frame.top) << "the window manager's title bar above the client";

    // Points are built from nested offsets: C is at (30, 40) in B, B at (200, 20) in the
    // top-level, and 20 more lands inside C. A's size includes its border, 150 + 2 * 2 = 154. B's
    // part starts at row 100 because C covers rows 40 to 89.
    struct Case {
        const char* what;
        POINT at;
        QSize size;
        uint32_t (*pattern)(int, int);
        QRect part;     // a part of the picture that shows the window's own pattern
        QPoint corner;  // where the window's inside begins in the picture
    } cases[] = {
        {"the grandchild C", {origin.x + 200 + 30 + 20, origin.y + 20 + 40 + 20}, QSize(60, 50), patternA,
         QRect(0, 0, 60, 50), QPoint(0, 0)},
        {"A under the InputOnly window, with its border", {origin.x + 40, origin.y + 40}, QSize(154, 124), patternB,
         QRect(2, 2, 150, 120), QPoint(2, 2)},
        {"B around C", {origin.x + 200 + 150, origin.y + 20 + 150}, QSize(180, 200), patternC, QRect(0, 100, 180, 100),
         QPoint(0, 0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        capture::CaptureOverlay& o = open(capture::kWindow);
        // The pointer can already be at one of these two points but not at both, so at least one
        // real motion reaches the overlay before the click.
        moveTo(k.at.x + 1, k.at.y + 1);
        moveTo(k.at.x, k.at.y);
        xdo({QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(pumpUntil([&] { return !o.isLoaded(); }, 1000));
        ASSERT_GE(documents(), 1);
        EXPECT_EQ(lastPicture().size(), k.size);
        // The part's position less the corner gives the pattern coordinate: 2 - 2 = 0 for A behind
        // its border, 100 - 0 = 100 for the lower half of B.
        EXPECT_TRUE(showsPattern(lastPicture().copy(k.part), k.pattern, k.part.x() - k.corner.x(),
                                 k.part.y() - k.corner.y()));
    }
    // The title bar: the whole frame.
    capture::CaptureOverlay& o = open(capture::kWindow);
    // Halfway between the frame's top and the client's first row lies in the title bar, outside
    // the client window and its children.
    moveTo((frame.left + frame.right) / 2, (frame.top + origin.y) / 2);
    moveTo((frame.left + frame.right) / 2 + 1, (frame.top + origin.y) / 2);
    press("Return");
    ASSERT_FALSE(o.isLoaded());
    EXPECT_EQ(lastPicture().size(), QSize(frame.right - frame.left, frame.bottom - frame.top));
    // The crop starts at B's corner, moved by the client's offset within the frame. Its 30 x 30
    // pixels end before C begins at (30, 40), so they show patternC alone.
    EXPECT_TRUE(showsPattern(lastPicture().copy(origin.x - frame.left + 200, origin.y - frame.top + 20, 30, 30),
                             patternC, 0, 0));
}

TEST_F(OverlaysX11, WindowOverlayTakesAnXmessageButtonWithItsBorder)
{
    QProcess xmessage;
    xmessage.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+500+400"),
                                                QStringLiteral("-buttons"), QStringLiteral("okay,cancel"),
                                                QStringLiteral("element overlay")});
    ASSERT_TRUE(xmessage.waitForStarted());
    // Its button: the leftmost of the smallest windows at the bottom of its window tree.
    Window button = 0;
    XWindowAttributes ba{};
    ASSERT_TRUE(pumpUntil(
        [&] {
            QProcess tree;
            tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
            tree.waitForFinished();
            const QString out = QString::fromLocal8Bit(tree.readAllStandardOutput());
            const int at = out.indexOf(QStringLiteral("\"xmessage\": (\"xmessage\""));
            if (at < 0) return false;
            // Steps back from the match to the start of its line, where xwininfo prints the window
            // id in hex; base 16 accepts the 0x prefix.
            const Window client = out.mid(out.lastIndexOf(QLatin1Char('\n'), at) + 1).trimmed().section(' ', 0, 0).toULong(nullptr, 16);
            std::function<void(Window)> walk = [&](Window w) {
                Window r = 0, p = 0, *kids = nullptr;
                unsigned n = 0;
                if (!XQueryTree(other, w, &r, &p, &kids, &n)) return;
                for (unsigned i = 0; i < n; ++i) {
                    XWindowAttributes a{};
                    // Unmapped and borderless windows are passed over. Among the small ones the
                    // lowest x wins, and ba keeps the attributes of the current choice for the
                    // comparison and for the size check at the end.
                    if (XGetWindowAttributes(other, kids[i], &a) && a.map_state == IsViewable && a.border_width > 0 &&
                        a.width < 100 && a.height < 40 && (!button || a.x < ba.x))
                        button = kids[i], ba = a;
                    walk(kids[i]);
                }
                if (kids) XFree(kids);
            };
            walk(client);
            return button != 0;
        },
        3000));
    pump(300);
    int bx = 0, by = 0;
    Window child = 0;
    // Gives the root position of the button's inside, past its border, so half the width and
    // height added to it hit the middle.
    XTranslateCoordinates(other, button, root(), 0, 0, &bx, &by, &child);
    capture::CaptureOverlay& o = open(capture::kWindow);
    moveTo(bx + ba.width / 2, by + ba.height / 2);
    moveTo(bx + ba.width / 2 + 1, by + ba.height / 2);
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(pumpUntil([&] { return !o.isLoaded(); }, 1000));
    ASSERT_EQ(documents(), 1);
    EXPECT_EQ(lastPicture().size(), QSize(ba.width + 2 * ba.border_width, ba.height + 2 * ba.border_width));
    xmessage.kill();
    xmessage.waitForFinished();
}

TEST_F(OverlaysX11, FreeFormThreeClicksAndArrowsMoveThePointer)
{
    window(root(), 100, 100, 400, 300, patternA);
    capture::CaptureOverlay& o = open(capture::kFreeReg);
    clickAt(150, 150);
    clickAt(350, 150);
    clickAt(250, 330);
    // Left: the pointer one pixel on, and two more points.
    auto& f = static_cast<capture::FrmFreeReg&>(o);
    const int before = f.ptTop;
    press("Left");
    QProcess loc;
    loc.start(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
    loc.waitForFinished();
    EXPECT_TRUE(QString::fromLocal8Bit(loc.readAllStandardOutput()).startsWith(QStringLiteral("x:249 y:330")));
    EXPECT_EQ(f.ptTop, before + 2);
    press("Return");
    ASSERT_EQ(documents(), 1);
    const QImage pic = lastPicture();
    // Both ends count: columns 150 to 350 make 201 and rows 150 to 330 make 181. The point added
    // at (249, 330) lies within that box and does not change it.
    ASSERT_EQ(pic.size(), QSize(201, 181));
    // Inside the triangle: the pattern; its corners outside: the secondary colour.
    EXPECT_TRUE(showsPattern(pic.copy(90, 20, 20, 20), patternA, 50 + 90, 50 + 20));
    EXPECT_EQ(pic.pixel(2, 170) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pic.pixel(198, 170) & 0xFFFFFF, 0x00FF00u);
    // This pixel is the clicked corner (350, 150) itself, and it is still expected in the
    // secondary colour: the fill does not reach the rightmost point of the outline.
    EXPECT_EQ(pic.pixel(200, 0) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(OverlaysX11, WindowMappedAboveIsBelowAgainSoon)
{
    capture::CaptureOverlay& o = open(capture::kRegion);
    // Made without window(), whose 150 ms of event handling would let the overlay rise again
    // before the first check. It is therefore added to the list by hand for the destructor.
    const Window above = testing_support::makePatternWindow(other, root(), 0, 0, 300, 300, patternB, true);
    windows.push_back(above);
    auto topmost = [&] {
        Window r = 0, p = 0, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(other, root(), &r, &p, &kids, &n);
        Window top = 0;
        // XQueryTree lists children from bottom to top, so the search runs from the end and stops
        // at the first viewable one.
        for (unsigned i = n; i-- > 0 && !top;) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(other, kids[i], &a) && a.map_state == IsViewable) top = kids[i];
        }
        if (kids) XFree(kids);
        return top;
    };
    // No events have been handled here since the window was mapped, so the overlay has had no tick
    // in which to raise itself.
    EXPECT_EQ(topmost(), above);
    // Back on top at one of the next ticks (15 ms each); how long it took is recorded, not
    // asserted: speed belongs to the benchmarks.
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(pumpUntil([&] { return topmost() == static_cast<Window>(o.winId()); }, 1000));
    RecordProperty("back_on_top_ms", static_cast<int>(t.elapsed()));
    EXPECT_TRUE(o.holdsInput());
    press("Escape");
}

TEST_F(OverlaysX11, KeyboardHeldElsewhereGivesTheBoxAndLeavesNothingGrabbed)
{
    const Window w = window(root(), 10, 10, 50, 50, patternA);
    ASSERT_EQ(XGrabKeyboard(other, w, False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XSync(other, False);
    // Show() is called directly because open() expects the overlay to get the keyboard, which the
    // other client holds here.
    overlays.Show(capture::kRegion);
    capture::CaptureOverlay& o = *overlays.of(capture::kRegion);
    pump(300);
    EXPECT_TRUE(o.isLoaded()) << "still trying";
    EXPECT_TRUE(pumpUntil([&] { return !o.isLoaded(); }, 2500));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Не удалось захватить клавиатуру и мышь: их держит другая программа."));
    EXPECT_FALSE(testing_support::pointerHeldElsewhere(other)) << "the pointer was let go too";
    // Events run on while the keyboard is still held, so a retry left over after the box would
    // have time to act and show up in nothingHeld() once the keyboard is free.
    pump(1500);
    XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    EXPECT_TRUE(nothingHeld());
    EXPECT_EQ(documents(), 0);
}

} // namespace
