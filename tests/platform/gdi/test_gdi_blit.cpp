// Raster operations, format conversions, DIB access and stretching.
#include "GdiFixture.h"

#include <gtest/gtest.h>

using namespace gdi_test;

namespace {

// Runs blits, pattern fills, stretches and DIB transfers on tiny surfaces and compares the pixels
// that come out with fixed values. The usual path is to set source pixels on a Surface from the
// fixture, call a drawing function, and read the destination through at, row or count, or through
// rowBits where the stored index matters. Brush, background colour, clip and stretch mode belong
// to a context and stay until replaced, so the order of calls within a test matters.
struct RopCase {
    const char* name;
    DWORD rop;
    // The second pair brings all four source and destination bit pairings together: the nibbles of
    // 0x00F0F0 and 0x0FFF00 meet as 0/0, 0/F, F/F, 0/F, F/0 and 0/0. Getting one pairing wrong
    // therefore changes out1.
    COLORREF out0, out1; // for (S, D) = (red, blue) and (0x00F0F0, 0x0FFF00); brush green
};

class RasterOps : public testing::TestWithParam<std::tuple<RopCase, int>> {};

TEST_P(RasterOps, TwoPixelFixture)
{
    const auto [c, bpp] = GetParam();
    Surface src(2, 1, bpp), dst(2, 1, bpp);
    src.set(0, 0, kRed);
    src.set(1, 0, 0x00F0F0);
    dst.set(0, 0, kBlue);
    dst.set(1, 0, 0x0FFF00);
    HBRUSH green = CreateSolidBrush(kGreen);
    // The pattern operand is the brush of the destination context, so green goes into dst and not
    // src.
    HGDIOBJ oldBrush = SelectObject(dst.dc, green);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, c.rop)) << c.name;
    EXPECT_EQ(dst.at(0, 0), c.out0) << c.name << " at " << bpp << " bpp";
    EXPECT_EQ(dst.at(1, 0), c.out1) << c.name << " at " << bpp << " bpp";
    SelectObject(dst.dc, oldBrush);
    DeleteObject(green);
}

// Every operation runs at both depths. SRCERASE, for one, is S and not D: 0x00F0F0 & 0xF000FF =
// 0x0000F0. The generator joins name and depth, as in DSPAx_24, because gtest needs unique names
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RasterOps,
    testing::Combine(testing::Values(RopCase{"SRCCOPY", SRCCOPY, 0x0000FF, 0x00F0F0},
                                     RopCase{"SRCPAINT", SRCPAINT, 0xFF00FF, 0x0FFFF0},
                                     RopCase{"SRCAND", SRCAND, 0x000000, 0x00F000},
                                     RopCase{"SRCINVERT", SRCINVERT, 0xFF00FF, 0x0F0FF0},
                                     RopCase{"SRCERASE", SRCERASE, 0x0000FF, 0x0000F0},
                                     RopCase{"NOTSRCCOPY", NOTSRCCOPY, 0xFFFF00, 0xFF0F0F},
                                     RopCase{"NOTSRCERASE", NOTSRCERASE, 0x00FF00, 0xF0000F},
                                     RopCase{"DSTINVERT", DSTINVERT, 0x00FFFF, 0xF000FF},
                                     RopCase{"MERGEPAINT", MERGEPAINT, 0xFFFF00, 0xFFFF0F},
                                     RopCase{"MERGECOPY", MERGECOPY, 0x000000, 0x00F000},
                                     RopCase{"PATCOPY", PATCOPY, 0x00FF00, 0x00FF00},
                                     RopCase{"PATINVERT", PATINVERT, 0xFFFF00, 0x0F0000},
                                     RopCase{"BLACKNESS", BLACKNESS, 0x000000, 0x000000},
                                     RopCase{"WHITENESS", WHITENESS, 0xFFFFFF, 0xFFFFFF},
                                     // A code without a name of its own: D xor (P and S) = 0x6A.
                                     RopCase{"DSPAx", 0x006A01E9, 0xFF0000, 0x0F0F00}),
                     testing::Values(32, 24)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)); });

