// The metafile player as MetaFileToBitMap uses it: small WMF and EMF files written record by
// record, each played onto a white picture of the metafile's size and compared with the pixels
// the classic drawing rules give (no antialiasing, inclusive-exclusive rectangles, the pen's own
// width rules, exact colours). A cross-check with ImageMagick on the usual clip-art form.
#include "FilesTestUtil.h"

#include "imaging/kits/PicSave/PicSaveCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiText.h"
#include "tests/support/MetafileBuilder.h"
#include "tests/support/Tools.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <set>

using testing_support::EmfBuilder;
using testing_support::frameOf;
using testing_support::WmfBuilder;

namespace {

constexpr uint32_t kInk = 0x123456;      // the colour every case draws with, as 0xRRGGBB
constexpr uint32_t kInkRef = 0x563412;   // the same as a COLORREF of the records
constexpr uint32_t kWhite = 0xFFFFFF;

int lo(uint32_t v) { return int(v & 0xFFFF); }
int hi(uint32_t v) { return int(v >> 16); }

// The expected picture: white, with rectangles [l, r) x [t, b) painted in.
struct Expected {
    int w, h;
    std::vector<uint32_t> px;
    Expected(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * size_t(h_), kWhite) {}
    Expected& fill(int l, int t, int r, int b, uint32_t c)
    {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) px[size_t(y) * w + x] = c;
        return *this;
    }
    Expected& set(int x, int y, uint32_t c)
    {
        px[size_t(y) * w + x] = c;
        return *this;
    }
};

// With GRABBO_FUZZ_SEEDS set (scripts/fuzz), every file played here becomes a seed of the
// metafile fuzz target: they hold every record family, bitmap records among them.
void saveSeed(const std::vector<uint8_t>& file)
{
    const QByteArray dir = qgetenv("GRABBO_FUZZ_SEEDS");
    if (dir.isEmpty()) return;
    const QString folder = QFile::decodeName(dir) + QStringLiteral("/metafile");
    QDir().mkpath(folder);
    const QByteArray bytes(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    files_test::writeBytes(folder + QStringLiteral("/player-%1").arg(qHash(bytes), 16, 16, QLatin1Char('0')), bytes);
}

picsave::Pixels play(const std::vector<uint8_t>& file, picsave::Status* status = nullptr)
{
    saveSeed(file);
    picsave::Pixels p;
    const picsave::Status st = picsave::renderMetafile(file.data(), file.size(), p);
    if (status) *status = st;
    else EXPECT_EQ(st, picsave::kOk);
    return p;
}

// Every pixel as expected; the first few that are not are reported.
void expectPicture(const picsave::Pixels& got, const Expected& want, const char* what)
{
    ASSERT_EQ(got.width, want.w) << what;
    ASSERT_EQ(got.height, want.h) << what;
    int wrong = 0;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x)
            if (got.at(x, y) != want.px[size_t(y) * want.w + x] && ++wrong <= 5)
                ADD_FAILURE() << what << ": (" << x << "," << y << ") is " << std::hex << got.at(x, y) << ", not "
                              << want.px[size_t(y) * want.w + x];
    EXPECT_EQ(wrong, 0) << what;
}

// The colours a picture holds.
std::set<uint32_t> colours(const picsave::Pixels& p) { return {p.px.begin(), p.px.end()}; }

// A 24-bit bottom-up DIB (header and rows) of w x h pixels, colour(x, y) as 0xRRGGBB with y
// counted from the top.
std::vector<uint8_t> dib24(int w, int h, const std::function<uint32_t(int, int)>& colour)
{
    std::vector<uint8_t> b;
    auto p32 = [&b](uint32_t v) { WmfBuilder::put32(b, v); };
    p32(40);
    p32(uint32_t(w));
    p32(uint32_t(h));
    WmfBuilder::put16(b, 1);
    WmfBuilder::put16(b, 24);
    for (int i = 0; i < 6; ++i) p32(0);
    const int stride = (w * 3 + 3) & ~3;
    for (int row = h - 1; row >= 0; --row) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, row);
            b.push_back(uint8_t(c));
            b.push_back(uint8_t(c >> 8));
            b.push_back(uint8_t(c >> 16));
        }
        for (int k = w * 3; k < stride; ++k) b.push_back(0);
    }
    return b;
}

// An EMF of w x h pixels on a 96-per-inch reference device.
EmfBuilder emf(int w, int h) { return EmfBuilder(0, 0, w - 1, h - 1, 0, 0, frameOf(w), frameOf(h)); }

// Little-endian 32-bit fields of a record, as bytes.
void le(std::vector<uint8_t>& b, std::initializer_list<uint32_t> v)
{
    for (uint32_t x : v) WmfBuilder::put32(b, x);
}

enum : uint32_t {
    EMR_POLYGON16 = 86, EMR_SETPOLYFILLMODE = 19, EMR_SETBKMODE = 18, EMR_SETBKCOLOR = 25, EMR_SETTEXTCOLOR = 24,
    EMR_MOVETOEX = 27, EMR_LINETO = 54, EMR_RECTANGLE = 43, EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39, EMR_SETWORLDTRANSFORM = 35, EMR_BEGINPATH = 59, EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61, EMR_FILLPATH = 62, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84, EMR_CREATEDIBPATTERNBRUSHPT = 94, EMR_ALPHABLEND = 114,
};
constexpr uint32_t kNullPen = 0x80000008u;

} // namespace

