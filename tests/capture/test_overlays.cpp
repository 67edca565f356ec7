// The three capture overlays against a fake desktop: a 640 x 480 pattern screen, a pointer,
// grabs, monitors and a described window tree, with hand-driven timers.
#include "base/modLanguage.h"
#include "capture/CaptureOverlay.h"
#include "capture/Captures.h"
#include "capture/FrmFreeReg.h"
#include "capture/FrmReg.h"
#include "capture/Overlays.h"
#include "capture/frmWinPhoto.h"
#include "document/frmRis.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/FakeCaptureHost.h"
#include "tests/support/FakeCaptureSource.h"
#include "tests/support/FakeScreenSource.h"
#include "tests/support/FakeTimers.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>
#include <gtest/gtest.h>

using testing_support::FakeCaptureHost;
using testing_support::FakeCaptureSource;
using testing_support::FakeScreenSource;
using testing_support::FakeTimers;

namespace {

// No real X server may be asked (the fake desktop stands for it).
const int kNoDisplay = (unsetenv("DISPLAY"), 0);

// Many expectations below hold numbers worked out from this size, such as the last column 639, the
// last row 479 and the panel corner (406, 238), so they have to change with it.
constexpr int W = 640, H = 480;

// Each channel wraps at 256: (100, 80) gives red 700 & 255 = 188, green 400 & 255 = 144 and blue
// 340 & 255 = 84. Neighbouring pixels differ, so a copy shifted by one pixel fails. Pure green
// cannot occur: red 0 needs x to be a multiple of 256, green 255 needs y = 51 or 51 plus a
// multiple of 256, and blue is then 153. The free-form tests rely on that to tell the fill from
// the screen.
QRgb patternAt(int x, int y) { return qRgb((x * 7) & 255, (y * 5) & 255, (x + y * 3) & 255); }

QImage patternScreen()
{
    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.setPixel(x, y, patternAt(x, y));
    return img;
}

// The X keycodes the tests give their key events, and the virtual keys by place.
enum Scan : unsigned { scH = 43, scLeft = 113, scUp = 111, scRight = 114, scDown = 116, scReturn = 36 };

// Finds the section's index by its name first, then text n in it, so the captions are compared
// with the language table and not with a fixed translation.
QString lng(int n, const char* section) { return modLanguage::LngText(n, modLanguage::LngFormIndex(QString::fromLatin1(section))); }

::testing::AssertionResult samePixels(const QImage& got, const QImage& want)
{
    // The sizes have to agree first, because the loop below reads both images at the same
    // coordinates.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "size " << got.width() << "x" << got.height() << " not " << want.width()
                                             << "x" << want.height();
    // Compares the low 24 bits, so a difference in the alpha byte does not count. It stops at the
    // first wrong pixel and names it.
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                                     << (got.pixel(x, y) & 0xFFFFFF) << " not " << (want.pixel(x, y) & 0xFFFFFF);
    return ::testing::AssertionSuccess();
}

// Sets up the fake desktop afresh for each test. Tests change the fakes' fields first and then
// open an overlay, because the screen copy and the window tree are taken at the opening.
class Overlays : public ::testing::Test {
protected:
    Overlays() : screen(patternScreen()), cap(host), overlays(host, cap)
    {
        desktop::installScreen();
        const RECT vs{0, 0, W, H};
        desktop::setVirtualScreenOverride(&vs);
        // top is the index of the last document, so -1 stands for none and documents() gives 0.
        host.docs.top = -1;
        host.docs.docList.clear();
        // The free-form tests expect this colour wherever the picture lies outside the drawn
        // shape.
        host.docs.clr2 = 0x00FF00; // green
        src.pointer.position = POINT{320, 240};
        // Maps the X keycodes to virtual keys. A key event sent with one of these scan codes can
        // be known by its place, whatever letter Qt makes of it.
        src.scanCodes = {{scH, 72}, {scLeft, 37}, {scUp, 38}, {scRight, 39}, {scDown, 40}, {scReturn, 13}};
        src.tree.root.id = 1;
        src.tree.root.rect = vs;
        // Answers OK at once, so no test waits on a real box. It also notes what was held and
        // shown at the very moment of the message, which could not be told afterwards.
        forms::setMsgBoxHandler([this](const forms::MsgBoxCall& c) {
            boxes.push_back(Box{c.prompt, src.holdsGrabs(), anyOverlayShown(), QWidget::keyboardGrabber() != nullptr});
            return forms::vbOK;
        });
    }
    ~Overlays() override
    {
        // The overlays go while the fakes and the message handler are still in place. The handler
        // holds `this`, so it has to be taken out before the fixture dies.
        overlays.UnloadAll();
        forms::setMsgBoxHandler({});
        desktop::setVirtualScreenOverride(nullptr);
    }

    bool anyOverlayShown()
    {
        // of() may give null for a kind, so the pointer is tested before isVisible().
        for (int k : {capture::kRegion, capture::kWindow, capture::kFreeReg})
            if (capture::CaptureOverlay* o = overlays.of(k); o && o->isVisible()) return true;
        return false;
    }

