// Coordinate spaces, paths and Bézier curves of the drawing layer: map modes with the window and
// viewport, world transforms, pens under a scale, blits and text through a space, recorded paths
// filled, stroked and clipped, and curves.
#include "GdiFixture.h"

#include "platform/gdi/GdiPath.h"
#include "platform/gdi/GdiText.h"
#include "platform/gdi/GdiTransform.h"

#include <gtest/gtest.h>

using namespace gdi_test;

namespace {

// A pixel of the surface's bitmap, whatever space its context has.
COLORREF px(const Surface& s, int x, int y) { return gdi::readPixel(*gdi::lookupBitmap(s.bmp), x, y) & 0xFFFFFF; }

int countOf(const Surface& s, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) n += px(s, x, y) == c;
    return n;
}

// The device point of a logical one.
POINT dp(HDC dc, int x, int y)
{
    POINT p{x, y};
    LPtoDP(dc, &p, 1);
    return p;
}

// The bounding box of the pixels of one colour, as left, top, right, bottom (inclusive); all
// -1 when there are none.
RECT boxOf(const Surface& s, COLORREF c)
{
    RECT r{-1, -1, -1, -1};
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (px(s, x, y) == c) {
                if (r.left < 0 || x < r.left) r.left = x;
                if (r.right < 0 || x > r.right) r.right = x;
                if (r.top < 0) r.top = y;
                r.bottom = y;
            }
    return r;
}

void expectBox(const Surface& s, COLORREF c, RECT want, const char* what)
{
    const RECT r = boxOf(s, c);
    EXPECT_EQ(r.left, want.left) << what;
    EXPECT_EQ(r.top, want.top) << what;
    EXPECT_EQ(r.right, want.right) << what;
    EXPECT_EQ(r.bottom, want.bottom) << what;
}

// A red brush and the null pen selected into a surface; both deleted at the end.
struct RedNoPen {
    HDC dc;
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush, oldPen;
    explicit RedNoPen(HDC d) : dc(d), oldBrush(SelectObject(d, brush)), oldPen(SelectObject(d, GetStockObject(NULL_PEN))) {}
    ~RedNoPen()
    {
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
    }
};

} // namespace

// Each map mode takes logical points to the device as its units say (96 pixels per inch, y up
// in the metric and English modes); the scalable modes follow the window and viewport, the
// isotropic one with equal units on both axes.
TEST(Spaces, MapModesWindowsAndViewports)
{
    Surface s(10, 10, 32, kWhite);
    struct Case {
        const char* what;
        int mode;
        SIZE window, viewport;
        POINT viewportOrg, windowOrg;
        POINT in, out;
    } cases[] = {
        {"text", MM_TEXT, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {7, -3}, {7, -3}},
        {"text ignores extents", MM_TEXT, {100, 100}, {1, 1}, {0, 0}, {0, 0}, {7, 3}, {7, 3}},
        {"0.1 mm, y up", MM_LOMETRIC, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {254, 254}, {96, -96}},
        {"0.01 mm", MM_HIMETRIC, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2540, -2540}, {96, 96}},
        {"0.01 inch", MM_LOENGLISH, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {96, -48}},
        {"0.001 inch", MM_HIENGLISH, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 0}, {96, 0}},
        {"twips", MM_TWIPS, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1440, -15}, {96, 1}},
        {"anisotropic", MM_ANISOTROPIC, {1000, 1000}, {100, 50}, {0, 0}, {0, 0}, {500, 500}, {50, 25}},
        {"isotropic keeps the smaller scale", MM_ISOTROPIC, {1000, 1000}, {100, 50}, {0, 0}, {0, 0}, {500, 500}, {25, 25}},
        {"isotropic keeps the signs", MM_ISOTROPIC, {1000, 1000}, {-100, 50}, {0, 0}, {0, 0}, {500, 500}, {-25, 25}},
        {"origins", MM_ANISOTROPIC, {10, 10}, {20, 20}, {5, 6}, {100, 200}, {103, 204}, {11, 14}},
    };
    for (const Case& c : cases) {
        const int saved = SaveDC(s.dc);
        SetMapMode(s.dc, c.mode);
        if (c.window.cx) SetWindowExtEx(s.dc, c.window.cx, c.window.cy, nullptr);
        if (c.viewport.cx) SetViewportExtEx(s.dc, c.viewport.cx, c.viewport.cy, nullptr);
        SetViewportOrgEx(s.dc, c.viewportOrg.x, c.viewportOrg.y, nullptr);
        SetWindowOrgEx(s.dc, c.windowOrg.x, c.windowOrg.y, nullptr);
        const POINT p = dp(s.dc, c.in.x, c.in.y);
        EXPECT_EQ(p.x, c.out.x) << c.what;
        EXPECT_EQ(p.y, c.out.y) << c.what;
        POINT back = p;
        DPtoLP(s.dc, &back, 1);
        if (c.mode != MM_TEXT && c.mode < MM_ISOTROPIC) {
            EXPECT_NEAR(back.x, c.in.x, 2) << c.what;
        }
        RestoreDC(s.dc, saved);
    }
    // The state goes back with RestoreDC, and offsets and scales work on the current values.
    EXPECT_EQ(GetMapMode(s.dc), MM_TEXT);
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExtEx(s.dc, 10, 10, nullptr);
    SetViewportExtEx(s.dc, 10, 10, nullptr);
    ScaleViewportExtEx(s.dc, 3, 1, 1, 2, nullptr);
    OffsetViewportOrgEx(s.dc, 4, 4, nullptr);
    OffsetWindowOrgEx(s.dc, 2, 0, nullptr);
    SIZE v{};
    GetViewportExtEx(s.dc, &v);
    EXPECT_EQ(v.cx, 30);
    EXPECT_EQ(v.cy, 5);
    const POINT p = dp(s.dc, 12, 10);
    EXPECT_EQ(p.x, 4 + 30);
    EXPECT_EQ(p.y, 4 + 5);
    EXPECT_EQ(SetWindowExtEx(s.dc, 0, 5, nullptr), 0) << "an extent of zero is refused";
}

