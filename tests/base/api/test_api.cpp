// The window and drawing helpers of the module API.
#include "base/API.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/Handles.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiUser.h"
#include "tests/support/FakeLauncher.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace forms;

namespace {

// A 32-bpp memory context of w x h pixels, filled with one colour.
struct MemDC {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    // The bitmap the context held at first. The destructor selects it back, because GDI does not
    // delete a bitmap that is still selected into a context.
    HGDIOBJ old = nullptr;
    int w, h;
    MemDC(int w, int h, COLORREF fill) : w(w), h(h)
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        // A negative height makes the bitmap top-down, with row 0 at the top.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bmp);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetPixelV(dc, x, y, fill);
    }
    ~MemDC()
    {
        // The order matters: put the first bitmap back, delete the context, and only then delete
        // the bitmap, which is no longer selected anywhere.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    // The mask drops the top byte so that the result compares equal to RGB() values. A point
    // outside the bitmap, where GetPixel gives CLR_INVALID, reads as 0xFFFFFF.
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
};

// A texture whose every pixel tells where it came from: (x, y, 7).
COLORREF texel(int x, int y) { return RGB(x, y, 7); }

// Coordinates up to 159 fit in one colour byte, so no two pixels of the texture are alike. The
// source context is destroyed on return while the tests paint later, so the texture has to outlive
// it.
void installTexture()
{
    MemDC tex(160, 160, 0);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) SetPixelV(tex.dc, x, y, texel(x, y));
    API::SetBackTexture(tex.dc, 160, 160);
}

// A target whose window has a client area of cw x ch but whose context is larger, so that
// every block PaintBack copies can be seen.
struct WideTarget : DrawSurface {
    QWidget window;
    // The start colour has blue 3 and a texel has blue 7, so an untouched pixel can't be mistaken
    // for a painted one.
    MemDC surface{400, 300, RGB(1, 2, 3)};
    bool autoRedraw = false;
    int refreshed = 0;
    WideTarget(int cw, int ch) { window.resize(cw, ch); }
    // The size comes from this window, the pixels go to the separate surface. That split lets a
    // test see blocks that a real window would clip.
    HWND hWnd() const override { return hwndOf(&window); }
    bool AutoRedraw() const override { return autoRedraw; }
    void setAutoRedraw(bool on) override { autoRedraw = on; }
    HDC hDC() override { return surface.dc; }
    void Refresh() override { ++refreshed; }
    HDC getWindowDC() override { return nullptr; }
};

} // namespace