    // Shows the overlay and lets the pending events run before handing it out. The reference is
    // used after Unload() too, as tests go on to ask isLoaded() of it, so the object has to
    // outlive its unloading.
    capture::CaptureOverlay& open(int kind)
    {
        overlays.Show(kind);
        QCoreApplication::processEvents();
        return *overlays.of(kind);
    }
    // The casts are unchecked: each kind constant has to belong to the class it is cast to.
    capture::FrmReg& region() { return static_cast<capture::FrmReg&>(open(capture::kRegion)); }
    capture::frmWinPhoto& window() { return static_cast<capture::frmWinPhoto&>(open(capture::kWindow)); }
    capture::FrmFreeReg& freeForm() { return static_cast<capture::FrmFreeReg&>(open(capture::kFreeReg)); }

    // Moves the hand-driven clock on by n timer resolutions and then delivers the events this
    // queued. No real time passes.
    void tick(int n = 1)
    {
        timers.advance(static_cast<int64_t>(forms::kTimerResolutionMs) * n);
        QCoreApplication::processEvents();
    }

    // A key pressed and let go, as the window system delivers it: the key code Qt makes of it
    // and the key's scan code (its place).
    static void key(QWidget& w, int qtKey, unsigned scan = 0)
    {
        // The virtual key and native modifiers are sent as 0, so the scan code is the one native
        // hint to the key's place. A scan of 0 leaves just the Qt key code.
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, scan, 0, 0);
        QApplication::sendEvent(&w, &press);
        // The release is sent even when the press has already unloaded the overlay, as happens
        // with the keys that cancel.
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, scan, 0, 0);
        QApplication::sendEvent(&w, &release);
        QCoreApplication::processEvents();
    }
    // `button` is the one that changed and `held` the ones down after the event, so a move passes
    // NoButton and a release leaves its own button out. The same point serves as local and global
    // position because the overlay starts at (0, 0). src.pointer.position is not touched: tests
    // that need the pointer itself elsewhere set it themselves.
    static void mouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(at), QPointF(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
        QCoreApplication::processEvents();
    }
    // One move goes straight to the end point, with no positions between.
    static void drag(QWidget& w, QPoint from, QPoint to)
    {
        mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // No move is sent between press and release, so in the region overlay this makes no frame.
    static void click(QWidget& w, QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        mouse(w, QEvent::MouseButtonPress, at, b, b);
        mouse(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
    }

    int documents() const { return host.docs.top + 1; }
    // Needs at least one document: with top at -1 the index would be out of range. Hence the
    // ASSERT on documents() ahead of most uses.
    QImage lastPicture() { return host.docs.docList.at(host.docs.top)->im().Image().convertToFormat(QImage::Format_RGB32); }

    // The state at the time of one message box, filled in by the handler the constructor sets.
    struct Box {
        QString prompt;
        bool grabsHeld;
        bool overlayShown;
        bool qtKeyboardGrabbed;
    };

    // The order matters: members are destroyed from the last to the first, so `overlays` goes
    // before `cap`, and both before the host, timers and fake sources declared above them.
    testing_support::LanguageHome language;
    FakeScreenSource screen;
    FakeCaptureSource src;
    FakeTimers timers;
    FakeCaptureHost host;
    capture::Captures cap;
    capture::Overlays overlays;
    std::vector<Box> boxes;
};

const int kAllKinds[] = {capture::kRegion, capture::kWindow, capture::kFreeReg};

// ---- the frame ------------------------------------------------------------------------------

TEST_F(Overlays, FrozenPictureIsTheWholeScreenWithThePointerWhenAsked)
{
    // A 4 x 4 opaque red pointer at (300, 200) with its hot spot at (1, 1) has its top-left corner
    // at (299, 199), so it covers columns 299 to 302 and rows 199 to 202.
    desktop::PointerShot p;
    p.showing = true;
    p.position = POINT{300, 200};
    p.hotX = 1;
    p.hotY = 1;
    p.picture = QImage(4, 4, QImage::Format_ARGB32);
    p.picture.fill(qRgb(255, 0, 0));
    for (bool withPointer : {false, true}) {
        // Both settings are made before open(), since the pointer is drawn into the picture taken
        // at the opening.
        host.cursor = withPointer;
        src.pointer = p;
        for (int kind : kAllKinds) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " pointer " << withPointer);
            capture::CaptureOverlay& o = open(kind);
            ASSERT_TRUE(o.isVisible());
            EXPECT_EQ(o.geometry(), QRect(0, 0, W, H));
            QImage want = patternScreen();
            if (withPointer)
                for (int y = 199; y < 203; ++y)
                    for (int x = 299; x < 303; ++x) want.setPixel(x, y, qRgb(255, 0, 0));
            EXPECT_TRUE(samePixels(o.canvas().Image(), want)) << "column 639 and row 479 included";
            EXPECT_TRUE(samePixels(o.canvas().windowImage().copy(0, 0, W, H), want)) << "the window shows it";
            o.Unload();
        }
    }
}

