// The picture dialogs on an X server under a window manager: the new-image dialog opened at
// the pointer in a corner of the screen stays whole on it by its outer frame, the stretch and
// canvas dialog sits in the middle by its frame, and the canvas preview the X server shows has
// the thumbnail at its top left and the secondary colour beyond it.
#include "document/frmCreateNew.h"
#include "document/frmScale.h"

#include "document/PictureParams.h"
#include "imaging/API.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/DrawingFixture.h"
#include "tests/support/Pump.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>
// Xlib after GoogleTest and Qt: its macros clash with names inside them.
#include "tests/support/X11Screen.h"

using document::frmCreateNew;
using document::frmScale;
using testing_support::pump;
using testing_support::pumpUntil;

namespace {

class DialogsOnX11 : public testing_support::DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        ASSERT_TRUE(home.addLanguageFile());
        modLanguage::LoadLanguage();
        document::setPictureHost(&host);
        screen = QGuiApplication::primaryScreen()->geometry();
    }
    void TearDown() override
    {
        document::setPictureHost(nullptr);
        curPic = nullptr;
        DrawingTest::TearDown();
    }
    // Shown, framed by the window manager and settled.
    static bool framed(QWidget& w)
    {
        const bool ok = pumpUntil([&] { return w.isVisible() && w.frameGeometry().size() != w.size(); }, 3000);
        pump(200);
        return ok;
    }
    QRect screen;
};

TEST_F(DialogsOnX11, NewImageDialogAtTheScreensCornersStaysWholeByItsFrame)
{
    struct Case {
        QPoint pointer;
        bool right, bottom;
    };
    const Case cases[] = {{{screen.width() - 4, 10}, true, false}, {{3, screen.height() - 3}, false, true}};
    for (const Case& c : cases) {
        QCursor::setPos(c.pointer);
        pump(100);
        host.DocTop() += 1;
        document::NewIndex = static_cast<vb::Integer>(host.DocTop());
        frmCreateNew d;
        d.Show(forms::vbModeless);
        ASSERT_TRUE(framed(d)) << "the window manager framed the dialog";
        const QRect f = d.frameGeometry();
        if (c.right) {
            EXPECT_EQ(f.right() + 1, screen.width()) << "frame " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
            EXPECT_EQ(f.top(), 0);
        } else {
            EXPECT_EQ(f.left(), 0);
            EXPECT_EQ(f.bottom() + 1, screen.height()) << "frame " << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
        }
        d.Unload();
    }
}

TEST_F(DialogsOnX11, CanvasPreviewOnTheScreen)
{
    QImage pic(90, 60, QImage::Format_RGB32);
    pic.fill(QColor(200, 40, 40));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 45; ++x) pic.setPixel(x, y, qRgb(40, 40, 200));
    open(pic);
    curPic = &im();
    frmScale d;
    d.tip = 1;
    d.SizePic(6500, 6500.0 * 60 / 90);
    d.Run();
    d.Show(forms::vbModeless);
    ASSERT_TRUE(framed(d));
    const QRect f = d.frameGeometry();
    EXPECT_NEAR(f.center().x(), screen.center().x(), 1);
    EXPECT_NEAR(f.center().y(), screen.center().y(), 1);

    d.Ch()->setValue(200);
    pump(200);
    const int tw = d.tmp()->innerWidth(), th = d.tmp()->innerHeight();
    const QPoint origin = d.Pic()->mapToGlobal(QPoint(d.Pic()->borderPixels(), d.Pic()->borderPixels()));
    const QImage seen = testing_support::screenPixels(QRect(origin, QSize(d.Pic()->innerWidth(), d.Pic()->innerHeight())));
    ASSERT_FALSE(seen.isNull());
    const QRgb blue = qRgb(40, 40, 200), red = qRgb(200, 40, 40), back = testing_support::qcolor(testing_support::kSecondary).rgb();
    auto at = [&](int x, int y) { return seen.pixel(x, y) | 0xFF000000u; };
    EXPECT_EQ(at(tw / 4, th / 4), blue) << "the thumbnail's top-left quarter";
    EXPECT_EQ(at(tw * 3 / 4, th * 3 / 4), red) << "the thumbnail's bottom-right quarter";
    EXPECT_EQ(at(tw + 5, th / 2), back) << "right of the thumbnail, the new canvas";
    EXPECT_EQ(at(tw / 2, th + 5), back) << "below the thumbnail, the new canvas";
    EXPECT_EQ(at(std::min(seen.width() - 1, 2 * tw - 4), std::min(seen.height() - 1, 2 * th - 4)), back);
    d.Unload();
}

} // namespace
