// The object table, contexts, bitmaps, pixels and the basic blit.
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/gdi.h"
#include "tests/support/FakeScreenSource.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Exercises handles, memory and window contexts and single pixels through the public calls, and in
// places through gdi:: lookups that reach the object behind a handle. A typical test makes
// contexts and bitmaps, selects one into the other, draws, reads back and tears down. Teardown
// order matters, since a bitmap cannot be deleted while a context holds it. Window contexts come
// from registered providers that outlive a single call, so the test that adds them also clears
// them.
constexpr COLORREF kRed = 0x0000FF;
// COLORREF has red in the low byte, so blue is 0xFF0000.
constexpr COLORREF kBlue = 0xFF0000;

TEST(GdiCore, HandlesAreTypedAndStaleHandlesFindNothing)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_MEMDC));
    // Handles stay within 31 bits, so they pass through a signed 32-bit integer unchanged.
    EXPECT_LE(reinterpret_cast<uintptr_t>(dc), uintptr_t(0x7FFFFFFF));
    HBITMAP bmp = CreateCompatibleBitmap(GetDC(0), 4, 3);
    EXPECT_EQ(GetObjectType(bmp), DWORD(OBJ_BITMAP));
    EXPECT_EQ(gdi::lookupDC(bmp), nullptr);
    EXPECT_EQ(gdi::lookupBitmap(dc), nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObjectA(bmp, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetObjectType(dc), 0u);
    EXPECT_FALSE(DeleteDC(dc));
    // The slot is reused by the next object, but the old handle does not reach it.
    HDC dc2 = CreateCompatibleDC(nullptr);
    // Even with the slot taken again the two handles differ, so the old one cannot act on the new
    // context.
    EXPECT_NE(dc2, dc);
    EXPECT_EQ(GetObjectType(dc), 0u);
    DeleteDC(dc2);
    EXPECT_TRUE(DeleteObject(bmp));
}

TEST(GdiCore, SelectedBitmapCannotBeDeletedAndFreshContextIsMonochrome)
{
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    // A fresh memory context holds a 1x1 monochrome bitmap, so its compatible bitmaps are too.
    HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
    BITMAP bm{};
    GetObjectA(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HBITMAP colour = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(dc, colour);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(GetObjectType(old), DWORD(OBJ_BITMAP));
    EXPECT_FALSE(DeleteObject(colour));
    // A second context may draw on the same bitmap; it stays until both let go.
    HDC dc2 = CreateCompatibleDC(screen);
    HGDIOBJ old2 = SelectObject(dc2, colour);
    EXPECT_NE(old2, nullptr);
    SetPixel(dc2, 1, 1, kRed);
    EXPECT_EQ(GetPixel(dc, 1, 1), kRed);
    SelectObject(dc, old);
    // dc has let go but dc2 still holds the bitmap, so deletion is refused until the last context
    // releases it.
    EXPECT_FALSE(DeleteObject(colour));
    SelectObject(dc2, old2);
    EXPECT_TRUE(DeleteObject(colour));
    DeleteObject(mono);
    DeleteDC(dc);
    DeleteDC(dc2);
    ReleaseDC(0, screen);
}

struct PixelCase {
    int bpp;
    COLORREF put;
    // What SetPixel must return and GetPixel read back: put after rounding or matching to the
    // format.
    COLORREF expect;
};

class GdiPixels : public testing::TestWithParam<PixelCase> {};

TEST_P(GdiPixels, SetThenGetKeepsTheColourOfTheFormat)
{
    const PixelCase c = GetParam();
    std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = 5;
    bi->bmiHeader.biHeight = 3; // bottom-up
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = static_cast<WORD>(c.bpp);
    RGBQUAD* table = bi->bmiColors;
    if (c.bpp <= 8) {
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{0, 0, 255, 0};   // red
        table[2] = RGBQUAD{255, 0, 0, 0};   // blue
        table[3] = RGBQUAD{255, 255, 255, 0};
        // One bit per pixel can address two entries, so a 1-bit DIB uses only the black and red of
        // the four written above.
        bi->bmiHeader.biClrUsed = c.bpp == 1 ? 2 : 4;
    }
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bmp, nullptr);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bmp);
    EXPECT_EQ(SetPixel(dc, 4, 0, c.put), c.expect);
    EXPECT_EQ(GetPixel(dc, 4, 0), c.expect);
    // Bottom-up: picture row 0 is the last memory row.
    const int stride = ((5 * c.bpp + 31) / 32) * 4;
    const uint8_t* last = static_cast<uint8_t*>(bits) + 2 * stride;
    bool anySet = false;
    for (int i = 0; i < stride; ++i)
        anySet |= last[i] != 0;
    EXPECT_EQ(anySet, c.expect != 0);
    // The bitmap is still selected; deleting the context first releases it, so that it can then be
    // deleted.
    DeleteDC(dc);
    DeleteObject(bmp);
}

