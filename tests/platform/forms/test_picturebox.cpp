// The picture box: kept image and window pixels, Cls, the drawing methods through GDI, Point,
// sizes and scales, border, BackColor, Picture and AutoSize, hDC and GetDC, mouse events, and
// the hand-off picture as the main window lays it out.
#include "platform/forms/Form.h"
#include "platform/forms/Handles.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace forms;

namespace {

// These are COLORREF values with red in the low byte, while a QRgb from a QImage keeps red in the
// high byte. A raw QImage pixel compared with kRed would match blue ink instead, so the pixel
// readers below rebuild the value with RGB() first.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// A borderless pixel-scale box of w x h with a white background, as the document picture is.
struct Box {
    PictureBox pb;
    // The back colour comes last on purpose: setting it clears the pixels to that colour, so each
    // box starts white at its final size. With no border the outer and inner sizes agree, and with
    // the pixel scale the drawing coordinates are also the image coordinates.
    Box(int w, int h, bool autoRedraw = true)
    {
        pb.setBorderStyle(0);
        pb.setScaleMode(vbPixels);
        pb.setInnerSize(w, h);
        pb.setAutoRedraw(autoRedraw);
        pb.setBackColor(kWhite);
    }
    uint32_t kept(int x, int y) const
    {
        return pb.Image().pixel(x, y) & 0xFFFFFF;
    }
    // As COLORREF (red low) from the kept image.
    uint32_t keptRef(int x, int y) const
    {
        const QRgb p = pb.Image().pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // Reads the window pixels instead of the kept image. The two agree while AutoRedraw is on and
    // part ways when it is off, which is what the tests use to tell a kept drawing from a
    // transient one.
    uint32_t shown(int x, int y) const
    {
        const QRgb p = pb.canvas().windowImage().pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // The pixels of the kept image that are not white.
    std::vector<QPoint> inked() const
    {
        // The scan runs row by row, so each pixel is listed at most once and the size of the
        // result is the number of inked pixels. White has the same value in both byte orders, so
        // the mask only has to drop the alpha byte.
        std::vector<QPoint> v;
        const QImage img = pb.Image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) v.emplace_back(x, y);
        return v;
    }
};

} // namespace

TEST(PictureBoxDefaults, AsTheRuntimeCreatesThem)
{
    PictureBox pb;
    EXPECT_EQ(pb.BorderStyle(), 1);
    EXPECT_EQ(pb.ScaleMode(), vbTwips);
    EXPECT_FALSE(pb.AutoRedraw());
    EXPECT_FALSE(pb.AutoSize());
    EXPECT_EQ(pb.DrawWidth(), 1);
    EXPECT_EQ(pb.DrawMode(), vbCopyPen);
    EXPECT_EQ(pb.DrawStyle(), vbSolid);
    EXPECT_EQ(pb.FillStyle(), vbFSTransparent);
    // The high bit marks a system colour and the low byte is its index: 0x0F is COLOR_BTNFACE and
    // 0x12 is COLOR_BTNTEXT. The property returns the marked value as it was set, while Point
    // below returns the colour it resolves to.
    EXPECT_EQ(pb.BackColor(), 0x8000000Fu);
    EXPECT_EQ(pb.ForeColor(), 0x80000012u);
    // The system colour of the background is translated through the drawing layer.
    pb.setInnerSize(4, 4);
    pb.Cls();
    EXPECT_EQ(static_cast<uint32_t>(pb.Point(0, 0)), GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
}

TEST(PictureBoxCls, WithAutoRedrawOnItClearsTheKeptImageToTheBackground)
{
    Box b(20, 10);
    b.pb.PSet(3, 4, kRed);
    EXPECT_EQ(b.keptRef(3, 4), kRed);
    EXPECT_EQ(b.shown(3, 4), kRed); // the window shows the kept image
    b.pb.Cls();
    EXPECT_EQ(b.keptRef(3, 4), kWhite);
    EXPECT_EQ(b.shown(3, 4), kWhite);
    EXPECT_EQ(b.pb.CurrentX(), 0);
}

TEST(PictureBoxCls, WithAutoRedrawOffDrawingIsTransientAndClsShowsTheKeptImageAgain)
{
    Box b(20, 10);
    b.pb.PSet(1, 1, kBlue); // kept
    // The blue dot has to be drawn before this switch. Drawn after it, the dot would go to the
    // window pixels alone and Cls would wipe it along with the preview.
    b.pb.setAutoRedraw(false);
    b.pb.Line(0, 5, 20, 5, kRed); // a preview
    EXPECT_EQ(b.shown(10, 5), kRed);
    EXPECT_EQ(b.pb.Point(10, 5), static_cast<int32_t>(kRed)); // Point reads what is drawn on
    EXPECT_EQ(b.keptRef(10, 5), kWhite);                       // the kept image has no preview
    b.pb.Cls();
    EXPECT_EQ(b.shown(10, 5), kWhite);
    EXPECT_EQ(b.shown(1, 1), kBlue); // the kept drawing shows again
    EXPECT_EQ(b.keptRef(1, 1), kBlue);
    // Switching AutoRedraw back on draws into the kept image again.
    b.pb.setAutoRedraw(true);
    b.pb.PSet(2, 2, kGreen);
    EXPECT_EQ(b.keptRef(2, 2), kGreen);
}

TEST(PictureBoxDrawing, CircleWithHugeAspectIsAVerticalSegment)
{
    Box b(50, 50);
    // Above an aspect of 1 the radius is the vertical half axis and the horizontal one is radius /
    // aspect, here 10 / 1e20, which rounds to no width at all. The NaN pair before the aspect
    // leaves the figure a whole ellipse and not an arc.
    b.pb.Circle(25, 25, 10, kBlack, std::nan(""), std::nan(""), 1e20);
    const auto ink = b.inked();
    // From 25 - 10 = 15 to 25 + 10 = 35 there are 21 rows. Together with the bounds checked in the
    // loop, 21 different pixels in one column mean that every row is inked exactly once, with no
    // gap.
    ASSERT_EQ(ink.size(), 21u);
    for (const QPoint& p : ink) {
        EXPECT_EQ(p.x(), 25);
        EXPECT_GE(p.y(), 15);
        EXPECT_LE(p.y(), 35);
    }
}

TEST(PictureBoxDrawing, CircleAspectChoosesWhichHalfAxisTheRadiusIs)
{
    struct Case {
        double aspect;
        int halfW, halfH;
    };
    // The aspect is height over width and the radius goes to the longer half axis. At 0.5 the
    // width keeps 10 and the height becomes 10 * 0.5 = 5; at 2.0 the height keeps 10 and the width
    // becomes 10 / 2 = 5.
    for (const Case c : {Case{1.0, 10, 10}, Case{0.5, 10, 5}, Case{2.0, 5, 10}}) {
        Box b(50, 50);
        b.pb.Circle(25, 25, 10, kBlack, std::nan(""), std::nan(""), c.aspect);
        // The start values lie outside the 50 x 50 image, so a circle that draws nothing leaves
        // them as they are and fails the four extent checks.
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (const QPoint& p : b.inked()) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        EXPECT_EQ(minX, 25 - c.halfW) << c.aspect;
        EXPECT_EQ(maxX, 25 + c.halfW) << c.aspect;
        EXPECT_EQ(minY, 25 - c.halfH) << c.aspect;
        EXPECT_EQ(maxY, 25 + c.halfH) << c.aspect;
        EXPECT_EQ(b.keptRef(25, 25), kWhite) << "transparent fill";
    }
}

TEST(PictureBoxDrawing, CircleFillsWithTheFillColourWhenFillStyleIsSolid)
{
    Box b(30, 30);
    b.pb.setFillStyle(vbFSSolid);
    b.pb.setFillColor(kGreen);
    b.pb.Circle(15, 15, 8, kRed);
    EXPECT_EQ(b.keptRef(15, 15), kGreen);
    // The top of the outline is at 15 - 8 = 7. It has the colour passed to Circle, so the fill
    // colour reaches the inside only.
    EXPECT_EQ(b.keptRef(15, 7), kRed);
    EXPECT_EQ(b.keptRef(2, 2), kWhite);
}

TEST(PictureBoxDrawing, PSetIsARoundDotOfThePenWidth)
{
    Box b(30, 30);
    b.pb.PSet(10, 10, kRed);
    EXPECT_EQ(b.inked().size(), 1u);
    b.pb.Cls();
    // A pen of 5 reaches two pixels to each side of the centre, 13 to 17 here. The corners of that
    // 5 x 5 square stay white because the dot is round, and 12 and 18 are the first pixels past
    // it.
    b.pb.setDrawWidth(5);
    b.pb.PSet(15, 15, kRed);
    for (const QPoint p : {QPoint(15, 15), QPoint(13, 15), QPoint(17, 15), QPoint(15, 13), QPoint(15, 17)})
        EXPECT_EQ(b.keptRef(p.x(), p.y()), kRed) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(13, 13), QPoint(17, 17), QPoint(18, 15), QPoint(12, 15)})
        EXPECT_EQ(b.keptRef(p.x(), p.y()), kWhite) << p.x() << "," << p.y();
    EXPECT_THROW(b.pb.setDrawWidth(0), vb::RuntimeError);
}

