// Draw modes, shape geometry, flood fill, regions and palettes.
#include "GdiFixture.h"

#include <gtest/gtest.h>

using namespace gdi_test;

namespace {

// Draws lines, shapes, flood fills and region fills on small surfaces and compares the result
// pixel by pixel, in the shape tests as a text picture. A surface starts in a known colour, pen or
// brush go into its context, a figure is drawn, and the pixels are read back through at, row,
// count or picture. The shape tests hold pen and brush in a scope guard, while the others select
// and restore by hand. Tests of region points, palettes, MulDiv and saved contexts look mainly at
// return values.
struct Rop2Case {
    int mode;
    COLORREF out; // pen 0x00F0F0 over 0x0FFF00
};

class DrawModes : public testing::TestWithParam<std::tuple<Rop2Case, int>> {};

TEST_P(DrawModes, OnePixelLineCombinesPenAndScreen)
{
    const auto [c, bpp] = GetParam();
    Surface s(3, 1, bpp, 0x0FFF00);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x00F0F0);
    HGDIOBJ old = SelectObject(s.dc, pen);
    // SetROP2 returns the mode it replaces, so this also checks that a new context starts with
    // R2_COPYPEN.
    EXPECT_EQ(SetROP2(s.dc, c.mode), R2_COPYPEN);
    MoveToEx(s.dc, 0, 0, nullptr);
    ASSERT_TRUE(LineTo(s.dc, 1, 0)); // one pixel: the end point is left out
    EXPECT_EQ(s.at(0, 0), c.out) << "mode " << c.mode;
    EXPECT_EQ(s.at(1, 0), 0x0FFF00u);
    SelectObject(s.dc, old);
    DeleteObject(pen);
}

// Pen and screen bits meet in all four pairings, so the sixteen modes give sixteen different
// results. R2_MASKPENNOT, for one, is pen and not screen: 0x00F0F0 & 0xF000FF = 0x0000F0.
INSTANTIATE_TEST_SUITE_P(
    Sixteen, DrawModes,
    testing::Combine(testing::Values(Rop2Case{R2_BLACK, 0x000000}, Rop2Case{R2_NOTMERGEPEN, 0xF0000F},
                                     Rop2Case{R2_MASKNOTPEN, 0x0F0F00}, Rop2Case{R2_NOTCOPYPEN, 0xFF0F0F},
                                     Rop2Case{R2_MASKPENNOT, 0x0000F0}, Rop2Case{R2_NOT, 0xF000FF},
                                     Rop2Case{R2_XORPEN, 0x0F0FF0}, Rop2Case{R2_NOTMASKPEN, 0xFF0FFF},
                                     Rop2Case{R2_MASKPEN, 0x00F000}, Rop2Case{R2_NOTXORPEN, 0xF0F00F},
                                     Rop2Case{R2_NOP, 0x0FFF00}, Rop2Case{R2_MERGENOTPEN, 0xFFFF0F},
                                     Rop2Case{R2_COPYPEN, 0x00F0F0}, Rop2Case{R2_MERGEPENNOT, 0xF0F0FF},
                                     Rop2Case{R2_MERGEPEN, 0x0FFFF0}, Rop2Case{R2_WHITE, 0xFFFFFF}),
                     testing::Values(32, 24)));

// The pixels of a surface as a picture: '#' pen, 'o' brush, '.' untouched.
std::vector<std::string> picture(const Surface& s, COLORREF pen, COLORREF brush)
{
    std::vector<std::string> out;
    for (int y = 0; y < s.h; ++y) {
        std::string r;
        for (int x = 0; x < s.w; ++x) {
            const COLORREF c = s.at(x, y);
            // The pen is tested first, and a colour that is neither pen nor brush shows as '.',
            // which includes the background colour in the gaps of a styled pen.
            r += c == pen ? '#' : c == brush ? 'o' : '.';
        }
        out.push_back(r);
    }
    return out;
}

