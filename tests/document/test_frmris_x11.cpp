// A document window in the real main window on an X server: a 640 x 480 hand-off picture
// becomes a document with its size in the caption, scroll bars in a window smaller than the
// picture, and the picture's own pixels in the viewport.
#include "app/Main.h"

#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(DocumentOnX11, APictureFromTempPicShowsWithItsSizeAndScrollBars)
{
    testing_support::TempHome home;
    testing_support::FakeMsgBox boxes;
    QFile::copy(testing_support::buildProgramFolder() + QStringLiteral("/Russian.lng"), home.file(QStringLiteral("Russian.lng")));
    modLanguage::langFile = QStringLiteral("Russian.lng");
    modLanguage::LoadLanguage();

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