// The rectangle and the ellipse of a WMF in MM_TEXT (a placeable frame of one unit a pixel): the
// pen's ring on the rectangle's first and last rows and columns, right and bottom edges left out;
// the ellipse within its box, symmetric, in the pen's and the brush's exact colours.
TEST(MetafilePlayer, RectangleAndEllipseInTextMode)
{
    WmfBuilder w;
    w.rec(0x02FA, {0, 1, 0, lo(kInkRef), hi(kInkRef)});  // CREATEPENINDIRECT solid, 1
    w.rec(0x02FC, {0, lo(0x0080FF), hi(0x0080FF), 0});   // CREATEBRUSHINDIRECT solid orange
    w.rec(0x012D, {0}).rec(0x012D, {1});                  // SELECTOBJECT pen, brush
    w.rec(0x041B, {15, 20, 3, 2});                        // RECTANGLE bottom, right, top, left
    w.rec(0x0418, {25, 38, 3, 22});                       // ELLIPSE
    const picsave::Pixels p = play(w.bytes(true, 0, 0, 40, 30, 96));
    ASSERT_EQ(p.width, 40);
    ASSERT_EQ(p.height, 30);
    Expected rect(40, 30);
    rect.fill(2, 3, 20, 15, kInk).fill(3, 4, 19, 14, 0xFF8000);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 21; ++x) EXPECT_EQ(p.at(x, y), rect.px[size_t(y) * 40 + x]) << x << "," << y;
    // The ellipse: its box 22..37 x 3..24, mirrored left to right and top to bottom.
    int l = 99, r = -1, t = 99, b = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 21; x < 40; ++x)
            if (p.at(x, y) != kWhite) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
                EXPECT_EQ(p.at(59 - x, y), p.at(x, y)) << x << "," << y;
                EXPECT_EQ(p.at(x, 27 - y), p.at(x, y)) << x << "," << y;
            }
    EXPECT_EQ(l, 22);
    EXPECT_EQ(r, 37);
    EXPECT_EQ(t, 3);
    EXPECT_EQ(b, 24);
    EXPECT_EQ(p.at(30, 14), 0xFF8000u);
    EXPECT_EQ(p.at(30, 3), kInk);
    EXPECT_EQ(colours(p), (std::set<uint32_t>{kWhite, kInk, 0xFF8000}));
}

// The usual clip-art form: a placeable frame of 1000 x 750 units at 1000 an inch (96 x 72 pixels),
// MM_ANISOTROPIC and a window of 0..1000 x 0..750. The drawing lands at the frame's scale, in its
// exact colour.
TEST(MetafilePlayer, AnisotropicWindowInAPlaceableFrame)
{
    WmfBuilder w;
    w.rec(0x0103, {8});                                   // SETMAPMODE MM_ANISOTROPIC
    w.rec(0x020B, {0, 0}).rec(0x020C, {750, 1000});       // SETWINDOWORG, SETWINDOWEXT
    w.rec(0x02FC, {0, lo(kInkRef), hi(kInkRef), 0});
    w.rec(0x02FA, {5, 0, 0, 0, 0});                       // PS_NULL
    w.rec(0x012D, {0}).rec(0x012D, {1});
    w.rec(0x041B, {400, 500, 100, 100});                  // RECTANGLE: device (10,10)-(48,38)
    // Without a pen a rectangle is one pixel smaller at the right and bottom.
    expectPicture(play(w.bytes(true, 0, 0, 1000, 750, 1000)), Expected(96, 72).fill(10, 10, 47, 37, kInk), "anisotropic");
}

// MM_ISOTROPIC in a frame twice as wide as high: equal units on both axes, so a square window
// becomes a square of the frame's height at the left.
TEST(MetafilePlayer, IsotropicWindowInAWideFrame)
{
    WmfBuilder w;
    w.rec(0x0103, {7});                                   // SETMAPMODE MM_ISOTROPIC
    w.rec(0x020C, {1000, 1000});
    w.rec(0x02FC, {0, lo(kInkRef), hi(kInkRef), 0});
    w.rec(0x02FA, {5, 0, 0, 0, 0});
    w.rec(0x012D, {0}).rec(0x012D, {1});
    w.rec(0x041B, {1000, 1000, 0, 0});
    expectPicture(play(w.bytes(true, 0, 0, 2000, 1000, 1000)), Expected(192, 96).fill(0, 0, 95, 95, kInk), "isotropic");
}

// An EMF rectangle with the stock null pen: its fill only, no edge pixels of any other colour.
TEST(MetafilePlayer, NullPenRectangleHasNoEdge)
{
    EmfBuilder e = emf(40, 30);
    e.rec(EMR_CREATEBRUSHINDIRECT, {1, 0, kInkRef, 0});
    e.rec(EMR_SELECTOBJECT, {1}).rec(EMR_SELECTOBJECT, {kNullPen});
    e.rec(EMR_RECTANGLE, {5, 5, 25, 20});
    expectPicture(play(e.bytes()), Expected(40, 30).fill(5, 5, 24, 19, kInk), "null pen");
}

// A dashed cosmetic pen: 18 pixels on, 6 off, the gaps left alone in transparent mode, the end
// point left out; a pen 5 wide covers 5 rows centred on its line.
TEST(MetafilePlayer, DashedAndWidePens)
{
    EmfBuilder e = emf(80, 30);
    e.rec(EMR_CREATEPEN, {1, 1 /* PS_DASH */, 1, 0, kInkRef});
    e.rec(EMR_CREATEPEN, {2, 0, 5, 0, 0x214365});
    e.rec(EMR_SETBKMODE, {1});
    e.rec(EMR_SELECTOBJECT, {1});
    e.rec(EMR_MOVETOEX, {2, 5}).rec(EMR_LINETO, {70, 5});
    e.rec(EMR_SELECTOBJECT, {2});
    e.rec(EMR_MOVETOEX, {10, 20}).rec(EMR_LINETO, {60, 20});
    const picsave::Pixels p = play(e.bytes());
    for (int x = 0; x < 80; ++x) {
        const bool on = x >= 2 && x < 70 && (x - 2) % 24 < 18;
        EXPECT_EQ(p.at(x, 5), on ? kInk : kWhite) << x;
    }
    int rows = 0;
    for (int y = 0; y < 30; ++y) rows += p.at(30, y) == 0x654321u;
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(p.at(30, 18), 0x654321u);
    EXPECT_EQ(p.at(30, 22), 0x654321u);
}

