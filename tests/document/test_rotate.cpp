// The turn of a picture box: the quarter turns pixel for pixel (smoothed or not), four quarter
// turns and two half turns back to the start, 270 degrees on an unchanged rectangle, other
// angles nearest and smoothed, the smoothing's rounding, and a very wide picture.
#include "document/modRotate.h"
#include "platform/forms/PictureBox.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// 20 (or w x h) distinct colours, none black.
QImage fixture(int w = 5, int h = 4)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(20 + 45 * x % 236, 30 + 55 * y % 226, 40 + 11 * (x + w * y) % 216));
    return img;
}

std::unique_ptr<forms::PictureBox> box(int w, int h)
{
    auto b = std::make_unique<forms::PictureBox>();
    b->setScaleMode(forms::vbPixels);
    b->setBorderStyle(0);
    b->setAutoRedraw(true);
    b->setInnerSize(w, h);
    return b;
}

std::unique_ptr<forms::PictureBox> boxOf(const QImage& img)
{
    auto b = box(img.width(), img.height());
    b->setPicture(img);
    b->setPicture(b->Image());
    return b;
}

QRgb rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

std::set<QRgb> colours(const QImage& img)
{
    std::set<QRgb> c;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) c.insert(rgb(img, x, y));
    return c;
}

} // namespace

TEST(RotatePic, QuarterTurnsCopyEveryPixelSmoothedOrNot)
{
    const QImage src = fixture();
    struct Case {
        double angle;
        int w, h;
        std::function<QPoint(int n, int m)> from; // the source pixel of dest(n, m)
    };
    const Case cases[] = {
        {90, 4, 5, [](int n, int m) { return QPoint(m, 3 - n); }},
        {-90, 4, 5, [](int n, int m) { return QPoint(4 - m, n); }},
        {180, 5, 4, [](int n, int m) { return QPoint(4 - n, 3 - m); }},
        {-180, 5, 4, [](int n, int m) { return QPoint(4 - n, 3 - m); }},
        {0, 5, 4, [](int n, int m) { return QPoint(n, m); }},
    };
    for (const Case& c : cases)
        for (bool smooth : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.angle << (smooth ? " smoothed" : " nearest"));
            auto in = boxOf(src);
            auto out = box(c.w, c.h);
            modRotate::RotatePic(*in, *out, c.angle, smooth);
            const QImage got = out->Image();
            ASSERT_EQ(got.size(), QSize(c.w, c.h));
            for (int m = 0; m < c.h; ++m)
                for (int n = 0; n < c.w; ++n) {
                    const QPoint p = c.from(n, m);
                    EXPECT_EQ(rgb(got, n, m), rgb(src, p.x(), p.y())) << "dest " << n << ", " << m;
                }
            EXPECT_EQ(rgb(in->Image(), 0, 0), rgb(src, 0, 0)) << "the source box is as it was";
        }
}

TEST(RotatePic, FourQuarterTurnsAndTwoHalfTurnsGiveThePictureBack)
{
    const QImage src = fixture();
    for (bool smooth : {false, true}) {
        auto a = boxOf(src);
        auto b = box(4, 5);
        for (int i = 0; i < 2; ++i) {
            modRotate::RotatePic(*a, *b, 90, smooth);
            modRotate::RotatePic(*b, *a, 90, smooth);
        }
        EXPECT_EQ(a->Image().convertToFormat(QImage::Format_RGB32), src) << smooth;
        // In place, one box as source and destination.
        modRotate::RotatePic(*a, *a, 180, smooth);
        EXPECT_EQ(rgb(a->Image(), 0, 0), rgb(src, 4, 3));
        modRotate::RotatePic(*a, *a, 180, smooth);
        EXPECT_EQ(a->Image().convertToFormat(QImage::Format_RGB32), src) << smooth;
    }
}

TEST(RotatePic, TwoHundredSeventyKeepsTheRectangleWithBlackBands)
{
    const QImage src = fixture(6, 4);
    struct Case {
        double angle;
        std::function<QPoint(int n, int m)> from; // the source pixel of dest(n, m), n in 1..4
    };
    // A quarter turn about the centre, inside the unchanged rectangle: counter-clockwise for
    // 270, clockwise for -270. The source's columns 0 and 5 are cut off.
    const Case cases[] = {
        {270, [](int n, int m) { return QPoint(4 - m, n - 1); }},
        {-270, [](int n, int m) { return QPoint(m + 1, 4 - n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        auto b = boxOf(src);
        modRotate::RotatePic(*b, *b, c.angle, true);
        const QImage got = b->Image();
        ASSERT_EQ(got.size(), QSize(6, 4));
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(rgb(got, 0, m), 0u) << "left band, row " << m;
            EXPECT_EQ(rgb(got, 5, m), 0u) << "right band, row " << m;
            for (int n = 1; n <= 4; ++n) {
                const QPoint p = c.from(n, m);
                EXPECT_EQ(rgb(got, n, m), rgb(src, p.x(), p.y())) << n << ", " << m;
            }
        }
    }
}

TEST(RotatePic, OtherAnglesSampleNearestOrSmoothed)
{
    const QImage src = fixture();
    std::set<QRgb> allowed = colours(src);
    allowed.insert(0);
    auto nearest = boxOf(src);
    modRotate::RotatePic(*nearest, *nearest, 45, false);
    const std::set<QRgb> n = colours(nearest->Image());
    for (QRgb c : n) EXPECT_TRUE(allowed.count(c)) << std::hex << c;
    EXPECT_TRUE(n.count(0)) << "the corners are cut off";
    EXPECT_GT(n.size(), 2u);

    auto smooth = boxOf(src);
    modRotate::RotatePic(*smooth, *smooth, 45, true);
    int blended = 0;
    for (QRgb c : colours(smooth->Image())) blended += !allowed.count(c);
    EXPECT_GT(blended, 0);
}

TEST(RotatePic, SmoothingRoundsHalvesToEvenAtEachStep)
{
    // Down the left column 10, 11 (10.5 becomes 10), down the right 13, 14 (13.5 becomes 14),
    // then across: 12.
    EXPECT_EQ(modRotate::smoothChannel(10, 11, 10, 11, 0.0, 0.5), 10);
    EXPECT_EQ(modRotate::smoothChannel(13, 14, 13, 14, 0.0, 0.5), 14);
    EXPECT_EQ(modRotate::smoothChannel(10, 11, 13, 14, 0.5, 0.5), 12);
    EXPECT_EQ(modRotate::smoothChannel(0, 0, 255, 255, 0.5, 0.0), 128);
    EXPECT_EQ(modRotate::smoothChannel(255, 255, 255, 255, 0.75, 0.25), 255);
}

TEST(RotatePic, APictureWiderThanSixteenBitsTurns)
{
    auto b = box(33000, 2);
    b->setBackColor(0x00FF00);
    modRotate::RotatePic(*b, *b, 45, true);
    EXPECT_EQ(b->innerWidth(), 33000);
    // Of the two rows only three pixels by the centre sample a position in the first row:
    // (16500, 0), (16501, 1), and (16499, 0), whose row position comes out just below 1 in
    // double arithmetic; the rest is black. A 16-bit column index would have overflowed.
    const QImage got = b->Image();
    int green = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 33000; ++x) green += rgb(got, x, y) != 0;
    EXPECT_EQ(green, 3);
    EXPECT_EQ(rgb(got, 16499, 0), 0x00FF00u);
    EXPECT_EQ(rgb(got, 16500, 0), 0x00FF00u);
    EXPECT_EQ(rgb(got, 16501, 1), 0x00FF00u);
}
