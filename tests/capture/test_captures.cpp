// The captures against a fake desktop: the rectangles of the active-window and client
// captures, the pointer, the commands with their delay, the toolbar, the hotkey poller and
// PrintScreen.
#include "capture/Captures.h"
#include "document/frmRis.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/FakeCaptureHost.h"
#include "tests/support/FakeCaptureSource.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/FakeScreenSource.h"
#include "tests/support/FakeTimers.h"
#include "tests/support/TempHome.h"
#include "base/modLanguage.h"

#include <QFile>

#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

using testing_support::FakeCaptureHost;
using testing_support::FakeCaptureSource;
using testing_support::FakeDocumentHost;
using testing_support::FakeScreenSource;
using testing_support::FakeTimers;

namespace {

// No real X server may be asked (the fake desktop stands for it).
const int kNoDisplay = (unsetenv("DISPLAY"), 0);

QImage patternScreen(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, ((x >> 8) * 16 + (y >> 8) * 3) & 255));
    return img;
}

// A fresh program folder with the program's own language file (the documents read it).
struct LanguageHome {
    testing_support::TempHome home;
    LanguageHome()
    {
        QFile::copy(testing_support::buildProgramFolder() + QStringLiteral("/Russian.lng"), home.file(QStringLiteral("Russian.lng")));
        modLanguage::langFile = QStringLiteral("Russian.lng");
        modLanguage::LoadLanguage();
    }
};

class Captures : public ::testing::Test {
protected:
    Captures() : screen(patternScreen(1024, 768)), cap(host)
    {
        desktop::installScreen();
        const RECT vs{0, 0, 1024, 768};
        desktop::setVirtualScreenOverride(&vs);
        host.docs.top = -1;
        host.docs.docList.clear();
    }
    ~Captures() override { desktop::setVirtualScreenOverride(nullptr); }

    int documents() const { return host.docs.top + 1; }
    QImage lastPicture() { return host.docs.docList.at(host.docs.top)->im().Image().convertToFormat(QImage::Format_RGB32); }
    static bool samePixels(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
        return true;
    }
    // A foreground window with these rectangles.
    void window(HWND w, RECT rect, RECT client = {}, POINT origin = {}, bool maximised = false)
    {
        src.windows[w] = FakeCaptureSource::Win{rect, client, origin, maximised};
        src.foreground = w;
    }
    // A 4 x 4 opaque red pointer with its hot spot at (1, 1).
    void redPointer(POINT at)
    {
        QImage p(4, 4, QImage::Format_ARGB32);
        p.fill(qRgba(255, 0, 0, 255));
        src.pointer = desktop::PointerShot{true, at, 1, 1, p};
    }

    LanguageHome language;
    testing_support::FakeMsgBox boxes;
    FakeScreenSource screen;
    FakeCaptureSource src;
    FakeCaptureHost host;
    capture::Captures cap;
};

// ---- direct captures ----------------------------------------------------------------------

TEST_F(Captures, WholeScreenIsTheScreenPixelForPixel)
{
    cap.subAllScr();
    ASSERT_EQ(documents(), 1);
    EXPECT_TRUE(samePixels(lastPicture(), screen.picture()));
    EXPECT_EQ(host.sounds, std::vector<int>{2});
    EXPECT_EQ(src.pointerReads, 0) << "with the option off the pointer is not even asked for";
}