TEST_F(Overlays, PulseRunsUpAndDownAndColoursTheMagnifiersCentre)
{
    for (int kind : {capture::kRegion, capture::kFreeReg}) {
        SCOPED_TRACE(kind);
        capture::CaptureOverlay& o = open(kind);
        // Starts at the lower limit with the flag still saying down, so the first tick has to turn
        // the direction and give 10, not a negative value.
        o.pulse = 0;
        o.pulseUp = false;
        std::vector<int> seen;
        for (int i = 0; i < 28; ++i) {
            tick();
            seen.push_back(o.pulse);
            // (54, 54) is the middle of the 109 x 109 magnifier. Its colour follows the pulse: at
            // 10 the value is 245 << 8 | 10 << 16, so one part grows as the other fades.
            const int32_t centre = o.EKRAN()->Point(54, 54);
            ASSERT_EQ(centre, ((255 - o.pulse) << 8) | (o.pulse << 16)) << "tick " << i;
        }
        // 25 steps of 10 lead up to 250, where the direction turns, and the last three of the 28
        // ticks come down to 220.
        const std::vector<int> want = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180,
                                       190, 200, 210, 220, 230, 240, 250, 240, 230, 220};
        EXPECT_EQ(seen, want);
        o.pulse = 10;
        o.pulseUp = false;
        tick(3);
        EXPECT_EQ(o.pulse, 20) << "10, 0, 10, 20";
        o.Unload();
    }
}

TEST_F(Overlays, MagnifierShowsTenPixelsAroundThePointerInBlocks)
{
    // left and top are the first screen pixel shown, five before the pointer. For (2, 2) that is
    // -3, so part of the view lies off the screen.
    struct Case {
        POINT at;
        int left, top;
    } cases[] = {{{100, 80}, 95, 75}, {{2, 2}, -3, -3}};
    for (int kind : {capture::kRegion, capture::kFreeReg})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << c.at.x << "," << c.at.y);
            // The first tick draws a different place, so the second has to redraw the magnifier
            // for the new position.
            src.pointer.position = POINT{400, 400};
            capture::CaptureOverlay& o = open(kind);
            tick();
            src.pointer.position = c.at;
            tick();
            forms::PictureBox& e = *o.EKRAN();
            ASSERT_EQ(e.innerWidth(), 109);
            ASSERT_EQ(e.innerHeight(), 109);
            const QImage shown = e.Image();
            int wrong = 0;
            for (int y = 0; y < 109; ++y)
                for (int x = 0; x < 109; ++x) {
                    if (std::abs(x - 54) <= 3 && std::abs(y - 54) <= 3) continue; // the pulsing dot
                    // Scales the middle of each magnifier pixel from 109 down to 10 screen pixels:
                    // (2x + 1) * 10 / 218. x = 10 gives 210 / 218 = 0 and x = 11 gives 230 / 218 =
                    // 1, while the middle, x = 54, gives 1090 / 218 = 5, the pointer's own pixel.
                    const int sx = c.left + (2 * x + 1) * 10 / 218, sy = c.top + (2 * y + 1) * 10 / 218;
                    // Off the screen the magnifier is black. The cases leave it just on the left
                    // and at the top, so the far edges need no test here.
                    const QRgb want = sx < 0 || sy < 0 ? qRgb(0, 0, 0) : patternAt(sx, sy);
                    if ((shown.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF)) ++wrong;
                }
            EXPECT_EQ(wrong, 0);
            o.Unload();
        }
}

TEST_F(Overlays, PanelJumpsAwayFromThePointerAndStaysOnAMonitor)
{
    // The corner leaves one pixel free: 640 - 233 - 1 = 406 and 480 - 241 - 1 = 238. With two
    // monitors the right one ends at y = 300, so the panel has to go up to 300 - 241 - 1 = 58.
    struct Case {
        std::vector<RECT> monitors;
        QPoint corner;
    } cases[] = {
        {{}, QPoint(406, 238)},
        {{{0, 0, 400, 480}, {400, 0, 640, 300}}, QPoint(406, 58)},
    };
    for (const Case& c : cases) {
        src.monitors = c.monitors;
        capture::FrmReg& o = region();
        forms::PictureBox& panel = o.Helpa();
        ASSERT_EQ(panel.size(), QSize(233, 241));
        EXPECT_EQ(panel.pos(), QPoint(0, 0));
        // (10, 10) lies under the panel at (0, 0), which is what makes it jump at the next tick.
        src.pointer.position = POINT{10, 10};
        tick();
        EXPECT_EQ(panel.pos(), c.corner);
        const QRect placed = panel.geometry();
        const bool onOne = c.monitors.empty() ||
                           std::any_of(c.monitors.begin(), c.monitors.end(), [&](const RECT& m) {
                               // RECT's right and bottom are exclusive while a QRect made from two
                               // points includes both, hence the - 1.
                               return QRect(QPoint(m.left, m.top), QPoint(m.right - 1, m.bottom - 1)).contains(placed);
                           });
        EXPECT_TRUE(onOne);
        // 50 pixels in from the corner is inside the 233 x 241 panel again, so it has to jump
        // back.
        src.pointer.position = POINT{c.corner.x() + 50, c.corner.y() + 50};
        tick();
        EXPECT_EQ(panel.pos(), QPoint(0, 0)) << "and back";
        o.Unload();
    }
}