// Shapes under a scaling space keep the classic rules in device space: a rectangle's pen runs
// along its first and last device rows and columns, the right and bottom edges left out; a
// pen's logical width scales, width 0 and cosmetic pens stay one pixel.
TEST(Spaces, ShapesAndPensUnderAScale)
{
    Surface s(60, 60, 32, kWhite);
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExtEx(s.dc, 1000, 1000, nullptr);
    SetViewportExtEx(s.dc, 100, 100, nullptr);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(s.dc, red);
    HGDIOBJ oldPen = SelectObject(s.dc, GetStockObject(BLACK_PEN));
    Rectangle(s.dc, 100, 100, 500, 400); // device 10..50 x 10..40
    expectBox(s, 0, {10, 10, 49, 39}, "pen ring");
    expectBox(s, kRed, {11, 11, 48, 38}, "brush inside");
    EXPECT_EQ(px(s, 50, 20), kWhite);

    struct PenCase {
        const char* what;
        HPEN pen;
        int lineWidth; // device rows covered by a horizontal line
    } pens[] = {
        {"width 0: one pixel", CreatePen(PS_SOLID, 0, kBlue), 1},
        {"width 30 at a tenth: 3 pixels", CreatePen(PS_SOLID, 30, kBlue), 3},
        {"cosmetic: one pixel", [] {
             LOGBRUSH lb{BS_SOLID, kBlue, 0};
             return ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &lb, 0, nullptr);
         }(), 1},
        {"geometric 50 at a tenth: 5 pixels", [] {
             LOGBRUSH lb{BS_SOLID, kBlue, 0};
             return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 50, &lb, 0, nullptr);
         }(), 5},
    };
    for (const PenCase& p : pens) {
        Surface t(60, 60, 32, kWhite);
        SetMapMode(t.dc, MM_ANISOTROPIC);
        SetWindowExtEx(t.dc, 1000, 1000, nullptr);
        SetViewportExtEx(t.dc, 100, 100, nullptr);
        HGDIOBJ o = SelectObject(t.dc, p.pen);
        MoveToEx(t.dc, 100, 300, nullptr);
        LineTo(t.dc, 500, 300);
        int rows = 0;
        for (int y = 0; y < 60; ++y) rows += px(t, 30, y) == kBlue;
        EXPECT_EQ(rows, p.lineWidth) << p.what;
        SelectObject(t.dc, o);
        DeleteObject(p.pen);
    }
    SelectObject(s.dc, oldBrush);
    SelectObject(s.dc, oldPen);
    DeleteObject(red);
}

