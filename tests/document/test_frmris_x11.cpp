// A document window in the real main window on an X server: a 640 x 480 hand-off picture
// becomes a document with its size in the caption, scroll bars in a window smaller than the
// picture, and the picture's own pixels in the viewport as the X server shows them; a pencil
// stroke drawn with the pointer through xdotool, taken back with Ctrl+Z and forward with Ctrl+Y.
#include "app/Main.h"

#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScrollBar>
#include <gtest/gtest.h>
// Xlib after GoogleTest and Qt: its macros clash with names inside them.
#include "tests/support/X11Screen.h"

using testing_support::pump;
using testing_support::screenPixels;

namespace {

void xdotool(const QStringList& args)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(u' ').toStdString();
}

void pointerTo(QPoint p)
{
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    pump(40);
}

// The colour the X server shows at a global point.
QRgb onScreen(QPoint p)
{
    const QImage px = screenPixels(QRect(p, QSize(1, 1)));
    return px.isNull() ? 0xFF000000u : px.pixel(0, 0) & 0xFFFFFF;
}

// Some pixel of the 3 x 3 square around (x, y) has the colour.
bool near(const QImage& img, int x, int y, QRgb colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((img.pixel(x + dx, y + dy) & 0xFFFFFF) == colour) return true;
    return false;
}

// The program's language file and scripted message boxes.
struct DocumentOnX11 : ::testing::Test {
    testing_support::LanguageHome lang;
    testing_support::FakeMsgBox boxes;
};

} // namespace

TEST_F(DocumentOnX11, APictureFromTempPicShowsWithItsSizeAndScrollBars)
{
    Main m;
    m.resize(900, 700);
    m.show();
    pump(300);

    // A picture with a red left half and a blue right half.
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x) img.setPixel(x, y, qRgb(255, 0, 0));
    m.tempPic().setAutoSize(true);
    m.tempPic().setPicture(img);
    m.tempPic().setAutoSize(false);

    document::frmRis* doc = document::frmRis::NewDocFromTemp(m);
    doc->setcX = 0;
    doc->setcY = 0;
    doc->Show();
    pump(500);

    EXPECT_EQ(doc->Caption(), QStringLiteral("[640 x 480]"));
    EXPECT_TRUE(doc->isVisible());
    EXPECT_TRUE(doc->Hs().isVisible());
    EXPECT_TRUE(doc->Vs().isVisible());
    EXPECT_EQ(m.ActiveDocument(), doc);
    EXPECT_EQ(doc->Hs().maximum(), 640 - static_cast<int>(doc->Pic().ScaleWidth()));

    // What the screen shows inside the viewport is the picture: red at its left edge, blue at
    // the right once scrolled there.
    const QRect view(doc->Pic().mapToGlobal(QPoint(0, 0)), doc->Pic().size());
    ASSERT_GT(view.width(), 20);
    const QImage left = screenPixels(view);
    ASSERT_FALSE(left.isNull()) << "the viewport lies outside the screen";
    EXPECT_EQ(left.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(left.pixel(view.width() - 11, view.height() - 11), qRgb(255, 0, 0));
    doc->Hs().setValue(doc->Hs().maximum());
    pump(300);
    const QImage right = screenPixels(view);
    EXPECT_EQ(right.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(right.pixel(view.width() - 11, view.height() - 11), qRgb(0, 0, 255));
    // Scrolled by s pixels, the view's column x shows the picture's column s + x: with the red
    // half's edge in the middle of the view, red ends just before the view's column 320 - s.
    const int s = 320 - view.width() / 2;
    ASSERT_GT(s, 0);
    ASSERT_LE(s, doc->Hs().maximum());
    doc->Hs().setValue(s);
    pump(300);
    const QImage middle = screenPixels(view);
    EXPECT_EQ(middle.pixel(320 - s - 1, 10), qRgb(255, 0, 0)) << s;
    EXPECT_EQ(middle.pixel(320 - s, 10), qRgb(0, 0, 255)) << s;

    const QByteArray dir = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) m.grab().save(QString::fromUtf8(dir) + QStringLiteral("/document.png"));
}

TEST_F(DocumentOnX11, APencilStrokeFollowsThePointerOutAndBackAndTheKeysUndoAndRedoIt)
{
    Main m;
    m.move(10, 10);
    m.resize(1000, 800);
    m.show();
    m.activateWindow();
    pump(400);

    QImage white(400, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    m.tempPic().setAutoSize(true);
    m.tempPic().setPicture(white);
    m.tempPic().setAutoSize(false);
    document::frmRis* doc = document::frmRis::NewDocFromTemp(m);
    doc->Show();
    auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    sub->resize(sub->size() - doc->size() + QSize(480, 380));
    m.mdi->setActiveSubWindow(sub);
    pump(400);
    ASSERT_FALSE(doc->Hs().isVisible());

    ASSERT_TRUE(m.ToolValue(document::Tool::iPenc));
    const QRgb ink = QColor(m.Clr1() & 0xFF, (m.Clr1() >> 8) & 0xFF, (m.Clr1() >> 16) & 0xFF).rgb() & 0xFFFFFF;
    ASSERT_NE(ink, 0xFFFFFFu);
    const QPoint origin = doc->im().mapToGlobal(QPoint(0, 0));
    pointerTo(origin + QPoint(20, 20));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    pump(40);
    for (QPoint p : {QPoint(100, 50), QPoint(200, 80), QPoint(450, 80), QPoint(470, 200), QPoint(300, 150)})
        pointerTo(origin + p);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    pump(300);

    const QImage drawn = doc->im().Image();
    EXPECT_TRUE(near(drawn, 20, 20, ink));
    EXPECT_TRUE(near(drawn, 60, 35, ink));   // on the first segment
    EXPECT_TRUE(near(drawn, 350, 80, ink));  // on the way out
    EXPECT_TRUE(near(drawn, 390, 177, ink)); // back in from outside: (470, 200) to (300, 150)
    EXPECT_TRUE(near(drawn, 330, 159, ink));
    EXPECT_EQ(drawn.pixel(200, 250) & 0xFFFFFF, 0xFFFFFFu);
    // The screen shows the stroke where the picture has it.
    EXPECT_EQ(onScreen(origin + QPoint(20, 20)), drawn.pixel(20, 20) & 0xFFFFFF);
    const QByteArray dir = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) m.grab().save(QString::fromUtf8(dir) + QStringLiteral("/stroke.png"));

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")});
    pump(300);
    EXPECT_EQ(doc->im().Image(), white.convertToFormat(doc->im().Image().format()));
    EXPECT_EQ(onScreen(origin + QPoint(20, 20)), 0xFFFFFFu);
    EXPECT_FALSE(doc->bIsEdit);

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+y")});
    pump(300);
    EXPECT_EQ(doc->im().Image(), drawn);
    EXPECT_EQ(onScreen(origin + QPoint(20, 20)), drawn.pixel(20, 20) & 0xFFFFFF);
    EXPECT_TRUE(doc->bIsEdit);
    doc->bIsEdit = false;
}
