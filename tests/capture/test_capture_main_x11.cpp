// The captures of the real main window on an X server: with the minimise option the main
// window is not in its own screenshot, and Ctrl+Shift+F pressed while it runs makes exactly
// one document of the screen's size.
#include "app/Main.h"
#include "base/modLanguage.h"
#include "capture/CaptureOverlay.h"
#include "capture/Overlays.h"
#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/X11Pattern.h"

using testing_support::pump;

namespace {

// Packs red, green and blue into the low 24 bits and leaves the top byte zero, so pixels read from
// a picture are masked with 0xFFFFFF before they are compared. At (100, 50) red is 300 & 255 = 44,
// green is 550 & 255 = 38 and blue is 100 ^ 50 = 86, which gives 0x2C2656.
uint32_t patternAt(int x, int y) { return ((x * 3) & 255) << 16 | ((y * 11) & 255) << 8 | ((x ^ y) & 255); }

// A window of the pattern under everything, as large as the screen.
class Backdrop {
public:
    Backdrop()
    {
        // The window lives on an X connection of its own, apart from the one Qt uses; the
        // destructor closes both.
        d_ = XOpenDisplay(nullptr);
        const int s = DefaultScreen(d_);
        w_ = DisplayWidth(d_, s);
        h_ = DisplayHeight(d_, s);
        XSetWindowAttributes a{};
        a.override_redirect = True; // no frame, not managed: it stays where it is
        win_ = XCreateWindow(d_, RootWindow(d_, s), 0, 0, w_, h_, 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect, &a);
        testing_support::setPatternBackground(d_, win_, w_, h_, patternAt);
        XMapWindow(d_, win_);
        // A new X window is stacked on top of its siblings and mapping does not change that, so it
        // has to be lowered or it would cover windows that are already there.
        XLowerWindow(d_, win_);
        // Xlib buffers requests. XSync sends them and waits until the server has handled them; the
        // pump after it gives the other windows and this program time to react.
        XSync(d_, False);
        pump(300);
    }
    ~Backdrop()
    {
        XDestroyWindow(d_, win_);
        XCloseDisplay(d_);
    }

private:
    Display* d_;
    Window win_;
    int w_, h_;
};

struct MainFixture : ::testing::Test {
    // The members are built before this body runs, so the folder of `home` exists when the
    // language file is copied into it. The copy has to come before LoadLanguage. The options
    // outlive a single test, which is why they are set again here.
    MainFixture()
    {
        QFile::copy(testing_support::buildProgramFolder() + QStringLiteral("/Russian.lng"), home.file(QStringLiteral("Russian.lng")));
        modLanguage::langFile = QStringLiteral("Russian.lng");
        modLanguage::LoadLanguage();
        app::optCursor = false;
        app::CaptureDelay = 0;
    }
    testing_support::TempHome home;
    testing_support::FakeMsgBox boxes;
};

TEST_F(MainFixture, MinimisedMainIsNotInItsScreenshot)
{
    // Declared before the main window, so it is destroyed after it and lies under it for the whole
    // test.
    Backdrop backdrop;
    Main m;
    // Away from the screen's middle, where openbox shows its own messages (its default key
    // bindings run a screenshot program on PrintScreen).
    m.move(20, 20);
    m.resize(360, 300);
    m.show();
    pump(600);
    // DocTop is the index of the last document: -1 means none, and the first capture makes it 0.
    m.DocTop() = -1;
    app::optMinimize = true;
    // With 0 in the delay box the command captures at once and does not start the delay timer.
    m.txtTime->setText(QStringLiteral("0"));
    // Taken while the window is still on the screen, and with its frame, so that the title bar and
    // borders are checked as well.
    const QRect place = m.frameGeometry();
    m.captures->mAllScreen_Click();
    pump(300);
    ASSERT_EQ(m.DocTop(), 0);
    const QImage pic = m.docs().at(0)->im().Image().convertToFormat(QImage::Format_RGB32);
    const RECT vs = desktop::VirtualScreen();
    // The loop below uses screen coordinates as picture coordinates. That holds only if the
    // picture covers the whole screen from (0, 0), so a wrong size stops the test here.
    ASSERT_EQ(pic.size(), QSize(vs.right, vs.bottom));
    int differ = 0;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=. A
    // rectangle at top 20 with height 300 has bottom() 319.
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            if ((pic.pixel(x, y) & 0xFFFFFF) != patternAt(x, y)) ++differ;
    EXPECT_EQ(differ, 0) << "the main window's place shows what lies below it";
    if (differ && qEnvironmentVariableIsSet("GRABBO_SCREENSHOT_DIR"))
        pic.save(qEnvironmentVariable("GRABBO_SCREENSHOT_DIR") + QStringLiteral("/minimised.png"));
}

TEST_F(MainFixture, ChordWhileMainRunsMakesOneDocument)
{
    Main m;
    m.resize(700, 500);
    m.show();
    pump(600);
    m.DocTop() = -1;
    app::optMinimize = false;
    m.txtTime->setText(QStringLiteral("0"));
    // execute() blocks until xdotool exits, and no events are handled meanwhile. The keys stay
    // down on the server after that, so the poller sees them during the pump that follows.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl+shift+f")}), 0);
    pump(150);
    // The keys are released before the document count is asserted: a failed ASSERT leaves the test
    // at once and would otherwise leave them pressed on the server for whatever runs next.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("ctrl+shift+f")}), 0);
    pump(300);
    ASSERT_EQ(m.DocTop(), 0) << "exactly one document";
    const RECT vs = desktop::VirtualScreen();
    EXPECT_EQ(m.docs().at(0)->im().Image().size(), QSize(vs.right, vs.bottom));
    const QByteArray dir = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) m.grab().save(QString::fromUtf8(dir) + QStringLiteral("/capture.png"));
}