// A hatched brush: its lines in the brush's colour on every eighth row, the rest in the
// background colour; a pattern brush from a DIB repeats its 8 x 8 pixels from the origin.
TEST(MetafilePlayer, HatchedAndPatternBrushes)
{
    const std::vector<uint8_t> pattern = dib24(8, 8, [](int x, int y) { return (x < 4) == (y < 4) ? kInk : 0xFFFF00; });
    std::vector<uint8_t> brush;
    le(brush, {2, 0, 32, 40, 72, uint32_t(pattern.size() - 40)}); // ih, usage, offBmi, cbBmi, offBits, cbBits
    brush.insert(brush.end(), pattern.begin(), pattern.end());
    EmfBuilder e = emf(48, 24);
    e.rec(EMR_CREATEBRUSHINDIRECT, {1, 2 /* BS_HATCHED */, kInkRef, 0 /* HS_HORIZONTAL */});
    e.recBytes(EMR_CREATEDIBPATTERNBRUSHPT, brush);
    e.rec(EMR_SETBKCOLOR, {0x00FFFF}); // yellow
    e.rec(EMR_SELECTOBJECT, {kNullPen});
    e.rec(EMR_SELECTOBJECT, {1}).rec(EMR_RECTANGLE, {0, 0, 17, 17});
    e.rec(EMR_SELECTOBJECT, {2}).rec(EMR_RECTANGLE, {24, 0, 41, 17});
    const picsave::Pixels p = play(e.bytes());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(p.at(x, y), y % 8 == 4 ? kInk : 0xFFFF00u) << "hatch " << x << "," << y;
            EXPECT_EQ(p.at(24 + x, y), ((24 + x) % 8 < 4) == (y % 8 < 4) ? kInk : 0xFFFF00u) << "pattern " << x << "," << y;
        }
}

// A five-pointed star: the alternate rule leaves its middle out, the winding rule fills it.
TEST(MetafilePlayer, PolygonFillModes)
{
    auto star = [](int ox) {
        std::vector<uint8_t> b;
        le(b, {0, 0, 0, 0, 5});
        const int pts[5][2] = {{20, 2}, {32, 36}, {3, 14}, {37, 14}, {8, 36}};
        for (const auto& q : pts) {
            WmfBuilder::put16(b, uint16_t(q[0] + ox));
            WmfBuilder::put16(b, uint16_t(q[1]));
        }
        return b;
    };
    EmfBuilder e = emf(80, 40);
    e.rec(EMR_CREATEBRUSHINDIRECT, {1, 0, kInkRef, 0});
    e.rec(EMR_SELECTOBJECT, {1}).rec(EMR_SELECTOBJECT, {kNullPen});
    e.rec(EMR_SETPOLYFILLMODE, {1}).recBytes(EMR_POLYGON16, star(0));
    e.rec(EMR_SETPOLYFILLMODE, {2}).recBytes(EMR_POLYGON16, star(40));
    const picsave::Pixels p = play(e.bytes());
    EXPECT_EQ(p.at(20, 20), kWhite) << "alternate: the middle is out";
    EXPECT_EQ(p.at(60, 20), kInk) << "winding: the middle is in";
    EXPECT_EQ(p.at(20, 6), kInk);
    EXPECT_EQ(p.at(60, 6), kInk);
    EXPECT_EQ(colours(p), (std::set<uint32_t>{kWhite, kInk}));
}

// Text in a known font at a known place: the same pixels as the drawing layer's own text call
// with that font at that point, in the exact colour (the font asks for no antialiasing).
TEST(MetafilePlayer, TextInAKnownFontAtAKnownPlace)
{
    std::vector<uint8_t> font;
    le(font, {1, uint32_t(-20), 0, 0, 0, 700});
    font.insert(font.end(), {0, 0, 0, 0, 0, 0, NONANTIALIASED_QUALITY, 0});
    const std::u16string face = u"Liberation Sans";
    for (size_t i = 0; i < 32; ++i) WmfBuilder::put16(font, i < face.size() ? face[i] : 0);
    std::vector<uint8_t> text;
    le(text, {0, 0, 0, 0, 1 /* GM_COMPATIBLE */, 0, 0}); // bounds, graphics mode, scales
    le(text, {6, 8, 2, 76, 0, 0, 0, 0, 0, 0});           // reference (6, 8), 2 characters at 76, no dx
    WmfBuilder::put16(text, 'H');
    WmfBuilder::put16(text, 'g');
    EmfBuilder e = emf(60, 40);
    e.recBytes(EMR_EXTCREATEFONTINDIRECTW, font);
    e.rec(EMR_SELECTOBJECT, {1}).rec(EMR_SETTEXTCOLOR, {kInkRef}).rec(EMR_SETBKMODE, {1});
    e.recBytes(EMR_EXTTEXTOUTW, text);
    const picsave::Pixels p = play(e.bytes());

    // The drawing layer's own call on a white picture of the same size.
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, 60, -40, 1, 32, 0, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    std::memset(bits, 0xFF, 60 * 40 * 4);
    LOGFONTA lf{};
    lf.lfHeight = -20;
    lf.lfWeight = 700;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    HFONT f = gdi::createFont(lf, QStringLiteral("Liberation Sans"));
    SelectObject(dc, f);
    SetTextColor(dc, kInkRef);
    SetBkMode(dc, 1);
    const uint16_t hg[2] = {'H', 'g'};
    TextOutW(dc, 6, 8, hg, 2);
    Expected want(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) want.px[size_t(y) * 60 + x] = static_cast<const uint32_t*>(bits)[y * 60 + x] & 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteObject(bmp);
    DeleteDC(dc);
    expectPicture(p, want, "text");
    EXPECT_EQ(colours(p), (std::set<uint32_t>{kWhite, kInk}));
    // The ink starts a little right of the reference point and below it (the cell's top).
    int left = 99, top = 99;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (p.at(x, y) == kInk) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    EXPECT_GE(left, 6);
    EXPECT_LE(left, 9);
    EXPECT_GE(top, 8);
    EXPECT_LE(top, 14);
}

// StretchDIBits of a 4 x 3 DIB to 8 x 6: each source pixel a 2 x 2 block, the DIB's top row on
// top.
TEST(MetafilePlayer, StretchDIBitsOfASmallDib)
{
    auto colourAt = [](int x, int y) { return uint32_t(0x101010 * (y * 4 + x + 1)); };
    const std::vector<uint8_t> dib = dib24(4, 3, colourAt);
    std::vector<uint8_t> b;
    le(b, {0, 0, 0, 0});                          // bounds
    le(b, {10, 10, 0, 0, 4, 3});                  // xDest, yDest, xSrc, ySrc, cxSrc, cySrc
    le(b, {80, 40, 120, uint32_t(dib.size() - 40), 0, 0x00CC0020, 8, 6});
    b.insert(b.end(), dib.begin(), dib.end());
    EmfBuilder e = emf(30, 20);
    e.recBytes(EMR_STRETCHDIBITS, b);
    Expected want(30, 20);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) want.set(10 + x, 10 + y, colourAt(x / 2, y / 2));
    expectPicture(play(e.bytes()), want, "stretched DIB");
}

