// The browser, the full-screen view and the about box of the real main window on an X server
// with a window manager, driven with xdotool: a click on a thumbnail while the folder fills, the
// view over the whole root closed by a tap of Esc, the about box above the others and dragged;
// and the window's frame at the place its settings give when it starts, and its side panels'
// texture after it grows; the options window minimised by the window manager and back.
#include "app/Main.h"
#include "app/frmAbout.h"
#include "app/frmBrowse.h"
#include "app/frmFulScr.h"
#include "app/frmOptions.h"

#include "base/ModOPC.h"
#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "imaging/KitLibrary.h"
#include "platform/forms/Handles.h"
#include "platform/forms/Screen.h"
#include "platform/sound/Sound.h"
#include "tests/support/X11Main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/X11Screen.h"

using namespace testing_support;

using testing_support::pump;

namespace {

template <class W> W* shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<W*>(w); f && f->isVisible()) return f;
    return nullptr;
}

void saveShot(const QImage& img, const char* name)
{
    const QByteArray dir = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) img.save(QString::fromUtf8(dir) + u'/' + QString::fromLatin1(name));
}

// The root window as an image.
QImage rootImage()
{
    Display* d = XOpenDisplay(nullptr);
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a{};
    XGetWindowAttributes(d, root, &a);
    XImage* xi = XGetImage(d, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    QImage out(a.width, a.height, QImage::Format_RGB32);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) out.setPixel(x, y, XGetPixel(xi, x, y) & 0xFFFFFF);
    XDestroyImage(xi);
    XCloseDisplay(d);
    return out;
}

bool mapped(WId w)
{
    Display* d = XOpenDisplay(nullptr);
    XWindowAttributes a{};
    const bool ok = XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
    XCloseDisplay(d);
    return ok;
}

bool above(WId w)
{
    Display* d = XOpenDisplay(nullptr);
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False), aboveAtom = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, w, state, 0, 64, False, XA_ATOM, &type, &format, &n, &after, &data) == Success && data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < n; ++i) found |= atoms[i] == aboveAtom;
        XFree(data);
    }
    XCloseDisplay(d);
    return found;
}

// Runs `f` once, from inside the event loop of the first visible window of type W (a modal
// window's loop runs inside the command that opened it).
template <class W> void whenShown(std::function<void(W&)> f)
{
    whenFound([] { return shown<W>(); }, [f](W* w) { f(*w); });
}

class DialogsX11 : public X11MainTest {
protected:
    void SetUp() override
    {
        sound::setOutput(sound::Output::Silent);
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        oldCwd = QDir::currentPath();
        kits::setKitFolder(buildProgramFolder()); // the PNG kit
        ASSERT_TRUE(loadMain(QRect(40, 40, 640, 480)));
        boxes.clear();
    }
    void TearDown() override
    {
        QDir::setCurrent(oldCwd);
        kits::setKitFolder(QString());
        X11MainTest::TearDown();
    }

    QString oldCwd;
};

TEST_F(DialogsX11, F12FillsTheBrowserAndAClickWhileItFillsOpensOneDocument)
{
    QTemporaryDir folder;
    for (int i = 0; i < 200; ++i) {
        // Large enough that reading the folder takes a while.
        QImage img(640, 480, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((i * 7) % 360, 200, 220));
        ASSERT_TRUE(img.save(folder.filePath(QStringLiteral("pic%1.png").arg(i, 3, 10, QLatin1Char('0')))));
    }
    QDir::setCurrent(folder.path());
    focusMain();
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("F12")}));
    frmBrowse* b = nullptr;
    QElapsedTimer t;
    t.start();
    while (!(b = shown<frmBrowse>()) && t.elapsed() < 5000) pump(20);
    ASSERT_NE(b, nullptr) << "F12 showed no browser";
    while (b->thumbCount < 3 && t.elapsed() < 10000) pump(5);
    ASSERT_GE(b->thumbCount, 3);
    ASSERT_TRUE(b->cikl.Enabled()) << "the folder filled before the click";
    const QPoint at = b->pic()->mapToGlobal(QPoint(50, 50 + b->pic()->Top()));
    ASSERT_TRUE(xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}));
    while (b->cikl.Enabled() && t.elapsed() < 60000) pump(20);
    EXPECT_FALSE(b->cikl.Enabled());
    EXPECT_EQ(b->thumbCount, 200);
    pump(300);
    EXPECT_EQ(m->DocTop(), 0) << "exactly one document";
    if (m->DocTop() == 0) {
        EXPECT_EQ(m->docs()[0]->IndividName, folder.filePath(QStringLiteral("pic000.png")));
    }
    saveShot(rootImage(), "browser.png");
    b->Unload();
}

