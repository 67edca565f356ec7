// Blending, transparent blits, gradients, system colours, edges, DrawState, icons,
// pictures, BMP loading and text.
#include "GdiFixture.h"
#include "platform/gdi/GdiText.h"
#include "platform/gdi/GdiUser.h"
#include "platform/gdi/MsImg.h"
#include "platform/gdi/Picture.h"

#include <QDir>
#include <cstring>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gdi_test;

namespace {

// The arguments follow the member order of BLENDFUNCTION, so alpha lands in SourceConstantAlpha
// and format in AlphaFormat.
BLENDFUNCTION blend(BYTE op, BYTE flags, BYTE alpha, BYTE format) { return BLENDFUNCTION{op, flags, alpha, format}; }

// One descriptor and the verdict expected for it. The constant alpha is left out because the test
// fixes it at 255, so only op, flags and format can decide the outcome.
struct BlendRule {
    BYTE op, flags, format;
    bool ok;
};

class AlphaBlendRule : public testing::TestWithParam<BlendRule> {};

TEST_P(AlphaBlendRule, OnlyDefinedDescriptorsDraw)
{
    const auto c = GetParam();
    Surface src(2, 2, 32, kRed), dst(2, 2, 32, kBlue);
    // The return value is turned into a bool before comparing, since the call only promises
    // non-zero on success.
    EXPECT_EQ(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, blend(c.op, c.flags, 255, c.format)) != 0, c.ok);
    // With per-pixel alpha the source (its fourth bytes 0 here) is added as premultiplied.
    const COLORREF expect = !c.ok ? kBlue : c.format == 0 ? kRed : RGB(255, 0, 255);
    // All four pixels must match, so a refused call has to leave the whole blue target alone as
    // well as return zero.
    EXPECT_EQ(dst.count(expect), 4);
}

// Only operation 0 with flags 0 and format 0 or 1 is accepted. The refused rows each break a
// single field, so a failure points at the field whose check is missing.
INSTANTIATE_TEST_SUITE_P(Table, AlphaBlendRule,
                         testing::Values(BlendRule{0, 0, 0, true}, BlendRule{0, 0, 1, true}, BlendRule{0, 0, 0xFF, false},
                                         BlendRule{0, 0, 2, false}, BlendRule{1, 0, 0, false},
                                         BlendRule{0, 1, 0, false}));

TEST(AlphaBlend, ConstantOpacityMixesAndSelfBlendIsIdentity)
{
    Surface src(1, 1, 32, kRed), dst(1, 1, 32, kBlue);
    // Opacity 128 keeps 128/255 of the red and 127/255 of the blue, hence RGB(128, 0, 127) below.
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, blend(0, 0, 128, 0)));
    EXPECT_EQ(dst.at(0, 0), RGB(128, 0, 127));
    // Opacity 0 is a valid request that succeeds and leaves the mixed pixel as it was.
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, blend(0, 0, 0, 0)));
    EXPECT_EQ(dst.at(0, 0), RGB(128, 0, 127));
    Surface s(3, 2, 32);
    // Six different colours, with every channel in range: the last one, i = 5, is RGB(200, 105,
    // 35).
    for (int i = 0; i < 6; ++i)
        s.set(i % 3, i / 3, RGB(i * 40, 255 - i * 30, i * 7));
    // The rows are saved before the loop because the five blends run one after another on the same
    // surface. A rounding loss of one step in any pass would stay and show up at the end. Exact
    // arithmetic gives (c * a + c * (255 - a)) / 255 = c.
    const auto before0 = s.row(0), before1 = s.row(1);
    for (BYTE a : {1, 55, 128, 200, 254})
        ASSERT_TRUE(AlphaBlend(s.dc, 0, 0, 3, 2, s.dc, 0, 0, 3, 2, blend(0, 0, a, 0)));
    EXPECT_EQ(s.row(0), before0);
    EXPECT_EQ(s.row(1), before1);
}

