// The status line and the toolbars of the real main window on an X server, driven as a user
// drives it: started with a 640 x 480 picture of one colour, the pointer moved with xdotool over
// the ellipse tool and over the picture, another program's window put over Grabbo, and the
// document closed. With GRABBO_SCREENSHOT_DIR set, the screen (with the pointer drawn in) is
// saved at each step.
#include "app/Main.h"

#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "imaging/KitLibrary.h"
#include "platform/desktop/Capture.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/sound/Sound.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

// Xlib last: its macros clash with the names of the headers above.
#include <X11/Xlib.h>

using testing_support::pump;

namespace {

bool pointerTo(QPoint global)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                                         QString::number(global.y())}) == 0;
}

// Waits (bounded) until the status text is `want`; gives the text last seen.
QString waitForText(const Main& m, const QString& want)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 3000 && m.inf->text() != want) pump(15);
    return m.inf->text();
}

// The screen as the user sees it: the root window's pixels with the pointer drawn in.
void shot(const char* name)
{
    const QByteArray dir = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const desktop::PointerShot p = desktop::captureSource().Pointer();
    if (p.showing) {
        QPainter painter(&screen);
        painter.drawImage(p.position.x - p.hotX, p.position.y - p.hotY, p.picture);
    }
    screen.save(QString::fromUtf8(dir) + u'/' + QLatin1String(name));
}

// A plain X window of another client, without a frame, over the given place.
class ForeignWindow {
public:
    explicit ForeignWindow(QRect r)
    {
        d_ = XOpenDisplay(nullptr);
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = 0x808000;
        w_ = XCreateWindow(d_, DefaultRootWindow(d_), r.x(), r.y(), unsigned(r.width()), unsigned(r.height()), 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(d_, w_);
        XSync(d_, False);
    }
    ~ForeignWindow()
    {
        XDestroyWindow(d_, w_);
        XCloseDisplay(d_);
    }

private:
    Display* d_;
    Window w_;
};

} // namespace

TEST(StatusLineOnX11, ThePointerOverTheToolsThePictureAndAnotherProgram)
{
    testing_support::TempHome home;
    testing_support::TempRegistry reg;
    testing_support::FakeMsgBox boxes;
    sound::setOutput(sound::Output::Silent);
    const QString build = testing_support::buildProgramFolder();
    ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
    ASSERT_TRUE(home.addArt()) << "the build's pictures are needed";
    kits::setKitFolder(build);
    // A picture of one colour, opened from the command line.
    const QRgb colour = qRgb(40, 120, 200);
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = home.file(QStringLiteral("blue.png"));
    ASSERT_TRUE(picture.save(path));

    {
        Main m;
        m.endProgram = [] {};
        ASSERT_EQ(m.Form_Load({path}), app::LoadOutcome::Running);
        m.move(0, 0);
        m.resize(1000, 780);
        ASSERT_EQ(boxes.count(), 0u);
        document::frmRis* doc = m.ActiveDocument();
        ASSERT_TRUE(doc);
        doc->parentWidget()->resize(700, 560);
        m.activateWindow();
        pump(800);

        // The ellipse tool.
        ASSERT_TRUE(pointerTo(m.iCirc->mapToGlobal(m.iCirc->rect().center())));
        EXPECT_EQ(waitForText(m, QStringLiteral("Инструмент: Эллипс")), QStringLiteral("Инструмент: Эллипс"));
        shot("status-tool.png");

        // The picture: the position in it and the colour the screen shows there.
        forms::PictureBox& im = doc->im();
        ASSERT_TRUE(pointerTo(im.mapToGlobal(QPoint(100, 50))));
        const QString there = QStringLiteral("Позиция (100, 50). Цвет (40, 120, 200)");
        EXPECT_EQ(waitForText(m, there), there);
        EXPECT_TRUE(m.ShapePicSelColor->isVisible());
        EXPECT_EQ(app::ColorUnderMouse, vb::Long(40 | (120 << 8) | (200 << 16)));
        shot("status-picture.png");

        // Another program's window over the picture: nothing.
        {
            const QPoint at = im.mapToGlobal(QPoint(100, 50));
            ForeignWindow other(QRect(at - QPoint(60, 40), QSize(160, 100)));
            pump(100);
            EXPECT_EQ(waitForText(m, QString()), QString());
            shot("status-foreign.png");
        }

        // The screen's pixels as the tick reads them: none off the screen.
        {
            Display* d = XOpenDisplay(nullptr);
            const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
            XCloseDisplay(d);
            for (const QPoint p : {QPoint(-1, 0), QPoint(0, -1), QPoint(w, 0), QPoint(0, h)})
                EXPECT_EQ(GetPixel(m.desktopDC, p.x(), p.y()), CLR_INVALID) << p.x() << ", " << p.y();
            EXPECT_NE(GetPixel(m.desktopDC, w - 1, h - 1), CLR_INVALID);
        }

        // Without the document the Edit and Picture toolbars grey, the File toolbar's Save, Save
        // As and Print with them.
        ASSERT_TRUE(pointerTo(m.Shpora->mapToGlobal(QPoint(m.Shpora->width() - 10, 5))));
        const QImage live = m.TBPicture->surface();
        m.mClose_Click();
        // The window goes once the loop is back at its own level; here the test's loop is it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pump(400);
        EXPECT_EQ(m.mdi->subWindowList().size(), 0);
        for (int n = 1; n <= 10; ++n) {
            if (n <= 6) {
                EXPECT_FALSE(m.TBEdit->GetEnabled(vb::Integer(n))) << n;
                EXPECT_EQ(m.TBFile->GetEnabled(vb::Integer(n)), n < 3 || n > 5) << n;
            }
            EXPECT_FALSE(m.TBPicture->GetEnabled(vb::Integer(n))) << n;
        }
        // The etched buttons are drawn anew.
        EXPECT_NE(m.TBPicture->surface(), live);
        shot("toolbars.png");
        m.Timer1.setEnabled(false);
    }
    kits::setKitFolder(QString());
}