// A clip rectangle keeps a fill inside it; SaveDC and RestoreDC bring back the brush and the clip.
TEST(MetafilePlayer, ClipRectangleAndSaveRestore)
{
    WmfBuilder w;
    w.rec(0x02FC, {0, lo(kInkRef), hi(kInkRef), 0});      // 0: the ink brush
    w.rec(0x02FC, {0, lo(0x0000FF), hi(0x0000FF), 0});    // 1: red
    w.rec(0x02FA, {5, 0, 0, 0, 0});                       // 2: no pen
    w.rec(0x012D, {2}).rec(0x012D, {0});
    w.rec(0x001E, {});                                    // SAVEDC
    w.rec(0x012D, {1});
    w.rec(0x0416, {15, 15, 5, 5});                        // INTERSECTCLIPRECT bottom, right, top, left
    w.rec(0x041B, {30, 40, 0, 0});                        // red, clipped
    w.rec(0x0127, {uint16_t(-1)});                        // RESTOREDC -1
    w.rec(0x041B, {28, 38, 20, 30});                      // ink, unclipped
    expectPicture(play(w.bytes(true, 0, 0, 40, 30, 96)),
                  Expected(40, 30).fill(5, 5, 15, 15, 0xFF0000).fill(30, 20, 37, 27, kInk), "clip and restore");
}

// An EMF world transform: a quarter turn and a scale of 2 take the rectangle (0,0)-(10,5) to the
// device rectangle of its turned corners, its right and bottom edges included in the advanced
// mode, one pixel less without a pen.
TEST(MetafilePlayer, WorldTransformTurnsAndScales)
{
    EmfBuilder e = emf(50, 30);
    e.rec(EMR_SETWORLDTRANSFORM, {EmfBuilder::f(0), EmfBuilder::f(2), EmfBuilder::f(-2), EmfBuilder::f(0),
                                  EmfBuilder::f(40), EmfBuilder::f(5)});
    e.rec(EMR_CREATEBRUSHINDIRECT, {1, 0, kInkRef, 0});
    e.rec(EMR_SELECTOBJECT, {1}).rec(EMR_SELECTOBJECT, {kNullPen});
    e.rec(EMR_RECTANGLE, {0, 0, 10, 5}); // corners (40, 5) and (30, 25)
    expectPicture(play(e.bytes()), Expected(50, 30).fill(30, 5, 40, 25, kInk), "world transform");
}