TEST(Blit, PatternsOfHatchedPatternAndHollowBrushes)
{
    Surface s(8, 8, 32, kWhite);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, kRed);
    // A hatch brush paints its gaps in the context's background colour, so this has to be set
    // before PatBlt.
    SetBkColor(s.dc, kBlue);
    HGDIOBJ old = SelectObject(s.dc, hatch);
    ASSERT_TRUE(PatBlt(s.dc, 0, 0, 8, 8, PATCOPY));
    // Row and column share one pixel: 8 + 8 - 1 = 15 red, and 64 - 15 = 49 blue.
    EXPECT_EQ(s.count(kRed), 15); // one row and one column of the 8 x 8 cell
    EXPECT_EQ(s.count(kBlue), 49);
    // A pattern brush repeats its bitmap from the brush origin.
    Surface cell(2, 1, 32);
    cell.set(0, 0, kGreen);
    cell.set(1, 0, kRed);
    HBRUSH pattern = CreatePatternBrush(cell.bmp);
    SelectObject(s.dc, pattern);
    ASSERT_TRUE(PatBlt(s.dc, 0, 0, 8, 1, PATCOPY));
    EXPECT_EQ(s.row(0), (std::vector<COLORREF>{kGreen, kRed, kGreen, kRed, kGreen, kRed, kGreen, kRed}));
    // A hollow brush paints nothing.
    SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(PatBlt(s.dc, 0, 0, 8, 8, PATCOPY));
    EXPECT_EQ(s.at(0, 0), kGreen);
    SelectObject(s.dc, old);
    DeleteObject(hatch);
    DeleteObject(pattern);
}

TEST(Blit, ClipsToSourceAndDestinationAndKeepsTheRest)
{
    Surface src(3, 3, 32, kRed), dst(4, 4, 32, kBlue);
    // Half of the source rectangle lies outside the source: only the part with a source is drawn.
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 1, 1, SRCCOPY));
    // Source columns and rows 1 and 2 exist, 3 and 4 do not, so 2 x 2 = 4 pixels arrive and the
    // rest of dst stays blue.
    EXPECT_EQ(dst.count(kRed), 4);
    EXPECT_EQ(dst.at(1, 1), kRed);
    EXPECT_EQ(dst.at(2, 2), kBlue);
    // Negative destination positions are clipped, not wrapped.
    ASSERT_TRUE(BitBlt(dst.dc, -2, -2, 3, 3, src.dc, 0, 0, WHITENESS));
    EXPECT_EQ(dst.at(0, 0), kWhite);
    EXPECT_EQ(dst.at(1, 1), kRed);
    // A clip region limits every drawing call.
    HRGN clip = CreateRectRgn(3, 3, 4, 4);
    // The context takes a copy of the region, so the handle can be deleted at once while the clip
    // stays in force.
    SelectClipRgn(dst.dc, clip);
    DeleteObject(clip);
    // BLACKNESS reads no source, so a null source context will do.
    BitBlt(dst.dc, 0, 0, 4, 4, nullptr, 0, 0, BLACKNESS);
    EXPECT_EQ(dst.at(3, 3), 0u);
    EXPECT_EQ(dst.count(0), 1);
    EXPECT_EQ(SetPixel(dst.dc, 0, 3, kGreen), CLR_INVALID);
    SelectClipRgn(dst.dc, nullptr);
    EXPECT_EQ(SetPixel(dst.dc, 0, 3, kGreen), kGreen);
}

TEST(Blit, OverlappingCopyInsideOneBitmap)
{
    Surface s(5, 5, 32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            s.set(x, y, RGB(x * 10, y * 10, 0));
    // Scroll down-right by one, then up-left by one with XOR as a non-copy operation.
    ASSERT_TRUE(BitBlt(s.dc, 1, 1, 4, 4, s.dc, 0, 0, SRCCOPY));
    // This must be the old value of (3, 3). A plain copy from top left to bottom right would carry
    // (0, 0) down the diagonal and leave black here.
    EXPECT_EQ(s.at(4, 4), RGB(30, 30, 0));
    EXPECT_EQ(s.at(1, 1), RGB(0, 0, 0));
    ASSERT_TRUE(BitBlt(s.dc, 0, 0, 4, 4, s.dc, 1, 1, SRCINVERT));
    EXPECT_EQ(s.at(0, 0), RGB(0, 0, 0) ^ RGB(0, 0, 0));
    EXPECT_EQ(s.at(3, 3), RGB(20, 20, 0) ^ RGB(30, 30, 0));
}

struct NearestCase {
    COLORREF colour;
    int index;
};

class NearestEntry : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestEntry, BlitInto8BppTakesTheNearestTableEntry)
{
    const auto c = GetParam();
    // 0 black, 1 red, 2 blue, 3 red again (a tie: the lowest index wins), 4 grey 128.
    const std::vector<RGBQUAD> table{{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}, {128, 128, 128, 0}};
    // RGBQUAD lists blue, green, red, so {0, 0, 255, 0} is red, while the COLORREF values in the
    // cases have red in the low byte.
    Surface src(1, 1, 32, 0), dst(1, 1, 8, 0, false, table);
    src.set(0, 0, c.colour);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY));
    // The raw byte is read because entries 1 and 3 are the same red, so the colour alone could not
    // show which of them was chosen.
    EXPECT_EQ(dst.rowBits(0)[0], c.index);
}

