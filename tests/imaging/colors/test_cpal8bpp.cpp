// The eight-bit palette: the fixed tables, the table/GDI palette split, nearest entries,
// errors; and the octree palette of 32-bit pictures.
#include "imaging/cPal8bpp.h"

#include "ColorFixtures.h"
#include "imaging/cDib.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/Errors.h"

#include <gtest/gtest.h>
#include <set>

using colortest::Rgb;

namespace {

Rgb entry(const cPal8bpp& p, int i)
{
    return {p.rgbR(static_cast<vb::Byte>(i)), p.rgbG(static_cast<vb::Byte>(i)), p.rgbB(static_cast<vb::Byte>(i))};
}

using testing_support::errorOf;

TEST(cPal8bpp, FixedTables)
{
    cPal8bpp p;
    p.CreateHalftone(1);
    EXPECT_EQ(p.Entries(), 27);
    EXPECT_EQ(entry(p, 13), (Rgb{128, 128, 128}));
    EXPECT_EQ(entry(p, 26), (Rgb{255, 255, 255}));

    p.CreateHalftone(4);
    EXPECT_EQ(p.Entries(), 216);
    struct { int i; Rgb c; } cube[] = {{0, {0, 0, 0}}, {1, {51, 0, 0}}, {6, {0, 51, 0}}, {36, {0, 0, 51}},
                                       {215, {255, 255, 255}}, {216, {0, 0, 0}}};
    for (const auto& c : cube)
        EXPECT_EQ(entry(p, c.i), c.c) << c.i;

    const int sizes[] = {8, 27, 64, 125, 216};
    for (int l = 0; l <= 4; ++l) {
        p.CreateHalftone(l);
        EXPECT_EQ(p.Entries(), sizes[l]);
        EXPECT_EQ(entry(p, sizes[l] - 1), (Rgb{255, 255, 255})) << l;
    }
    p.CreateHalftone(2);
    EXPECT_EQ(entry(p, 1), (Rgb{85, 0, 0}));

    p.CreateWebsafe();
    EXPECT_EQ(p.Entries(), 256);
    struct { int i; Rgb c; } web[] = {{0, {0, 0, 0}}, {7, {192, 192, 192}}, {8, {51, 0, 0}}, {216, {0, 0, 0}},
                                      {217, {8, 8, 8}}, {247, {248, 248, 248}}, {248, {128, 128, 128}},
                                      {255, {255, 255, 255}}, {215, {204, 255, 255}}};
    for (const auto& c : web)
        EXPECT_EQ(entry(p, c.i), c.c) << c.i;
    std::set<int> colours;
    for (int i = 8; i <= 215; ++i) {
        const Rgb c = entry(p, i);
        colours.insert(c.r * 65536 + c.g * 256 + c.b);
    }
    EXPECT_EQ(colours.size(), 208u); // the cube without its corners, no repeats

    p.CreateEGA();
    EXPECT_EQ(p.Entries(), 16);
    EXPECT_EQ(entry(p, 1), (Rgb{128, 0, 0}));
    EXPECT_EQ(entry(p, 7), (Rgb{192, 192, 192}));
    EXPECT_EQ(entry(p, 8), (Rgb{128, 128, 128}));
    EXPECT_EQ(entry(p, 14), (Rgb{0, 255, 255}));

    struct { int levels, entries, step; } greys[] = {{0, 2, 255}, {1, 16, 17}, {2, 256, 1}};
    for (const auto& g : greys) {
        p.CreateGreyScale(g.levels);
        EXPECT_EQ(p.Entries(), g.entries);
        for (int i = 0; i < g.entries; ++i)
            ASSERT_EQ(entry(p, i), (Rgb{i * g.step, i * g.step, i * g.step})) << g.levels << " " << i;
        EXPECT_NE(p.hPal(), nullptr);
    }
}

TEST(cPal8bpp, GreyScaleTest)
{
    cPal8bpp p;
    EXPECT_FALSE(p.IsGreyScale());
    p.Initialize(0);
    EXPECT_FALSE(p.IsGreyScale());
    p.CreateGreyScale(0);
    EXPECT_TRUE(p.IsGreyScale());
    p.CreateEGA();
    EXPECT_FALSE(p.IsGreyScale());
    p.CreateHalftone(4);
    p.setEntries(1); // black alone
    EXPECT_TRUE(p.IsGreyScale());
}

TEST(cPal8bpp, TableAndGdiPalette)
{
    cPal8bpp p;
    p.SetPalette({10, 20, 30, 0, 40, 50, 60, 0, 1, 2});
    EXPECT_EQ(p.Entries(), 2);
    EXPECT_EQ(entry(p, 1), (Rgb{60, 50, 40}));
    EXPECT_EQ(entry(p, 2), (Rgb{0, 0, 0}));
    EXPECT_EQ(p.hPal(), nullptr);
    vb::Byte idx = 0;
    EXPECT_EQ(errorOf([&] { p.ClosestIndex(60, 50, 40, idx); }), 6);
    p.BuildLogicalPalette();
    ASSERT_NE(p.hPal(), nullptr);
    p.ClosestIndex(60, 50, 40, idx);
    EXPECT_EQ(idx, 1);
    std::vector<vb::Byte> out;
    p.GetPalette(out);
    EXPECT_EQ(out, (std::vector<vb::Byte>{10, 20, 30, 0, 40, 50, 60, 0}));

    p.CreateHalftone(4);
    p.ClosestIndex(250, 0, 0, idx);
    EXPECT_EQ(idx, 5);
    vb::Byte r, g, b;
    p.ClosestColor(250, 0, 0, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{255, 0, 0}));
    p.ClosestIndex(0, 0, 250, idx);
    EXPECT_EQ(idx, 180); // red and blue are not mixed up: 5 * 36

