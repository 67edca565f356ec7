// The gradient caption strip: the band colours, row by row.
#include "controls/picLogo.h"
#include "platform/runtime/Conv.h"

#include <QPainter>
#include <gtest/gtest.h>

using controls::picLogo;

namespace {
// Colours are 0x00BBGGRR. The canvas is at least one row high so that there is a pixel to read,
// while h itself goes to paintGradient unchanged, so a height of 0 is really tried.
QImage strip(int w, int h, std::uint32_t start, std::uint32_t end)
{
    forms::Canvas canvas(nullptr, forms::vbPixels);
    canvas.setBackColor(0xFF00FF); // magenta shows what is not painted
    canvas.resize(w, std::max(h, 1));
    picLogo::paintGradient(canvas.hDC(), w, h, start, end);
    return canvas.windowImage().copy(0, 0, w, std::max(h, 1));
}
int blue(const QImage& img, int y) { return qBlue(img.pixel(0, y)); }
} // namespace

TEST(picLogo, BandsOfA209PixelStrip)
{
    const int h = 209;
    const QImage img = strip(25, h, 0x000000, 0xFF0000);
    // Rows counted from the bottom: band j >= 1 has (j - 1) * 255 / 209 of the way.
    for (int row = 0; row < h; ++row) {
        const int j = h - 1 - row;
        // Row 208 is band 0 and row 207 band 1, both at 0. Row 0 is band 208: 207 * 255 / 209 =
        // 252.56, rounded to 253.
        const int want = j == 0 ? 0 : int(vb::roundHalfEven((j - 1) * 255.0 / h));
        EXPECT_EQ(blue(img, row), want) << "row " << row;
        // This reads the last column: the magenta ground has red 255 and would show if a band
        // stopped short of the full width.
        EXPECT_EQ(qRed(img.pixel(24, row)), 0);
    }
    EXPECT_EQ(blue(img, 208), 0);
    EXPECT_EQ(blue(img, 207), 0);
    EXPECT_EQ(blue(img, 0), 253); // 207/209 of the way, never EndColor itself
}

TEST(picLogo, TallStripUsesTwoPixelBandsAndFlatWhenColoursAgree)
{
    const QImage img = strip(4, 600, 0x0000FF, 0x00FF00);
    // The pairs are taken from the bottom, 599 with 598 down to 3 with 2.
    for (int row = 599; row > 1; row -= 2)
        EXPECT_EQ(img.pixel(0, row), img.pixel(0, row - 1)) << row;
    EXPECT_NE(img.pixel(0, 590), img.pixel(0, 580));
    const QImage flat = strip(4, 100, 0x336699, 0x336699);
    // 0x336699 has blue 0x33, green 0x66 and red 0x99, which Qt writes as 0x996633.
    for (int row = 0; row < 100; ++row)
        EXPECT_EQ(flat.pixel(3, row) & 0xFFFFFF, 0x996633u) << row;
}

TEST(picLogo, ZeroHeightDrawsNothingAndDoesNotFail)
{
    const QImage img = strip(4, 0, 0, 0xFF0000);
    EXPECT_EQ(img.pixel(0, 0), QColor(Qt::magenta).rgb());
}

TEST(picLogo, DefaultsAndSystemEndColour)
{
    picLogo logo;
    EXPECT_EQ(logo.EndColor(), 0x8000000Fu);
    EXPECT_EQ(logo.TextColor(), 0xFFFFFFu);
    EXPECT_TRUE(logo.Below());
    logo.resize(25, 300);
    logo.setStartColor(0x8000000Fu); // the button face at both ends: a flat strip
    const QImage img = logo.render();
    EXPECT_EQ(img.pixel(0, 0), img.pixel(0, 299));
    // The system colour has to be looked up: its number taken as a plain colour would leave
    // 0x00000F.
    EXPECT_NE(img.pixel(0, 0) & 0xFFFFFF, 0x8000000Fu & 0xFFFFFF);
}

// The default in the store is black while a new strip starts with white. White therefore has to be
// written, and black is left out and comes back from the missing key.
TEST(picLogo, StoreDefaultsDifferFromANewStrip)
{
    picLogo fresh; // white text
    forms::PropertyBag bag;
    fresh.WriteProperties(bag);
    EXPECT_EQ(bag.keys(), QStringList{"TextColor"});
    picLogo black;
    black.setTextColor(0);
    forms::PropertyBag none;
    black.WriteProperties(none);
    EXPECT_TRUE(none.keys().isEmpty());
    picLogo back;
    back.ReadProperties(none);
    EXPECT_EQ(back.TextColor(), 0u); // reads back black
    EXPECT_EQ(back.EndColor(), 0x8000000Fu);

    forms::PropertyBag dialog;
    dialog.WriteProperty("caption", "Градиентная заливка");
    dialog.WriteProperty("endcolor", 16711680);
    dialog.WriteProperty("textcolor", 16777215);
    picLogo logo;
    // The host is attached before the read, so a change marked by reading would be noticed.
    forms::ControlHost host;
    logo.setHost(&host);
    logo.ReadProperties(dialog);
    EXPECT_EQ(logo.Caption(), "Градиентная заливка");
    EXPECT_EQ(logo.EndColor(), 0xFF0000u);
    EXPECT_EQ(logo.TextColor(), 0xFFFFFFu);
    EXPECT_FALSE(host.anyChanged()); // reading marks nothing
    logo.setCaption("x");
    EXPECT_TRUE(host.changed("Caption"));
}
