// cDib: row layout, palettes, copies in and out of pictures, resizing and the best fit.
#include "imaging/cDib.h"

#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/RuntimeError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(cDib, RowLengthsAndSizes)
{
    // A row is rounded up to a multiple of 32 bits: 33 pixels of 1 bit need 8 bytes, and 3 pixels
    // of 24 bits are 72 bits, which become 12 bytes.
    struct {
        int w, h, bpp, stride, size;
    } cases[] = {{3, 2, 8, 4, 8}, {3, 2, 24, 12, 24}, {3, 2, 1, 4, 8}, {33, 1, 1, 8, 8}, {5, 3, 4, 4, 12},
                 {3, 1, 16, 8, 8}, {7, 2, 32, 28, 56}};
    for (const auto& c : cases) {
        cDib d;
        ASSERT_TRUE(d.Create(c.w, c.h, c.bpp)) << c.w << "x" << c.h << "x" << c.bpp;
        EXPECT_EQ(d.BytesPerScanline(), c.stride);
        EXPECT_EQ(d.Size(), c.size);
        ASSERT_NE(d.lpBits(), nullptr);
        // The padding is included: a new buffer is all zero.
        for (int i = 0; i < c.size; ++i)
            ASSERT_EQ(d.lpBits()[i], 0);
    }
}

TEST(cDib, RowsAreTopDown)
{
    cDib d;
    ASSERT_TRUE(d.Create(2, 3, 32));
    // Colours passed to GDI hold red in the lowest byte, while the buffer stores blue first. So
    // 0x0000FF shows up at offset 2 of the pixel, and pixel 1 starts at byte 4.
    SetPixel(d.hDIBDC(), 1, 0, 0x0000FF); // red at the top row
    const uint8_t* top = d.lpBits();
    EXPECT_EQ(top[4 + 2], 255); // bytes blue, green, red, reserved
    EXPECT_EQ(top[4 + 0], 0);
    SetPixel(d.hDIBDC(), 0, 2, 0xFF0000); // blue at the bottom row
    EXPECT_EQ(d.lpBits()[2 * d.BytesPerScanline()], 255);
}

TEST(cDib, PaletteOfFourBitsAndEmptyOrDeepBuffers)
{
    cDib d;
    ASSERT_TRUE(d.Create(4, 4, 4));
    // Starts with the wrong length, to show that GetPalette sizes the vector itself: 16 entries of
    // 4 bytes.
    std::vector<vb::Byte> pal{1, 2, 3};
    d.GetPalette(pal);
    EXPECT_EQ(pal, std::vector<vb::Byte>(64, 0));
    std::vector<vb::Byte> set(8 * 4, 0);
    set[4] = 10; // entry 1 blue
    set[6] = 200; // entry 1 red
    // Adds entries 8 to 18, filled with 7. Entries 16 to 18 are beyond the table and must be
    // ignored.
    set.resize(19 * 4, 7); // more entries than the table holds: 16 are set
    d.SetPalette(set);
    d.GetPalette(pal);
    EXPECT_EQ(pal[4], 10);
    EXPECT_EQ(pal[6], 200);
    EXPECT_EQ(pal[62], 7); // red of entry 15
    cDib deep, empty;
    ASSERT_TRUE(deep.Create(2, 2, 24));
    // A buffer without a colour table, or without a bitmap at all, must leave the caller's vector
    // alone, length included.
    std::vector<vb::Byte> keep{9, 9};
    deep.GetPalette(keep);
    empty.GetPalette(keep);
    EXPECT_EQ(keep, (std::vector<vb::Byte>{9, 9}));
    deep.SetPalette(set);
    empty.SetPalette(set);
    empty.Destroy();
    // Destroying an empty buffer, even twice, has to be harmless.
    empty.Destroy();
    EXPECT_EQ(empty.hDIBDC(), nullptr);
    EXPECT_EQ(empty.Width(), 0);
}

// The 1 passed below makes the picture the owner of the bitmap, so the caller must not delete b
// afterwards.
gdi::PicturePtr pictureOf(HBITMAP b)
{
    PICTDESC d{};
    d.cbSizeofstruct = 20;
    d.picType = PICTYPE_BITMAP;
    d.bmp.hbitmap = b;
    gdi::PicturePtr p;
    OleCreatePictureIndirect(&d, 1, &p);
    return p;
}