    // Writing an entry changes the table at once and the answers only after a rebuild.
    p.ClosestIndex(200, 0, 0, idx);
    EXPECT_EQ(idx, 4);
    p.setRgbR(5, 200);
    EXPECT_EQ(p.rgbR(5), 200);
    p.ClosestIndex(200, 0, 0, idx);
    EXPECT_EQ(idx, 4);
    p.BuildLogicalPalette();
    p.ClosestIndex(200, 0, 0, idx);
    EXPECT_EQ(idx, 5);

    // The count alone changes; only the first Entries take part after a rebuild.
    p.setEntries(2);
    p.BuildLogicalPalette();
    p.ClosestIndex(0, 0, 255, idx);
    EXPECT_LT(idx, 2);
    EXPECT_EQ(entry(p, 215), (Rgb{255, 255, 255}));
}

TEST(cPal8bpp, Errors)
{
    cPal8bpp p;
    vb::Byte v = 0;
    struct { const char* what; std::function<void()> f; int number; } cases[] = {
        {"no table: rgbR", [&] { (void)p.rgbR(0); }, 9},
        {"no table: lpPalette", [&] { (void)p.lpPalette(); }, 9},
        {"no palette: ClosestIndex", [&] { p.ClosestIndex(1, 2, 3, v); }, 6},
        {"no palette: ClosestColor", [&] { p.ClosestColor(1, 2, 3, v, v, v); }, 9},
        {"grey levels 3", [&] { p.CreateGreyScale(3); }, 11},
        {"halftone 5", [&] { p.CreateHalftone(5); }, 9},
        {"more than 256 entries", [&] { p.SetPalette(std::vector<vb::Byte>(1028, 0)); }, 9},
        {"Entries 257", [&] { p.setEntries(257); }, 9},
    };
    for (auto& c : cases)
        EXPECT_EQ(errorOf(c.f), c.number) << c.what;

    // A failed grey scale leaves an empty palette without a GDI palette.
    p.CreateEGA();
    EXPECT_EQ(errorOf([&] { p.CreateGreyScale(7); }), 11);
    EXPECT_EQ(p.Entries(), 0);
    EXPECT_EQ(p.hPal(), nullptr);
    // A failed halftone keeps the count and the GDI palette.
    p.CreateEGA();
    HPALETTE before = p.hPal();
    EXPECT_EQ(errorOf([&] { p.CreateHalftone(-1); }), 9);
    EXPECT_EQ(p.Entries(), 16);
    EXPECT_EQ(p.hPal(), before);
    p.Destroy();
    EXPECT_EQ(errorOf([&] { (void)p.rgbG(3); }), 9);
}

// ---- the octree -------------------------------------------------------------------------

TEST(Octree, FewColours)
{
    cDib d;
    cPal8bpp p;
    ASSERT_TRUE(colortest::make32(d, 5, 4, [](int, int) { return Rgb{12, 200, 77}; }));
    p.CreateOptimal(d, 256, 8, 1, 1, 1);
    EXPECT_EQ(p.Entries(), 1);
    EXPECT_EQ(entry(p, 0), (Rgb{12, 200, 77}));
    ASSERT_NE(p.hPal(), nullptr);

    // Two colours, in the order their leaves were first made.
    ASSERT_TRUE(colortest::make32(d, 4, 4, [](int x, int) { return x == 0 ? Rgb{250, 1, 1} : Rgb{3, 4, 5}; }));
    p.CreateOptimal(d, 256, 8, 1, 1, 1);
    ASSERT_EQ(p.Entries(), 2);
    EXPECT_EQ(entry(p, 0), (Rgb{250, 1, 1}));
    EXPECT_EQ(entry(p, 1), (Rgb{3, 4, 5}));
}

TEST(Octree, MeansRoundHalvesToEven)
{
    // Two reds in one leaf: with one level the root's children are the leaves, and 100/101
    // and 101/102 fall into the lower half of each channel.
    struct { int a, b, mean; } cases[] = {{100, 101, 100}, {101, 102, 102}, {0, 1, 0}, {127, 128, 128}};
    for (const auto& c : cases) {
        cDib d;
        cPal8bpp p;
        ASSERT_TRUE(colortest::make32(d, 2, 1, [&](int x, int) { return Rgb{x ? c.b : c.a, 0, 0}; }));
        p.CreateOptimal(d, 256, 1, 1, 1, 1);
        ASSERT_EQ(p.Entries(), 1) << c.a;
        EXPECT_EQ(p.rgbR(0), c.mean) << c.a << "+" << c.b;
    }
}