// At 16 bpp a channel keeps five bits: 0x0A, 0x0B and 0x0C all become 1, which widens to (1 << 3)
// | (1 >> 2) = 8. At 8 and 1 bpp 0x0000F0 goes to the nearest entry, red.
INSTANTIATE_TEST_SUITE_P(Formats, GdiPixels,
                         testing::Values(PixelCase{32, kRed, kRed}, PixelCase{32, kBlue, kBlue},
                                         PixelCase{24, kRed, kRed}, PixelCase{24, 0x123456, 0x123456},
                                         PixelCase{16, kRed, kRed}, PixelCase{16, 0x0A0B0C, 0x080808},
                                         PixelCase{8, kBlue, kBlue}, PixelCase{8, 0x0000F0, kRed},
                                         PixelCase{4, kRed, kRed}, PixelCase{1, 0x0000F0, kRed}));

TEST(GdiCore, PixelsOutsideAreInvalidAndWritesClipped)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(GetDC(0), 3, 2);
    SelectObject(dc, bmp);
    // One step past each of the four edges, then a point far away.
    struct { int x, y; } outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {100000, 5}};
    for (auto p : outside) {
        EXPECT_EQ(GetPixel(dc, p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
        EXPECT_EQ(SetPixel(dc, p.x, p.y, kRed), CLR_INVALID);
    }
    // A colour with a high byte is not an RGB value: nothing changes.
    SetPixel(dc, 1, 1, kBlue);
    EXPECT_EQ(SetPixel(dc, 1, 1, 0x01000000 | kRed), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 1, 1), kBlue);
    // The fourth byte is don't-care for reads.
    gdi::Bitmap* b = gdi::lookupBitmap(bmp);
    // Byte 3 of the row is the spare byte of the first 32-bit pixel; the read must still give
    // plain black.
    b->row(0)[3] = 0xFF;
    EXPECT_EQ(GetPixel(dc, 0, 0), 0u);
    DeleteDC(dc);
    DeleteObject(bmp);
}

TEST(GdiCore, BitBltCopiesAndImageSharesMemory)
{
    HDC screen = GetDC(0);
    HDC a = CreateCompatibleDC(screen), b = CreateCompatibleDC(screen);
    HBITMAP ba = CreateCompatibleBitmap(screen, 4, 4), bb = CreateCompatibleBitmap(screen, 4, 4);
    SelectObject(a, ba);
    SelectObject(b, bb);
    SetPixel(a, 0, 0, kRed);
    SetPixel(a, 1, 0, kBlue);
    SetPixel(a, 3, 3, 0x00FF00);
    ASSERT_TRUE(BitBlt(b, 1, 1, 3, 3, a, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(b, 1, 1), kRed);
    EXPECT_EQ(GetPixel(b, 2, 1), kBlue);
    EXPECT_EQ(GetPixel(b, 0, 0), 0u);
    // Source (3,3) would land at (4,4): outside, not drawn, no crash.
    QImage img = gdi::lookupBitmap(bb)->image();
    // Equal pointers show that the QImage works on the bitmap's own memory and holds no copy.
    EXPECT_EQ(img.bits(), gdi::lookupBitmap(bb)->bits);
    EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, 0xFF0000u); // Qt's ARGB: red
    // A scroll inside one bitmap.
    ASSERT_TRUE(BitBlt(a, 1, 0, 3, 1, a, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(a, 1, 0), kRed);
    // Blue shows that the old (1, 0) was read before it was overwritten; a simple left to right
    // copy would spread red into this pixel.
    EXPECT_EQ(GetPixel(a, 2, 0), kBlue);
    DeleteDC(a);
    DeleteDC(b);
    DeleteObject(ba);
    DeleteObject(bb);
    ReleaseDC(0, screen);
}

TEST(GdiCore, WindowContextReportsChangedRectangles)
{
    HBITMAP surface = gdi::createBitmap(10, 10, 32, false);
    std::vector<RECT> seen;
    // The callback gets a rectangle with exclusive right and bottom, so one pixel at (2, 3)
    // arrives as 2, 3, 3, 4. The context does not own the surface: it survives DeleteDC and is
    // deleted separately below.
    HDC dc = gdi::createWindowDC(42, surface, [&](const RECT& r) { seen.push_back(r); });
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), HWND(42));
    SetPixel(dc, 2, 3, kRed);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].left, 2);
    EXPECT_EQ(seen[0].top, 3);
    EXPECT_EQ(seen[0].right, 3);
    EXPECT_EQ(seen[0].bottom, 4);
    EXPECT_FALSE(DeleteObject(surface)); // in use by the window context
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(surface));
}