// A path filled: the triangle's inside in the brush's colour, no outline.
TEST(MetafilePlayer, PathFilled)
{
    EmfBuilder e = emf(40, 30);
    e.rec(EMR_CREATEBRUSHINDIRECT, {1, 0, kInkRef, 0}).rec(EMR_SELECTOBJECT, {1});
    e.rec(EMR_BEGINPATH, {}).rec(EMR_MOVETOEX, {0, 0}).rec(EMR_LINETO, {30, 0}).rec(EMR_LINETO, {0, 30});
    e.rec(EMR_CLOSEFIGURE, {}).rec(EMR_ENDPATH, {}).rec(EMR_FILLPATH, {0, 0, 0, 0});
    const picsave::Pixels p = play(e.bytes());
    // Pixel (x, y) is inside when its centre is: x + y + 1 < 30.
    Expected want(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (x + y + 1 < 30) want.set(x, y, kInk);
    expectPicture(p, want, "path");
}

// AlphaBlend: a source with its own alpha (premultiplied) takes its opaque pixels whole and leaves
// the clear ones; a constant alpha of 128 mixes the source with the white under it.
TEST(MetafilePlayer, AlphaBlendRecords)
{
    auto record = [](int x, uint32_t blend, bool perPixel) {
        std::vector<uint8_t> dib;
        le(dib, {40, 2, 1, 1 | (32u << 16), 0, 8, 0, 0, 0, 0});
        const uint32_t ink = perPixel ? 0xFF000000u | kInk : kInk;
        le(dib, {ink, perPixel ? 0u : kInk}); // premultiplied: the clear pixel is all zero
        std::vector<uint8_t> b;
        le(b, {0, 0, 0, 0, uint32_t(x), 0, 2, 1, blend, 0, 0});
        le(b, {0x3F800000, 0, 0, 0x3F800000, 0, 0}); // the source's transform: the identity
        le(b, {0, 0, 108, 40, 148, 8, 2, 1});
        b.insert(b.end(), dib.begin(), dib.end());
        return b;
    };
    EmfBuilder e = emf(8, 1);
    e.recBytes(EMR_ALPHABLEND, record(0, 0x01FF0000u, true));  // AC_SRC_ALPHA, constant 255
    e.recBytes(EMR_ALPHABLEND, record(4, 0x00800000u, false)); // constant 128
    const picsave::Pixels p = play(e.bytes());
    EXPECT_EQ(p.at(0, 0), kInk);
    EXPECT_EQ(p.at(1, 0), kWhite);
    auto mix = [](int c) { return (c * 128 + 255 * 127 + 127) / 255; };
    const uint32_t half = uint32_t(mix(0x12) << 16 | mix(0x34) << 8 | mix(0x56));
    for (int x : {4, 5}) {
        const uint32_t c = p.at(x, 0);
        for (int s : {0, 8, 16}) EXPECT_NEAR(int((c >> s) & 0xFF), int((half >> s) & 0xFF), 1) << x << " " << s;
    }
}

// A record whose size runs past the end of the file ends the play: what came before stays and
// the picture is made; an unknown record between two known ones is skipped.
TEST(MetafilePlayer, TruncatedAndUnknownRecords)
{
    EmfBuilder cut = emf(30, 20);
    cut.rec(EMR_CREATEBRUSHINDIRECT, {1, 0, kInkRef, 0}).rec(EMR_SELECTOBJECT, {1}).rec(EMR_SELECTOBJECT, {kNullPen});
    cut.rec(EMR_RECTANGLE, {0, 0, 11, 11});
    std::vector<uint8_t> bytes = cut.bytes(false);
    le(bytes, {EMR_RECTANGLE, 64, 15, 0, 26, 11}); // claims 64 bytes, 24 are there
    expectPicture(play(bytes), Expected(30, 20).fill(0, 0, 10, 10, kInk), "truncated");

    WmfBuilder wcut;
    wcut.rec(0x02FC, {0, lo(kInkRef), hi(kInkRef), 0}).rec(0x02FA, {5, 0, 0, 0, 0});
    wcut.rec(0x012D, {0}).rec(0x012D, {1}).rec(0x041B, {11, 11, 0, 0});
    wcut.raw({0x40, 0, 0, 0, 0x1B, 0x04, 11, 0}); // a rectangle claiming 64 words
    expectPicture(play(wcut.bytes(true, 0, 0, 30, 20, 96, false)), Expected(30, 20).fill(0, 0, 10, 10, kInk),
                  "truncated WMF");

    EmfBuilder unknown = emf(30, 20);
    unknown.rec(EMR_CREATEBRUSHINDIRECT, {1, 0, kInkRef, 0}).rec(EMR_SELECTOBJECT, {1}).rec(EMR_SELECTOBJECT, {kNullPen});
    unknown.rec(EMR_RECTANGLE, {0, 0, 11, 11});
    unknown.rec(200, {1, 2, 3});
    unknown.rec(EMR_RECTANGLE, {15, 0, 26, 11});
    expectPicture(play(unknown.bytes()), Expected(30, 20).fill(0, 0, 10, 10, kInk).fill(15, 0, 25, 10, kInk), "unknown");
}

// Our own EMF writer's files play back exactly, at their size.
TEST(MetafilePlayer, OurOwnEmfPlaysBackExactly)
{
    for (const auto& [w, h] : {std::pair{1, 1}, {37, 23}, {640, 3}, {3, 480}}) {
        picsave::Pixels pic;
        pic.width = w;
        pic.height = h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pic.px.push_back(uint32_t((x * 37 + y * 11) & 0xFF) << 16 | uint32_t(x & 0xFF) << 8 | uint32_t(y & 0xFF));
        std::vector<uint8_t> file;
        ASSERT_EQ(picsave::encodeEmf(pic, file), picsave::kOk);
        const picsave::Pixels back = play(file);
        ASSERT_EQ(back.width, w);
        ASSERT_EQ(back.height, h);
        EXPECT_EQ(back.px, pic.px) << w << " x " << h;
    }
}

// The usual clip-art form drawn by ImageMagick (through libwmf, antialiased) and by the player
// agree away from the shapes' edges: there the colours are the same, the edges may blend.
TEST(MetafilePlayer, ImageMagickAgreesAwayFromTheEdges)
{
    const QString convert = testing_support::imageMagick(QStringLiteral("convert"));
    if (convert.isEmpty()) return;
    // A light ground over the whole window first: ImageMagick fits the extent of what is drawn
    // to the picture, which is then the frame.
    WmfBuilder w;
    w.rec(0x0103, {8}).rec(0x020B, {0, 0}).rec(0x020C, {750, 1000});
    w.rec(0x02FC, {0, lo(0xE0E0E0), hi(0xE0E0E0), 0}).rec(0x02FA, {5, 0, 0, 0, 0});
    w.rec(0x012D, {0}).rec(0x012D, {1});
    w.rec(0x041B, {750, 1000, 0, 0});
    w.rec(0x02FC, {0, lo(kInkRef), hi(kInkRef), 0}).rec(0x012D, {2});
    w.rec(0x041B, {400, 500, 100, 100});
    w.rec(0x02FC, {0, lo(0x00A000), hi(0x00A000), 0}).rec(0x012D, {3});
    w.rec(0x0418, {700, 950, 300, 550});
    const std::vector<uint8_t> file = w.bytes(true, 0, 0, 1000, 750, 1000);
    QTemporaryDir tmp;
    const QString in = tmp.filePath(QStringLiteral("clipart.wmf")), out = tmp.filePath(QStringLiteral("im.bmp"));
    ASSERT_TRUE(files_test::writeBytes(in, QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()))));
    const testing_support::ToolRun run =
        testing_support::runTool(convert, {QStringLiteral("-density"), QStringLiteral("96"), in, QStringLiteral("BMP3:") + out});
    if (!run.ok()) return testing_support::cannotRun("ImageMagick reads no WMF here: " + run.why());
    QImage im(out);
    ASSERT_FALSE(im.isNull());
    const picsave::Pixels ours = play(file);
    ASSERT_EQ(im.width(), ours.width);
    ASSERT_EQ(im.height(), ours.height);
    // A pixel counts when every pixel within two of it has its colour in our picture: the
    // edges are left out, where ImageMagick blends and draws the right and bottom edges of a
    // shape without a pen (which the classic rules leave out).
    int compared = 0, differ = 0;
    for (int y = 2; y + 2 < ours.height; ++y)
        for (int x = 2; x + 2 < ours.width; ++x) {
            const uint32_t c = ours.at(x, y);
            bool inner = true;
            for (int dy = -2; dy <= 2 && inner; ++dy)
                for (int dx = -2; dx <= 2 && inner; ++dx) inner = ours.at(x + dx, y + dy) == c;
            if (!inner) continue;
            ++compared;
            const QRgb m = im.pixel(x, y);
            const int d = std::max({std::abs(qRed(m) - int(c >> 16)), std::abs(qGreen(m) - int((c >> 8) & 0xFF)),
                                    std::abs(qBlue(m) - int(c & 0xFF))});
            if (d > 16) ++differ; // the faint blend of an antialiased edge is no difference
        }
    EXPECT_GT(compared, ours.width * ours.height / 2);
    EXPECT_EQ(differ, 0);
}

namespace {

// A 2 x 2 DIB of four colours (top row a, b; bottom row c, d), 24 bits.
std::vector<uint8_t> quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return dib24(2, 2, [=](int x, int y) { return y == 0 ? (x ? b : a) : (x ? d : c); });
}

// The words of a byte string (a WMF record's bitmap), little-endian, padded.
std::vector<int> words(const std::vector<uint8_t>& bytes)
{
    std::vector<int> w;
    for (size_t i = 0; i < bytes.size(); i += 2) w.push_back(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0));
    return w;
}