TEST(cDib, FromPictures)
{
    // An 8-bit DIB section with a two-colour table: red, blue.
    std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
    auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
    // The 2 near the end is the number of colours used, so only the first two table entries count.
    bi->bmiHeader = BITMAPINFOHEADER{40, 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    bi->bmiColors[0] = RGBQUAD{0, 0, 255, 0};
    bi->bmiColors[1] = RGBQUAD{255, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Pixel 0 keeps index 0 and is red; pixel 1 becomes blue.
    static_cast<uint8_t*>(bits)[1] = 1;
    gdi::PicturePtr pic = pictureOf(b);
    cDib d;
    // The result is the depth of the source picture, not of the buffer: 8 here, although the
    // buffer is made with 32 bits. With false the buffer keeps 8 bits, the table and the indices.
    EXPECT_EQ(d.CreateFromStdPicture(pic, true), 8);
    EXPECT_EQ(d.bpp(), 32);
    EXPECT_EQ(GetPixel(d.hDIBDC(), 0, 0), 0x0000FFu);
    EXPECT_EQ(GetPixel(d.hDIBDC(), 1, 0), 0xFF0000u);
    EXPECT_EQ(d.CreateFromStdPicture(pic, false), 8);
    EXPECT_EQ(d.bpp(), 8);
    std::vector<vb::Byte> pal;
    d.GetPalette(pal);
    EXPECT_EQ(pal[2], 255);
    EXPECT_EQ(pal[4], 255);
    EXPECT_EQ(d.lpBits()[1], 1);
    // An icon picture and Nothing leave the buffer as it was.
    QImage img(2, 2, QImage::Format_ARGB32);
    img.fill(Qt::red);
    PICTDESC id{};
    id.picType = PICTYPE_ICON;
    id.icon.hicon = gdi::createIcon(img, 0, 0, false);
    gdi::PicturePtr icon;
    ASSERT_EQ(OleCreatePictureIndirect(&id, 1, &icon), S_OK);
    // 0 reports that nothing was copied. The 8-bit buffer from the step above must survive both
    // calls.
    EXPECT_EQ(d.CreateFromStdPicture(icon, true), 0);
    EXPECT_EQ(d.CreateFromStdPicture(nullptr, true), 0);
    EXPECT_EQ(d.bpp(), 8);
    EXPECT_EQ(d.lpBits()[1], 1);
}

TEST(cDib, ImageIsAnOwnedScreenCopy)
{
    cDib d;
    ASSERT_TRUE(d.Create(3, 2, 24));
    SetPixel(d.hDIBDC(), 2, 1, 0x00FF00);
    gdi::PicturePtr p = d.Image();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Type(), PICTYPE_BITMAP);
    // The handle belongs to the picture and is kept only to ask about it after the release.
    HBITMAP h = p->Handle();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, h);
    EXPECT_EQ(GetPixel(dc, 2, 1), 0x00FF00u);
    // The bitmap has to leave the device context before the picture goes, as GDI does not delete a
    // bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    p.reset();
    // A type of 0 means that the handle is no longer valid, so the picture deleted its bitmap.
    EXPECT_EQ(GetObjectType(h), 0u);
}