// By squared channel distance 0x0000C0 is 63 * 63 = 3969 from red and 192 * 192 = 36864 from
// black, so it takes index 1. 0x400000 is 4096 from black and 36481 from blue, so it takes 0.
INSTANTIATE_TEST_SUITE_P(Table, NearestEntry,
                         testing::Values(NearestCase{kRed, 1}, NearestCase{kBlue, 2}, NearestCase{0x0000C0, 1},
                                         NearestCase{0x101010, 0}, NearestCase{0x707070, 4}, NearestCase{kWhite, 4},
                                         NearestCase{0x400000, 0}, NearestCase{0xC00000, 2}));

// The colour surface is the source of the first copy and the destination of the second. In both
// directions its context, not the monochrome one, supplies the colours that decide the mapping.
TEST(Blit, MonochromeBitmapsUseTextAndBackgroundColours)
{
    Surface colour(2, 1, 32);
    HDC mdc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mdc, mono);
    // Colour to mono: the source's background colour becomes 1 (white), all else 0.
    colour.set(0, 0, kRed);
    colour.set(1, 0, kBlue);
    SetBkColor(colour.dc, kRed);
    BitBlt(mdc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mdc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(mdc, 1, 0), 0u);
    // Mono to colour: 0 takes the destination's text colour, 1 its background colour.
    SetTextColor(colour.dc, kGreen);
    SetBkColor(colour.dc, kBlue);
    BitBlt(colour.dc, 0, 0, 2, 1, mdc, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.at(0, 0), kBlue);
    EXPECT_EQ(colour.at(1, 0), kGreen);
    SelectObject(mdc, old);
    DeleteObject(mono);
    DeleteDC(mdc);
}

// The table is filled from the picture's top row down for both signs of the height. Only the place
// of the rows in the buffer changes, so the expected indices are the same in both passes.
TEST(DIBits, EightBitTableHoldsExactColoursInOrderOfFirstAppearance)
{
    Surface s(3, 2, 32);
    s.set(0, 0, kBlue);
    s.set(1, 0, kRed);
    s.set(2, 0, kBlue);
    s.set(0, 1, kGreen);
    s.set(1, 1, kRed);
    s.set(2, 1, 0x123456);
    for (LONG height : {-2, 2}) {
        // BITMAPINFO declares a single table entry, but an 8-bit GetDIBits can fill 256 behind the
        // header, so the room is allocated by hand. The zeros also leave biCompression at BI_RGB.
        std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 256 * 4);
        auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
        bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi->bmiHeader.biWidth = 3;
        bi->bmiHeader.biHeight = height;
        bi->bmiHeader.biPlanes = 1;
        bi->bmiHeader.biBitCount = 8;
        std::vector<uint8_t> bits(8);
        ASSERT_EQ(GetDIBits(s.dc, s.bmp, 0, 2, bits.data(), bi, DIB_RGB_COLORS), 2);
        const RGBQUAD* t = bi->bmiColors;
        // Rows top first: blue, red, green, 0x123456; the rest black.
        EXPECT_EQ(t[0].rgbBlue, 255);
        EXPECT_EQ(t[0].rgbRed, 0);
        EXPECT_EQ(t[1].rgbRed, 255);
        EXPECT_EQ(t[2].rgbGreen, 255);
        EXPECT_EQ(t[3].rgbRed, 0x56);
        EXPECT_EQ(t[3].rgbGreen, 0x34);
        EXPECT_EQ(t[3].rgbBlue, 0x12);
        // Three index bytes are padded to a row of 4. With height 2 the bottom row is stored
        // first, so the top row starts at byte 4.
        const uint8_t* top = height < 0 ? bits.data() : bits.data() + 4;
        const uint8_t* bottom = height < 0 ? bits.data() + 4 : bits.data();
        EXPECT_EQ(std::vector<int>(top, top + 3), (std::vector<int>{0, 1, 0})) << height;
        EXPECT_EQ(std::vector<int>(bottom, bottom + 3), (std::vector<int>{2, 1, 3})) << height;
    }
}