std::vector<int> cat(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool anyIn(const picsave::Pixels& p, int l, int t, int r, int b, uint32_t c)
{
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (p.at(x, y) == c) return true;
    return false;
}

} // namespace

// The WMF record families of clip art, each in a cell of its own: pixels, shapes, text, the three
// bitmap records, a palette colour, clip regions and rectangles, the window and viewport, draw
// modes and an escape that draws nothing.
TEST(MetafilePlayer, WmfRecordFamilies)
{
    WmfBuilder w;
    w.rec(0x02FC, {0, lo(kInkRef), hi(kInkRef), 0});                 // 0 ink brush
    w.rec(0x02FA, {5, 0, 0, 0, 0});                                  // 1 no pen
    w.rec(0x02FA, {0, 1, 0, lo(kInkRef), hi(kInkRef)});              // 2 ink pen
    w.rec(0x012D, {0}).rec(0x012D, {1});
    w.rec(0x041F, {lo(kInkRef), hi(kInkRef), 2, 2});                 // SETPIXEL (2, 2)
    w.rec(0x061C, {6, 6, 18, 38, 2, 22});                            // ROUNDRECT
    w.rec(0x081A, {2, 50, 10, 58, 18, 58, 2, 42});                   // PIE east to north
    w.rec(0x0830, {10, 62, 10, 78, 18, 78, 2, 62});                  // CHORD east to west
    w.rec(0x0538, {2, 3, 3, 82, 2, 98, 2, 82, 18, 102, 2, 118, 2, 118, 18}); // POLYPOLYGON, two triangles
    w.rec(0x0626, {15, 0});                                          // ESCAPE: nothing
    const std::vector<uint8_t> q = quad(0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00);
    w.rec(0x0940, cat({0x0020, 0x00CC, 0, 0, 2, 2, 22, 22}, words(q)));              // DIBBITBLT
    w.rec(0x0B41, cat({0x0020, 0x00CC, 2, 2, 0, 0, 8, 8, 22, 42}, words(q)));        // DIBSTRETCHBLT
    w.rec(0x0D33, cat({0, 2, 0, 0, 0, 2, 2, 22, 62}, words(q)));                     // SETDIBTODEV
    w.rec(0x00F7, {0x300, 2, 0, 0, 0x3412, 0x0056});                 // 3 CREATEPALETTE: black, ink
    w.rec(0x0234, {3});                                              // SELECTPALETTE
    w.rec(0x02FC, {0, 1, 0x0100, 0});                                // 4 brush PALETTEINDEX(1)
    w.rec(0x012D, {4}).rec(0x041B, {38, 98, 22, 82});
    w.rec(0x012D, {0});
    w.rec(0x001E, {}).rec(0x0415, {60, 10, 40, 0}).rec(0x041B, {61, 21, 40, 0}).rec(0x0127, {uint16_t(-1)}); // EXCLUDECLIPRECT
    w.rec(0x001E, {}).rec(0x0416, {50, 30, 40, 20}).rec(0x0220, {5, 5}).rec(0x041B, {61, 41, 40, 20}).rec(0x0127, {uint16_t(-1)});
    w.rec(0x001E, {}).rec(0x020D, {40, 40}).rec(0x041B, {10, 10, 0, 0}).rec(0x0127, {uint16_t(-1)});     // SETVIEWPORTORG
    w.rec(0x001E, {}).rec(0x0412, {1, 2, 1, 2}).rec(0x041B, {30, 35, 25, 30}).rec(0x0127, {uint16_t(-1)}); // SCALEVIEWPORTEXT
    w.rec(0x041B, {61, 101, 40, 80}).rec(0x0104, {6}).rec(0x041B, {51, 91, 40, 80}).rec(0x0104, {13});    // SETROP2 R2_NOT
    w.rec(0x012D, {2}).rec(0x0817, {40, 110, 50, 118, 58, 118, 42, 102}).rec(0x012D, {1});               // ARC east to north
    // A clip region of one rectangle, then a fill of its cell.
    w.rec(0x06FF, {0, 6, 0, 0, 34, 1, 2, 102, 62, 110, 70, 2, 62, 70, 102, 110, 2}); // 5 CREATEREGION
    w.rec(0x001E, {}).rec(0x012C, {5}).rec(0x041B, {81, 121, 60, 100}).rec(0x0127, {uint16_t(-1)});
    const picsave::Pixels p = play(w.bytes(true, 0, 0, 120, 80, 96));
    ASSERT_EQ(p.width, 120);
    EXPECT_EQ(p.at(2, 2), kInk) << "SETPIXEL";
    EXPECT_EQ(p.at(30, 10), kInk) << "ROUNDRECT";
    EXPECT_EQ(p.at(22, 2), kWhite) << "ROUNDRECT corner";
    EXPECT_EQ(p.at(53, 6), kInk) << "PIE north-east";
    EXPECT_EQ(p.at(45, 14), kWhite) << "PIE south-west";
    EXPECT_EQ(p.at(70, 5), kInk) << "CHORD top";
    EXPECT_EQ(p.at(70, 15), kWhite) << "CHORD bottom";
    EXPECT_EQ(p.at(85, 5), kInk) << "POLYPOLYGON first";
    EXPECT_EQ(p.at(115, 5), kInk) << "POLYPOLYGON second";
    EXPECT_EQ(p.at(22, 22), 0xFF0000u) << "DIBBITBLT";
    EXPECT_EQ(p.at(23, 22), 0x00FF00u);
    EXPECT_EQ(p.at(22, 23), 0x0000FFu);
    EXPECT_EQ(p.at(23, 23), 0xFFFF00u);
    EXPECT_EQ(p.at(24, 22), kWhite);
    for (const auto& [x, y, c] : {std::tuple{42, 22, 0xFF0000u}, {45, 25, 0xFF0000u}, {46, 22, 0x00FF00u}, {42, 26, 0x0000FFu},
                                  {49, 29, 0xFFFF00u}})
        EXPECT_EQ(p.at(x, y), c) << "DIBSTRETCHBLT " << x << "," << y;
    EXPECT_EQ(p.at(50, 22), kWhite);
    EXPECT_EQ(p.at(62, 22), 0xFF0000u) << "SETDIBTODEV";
    EXPECT_EQ(p.at(63, 23), 0xFFFF00u);
    EXPECT_EQ(p.at(90, 30), kInk) << "palette index";
    EXPECT_EQ(p.at(5, 50), kWhite) << "EXCLUDECLIPRECT";
    EXPECT_EQ(p.at(15, 50), kInk);
    EXPECT_EQ(p.at(27, 47), kInk) << "OFFSETCLIPRGN";
    EXPECT_EQ(p.at(22, 42), kWhite);
    EXPECT_EQ(p.at(34, 54), kInk);
    EXPECT_EQ(p.at(35, 55), kWhite);
    EXPECT_EQ(p.at(40, 40), kInk) << "SETVIEWPORTORG";
    EXPECT_EQ(p.at(48, 48), kInk);
    EXPECT_EQ(p.at(49, 48), kWhite);
    EXPECT_EQ(p.at(60, 50), kInk) << "SCALEVIEWPORTEXT";
    EXPECT_EQ(p.at(68, 58), kInk);
    EXPECT_EQ(p.at(69, 58), kWhite);
    EXPECT_EQ(p.at(85, 45), 0xEDCBA9u) << "R2_NOT";
    EXPECT_EQ(p.at(85, 55), kInk);
    EXPECT_TRUE(anyIn(p, 110, 40, 120, 50, kInk)) << "ARC north-east";
    EXPECT_FALSE(anyIn(p, 100, 51, 109, 60, kInk)) << "ARC south-west";
    EXPECT_EQ(p.at(105, 65), kInk) << "clip region";
    EXPECT_EQ(p.at(101, 61), kWhite);
    EXPECT_EQ(p.at(112, 65), kWhite);
}