// Takes ownership of the pen and brush it is given: the destructor puts the old objects back and
// then deletes both. It keeps only a reference to the surface, which has to outlive it.
struct Drawn {
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ oldPen, oldBrush;
    Surface& s;
    Drawn(Surface& s_, HPEN p, HBRUSH b) : pen(p), brush(b), s(s_)
    {
        oldPen = SelectObject(s.dc, pen);
        oldBrush = SelectObject(s.dc, brush);
    }
    ~Drawn()
    {
        SelectObject(s.dc, oldPen);
        SelectObject(s.dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
};

TEST(Geometry, RectangleCoversLeftTopToRightBottomLessOne)
{
    Surface s(7, 5, 32, kWhite);
    {
        Drawn d(s, CreatePen(PS_SOLID, 1, kRed), CreateSolidBrush(kBlue));
        ASSERT_TRUE(Rectangle(s.dc, 1, 1, 6, 5));
    }
    EXPECT_EQ(picture(s, kRed, kBlue), (std::vector<std::string>{".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####."}));
}

TEST(Geometry, RectangleWithoutPenIsOnePixelSmaller)
{
    Surface s(6, 4, 32, kWhite);
    {
        Drawn d(s, static_cast<HPEN>(GetStockObject(NULL_PEN)), CreateSolidBrush(kBlue));
        // With a pen this box would cover x 1 to 4 and y 1 to 3. Without one the last column and
        // row go too, which leaves 3 x 2 brush pixels.
        ASSERT_TRUE(Rectangle(s.dc, 1, 1, 5, 4));
    }
    EXPECT_EQ(picture(s, kRed, kBlue), (std::vector<std::string>{"......", ".ooo..", ".ooo..", "......"}));
}

TEST(Geometry, EllipseStaysInsideItsBoxAndIsSymmetric)
{
    Surface s(12, 12, 32, kWhite);
    {
        Drawn d(s, CreatePen(PS_SOLID, 1, kRed), CreateSolidBrush(kBlue));
        // The box holds pixels 1 to 10 of a 12-pixel surface, so mirroring i to 11 - i maps it
        // onto itself; the symmetry loop below depends on that.
        ASSERT_TRUE(Ellipse(s.dc, 1, 1, 11, 11));
    }
    const auto p = picture(s, kRed, kBlue);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(p[0][size_t(i)], '.');
        EXPECT_EQ(p[11][size_t(i)], '.');
        EXPECT_EQ(p[size_t(i)][11], '.');
    }
    EXPECT_EQ(p[1][5], '#');  // top of the outline
    EXPECT_EQ(p[10][5], '#'); // bottom: pixel 10 = right/bottom edge less one
    EXPECT_EQ(p[5][1], '#');
    EXPECT_EQ(p[5][10], '#');
    EXPECT_EQ(p[1][1], '.');  // corners stay out
    EXPECT_EQ(p[5][5], 'o');
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(p[size_t(y)][size_t(x)], p[size_t(y)][size_t(11 - x)]) << x << "," << y;
            EXPECT_EQ(p[size_t(y)][size_t(x)], p[size_t(11 - y)][size_t(x)]) << x << "," << y;
        }
}

TEST(Geometry, PolylineAndPolygon)
{
    Surface s(6, 6, 32, kWhite);
    {
        Drawn d(s, CreatePen(PS_SOLID, 1, kRed), CreateSolidBrush(kBlue));
        const POINT tri[3] = {{0, 0}, {5, 0}, {0, 5}};
        // Polygon closes the figure itself: column 0 is drawn by the edge from the last point back
        // to the first.
        ASSERT_TRUE(Polygon(s.dc, tri, 3));
    }
    const auto p = picture(s, kRed, kBlue);
    EXPECT_EQ(p[0], "######");
    EXPECT_EQ(p[1][0], '#');
    EXPECT_EQ(p[1][1], 'o');
    EXPECT_EQ(p[5][5], '.');
    // Polyline: each segment leaves out its end, the last point is not drawn.
    Surface l(5, 1, 32, kWhite);
    {
        Drawn d(l, CreatePen(PS_SOLID, 1, kRed), CreateSolidBrush(kBlue));
        const POINT pts[3] = {{0, 0}, {2, 0}, {4, 0}};
        SetROP2(l.dc, R2_XORPEN); // the joint would cancel out if drawn twice
        ASSERT_TRUE(Polyline(l.dc, pts, 3));
    }
    EXPECT_EQ(l.row(0), (std::vector<COLORREF>{kWhite ^ kRed, kWhite ^ kRed, kWhite ^ kRed, kWhite ^ kRed, kWhite}));
}