TEST(PictureBoxDrawing, LineBoxIsInclusiveAndFilledByFillStyle)
{
    Box b(20, 20);
    b.pb.Line(12, 14, 3, 2, kRed, true); // corners in any order
    EXPECT_EQ(b.keptRef(3, 2), kRed);
    EXPECT_EQ(b.keptRef(12, 14), kRed);
    // A box includes both of its corners, so 13 is the first column outside. A plain line differs:
    // it leaves out its end point, as the draw mode test below relies on.
    EXPECT_EQ(b.keptRef(13, 14), kWhite);
    EXPECT_EQ(b.keptRef(7, 7), kWhite); // transparent inside
    b.pb.setFillStyle(vbFSSolid);
    b.pb.setFillColor(kBlue);
    b.pb.Line(3, 2, 12, 14, kRed, true);
    EXPECT_EQ(b.keptRef(7, 7), kBlue);
    EXPECT_EQ(b.keptRef(3, 7), kRed);
    // The solid blue FillStyle is still set here, so the green inside shows that the last argument
    // overrides it.
    b.pb.Line(3, 2, 12, 14, kGreen, true, true); // BF: filled with the line colour
    EXPECT_EQ(b.keptRef(7, 7), kGreen);
    // The drawing position ends at the second corner passed, (12, 14).
    EXPECT_EQ(b.pb.CurrentX(), 12);
    EXPECT_EQ(b.pb.CurrentY(), 14);
}