TEST(AlphaBlend, SevenShiftedBlendsOfAWhitePictureGiveTheDiagonalBlurFigures)
{
    // Blends of a white picture at offsets -2 .. 4 into a black working copy, opacity
    // 128 - 40k; the last descriptor (AlphaFormat &HFF) is refused and changes nothing.
    const int n = 20;
    Surface pic(n, n, 32, kWhite), work(n, n, 32);
    for (int k = -2; k <= 4; ++k) {
        // Shifted by 16, the low byte of the 16-bit number becomes the opacity and the high byte
        // the format. For k = -2 that is 208 with format 0, for k = 3 it is 8. For k = 4 the
        // number is -32, or 0xFFE0, which gives opacity 0xE0 and format 0xFF.
        const uint32_t value = static_cast<uint32_t>(static_cast<uint16_t>(128 - 40 * k)) << 16;
        BLENDFUNCTION bf;
        // The copy relies on little-endian order: the third byte in memory, SourceConstantAlpha,
        // is bits 16 to 23 of the value.
        std::memcpy(&bf, &value, 4);
        EXPECT_EQ(AlphaBlend(work.dc, k, k, n, n, pic.dc, 0, 0, n, n, bf) != 0, k != 4) << k;
    }
    // All six accepted blends reach this pixel. The black left over is 47/255 * 87/255 * 127/255 *
    // 167/255 * 207/255 * 247/255, about 0.016, so roughly 4 of 255 is missing.
    EXPECT_EQ(GetRValue(work.at(10, 10)), 251);
    // Only the offsets -2, -1 and 0 cover the first corner, with opacities 208, 168 and 128. About
    // 8 of 255 stays black.
    EXPECT_EQ(GetRValue(work.at(0, 0)), 247);
    // The last corner is reached by the offsets 0 to 3 alone, with opacities 128, 88, 48 and 8,
    // since offset -1 already ends at pixel 18. About a quarter of the black remains.
    EXPECT_EQ(GetRValue(work.at(n - 1, n - 1)), 190);
    EXPECT_EQ(GetBValue(work.at(n - 1, n - 1)), 190);
}

TEST(AlphaBlend, SourceRectangleMustLieInsideTheSource)
{
    Surface src(2, 2, 32, kRed), dst(4, 4, 32, kBlue);
    // Columns 1 and 2 are asked for, but the source has only columns 0 and 1. The call fails
    // instead of clipping.
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 2, 2, src.dc, 1, 0, 2, 2, blend(0, 0, 255, 0)));
    // A negative width is refused too, so mirroring is not available through this call.
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, -2, 2, src.dc, 0, 0, 2, 2, blend(0, 0, 255, 0)));
    // The destination may stick out: it is clipped.
    EXPECT_TRUE(AlphaBlend(dst.dc, 3, 3, 2, 2, src.dc, 0, 0, 2, 2, blend(0, 0, 255, 0)));
    // Of the 2 x 2 block placed at (3, 3) only one pixel lies inside the 4 x 4 target. The count
    // also proves that the two refused calls drew nothing.
    EXPECT_EQ(dst.count(kRed), 1);
    // Stretching: a 2 x 2 source over 4 x 4.
    EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, blend(0, 0, 255, 0)));
    EXPECT_EQ(dst.count(kRed), 16);
}

TEST(TransparentBlt, LeavesOutTheKeyColour)
{
    const COLORREF magenta = RGB(255, 0, 255);
    Surface stamp(2, 2, 32, magenta), dst(2, 2, 32, kBlue);
    // This is the only pixel that differs from the key colour, so it is the only one that may
    // reach the target.
    stamp.set(1, 0, kRed);
    ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 2, 2, stamp.dc, 0, 0, 2, 2, magenta));
    EXPECT_EQ(dst.row(0), (std::vector<COLORREF>{kBlue, kRed}));
    EXPECT_EQ(dst.row(1), (std::vector<COLORREF>{kBlue, kBlue}));
}