TEST(GdiCore, WindowProvidersAreAskedInTurnAndScreenReadsComeFromTheSource)
{
    HBITMAP surface = gdi::createBitmap(4, 4, 32, false);
    // This provider declines every window, so the search has to go on to the second one.
    gdi::setWindowDCProvider([](HWND w, bool) -> HDC { return w == 7 ? nullptr : nullptr; });
    gdi::setWindowDCProvider([surface](HWND w, bool whole) -> HDC {
        if (w != 7)
            return nullptr;
        HDC h = gdi::createWindowDC(w, surface, nullptr);
        // GetDC asks with whole false, hence the 60 checked below.
        gdi::lookupDC(h)->screenOrigin = POINT{100, whole ? 50 : 60};
        return h;
    });
    EXPECT_EQ(GetDC(8), nullptr);
    HDC dc = GetDC(7);
    ASSERT_NE(dc, nullptr);
    POINT org{};
    ASSERT_TRUE(GetDCOrgEx(dc, &org));
    EXPECT_EQ(org.x, 100);
    EXPECT_EQ(org.y, 60);
    EXPECT_EQ(ReleaseDC(7, dc), 1);
    EXPECT_EQ(GetObjectType(dc), 0u);
    // A null provider clears the list. The lambda holds the handle of a surface that is deleted
    // next, so it must not stay registered for later tests.
    gdi::setWindowDCProvider(nullptr);
    EXPECT_EQ(GetDC(7), nullptr);
    EXPECT_TRUE(DeleteObject(surface));

    // The screen: a red screen of 640 x 480.
    testing_support::FakeScreenSource red(640, 480, kRed);
    HDC screen = GetDC(0);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
    EXPECT_EQ(GetPixel(screen, 10, 10), kRed);
    EXPECT_EQ(GetPixel(screen, 640, 0), CLR_INVALID);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP b = CreateCompatibleBitmap(screen, 3, 3);
    HGDIOBJ old = SelectObject(mem, b);
    // Only columns 638 and 639 and rows 478 and 479 exist, so 2 x 2 pixels are copied and (2, 2)
    // keeps its zero.
    ASSERT_TRUE(BitBlt(mem, 0, 0, 3, 3, screen, 638, 478, SRCCOPY));
    EXPECT_EQ(GetPixel(mem, 1, 1), kRed);
    EXPECT_EQ(GetPixel(mem, 2, 2), 0u); // beyond the screen's edge: nothing copied
    ASSERT_FALSE(red.grabs.empty());
    EXPECT_EQ(red.grabs.back().x, 638);
    EXPECT_EQ(red.grabs.back().w, 2); // only the part of the screen that exists
    // A bottom-up destination goes through a copy of the screen rectangle.
    struct {
        BITMAPINFOHEADER h;
    } up{{40, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0}};
    HBITMAP ub = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&up), DIB_RGB_COLORS, nullptr, nullptr, 0);
    HDC udc = CreateCompatibleDC(nullptr);
    HGDIOBJ uold = SelectObject(udc, ub);
    // The new DIB holds zeros, so XOR with the red screen gives red.
    ASSERT_TRUE(BitBlt(udc, 0, 0, 2, 2, screen, 5, 5, SRCINVERT));
    EXPECT_EQ(GetPixel(udc, 1, 1), kRed);
    red.fail = true;
    EXPECT_FALSE(BitBlt(mem, 0, 0, 1, 1, screen, 0, 0, SRCCOPY));
    SelectObject(udc, uold);
    DeleteObject(ub);
    DeleteDC(udc);
    SelectObject(mem, old);
    DeleteObject(b);
    DeleteDC(mem);
    ReleaseDC(0, screen);
}

} // namespace
