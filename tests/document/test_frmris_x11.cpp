// A document window in the real main window on an X server: a 640 x 480 hand-off picture
// becomes a document with its size in the caption, scroll bars in a window smaller than the
// picture, and the picture's own pixels in the viewport as the X server shows them.
#include "app/Main.h"

#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <gtest/gtest.h>
// Xlib after GoogleTest and Qt: its macros clash with names inside them.
#include "tests/support/X11Screen.h"

using testing_support::pump;
using testing_support::screenPixels;

TEST(DocumentOnX11, APictureFromTempPicShowsWithItsSizeAndScrollBars)
{
    testing_support::LanguageHome home;
    ASSERT_TRUE(home.loaded()) << "the build's Russian.lng is needed";
    testing_support::FakeMsgBox boxes;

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