// A y-up map mode mirrors the picture, not the rules: a rectangle from (0, 0) to (254, -254) in
// 0.1 mm covers the device pixels 0 .. 95.
TEST(Spaces, MetricModesDrawDownwardFromNegativeY)
{
    Surface s(120, 120, 32, kWhite);
    RedNoPen paint(s.dc);
    SetMapMode(s.dc, MM_LOMETRIC);
    Rectangle(s.dc, 0, 0, 254, -254);
    // Without a pen one pixel less at the right and bottom.
    expectBox(s, kRed, {0, 0, 94, 94}, "filled");
}

// The world transform (advanced mode only): a quarter turn and a scale of 2 take a logical
// rectangle to the device rectangle of its turned corners, right and bottom edges included.
TEST(Spaces, WorldTransformsTurnAndScale)
{
    Surface s(60, 60, 32, kWhite);
    const XFORM turn2{0, 2, -2, 0, 40, 5}; // x' = -2y + 40, y' = 2x + 5
    EXPECT_EQ(SetWorldTransform(s.dc, &turn2), 0) << "not in the compatible mode";
    ASSERT_EQ(SetGraphicsMode(s.dc, GM_ADVANCED), GM_COMPATIBLE);
    ASSERT_TRUE(SetWorldTransform(s.dc, &turn2));
    EXPECT_EQ(SetGraphicsMode(s.dc, GM_COMPATIBLE), 0) << "back only with the identity";
    {
        RedNoPen paint(s.dc);
        Rectangle(s.dc, 0, 0, 10, 5); // corners (40, 5) and (30, 25)
        expectBox(s, kRed, {30, 5, 39, 24}, "turned rectangle");
    }
    const POINT p = dp(s.dc, 3, 1);
    EXPECT_EQ(p.x, 38);
    EXPECT_EQ(p.y, 11);
    // Left and right multiplication, and CombineTransform.
    const XFORM shift{1, 0, 0, 1, 100, 0};
    XFORM w{};
    ModifyWorldTransform(s.dc, &shift, MWT_LEFTMULTIPLY); // shift first, then turn
    GetWorldTransform(s.dc, &w);
    XFORM c{};
    CombineTransform(&c, &shift, &turn2);
    EXPECT_FLOAT_EQ(w.eDx, c.eDx);
    EXPECT_FLOAT_EQ(w.eDy, c.eDy);
    EXPECT_FLOAT_EQ(w.eDy, 205);
    ModifyWorldTransform(s.dc, nullptr, MWT_IDENTITY);
    EXPECT_EQ(SetGraphicsMode(s.dc, GM_COMPATIBLE), GM_ADVANCED);
    const XFORM flat{1, 0, 0, 0, 0, 0};
    SetGraphicsMode(s.dc, GM_ADVANCED);
    EXPECT_EQ(SetWorldTransform(s.dc, &flat), 0) << "a transform without inverse";
}

// A turned space (not a quarter turn) draws a rectangle as the polygon of its corners.
TEST(Spaces, ATurnedRectangleIsItsCornersPolygon)
{
    Surface s(60, 60, 32, kWhite);
    SetGraphicsMode(s.dc, GM_ADVANCED);
    const double c = 0.7071067811865476;
    const XFORM turn{float(c), float(c), float(-c), float(c), 30, 10}; // 45 degrees about (30, 10)
    SetWorldTransform(s.dc, &turn);
    RedNoPen paint(s.dc);
    Rectangle(s.dc, 0, 0, 20, 20);
    // A square on its corner: the top corner at (30, 10), the bottom one at (30, 38).
    const RECT box = boxOf(s, kRed);
    EXPECT_NEAR(box.left, 16, 1);
    EXPECT_NEAR(box.right, 43, 1); // right edges are left out
    EXPECT_NEAR(box.top, 10, 1);
    EXPECT_NEAR(box.bottom, 38, 1);
    EXPECT_EQ(px(s, 30, 24), kRed);
    EXPECT_EQ(px(s, 18, 12), kWhite);
}

