// Reduction to eight bits: the tables, the six variants, the error shares and the borders of
// the diffusion, the palette of the result.
#include "imaging/mDither8bpp.h"

#include "ColorFixtures.h"
#include "imaging/cDib.h"
#include "imaging/cPal8bpp.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/Errors.h"

#include <gtest/gtest.h>
#include <vector>

using colortest::Rgb;
namespace md = mDither8bpp;

namespace {

struct Reduction {
    cDib src, dst;
    cPal8bpp pal;
    void run(int kind, int method)
    {
        md::InitDitherTables();
        md::SetPaletteType(kind);
        md::SetDitherMethod(method);
        md::DitherDib(src, dst, pal);
    }
};

TEST(Dither, Tables)
{
    md::InitDitherTables();
    struct { int e, s1, s3, s5, s7; } shares[] = {{8, 0, 2, 2, 4}, {-8, 0, -2, -2, -4}, {0, 0, 0, 0, 0},
                                                  {16, 1, 3, 5, 7}, {255, 16, 48, 80, 112}, {-255, -16, -48, -80, -112}};
    for (const auto& s : shares) {
        EXPECT_EQ(md::ErrShare(1, s.e), s.s1) << s.e;
        EXPECT_EQ(md::ErrShare(3, s.e), s.s3) << s.e;
        EXPECT_EQ(md::ErrShare(5, s.e), s.s5) << s.e;
        EXPECT_EQ(md::ErrShare(7, s.e), s.s7) << s.e;
    }
    const int m51[4][4] = {{3, 29, 10, 35}, {41, 16, 48, 22}, {13, 38, 6, 32}, {51, 26, 45, 19}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(md::Matrix51(x, y), m51[y][x]) << x << "," << y;
    EXPECT_EQ(md::Matrix16(1, 3), 8);
    struct { int j, l6, l16; } levels[] = {{-51, 0, 0}, {25, 0, 1}, {26, 1, 2}, {255, 5, 15}, {280, 5, 15},
                                           {76, 1, 4}, {77, 2, 5}, {-8, 0, 0}, {8, 0, 0}, {9, 0, 1}};
    for (const auto& l : levels) {
        EXPECT_EQ(md::Level6(l.j), l.l6) << l.j;
        EXPECT_EQ(md::Level16(l.j), l.l16) << l.j;
    }
}

TEST(Dither, BrowserNearest)
{
    struct { Rgb c; int index; } cases[] = {{{255, 255, 255}, 215}, {{0, 0, 0}, 0}, {{25, 25, 25}, 0},
                                            {{26, 26, 26}, 43}, {{255, 0, 0}, 5}, {{0, 0, 255}, 180}};
    for (const auto& c : cases) {
        Reduction r;
        ASSERT_TRUE(colortest::make32(r.src, 3, 2, [&](int, int) { return c.c; }));
        r.run(0, 0);
        EXPECT_EQ(colortest::index8(r.dst, 2, 1), c.index) << c.c.r << "," << c.c.g << "," << c.c.b;
    }
}

TEST(Dither, ResultShapeAndPalette)
{
    for (int kind = 0; kind <= 1; ++kind)
        for (int method = 0; method <= 2; ++method) {
            Reduction r;
            ASSERT_TRUE(colortest::make32(r.src, 7, 5, [](int x, int y) { return Rgb{x * 36, y * 60, 100}; }));
            std::vector<uint8_t> before(r.src.lpBits(), r.src.lpBits() + r.src.Size());
            r.run(kind, method);
            EXPECT_EQ(std::vector<uint8_t>(r.src.lpBits(), r.src.lpBits() + r.src.Size()), before)
                << kind << method;
            EXPECT_EQ(r.dst.bpp(), 8);
            EXPECT_EQ(r.dst.Width(), 7);
            EXPECT_EQ(r.dst.Height(), 5);
            std::vector<vb::Byte> table;
            r.dst.GetPalette(table);
            ASSERT_EQ(table.size(), 1024u);
            EXPECT_EQ(0, std::memcmp(table.data(), r.pal.lpPalette(), 1024)) << kind << method;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    ASSERT_LT(colortest::index8(r.dst, x, y), r.pal.Entries());
            if (kind == 0) {
                EXPECT_EQ(r.pal.Entries(), 216);
                for (int i = 216; i < 256; ++i)
                    ASSERT_EQ(table[i * 4] + table[i * 4 + 1] + table[i * 4 + 2], 0);
            }
        }
}

TEST(Dither, BrowserOrderedGrey128)
{
    Reduction r;
    ASSERT_TRUE(colortest::make32(r.src, 8, 8, [](int, int) { return Rgb{128, 128, 128}; }));
    r.run(0, 1);
    int level3 = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int idx = colortest::index8(r.dst, x, y);
            const int want = md::Matrix51(x, y) <= 26 ? 3 : 2;
            ASSERT_EQ(idx, want * 43) << x << "," << y;
            level3 += want == 3;
            EXPECT_EQ(idx, colortest::index8(r.dst, x % 4, y % 4));
        }
    EXPECT_EQ(level3, 32);
}

TEST(Dither, OrderedKeepsExactLevels)
{
    for (int k : {0, 2, 5}) {
        Reduction r;
        ASSERT_TRUE(colortest::make32(r.src, 4, 4, [&](int, int) { return Rgb{51 * k, 51 * k, 51 * k}; }));
        r.run(0, 1);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(colortest::index8(r.dst, x, y), 43 * k);
    }
    // The optimal palette of a grey picture 17k + 8: level k + 1 where Matrix16 <= 7.
    Reduction r;
    ASSERT_TRUE(colortest::make32(r.src, 4, 4, [](int x, int y) {
        // the palette must hold 17*5 and 17*6; the pixels of interest are 17*5+8 = 93
        return (x + y == 0) ? Rgb{85, 85, 85} : (x == 3 && y == 3) ? Rgb{102, 102, 102} : Rgb{93, 93, 93};
    }));
    r.run(1, 1);
    vb::Byte lo = 0, hi = 0;
    r.pal.ClosestIndex(85, 85, 85, lo);
    r.pal.ClosestIndex(102, 102, 102, hi);
    ASSERT_NE(lo, hi);
    int up = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            if ((x + y == 0) || (x == 3 && y == 3))
                continue;
            const bool toHigher = md::Matrix16(x, y) <= 7;
            EXPECT_EQ(colortest::index8(r.dst, x, y), toHigher ? hi : lo) << x << "," << y;
            up += toHigher;
        }
    EXPECT_EQ(up, 5); // 7 of 16, less (0,0) and (3,3), whose elements are 1 and 6
}

