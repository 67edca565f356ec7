// Pixels shared between bitmaps until one of them is drawn on: every way of writing (a drawing
// call on a context, SetDIBits, the bits of a DIB section, a picture's image) gives the writer
// pixels of its own first, and the other bitmap keeps what it had. Also bitmaps whose pixels
// are not made yet, and a window bitmap that follows another one.
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiUser.h"
#include "platform/gdi/MsImg.h"
#include "platform/gdi/PixelMemory.h"
#include "platform/gdi/gdi.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// A 32-bpp bitmap of w x h filled with a colour, selected into a context of its own.
struct Shared {
    HBITMAP bmp;
    HDC dc;
    HGDIOBJ old;
    Shared(HBITMAP b) : bmp(b), dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, b)) {}
    ~Shared()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    const uint8_t* bits() const { return gdi::peekBitmap(bmp)->bits; }
};

HBITMAP filled(int w, int h, COLORREF c)
{
    HBITMAP b = gdi::createBitmap(w, h, 32, false);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    HBRUSH br = CreateSolidBrush(c);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, br);
    DeleteObject(br);
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}

} // namespace

TEST(SharedPixels, EveryWayOfDrawingOnOneLeavesTheOtherAsItWas)
{
    struct Case {
        const char* how;
        std::function<void(HDC dc, HBITMAP bmp)> draw;
    };
    const Case cases[] = {
        {"SetPixel", [](HDC dc, HBITMAP) { SetPixel(dc, 3, 4, kRed); }},
        {"PatBlt", [](HDC dc, HBITMAP) { PatBlt(dc, 2, 2, 5, 5, BLACKNESS); }},
        {"a line", [](HDC dc, HBITMAP) {
             HPEN p = CreatePen(PS_SOLID, 1, kRed);
             HGDIOBJ o = SelectObject(dc, p);
             MoveToEx(dc, 0, 4, nullptr);
             LineTo(dc, 10, 4);
             SelectObject(dc, o);
             DeleteObject(p);
         }},
        {"a blit from itself", [](HDC dc, HBITMAP) {
             SetPixel(dc, 0, 0, kRed);
             BitBlt(dc, 3, 4, 2, 2, dc, 0, 0, SRCCOPY);
         }},
        {"SetDIBits", [](HDC, HBITMAP bmp) {
             std::vector<uint32_t> rows(16 * 8, 0x000000FF); // blue in B,G,R,X
             BITMAPINFO bi{};
             bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
             bi.bmiHeader.biWidth = 16;
             bi.bmiHeader.biHeight = -8;
             bi.bmiHeader.biPlanes = 1;
             bi.bmiHeader.biBitCount = 32;
             SetDIBits(nullptr, bmp, 0, 8, rows.data(), &bi, DIB_RGB_COLORS);
         }},
        {"AlphaBlend onto it", [](HDC dc, HBITMAP) {
             Shared src(filled(4, 4, kRed));
             BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, 0};
             AlphaBlend(dc, 3, 4, 4, 4, src.dc, 0, 0, 4, 4, bf);
         }},
    };
    for (const Case& c : cases) {
        Shared a(filled(16, 8, kGreen));
        Shared b(gdi::shareBitmap(a.bmp, false));
        ASSERT_EQ(a.bits(), b.bits()) << c.how << ": one memory until drawn on";
        c.draw(b.dc, b.bmp);
        EXPECT_NE(a.bits(), b.bits()) << c.how;
        EXPECT_EQ(a.at(3, 4), kGreen) << c.how;
        EXPECT_NE(b.at(3, 4), kGreen) << c.how;
        // And the other way round: drawing on the first leaves the second.
        Shared d(gdi::shareBitmap(a.bmp, false));
        c.draw(a.dc, a.bmp);
        EXPECT_EQ(d.at(3, 4), kGreen) << c.how << " (the first drawn on)";
    }
}

TEST(SharedPixels, ReadingThroughAContextOrGetDIBitsCopiesNothing)
{
    Shared a(filled(16, 8, kBlue));
    Shared b(gdi::shareBitmap(a.bmp, false));
    Shared c(filled(16, 8, 0));
    EXPECT_EQ(GetPixel(b.dc, 1, 1), kBlue);
    BitBlt(c.dc, 0, 0, 16, 8, b.dc, 0, 0, SRCCOPY);
    std::vector<uint32_t> out(16 * 8);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 16;
    bi.bmiHeader.biHeight = -8;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    ASSERT_EQ(GetDIBits(b.dc, b.bmp, 0, 8, out.data(), &bi, DIB_RGB_COLORS), 8);
    EXPECT_EQ(out[5] & 0xFFFFFF, 0x0000FFu); // blue: B, G, R, X bytes
    EXPECT_EQ(a.bits(), b.bits());
    EXPECT_EQ(c.at(15, 7), kBlue);
}

TEST(SharedPixels, TheBitsOfADibSectionAreItsOwnOnceHandedOut)
{
    Shared a(filled(8, 8, kGreen));
    Shared dib(gdi::shareBitmap(a.bmp, true));
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(dib.bmp, sizeof ds, &ds), static_cast<int>(sizeof ds));
    ASSERT_NE(ds.dsBm.bmBits, nullptr);
    EXPECT_NE(ds.dsBm.bmBits, static_cast<const void*>(a.bits()));
    static_cast<uint32_t*>(ds.dsBm.bmBits)[0] = 0x00FF0000; // red, written behind the layer's back
    EXPECT_EQ(dib.at(0, 0), kRed);
    EXPECT_EQ(a.at(0, 0), kGreen);
    // A bitmap whose bits are out is never shared again: a share of it is a copy.
    Shared copy(gdi::shareBitmap(dib.bmp, false));
    EXPECT_NE(copy.bits(), dib.bits());
    static_cast<uint32_t*>(ds.dsBm.bmBits)[1] = 0x00FF0000;
    EXPECT_EQ(copy.at(1, 0), kGreen);
    EXPECT_EQ(copy.at(0, 0), kRed);
}