TEST_F(Overlays, OtherKeysCancelSilentlyAndReleaseEverything)
{
    const int keys[] = {Qt::Key_Escape, Qt::Key_Space, Qt::Key_Shift, Qt::Key_Control, Qt::Key_F5, Qt::Key_Q};
    for (int kind : kAllKinds)
        for (int k : keys) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " key " << k);
            capture::CaptureOverlay& o = open(kind);
            tick();
            // Makes sure the grabs and the timer were there before the key, as the checks after it
            // would otherwise pass without anything being released.
            ASSERT_TRUE(src.holdsGrabs());
            ASSERT_TRUE(o.Timer1.running());
            key(o, k);
            EXPECT_FALSE(o.isLoaded());
            EXPECT_FALSE(o.isVisible());
            EXPECT_FALSE(src.holdsGrabs());
            EXPECT_FALSE(o.Timer1.running());
            EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        }
    EXPECT_EQ(documents(), 0);
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? QString() : boxes[0].prompt).toStdString();
}

// H toggles the help panel and keeps the overlay open. The Qt key code sent is a Cyrillic letter,
// so the scan code alone can identify it.
TEST_F(Overlays, HCountsByItsPlaceEvenWhenAlreadyUp)
{
    for (int kind : kAllKinds) {
        SCOPED_TRACE(kind);
        capture::CaptureOverlay& o = open(kind);
        // A Russian layout: the key in the place of H gives "р"; it is no longer held.
        key(o, 0x0420 /* Р */, scH);
        EXPECT_TRUE(o.isLoaded());
        EXPECT_TRUE(o.Helpa().isHidden());
        key(o, 0x0420 /* Р */, scH);
        EXPECT_FALSE(o.Helpa().isHidden());
        key(o, 0x0420 /* Р */, 0); // the same letter without its place is just another key
        EXPECT_FALSE(o.isLoaded());
    }
}

TEST_F(Overlays, SecondShowRenewsNothing)
{
    for (int kind : kAllKinds) {
        SCOPED_TRACE(kind);
        capture::CaptureOverlay& o = open(kind);
        tick();
        // Noted after the first tick, so the grabs made while opening are already counted.
        const int grabs = src.keyboardGrabs + src.pointerGrabs, snapshots = src.snapshots;
        // Changes the screen under the open overlay: if the second Show took a new copy, the
        // comparison below would find this colour.
        screen.picture().fill(qRgb(1, 2, 3));
        open(kind);
        tick();
        EXPECT_EQ(src.keyboardGrabs + src.pointerGrabs, grabs) << "no new grab";
        EXPECT_EQ(src.snapshots, snapshots);
        EXPECT_TRUE(samePixels(o.canvas().Image(), patternScreen())) << "the copy of the opening";
        o.Unload();
        // The next kind opens on the same fake screen and expects the pattern there.
        screen.picture() = patternScreen();
    }
}

TEST_F(Overlays, RefusedGrabClosesAndTellsOnlyOnceNothingIsHeld)
{
    for (bool keyboard : {true, false}) {
        for (int kind : kAllKinds) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " keyboard " << keyboard);
            boxes.clear();
            // Just one of the two grabs is refused in each round. The other may have been granted,
            // and it too has to be let go before the message appears.
            src.refuseKeyboard = keyboard;
            src.refusePointer = !keyboard;
            capture::CaptureOverlay& o = open(kind);
            tick(10);
            EXPECT_TRUE(o.isLoaded()) << "retried for about a second";
            EXPECT_TRUE(boxes.empty());
            // With the ten ticks above this makes 80, by which time the overlay has to have given
            // up.
            tick(70);
            EXPECT_FALSE(o.isLoaded());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].prompt, QStringLiteral("Не удалось захватить клавиатуру и мышь: их держит другая программа."));
            EXPECT_EQ(boxes[0].prompt, lng(8, "FrmReg"));
            // These three values come from inside the message handler: a box shown while the input
            // was still grabbed could not be answered by the user.
            EXPECT_FALSE(boxes[0].grabsHeld);
            EXPECT_FALSE(boxes[0].overlayShown);
            EXPECT_FALSE(boxes[0].qtKeyboardGrabbed);
            EXPECT_FALSE(o.Timer1.running());
        }
    }
    EXPECT_EQ(documents(), 0);
}