TEST(PictureBoxDrawing, DrawModesInvertAndMaskPen)
{
    Box b(20, 4);
    b.pb.Line(0, 1, 20, 1, 0x0000FF); // red row
    b.pb.setDrawMode(vbInvert);
    // vbInvert flips the pixels already there and ignores the pen colour, so black serves as well
    // as another: 0x0000FF becomes 0xFFFF00. The line covers x = 0 to 9, which leaves x = 15 red
    // for the check past the end.
    b.pb.Line(0, 1, 10, 1, kBlack);
    EXPECT_EQ(b.keptRef(5, 1), 0xFFFF00u); // not red
    EXPECT_EQ(b.keptRef(5, 0), kWhite);    // a line of row 1 only
    EXPECT_EQ(b.keptRef(15, 1), 0x0000FFu); // past its end
    b.pb.Line(0, 1, 10, 1, kBlack);
    EXPECT_EQ(b.keptRef(5, 1), 0x0000FFu);  // inverting twice restores
    // vbMaskPen combines pen and pixel with a bitwise AND. White AND green leaves 0x00FF00, and
    // 0x0000FF AND 0x00FF00 share no bit, which gives 0.
    b.pb.setDrawMode(vbMaskPen);
    b.pb.Line(0, 3, 20, 3, 0x00FF00);
    EXPECT_EQ(b.keptRef(4, 3), 0x00FF00u); // white AND green
    b.pb.Line(0, 1, 20, 1, 0x00FF00);
    EXPECT_EQ(b.keptRef(4, 1), 0u); // red AND green
    // GDI numbers its sixteen binary raster operations from 1 to 16, so 17 is the first value
    // above the range.
    EXPECT_THROW(b.pb.setDrawMode(17), vb::RuntimeError);
}

TEST(PictureBoxDrawing, DashedAndDottedLinesLeaveGaps)
{
    for (int style : {vbDash, vbDot}) {
        Box b(60, 3);
        b.pb.setDrawStyle(style);
        b.pb.Line(0, 1, 60, 1, kBlack);
        int ink = 0;
        for (int x = 0; x < 60; ++x) ink += b.keptRef(x, 1) == kBlack;
        // A solid line would ink all 60 pixels and a missing one none. The wide limits prove that
        // there are both dashes and gaps without fixing the exact pattern.
        EXPECT_GT(ink, 10) << style;
        EXPECT_LT(ink, 50) << style;
    }
}

TEST(PictureBoxPoint, OutsideIsMinusOne)
{
    Box b(10, 8);
    b.pb.PSet(9, 7, kRed);
    EXPECT_EQ(b.pb.Point(9, 7), static_cast<int32_t>(kRed));
    EXPECT_EQ(b.pb.Point(0, 0), static_cast<int32_t>(kWhite));
    // In a box of 10 x 8 the last pixel is (9, 7), so x = 10 and y = 8 are the first ones outside.
    // The value 1e12 does not fit a 32-bit pixel coordinate and must still give -1, not wrap round
    // into the box. As colours use the low 24 bits only, -1 can't be mistaken for one.
    for (const QPointF p : {QPointF(-1, 0), QPointF(10, 0), QPointF(0, 8), QPointF(0, -1), QPointF(1e12, 3)})
        EXPECT_EQ(b.pb.Point(p.x(), p.y()), -1) << p.x() << "," << p.y();
}