TEST(Geometry, StyledAndWidePens)
{
    Surface s(30, 1, 32, kWhite);
    {
        Drawn d(s, CreatePen(PS_DOT, 1, kRed), CreateSolidBrush(kBlue));
        SetBkMode(s.dc, TRANSPARENT);
        MoveToEx(s.dc, 0, 0, nullptr);
        LineTo(s.dc, 30, 0);
    }
    // Dots of three pixels and gaps of three.
    EXPECT_EQ(picture(s, kRed, kBlue)[0], "###...###...###...###...###...");
    Surface w(9, 9, 32, kWhite);
    {
        Drawn d(w, CreatePen(PS_SOLID, 3, kRed), CreateSolidBrush(kBlue));
        MoveToEx(w.dc, 4, 0, nullptr);
        LineTo(w.dc, 4, 9);
    }
    const auto p = picture(w, kRed, kBlue);
    // A pen three wide is centred on x = 4 and covers 3 to 5. The middle row is checked, away from
    // the ends of the line.
    EXPECT_EQ(p[4], "...###...");
}

TEST(Geometry, StyledPenRunsRoundARectangle)
{
    // The dots run clockwise from the top-left corner; transparent gaps keep what was there,
    // opaque ones take the background colour; the inside takes the brush.
    for (int mode : {TRANSPARENT, OPAQUE}) {
        SCOPED_TRACE(mode);
        Surface s(12, 5, 32, kWhite);
        {
            Drawn d(s, CreatePen(PS_DOT, 1, kRed), CreateSolidBrush(kGreen));
            SetBkMode(s.dc, mode);
            SetBkColor(s.dc, kBlue);
            ASSERT_TRUE(Rectangle(s.dc, 0, 0, 12, 5));
        }
        const auto p = picture(s, kRed, kGreen);
        EXPECT_EQ(p[0], "###...###...");
        // With three on and three off, x = 4 falls in the first gap. picture shows '.' there in
        // both modes, so the colour is read directly.
        EXPECT_EQ(s.at(4, 0), mode == OPAQUE ? kBlue : kWhite);
        EXPECT_EQ(p[2].substr(1, 10), "oooooooooo");
        // Counted clockwise from the corner, (11, 2) is step 13, and 13 % 6 = 1 lies in a dot.
        EXPECT_EQ(p[2][11], '#') << "the right edge carries on the pattern";
    }
}

TEST(FloodFill, SurfaceFillStopsAtARingAndAtDiagonalGaps)
{
    // A blue ring on white; inside and outside are both white.
    Surface s(7, 7, 32, kWhite);
    // The ring is the border of a 5 x 5 square: 25 - 9 = 16 pixels, with the corners set twice.
    for (int i = 1; i <= 5; ++i) {
        s.set(i, 1, kBlue);
        s.set(i, 5, kBlue);
        s.set(1, i, kBlue);
        s.set(5, i, kBlue);
    }
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(s.dc, red);
    ASSERT_TRUE(ExtFloodFill(s.dc, 3, 3, kWhite, FLOODFILLSURFACE));
    EXPECT_EQ(s.count(kRed), 9);
    EXPECT_EQ(s.at(0, 0), kWhite);
    // A start pixel of another colour fills nothing.
    EXPECT_FALSE(ExtFloodFill(s.dc, 0, 0, kGreen, FLOODFILLSURFACE));
    EXPECT_FALSE(ExtFloodFill(s.dc, -1, 0, kWhite, FLOODFILLSURFACE));
    // Border fill from outside: everything up to the blue border, the ring and its inside stay.
    ASSERT_TRUE(ExtFloodFill(s.dc, 0, 0, kBlue, FLOODFILLBORDER));
    // The 9 red pixels inside are left from the first fill. The 49 - 25 = 24 outside the ring are
    // new, and 24 + 9 = 33.
    EXPECT_EQ(s.count(kRed), 49 - 16);
    EXPECT_EQ(s.count(kBlue), 16);
    SelectObject(s.dc, old);

    // Two white squares that touch only at a corner: 4-connected, the second stays white.
    Surface d(4, 4, 32, kBlue);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            d.set(x, y, kWhite);
            d.set(x + 2, y + 2, kWhite);
        }
    old = SelectObject(d.dc, red);
    ASSERT_TRUE(ExtFloodFill(d.dc, 0, 0, kWhite, FLOODFILLSURFACE));
    EXPECT_EQ(d.count(kRed), 4);
    EXPECT_EQ(d.at(3, 3), kWhite);
    // Filling with the colour that is already there ends (and changes nothing).
    HBRUSH white = CreateSolidBrush(kWhite);
    SelectObject(d.dc, white);
    // With the new colour equal to the old, a painted pixel looks unvisited, so a fill that went
    // by colour alone would not end.
    ASSERT_TRUE(ExtFloodFill(d.dc, 3, 3, kWhite, FLOODFILLSURFACE));
    EXPECT_EQ(d.count(kWhite), 4);
    SelectObject(d.dc, old);
    DeleteObject(red);
    DeleteObject(white);
}