TEST(GradientFill, HorizontalRectangleRunsLeftToRight)
{
    Surface s(4, 1, 32);
    // Each vertex holds x, y and then red, green, blue and alpha as 16-bit channels. 0xFF00 is
    // therefore full red, with the 8-bit value in the high byte.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {4, 1, 0xFF00, 0, 0, 0}};
    // The rectangle names its two corners by their index in the vertex array.
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(s.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(s.at(0, 0), RGB(0, 0, 0));
    // Halfway across, the red is 0xFF00 * 2 / 4 = 0x7F80, whose high byte is 127. The right edge
    // at x = 4 is exclusive, so full red is never quite reached.
    EXPECT_EQ(s.at(2, 0), RGB(127, 0, 0));
    EXPECT_GT(GetRValue(s.at(3, 0)), GetRValue(s.at(2, 0)));
}

TEST(SystemColours, ClassicTableIsReplaceableAndOleTranslates)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255));
    // An index outside the table yields 0 and no error, which a caller cannot tell from black.
    EXPECT_EQ(GetSysColor(200), 0u);
    COLORREF c = 1;
    // The high bit marks a system colour index in the low bits: 0x0F is 15, COLOR_BTNFACE. Without
    // the mark the value is taken as a plain colour, as in the next call.
    EXPECT_EQ(OleTranslateColor(0x8000000F, nullptr, &c), S_OK);
    EXPECT_EQ(c, RGB(212, 208, 200));
    EXPECT_EQ(OleTranslateColor(0x00123456, nullptr, &c), S_OK);
    EXPECT_EQ(c, 0x123456u);
    // Index 0x50 has the system mark but no entry in the table. In the call after it the high byte
    // 0x40 is not an accepted mark at all.
    EXPECT_EQ(OleTranslateColor(0x80000050, nullptr, &c), E_INVALIDARG);
    EXPECT_EQ(OleTranslateColor(0x40000000, nullptr, &c), E_INVALIDARG);
    // The table is shared by the whole process. The copy is changed in one entry and installed,
    // and resetSysColors must run afterwards or later tests that compare system colours would see
    // green.
    gdi::SysColorTable t = gdi::classicSysColors();
    t[COLOR_BTNFACE] = kGreen;
    gdi::setSysColors(t);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), kGreen);
    OleTranslateColor(0x8000000F, nullptr, &c);
    EXPECT_EQ(c, kGreen);
    Surface s(2, 1, 32);
    RECT r{0, 0, 2, 1};
    FillRect(s.dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(s.at(0, 0), kGreen);
    gdi::resetSysColors();
    // By GDI convention a colour index plus one may stand in for a brush handle, the one keeping
    // index 0 apart from a null handle. The fill must pick up the colour that is valid after the
    // reset.
    FillRect(s.dc, &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
    EXPECT_EQ(s.at(0, 0), RGB(212, 208, 200));
}

TEST(Edges, BumpEdgeSoftAroundARectangle)
{
    Surface s(6, 6, 32, kRed);
    RECT r{0, 0, 6, 6};
    // BF_MIDDLE is not given here, so only the two one-pixel rings are painted and the red centre
    // must survive.
    ASSERT_TRUE(DrawEdge(s.dc, &r, EDGE_BUMP, BF_RECT | BF_SOFT));
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), dk = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF sh = GetSysColor(COLOR_BTNSHADOW), li = GetSysColor(COLOR_3DLIGHT);
    // Outer ring raised (soft: highlight at left/top, dark shadow at right/bottom).
    EXPECT_EQ(s.at(0, 0), hi);
    EXPECT_EQ(s.at(4, 0), hi);
    EXPECT_EQ(s.at(5, 0), dk); // the right side runs the full height
    EXPECT_EQ(s.at(0, 5), dk);
    // Inner ring sunken (soft: shadow at left/top, light at right/bottom).
    EXPECT_EQ(s.at(1, 1), sh);
    EXPECT_EQ(s.at(4, 1), li);
    EXPECT_EQ(s.at(1, 4), li);
    EXPECT_EQ(s.at(2, 2), kRed); // the middle is not filled
    RECT a{0, 0, 6, 6};
    // The edge is two pixels thick, so BF_ADJUST shrinks the rectangle from 0..6 to 2..4 on both
    // axes. BF_MIDDLE fills what is left, which turns the red pixel at (2, 2) into the button face
    // colour.
    DrawEdge(s.dc, &a, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE);
    EXPECT_EQ(a.left, 2);
    EXPECT_EQ(a.bottom, 4);
    EXPECT_EQ(s.at(2, 2), GetSysColor(COLOR_BTNFACE));
}