TEST(PictureBoxSize, GrowingKeepsThePixelsAndCroppingLosesThem)
{
    Box b(10, 10);
    b.pb.PSet(2, 2, kRed);
    b.pb.PSet(7, 7, kBlue);
    // Shrinking to 5 x 5 keeps (2, 2) and drops (7, 7). The later growth must not bring the blue
    // dot back, so the cropped pixels are really gone and not merely hidden.
    b.pb.setInnerSize(5, 5);
    EXPECT_EQ(b.pb.Image().size(), QSize(5, 5));
    EXPECT_EQ(b.keptRef(2, 2), kRed);
    b.pb.setInnerSize(12, 9);
    EXPECT_EQ(b.pb.Image().size(), QSize(12, 9));
    EXPECT_EQ(b.keptRef(2, 2), kRed);
    EXPECT_EQ(b.keptRef(7, 7), kWhite); // cropped away, the new part is background
    EXPECT_EQ(b.keptRef(11, 8), kWhite);
    EXPECT_EQ(b.pb.ScaleWidth(), 12);
    EXPECT_EQ(b.pb.ScaleHeight(), 9);
    // Down to nothing and back.
    b.pb.setInnerSize(0, 0);
    // A box without area has a null image, and Point treats each position as outside it. Growing
    // again must make new pixels in the background colour.
    EXPECT_TRUE(b.pb.Image().isNull());
    EXPECT_EQ(b.pb.Point(0, 0), -1);
    b.pb.setInnerSize(3, 3);
    EXPECT_EQ(b.keptRef(1, 1), kWhite);
}

TEST(PictureBoxSize, TheHandleAndTheContextSurviveAResize)
{
    Box b(10, 10);
    const HDC dc = b.pb.hDC();
    b.pb.setInnerSize(40, 30);
    EXPECT_EQ(b.pb.hDC(), dc);
    // (35, 25) lies outside the first 10 x 10 pixels, so this write lands only if the context
    // taken before the resize now draws on the larger image. Callers may therefore hold on to hDC
    // across a size change.
    SetPixel(dc, 35, 25, kRed);
    EXPECT_EQ(b.keptRef(35, 25), kRed);
}