TEST(DIBits, MoreColoursThanEntriesTakeTheHalftonePalette)
{
    Surface s(300, 1, 32);
    // The integer division makes green 0 up to x = 255 and 100 from 256 on, which gives 300
    // different colours for a table of 256.
    for (int x = 0; x < 300; ++x)
        s.set(x, 0, RGB(x % 256, x / 256 * 100, 7));
    std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 300, -1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint8_t> bits(300);
    ASSERT_EQ(GetDIBits(s.dc, s.bmp, 0, 1, bits.data(), bi, DIB_RGB_COLORS), 1);
    const auto& ht = gdi::halftonePalette();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(bi->bmiColors[i].rgbRed, ht[size_t(i)].rgbRed) << i;
    for (int x : {0, 1, 100, 255, 299}) {
        const COLORREF c = RGB(x % 256, x / 256 * 100, 7);
        EXPECT_EQ(bits[size_t(x)], gdi::nearestIndex(ht.data(), 256, c)) << x;
    }
}

TEST(DIBits, HeaderQueryAndRoundTripAt24Bits)
{
    Surface s(3, 2, 32);
    s.set(0, 0, kRed);
    s.set(2, 1, kBlue);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With null bits and a biBitCount of 0, GetDIBits fills in the header alone, here with the
    // bitmap's own size and depth.
    ASSERT_TRUE(GetDIBits(s.dc, s.bmp, 0, 0, nullptr, &bi, DIB_RGB_COLORS));
    EXPECT_EQ(bi.bmiHeader.biWidth, 3);
    EXPECT_EQ(bi.bmiHeader.biHeight, 2);
    EXPECT_EQ(bi.bmiHeader.biBitCount, 32);
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> bits(2 * 12);
    ASSERT_EQ(GetDIBits(s.dc, s.bmp, 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
    // Bottom-up rows of 12 bytes (9 padded to 12): the first stored row is the picture's bottom.
    EXPECT_EQ(bits[6], 255); // (2,1) blue: B byte
    EXPECT_EQ(bits[12 + 2], 255); // (0,0) red: R byte
    Surface back(3, 2, 16);
    ASSERT_EQ(SetDIBits(back.dc, back.bmp, 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(back.at(0, 0), kRed);
    EXPECT_EQ(back.at(2, 1), kBlue);
}

TEST(Stretch, NegativeHeightsFlipAndBottomUpSourcesCountFromTheBottom)
{
    // A 2 x 2 bottom-up DIB: stored rows bottom first.
    struct {
        BITMAPINFOHEADER h;
    } info{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0}};
    // DIB pixels are 0x00RRGGBB, the reverse of COLORREF, so 0x00FF0000 is red here although as a
    // COLORREF it would be blue.
    const uint32_t px[4] = {0x0000FF00 /*bottom-left green*/, 0x00FFFFFF, 0x00FF0000 /*top-left red*/, 0x000000FF /*top-right blue*/};
    auto* bi = reinterpret_cast<BITMAPINFO*>(&info);
    Surface d(2, 2, 32);
    ASSERT_EQ(StretchDIBits(d.dc, 0, 0, 2, 2, 0, 0, 2, 2, px, bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(d.row(0), (std::vector<COLORREF>{kRed, kBlue}));
    EXPECT_EQ(d.row(1), (std::vector<COLORREF>{kGreen, kWhite}));
    // A negative destination height from the last line flips the picture upside down over
    // exactly the same lines (the PSD reader's call): the first stored row lands on top.
    ASSERT_EQ(StretchDIBits(d.dc, 0, 1, 2, -2, 0, 0, 2, 2, px, bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(d.row(0), (std::vector<COLORREF>{kGreen, kWhite}));
    EXPECT_EQ(d.row(1), (std::vector<COLORREF>{kRed, kBlue}));
    // The same bits as a top-down DIB: the first stored row is the top.
    info.h.biHeight = -2;
    ASSERT_EQ(StretchDIBits(d.dc, 0, 0, 2, 2, 0, 0, 2, 2, px, bi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(d.row(0), (std::vector<COLORREF>{kGreen, kWhite}));
    // A source rectangle of a bottom-up DIB is measured from its lower-left corner.
    info.h.biHeight = 2;
    Surface one(1, 1, 32);
    // Row 1 counted from the bottom of a two-line DIB is its top line, so (1, 1) picks px[3]; (0,
    // 0) in the next call picks px[0].
    StretchDIBits(one.dc, 0, 0, 1, 1, 1, 1, 1, 1, px, bi, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(one.at(0, 0), kBlue);
    StretchDIBits(one.dc, 0, 0, 1, 1, 0, 0, 1, 1, px, bi, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(one.at(0, 0), kGreen);
}

TEST(Stretch, ModesOfShrinkingAndNearestEnlarging)
{
    Surface src(4, 1, 32), dst(2, 1, 32), big(8, 1, 32);
    const COLORREF in[4] = {0x000080, 0x0000FF, 0xFF0000, 0x000000};
    for (int x = 0; x < 4; ++x)
        src.set(x, 0, in[x]);
    // Each output pixel covers two inputs. BLACKONWHITE ANDs them, 0x80 & 0xFF = 0x80, and
    // WHITEONBLACK ORs them to 0xFF. HALFTONE averages and rounds a half up: (128 + 255) / 2 =
    // 191.5 gives 192, and 255 / 2 = 127.5 gives 128.
    struct {
        int mode;
        COLORREF a, b;
    } cases[] = {
        {BLACKONWHITE, 0x000080 & 0x0000FF, 0xFF0000 & 0x000000},
        {WHITEONBLACK, 0x000080 | 0x0000FF, 0xFF0000 | 0x000000},
        {HALFTONE, RGB(192, 0, 0), RGB(0, 0, 128)},
    };
    for (const auto& c : cases) {
        SetStretchBltMode(dst.dc, c.mode);
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
        EXPECT_EQ(dst.at(0, 0), c.a) << c.mode;
        EXPECT_EQ(dst.at(1, 0), c.b) << c.mode;
    }
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
    // COLORONCOLOR drops pixels instead of mixing them; which of the two survives is left open
    // here.
    EXPECT_TRUE(dst.at(0, 0) == in[0] || dst.at(0, 0) == in[1]);
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 8, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(big.row(0), (std::vector<COLORREF>{in[0], in[0], in[1], in[1], in[2], in[2], in[3], in[3]}));
    // A negative source width mirrors.
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 4, 1, src.dc, 3, 0, -4, 1, SRCCOPY));
    EXPECT_EQ(big.at(0, 0), in[3]);
    EXPECT_EQ(big.at(3, 0), in[0]);
    EXPECT_EQ(GetStretchBltMode(dst.dc), COLORONCOLOR);
}

TEST(Stretch, SameSizeFlipsTakeEachPixelOnceAndKeepToClipAndSource)
{
    Surface src(5, 3, 32);
    // Red rises by 40 per column and green by 60 per row, so no two pixels are alike. Red is at
    // least 10, so none can pass for kBefore or black.
    auto colour = [](int x, int y) { return static_cast<COLORREF>(RGB(40 * x + 10, 60 * y + 20, 7 * x + 11 * y + 1)); };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) src.set(x, y, colour(x, y));
    constexpr COLORREF kBefore = RGB(1, 2, 3);
    struct Case {
        const char* what;
        int sx, sy, sw, sh;
        bool clip;
        // The source pixel that lands on (x, y); outside 0..4 x 0..2 gives black. With `clip`
        // only x 1..3, y 1..2 are drawn.
        int (*fromX)(int);
        int (*fromY)(int);
    } cases[] = {
        {"mirror", 4, 0, -5, 3, false, [](int x) { return 4 - x; }, [](int y) { return y; }},
        {"flip", 0, 2, 5, -3, false, [](int x) { return x; }, [](int y) { return 2 - y; }},
        {"both", 4, 2, -5, -3, false, [](int x) { return 4 - x; }, [](int y) { return 2 - y; }},
        {"mirror clipped", 4, 0, -5, 3, true, [](int x) { return 4 - x; }, [](int y) { return y; }},
        {"flip clipped", 0, 2, 5, -3, true, [](int x) { return x; }, [](int y) { return 2 - y; }},
        {"mirror from partly outside", 6, 0, -5, 3, false, [](int x) { return 6 - x; }, [](int y) { return y; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface dst(5, 3, 32, kBefore);
        if (c.clip) IntersectClipRect(dst.dc, 1, 1, 4, 3);
        SetStretchBltMode(dst.dc, COLORONCOLOR);
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 5, 3, src.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
        SelectClipRgn(dst.dc, nullptr); // GetPixel reads only inside the clip
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool drawn = !c.clip || (x >= 1 && x <= 3 && y >= 1);
                const int fx = c.fromX(x), fy = c.fromY(y);
                // From start column 6, x = 0 and 1 map to source columns 6 and 5, which do not
                // exist, and must turn black. BitBlt differs: where it has no source it leaves the
                // destination as it was.
                const COLORREF want = !drawn ? kBefore : (fx >= 0 && fx < 5 && fy >= 0 && fy < 3) ? colour(fx, fy) : 0;
                EXPECT_EQ(dst.at(x, y), want) << x << "," << y;
            }
    }
}

TEST(Bitmaps, CreateBitmapRowsAreWordAlignedAndCreateDIBitmapInitialises)
{
    // The leftmost pixel is the highest bit, so 0x80 sets (0, 0) and 0x40 in the second row sets
    // (1, 1). Rows run from the top down.
    const uint8_t rows[4] = {0x80, 0x00, 0x40, 0x00}; // 2 rows of 1 bpp, 16-bit padded
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, rows);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mono);
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(dc, 1, 0), 0u);
    EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
    SelectObject(dc, old);
    DeleteObject(mono);

    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const uint8_t px[4] = {0xFF, 0, 0, 0}; // blue
    HDC screen = GetDC(0);
    // CBM_INIT makes the call copy px into the new bitmap; without it the pixels would stay unset.
    HBITMAP b = CreateDIBitmap(screen, &h, CBM_INIT, px, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS);
    ASSERT_NE(b, nullptr);
    old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 0, 0), kBlue);
    SelectObject(dc, old);
    DeleteObject(b);
    ReleaseDC(0, screen);
    DeleteDC(dc);
}

TEST(Bitmaps, ColourTableOfASelectedDIB)
{
    // Two entries are given, yet a 4-bit table has its full size, so the read returns 16.
    Surface s(2, 1, 4, 0, false, {{0, 0, 0, 0}, {0, 0, 255, 0}});
    RGBQUAD t[16] = {};
    ASSERT_EQ(GetDIBColorTable(s.dc, 0, 16, t), 16u);
    EXPECT_EQ(t[1].rgbRed, 255);
    const RGBQUAD blue{255, 0, 0, 0};
    // Starting at 15 leaves room for one entry, so one of the four asked for is written, and the
    // single RGBQUAD is enough to read from.
    ASSERT_EQ(SetDIBColorTable(s.dc, 15, 4, &blue), 1u); // only the entries the table has
    s.set(1, 0, kBlue);
    EXPECT_EQ(s.rowBits(0)[0] & 0x0F, 15);
    EXPECT_EQ(s.at(1, 0), kBlue);
}

TEST(Bitmaps, RefusesBadSizesAndFormats)
{
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 0, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // A start value other than null shows that the failing call itself resets the pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // A row of 400,000 bytes is fine, but 100,000 of them do not fit a 32-bit size, which must be
    // refused and not wrapped to a small one.
    h.biWidth = 100000;
    h.biHeight = 100000; // 40 GB
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    // The size is made valid again, so the depth of 7, which no DIB format has, is the one reason
    // left to refuse.
    h.biWidth = 2;
    h.biHeight = 2;
    h.biBitCount = 7;
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), nullptr);
}

} // namespace