TEST(DrawState, DisabledEmbossKeepsWhiteTransparent)
{
    // A picture: a black pixel at (1, 1) on white.
    Surface pic(4, 4, 32, kWhite), dst(5, 5, 32, kRed);
    pic.set(1, 1, 0);
    // With DST_BITMAP the bitmap handle travels in the data parameter, so neither a brush nor a
    // callback is needed.
    ASSERT_TRUE(DrawStateA(dst.dc, nullptr, nullptr, reinterpret_cast<intptr_t>(pic.bmp), 0, 0, 0, 4, 4,
                           DST_BITMAP | DSS_DISABLED));
    // The one black pixel leaves two marks: shadow at its own place and highlight one pixel down
    // and right. The other 23 of the 25 target pixels stay red, so the white of the picture
    // painted nothing.
    EXPECT_EQ(dst.at(1, 1), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(dst.at(2, 2), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(dst.count(kRed), 23);
}

TEST(Icons, InfoBitmapsAreCopiesAndDrawIconUsesTheMask)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 0, 0, 0));
    // The icon is made with hotspot (1, 0) and as a cursor, which is why fIcon comes back as 0
    // below.
    HICON icon = gdi::createIcon(img, 1, 0, true);
    ASSERT_NE(icon, nullptr);
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    EXPECT_EQ(ii.fIcon, 0);
    EXPECT_EQ(ii.xHotspot, 1u);
    BITMAP bm{};
    GetObjectA(ii.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    // The caller owns both bitmaps returned by GetIconInfo and must delete them. The icon still
    // draws afterwards, so it does not depend on them.
    EXPECT_TRUE(DeleteObject(ii.hbmColor));
    EXPECT_TRUE(DeleteObject(ii.hbmMask));
    Surface s(3, 1, 32, kBlue);
    ASSERT_TRUE(DrawIcon(s.dc, 1, 0, icon));
    // The icon starts at x = 1 and is not moved by its hotspot. Its transparent second pixel
    // leaves the blue at x = 2.
    EXPECT_EQ(s.row(0), (std::vector<COLORREF>{kBlue, kRed, kBlue}));
    EXPECT_TRUE(DestroyIcon(icon));
    // A destroyed handle must be recognised and refused, not drawn from.
    EXPECT_FALSE(DrawIcon(s.dc, 0, 0, icon));
}

TEST(Pictures, OwnTheirBitmapAndMeasureInHimetric)
{
    HBITMAP b = gdi::createBitmap(96, 48, 32, false);
    PICTDESC d{};
    d.cbSizeofstruct = 20;
    d.picType = PICTYPE_BITMAP;
    d.bmp.hbitmap = b;
    gdi::PicturePtr p;
    // The second argument hands the bitmap to the picture, which deletes it when the last pointer
    // to it goes.
    ASSERT_EQ(OleCreatePictureIndirect(&d, 1, &p), S_OK);
    EXPECT_EQ(p->Type(), PICTYPE_BITMAP);
    // HIMETRIC counts 2540 units to the inch. At 96 pixels to the inch, 96 pixels give 2540 and 48
    // give 1270.
    EXPECT_EQ(p->Width(), 2540);
    EXPECT_EQ(p->Height(), 1270);
    EXPECT_EQ(p->pixelWidth(), 96);
    gdi::PicturePtr shared = p;
    p.reset();
    EXPECT_EQ(GetObjectType(b), DWORD(OBJ_BITMAP)); // still referenced
    shared.reset();
    // Type 0 means the handle no longer names an object, so the bitmap went with the last
    // reference.
    EXPECT_EQ(GetObjectType(b), 0u);
    // A description without a bitmap is refused.
    d.bmp.hbitmap = nullptr;
    EXPECT_EQ(OleCreatePictureIndirect(&d, 1, &p), E_INVALIDARG);
    EXPECT_EQ(p, nullptr);
    // Not owned: the bitmap stays.
    HBITMAP b2 = gdi::createBitmap(1, 1, 32, false);
    d.bmp.hbitmap = b2;
    ASSERT_EQ(OleCreatePictureIndirect(&d, 0, &p), S_OK);
    p.reset();
    // Deleting succeeds only if the picture left the bitmap alive, and it also cleans up, as the
    // test is still the owner.
    EXPECT_TRUE(DeleteObject(b2));
}

// Builds an uncompressed BMP in memory from a palette and ready-made pixel rows. Sizes, depth and
// offset are written unchecked, so callers can describe files that contradict their own contents.
// Rows must already be padded to four bytes.
QByteArray bmpFile(int w, int h, int bpp, const QByteArray& table, const QByteArray& rows, int offset = -1)
{
    QByteArray f;
    auto le32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.append(char((v >> (8 * i)) & 0xFF)); };
    auto le16 = [&](uint16_t v) { f.append(char(v & 0xFF)); f.append(char(v >> 8)); };
    // The file header takes 14 bytes and the info header 40, so the pixels normally follow the
    // table at 54 + its size. A negative offset selects this default.
    const int off = offset >= 0 ? offset : 54 + int(table.size());
    f.append("BM");
    le32(uint32_t(off + rows.size()));
    le32(0);
    le32(uint32_t(off));
    le32(40);
    le32(uint32_t(w));
    le32(uint32_t(h));
    le16(1);
    le16(uint16_t(bpp));
    le32(0);
    le32(uint32_t(rows.size()));
    le32(0);
    le32(0);
    // Each palette entry takes four bytes, so the 8-byte table below is announced as two colours.
    le32(uint32_t(table.size() / 4));
    le32(0);
    f.append(table);
    // Zeros fill the gap up to a larger offset. An offset that is already passed adds nothing, and
    // the rows follow directly.
    while (f.size() < off)
        f.append('\0');
    f.append(rows);
    return f;
}