TEST(FloodFill, ExactColourOnlyAndAt8Bpp)
{
    Surface s(3, 1, 32);
    s.set(0, 0, 0x808080);
    s.set(1, 0, 0x808081); // one step apart: not the same surface
    s.set(2, 0, 0x808080);
    // Byte 11 is the fourth byte of pixel 2 (2 * 4 + 3); the row check below must still read that
    // pixel as 0x808080.
    gdi::lookupBitmap(s.bmp)->row(0)[11] = 0xFF; // the fourth byte does not count
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(s.dc, red);
    ASSERT_TRUE(ExtFloodFill(s.dc, 0, 0, 0x808080, FLOODFILLSURFACE));
    EXPECT_EQ(s.row(0), (std::vector<COLORREF>{kRed, 0x808081, 0x808080}));
    SelectObject(s.dc, old);

    // The entries are white, red and black, so the brush's red has an exact match and the filled
    // pixels read back as kRed.
    Surface p(3, 1, 8, 0, false, {{255, 255, 255, 0}, {0, 0, 255, 0}, {0, 0, 0, 0}});
    p.set(0, 0, kWhite);
    p.set(1, 0, kWhite);
    p.set(2, 0, 0);
    old = SelectObject(p.dc, red);
    ASSERT_TRUE(ExtFloodFill(p.dc, 1, 0, kWhite, FLOODFILLSURFACE));
    EXPECT_EQ(p.row(0), (std::vector<COLORREF>{kRed, kRed, 0}));
    SelectObject(p.dc, old);
    DeleteObject(red);
}

TEST(Regions, PolygonFillModesPointTestsAndCombining)
{
    // A pentagram: the centre is inside by WINDING and outside by ALTERNATE.
    const POINT star[5] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
    // The outline winds round the centre twice: that is not zero, so WINDING counts it as inside,
    // but it is even, so ALTERNATE does not. The tips are wound round once and belong to both.
    HRGN wind = CreatePolygonRgn(star, 5, WINDING);
    HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE);
    EXPECT_TRUE(PtInRegion(wind, 50, 50));
    EXPECT_FALSE(PtInRegion(alt, 50, 50));
    EXPECT_TRUE(PtInRegion(wind, 50, 10));
    EXPECT_TRUE(PtInRegion(alt, 50, 10));
    EXPECT_FALSE(PtInRegion(wind, 0, 0));
    // A rectangle polygon leaves out its right and bottom edges.
    const POINT box[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    HRGN r = CreatePolygonRgn(box, 4, ALTERNATE);
    RECT bb{};
    EXPECT_EQ(GetRgnBox(r, &bb), SIMPLEREGION);
    EXPECT_EQ(bb.right, 10);
    EXPECT_EQ(bb.bottom, 10);
    EXPECT_TRUE(PtInRegion(r, 9, 9));
    EXPECT_FALSE(PtInRegion(r, 10, 5));
    HRGN e = CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_FALSE(PtInRegion(e, 0, 0));
    EXPECT_TRUE(PtInRegion(e, 5, 5));
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, r, e, RGN_DIFF), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(out, 0, 0));
    EXPECT_FALSE(PtInRegion(out, 5, 5));
    EXPECT_EQ(CombineRgn(out, r, e, RGN_AND), COMPLEXREGION);
    // The ellipse lies within the box, so their intersection must be the ellipse itself.
    EXPECT_TRUE(EqualRgn(out, e));
    for (HRGN h : {wind, alt, r, e, out})
        DeleteObject(h);
}

TEST(Regions, FillRgnFollowsTheDrawModeAndTheFreeFormShot)
{
    // The free-form shot: a mask pen fill leaves the polygon black on white.
    Surface s(10, 10, 32, kWhite);
    const POINT tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN rgn = CreatePolygonRgn(tri, 3, WINDING);
    HBRUSH black = CreateSolidBrush(0);
    SetROP2(s.dc, R2_MASKPEN);
    // FillRgn takes its brush as an argument and combines it by the draw mode. Here white & 0 = 0;
    // with XOR further down 0 ^ red = red, then red ^ red = 0.
    ASSERT_TRUE(FillRgn(s.dc, rgn, black));
    EXPECT_EQ(s.at(1, 1), 0u);
    EXPECT_EQ(s.at(9, 9), kWhite);
    // XOR twice restores.
    SetROP2(s.dc, R2_XORPEN);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRgn(s.dc, rgn, red);
    EXPECT_EQ(s.at(1, 1), kRed);
    FillRgn(s.dc, rgn, red);
    EXPECT_EQ(s.at(1, 1), 0u);
    DeleteObject(rgn);
    DeleteObject(black);
    DeleteObject(red);
}