TEST_F(DialogsX11, F4CoversTheRootWithThePictureOnTheSecondColourAndATapOfEscClosesIt)
{
    QTemporaryDir folder;
    QImage img(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) img.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 199, 128));
    const QString path = folder.filePath(QStringLiteral("view.bmp"));
    ASSERT_TRUE(img.save(path, "BMP"));
    m->setClr2(0x00204060); // RGB(96, 64, 32)
    m->OpenPic(path);
    ASSERT_EQ(m->DocTop(), 0);
    focusMain();

    QImage screen;
    bool closedByTap = false;
    whenShown<frmFulScr>([&](frmFulScr&) {
        pump(800);
        screen = rootImage();
        ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
        pump(300);
        closedByTap = shown<frmFulScr>() == nullptr;
    });
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("F4")}));
    QElapsedTimer t;
    t.start();
    while (screen.isNull() && t.elapsed() < 10000) pump(20);
    ASSERT_FALSE(screen.isNull()) << "F4 showed no view";
    saveShot(screen, "fullscreen.png");
    const int ox = (screen.width() - 320) / 2, oy = (screen.height() - 200) / 2;
    int wrong = 0;
    for (int y = 0; y < screen.height(); y += 3)
        for (int x = 0; x < screen.width(); x += 3) {
            const bool inside = x >= ox && x < ox + 320 && y >= oy && y < oy + 200;
            const QRgb want = inside ? img.pixel(x - ox, y - oy) & 0xFFFFFF : 0x604020;
            if ((screen.pixel(x, y) & 0xFFFFFF) != want) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "pixels of the root that are not the view";
    while (!closedByTap && t.elapsed() < 10000) pump(20);
    EXPECT_TRUE(closedByTap) << "xdotool key Escape left the view open";
}

TEST_F(DialogsX11, TheAboutBoxStaysAboveIsDraggedAndMainComesBack)
{
    focusMain();
    const QRect before = m->frameGeometry();
    bool mainHidden = false, onTop = false;
    QPoint moved;
    whenShown<frmAbout>([&](frmAbout& about) {
        pump(800);
        frmAbout* a = &about;
        mainHidden = !mapped(m->winId());
        onTop = above(a->winId());
        saveShot(rootImage(), "about.png");
        const QPoint start = a->frameGeometry().topLeft();
        const QPoint grip = a->mapToGlobal(QPoint(6, 6));
        xdo({QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y())});
        pump(100);
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
        pump(100);
        for (int dx = 5; dx <= 30; dx += 5) {
            xdo({QStringLiteral("mousemove"), QString::number(grip.x() + dx), QString::number(grip.y())});
            pump(60);
        }
        xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
        pump(400);
        moved = a->frameGeometry().topLeft() - start;
        a->activateWindow();
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(a->winId())});
        pump(200);
        xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    });
    ASSERT_TRUE(xdo({QStringLiteral("key"), QStringLiteral("ctrl+F1")}));
    QElapsedTimer t;
    t.start();
    while (!m->isVisible() || t.elapsed() < 1500) {
        pump(20);
        if (t.elapsed() > 15000) break;
    }
    EXPECT_TRUE(mainHidden) << "Main stayed on the screen";
    EXPECT_TRUE(onTop) << "no _NET_WM_STATE_ABOVE";
    EXPECT_EQ(moved, QPoint(30, 0));
    EXPECT_EQ(shown<frmAbout>(), nullptr) << "Esc left the about box open";
    pump(500);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->frameGeometry(), before) << "Main came back elsewhere";
    // The program runs on: its event loop still answers.
    bool ticked = false;
    QTimer::singleShot(50, [&] { ticked = true; });
    pump(300);
    EXPECT_TRUE(ticked);
}

} // namespace

// The window manager puts its frame round the main window only once the window is shown; the
// frame then stands where the settings put the window, not the window inside it.
class MainWindowX11 : public X11MainTest {};