// xdotool with its arguments, while this program goes on handling its events (the hotkey
// poller reads the keys while they are down).
bool xdo(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted()) return false;
    // Short turns of event handling and waiting, about 5 ms each, keep timers and overlays alive
    // until xdotool ends. A plain waitForFinished() would stop them.
    while (p.state() != QProcess::NotRunning) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        p.waitForFinished(5);
    }
    // The input xdotool sent may still be on its way when the process has ended; this lets it
    // arrive before the caller goes on.
    pump(60);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The pointer to (x, y); first a pixel away, so that the move always happens.
void moveTo(int x, int y)
{
    // The results of both moves are dropped. The second one waits with --sync until the pointer
    // has moved, so a click sent next lands at (x, y).
    xdo({QStringLiteral("mousemove"), QString::number(x + 1), QString::number(y)});
    xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x), QString::number(y)});
}

void chord(const char* keys)
{
    // One xdotool process presses, sleeps 50 ms and releases, so the keys are down long enough for
    // a poller tick and come up again without a second call.
    xdo({QStringLiteral("keydown"), QString::fromLatin1(keys), QStringLiteral("sleep"), QStringLiteral("0.05"),
         QStringLiteral("keyup"), QString::fromLatin1(keys)});
}

void saveShot(const QImage& img, const char* name)
{
    // Pictures are written only when the variable names a folder; otherwise this does nothing.
    const QByteArray dir = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) img.save(QString::fromUtf8(dir) + QLatin1Char('/') + QLatin1String(name));
}

// The screen as the X server shows it.
QImage screenNow()
{
    QScreen* s = QGuiApplication::primaryScreen();
    // Window 0 stands for the whole screen. Without a screen the result is a null image.
    return s ? s->grabWindow(0).toImage() : QImage();
}