// Blits through a space stretch to the device size of the logical rectangle; a quarter turn
// turns the picture.
TEST(Spaces, BlitsThroughASpace)
{
    Surface src(3, 2, 32, kWhite);
    const COLORREF pix[2][3] = {{kRed, kGreen, kBlue}, {0x112233, 0x445566, 0x778899}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) src.set(x, y, pix[y][x]);

    Surface big(12, 12, 32, kWhite);
    SetMapMode(big.dc, MM_ANISOTROPIC);
    SetWindowExtEx(big.dc, 1, 1, nullptr);
    SetViewportExtEx(big.dc, 2, 3, nullptr);
    BitBlt(big.dc, 1, 1, 3, 2, src.dc, 0, 0, SRCCOPY); // device (2, 3), 6 x 6
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(px(big, 2 + x, 3 + y), pix[y / 3][x / 2]) << x << "," << y;
    EXPECT_EQ(px(big, 8, 3), kWhite);

    Surface turned(8, 8, 32, kWhite);
    SetGraphicsMode(turned.dc, GM_ADVANCED);
    const XFORM quarter{0, 1, -1, 0, 4, 0}; // x' = 4 - y, y' = x
    SetWorldTransform(turned.dc, &quarter);
    BitBlt(turned.dc, 0, 0, 3, 2, src.dc, 0, 0, SRCCOPY);
    // Source (x, y) lands at device (3 - y, x).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(px(turned, 3 - y, x), pix[y][x]) << x << "," << y;
}

// Paths: figures recorded between BeginPath and EndPath are filled by the fill mode, outlined
// with the pen, or made the clip; nothing is drawn while recording.
TEST(Paths, FillStrokeAndClip)
{
    Surface s(40, 40, 32, kWhite);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ ob = SelectObject(s.dc, red);
    HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
    HGDIOBJ op = SelectObject(s.dc, blue);
    ASSERT_TRUE(BeginPath(s.dc));
    MoveToEx(s.dc, 5, 5, nullptr);
    LineTo(s.dc, 25, 5);
    LineTo(s.dc, 25, 25);
    LineTo(s.dc, 5, 25);
    CloseFigure(s.dc);
    EXPECT_EQ(countOf(s, kBlue), 0) << "recording draws nothing";
    ASSERT_TRUE(EndPath(s.dc));
    ASSERT_TRUE(FillPath(s.dc));
    expectBox(s, kRed, {5, 5, 24, 24}, "filled square");
    EXPECT_EQ(countOf(s, kBlue), 0);
    EXPECT_EQ(FillPath(s.dc), 0) << "the path is used up";

    // Two squares wound the same way: the winding rule fills their overlap, the alternate rule
    // leaves it out.
    for (int mode : {WINDING, ALTERNATE}) {
        Surface t(40, 40, 32, kWhite);
        SelectObject(t.dc, red);
        SetPolyFillMode(t.dc, mode);
        BeginPath(t.dc);
        Rectangle(t.dc, 2, 2, 22, 22);
        Rectangle(t.dc, 12, 12, 32, 32);
        EndPath(t.dc);
        FillPath(t.dc);
        EXPECT_EQ(px(t, 16, 16), mode == WINDING ? kRed : kWhite) << mode;
        EXPECT_EQ(px(t, 5, 5), kRed) << mode;
    }

    // Stroke and fill: the outline in the pen's colour around the fill.
    Surface u(40, 40, 32, kWhite);
    SelectObject(u.dc, red);
    SelectObject(u.dc, blue);
    BeginPath(u.dc);
    Rectangle(u.dc, 5, 5, 26, 26);
    EndPath(u.dc);
    StrokeAndFillPath(u.dc);
    expectBox(u, kBlue, {5, 5, 25, 25}, "outline");
    EXPECT_EQ(px(u, 10, 10), kRed);

    // The path as the clip: a fill of the whole surface lands inside the triangle only.
    Surface v(40, 40, 32, kWhite);
    SelectObject(v.dc, red);
    BeginPath(v.dc);
    const POINT tri[3] = {{0, 0}, {30, 0}, {0, 30}};
    Polygon(v.dc, tri, 3);
    EndPath(v.dc);
    ASSERT_TRUE(SelectClipPath(v.dc, RGN_COPY));
    PatBlt(v.dc, 0, 0, 40, 40, PATCOPY);
    EXPECT_EQ(px(v, 3, 3), kRed);
    EXPECT_EQ(px(v, 25, 25), kWhite);
    EXPECT_EQ(px(v, 35, 2), kWhite);

    SelectObject(s.dc, ob);
    SelectObject(s.dc, op);
    DeleteObject(red);
    DeleteObject(blue);
}