TEST_F(MainWindowX11, TheFrameStandsWhereTheSettingsPutTheWindow)
{
    sound::setOutput(sound::Output::Silent);
    ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
    const QPoint place(210, 170);
    const QSize size(700, 520);
    constexpr int twips = forms::Screen::TwipsPerPixelX;
    ModOPC::WriteOpt(QStringLiteral("Left"), QString::number(place.x() * twips));
    ModOPC::WriteOpt(QStringLiteral("Top"), QString::number(place.y() * twips));
    ModOPC::WriteOpt(QStringLiteral("Width"), QString::number(size.width() * twips));
    ModOPC::WriteOpt(QStringLiteral("Height"), QString::number(size.height() * twips));
    m = std::make_unique<Main>();
    m->endProgram = [] {};
    ASSERT_EQ(m->Form_Load({}), app::LoadOutcome::Running);
    const bool framed = pumpUntil([&] { return m->frameGeometry().size() != m->size(); }, 5000);
    ASSERT_TRUE(framed) << "the window manager framed the window";
    pumpUntil([&] { return m->frameGeometry().topLeft() == place; }, 3000);
    pump(300); // a late move of the window manager would show now
    EXPECT_EQ(m->frameGeometry().topLeft(), place);
    EXPECT_EQ(m->size(), size);
    EXPECT_NE(m->geometry().topLeft(), place) << "the window stands inside its frame";
    // What another client sees: the frame window the manager made, at the place.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window w = static_cast<Window>(m->winId());
    for (;;) {
        if (!XQueryTree(d, w, &root, &parent, &children, &n)) break;
        if (children) XFree(children);
        if (parent == root) break;
        w = parent;
    }
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(d, w, &a));
    EXPECT_EQ(QPoint(a.x, a.y), place) << "the top frame window of the main window";
    XCloseDisplay(d);
}

// A side panel keeps what was drawn on it and takes the back colour where it grows: after the
// window grows, the panels' striped texture reaches their new bottom, as the screen shows it.
TEST_F(MainWindowX11, TheSidePanelsShowTheirTextureAllOverAfterTheWindowGrows)
{
    ASSERT_FALSE(prepareFolder(true).isEmpty());
    ASSERT_TRUE(loadMain(QRect(40, 40, 640, 480)));
    focusMain();
    ASSERT_TRUE(xdo({QStringLiteral("windowsize"), QString::number(m->winId()), QStringLiteral("1000"), QStringLiteral("900")}));
    ASSERT_TRUE(pumpUntil([&] { return m->height() >= 850; }, 5000)) << "the window did not grow";
    pump(500);
    shot(QStringLiteral("panels-after-growing.png"));
    for (forms::PictureBox* panel : {m->instrumenty, m->addit}) {
        // A column of 47 rows (the texture's step down) near the bottom, where no control stands.
        const QPoint at = panel->mapToGlobal(QPoint(panel->width() / 2, panel->height() - 60));
        const QImage column = screenPixels(QRect(at, QSize(1, 47)));
        ASSERT_FALSE(column.isNull());
        std::set<QRgb> colours;
        for (int y = 0; y < column.height(); ++y) colours.insert(column.pixel(0, y));
        EXPECT_GT(colours.size(), 1u) << panel->objectName().toStdString() << ": one flat colour at its new bottom";
    }
}

// The window manager's minimise button on the modal options window (openbox offers it) hides
// the window without ending it: a while later it is still open, brought back it shows, and it
// ends as the program ends it. (The command's window goes when its modal loop ends, so the
// checks run from timers inside that loop.)
TEST_F(MainWindowX11, TheOptionsWindowMinimisedByTheWindowManagerComesBackOpen)
{
    ASSERT_FALSE(prepareFolder(false).isEmpty());
    ASSERT_TRUE(loadMain(QRect(40, 40, 640, 480)));
    focusMain();
    QPointer<frmOptions> options;
    bool minimised = false, open = false, back = false, done = false;
    whenFound([] { return shown<frmOptions>(); }, [&](frmOptions* o) {
        options = o;
        pump(300);
        xdo({QStringLiteral("windowminimize"), QString::number(o->winId())});
        minimised = pumpUntil([&] { return options && options->isMinimized(); }, 3000);
        QTimer::singleShot(1000, [&] {
            open = !options.isNull();
            if (!options) {
                done = true;
                return;
            }
            xdo({QStringLiteral("windowactivate"), QString::number(options->winId())});
            QTimer::singleShot(800, [&] {
                back = options && options->isVisible() && !options->isMinimized();
                if (options) options->Unload();
                done = true;
            });
        });
    });
    ASSERT_TRUE(key("F3"));
    ASSERT_TRUE(pumpUntil([&] { return done; }, 20000)) << "the options window did not show";
    pump(300);
    EXPECT_TRUE(minimised) << "the window manager did not minimise the options window";
    EXPECT_TRUE(open) << "the options window ended when it was minimised";
    EXPECT_TRUE(back) << "the options window did not come back";
    EXPECT_EQ(shown<frmOptions>(), nullptr) << "the options window did not end";
}