TEST_F(Captures, ActiveWindowRectangles)
{
    struct Case {
        RECT rect;
        bool maximised;
        QRect expected; // the screen part in the picture; empty: no document
    } cases[] = {
        {{100, 50, 400, 300}, false, QRect(100, 50, 300, 250)},
        // maximised: clamped to the screen, no trim of its edges
        {{-4, -4, 1028, 740}, true, QRect(0, 0, 1024, 740)},
        {{100, 50, 400, 300}, true, QRect(100, 50, 300, 250)},
        {{900, 700, 1200, 900}, false, QRect(900, 700, 124, 68)},
        // nothing of it on the screen
        {{-500, 10, -100, 300}, false, QRect()},
        {{10, 800, 300, 900}, false, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        const int before = documents();
        window(0x200001, c.rect, {}, {}, c.maximised);
        cap.subActWindow();
        if (c.expected.isEmpty()) {
            EXPECT_EQ(documents(), before);
            continue;
        }
        ASSERT_EQ(documents(), before + 1);
        EXPECT_TRUE(samePixels(lastPicture(), screen.picture().copy(c.expected)));
    }
}

TEST_F(Captures, ActiveWindowOfZeroSizeTakesTheNextWindow)
{
    window(0x200001, {0, 0, 0, 0});
    src.windows[0x200002] = FakeCaptureSource::Win{{10, 20, 110, 70}, {}, {}, false};
    src.nextForeground = 0x200002;
    cap.subActWindow();
    EXPECT_EQ(src.foregroundWaits, 1);
    ASSERT_EQ(documents(), 1);
    EXPECT_TRUE(samePixels(lastPicture(), screen.picture().copy(10, 20, 100, 50)));
}

TEST_F(Captures, ClientAreaRectangles)
{
    struct Case {
        POINT origin;
        QSize client;
        QRect expected;
    } cases[] = {
        {{10, 20}, {200, 100}, QRect(10, 20, 200, 100)},
        // left of the screen: only the visible part, screen x 0 to 349
        {{-50, 100}, {400, 300}, QRect(0, 100, 350, 300)},
        {{100, -30}, {50, 60}, QRect(100, 0, 50, 30)},
        // past the right and bottom edges: cut there
        {{900, 600}, {400, 300}, QRect(900, 600, 124, 168)},
        {{-500, 0}, {400, 300}, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x << "," << c.origin.y);
        const int before = documents();
        window(0x300001, {}, RECT{0, 0, c.client.width(), c.client.height()}, c.origin);
        cap.subActWindowClient();
        if (c.expected.isEmpty()) {
            EXPECT_EQ(documents(), before);
            continue;
        }
        ASSERT_EQ(documents(), before + 1);
        EXPECT_TRUE(samePixels(lastPicture(), screen.picture().copy(c.expected)));
    }
}

TEST_F(Captures, PointerAtItsPlaceMinusTheOrigin)
{
    host.cursor = true;
    redPointer({130, 90});
    cap.subAllScr();
    EXPECT_EQ(lastPicture().pixel(129, 89) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(lastPicture().pixel(132, 92) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(lastPicture().pixel(133, 93) & 0xFFFFFF, 0xFF0000u);

    window(0x200001, {100, 50, 400, 300});
    cap.subActWindow();
    EXPECT_EQ(lastPicture().pixel(29, 39) & 0xFFFFFF, 0xFF0000u);

    window(0x300001, {}, {0, 0, 400, 300}, {-50, 60});
    cap.subActWindowClient();
    EXPECT_EQ(lastPicture().pixel(129, 29) & 0xFFFFFF, 0xFF0000u);

    src.pointer.showing = false; // no picture of the pointer: nothing drawn
    cap.subAllScr();
    EXPECT_TRUE(samePixels(lastPicture(), screen.picture()));
}

// ---- commands, toolbar, delay -------------------------------------------------------------

TEST_F(Captures, ToolbarButtonsByTheirOrder)
{
    window(0x200001, {10, 10, 60, 60}, {0, 0, 40, 40}, {15, 15});
    struct Case {
        int button;
        int documents; // new documents
        int overlay;   // overlay kind shown, or 0
    } cases[] = {{1, 1, 0}, {2, 1, 0}, {3, 0, 3}, {4, 0, 2}, {5, 1, 0}, {6, 0, 6}, {0, 0, 0}, {7, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        host.sounds.clear();
        host.overlays.clear();
        const int before = documents();
        cap.TBCapture_BtnClick(c.button);
        EXPECT_EQ(documents() - before, c.documents);
        std::vector<int> sounds{3};
        if (c.documents) sounds.push_back(2);
        EXPECT_EQ(host.sounds, sounds);
        EXPECT_EQ(host.overlays, c.overlay ? std::vector<int>{c.overlay} : std::vector<int>{});
    }
    // button 2 is the active window (50 x 50), button 5 its client area (40 x 40)
    cap.TBCapture_BtnClick(2);
    EXPECT_EQ(lastPicture().size(), QSize(50, 50));
    cap.TBCapture_BtnClick(5);
    EXPECT_EQ(lastPicture().size(), QSize(40, 40));
}

TEST_F(Captures, DelayBoxClampsAndSetsTheDelay)
{
    struct Case {
        vb::Long milSec;
        const char* typed;
        const char* shown;
        vb::Long delay;
    } cases[] = {
        {1, "70000", "60000", 60000}, {1, "1500", "1500", 1500}, {1, "60000", "60000", 60000},
        {1, "-3", "0", 0},           {2, "75", "60", 60000},     {2, "5", "5", 5000},
        {2, "-1", "0", 0},           {0, "60", "60", 60000},     {1, "0", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        host.milSec = c.milSec;
        host.delay = 12345;
        QString text = QString::fromLatin1(c.typed);
        cap.txtTime_Change(text);
        EXPECT_EQ(text, QString::fromLatin1(c.shown));
        EXPECT_EQ(host.delay, c.delay);
    }
}

TEST_F(Captures, DelayedCaptureRunsOnceAfterTheDelayOfTheLastCommand)
{
    FakeTimers timers;
    host.tim.onTimer = [this] { cap.Tim_Timer(); };
    host.minimize = true;
    host.delayText = QStringLiteral("5");
    host.delay = 5000;
    window(0x200001, {10, 10, 60, 40});

    cap.mAllScreen_Click();
    EXPECT_EQ(host.minimised, 1) << "minimised when the command runs";
    EXPECT_EQ(documents(), 0);
    timers.advance(3000);
    cap.mActWindow_Click(); // a second command restarts the wait
    EXPECT_EQ(host.minimised, 2);
    timers.advance(4999);
    EXPECT_EQ(documents(), 0);
    timers.advance(1);
    ASSERT_EQ(documents(), 1);
    EXPECT_EQ(lastPicture().size(), QSize(50, 30)) << "only the second command's capture runs";
    EXPECT_FALSE(host.tim.Enabled());
    EXPECT_EQ(host.minimised, 2) << "the timer does not minimise again";
    timers.advance(20000);
    EXPECT_EQ(documents(), 1);

    // With 0 in the box a command captures at once and cancels a waiting capture.
    cap.mActWindow_Click();
    EXPECT_TRUE(host.tim.Enabled());
    host.delayText = QStringLiteral("0");
    cap.mAllScreen_Click();
    EXPECT_FALSE(host.tim.Enabled());
    EXPECT_EQ(documents(), 2);
    timers.advance(20000);
    EXPECT_EQ(documents(), 2);
}

TEST_F(Captures, DelayTimerGoesOffWhenItsCaptureFails)
{
    FakeTimers timers;
    int errors = 0;
    host.tim.onTimer = [&] {
        try {
            cap.Tim_Timer();
        } catch (const vb::RuntimeError&) {
            ++errors;
        }
    };
    host.overlayFails = true;
    host.delayText = QStringLiteral("1");
    host.delay = 100;
    cap.mRegion_Click();
    timers.advance(1000);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(host.tim.Enabled());
}

// ---- the hotkey poller --------------------------------------------------------------------

TEST(Chords, RewriteTable)
{
    struct Case {
        const char* raw;
        const char* chord;
    } cases[] = {
        {"+16+17+70+160+162+", "+Shift+Ctrl+70+"},
        {"+16+17+18+70+160+162+164+", "+Shift+Ctrl+Alt+70+"},
        {"+17+101+162+", "+Ctrl+53+"},         // keypad 5
        {"+1+17+49+162+", "+Ctrl+49+"},        // the left button folds away
        {"+2+17+49+163+", "+Ctrl+49+"},        // the right button too
        {"+4+17+49+162+", "+4+Ctrl+49+"},      // the middle button (VK 4) spoils it
        {"+17+109+", "+Ctrl+189+"},
        {"+17+107+", "+Ctrl+187+"},
        {"+17+96+", "+Ctrl+48+"},
        {"+16+161+", "+Shift+"},
        {"+", "+"},
    };
    for (const Case& c : cases) EXPECT_EQ(capture::Captures::RewriteChord(QString::fromLatin1(c.raw)), QString::fromLatin1(c.chord)) << c.raw;
}

// Each row of the rewrite on its own: the modifier codes become their names, the left and right
// modifiers and the two outer mouse buttons go, the keypad digits and the keypad minus and plus
// become the keys of the main block. Other codes stay as they are.
TEST(Chords, EveryRowOfTheRewrite)
{
    struct Row {
        const char* raw;
        const char* chord;
    } rows[] = {
        {"+17+", "+Ctrl+"},  {"+16+", "+Shift+"}, {"+18+", "+Alt+"}, {"+160+", "+"},   {"+161+", "+"},
        {"+162+", "+"},      {"+163+", "+"},      {"+164+", "+"},    {"+165+", "+"},   {"+96+", "+48+"},
        {"+97+", "+49+"},    {"+98+", "+50+"},    {"+99+", "+51+"},  {"+100+", "+52+"}, {"+101+", "+53+"},
        {"+102+", "+54+"},   {"+103+", "+55+"},   {"+104+", "+56+"}, {"+105+", "+57+"}, {"+109+", "+189+"},
        {"+107+", "+187+"},  {"+1+", "+"},        {"+2+", "+"},
        // not rows of the table
        {"+4+", "+4+"},      {"+106+", "+106+"},  {"+110+", "+110+"}, {"+111+", "+111+"}, {"+49+", "+49+"},
        {"+189+", "+189+"},  {"+19+", "+19+"},    {"+166+", "+166+"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(capture::Captures::RewriteChord(QString::fromLatin1(r.raw)), QString::fromLatin1(r.chord)) << r.raw;
    // With Ctrl before it, as a chord comes (a chord holds each key once).
    for (const Row& r : rows) {
        if (QLatin1String(r.raw) == QLatin1String("+17+")) continue;
        const QString raw = QStringLiteral("+17") + QString::fromLatin1(r.raw);
        EXPECT_EQ(capture::Captures::RewriteChord(raw), QStringLiteral("+Ctrl") + QString::fromLatin1(r.chord)) << raw.toStdString();
    }
}

TEST_F(Captures, ChordsAct)
{
    struct Case {
        std::set<int> keys;
        bool mainInFront;
        const char* click; // menu item clicked, or ""
        int documents;
    } cases[] = {
        {{17, 49, 162}, true, "mInstrKar", 0},
        {{17, 49, 162}, false, "", 0},
        {{17, 101, 162}, true, "mInstrElips", 0},
        {{1, 17, 49, 162}, true, "mInstrKar", 0},
        {{4, 17, 49, 162}, true, "", 0},
        {{17, 109, 163}, true, "mInstrSpray", 0},
        {{16, 17, 70, 160, 162}, false, "", 1},
        {{16, 17, 18, 70, 160, 162, 164}, true, "", 0},
        {{16, 17, 65, 161, 163}, false, "", 1},
    };
    window(0x200001, {0, 0, 100, 100});
    for (const Case& c : cases) {
        host.clicks.clear();
        host.foreground = c.mainInFront;
        const int before = documents();
        src.hold(c.keys);
        cap.tmrKeys_Timer();
        EXPECT_EQ(host.clicks, *c.click ? std::vector<QString>{QString::fromLatin1(c.click)} : std::vector<QString>{})
            << cap.lastChord.toStdString();
        EXPECT_EQ(documents() - before, c.documents) << cap.lastChord.toStdString();
        src.hold({});
        cap.tmrKeys_Timer();
    }
}

TEST_F(Captures, HeldChordCapturesOnceAndAgainAfterRelease)
{
    src.hold({16, 17, 70, 160, 162});
    for (int i = 0; i < 100; ++i) cap.tmrKeys_Timer();
    EXPECT_EQ(documents(), 1);
    EXPECT_EQ(lastPicture().size(), QSize(1024, 768));
    src.hold({});
    cap.tmrKeys_Timer();
    src.hold({16, 17, 70, 160, 162});
    cap.tmrKeys_Timer();
    EXPECT_EQ(documents(), 2);
    EXPECT_EQ(host.selMnu, 3);
}

TEST_F(Captures, PenWidthChordsStopAtTheEnds)
{
    struct Case {
        int key, from, to;
    } cases[] = {{219, 2, 1}, {219, 1, 1}, {221, 22, 23}, {221, 23, 23}};
    for (const Case& c : cases) {
        host.pen = c.from;
        src.hold({17, c.key});
        cap.tmrKeys_Timer();
        EXPECT_EQ(host.pen, c.to) << c.key << " from " << c.from;
        src.hold({});
        cap.tmrKeys_Timer();
    }
}

TEST_F(Captures, PollerDoesNotRunInsideItself)
{
    int inner = 0;
    host.onClick = [&] {
        src.hold({17, 50});
        cap.tmrKeys_Timer(); // as a nested loop's tick would
        ++inner;
    };
    src.hold({17, 49});
    cap.tmrKeys_Timer();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(host.clicks, std::vector<QString>{QStringLiteral("mInstrKar")});
}

TEST_F(Captures, PrintScreenOpensTheClipboardPicture)
{
    QImage shot(123, 45, QImage::Format_RGB32);
    shot.fill(qRgb(10, 200, 30));
    forms::Clipboard::SetData(shot);
    // A press: down, and the toggle flips.
    src.toggled = {44};
    src.hold({44});
    for (int i = 0; i < 20; ++i) cap.tmrKeys_Timer();
    ASSERT_EQ(documents(), 1);
    document::frmRis* doc = host.docs.docList.at(0);
    EXPECT_EQ(doc->IndividName, QString());
    EXPECT_TRUE(samePixels(lastPicture(), shot));
    EXPECT_EQ(host.sounds, std::vector<int>{2});
    src.hold({});
    cap.tmrKeys_Timer();
    EXPECT_EQ(documents(), 1);

    // The next press with no picture on the clipboard opens nothing.
    forms::Clipboard::Clear();
    src.toggled = {};
    src.hold({44});
    cap.tmrKeys_Timer();
    EXPECT_EQ(documents(), 1);
    EXPECT_EQ(host.docs.top, 0);
}

// While the main window opens a picture (its PSD layer box or error box is up), tempPic is the
// open's: a capture chord and a PrintScreen press are dropped, a delayed capture comes after.
TEST_F(Captures, NothingIsCapturedWhileAPictureIsBeingOpened)
{
    FakeTimers timers;
    host.tim.onTimer = [this] { cap.Tim_Timer(); };
    QImage shot(20, 10, QImage::Format_RGB32);
    shot.fill(qRgb(1, 2, 3));
    forms::Clipboard::SetData(shot);
    host.opening = true;
    src.hold({16, 17, 70, 160, 162});
    cap.tmrKeys_Timer();
    src.hold({});
    cap.tmrKeys_Timer();
    src.toggled = {44};
    src.hold({44});
    cap.tmrKeys_Timer();
    src.hold({});
    cap.tmrKeys_Timer();
    EXPECT_EQ(documents(), 0);
    EXPECT_TRUE(host.sounds.empty());

    // A delayed capture that falls due meanwhile waits for the open, then runs once.
    host.delayText = QStringLiteral("2");
    host.delay = 2000;
    cap.mAllScreen_Click();
    timers.advance(2000 + 5 * capture::Captures::kBusyRetryMs);
    EXPECT_EQ(documents(), 0);
    EXPECT_TRUE(host.tim.Enabled());
    host.opening = false;
    timers.advance(capture::Captures::kBusyRetryMs);
    EXPECT_EQ(documents(), 1);
    EXPECT_FALSE(host.tim.Enabled());

    // Once the open has finished, the chords and PrintScreen act again; the press taken while
    // the box was up is not replayed.
    host.delayText = QStringLiteral("0");
    cap.tmrKeys_Timer();
    EXPECT_EQ(documents(), 1);
    src.hold({16, 17, 70, 160, 162});
    cap.tmrKeys_Timer();
    EXPECT_EQ(documents(), 2);
    src.hold({});
    cap.tmrKeys_Timer();
    src.toggled = {};
    src.hold({44});
    cap.tmrKeys_Timer();
    EXPECT_EQ(documents(), 3);
    EXPECT_TRUE(samePixels(lastPicture(), shot));
    forms::Clipboard::Clear();
}

} // namespace