TEST(cDib, ClsResizeCloneAndStretch)
{
    cDib d;
    ASSERT_TRUE(d.Create(2, 2, 32));
    // The high bit marks a system colour and the low byte is its index, 15 for COLOR_BTNFACE.
    d.Cls(0x8000000F); // the button face
    EXPECT_EQ(GetPixel(d.hDIBDC(), 1, 1), GetSysColor(COLOR_BTNFACE));
    SetPixel(d.hDIBDC(), 0, 0, 0x0000FF);
    // With false the old 2 x 2 pixels stay unscaled at the top left. The added area, such as (2,
    // 0) and (3, 2), is black.
    d.Resize(4, 3, false);
    EXPECT_EQ(d.Width(), 4);
    EXPECT_EQ(GetPixel(d.hDIBDC(), 0, 0), 0x0000FFu);
    EXPECT_EQ(GetPixel(d.hDIBDC(), 1, 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(d.hDIBDC(), 3, 2), 0u);
    EXPECT_EQ(GetPixel(d.hDIBDC(), 2, 0), 0u);
    cDib c;
    d.CloneTo(c);
    EXPECT_EQ(c.Size(), d.Size());
    EXPECT_EQ(std::memcmp(c.lpBits(), d.lpBits(), size_t(d.Size())), 0);
    // Stretch with source size 0 draws the whole buffer and keeps the target's stretch mode.
    cDib big;
    ASSERT_TRUE(big.Create(8, 6, 32));
    SetStretchBltMode(big.hDIBDC(), HALFTONE);
    EXPECT_TRUE(d.Stretch(big.hDIBDC(), 0, 0, 8, 6, 0, 0, 0, 0, SRCCOPY));
    EXPECT_EQ(GetStretchBltMode(big.hDIBDC()), HALFTONE);
    // The 4 x 3 buffer is doubled, so the red pixel (0, 0) covers (0, 0) to (1, 1).
    EXPECT_EQ(GetPixel(big.hDIBDC(), 1, 1), 0x0000FFu);
    EXPECT_EQ(GetPixel(big.hDIBDC(), 7, 5), 0u);
    cDib empty;
    EXPECT_EQ(empty.Stretch(big.hDIBDC(), 0, 0, 1, 1), 0);
    EXPECT_EQ(empty.LoadBlt(big.hDIBDC(), 0, 0, 0, 0), 0);
}

TEST(cDib, BestFitTable)
{
    struct {
        int w, h, dw, dh;
        bool stretch;
        int bfx, bfy, bfW, bfH;
    } cases[] = {
        {300, 200, 150, 150, false, 0, 25, 150, 100}, {100, 50, 150, 150, false, 25, 50, 100, 50},
        {50, 50, 150, 100, true, 25, 0, 100, 100},    {8, 5, 4, 100, false, 0, 49, 4, 2},
        {2000, 1, 150, 150, false, 0, 75, 150, 0},    {150, 150, 150, 150, false, 0, 0, 150, 150},
    };
    for (const auto& c : cases) {
        cDib d;
        ASSERT_TRUE(d.Create(c.w, c.h, 1));
        // -1 is expected nowhere in the table, so an output that is not set fails its check.
        vb::Long x = -1, y = -1, w = -1, h = -1;
        d.GetBestFitInfo(c.dw, c.dh, x, y, w, h, c.stretch);
        EXPECT_EQ(w, c.bfW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.bfH) << c.w << "x" << c.h;
        EXPECT_EQ(x, c.bfx) << c.w << "x" << c.h;
        EXPECT_EQ(y, c.bfy) << c.w << "x" << c.h;
    }
    cDib empty;
    vb::Long x = 7, y = 7, w = 7, h = 7;
    empty.GetBestFitInfo(150, 150, x, y, w, h, false);
    // Four times 7: an empty buffer leaves the outputs as they were.
    EXPECT_EQ(x + y + w + h, 28);
}

TEST(cDib, FromBitmapFile)
{
    QTemporaryDir dir;
    cDib d;
    // A missing file raises an error, while one that exists but is empty just returns 0.
    EXPECT_THROW(d.CreateFromBitmapFile(dir.filePath("missing.bmp")), vb::RuntimeError);
    QFile empty(dir.filePath("empty.bmp"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(d.CreateFromBitmapFile(empty.fileName()), 0);
    // A 1 x 1 24-bit bottom-up file.
    QByteArray f("BM", 2);
    auto le32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.append(char(v >> (8 * i))); };
    // File size 58 = 14 + 40 + 4, a reserved field, the pixel offset 54 = 14 + 40, then the info
    // header with its own size, width and height. The positive height means bottom-up.
    le32(58); le32(0); le32(54); le32(40); le32(1); le32(1);
    // Two 16-bit fields: one plane and 24 bits a pixel.
    f.append("\x01\x00\x18\x00", 4);
    le32(0); le32(4); le32(0); le32(0); le32(0); le32(0);
    // Blue, green, red and one padding byte that brings the row to 4 bytes.
    f.append("\x00\x00\xFF\x00", 4); // red
    QFile bmp(dir.filePath("one.bmp"));
    ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
    bmp.write(f);
    bmp.close();
    EXPECT_EQ(d.CreateFromBitmapFile(bmp.fileName()), 24);
    EXPECT_EQ(d.BytesPerScanline(), 4);
    EXPECT_EQ(GetPixel(d.hDIBDC(), 0, 0), 0x0000FFu);
}

} // namespace