namespace {

enum : uint32_t {
    EMR_POLYBEZIER16 = 85, EMR_POLYPOLYGON16 = 91, EMR_POLYLINETO16 = 89, EMR_ROUNDRECT = 44, EMR_PIE = 47,
    EMR_SETPIXELV = 15, EMR_EXTCREATEPEN = 95, EMR_STROKEPATH = 64, EMR_SELECTCLIPPATH = 67, EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76, EMR_STRETCHBLT = 77, EMR_SETDIBITSTODEVICE = 80, EMR_INTERSECTCLIPRECT = 30, EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34, EMR_ANGLEARC = 41, EMR_GDICOMMENT = 70, EMR_DELETEOBJECT = 40, EMR_SETMAPMODE = 17,
    EMR_SETWINDOWEXTEX = 9, EMR_SETVIEWPORTEXTEX = 11, EMR_SETVIEWPORTORGEX = 12, EMR_MODIFYWORLDTRANSFORM = 36,
};

std::vector<uint8_t> points16(std::initializer_list<uint32_t> head, std::initializer_list<int> xy)
{
    std::vector<uint8_t> b;
    le(b, {0, 0, 0, 0});
    le(b, head);
    for (int v : xy) WmfBuilder::put16(b, uint16_t(v));
    return b;
}

// A blit record's fields from the bounds on, with a 2 x 2 DIB at the end.
std::vector<uint8_t> blitRecord(std::initializer_list<uint32_t> fields, const std::vector<uint8_t>& dib)
{
    std::vector<uint8_t> b;
    le(b, {0, 0, 0, 0});
    le(b, fields);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

} // namespace

// The EMF record families of office and drawing programs, each in a cell of its own.
TEST(MetafilePlayer, EmfRecordFamilies)
{
    const std::vector<uint8_t> q = quad(0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00);
    const uint32_t qbits = uint32_t(q.size() - 40);
    const uint32_t one = 0x3F800000; // 1.0f
    EmfBuilder e = emf(120, 80);
    e.rec(EMR_CREATEPEN, {1, 0, 1, 0, kInkRef});
    e.rec(EMR_CREATEBRUSHINDIRECT, {2, 0, kInkRef, 0});
    e.rec(EMR_SELECTOBJECT, {1}).rec(EMR_SELECTOBJECT, {2});
    e.rec(EMR_GDICOMMENT, {4, 0x2B464D45}); // a comment: nothing drawn
    e.recBytes(EMR_POLYBEZIER16, points16({4}, {2, 3, 7, 3, 12, 3, 18, 3}));
    e.rec(EMR_SETPIXELV, {5, 12, kInkRef});
    e.rec(EMR_SELECTOBJECT, {kNullPen});
    e.recBytes(EMR_POLYPOLYGON16, points16({2, 8, 4, 4}, {22, 2, 30, 2, 30, 10, 22, 10, 32, 10, 38, 10, 38, 18, 32, 18}));
    e.rec(EMR_ROUNDRECT, {42, 2, 58, 18, 6, 6});
    e.rec(EMR_PIE, {62, 2, 78, 18, 78, 10, 70, 2});
    // A geometric pen 4 wide with flat caps.
    e.rec(EMR_EXTCREATEPEN, {3, 0, 0, 0, 0, 0x10000 | 0x200, 4, 0, kInkRef, 0, 0});
    e.rec(EMR_SELECTOBJECT, {3}).rec(EMR_MOVETOEX, {84, 10}).rec(EMR_LINETO, {116, 10});
    e.rec(EMR_SELECTOBJECT, {1});
    // A stroked path: the triangle's outline, its inside left.
    e.rec(EMR_BEGINPATH, {}).rec(EMR_MOVETOEX, {2, 22}).rec(EMR_LINETO, {18, 22}).rec(EMR_LINETO, {2, 38});
    e.rec(EMR_CLOSEFIGURE, {}).rec(EMR_ENDPATH, {}).rec(EMR_STROKEPATH, {0, 0, 0, 0});
    // A path made the clip, then a region of device units made the clip, then no clip.
    e.rec(EMR_SAVEDC, {});
    e.rec(EMR_BEGINPATH, {}).rec(EMR_RECTANGLE, {22, 22, 31, 31}).rec(EMR_ENDPATH, {}).rec(EMR_SELECTCLIPPATH, {5});
    e.rec(EMR_SELECTOBJECT, {kNullPen}).rec(EMR_RECTANGLE, {20, 20, 41, 41});
    e.rec(EMR_RESTOREDC, {uint32_t(-1)});
    std::vector<uint8_t> rgn;
    le(rgn, {48, 5 /* RGN_COPY */, 32, 1, 1, 16, 42, 22, 50, 30, 42, 22, 50, 30});
    e.recBytes(EMR_EXTSELECTCLIPRGN, rgn);
    e.rec(EMR_SELECTOBJECT, {kNullPen}).rec(EMR_RECTANGLE, {40, 20, 61, 41});
    e.rec(EMR_EXTSELECTCLIPRGN, {0, 5});
    e.rec(EMR_RECTANGLE, {62, 22, 66, 26});
    // Bitmaps: BITBLT, STRETCHBLT and SETDIBITSTODEVICE of a 2 x 2 DIB.
    e.recBytes(EMR_BITBLT, blitRecord({82, 22, 2, 2, 0x00CC0020, 0, 0, one, 0, 0, one, 0, 0, 0xFFFFFF, 0, 100, 40, 140, qbits}, q));
    e.recBytes(EMR_STRETCHBLT,
               blitRecord({92, 22, 8, 8, 0x00CC0020, 0, 0, one, 0, 0, one, 0, 0, 0xFFFFFF, 0, 108, 40, 148, qbits, 2, 2}, q));
    e.recBytes(EMR_SETDIBITSTODEVICE, blitRecord({104, 22, 0, 0, 2, 2, 76, 40, 116, qbits, 0, 0, 2}, q));
    // A clip rectangle inside SaveDC and RestoreDC, under an anisotropic window of half scale.
    e.rec(EMR_SAVEDC, {}).rec(EMR_SETMAPMODE, {8}).rec(EMR_SETWINDOWEXTEX, {2, 2}).rec(EMR_SETVIEWPORTEXTEX, {1, 1});
    e.rec(EMR_INTERSECTCLIPRECT, {4, 84, 20, 100}).rec(EMR_RECTANGLE, {0, 80, 40, 122}).rec(EMR_RESTOREDC, {uint32_t(-1)});
    // An angle arc from the current position, a polyline from there.
    e.rec(EMR_SELECTOBJECT, {1}).rec(EMR_MOVETOEX, {22, 50});
    e.rec(EMR_ANGLEARC, {30, 50, 6, 0, EmfBuilder::f(90)});
    e.recBytes(EMR_POLYLINETO16, points16({2}, {36, 58, 24, 58}));
    // A world transform moves a rectangle; back to the identity.
    e.rec(EMR_SETWORLDTRANSFORM, {one, 0, 0, one, EmfBuilder::f(40), EmfBuilder::f(40)});
    e.rec(EMR_SELECTOBJECT, {kNullPen}).rec(EMR_RECTANGLE, {2, 2, 8, 8});
    e.rec(EMR_MODIFYWORLDTRANSFORM, {one, 0, 0, one, 0, 0, 1 /* MWT_IDENTITY */});
    // A deleted brush: the stock white one paints over the ink.
    e.rec(EMR_RECTANGLE, {62, 42, 78, 58}).rec(EMR_SELECTOBJECT, {0x80000000u}).rec(EMR_DELETEOBJECT, {2});
    e.rec(EMR_RECTANGLE, {66, 46, 74, 54});
    const picsave::Pixels p = play(e.bytes());
    ASSERT_EQ(p.width, 120);
    EXPECT_EQ(p.at(10, 3), kInk) << "POLYBEZIER16";
    EXPECT_EQ(p.at(5, 12), kInk) << "SETPIXELV";
    EXPECT_EQ(p.at(25, 5), kInk) << "POLYPOLYGON16 first";
    EXPECT_EQ(p.at(35, 14), kInk) << "POLYPOLYGON16 second";
    EXPECT_EQ(p.at(35, 5), kWhite);
    EXPECT_EQ(p.at(50, 10), kInk) << "ROUNDRECT";
    EXPECT_EQ(p.at(42, 2), kWhite);
    EXPECT_EQ(p.at(73, 6), kInk) << "PIE";
    EXPECT_EQ(p.at(66, 14), kWhite);
    int rows = 0;
    for (int y = 0; y < 20; ++y) rows += p.at(100, y) == kInk;
    EXPECT_EQ(rows, 4) << "geometric pen 4 wide";
    EXPECT_FALSE(anyIn(p, 80, 0, 84, 20, kInk)) << "flat caps stop at the ends";
    EXPECT_EQ(p.at(10, 22), kInk) << "stroked path";
    EXPECT_EQ(p.at(5, 26), kWhite) << "its inside";
    EXPECT_EQ(p.at(25, 25), kInk) << "clip path";
    EXPECT_EQ(p.at(35, 35), kWhite);
    EXPECT_EQ(p.at(45, 25), kInk) << "clip region";
    EXPECT_EQ(p.at(55, 35), kWhite);
    EXPECT_EQ(p.at(63, 23), kInk) << "clip reset";
    EXPECT_EQ(p.at(82, 22), 0xFF0000u) << "BITBLT";
    EXPECT_EQ(p.at(83, 23), 0xFFFF00u);
    EXPECT_EQ(p.at(92, 22), 0xFF0000u) << "STRETCHBLT";
    EXPECT_EQ(p.at(99, 29), 0xFFFF00u);
    EXPECT_EQ(p.at(96, 22), 0x00FF00u);
    EXPECT_EQ(p.at(104, 22), 0xFF0000u) << "SETDIBITSTODEVICE";
    EXPECT_EQ(p.at(105, 23), 0xFFFF00u);
    EXPECT_EQ(p.at(45, 5), kInk) << "the clip did not stay";
    EXPECT_EQ(p.at(5, 45), kInk) << "half-scale clip: device 2..9 x 42..49";
    EXPECT_EQ(p.at(10, 45), kWhite);
    EXPECT_EQ(p.at(5, 55), kWhite);
    EXPECT_EQ(p.at(30, 58), kInk) << "POLYLINETO16";
    EXPECT_TRUE(anyIn(p, 30, 43, 37, 50, kInk)) << "ANGLEARC north-east";
    EXPECT_FALSE(anyIn(p, 24, 51, 29, 56, kInk)) << "ANGLEARC south-west";
    EXPECT_EQ(p.at(44, 44), kInk) << "world transform";
    EXPECT_EQ(p.at(4, 4), kWhite);
    EXPECT_EQ(p.at(64, 44), kInk) << "before the stock brush";
    EXPECT_EQ(p.at(70, 50), kWhite) << "the stock white brush";
}