TEST(PictureBoxBackColor, SettingItClearsTheKeptImageToThatColour)
{
    Box b(6, 6);
    // The diagonal gives the clearing something to remove: without it, a box that merely changed
    // the colour for later drawing could not be told apart along those pixels.
    b.pb.Line(0, 0, 6, 6, kBlack);
    b.pb.setBackColor(kRed);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(b.keptRef(x, y), kRed);
    EXPECT_EQ(b.shown(3, 3), kRed);
    b.pb.setBackColor(0x80000005); // a system colour
    EXPECT_EQ(b.keptRef(0, 0), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
}

TEST(PictureBoxScale, TwipsAndPixels)
{
    Form host; // a form measures in twips
    PictureBox pb(&host);
    pb.setBorderStyle(1);
    // A pixel is 15 twips here: 1500 / 15 = 100 outside, less 2 pixels of border on each side
    // gives 96. The height works the same way, 750 / 15 - 4 = 46.
    pb.setWidth(1500); // 100 px outside, 96 inside
    pb.setHeight(750);
    EXPECT_EQ(pb.width(), 100);
    EXPECT_EQ(pb.innerWidth(), 96);
    EXPECT_EQ(pb.innerHeight(), 46);
    EXPECT_EQ(pb.Width(), 1500);
    EXPECT_EQ(pb.ScaleWidth(), 96 * 15); // its own scale: twips
    pb.setScaleMode(vbPixels);
    EXPECT_EQ(pb.ScaleWidth(), 96);
    EXPECT_EQ(pb.Width(), 1500); // still the container's scale
    // Width measures the outside, so dropping the border leaves the outer 100 pixels alone and
    // gives the 4 border pixels to the inner area.
    pb.setBorderStyle(0);
    EXPECT_EQ(pb.ScaleWidth(), 100);

    // Drawing in twips lands on the nearest pixel.
    pb.setScaleMode(vbTwips);
    pb.setAutoRedraw(true);
    pb.setBackColor(kWhite);
    pb.PSet(150, 157, kRed); // (10, 10.47)
    // 150 / 15 is exactly pixel 10, the one that 157 was rounded to. 165 / 15 is pixel 11, which
    // must stay white.
    EXPECT_EQ(pb.Point(150, 150), static_cast<int32_t>(kRed));
    EXPECT_EQ(pb.Point(165, 150), static_cast<int32_t>(kWhite));

    // Inside a container that measures in pixels, Width is in pixels.
    PictureBox inner(&pb);
    inner.setBorderStyle(0);
    // The container's scale decides the unit of the child's Width, so it has to change before
    // setWidth. In twips, 30 would come out as 2 pixels.
    pb.setScaleMode(vbPixels);
    inner.setWidth(30);
    EXPECT_EQ(inner.width(), 30);
    EXPECT_EQ(inner.Width(), 30);
    EXPECT_THROW(inner.setWidth(-1), vb::RuntimeError);
}

TEST(PictureBoxPicture, AutoSizeTakesThePictureSizeAndClsKeepsThePicture)
{
    PictureBox pb;
    pb.setScaleMode(vbPixels);
    pb.setAutoRedraw(true);
    pb.setBackColor(kWhite);
    QImage pic(7, 5, QImage::Format_RGB32);
    pic.fill(qRgb(0, 0, 255));
    // AutoSize is on before the picture is set, so setPicture itself brings the box to the 7 x 5
    // pixels of the picture.
    pb.setAutoSize(true);
    pb.setPicture(pic);
    EXPECT_EQ(pb.innerWidth(), 7);
    EXPECT_EQ(pb.innerHeight(), 5);
    EXPECT_EQ(pb.width(), 11); // the fixed single border adds 4 px
    pb.PSet(1, 1, kRed);
    pb.Cls();
    // Cls goes back to the stored picture, not to the plain back colour. The red dot is gone and
    // the picture's blue, 0xFF0000 as a COLORREF, is there again.
    EXPECT_EQ(pb.Point(1, 1), static_cast<int32_t>(kBlue));
    // Picture = Image makes the drawing the stored picture.
    pb.PSet(2, 2, kRed);
    pb.setPicture(pb.Image());
    pb.Cls();
    EXPECT_EQ(pb.Point(2, 2), static_cast<int32_t>(kRed));
    pb.setPicture(QImage());
    pb.Cls();
    // Without a picture Cls falls back to the back colour. A white result also shows that the box
    // did not shrink below 3 pixels although AutoSize is still on, since Point gives -1 outside.
    EXPECT_EQ(pb.Point(2, 2), static_cast<int32_t>(kWhite));
}

TEST(PictureBoxPicture, PaintPictureCopiesAndStretches)
{
    Box b(20, 20);
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.fill(qRgb(255, 0, 0));
    pic.setPixel(1, 1, qRgb(0, 0, 255));
    b.pb.PaintPicture(pic, 3, 4);
    EXPECT_EQ(b.keptRef(3, 4), kRed);
    EXPECT_EQ(b.keptRef(4, 5), kBlue);
    // Stretching 2 x 2 to 4 x 4 turns each source pixel into a 2 x 2 block. The blue pixel (1, 1)
    // covers 12 to 13 both ways, so (12, 12) and (13, 13) are both blue.
    b.pb.PaintPicture(pic, 10, 10, 4, 4);
    EXPECT_EQ(b.keptRef(10, 10), kRed);
    EXPECT_EQ(b.keptRef(13, 13), kBlue);
    EXPECT_EQ(b.keptRef(12, 12), kBlue);
    EXPECT_THROW(b.pb.PaintPicture(QImage(), 0, 0), vb::RuntimeError);
}

TEST(PictureBoxText, PrintDrawsInTheForeColourAndMovesDown)
{
    Box b(80, 40);
    b.pb.setForeColor(kRed);
    // The height is measured before printing because Print has to move CurrentY down by exactly
    // this much, while CurrentX goes back to 0.
    const double h = b.pb.canvas().TextHeight(QStringLiteral("Ag"));
    b.pb.Print(QStringLiteral("Ag"));
    EXPECT_EQ(b.pb.CurrentY(), h);
    EXPECT_EQ(b.pb.CurrentX(), 0);
    int red = 0;
    for (const QPoint& p : b.inked()) red += b.keptRef(p.x(), p.y()) == kRed;
    // Only pixels of pure red are counted, so blended edges of the letters add nothing, and the
    // low limit keeps the check independent of the font.
    EXPECT_GT(red, 5);
    EXPECT_GT(b.pb.canvas().TextWidth(QStringLiteral("Ag")), 0);
}

TEST(PictureBoxContexts, hDCFollowsAutoRedrawAndGetDCDrawsOnTheWindowOnly)
{
    Box b(10, 10);
    SetPixel(b.pb.hDC(), 1, 1, kRed);
    EXPECT_EQ(b.keptRef(1, 1), kRed);
    b.pb.setAutoRedraw(false);
    // hDC is asked for again after the switch: with AutoRedraw off it names the window's context,
    // so this pixel shows on the window and never reaches the kept image.
    SetPixel(b.pb.hDC(), 2, 2, kRed);
    EXPECT_EQ(b.keptRef(2, 2), kWhite);
    EXPECT_EQ(b.shown(2, 2), kRed);

    HDC w = GetDC(b.pb.hWnd());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(WindowFromDC(w), b.pb.hWnd());
    // The context of the kept image belongs to the same window as the one from GetDC, although the
    // two draw on different pixels.
    EXPECT_EQ(WindowFromDC(b.pb.canvas().keptDC()), b.pb.hWnd());
    SetPixel(w, 3, 3, kBlue);
    EXPECT_EQ(b.shown(3, 3), kBlue);
    EXPECT_EQ(b.keptRef(3, 3), kWhite);
    EXPECT_EQ(ReleaseDC(b.pb.hWnd(), w), 1);
}

TEST(PictureBoxHandles, ClientRectIsInsideTheBorder)
{
    PictureBox pb;
    pb.setScaleMode(vbPixels);
    pb.setInnerSize(100, 50);
    RECT rc{};
    ASSERT_TRUE(GetClientRect(pb.hWnd(), &rc));
    EXPECT_EQ(rc.right, 100);
    EXPECT_EQ(rc.bottom, 50);
    ASSERT_TRUE(GetWindowRect(pb.hWnd(), &rc));
    EXPECT_EQ(rc.right - rc.left, 104);
}

TEST(PictureBoxMouse, ButtonsShiftAndScaleUnitsAndTheGrabWhileHeld)
{
    Form host;
    host.setGeometry(100, 100, 300, 200);
    PictureBox pb(&host);
    pb.setScaleMode(vbTwips);
    // The outer 104 x 54 pixels leave an inner area of 100 x 50. Mouse positions below are given
    // from the outer corner, while the handlers get them from the inner one, so 2 pixels come off
    // before the change to twips.
    pb.setGeometry(10, 10, 104, 54); // border 2 px: the inner origin is (12, 12) of the form
    host.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    struct Ev {
        char kind;
        int button, shift;
        float x, y;
    };
    std::vector<Ev> evs;
    pb.onMouseDown = [&](int b, int s, float x, float y) { evs.push_back({'d', b, s, x, y}); };
    pb.onMouseMove = [&](int b, int s, float x, float y) { evs.push_back({'m', b, s, x, y}); };
    pb.onMouseUp = [&](int b, int s, float x, float y) { evs.push_back({'u', b, s, x, y}); };

    QTest::mousePress(&pb, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 7));
    // x = 200 is well past the 104 pixels of the box. The held button keeps the events coming to
    // it, with positions beyond its own area: (200 - 2) * 15 = 2970 twips.
    QTest::mouseMove(&pb, QPoint(200, 150)); // far outside the box, button still held
    QTest::mouseRelease(&pb, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mousePress(&pb, Qt::RightButton, Qt::ControlModifier, QPoint(2, 2));
    QTest::mouseRelease(&pb, Qt::RightButton, Qt::ControlModifier, QPoint(2, 2));
    QTest::mousePress(&pb, Qt::MiddleButton, Qt::AltModifier, QPoint(3, 3));
    QTest::mouseRelease(&pb, Qt::MiddleButton, Qt::AltModifier, QPoint(3, 3));

    // Three presses and three releases make six events and the drag at least one more. The count
    // is a lower limit and the move is searched for by kind, so extra moves do no harm.
    ASSERT_GE(evs.size(), 7u);
    EXPECT_EQ(evs[0].kind, 'd');
    EXPECT_EQ(evs[0].button, vbLeftButton);
    EXPECT_EQ(evs[0].shift, vbShiftMask);
    EXPECT_FLOAT_EQ(evs[0].x, 10 * 15.0f); // 12 - 2 px of border, in twips
    EXPECT_FLOAT_EQ(evs[0].y, 5 * 15.0f);
    auto move = std::find_if(evs.begin(), evs.end(), [](const Ev& e) { return e.kind == 'm'; });
    ASSERT_NE(move, evs.end());
    EXPECT_EQ(move->button, vbLeftButton); // the held buttons
    EXPECT_FLOAT_EQ(move->x, 198 * 15.0f);
    auto up = std::find_if(evs.begin(), evs.end(), [](const Ev& e) { return e.kind == 'u'; });
    ASSERT_NE(up, evs.end());
    EXPECT_EQ(up->button, vbLeftButton);
    EXPECT_FLOAT_EQ(up->y, 148 * 15.0f);
    std::vector<std::pair<int, int>> downs;
    for (const Ev& e : evs)
        if (e.kind == 'd') downs.emplace_back(e.button, e.shift);
    // Button and Shift values are bit masks: left with Shift is 1 and 1, right with Ctrl 2 and 2,
    // middle with Alt 4 and 4.
    EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {4, 4}}));
}