// The error of one pixel goes 7/16 to the right, 5/16 below, 3/16 below left and 1/16 below
// right (each share rounded, halves to even). The working copy is private, so each share is
// seen through the neighbour that receives it: on the browser cube a red of 25 is level 0 and
// 26 is level 1, so a neighbour of 26 - share turns to level 1 exactly when it gets the whole
// share, and one of 25 - share stays at level 0 exactly when it gets no more. The source pixel
// (1,0) of a 3 x 2 picture has the error +25 (red 76, level 1 = 51) or -25 (red 26, level 1):
// the shares are +-11, +-8, +-5 and +-2. The pixels that pass their own error on to the
// neighbour of a case are chosen to land exactly on level 1 (51), so they pass nothing.
TEST(Dither, DiffusionGivesSevenFiveThreeAndOneSixteenths)
{
    struct Neighbour {
        const char* what;
        int x, y;
        int share; // of +25
    } neighbours[] = {{"right, 7/16", 2, 0, 11}, {"below, 5/16", 1, 1, 8}, {"below left, 3/16", 0, 1, 5},
                      {"below right, 1/16", 2, 1, 2}};
    for (const Neighbour& n : neighbours)
        for (int sign : {1, -1})
            for (bool whole : {true, false}) {
                const int share = sign * n.share;
                int red[2][3] = {{0, sign > 0 ? 76 : 26, 0}, {0, 0, 0}};
                // What the pixels between the source and the neighbour get from the source: set so
                // that they land on 51 and pass nothing further.
                if (n.y == 1) {
                    red[0][2] = 51 - sign * 11; // the right one
                    red[1][0] = 51 - sign * 5;  // below left, which passes to the right
                }
                if (n.x == 2 && n.y == 1) red[1][1] = 51 - sign * 8; // below, which passes to the right
                red[n.y][n.x] = (whole ? 26 : 25) - share;
                Reduction r;
                ASSERT_TRUE(colortest::make32(r.src, 3, 2, [&](int x, int y) { return Rgb{red[y][x], 0, 0}; }));
                r.run(0, 2);
                EXPECT_EQ(colortest::index8(r.dst, 1, 0), 1) << n.what;
                EXPECT_EQ(colortest::index8(r.dst, n.x, n.y), whole ? 1 : 0)
                    << n.what << ", error " << 25 * sign << ", neighbour " << red[n.y][n.x];
            }
}