TEST(Palettes, NearestIndexIsSquaredDistanceLowestOnTies)
{
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 4;
    // PALETTEENTRY runs red, green, blue, the reverse of RGBQUAD.
    lp->palPalEntry[0] = {0, 0, 0, 0};
    lp->palPalEntry[1] = {100, 0, 0, 0};
    lp->palPalEntry[2] = {0, 100, 0, 0};
    lp->palPalEntry[3] = {100, 0, 0, 0};
    HPALETTE pal = CreatePalette(lp);
    ASSERT_NE(pal, nullptr);
    // (50, 50, 0) is 5000 from all four entries, so 0 wins. (49, 0, 0) is 2401 from black and 2601
    // from entry 1, and 51 turns that round. White is equally far from 1, 2 and 3, and 1 is the
    // lowest.
    struct {
        COLORREF c;
        UINT index;
    } cases[] = {{RGB(0, 0, 0), 0}, {RGB(90, 0, 0), 1}, {RGB(50, 50, 0), 0}, {RGB(0, 60, 0), 2},
                 {RGB(49, 0, 0), 0}, {RGB(51, 0, 0), 1}, {RGB(255, 255, 255), 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GetNearestPaletteIndex(pal, c.c), c.index) << std::hex << c.c;
    PALETTEENTRY e{};
    EXPECT_EQ(GetPaletteEntries(pal, 2, 1, &e), 1u);
    EXPECT_EQ(e.peGreen, 100);
    WORD count = 0;
    EXPECT_EQ(GetObjectA(pal, sizeof count, &count), int(sizeof count));
    EXPECT_EQ(count, 4);
    DeleteObject(pal);
    EXPECT_EQ(GetNearestPaletteIndex(pal, 0), CLR_INVALID);
}

TEST(Numbers, MulDivRoundsAndFailsOnZero)
{
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3, and 1 * 1 / -2 gives -1 by
    // rounding. Failure is also -1: for a zero divisor, and for 0x40000000 * 4 / 2 = 0x80000000,
    // which does not fit an int.
    struct {
        int a, b, c, r;
    } cases[] = {{12, 96, 72, 16}, {-12, 96, 72, -16}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {7, 1, 0, -1},
                 {0x40000000, 4, 2, -1}, {2540, 96, 2540, 96}, {1, 1, -2, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Contexts, SaveDCAndRestoreDC)
{
    Surface s(4, 4, 32, kWhite);
    HPEN red = CreatePen(PS_SOLID, 1, kRed);
    const int first = SaveDC(s.dc);
    EXPECT_EQ(first, 1);
    HGDIOBJ oldPen = SelectObject(s.dc, red);
    SetROP2(s.dc, R2_XORPEN);
    SetBkColor(s.dc, kBlue);
    IntersectClipRect(s.dc, 0, 0, 1, 1);
    EXPECT_EQ(SaveDC(s.dc), 2);
    SetROP2(s.dc, R2_BLACK);
    // -1 means the latest save, so level 2 comes back with XOR and the 1 x 1 clip.
    ASSERT_TRUE(RestoreDC(s.dc, -1));
    EXPECT_EQ(GetROP2(s.dc), R2_XORPEN);
    EXPECT_EQ(SetPixel(s.dc, 2, 2, kGreen), CLR_INVALID); // still clipped
    // A positive number names a level. This returns to the state at the first save, old pen
    // included, so the red pen is no longer selected when it is deleted.
    ASSERT_TRUE(RestoreDC(s.dc, first));
    EXPECT_EQ(GetROP2(s.dc), R2_COPYPEN);
    EXPECT_EQ(GetBkColor(s.dc), kWhite);
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_PEN), oldPen);
    EXPECT_EQ(SetPixel(s.dc, 2, 2, kGreen), kGreen);
    EXPECT_FALSE(RestoreDC(s.dc, -1)); // nothing saved any more
    DeleteObject(red);
}

} // namespace