TEST_F(MainFixture, HotkeysOpenEachOverlayAndEachMakesOneDocument)
{
    Backdrop backdrop;
    Main m;
    m.move(20, 20);
    m.resize(500, 400);
    m.show();
    pump(600);
    m.DocTop() = -1;
    app::optMinimize = true;
    m.txtTime->setText(QStringLiteral("0"));
    // A row holds the chord that opens the overlay, the kind to look up, the name of the saved
    // picture, the input that makes the choice, and the size the document must then have.
    struct Case {
        const char* keys;
        int kind;
        const char* shot;
        std::function<void()> choose;
        QSize size;
    } cases[] = {
        {"ctrl+shift+r", capture::kRegion, "overlay-region.png",
         [] {
             // A drag from (300, 300) to (500, 420) gives 200 x 120. The stop at (350, 350) makes
             // the overlay see motion inside the drag, and Return confirms the region.
             moveTo(300, 300);
             xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
             moveTo(350, 350);
             moveTo(500, 420);
             xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
             chord("Return");
         },
         QSize(200, 120)},
        {"ctrl+shift+w", capture::kWindow, "overlay-window.png",
         [] {
             // This point lies outside the main window's place and over the backdrop, which is as
             // large as the screen. The expected size therefore holds on a screen of 1280 x 1024.
             moveTo(700, 600);
             xdo({QStringLiteral("click"), QStringLiteral("1")});
         },
         QSize(1280, 1024)},
        {"ctrl+shift+b", capture::kFreeReg, "overlay-freeform.png",
         [] {
             // The corners span x 600 to 800 and y 300 to 450. Both ends count here, so the
             // document is 201 x 151, unlike the region above, whose size is the plain difference.
             for (QPoint p : {QPoint(600, 300), QPoint(800, 300), QPoint(700, 450)}) {
                 moveTo(p.x(), p.y());
                 xdo({QStringLiteral("click"), QStringLiteral("1")});
             }
             chord("Return");
         },
         QSize(201, 151)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const int before = m.DocTop();
        chord(c.keys);
        QElapsedTimer t;
        t.start();
        capture::CaptureOverlay* o = nullptr;
        // Waits up to three seconds for the overlay to hold the input. Clicks and keys sent
        // earlier could go to another window. `o` stays null until the overlay of this kind
        // exists, so it is tested first.
        while (t.elapsed() < 3000 && !(o && o->holdsInput())) {
            pump(20);
            o = m.overlays->of(c.kind);
        }
        ASSERT_TRUE(o && o->isVisible() && o->holdsInput())
            << "the overlay is up and holds the input: " << (o != nullptr) << (o && o->isLoaded()) << (o && o->isVisible())
            << " docs " << m.DocTop() << " state " << m.WindowState();
        // Time for the overlay to be painted before the screen is saved.
        pump(200);
        saveShot(screenNow(), c.shot);
        EXPECT_EQ(m.DocTop(), before) << "no document yet";
        c.choose();
        // `o` is still read after the overlay has closed, so this relies on the overlay object
        // outliving its unloading.
        t.restart();
        while (t.elapsed() < 2000 && o->isLoaded()) pump(20);
        ASSERT_FALSE(o->isLoaded());
        ASSERT_EQ(m.DocTop(), before + 1) << "exactly one document";
        // DocTop is also the index of the newest document, so this is the one just made.
        const QImage pic = m.docs().at(size_t(m.DocTop()))->im().Image().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(pic.size(), c.size);
        saveShot(pic, (std::string("document-") + c.shot).c_str());
        chord("Escape"); // nothing open any more: a key for nobody
    }
}

TEST_F(MainFixture, MenuStartedScreenshotHasNoMenuInIt)
{
    Backdrop backdrop;
    Main m;
    m.move(20, 20);
    m.resize(700, 500);
    m.show();
    pump(800);
    m.DocTop() = -1;
    // The main window stays in place, so the menu covers part of it and not the bare backdrop.
    // That is why the reference is a grab of the screen made before the menu opens, and not
    // patternAt.
    app::optMinimize = false;
    m.txtTime->setText(QStringLiteral("0"));
    // No blinking caret in the delay box: what lies below the menu stays the same.
    m.mdi->setFocus();
    pump(200);
    const QImage before = screenNow().convertToFormat(QImage::Format_RGB32);
    forms::Menu& scrn = m.menu(QStringLiteral("mScrn"));
    QMenuBar* bar = m.menuBar();
    // actionGeometry() is relative to the menu bar, while xdotool needs screen coordinates, hence
    // mapToGlobal().
    const QRect title = bar->actionGeometry(scrn.action());
    const QPoint at = bar->mapToGlobal(title.center());
    moveTo(at.x(), at.y());
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    pump(400);
    QMenu* popup = scrn.dropDown();
    ASSERT_TRUE(popup && popup->isVisible());
    // Read while the menu is open. A popup is a top-level window, so its geometry is already in
    // screen coordinates and can index the picture directly.
    const QRect menuPlace = popup->geometry();
    forms::Menu& all = m.menu(QStringLiteral("mAllScreen"));
    const QPoint item = popup->mapToGlobal(popup->actionGeometry(all.action()).center());
    moveTo(item.x(), item.y());
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    pump(500);
    ASSERT_EQ(m.DocTop(), 0);
    const QImage pic = m.docs().at(0)->im().Image().convertToFormat(QImage::Format_RGB32);
    // The menu's place shows what lay there before the menu opened.
    ASSERT_EQ(pic.size(), before.size());
    int differ = 0;
    for (int y = menuPlace.top(); y <= menuPlace.bottom(); ++y)
        for (int x = menuPlace.left(); x <= menuPlace.right(); ++x)
            if ((pic.pixel(x, y) & 0xFFFFFF) != (before.pixel(x, y) & 0xFFFFFF)) ++differ;
    // Collects the places of differing pixels for the failure message, such as "120,45 ". The
    // length is tested once per row, so the text can pass 200 characters by what one row adds.
    QString where;
    for (int y = menuPlace.top(); y <= menuPlace.bottom() && where.size() < 200; ++y)
        for (int x = menuPlace.left(); x <= menuPlace.right(); ++x)
            if ((pic.pixel(x, y) & 0xFFFFFF) != (before.pixel(x, y) & 0xFFFFFF))
                where += QStringLiteral("%1,%2 ").arg(x).arg(y);
    EXPECT_EQ(differ, 0) << "the menu's place shows what lies below it: " << where.toStdString() << " in "
                         << menuPlace.x() << "," << menuPlace.y() << " " << menuPlace.width() << "x" << menuPlace.height();
    if (differ) saveShot(pic, "menu-started.png");
}

} // namespace