TEST_F(Overlays, ErrorInTheShotIsReportedOnlyAfterTheOverlayLetGo)
{
    // A window for the window overlay to pick.
    desktop::WindowNode win;
    // The window overlay needs a window under (100, 100); the other two kinds ignore the tree in
    // this test.
    win.id = 0x500001;
    win.rect = RECT{50, 50, 200, 150};
    win.viewable = true;
    win.client = true;
    src.tree.root.children = {win};
    for (int kind : kAllKinds) {
        SCOPED_TRACE(kind);
        boxes.clear();
        // Makes the host's sound fail, which raises the error in the middle of taking the picture.
        host.soundFails = true;
        capture::CaptureOverlay& o = open(kind);
        tick();
        // Each kind needs a selection that can be taken, otherwise Return would do nothing and no
        // error would come up.
        if (kind == capture::kRegion) {
            drag(o, QPoint(60, 60), QPoint(120, 100));
        } else if (kind == capture::kWindow) {
            mouse(o, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
        } else {
            click(o, QPoint(60, 60));
            click(o, QPoint(120, 60));
            click(o, QPoint(90, 100));
        }
        key(o, Qt::Key_Return, scReturn);
        EXPECT_FALSE(o.isLoaded());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_FALSE(boxes[0].grabsHeld);
        EXPECT_FALSE(boxes[0].overlayShown);
        EXPECT_FALSE(o.Timer1.running());
        EXPECT_EQ(documents(), 0);
    }
}

// ---- the region overlay ---------------------------------------------------------------------

TEST_F(Overlays, RegionDragEitherWayTakesTheInsideAndTheRightAndBottomLines)
{
    // The frame's left and top lines stay out of the picture and its right and bottom lines are in
    // it: a frame from 10 to 110 gives columns 11 to 110, 100 wide. The third case ends in the
    // screen's last pixel: 601 to 639 makes 39 columns.
    struct Case {
        QPoint from, to;
        QRect taken;
        const char* size;
    } cases[] = {
        {{110, 70}, {10, 20}, QRect(11, 21, 100, 50), "100 x 50"},
        {{10, 20}, {110, 70}, QRect(11, 21, 100, 50), "100 x 50"},
        {{600, 400}, {639, 479}, QRect(601, 401, 39, 79), "39 x 79"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const int before = documents();
        capture::FrmReg& o = region();
        drag(o, c.from, c.to);
        EXPECT_EQ(o.inf().Caption(), lng(6, "FrmReg") + QString::fromLatin1(c.size));
        EXPECT_TRUE(o.dragged);
        key(o, Qt::Key_Return, scReturn);
        ASSERT_EQ(documents(), before + 1);
        EXPECT_TRUE(samePixels(lastPicture(), patternScreen().copy(c.taken)));
        EXPECT_FALSE(o.isLoaded());
        EXPECT_FALSE(src.holdsGrabs());
    }
    // Sound 2 is played once for each of the three pictures.
    EXPECT_EQ(host.sounds, std::vector<int>(3, 2));
    EXPECT_EQ(host.docs.top, 2) << "raised once a document";
}

TEST_F(Overlays, RegionFrameIsRedUnderYellowAndGoesWhenTheDragMovesOn)
{
    capture::FrmReg& o = region();
    // The button is not released, so the frame is looked at while the drag still runs.
    mouse(o, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    mouse(o, QEvent::MouseMove, QPoint(200, 150), Qt::NoButton, Qt::LeftButton);
    const QImage shown = o.canvas().windowImage();
    int red = 0, yellow = 0, other = 0;
    // The top and bottom lines have 2 x 101 = 202 pixels, corners included. Each has to be red or
    // yellow, and the two lower bounds show that both colours really appear.
    for (int x = 100; x <= 200; ++x)
        for (int y : {100, 150}) {
            const QRgb c = shown.pixel(x, y) & 0xFFFFFF;
            (c == 0xFF0000 ? red : c == 0xFFFF00 ? yellow : other)++;
        }
    EXPECT_EQ(other, 0) << "the box covers its corner pixels";
    EXPECT_GT(red, 40);
    EXPECT_GT(yellow, 80);
    // One pixel left of the frame and one in its middle still show the frozen picture: the frame
    // is neither wider than its line nor filled.
    EXPECT_EQ(shown.pixel(99, 100) & 0xFFFFFF, patternAt(99, 100) & 0xFFFFFF);
    EXPECT_EQ(shown.pixel(150, 125) & 0xFFFFFF, patternAt(150, 125) & 0xFFFFFF);
    // The drag goes on: the old frame's place shows the frozen picture again after the paint.
    mouse(o, QEvent::MouseMove, QPoint(150, 120), Qt::NoButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    const QImage after = o.canvas().windowImage();
    // These points lie on the old right line, the old bottom line and their corner. The new frame
    // ends at (150, 120) and reaches none of them.
    for (QPoint p : {QPoint(200, 130), QPoint(180, 150), QPoint(200, 150)})
        EXPECT_EQ(after.pixel(p) & 0xFFFFFF, patternAt(p.x(), p.y()) & 0xFFFFFF) << p.x() << "," << p.y();
    const QRgb corner = after.pixel(150, 120) & 0xFFFFFF;
    EXPECT_TRUE(corner == 0xFF0000 || corner == 0xFFFF00) << "the new frame is drawn";
}

TEST_F(Overlays, RegionFramesWithoutWidthOrHeightTakeNothing)
{
    capture::FrmReg& o = region();
    // The cases run one after another on the same overlay, so what one leaves behind is there when
    // the next begins.
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a click", [&] { click(o, QPoint(50, 50)); }},
        {"a horizontal drag", [&] { drag(o, QPoint(10, 20), QPoint(110, 20)); }},
        {"a vertical drag", [&] { drag(o, QPoint(10, 20), QPoint(10, 120)); }},
        {"a right release in the start column",
         [&] {
             // Starts from a frame of 50 x 50 that could be taken. After the right press and
             // release in the start column, x = 50, nothing may be taken any more.
             drag(o, QPoint(50, 50), QPoint(100, 100));
             mouse(o, QEvent::MouseButtonPress, QPoint(50, 80), Qt::RightButton, Qt::RightButton);
             mouse(o, QEvent::MouseButtonRelease, QPoint(50, 80), Qt::RightButton, Qt::NoButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // Return and the right button are both tried, as each can take a picture.
        key(o, Qt::Key_Return, scReturn);
        click(o, QPoint(300, 300), Qt::RightButton);
        EXPECT_TRUE(o.isLoaded()) << "the overlay stays";
    }
    EXPECT_EQ(documents(), 0);
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_EQ(host.docs.top, -1);
}

TEST_F(Overlays, RegionArrowsMoveTheEndCornerUpToTheEdges)
{
    // Each end corner lies two pixels from an edge and the arrow is pressed five times. The corner
    // moves one pixel a press and then stays at 0, 639 or 479.
    struct Case {
        QPoint from, to;
        int qtKey;
        unsigned scan;
        vb::Long wantX, wantY;
    } cases[] = {
        {{20, 20}, {2, 10}, Qt::Key_Left, scLeft, 0, 10},
        {{20, 20}, {10, 2}, Qt::Key_Up, scUp, 10, 0},
        {{20, 20}, {637, 10}, Qt::Key_Right, scRight, 639, 10},
        {{20, 20}, {10, 477}, Qt::Key_Down, scDown, 10, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qtKey);
        capture::FrmReg& o = region();
        drag(o, c.from, c.to);
        for (int i = 0; i < 5; ++i) key(o, c.qtKey, c.scan);
        EXPECT_EQ(o.endX, c.wantX);
        EXPECT_EQ(o.endY, c.wantY);
        EXPECT_TRUE(o.isLoaded());
        o.Unload();
    }
    capture::FrmReg& o = region();
    // -10 lies off the screen and marks that no frame has been started; the arrow then cancels
    // like any other key.
    EXPECT_EQ(o.startX, -10);
    key(o, Qt::Key_Left, scLeft);
    EXPECT_FALSE(o.isLoaded()) << "an arrow without a frame cancels";
}

TEST_F(Overlays, RegionPressWithoutMoveKeepsTheOldEndCornerForEnter)
{
    capture::FrmReg& o = region();
    drag(o, QPoint(10, 10), QPoint(60, 40));
    // A new start with the button still held: the end corner stays at (60, 40), and an arrow
    // moves it there unseen.
    mouse(o, QEvent::MouseButtonPress, QPoint(20, 15), Qt::LeftButton, Qt::LeftButton);
    // The press clears `dragged` but leaves endX and endY alone, and Return below still takes a
    // picture.
    EXPECT_FALSE(o.dragged);
    key(o, Qt::Key_Right, scRight);
    EXPECT_EQ(o.endX, 61);
    key(o, Qt::Key_Return, scReturn);
    ASSERT_EQ(documents(), 1);
    // The start is (20, 15) and the end (61, 40). Without the left and top lines the picture
    // begins at (21, 16) and measures 61 - 20 = 41 by 40 - 15 = 25.
    EXPECT_TRUE(samePixels(lastPicture(), patternScreen().copy(QRect(21, 16, 41, 25))));
}

// ---- the window overlay ---------------------------------------------------------------------

class WindowOverlay : public Overlays {
protected:
    // Makes a viewable node. Its rect is in screen coordinates for children too, with right and
    // bottom exclusive.
    static desktop::WindowNode node(HWND id, RECT r, bool client = false)
    {
        desktop::WindowNode n;
        n.id = id;
        n.rect = r;
        n.viewable = true;
        n.client = client;
        return n;
    }
    // A move without buttons is enough to pick; the rectangle is read from the overlay straight
    // after it.
    RECT pickAt(capture::frmWinPhoto& o, QPoint p)
    {
        mouse(o, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        return o.pickRect;
    }
    static bool same(const RECT& a, const RECT& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

TEST_F(WindowOverlay, PointerSnapsToTheSampleAboveAndLeft)
{
    desktop::WindowNode app = node(0x500001, RECT{0, 0, 300, 200}, true);
    app.children = {node(0x500002, RECT{11, 9, 100, 100})};
    src.tree.root.children = {app};
    capture::frmWinPhoto& o = window();
    EXPECT_EQ(src.snapshots, 1);
    // One sample for each 5 columns and 4 rows, plus one: 129 columns and 121 rows.
    EXPECT_EQ(o.gridColumns, W / 5 + 1);
    EXPECT_EQ(o.gridRows, H / 4 + 1);
    // (12, 9) falls to column 12 / 5 = 2 and row 9 / 4 = 2, the sample at (10, 8). That lies just
    // outside the child at (11, 9), so the parent is picked although the pointer is over the
    // child.
    EXPECT_TRUE(same(pickAt(o, QPoint(12, 9)), RECT{0, 0, 300, 200})) << "the cell of (10, 8)";
    EXPECT_TRUE(same(pickAt(o, QPoint(14, 11)), RECT{0, 0, 300, 200}));
    // (15, 12) is itself a sample and lies in the child, whose size is 100 - 11 = 89 by 100 - 9 =
    // 91.
    EXPECT_TRUE(same(pickAt(o, QPoint(15, 12)), RECT{11, 9, 100, 100})) << "its own cell";
    EXPECT_EQ(o.inf().Caption(), lng(4, "frmWinPhoto") + QStringLiteral("89 x 91"));
    tick();
    EXPECT_EQ(o.polog().Caption(), lng(5, "frmWinPhoto") + QStringLiteral("11, 9"));
}

TEST_F(WindowOverlay, PicksAreClampedToTheScreenAndTakenExactly)
{
    struct Case {
        const char* what;
        RECT window;
        QPoint at;
        QRect taken;
    } cases[] = {
        {"a maximised window", RECT{-8, -8, 648, 488}, QPoint(300, 300), QRect(0, 0, W, H)},
        {"a window", RECT{50, 60, 250, 160}, QPoint(100, 100), QRect(50, 60, 200, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before window(), because the grid is sampled from the tree at the opening.
        src.tree.root.children = {node(0x500001, c.window, true)};
        const int before = documents();
        capture::frmWinPhoto& o = window();
        pickAt(o, c.at);
        click(o, c.at);
        ASSERT_EQ(documents(), before + 1);
        EXPECT_TRUE(samePixels(lastPicture(), patternScreen().copy(c.taken)));
    }
}

TEST_F(WindowOverlay, ElementsBetweenSamplesMovesAfterOpeningAndTheDesktop)
{
    // A 3-pixel element between the samples at x 5 and 10 gives its parent.
    desktop::WindowNode app = node(0x500001, RECT{0, 0, 300, 200}, true);
    desktop::WindowNode parent = node(0x500002, RECT{0, 0, 50, 50});
    // Covers columns 6 to 8 and so holds no sample. The pointer at (7, 20) falls back to the
    // sample at (5, 20), which belongs to the parent.
    parent.children = {node(0x500003, RECT{6, 1, 9, 40})};
    app.children = {parent};
    src.tree.root.children = {app};
    capture::frmWinPhoto& o = window();
    EXPECT_TRUE(same(pickAt(o, QPoint(7, 20)), RECT{0, 0, 50, 50}));
    // The window moves after the opening: the grid is that of the opening.
    src.tree.root.children.clear();
    // The live tree is empty by now, so this answer can come from the stored grid alone.
    EXPECT_TRUE(same(pickAt(o, QPoint(40, 30)), RECT{0, 0, 50, 50}));
    // A point on no window: the desktop.
    EXPECT_TRUE(same(pickAt(o, QPoint(400, 300)), RECT{0, 0, W, H}));
    click(o, QPoint(400, 300), Qt::MiddleButton);
    EXPECT_EQ(documents(), 0) << "the middle button takes nothing";
    // The right button takes the pick as the left one does. That it still works shows the middle
    // click did not close the overlay either.
    click(o, QPoint(400, 300), Qt::RightButton);
    ASSERT_EQ(documents(), 1);
    EXPECT_TRUE(samePixels(lastPicture(), patternScreen()));
}

TEST_F(WindowOverlay, EmptyPickTakesNothing)
{
    capture::frmWinPhoto& o = window();
    key(o, Qt::Key_Return, scReturn);
    click(o, QPoint(100, 100));
    EXPECT_TRUE(o.isLoaded()) << "before the first pick";
    // Sets `picked` by hand with an empty rectangle, so the flag alone must not be enough for
    // Return to take a picture.
    o.pickRect = RECT{0, 0, 0, 0};
    o.picked = true;
    key(o, Qt::Key_Return, scReturn);
    EXPECT_TRUE(o.isLoaded());
    EXPECT_EQ(documents(), 0);
    EXPECT_TRUE(host.sounds.empty());
    // There is no corner to move here, so arrows count as other keys.
    key(o, Qt::Key_Left, scLeft);
    EXPECT_FALSE(o.isLoaded()) << "an arrow cancels";
}

// ---- the free-form overlay ------------------------------------------------------------------

TEST_F(Overlays, FreeFormTriangleOnTheSecondaryColour)
{
    capture::FrmFreeReg& o = freeForm();
    click(o, QPoint(100, 100));
    click(o, QPoint(200, 100));
    click(o, QPoint(150, 180));
    key(o, Qt::Key_Return, scReturn);
    ASSERT_EQ(documents(), 1);
    const QImage pic = lastPicture();
    // The box includes both end points: 100 to 200 is 101 columns and 100 to 180 is 81 rows.
    ASSERT_EQ(pic.size(), QSize(101, 81));
    int inside = 0;
    for (int y = 0; y < 81; ++y)
        for (int x = 0; x < 101; ++x) {
            const QRgb got = pic.pixel(x, y) & 0xFFFFFF;
            // The box is one pixel larger than the filled shape on the right and at the bottom, so
            // this column and row keep the secondary colour.
            if (x == 100 || y == 80) {
                ASSERT_EQ(got, 0x00FF00u) << x << "," << y << ": the last column and row";
                continue;
            }
            if (got == (patternAt(100 + x, 100 + y) & 0xFFFFFF)) {
                ++inside;
                // Inside the triangle (100,100)-(200,100)-(150,180), in its own pixels.
                const double half = 50.0 * (1.0 - y / 80.0);
                EXPECT_TRUE(x >= 50 - half - 1 && x <= 50 + half + 1) << x << "," << y;
            } else {
                ASSERT_EQ(got, 0x00FF00u) << x << "," << y;
            }
        }
    // The triangle's area is 100 * 80 / 2 = 4000 pixels; the bounds leave room for its edges.
    EXPECT_GT(inside, 3500);
    EXPECT_LT(inside, 4100);
    // The temporary picture belongs to the host and outlives the shot, so it has to be back in the
    // plain copy mode for its next use.
    EXPECT_EQ(host.docs.tempPic().DrawMode(), forms::vbCopyPen);
}

TEST_F(Overlays, FreeFormFewPointsAndCrossings)
{
    struct Case {
        const char* what;
        std::vector<QPoint> points;
        QSize size;
        QPoint inside; // a point of the picture that shows the screen (-1: none does)
    } cases[] = {
        {"one point", {{30, 40}}, QSize(1, 1), {-1, -1}},
        {"two points", {{30, 40}, {90, 70}}, QSize(61, 31), {-1, -1}},
        {"a pentagram", {{100, 10}, {160, 190}, {10, 80}, {190, 80}, {40, 190}}, QSize(181, 181), {90, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture::FrmFreeReg& o = freeForm();
        for (QPoint p : c.points) click(o, p);
        key(o, Qt::Key_Return, scReturn);
        ASSERT_EQ(lastPicture().size(), c.size);
        const QImage pic = lastPicture();
        int screenPixels = 0;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if ((pic.pixel(x, y) & 0xFFFFFF) != 0x00FF00u) ++screenPixels;
        if (c.inside.x() < 0) {
            EXPECT_EQ(screenPixels, 0);
        } else {
            // The pentagram's smallest x and y are both 10, so (90, 90) in the picture is (100,
            // 100) on the screen. The outline winds twice round this middle, and an even-odd fill
            // would leave it out.
            const int bx = 10, by = 10; // the box's corner
            EXPECT_EQ(pic.pixel(c.inside) & 0xFFFFFF, patternAt(bx + c.inside.x(), by + c.inside.y()) & 0xFFFFFF)
                << "wound around twice: inside";
        }
        EXPECT_EQ(host.docs.tempPic().DrawMode(), forms::vbCopyPen);
    }
}

TEST_F(Overlays, FreeFormArrowsAddTwoPointsAndMoveThePointer)
{
    capture::FrmFreeReg& o = freeForm();
    // The arrows work from the pointer's position and click() does not move it, so the test sets
    // it by hand.
    src.pointer.position = POINT{0, 50};
    click(o, QPoint(0, 50));
    key(o, Qt::Key_Left, scLeft);
    // ptTop is the index of the last point, so 0 means that one point is stored and the arrow
    // added none.
    EXPECT_EQ(o.ptTop, 0) << "the last point at x = 0: nothing";
    EXPECT_TRUE(src.warps.empty());
    click(o, QPoint(40, 50)); // the pointer stays at (0, 50): the arrow moves it from there
    src.pointer.position = POINT{40, 50};
    key(o, Qt::Key_Left, scLeft);
    QCoreApplication::processEvents();
    ASSERT_EQ(src.warps.size(), 1u);
    EXPECT_EQ(src.warps[0].x, 39);
    EXPECT_EQ(src.warps[0].y, 50);
    // The arrow adds two points: index 2 repeats the pointer's place (40, 50) and index 3 is the
    // place moved to, (39, 50). With the two clicked points that makes four.
    ASSERT_EQ(o.ptTop, 3);
    EXPECT_EQ(o.pts[2].x, 40);
    EXPECT_EQ(o.pts[3].x, 39);
    key(o, Qt::Key_Down, scDown);
    QCoreApplication::processEvents();
    // Two more points again, the second one row lower, at y = 51.
    EXPECT_EQ(o.ptTop, 5);
    EXPECT_EQ(o.pts[5].y, 51);
    EXPECT_TRUE(o.isLoaded());
}

} // namespace
