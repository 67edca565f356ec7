// How many pixels a picture box keeps and what it shows: pictures, kept images and history
// boxes share one buffer until one is drawn on; the window has pixels of its own only while
// transient drawing differs from the kept image; a hidden box keeps no window pixels; a
// preview step repaints only around what changed.
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/PixelMemory.h"
#include "tests/support/RepaintRecorder.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

using namespace forms;
using grabbo_test::RepaintRecorder;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

size_t liveBytes() { return gdi::pixelMemoryStats().liveBytes; }

// A pixel box as the document window makes them: no border, pixels, AutoRedraw on, white.
std::unique_ptr<PictureBox> box(int w, int h, QWidget* parent = nullptr)
{
    auto b = std::make_unique<PictureBox>(parent);
    b->setBorderStyle(0);
    b->setScaleMode(vbPixels);
    b->setInnerSize(w, h);
    b->setAutoRedraw(true);
    b->setBackColor(kWhite);
    return b;
}

QImage picture(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

uint32_t shown(PictureBox& b, int x, int y)
{
    const QRgb p = b.canvas().windowImage().pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

} // namespace

TEST(PictureSharing, TheHistoryBoxTakesThePictureWithoutACopyAndKeepsItWhenTheDocumentIsDrawnOn)
{
    constexpr int W = 400, H = 300;
    constexpr size_t frame = size_t(W) * H * 4;
    const size_t before = liveBytes();
    QImage grab = picture(W, H, qRgb(0, 0, 255)); // as a capture leaves it
    auto im = box(W, H), tmp = box(W, H);
    im->setPicture(grab);
    tmp->setPicture(im->Picture()); // tmp.Picture = im.Picture
    grab = QImage();
    EXPECT_EQ(liveBytes(), before) << "im, its Picture and tmp share the image's pixels";
    EXPECT_EQ(im->Point(10, 10), static_cast<int32_t>(kBlue));

    im->PSet(10, 10, kRed);
    SetPixel(im->hDC(), 20, 20, kGreen);
    EXPECT_EQ(im->Point(10, 10), static_cast<int32_t>(kRed));
    EXPECT_EQ(tmp->Point(10, 10), static_cast<int32_t>(kBlue));
    EXPECT_EQ(tmp->Point(20, 20), static_cast<int32_t>(kBlue));
    EXPECT_EQ(tmp->Image().pixel(20, 20) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(liveBytes(), before + frame) << "the drawn picture has a copy of its own, nothing more";
    // Cls brings the Picture back: the copy goes again.
    im->Cls();
    EXPECT_EQ(im->Point(10, 10), static_cast<int32_t>(kBlue));
    EXPECT_EQ(liveBytes(), before);
}

TEST(PictureSharing, ImageAndImageObjectAreCopiesThatCostNothingUntilDrawnOn)
{
    auto b = box(200, 100);
    b->PSet(5, 5, kRed);
    const size_t before = liveBytes();
    const QImage img = b->Image();
    const gdi::PicturePtr obj = b->ImageObject();
    ASSERT_TRUE(obj);
    EXPECT_EQ(liveBytes(), before);
    b->PSet(6, 6, kBlue);
    EXPECT_EQ(img.pixel(6, 6) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(GetPixel(b->hDC(), 6, 6), kBlue);
    auto other = box(200, 100);
    other->setPicture(obj); // Picture = Image of the earlier state
    EXPECT_EQ(other->Point(5, 5), static_cast<int32_t>(kRed));
    EXPECT_EQ(other->Point(6, 6), static_cast<int32_t>(kWhite));
}

TEST(PictureSharing, AutoRedrawOffAndOnShowsWhatItAlwaysShowed)
{
    constexpr int W = 300, H = 200;
    constexpr size_t frame = size_t(W) * H * 4;
    auto b = box(W, H);
    b->PSet(1, 1, kBlue);
    const size_t kept = liveBytes();

    // A preview on the window only.
    b->setAutoRedraw(false);
    b->Line(0, 5, W, 5, kRed);
    EXPECT_EQ(shown(*b, 100, 5), kRed);
    EXPECT_EQ(b->Point(100, 5), static_cast<int32_t>(kRed));
    EXPECT_EQ(b->Image().pixel(100, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(liveBytes(), kept + frame) << "transient drawing: the window has pixels of its own";
    // Cls wipes the preview: the kept image shows again.
    b->Cls();
    EXPECT_EQ(shown(*b, 100, 5), kWhite);
    EXPECT_EQ(shown(*b, 1, 1), kBlue);
    // Drawing into the kept image behind the window shows at the next wipe.
    b->Line(0, 7, W, 7, kGreen); // transient again
    SetPixel(b->canvas().keptDC(), 50, 50, kRed);
    EXPECT_EQ(shown(*b, 50, 50), kWhite);
    b->Cls();
    EXPECT_EQ(shown(*b, 50, 50), kRed);
    EXPECT_EQ(shown(*b, 100, 7), kWhite);

    // Back on: nothing transient left, so the window's own pixels go.
    b->setAutoRedraw(true);
    EXPECT_EQ(liveBytes(), kept);
    b->PSet(2, 2, kGreen);
    EXPECT_EQ(shown(*b, 2, 2), kGreen);

    // Transient drawing that is still there when AutoRedraw goes on stays until Refresh.
    b->setAutoRedraw(false);
    b->Line(0, 9, W, 9, kRed);
    b->setAutoRedraw(true);
    b->PSet(3, 3, kBlue);
    EXPECT_EQ(shown(*b, 100, 9), kRed);
    EXPECT_EQ(shown(*b, 3, 3), kBlue);
    b->Refresh();
    EXPECT_EQ(shown(*b, 100, 9), kWhite);
    EXPECT_EQ(shown(*b, 3, 3), kBlue);
    EXPECT_EQ(liveBytes(), kept);

    // Cls with AutoRedraw on clears kept image and window.
    b->setAutoRedraw(false);
    b->Line(0, 11, W, 11, kRed);
    b->setAutoRedraw(true);
    b->Cls();
    EXPECT_EQ(shown(*b, 100, 11), kWhite);
    EXPECT_EQ(shown(*b, 1, 1), kWhite);
    EXPECT_EQ(b->Point(1, 1), static_cast<int32_t>(kWhite));
}

TEST(PictureSharing, AHiddenBoxKeepsNoWindowPixels)
{
    constexpr int W = 500, H = 400;
    const size_t before = liveBytes();
    auto hidden = box(W, H);
    hidden->setVisible(false);
    EXPECT_EQ(liveBytes(), before) << "a cleared box is its background colour, nothing made";
    EXPECT_EQ(hidden->Point(W - 1, H - 1), static_cast<int32_t>(kWhite));
    hidden->Line(0, 0, W, H, kRed);
    SetPixel(hidden->hDC(), 3, 300, kBlue);
    EXPECT_EQ(liveBytes(), before + size_t(W) * H * 4) << "the kept image only";
    EXPECT_EQ(hidden->Point(10, 8), static_cast<int32_t>(kRed));
    EXPECT_EQ(hidden->Point(3, 300), static_cast<int32_t>(kBlue));
    {
        const QImage img = hidden->Image();
        EXPECT_EQ(img.size(), QSize(W, H));
        EXPECT_EQ(img.pixel(10, 8) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(img.pixel(11, 8) & 0xFFFFFF, 0xFFFFFFu);
    }
    // Resizing keeps the drawing and fills the new part with the background.
    hidden->setInnerSize(W + 20, H);
    EXPECT_EQ(hidden->Point(10, 8), static_cast<int32_t>(kRed));
    EXPECT_EQ(hidden->Point(W + 10, 8), static_cast<int32_t>(kWhite));
    // A fresh background colour, a size and an empty picture (a capture's preparation) make
    // no pixels.
    hidden->setBackColor(kGreen);
    hidden->setInnerSize(W * 2, H * 2);
    hidden->setPicture(QImage());
    EXPECT_EQ(liveBytes(), before);
    EXPECT_EQ(hidden->Point(W * 2 - 1, 0), static_cast<int32_t>(kGreen));
}

TEST(PictureSharing, APreviewStepRepaintsOnlyAroundWhatChanged)
{
    QWidget top;
    auto b = box(2000, 1500, &top);
    top.resize(2000, 1500);
    top.show();
    RepaintRecorder::settle();
    const long long full = 2000LL * 1500;
    RepaintRecorder rec;
    b->setAutoRedraw(false); // a shape tool's preview, as on each pointer move
    for (int step = 0; step < 5; ++step) {
        rec.clear();
        b->Cls();
        b->Line(100 + step, 100, 120 + step, 120, kRed, true);
        RepaintRecorder::settle();
        EXPECT_LE(rec.areaOf(b.get()), full / 100) << "step " << step;
        EXPECT_TRUE(rec.regionOf(b.get()).contains(QRect(100 + step, 100, 21, 21))) << "step " << step;
    }
    EXPECT_EQ(shown(*b, 100, 110), kWhite); // the earlier previews are gone
    EXPECT_EQ(shown(*b, 104, 110), kRed);
}