TEST(PaintBack, Target99x47GetsBlocksAtTheInclusiveBounds)
{
    installTexture();
    WideTarget t(99, 47);
    API::PaintBack(t);
    // The flag starts as false, so PaintBack itself has switched it on and left it on.
    EXPECT_TRUE(t.autoRedraw);
    // One refresh for the whole paint, not one for each of the four blocks.
    EXPECT_EQ(t.refreshed, 1);
    struct Case {
        int x, y;
        COLORREF expected;
    };
    // Blocks are 160 x 160 but start 99 apart across and 47 apart down, so they overlap and the
    // later one wins: (150, 30) lies in blocks (0, 0) and (99, 0) and shows 150 - 99 = 51. A block
    // starts as long as its origin is at most right + 1 or bottom + 1. The last one ends before 99
    // + 160 = 259 and 47 + 160 = 207.
    const Case cases[] = {
        {0, 0, texel(0, 0)},       {98, 46, texel(98, 46)},   // block (0, 0)
        {99, 0, texel(0, 0)},      {150, 30, texel(51, 30)},  // block (99, 0)
        {0, 47, texel(0, 0)},      {40, 100, texel(40, 53)},  // block (0, 47)
        {99, 47, texel(0, 0)},     {258, 206, texel(159, 159)}, // block (99, 47), to its far corner
        {198, 0, texel(99, 0)},    // no block at x = 198: 198 > right + 1 = 100
        {0, 94, texel(0, 47)},     // no block at y = 94: 94 > bottom + 1 = 48
        {259, 10, RGB(1, 2, 3)},   {10, 207, RGB(1, 2, 3)},   // beyond the last blocks
    };
    for (const Case& c : cases) EXPECT_EQ(t.surface.at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// With right and bottom 0 the limit is 1: origin 0 passes, while the next origins, 99 and 47, do
// not. A second block would have put texel(0, 0) at (99, 0).
TEST(PaintBack, ATargetOfZeroSizeStillGetsTheBlockAtTheOrigin)
{
    installTexture();
    WideTarget t(0, 0);
    API::PaintBack(t);
    EXPECT_EQ(t.surface.at(0, 0), texel(0, 0));
    EXPECT_EQ(t.surface.at(159, 159), texel(159, 159));
    EXPECT_EQ(t.surface.at(99, 0), texel(99, 0)); // one block only
    EXPECT_EQ(t.surface.at(160, 0), RGB(1, 2, 3));
    EXPECT_EQ(t.surface.at(0, 160), RGB(1, 2, 3));
}

TEST(PaintBack, APictureBoxKeepsTheTextureInItsKeptImage)
{
    installTexture();
    PictureBox pb;
    pb.setBorderStyle(0);
    // Pixel scale and no border make the coordinates given to Point the same as the pixels of the
    // texture blocks.
    pb.setScaleMode(vbPixels);
    pb.setInnerSize(250, 120);
    API::PaintBack(pb);
    EXPECT_TRUE(pb.AutoRedraw());
    // In a 250 x 120 box the last block starts at (198, 94), since 198 <= 251 and 94 <= 121, so
    // this point shows texel(2, 6).
    EXPECT_EQ(static_cast<COLORREF>(pb.Point(200, 100)), texel(200 - 198, 100 - 94));
    EXPECT_EQ(static_cast<COLORREF>(pb.Point(98, 46)), texel(98, 46));
    // Transient drawing over it goes with a wipe; the texture stays.
    pb.setAutoRedraw(false);
    pb.PSet(98, 46, 0x0000FF);
    // If the texture were transient too, this wipe would take it along with the red point and the
    // check below would fail.
    pb.Cls();
    EXPECT_EQ(static_cast<COLORREF>(pb.Point(98, 46)), texel(98, 46));
}

TEST(AlphaBlendPic, ZeroLeavesTheTargetHalfBlendsFullCopies)
{
    struct Case {
        int alpha;
        int expectedRed; // of a red source over a black target
    };
    // Alpha is limited to 0..255, not cut to a byte: a cut would turn 300 into 44 and -5 into 251.
    // The tolerance of 1 below allows for rounding in the blend.
    for (const Case c : {Case{0, 0}, Case{128, 128}, Case{255, 255}, Case{300, 255}, Case{-5, 0}}) {
        MemDC src(4, 4, RGB(255, 0, 0)), dst(8, 8, RGB(0, 0, 0));
        API::AlphaBlendPic(dst.dc, 2, 2, 4, 4, src.dc, 0, 0, 4, 4, c.alpha);
        const COLORREF p = dst.at(3, 3);
        EXPECT_NEAR(GetRValue(p), c.expectedRed, 1) << c.alpha;
        EXPECT_EQ(GetGValue(p), 0) << c.alpha;
        EXPECT_EQ(dst.at(0, 0), 0u) << "outside the rectangle";
        // The rectangle starts at 2 and is 4 wide and high, so it covers 2..5 and 6 is the first
        // pixel past it.
        EXPECT_EQ(dst.at(6, 6), 0u);
    }
}

TEST(TransparentPic, MagentaPixelsOfTheSourceAreLeftOut)
{
    MemDC src(3, 1, RGB(255, 0, 255)), dst(3, 1, RGB(0, 0, 255));
    SetPixelV(src.dc, 1, 0, RGB(10, 200, 30));
    API::TransparentPic(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, RGB(255, 0, 255));
    EXPECT_EQ(dst.at(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dst.at(1, 0), RGB(10, 200, 30));
    EXPECT_EQ(dst.at(2, 0), RGB(0, 0, 255));
}

TEST(DrawEdgeRect, LeftMinusOneFramesTheWholeWindowOfTheContext)
{
    PictureBox pb;
    pb.setBorderStyle(0);
    pb.setScaleMode(vbPixels);
    pb.setInnerSize(100, 50);
    pb.setAutoRedraw(true);
    pb.setBackColor(0x00FF00);
    // A left of -1 stands for the whole window, so the three zeros after it are not used as a
    // rectangle. The edge is two pixels thick: 0 and 1, 98 and 99 across are drawn, 2 and 97 keep
    // the background.
    API::DrawEdgeRect(pb.hDC(), EDGE_BUMP, BF_RECT | BF_SOFT, -1, 0, 0, 0);
    auto at = [&](int x, int y) { return static_cast<uint32_t>(pb.Point(x, y)); };
    for (const QPoint p : {QPoint(0, 0), QPoint(99, 49), QPoint(0, 25), QPoint(99, 25), QPoint(50, 0), QPoint(50, 49)})
        EXPECT_NE(at(p.x(), p.y()), 0x00FF00u) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(2, 25), QPoint(97, 25), QPoint(50, 2), QPoint(50, 47), QPoint(50, 25)})
        EXPECT_EQ(at(p.x(), p.y()), 0x00FF00u) << p.x() << "," << p.y();

    // With a rectangle given (bottom before right).
    pb.Cls();
    // Left 10, top 10, bottom 30, right 40. Right and bottom are exclusive, so the far corner is
    // (39, 29). Read in the usual order, the frame would end at x = 29 and miss that point.
    API::DrawEdgeRect(pb.hDC(), EDGE_BUMP, BF_RECT, 10, 10, 30, 40);
    EXPECT_NE(at(10, 10), 0x00FF00u);
    EXPECT_NE(at(39, 29), 0x00FF00u);
    EXPECT_EQ(at(40, 30), 0x00FF00u);
    EXPECT_EQ(at(0, 0), 0x00FF00u);
}

TEST(VirtScreen, TwipsAndPixels)
{
    const RECT one{0, 0, 1024, 768};
    desktop::setVirtualScreenOverride(&one);
    // A positive argument gives twips at 15 to the pixel, 1024 * 15 = 15360; zero or a negative
    // one gives pixels.
    EXPECT_EQ(API::VirtScreenWidth(1), 15360);
    EXPECT_EQ(API::VirtScreenWidth(0), 1024);
    EXPECT_EQ(API::VirtScreenWidth(-3), 1024);
    EXPECT_EQ(API::VirtScreenHeight(1), 11520);
    EXPECT_EQ(API::VirtScreenHeight(0), 768);
    const RECT two{-1280, 0, 1920, 1200}; // two monitors, one left of the primary
    desktop::setVirtualScreenOverride(&two);
    // The width is right minus left, 1920 + 1280 = 3200, so a negative left edge adds to it.
    EXPECT_EQ(API::VirtScreenWidth(0), 3200);
    EXPECT_EQ(API::VirtScreenWidth(2), 48000);
    // The override outlasts a single call, so it is removed here. The real desktop's width is
    // unknown, hence only a check that it is positive.
    desktop::setVirtualScreenOverride(nullptr);
    EXPECT_GT(API::VirtScreenWidth(0), 0);
}

TEST(ShellOpenHelper, AMissingFileShowsNothingAndAnExistingOneIsPassedExactly)
{
    testing_support::FakeLauncher fake;
    QTemporaryDir dir;
    // The file does not exist yet. The same path is opened again below once it has been created,
    // so only its existence differs between the two calls.
    API::ShellOpen(dir.filePath(QStringLiteral("help.chm")), 1);
    EXPECT_TRUE(fake.calls.empty());
    const QString help = dir.filePath(QStringLiteral("help.chm"));
    QFile f(help);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    API::ShellOpen(help, 1);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].program, u"xdg-open");
    // The path arrives as one argument, neither quoted nor split.
    EXPECT_EQ(fake.calls[0].args, QStringList{help});
}
