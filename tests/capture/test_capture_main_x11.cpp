// The captures of the real main window on an X server: with the minimise option the main
// window is not in its own screenshot, and Ctrl+Shift+F pressed while it runs makes exactly
// one document of the screen's size.
#include "app/Main.h"
#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/X11Pattern.h"

namespace {

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

uint32_t patternAt(int x, int y) { return ((x * 3) & 255) << 16 | ((y * 11) & 255) << 8 | ((x ^ y) & 255); }

// A window of the pattern under everything, as large as the screen.
class Backdrop {
public:
    Backdrop()
    {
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
        XLowerWindow(d_, win_);
        XSync(d_, False);
        settle(300);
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
    Backdrop backdrop;
    Main m;
    // Away from the screen's middle, where openbox shows its own messages (its default key
    // bindings run a screenshot program on PrintScreen).
    m.move(20, 20);
    m.resize(360, 300);
    m.show();
    settle(600);
    m.DocTop() = -1;
    app::optMinimize = true;
    m.txtTime->setText(QStringLiteral("0"));
    const QRect place = m.frameGeometry();
    m.captures->mAllScreen_Click();
    settle(300);
    ASSERT_EQ(m.DocTop(), 0);
    const QImage pic = m.docs().at(0)->im().Image().convertToFormat(QImage::Format_RGB32);
    const RECT vs = desktop::VirtualScreen();
    ASSERT_EQ(pic.size(), QSize(vs.right, vs.bottom));
    int differ = 0;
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
    settle(600);
    m.DocTop() = -1;
    app::optMinimize = false;
    m.txtTime->setText(QStringLiteral("0"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl+shift+f")}), 0);
    settle(150);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("ctrl+shift+f")}), 0);
    settle(300);
    ASSERT_EQ(m.DocTop(), 0) << "exactly one document";
    const RECT vs = desktop::VirtualScreen();
    EXPECT_EQ(m.docs().at(0)->im().Image().size(), QSize(vs.right, vs.bottom));
    const QByteArray dir = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) m.grab().save(QString::fromUtf8(dir) + QStringLiteral("/capture.png"));
}

} // namespace