TEST(LoadImage, BmpFilesAndBrokenOnes)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("a.bmp");
    {
        // 2 x 2, 8 bpp, bottom-up: bottom row indices 1 0, top row 0 1; table black, red.
        QByteArray table("\0\0\0\0\0\0\xFF\0", 8);
        // Each row has two index bytes and two of padding. The length is passed because the data
        // holds NUL bytes, at which a plain C string would end.
        QByteArray rows("\x01\x00\0\0\x00\x01\0\0", 8);
        // The file object ends with this block, which flushes and closes the file before it is
        // loaded.
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmpFile(2, 2, 8, table, rows));
    }
    HGDIOBJ b = LoadImageA(0, QFile::encodeName(good).constData(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    ASSERT_NE(b, nullptr);
    DIBSECTION ds{};
    // Getting the full DIBSECTION size back shows that LR_CREATEDIBSECTION took effect, as a plain
    // bitmap would fill only a BITMAP.
    ASSERT_EQ(GetObjectA(b, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    EXPECT_EQ(ds.dsBmih.biHeight, 2); // the file's row order is kept
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // The bottom row comes first in the file with indices 1 0, so red sits at (0, 1) and, from the
    // top row, at (1, 0).
    EXPECT_EQ(GetPixel(dc, 1, 0), kRed);
    EXPECT_EQ(GetPixel(dc, 0, 1), kRed);
    EXPECT_EQ(GetPixel(dc, 0, 0), 0u);
    // A bitmap has to be selected out of its device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(b);
    DeleteDC(dc);
    // Broken files are refused: cut rows, a pixel offset past the end, a huge size, not a BMP.
    QByteArray farOffset = bmpFile(2, 2, 24, {}, QByteArray(16, 0));
    // Bytes 10 to 13 hold the pixel offset, low byte first, so 0x88 0x13 reads as 0x1388. The file
    // itself is only 54 + 16 = 70 bytes long.
    farOffset[10] = char(0x88);
    farOffset[11] = char(0x13); // 5000
    // The first entry needs 2 rows of 4 bytes and has 4 bytes in all. In the third, the image size
    // no longer fits 32 bits, so a wrapped product could look small enough to load.
    const QByteArray broken[] = {
        bmpFile(2, 2, 8, QByteArray(8, 0), QByteArray(4, 0)),
        farOffset,
        bmpFile(0x7FFFFFFF, 0x7FFFFFFF, 24, {}, QByteArray(16, 0)),
        bmpFile(2, 2, 3, {}, QByteArray(16, 0)),
        QByteArray("BM\0\0", 4),
        QByteArray("not a picture"),
    };
    int i = 0;
    for (const QByteArray& data : broken) {
        const QString p = dir.filePath(QString("b%1.bmp").arg(i++));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        // Closing here makes the bytes reach the disk before LoadImageA opens the file by name.
        f.close();
        EXPECT_EQ(LoadImageA(0, QFile::encodeName(p).constData(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION),
                  nullptr)
            << i;
    }
    EXPECT_EQ(LoadImageA(0, "/no/such/file.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(CopyImage, SameSizeCopyIsIndependent)
{
    Surface s(3, 2, 32, kRed);
    HGDIOBJ c = CopyImage(s.bmp, IMAGE_BITMAP, 0, 0, 0);
    ASSERT_NE(c, nullptr);
    // The source is changed after the copy, so shared pixel memory would show up as blue in the
    // copy.
    s.set(0, 0, kBlue);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, c);
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
    BITMAP bm{};
    GetObjectA(c, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    SelectObject(dc, old);
    DeleteObject(c);
    DeleteDC(dc);
}

TEST(Text, OutputExtentsFaceAndTurnedText)
{
    Surface s(200, 60, 32, kWhite);
    LOGFONTA lf{};
    // A negative height asks for the character height in pixels and not the cell height, so the
    // line is at least 16 pixels tall.
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT f = CreateFontIndirectA(&lf);
    ASSERT_NE(f, nullptr);
    HGDIOBJ old = SelectObject(s.dc, f);
    char face[80] = {};
    const int n = GetTextFaceA(s.dc, 80, face);
    EXPECT_GT(n, 0);
    // The returned length leaves out the terminating NUL.
    EXPECT_EQ(int(std::strlen(face)), n);
    SIZE sz{};
    ASSERT_TRUE(GetTextExtentPoint32A(s.dc, "Hello", 5, &sz));
    EXPECT_GT(sz.cx, 20);
    EXPECT_GE(sz.cy, 16);
    SetTextColor(s.dc, kRed);
    SetBkMode(s.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(s.dc, 2, 2, "Hello", 5));
    const int red = s.count(kRed);
    EXPECT_GT(red, 20);
    // Not antialiased unless the font asks: only the two colours.
    EXPECT_EQ(red + s.count(kWhite), 200 * 60);
    // The same text in Windows-1251: Cyrillic letters draw too.
    const char cyr[] = "\xCF\xF0\xE8\xE2\xE5\xF2"; // "Привет"
    SIZE c{};
    GetTextExtentPoint32A(s.dc, cyr, 6, &c);
    EXPECT_GT(c.cx, 20);
    SelectObject(s.dc, old);
    DeleteObject(f);
    // Escapement 900: the text runs upwards from the reference point.
    Surface t(60, 120, 32, kWhite);
    // Escapement is counted in tenths of a degree, so 900 is a quarter turn. The other font
    // settings are reused, which keeps sz valid for comparison.
    lf.lfEscapement = 900;
    HFONT up = CreateFontIndirectA(&lf);
    old = SelectObject(t.dc, up);
    SetTextColor(t.dc, kBlue);
    SetBkMode(t.dc, TRANSPARENT);
    TextOutA(t.dc, 10, 110, "Hello", 5);
    // The limits start at the far ends of the search. If nothing were drawn, top would stay 120
    // and fail the first check below.
    int top = 120, right = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 60; ++x)
            if (t.at(x, y) == kBlue) {
                top = std::min(top, y);
                right = std::max(right, x);
            }
    // Turned text climbs by its horizontal width. With a width of 40, say, it must get above y =
    // 80, which leaves 10 pixels of slack. Sideways it may take up only the line height plus 2.
    EXPECT_LT(top, 110 - sz.cx + 10);
    EXPECT_LT(right, 10 + sz.cy + 2);
    SelectObject(t.dc, old);
    DeleteObject(up);
}

TEST(Text, DrawTextMeasuresWrapsAndAligns)
{
    Surface s(120, 60, 32, kWhite);
    SetTextColor(s.dc, kBlue);
    SetBkMode(s.dc, TRANSPARENT);
    RECT calc{0, 0, 1000, 0};
    const int h1 = DrawTextA(s.dc, "One", 3, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(h1, 0);
    EXPECT_GT(calc.right, 0);
    EXPECT_EQ(s.count(kWhite), 120 * 60); // measuring draws nothing
    RECT two{0, 0, 1000, 0};
    // The carriage return and line feed count as one break, so the result is two lines and not
    // three.
    EXPECT_EQ(DrawTextA(s.dc, "One\r\nTwo", 8, &two, DT_CALCRECT), 2 * h1);
    // "&&" is one ampersand, a single & is dropped.
    RECT ra{0, 0, 1000, 0}, rp{0, 0, 1000, 0};
    DrawTextA(s.dc, "A&B", 3, &ra, DT_CALCRECT | DT_SINGLELINE);
    DrawTextA(s.dc, "AB", 2, &rp, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(ra.right, rp.right);
    // Right-aligned text ends at the right edge, clipped to the rectangle.
    RECT box{10, 10, 110, 40};
    // DT_VCENTER works only together with DT_SINGLELINE.
    DrawTextA(s.dc, "Right", 5, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    int minX = 1000, maxX = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (s.at(x, y) == kBlue) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                EXPECT_TRUE(y >= 10 && y < 40) << y;
            }
    // The box runs from 10 to 110, so 60 is its middle: this short word must lie wholly in the
    // right half. The right edge is exclusive, which makes 109 the last column allowed.
    EXPECT_GE(minX, 60);
    EXPECT_LT(maxX, 110);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(s.dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
}

} // namespace