TEST(HandOffPicture, TheMainWindowsTempPicAsItLaysItOut)
{
    // tempPic: in the twips panel MainPan; white, pixels, AutoRedraw on, no border, AutoSize
    // off, the pen defaults.
    PictureBox mainPan;
    mainPan.setBorderStyle(0);
    PictureBox tempPic(&mainPan);
    tempPic.setVisible(false);
    tempPic.setBackColor(0x00FFFFFF);
    tempPic.setScaleMode(vbPixels);
    tempPic.setAutoRedraw(true);
    tempPic.setBorderStyle(0);
    tempPic.setAutoSize(false);
    EXPECT_EQ(tempPic.DrawWidth(), 1);
    EXPECT_EQ(tempPic.DrawStyle(), vbSolid);
    EXPECT_EQ(tempPic.DrawMode(), vbCopyPen);

    // A capture sizes it in twips (W + 1 by H + 1 pixels), sets its back colour and draws
    // into its hDC while it is hidden.
    tempPic.setPicture(QImage());
    // The container measures in twips, so 31 * 15 gives 31 pixels. Without a border the inner size
    // is the same, which makes (40, 30) the last pixel of the 41 x 31 image.
    tempPic.setHeight(31 * 15);
    tempPic.setWidth(41 * 15);
    tempPic.setBackColor(0x00C0C0C0);
    EXPECT_EQ(tempPic.ScaleWidth(), 41);
    EXPECT_EQ(tempPic.ScaleHeight(), 31);
    EXPECT_EQ(tempPic.Point(40, 30), 0xC0C0C0);
    SetPixel(tempPic.hDC(), 40, 30, kRed);
    const QImage img = tempPic.Image();
    ASSERT_EQ(img.size(), QSize(41, 31));
    // The image holds a QRgb with red in the high byte, so kRed written through the context reads
    // back as 0xFF0000.
    EXPECT_EQ(img.pixel(40, 30) & 0xFFFFFF, 0xFF0000u);
    // A new document copies its Image and then clears it; the Picture stays.
    tempPic.Cls();
    EXPECT_EQ(tempPic.Point(40, 30), 0xC0C0C0);
    EXPECT_FALSE(tempPic.isVisible());
}