// Bézier curves: one with its control points on its chord is that line; a symmetric curve is
// drawn symmetrically and passes through its ends; PolyBezierTo starts at the current position
// and leaves it at the last point.
TEST(Paths, BezierCurves)
{
    Surface line(40, 10, 32, kWhite), curve(40, 10, 32, kWhite);
    const POINT straight[4] = {{2, 5}, {12, 5}, {22, 5}, {32, 5}};
    ASSERT_TRUE(PolyBezier(curve.dc, straight, 4));
    MoveToEx(line.dc, 2, 5, nullptr);
    LineTo(line.dc, 32, 5);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(px(curve, x, 5), px(line, x, 5)) << x;
    EXPECT_EQ(PolyBezier(curve.dc, straight, 3), 0) << "1 + 3 n points";

    Surface arch(41, 30, 32, kWhite);
    const POINT bow[4] = {{0, 25}, {10, 0}, {30, 0}, {40, 25}};
    PolyBezier(arch.dc, bow, 4);
    EXPECT_EQ(px(arch, 0, 25), 0u);
    int top = -1;
    for (int y = 0; y < 30 && top < 0; ++y)
        if (px(arch, 20, y) == 0) top = y;
    EXPECT_NEAR(top, 6, 1); // the curve's highest point: 25 - 0.75 * 25
    // Mirror columns reach the same height, to a pixel.
    auto topAt = [&](int x) {
        for (int y = 0; y < 30; ++y)
            if (px(arch, x, y) == 0) return y;
        return -1;
    };
    for (int x = 1; x < 20; ++x) EXPECT_NEAR(topAt(x), topAt(40 - x), 1) << x;

    Surface to(40, 10, 32, kWhite);
    MoveToEx(to.dc, 2, 5, nullptr);
    const POINT rest[3] = {{12, 5}, {22, 5}, {32, 5}};
    ASSERT_TRUE(PolyBezierTo(to.dc, rest, 3));
    POINT cp{};
    GetCurrentPositionEx(to.dc, &cp);
    EXPECT_EQ(cp.x, 32);
    EXPECT_EQ(cp.y, 5);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(px(to, x, 5), px(line, x, 5)) << x;
}

// Text with spacings puts each character where the spacings say: drawing "AB" with a spacing
// of 20 equals drawing "A" and "B" apart at x and x + 20.
TEST(Text, SpacingsPlaceEachCharacter)
{
    Surface joined(80, 30, 32, kWhite), apart(80, 30, 32, kWhite);
    for (Surface* s : {&joined, &apart}) SetBkMode(s->dc, TRANSPARENT);
    const uint16_t ab[2] = {'A', 'B'};
    const int dx[2] = {20, 20};
    ASSERT_TRUE(ExtTextOutW(joined.dc, 5, 5, 0, nullptr, ab, 2, dx));
    TextOutW(apart.dc, 5, 5, ab, 1);
    TextOutW(apart.dc, 25, 5, ab + 1, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(px(joined, x, y), px(apart, x, y)) << x << "," << y;
    EXPECT_GT(countOf(joined, 0), 10);
}

// A clip rectangle in logical units under a scale: a fill lands in its device rectangle.
TEST(Spaces, ClipRectanglesAreLogical)
{
    Surface s(40, 40, 32, kWhite);
    SetMapMode(s.dc, MM_ANISOTROPIC);
    SetWindowExtEx(s.dc, 10, 10, nullptr);
    SetViewportExtEx(s.dc, 20, 20, nullptr);
    IntersectClipRect(s.dc, 2, 3, 7, 6); // device 4..14 x 6..12
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, 20, 20};
    FillRect(s.dc, &all, red);
    expectBox(s, kRed, {4, 6, 13, 11}, "clipped fill");
    DeleteObject(red);
}