// The working copy itself is private, so the shares are observed through pixels that sit on
// a rounding edge: red 25 is level 0, red 26 is level 1.
TEST(Dither, DiffusionReachesOnlyNeighboursInside)
{
    struct { const char* what; int w, h; int x, y; bool flips; } cases[] = {
        // the error +8 of (0,0) pushes the right neighbour (25 + 4 = 29 -> level 1).
        {"right", 2, 1, 1, 0, true},
        {"below", 1, 2, 0, 1, true},   // 25 + 2 -> level 1: a picture one pixel wide passes down
    };
    for (const auto& c : cases) {
        Reduction r;
        ASSERT_TRUE(colortest::make32(r.src, c.w, c.h, [](int x, int y) {
            return (x == 0 && y == 0) ? Rgb{59, 0, 0} : Rgb{25, 0, 0};
        }));
        r.run(0, 2);
        EXPECT_EQ(colortest::index8(r.dst, c.x, c.y), c.flips ? 1 : 0) << c.what;
    }
    // The last row passes error to the right only; within 3 nothing is passed.
    {
        Reduction r;
        ASSERT_TRUE(colortest::make32(r.src, 3, 1, [](int x, int) { return x == 0 ? Rgb{54, 0, 0} : Rgb{25, 0, 0}; }));
        r.run(0, 2); // error 3: not passed on
        EXPECT_EQ(colortest::index8(r.dst, 1, 0), 0);
    }
    {
        Reduction r; // error -8 of (0,0) = 43 -> level 1 (51): the right one 26 - 4 = 22 -> 0
        ASSERT_TRUE(colortest::make32(r.src, 2, 1, [](int x, int) { return x == 0 ? Rgb{43, 0, 0} : Rgb{26, 0, 0}; }));
        r.run(0, 2);
        EXPECT_EQ(colortest::index8(r.dst, 0, 0), 1);
        EXPECT_EQ(colortest::index8(r.dst, 1, 0), 0);
    }
}

TEST(Dither, OptimalPaletteAndThumbnails)
{
    // A few colours come back exactly; the palette follows the picture.
    Reduction r;
    const Rgb colours[] = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {250, 250, 0}};
    ASSERT_TRUE(colortest::make32(r.src, 16, 16, [&](int x, int y) { return colours[(x / 8) + 2 * (y / 8)]; }));
    r.run(1, 0);
    EXPECT_EQ(r.pal.Entries(), 4);
    for (int q = 0; q < 4; ++q) {
        const int idx = colortest::index8(r.dst, (q % 2) * 8 + 3, (q / 2) * 8 + 3);
        EXPECT_NEAR(r.pal.rgbR(idx), colours[q].r, 9);
        EXPECT_NEAR(r.pal.rgbG(idx), colours[q].g, 9);
        EXPECT_NEAR(r.pal.rgbB(idx), colours[q].b, 9);
    }
    // Very wide and very tall pictures: the thumbnail is still at least one pixel high.
    for (auto [w, h] : {std::pair{2000, 1}, std::pair{1, 2000}, std::pair{1, 1}}) {
        Reduction t;
        ASSERT_TRUE(colortest::make32(t.src, w, h, [](int x, int y) { return Rgb{(x + y) % 256, 9, 9}; }));
        t.run(1, 2);
        EXPECT_GT(t.pal.Entries(), 0) << w << "x" << h;
        EXPECT_EQ(t.dst.Width(), w);
    }
}

TEST(Dither, OtherKindsAndDepths)
{
    Reduction r;
    ASSERT_TRUE(colortest::make32(r.src, 4, 4, [](int, int) { return Rgb{255, 255, 255}; }));
    r.pal.CreateEGA();
    r.run(7, 0); // unknown kind: the palette stays, and no variant writes a pixel
    EXPECT_EQ(r.pal.Entries(), 16);
    EXPECT_EQ(colortest::index8(r.dst, 0, 0), 0);
    r.run(0, 0);
    EXPECT_EQ(colortest::index8(r.dst, 0, 0), 215);
    r.run(0, 9); // unknown method: no pixel is written
    EXPECT_EQ(colortest::index8(r.dst, 3, 3), 0);

    cDib d24, out;
    cPal8bpp p;
    ASSERT_TRUE(d24.Create(4, 4, 24));
    const int number = testing_support::errorOf([&] { md::DitherDib(d24, out, p); });
    EXPECT_EQ(number, 5);
}

} // namespace