TEST(PictureBoxPicture, PictureObjectsOfBitmapsAndIcons)
{
    Box b(8, 8);
    // Image as a picture object is a copy: later drawing does not change it.
    b.pb.PSet(1, 1, kRed);
    gdi::PicturePtr img = b.pb.ImageObject();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Type(), PICTYPE_BITMAP);
    EXPECT_EQ(img->pixelWidth(), 8);
    b.pb.PSet(2, 2, kBlue);
    b.pb.setPicture(img); // Picture = Image
    b.pb.Cls();
    EXPECT_EQ(b.pb.Point(1, 1), static_cast<int32_t>(kRed));
    EXPECT_EQ(b.pb.Point(2, 2), static_cast<int32_t>(kWhite));
    // The box hands back the very picture object it was given, not a new one with the same pixels.
    EXPECT_EQ(b.pb.PictureObject(), img);

    // An icon with transparent pixels shows the background through them.
    QImage argb(4, 4, QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    argb.setPixel(0, 0, qRgba(0, 0, 255, 255));
    HICON icon = gdi::createIcon(argb, 0, 0, false);
    PICTDESC d{};
    d.cbSizeofstruct = sizeof(PICTDESC);
    d.picType = PICTYPE_ICON;
    d.icon.hicon = icon;
    gdi::PicturePtr pic;
    // The second argument makes the picture the owner of the icon handle, so the test must not
    // destroy the icon itself.
    ASSERT_EQ(OleCreatePictureIndirect(&d, 1, &pic), S_OK);
    b.pb.setBackColor(kGreen);
    b.pb.setPicture(pic);
    // (0, 0) is the icon's one opaque pixel, (1, 1) is transparent and shows the back colour, and
    // (5, 5) lies outside the 4 x 4 icon.
    EXPECT_EQ(b.pb.Point(0, 0), static_cast<int32_t>(kBlue));
    EXPECT_EQ(b.pb.Point(1, 1), static_cast<int32_t>(kGreen));
    EXPECT_EQ(b.pb.Point(5, 5), static_cast<int32_t>(kGreen));
    // An empty pointer removes the picture and redraws at once: the background is back at (0, 0)
    // without a call to Cls.
    b.pb.setPicture(gdi::PicturePtr());
    EXPECT_EQ(b.pb.PictureObject(), nullptr);
    EXPECT_EQ(b.pb.Point(0, 0), static_cast<int32_t>(kGreen));
}

TEST(PictureBoxPointer, MousePointerAndMouseIcon)
{
    PictureBox pb;
    EXPECT_EQ(pb.MousePointer(), vbDefault);
    pb.setMousePointer(vbCrosshair);
    EXPECT_EQ(pb.cursor().shape(), Qt::CrossCursor);
    pb.setMousePointer(vbSizeNS);
    EXPECT_EQ(pb.cursor().shape(), Qt::SizeVerCursor);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 0, 0, 255));
    // The icon and its hot spot are stored while another pointer is in use and take effect when
    // vbCustom is chosen.
    pb.setMouseIcon(icon, 3, 4);
    pb.setMousePointer(vbCustom);
    EXPECT_EQ(pb.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(pb.cursor().hotSpot(), QPoint(3, 4));
}

