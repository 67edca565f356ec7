// A document window in the real main window on an X server: a 640 x 480 hand-off picture
// becomes a document with its size in the caption, scroll bars in a window smaller than the
// picture, and the picture's own pixels in the viewport; a pencil stroke drawn with the
// pointer through xdotool, taken back with Ctrl+Z and forward with Ctrl+Y.
#include "app/Main.h"

#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void xdotool(const QStringList& args)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(u' ').toStdString();
}

void pointerTo(QPoint p)
{
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    settle(40);
}

// The colour the screen shows at a global point.
QRgb onScreen(QPoint p)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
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
    settle(300);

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
    settle(500);

    EXPECT_EQ(doc->Caption(), QStringLiteral("[640 x 480]"));
    EXPECT_TRUE(doc->isVisible());
    EXPECT_TRUE(doc->Hs().isVisible());
    EXPECT_TRUE(doc->Vs().isVisible());
    EXPECT_EQ(m.ActiveDocument(), doc);
    EXPECT_EQ(doc->Hs().maximum(), 640 - static_cast<int>(doc->Pic().ScaleWidth()));

    // What the screen shows inside the viewport is the picture.
    const QImage shot = doc->grab().toImage();
    const QPoint inView = doc->Pic().mapTo(doc, QPoint(10, 10));
    EXPECT_EQ(QColor(shot.pixel(inView)), QColor(255, 0, 0));
    doc->Hs().setValue(doc->Hs().maximum());
    settle(100);
    const QImage shot2 = doc->grab().toImage();
    EXPECT_EQ(QColor(shot2.pixel(inView)), QColor(0, 0, 255));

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
    settle(400);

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
    settle(400);
    ASSERT_FALSE(doc->Hs().isVisible());

    ASSERT_TRUE(m.ToolValue(document::Tool::iPenc));
    const QRgb ink = QColor(m.Clr1() & 0xFF, (m.Clr1() >> 8) & 0xFF, (m.Clr1() >> 16) & 0xFF).rgb() & 0xFFFFFF;
    ASSERT_NE(ink, 0xFFFFFFu);
    const QPoint origin = doc->im().mapToGlobal(QPoint(0, 0));
    pointerTo(origin + QPoint(20, 20));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    settle(40);
    for (QPoint p : {QPoint(100, 50), QPoint(200, 80), QPoint(450, 80), QPoint(470, 200), QPoint(300, 150)})
        pointerTo(origin + p);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    settle(300);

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
    settle(300);
    EXPECT_EQ(doc->im().Image(), white.convertToFormat(doc->im().Image().format()));
    EXPECT_EQ(onScreen(origin + QPoint(20, 20)), 0xFFFFFFu);
    EXPECT_FALSE(doc->bIsEdit);

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+y")});
    settle(300);
    EXPECT_EQ(doc->im().Image(), drawn);
    EXPECT_EQ(onScreen(origin + QPoint(20, 20)), drawn.pixel(20, 20) & 0xFFFFFF);
    EXPECT_TRUE(doc->bIsEdit);
    doc->bIsEdit = false;
}