TEST(Octree, MidpointGoesLow)
{
    // 128 and 129 split at the first level: 128 stays below the midpoint.
    cDib d;
    cPal8bpp p;
    ASSERT_TRUE(colortest::make32(d, 2, 1, [](int x, int) { return Rgb{x ? 129 : 128, 0, 0}; }));
    p.CreateOptimal(d, 256, 1, 1, 1, 1);
    EXPECT_EQ(p.Entries(), 2);
    ASSERT_TRUE(colortest::make32(d, 2, 1, [](int x, int) { return Rgb{x ? 127 : 128, 0, 0}; }));
    p.CreateOptimal(d, 256, 1, 1, 1, 1);
    EXPECT_EQ(p.Entries(), 1);
}

TEST(Octree, AtMostNColours)
{
    cDib d;
    cPal8bpp p;
    // 4096 distinct colours.
    ASSERT_TRUE(colortest::make32(d, 64, 64, [](int x, int y) {
        return Rgb{x * 4, y * 4, (x * 7 + y * 13) & 255};
    }));
    p.CreateOptimal(d, 256, 8, 1, 1, 1);
    EXPECT_GT(p.Entries(), 128);
    EXPECT_LE(p.Entries(), 256);
    EXPECT_GT(p.octreeTableSize(), 50);

    // Below 8 colours, each of the root's eight children may stay a colour of its own.
    ASSERT_TRUE(colortest::make32(d, 8, 1, [](int x, int) {
        return Rgb{(x & 1) ? 255 : 0, (x & 2) ? 255 : 0, (x & 4) ? 255 : 0};
    }));
    p.CreateOptimal(d, 2, 8, 1, 1, 1);
    EXPECT_EQ(p.Entries(), 8);

    // Every pixel of a reduced picture finds a palette colour near it.
    ASSERT_TRUE(colortest::make32(d, 40, 40, [](int x, int y) { return Rgb{x * 6, y * 6, 90}; }));
    p.CreateOptimal(d, 16, 8, 1, 1, 1);
    EXPECT_LE(p.Entries(), 16);
    vb::Byte r, g, b;
    p.ClosestColor(0, 0, 90, r, g, b);
    EXPECT_LT(std::abs(r - 0) + std::abs(g - 0) + std::abs(b - 90), 80);
}

TEST(Octree, TableGrowsByATenth)
{
    // Each colour of 60 distinct greys below the midpoint needs fresh nodes all the way down.
    cDib d;
    cPal8bpp p;
    ASSERT_TRUE(colortest::make32(d, 1, 1, [](int, int) { return Rgb{0, 0, 0}; }));
    p.CreateOptimal(d, 256, 8, 1, 1, 1);
    EXPECT_EQ(p.octreeTableSize(), 50); // root and 8 nodes down to the leaf
    ASSERT_TRUE(colortest::make32(d, 6, 1, [](int x, int) { return Rgb{x * 45, 0, 0}; }));
    p.CreateOptimal(d, 256, 8, 1, 1, 1);
    // Past 50 nodes the table grows to round(n * 1.1): 56, then 63, then 69.
    const vb::Long size = p.octreeTableSize();
    EXPECT_TRUE(size == 50 || size == 56 || size == 63 || size == 69) << size;
    EXPECT_EQ(p.Entries(), 6);
}

TEST(Octree, OtherDepthsAndLevels)
{
    cDib d24, d32;
    cPal8bpp p;
    p.CreateEGA();
    ASSERT_TRUE(d24.Create(4, 4, 24));
    HPALETTE before = p.hPal();
    p.CreateOptimal(d24, 256, 8, 1, 1, 1);
    EXPECT_EQ(p.Entries(), 16);
    EXPECT_EQ(p.hPal(), before);
    EXPECT_EQ(entry(p, 9), (Rgb{255, 0, 0}));

    ASSERT_TRUE(colortest::make32(d32, 16, 16, [](int x, int y) { return Rgb{x * 16, y * 16, 0}; }));
    EXPECT_EQ(errorOf([&] { p.CreateOptimal(d32, 256, 300, 1, 1, 1); }), 6);
    EXPECT_EQ(errorOf([&] { p.CreateOptimal(d32, 256, -1, 1, 1, 1); }), 6);
    EXPECT_EQ(errorOf([&] { p.CreateOptimal(d32, 4, 9, 1, 1, 1); }), 9);
    EXPECT_EQ(errorOf([&] { p.CreateOptimal(d32, 256, 0, 1, 1, 1); }), 9);
    EXPECT_EQ(errorOf([&] { p.CreateOptimal(d32, 300, 8, 1, 1, 1); }), 0); // 256 colours here
}

} // namespace