TEST(PictureBoxBorder, ASunkenFrameOfTwoPixelsAroundTheInnerArea)
{
    PictureBox pb;
    pb.setScaleMode(vbPixels);
    pb.setInnerSize(10, 6);
    pb.setAutoRedraw(true);
    pb.setBackColor(0x00FF00);
    const QImage shot = pb.grab().toImage();
    // The inner 10 x 6 pixels gain 2 on each side. The inner area thus runs from (2, 2) to (11,
    // 7), the two points checked last.
    ASSERT_EQ(shot.size(), QSize(14, 10));
    auto rgb = [&](int x, int y) { const QRgb p = shot.pixel(x, y); return RGB(qRed(p), qGreen(p), qBlue(p)); };
    // The outer ring is the button shadow at the top left and the highlight at the bottom right;
    // the inner ring is the dark shadow and the light 3D colour. Dark above and light below is
    // what makes the frame look sunken.
    EXPECT_EQ(rgb(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(rgb(1, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(rgb(13, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(rgb(12, 8), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(rgb(2, 2), 0x00FF00u);
    EXPECT_EQ(rgb(11, 7), 0x00FF00u);
}

TEST(PictureBoxContexts, AContextFromGetDCDiesWithItsWindow)
{
    // The box is on the heap so that it can be destroyed while the test still holds the context.
    auto* pb = new PictureBox;
    pb->setInnerSize(10, 10);
    HDC dc = GetDC(pb->hWnd());
    ASSERT_NE(dc, nullptr);
    delete pb;
    EXPECT_EQ(SetPixel(dc, 1, 1, kRed), CLR_INVALID); // no longer a context; nothing breaks
    EXPECT_EQ(GetDC(0x4FFFFFFF), nullptr);
}

// hDC keeps a brush of FillStyle / FillColor, so a GDI fill on it paints as the box would; a
// figure of the box leaves that brush selected.
TEST(PictureBoxContexts, hDCCarriesTheBrushOfFillStyleAndFillColor)
{
    struct Case { int fillStyle; bool autoRedraw; bool drawFirst; uint32_t expected; };
    const Case cases[] = {
        {0, true, false, kRed},   // solid: the fill colour
        {0, false, false, kRed},  // also on the window's context
        {1, true, false, kWhite}, // transparent: a hollow brush fills nothing
        {0, true, true, kRed},    // after a box and a circle with their own brushes
    };
    for (const Case& c : cases) {
        Box b(20, 10, c.autoRedraw);
        // The colour is set once before the style and once after it. A brush that was not renewed
        // by the second call would paint blue and fail.
        b.pb.setFillColor(kBlue);
        b.pb.setFillStyle(c.fillStyle);
        b.pb.setFillColor(kRed);
        if (c.drawFirst) {
            // Both figures stay at x = 15 or beyond, clear of the probed pixels (2, 2) and (12,
            // 8), and they leave the white area between these in one piece for the flood fill.
            b.pb.Line(15, 0, 19, 4, kGreen, true, true);
            b.pb.Circle(17, 7, 1, kGreen);
        }
        // The fill spreads over connected white pixels from (2, 2) and reports success even with
        // the hollow brush, so the pixels have to be read to see whether it painted.
        EXPECT_TRUE(ExtFloodFill(b.pb.hDC(), 2, 2, kWhite, FLOODFILLSURFACE)) << c.fillStyle;
        const uint32_t got = c.autoRedraw ? b.keptRef(2, 2) : b.shown(2, 2);
        EXPECT_EQ(got, c.expected) << c.fillStyle << " " << c.autoRedraw;
        EXPECT_EQ(c.autoRedraw ? b.keptRef(12, 8) : b.shown(12, 8), c.expected);
    }
}

// A double click comes as MouseDown, MouseUp, Click, DblClick, MouseUp; a move without a
// button held reaches MouseMove with Button 0.
TEST(PictureBoxMouse, ADoubleClickRaisesNoSecondMouseDownAndMovesComeWithoutAButton)
{
    PictureBox pb;
    pb.setBorderStyle(0);
    pb.setScaleMode(vbPixels);
    pb.resize(40, 30);
    std::vector<std::string> evs;
    pb.onMouseDown = [&](int b, int, float, float) { evs.push_back("down " + std::to_string(b)); };
    pb.onMouseUp = [&](int b, int, float, float) { evs.push_back("up " + std::to_string(b)); };
    pb.onMouseMove = [&](int b, int, float, float) { evs.push_back("move " + std::to_string(b)); };
    pb.onClick = [&] { evs.push_back("click"); };
    pb.onDblClick = [&] { evs.push_back("dblclick"); };
    auto send = [&](QEvent::Type t, Qt::MouseButton b, Qt::MouseButtons held) {
        // The event carries the button that changed and, apart from it, the buttons held
        // afterwards; a release therefore passes NoButton as held. sendEvent delivers at once, so
        // the box need not be shown and the order in evs is the order of the calls.
        QMouseEvent e(t, QPointF(5, 5), pb.mapToGlobal(QPointF(5, 5)), b, held, Qt::NoModifier);
        QApplication::sendEvent(&pb, &e);
    };
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    // Qt sends this event in place of the second press. It raises DblClick without MouseDown, and
    // the release after it raises MouseUp without Click; the next ordinary press and release must
    // raise Click again.
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(evs, (std::vector<std::string>{"move 0", "down 1", "up 1", "click", "dblclick", "up 1", "down 1", "up 1",
                                             "click"}));
}