TEST(SharedPixels, ABitmapDeletedWhileSharedLeavesTheOthersWhole)
{
    HBITMAP first = filled(12, 6, kRed);
    Shared second(gdi::shareBitmap(first, false));
    QImage img = gdi::peekBitmap(first)->sharedImage();
    EXPECT_EQ(DeleteObject(first), 1);
    EXPECT_EQ(gdi::peekBitmap(first), nullptr);
    EXPECT_EQ(second.at(11, 5), kRed);
    EXPECT_EQ(img.pixel(11, 5) & 0xFFFFFF, 0xFF0000u);
    // The last holder draws on them in place: nobody else is left to see it.
    const uint8_t* before = second.bits();
    img = QImage();
    SetPixel(second.dc, 0, 0, kBlue);
    EXPECT_EQ(second.bits(), before);
    EXPECT_EQ(second.at(0, 0), kBlue);
}

TEST(SharedPixels, ImagesAndBitmapsShareBothWays)
{
    // A bitmap's image keeps the pixels it was taken with.
    Shared a(filled(10, 10, kGreen));
    const QImage img = gdi::peekBitmap(a.bmp)->sharedImage();
    EXPECT_EQ(img.constBits(), a.bits());
    SetPixel(a.dc, 2, 2, kRed);
    EXPECT_EQ(img.pixel(2, 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(a.at(2, 2), kRed);
    // A bitmap over an image: drawing on it leaves the image, and changing a copy of the image
    // leaves the bitmap.
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(qRgb(0, 0, 255));
    Shared b(gdi::bitmapFromImage(pic, false));
    EXPECT_EQ(b.bits(), pic.constBits());
    QImage other = pic;
    other.setPixel(1, 1, qRgb(255, 0, 0));
    EXPECT_EQ(b.at(1, 1), kBlue);
    SetPixel(b.dc, 4, 4, kGreen);
    EXPECT_EQ(pic.pixel(4, 4) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(b.at(4, 4), kGreen);
    // Any other layout is converted.
    QImage argb(3, 3, QImage::Format_ARGB32);
    argb.fill(qRgb(255, 0, 0));
    Shared c(gdi::bitmapFromImage(argb, false));
    EXPECT_EQ(c.at(2, 2), kRed);
}

TEST(SharedPixels, CopyImageOfTheSameFormatSharesUntilDrawnOn)
{
    Shared a(filled(9, 9, kBlue));
    Shared b(static_cast<HBITMAP>(CopyImage(a.bmp, IMAGE_BITMAP, 0, 0, 0)));
    EXPECT_EQ(b.bits(), a.bits());
    SetPixel(a.dc, 8, 8, kRed);
    EXPECT_EQ(b.at(8, 8), kBlue);
}

TEST(PendingPixels, ABitmapMakesItsPixelsOnlyWhenFirstUsed)
{
    // The stock objects of a fresh memory context (a 1 x 1 bitmap and its pixels) are made once
    // in the process, on first use.
    DeleteDC(CreateCompatibleDC(nullptr));
    const gdi::PixelMemoryStats before = gdi::pixelMemoryStats();
    HBITMAP big = gdi::createBitmap(1000, 1000, 32, false);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(gdi::pixelMemoryStats().liveBytes, before.liveBytes); // nothing yet
    BITMAP bm{};
    ASSERT_GT(GetObjectA(big, sizeof bm, &bm), 0); // its size is known without pixels
    EXPECT_EQ(bm.bmWidth, 1000);
    EXPECT_EQ(gdi::pixelMemoryStats().liveBytes, before.liveBytes);
    {
        Shared s(big);
        EXPECT_EQ(s.at(999, 999), 0u); // black, made on first look
        EXPECT_EQ(gdi::pixelMemoryStats().liveBytes, before.liveBytes + 4000000u);
    }
    EXPECT_EQ(gdi::pixelMemoryStats().liveBytes, before.liveBytes);
}

TEST(FollowingPixels, AFollowerShowsItsOwnerUntilDrawnOnItself)
{
    Shared owner(filled(20, 10, kGreen));
    Shared window(gdi::createBitmap(20, 10, 32, false));
    gdi::Bitmap* w = gdi::peekBitmap(window.bmp);
    w->follow(gdi::peekBitmap(owner.bmp));
    EXPECT_EQ(window.at(5, 5), kGreen);
    EXPECT_EQ(window.bits(), owner.bits());
    // Drawing on the owner shows on the follower.
    SetPixel(owner.dc, 5, 5, kRed);
    EXPECT_EQ(window.at(5, 5), kRed);
    // Drawing on the follower gives it its own copy; the owner stays.
    SetPixel(window.dc, 6, 6, kBlue);
    EXPECT_EQ(w->follows, nullptr);
    EXPECT_EQ(window.at(6, 6), kBlue);
    EXPECT_EQ(window.at(5, 5), kRed);
    EXPECT_EQ(owner.at(6, 6), kGreen);
    // A blit between the two while one follows the other reads the right pixels.
    w->follow(gdi::peekBitmap(owner.bmp));
    BitBlt(owner.dc, 0, 1, 20, 9, window.dc, 0, 0, SRCCOPY); // a scroll down by one row
    EXPECT_EQ(owner.at(5, 6), kRed);
    EXPECT_EQ(window.at(5, 6), kRed);
}
