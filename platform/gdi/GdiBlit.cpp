// Pixels and blits: GetPixel / SetPixel, BitBlt, StretchBlt, StretchDIBits, PatBlt.
#include "platform/gdi/GdiBlit.h"
#include "platform/gdi/GdiLogical.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace gdi {

// ---- raw rows ------------------------------------------------------------------------------

void readRawRow(const Bitmap& b, int y, int x0, int n, uint32_t* out)
{
    // Raw values come out in the bitmap's own format, one uint32_t per pixel and with no colour
    // conversion. Neither y nor the span x0 .. x0 + n - 1 is checked here, so callers clip first.
    const uint8_t* r = b.row(y);
    switch (b.bpp) {
    case 32: std::memcpy(out, r + x0 * 4, size_t(n) * 4); return;
    case 24: {
        // The byte at the lowest address becomes the lowest byte of the value, so bytes 10 20 30
        // (hex) read as 0x302010.
        const uint8_t* p = r + x0 * 3;
        for (int i = 0; i < n; ++i, p += 3)
            out[i] = p[0] | (p[1] << 8) | (p[2] << 16);
        return;
    }
    case 16: {
        const uint8_t* p = r + x0 * 2;
        for (int i = 0; i < n; ++i, p += 2)
            out[i] = p[0] | (p[1] << 8);
        return;
    }
    case 8:
        for (int i = 0; i < n; ++i)
            out[i] = r[x0 + i];
        return;
    // Depths below 8 pack several pixels into one byte, so these go pixel by pixel through
    // readRaw.
    default:
        for (int i = 0; i < n; ++i)
            out[i] = readRaw(b, x0 + i, y);
    }
}

void writeRawRow(Bitmap& b, int y, int x0, int n, const uint32_t* in)
{
    // The inverse of readRawRow, with the same byte order and the same lack of bounds checks.
    // Formats under 32 bpp drop the bits that do not fit.
    uint8_t* r = b.row(y);
    switch (b.bpp) {
    case 32: std::memcpy(r + x0 * 4, in, size_t(n) * 4); return;
    case 24: {
        uint8_t* p = r + x0 * 3;
        for (int i = 0; i < n; ++i, p += 3) {
            p[0] = in[i] & 0xFF;
            p[1] = (in[i] >> 8) & 0xFF;
            p[2] = (in[i] >> 16) & 0xFF;
        }
        return;
    }
    case 16: {
        uint8_t* p = r + x0 * 2;
        for (int i = 0; i < n; ++i, p += 2) {
            p[0] = in[i] & 0xFF;
            p[1] = (in[i] >> 8) & 0xFF;
        }
        return;
    }
    case 8:
        for (int i = 0; i < n; ++i)
            r[x0 + i] = static_cast<uint8_t>(in[i]);
        return;
    default:
        for (int i = 0; i < n; ++i)
            writeRaw(b, x0 + i, y, in[i]);
    }
}

uint32_t rawMask(const Bitmap& b)
{
    // The 32-bpp case has to stand apart, because shifting a 32-bit 1 by 32 is undefined. The
    // default formula gives 0xFF for 8 bpp and 1 for 1 bpp.
    switch (b.bpp) {
    case 32: return 0xFFFFFFFF;
    case 24: return 0xFFFFFF;
    case 16: return 0xFFFF;
    default: return (1u << b.bpp) - 1;
    }
}

namespace {

bool sameTable(const Bitmap& a, const Bitmap& b)
{
    // Tables match when they have equal length and equal red, green and blue in each entry; the
    // fourth byte of RGBQUAD is ignored. Two empty tables count as equal.
    if (a.colors.size() != b.colors.size())
        return false;
    for (size_t i = 0; i < a.colors.size(); ++i)
        if (a.colors[i].rgbRed != b.colors[i].rgbRed || a.colors[i].rgbGreen != b.colors[i].rgbGreen ||
            a.colors[i].rgbBlue != b.colors[i].rgbBlue)
            return false;
    return true;
}

// A monochrome device bitmap: its bits stand for the text and background colours of the
// context they are blitted into (a DIB section's 1-bpp bits use its colour table).
bool isMonoDevice(const Bitmap& b) { return b.bpp == 1 && !b.dibSection; }

} // namespace

// Source pixels, converted to the raw values of the destination format.
void SourceConverter::init(const Bitmap& src, const DC* srcDC, const Bitmap& dst, const DC* dstDC)
{
    // Only the pointers are kept, so both bitmaps must outlive the converter.
    s = &src;
    d = &dst;
    mode = Mode::Convert;
    // Raw values can pass through unchanged when the depths agree and mean the same colours: 16
    // bpp also needs three equal channel masks, and 8 bpp or less needs equal tables or two
    // monochrome device bitmaps.
    if (src.bpp == dst.bpp && (src.bpp > 8 ? (src.bpp != 16 || std::equal(src.masks, src.masks + 3, dst.masks))
                                           : (sameTable(src, dst) || (isMonoDevice(src) && isMonoDevice(dst))))) {
        mode = Mode::Same;
    } else if (isMonoDevice(src) && dst.bpp != 1) {
        // Bit 0 takes the destination's text colour and bit 1 its background colour, or black and
        // white without a context. This has to be tested before the table case, which would also
        // accept a 1-bpp source.
        mode = Mode::FromMono;
        const COLORREF fg = dstDC ? dstDC->textColor : 0;
        const COLORREF bg = dstDC ? dstDC->bkColor : 0xFFFFFF;
        mono[0] = toRaw(dst, fg);
        mono[1] = toRaw(dst, bg);
    } else if (isMonoDevice(dst) && src.bpp != 1) {
        // The key is the background colour of the source context, not of the destination: pixels
        // equal to it become 1 and the others 0.
        mode = Mode::ToMono;
        monoKey = bgrx(srcDC ? srcDC->bkColor : 0xFFFFFF) & 0xFFFFFF;
    } else if (src.bpp <= 8) {
        mode = Mode::Table;
        // All 256 slots are filled, so row() can index with any byte. An index past the end of a
        // short colour table becomes raw 0.
        for (size_t i = 0; i < 256; ++i) {
            if (i < src.colors.size()) {
                const RGBQUAD& q = src.colors[i];
                lut[i] = toRaw(dst, RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
            } else {
                lut[i] = 0;
            }
        }
    }
}

void SourceConverter::row(int y, int x0, int n, uint32_t* out)
{
    switch (mode) {
    case Mode::Same: readRawRow(*s, y, x0, n, out); return;
    case Mode::FromMono:
        readRawRow(*s, y, x0, n, out);
        for (int i = 0; i < n; ++i)
            out[i] = mono[out[i] & 1];
        return;
    case Mode::Table:
        readRawRow(*s, y, x0, n, out);
        for (int i = 0; i < n; ++i)
            out[i] = lut[out[i] & 0xFF];
        return;
    case Mode::ToMono:
        // Unlike the modes above, this one needs real colours, so the row is first expanded to
        // 0xRRGGBB. The top byte is masked off before the comparison because the key has none.
        rowToBGRX(*s, y, x0, n, out);
        for (int i = 0; i < n; ++i)
            out[i] = (out[i] & 0xFFFFFF) == monoKey ? 1u : 0u;
        return;
    case Mode::Convert:
        rowToBGRX(*s, y, x0, n, out);
        // Expanded pixels already have the raw layout of these two depths, so clearing the top
        // byte is the whole conversion.
        if (d->bpp == 32 || d->bpp == 24) {
            for (int i = 0; i < n; ++i)
                out[i] &= 0xFFFFFF;
            return;
        }
        if (d->bpp <= 8) {
            // The cache is built on the first row that needs it and kept for later rows, so
            // repeated colours need not search the table again.
            if (!cache)
                cache = std::make_unique<NearestCache>(d->colors);
            for (int i = 0; i < n; ++i)
                out[i] = cache->index(out[i]);
            return;
        }
        {
            // Runs of one colour are converted once. The starting lastIn has its top byte set,
            // which no masked pixel can have, so the first pixel is sure to be converted.
            uint32_t lastIn = 0xFFFFFFFF, lastOut = 0;
            for (int i = 0; i < n; ++i) {
                const uint32_t p = out[i] & 0xFFFFFF;
                if (p != lastIn) {
                    lastIn = p;
                    lastOut = toRaw(*d, colorref(p));
                }
                out[i] = lastOut;
            }
        }
        return;
    }
}

// ---- the brush as a pattern -------------------------------------------------------------------

void PatternSource::init(const DC& dc, const Bitmap& dst)
{
    // init leaves one of three results: none for a hollow brush, solid with a single raw value, or
    // a w by h tile in cells. The values are already in dst's format, so the pattern must be used
    // with a bitmap of that format.
    solid = true;
    value = 0;
    const Brush* br = lookupAs<Brush>(dc.brush, OBJ_BRUSH);
    // A brush handle that does not resolve paints white instead of failing.
    if (!br) {
        value = toRaw(dst, 0xFFFFFF);
        return;
    }
    if (br->style == BS_NULL) {
        // The flag is for the caller to test, as BitBlt does; row() does not look at it.
        none = true;
        return;
    }
    const COLORREF c = br->dcBrush ? dc.dcBrushColor : br->color;
    if (br->style == BS_SOLID) {
        value = toRaw(dst, c);
        return;
    }
    solid = false;
    w = br->style == BS_HATCHED ? 8 : br->patternWidth;
    h = br->style == BS_HATCHED ? 8 : br->patternHeight;
    // A tile without area would make row() divide by zero, so such a brush falls back to its plain
    // colour.
    if (w <= 0 || h <= 0) {
        solid = true;
        value = toRaw(dst, c);
        return;
    }
    cells.assign(size_t(w) * h, 0);
    // Hatch lines use the brush's own colour, while the foreground of a monochrome pattern is the
    // context's text colour.
    const uint32_t fg = toRaw(dst, br->style == BS_HATCHED ? c : dc.textColor);
    const uint32_t bg = toRaw(dst, dc.bkColor);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v;
            if (br->style == BS_HATCHED) {
                bool on = false;
                // Hatches are drawn on an 8 by 8 cell. HS_BDIAGONAL, for example, sets column 7 in
                // row 0 and column 0 in row 7, which continues without a gap into the next tile.
                switch (br->hatch) {
                case HS_HORIZONTAL: on = y == 4; break;
                case HS_VERTICAL: on = x == 4; break;
                case HS_FDIAGONAL: on = x == y; break;
                case HS_BDIAGONAL: on = x == 7 - y; break;
                case HS_CROSS: on = x == 4 || y == 4; break;
                case HS_DIAGCROSS: on = x == y || x == 7 - y; break;
                }
                v = on ? fg : bg;
                // Pushed in the same row-by-row order as cells is filled, so one index serves both
                // arrays.
                hatchMask.push_back(on);
            } else if (br->monoPattern) {
                // A set bit means background and a clear bit text colour, the same sense as a
                // monochrome source bitmap in SourceConverter.
                v = br->monoBits[size_t(y) * w + x] ? bg : fg;
            } else {
                v = toRaw(dst, colorref(br->pattern[size_t(y) * w + x]));
            }
            cells[size_t(y) * w + x] = v;
        }
    orgX = dc.brushOrg.x;
    orgY = dc.brushOrg.y;
}

void PatternSource::row(int y, int x0, int n, uint32_t* out) const
{
    if (solid) {
        std::fill(out, out + n, value);
        return;
    }
    // C++ remainders keep the sign of the dividend, hence the second step. With y = 2, orgY = 5
    // and h = 8, -3 % 8 is -3, adding 8 gives 5, and tile row 5 is used.
    const int py = ((y - orgY) % h + h) % h;
    const uint32_t* line = cells.data() + size_t(py) * w;
    // Only the first column needs the modulo; after that px steps and wraps at w.
    int px = ((x0 - orgX) % w + w) % w;
    for (int i = 0; i < n; ++i) {
        out[i] = line[px];
        if (++px == w)
            px = 0;
    }
}

// ---- raster operations -------------------------------------------------------------------------

namespace {

inline uint32_t rop3Generic(uint8_t code, uint32_t p, uint32_t s, uint32_t d)
{
    // The code is a truth table: bit i holds the result for pattern = bit 2 of i, source = bit 1
    // and destination = bit 0. Each set bit adds the pixels' bit positions that have that
    // combination. 0xCC sets bits 2, 3, 6 and 7, exactly those with source 1, so it yields the
    // source.
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (code & (1 << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

// The inputs that are present are chosen outside the loop, so the loops vectorise.
template <class F>
void loop(uint32_t* __restrict d, const uint32_t* s, const uint32_t* p, int n, F f)
{
    // A missing input is passed as 0. The functor takes pattern, source, destination, while the
    // parameters here run d, s, p.
    if (s && p) {
        for (int i = 0; i < n; ++i)
            d[i] = f(p[i], s[i], d[i]);
    } else if (s) {
        for (int i = 0; i < n; ++i)
            d[i] = f(0u, s[i], d[i]);
    } else if (p) {
        for (int i = 0; i < n; ++i)
            d[i] = f(p[i], 0u, d[i]);
    } else {
        for (int i = 0; i < n; ++i)
            d[i] = f(0u, 0u, d[i]);
    }
}

} // namespace

void applyRop3(uint8_t code, uint32_t* d, const uint32_t* s, const uint32_t* p, int n)
{
    // Frequent codes have their own loops and the rest go through the truth table. Results may
    // have bits set above the destination's depth, as with ~s, and blitRect masks them before
    // storing.
    switch (code) {
    case 0xCC: if (s != d) std::memmove(d, s, size_t(n) * 4); return;             // SRCCOPY
    case 0xEE: loop(d, s, p, n, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }); return;
    case 0x88: loop(d, s, p, n, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }); return;
    case 0x66: loop(d, s, p, n, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }); return;
    case 0x44: loop(d, s, p, n, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }); return;
    case 0x33: loop(d, s, p, n, [](uint32_t, uint32_t s, uint32_t) { return ~s; }); return;
    case 0x11: loop(d, s, p, n, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }); return;
    case 0xC0: loop(d, s, p, n, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }); return;
    case 0xBB: loop(d, s, p, n, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }); return;
    case 0xF0: loop(d, s, p, n, [](uint32_t p, uint32_t, uint32_t) { return p; }); return;
    case 0xFB: loop(d, s, p, n, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }); return;
    case 0x5A: loop(d, s, p, n, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }); return;
    case 0x55: loop(d, s, p, n, [](uint32_t, uint32_t, uint32_t d) { return ~d; }); return;
    case 0x00: std::fill(d, d + n, 0u); return;
    case 0xFF: std::fill(d, d + n, 0xFFFFFFFFu); return;
    case 0xAA: return;
    // The source acts as a selector, bit by bit: where it is 1 the pattern is painted, where it is
    // 0 the destination stays. 0xE2 below swaps the two roles.
    case 0xB8: loop(d, s, p, n, [](uint32_t p, uint32_t s, uint32_t d) { return (d & ~s) | (p & s); }); return;
    case 0xE2: loop(d, s, p, n, [](uint32_t p, uint32_t s, uint32_t d) { return (d & s) | (p & ~s); }); return;
    default:
        loop(d, s, p, n, [code](uint32_t p, uint32_t s, uint32_t d) { return rop3Generic(code, p, s, d); });
    }
}

// The operation code sits in bits 16 to 23. Entries that differ only in the source input are two
// bits apart, so the source matters if any such pair differs. For 0xF0, 0x3C ^ 0xF0 = 0xCC, and
// with 0x33 that leaves 0: no source.
bool ropUsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
// The same test for pairs four bits apart, which differ only in the pattern. 0xF0 gives 0x0F ^
// 0xF0 = 0xFF, so the pattern is used.
bool ropUsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }
// The same test for neighbouring bits, which differ only in the destination. For 0xCC, 0x66 ^ 0xCC
// = 0xAA leaves nothing under 0x55.
bool ropUsesDest(DWORD rop) { return (((rop >> 1) ^ rop) & 0x550000) != 0; }

// ---- the blit engine -------------------------------------------------------------------------

namespace {

// A temporary 32-bpp copy of a screen rectangle.
std::unique_ptr<Bitmap> grabScreen(int x, int y, int w, int h)
{
    auto b = makeBitmap(w, h, 32, false);
    if (!b)
        return nullptr;
    // Without a screen source the bitmap is still returned, with the contents makeBitmap gave it;
    // null means only that the bitmap could not be made.
    if (ScreenSource* s = screenSource())
        s->grab(x, y, w, h, b->bits, b->stride);
    return b;
}

// Right and bottom are exclusive. BitBlt starts one inside out, with the minimum above the
// maximum, so that it reads as empty until a painted rectangle is merged in.
struct Rect {
    int l, t, r, b;
    bool empty() const { return l >= r || t >= b; }
};

} // namespace

// Combines a source rectangle into a destination rectangle of the same size through a ROP.
// Everything is in surface coordinates and already clipped to both surfaces.
void blitRect(Bitmap& dst, const DC* dstDC, int x, int y, int w, int h, const Bitmap* src, const DC* srcDC,
              int sx, int sy, DWORD rop, const PatternSource* pat)
{
    const uint8_t code = static_cast<uint8_t>(rop >> 16);
    // Either input counts only if the caller supplied it and the operation depends on it;
    // otherwise applyRop3 gets a null pointer for it.
    const bool useS = src && ropUsesSource(rop);
    const bool useP = pat && ropUsesPattern(rop);
    if (w <= 0 || h <= 0)
        return;

    // Same format, plain copy: whole rows (memmove handles a scroll inside one bitmap).
    if (code == 0xCC && useS && src->bpp == dst.bpp && src->bpp >= 8 &&
        (src->bpp > 8 || sameTable(*src, dst)) && (src->bpp != 16 || std::equal(src->masks, src->masks + 3, dst.masks))) {
        // Whole bytes per pixel are needed here, which is why depths under 8 do not take this
        // path.
        const size_t bytes = size_t(w) * (dst.bpp / 8);
        // When the picture moves down inside one bitmap, rows are copied from the last to the
        // first. Moving rows 0 .. 9 to 2 .. 11 in the other order would overwrite row 2 before it
        // was read.
        const bool up = src->bits == dst.bits && sy < y;
        for (int i = 0; i < h; ++i) {
            const int r = up ? h - 1 - i : i;
            std::memmove(dst.row(y + r) + size_t(x) * (dst.bpp / 8), src->row(sy + r) + size_t(sx) * (src->bpp / 8), bytes);
        }
        return;
    }

    // 32-bpp both sides: the ROP works on the rows in place.
    std::unique_ptr<Bitmap> copy;
    // Equal pixel memory is enough to take the copy, even if the two rectangles turn out not to
    // meet.
    if (useS && src->bits == dst.bits) {
        // Overlapping source and destination: read the source from a copy first.
        copy = makeBitmap(w, h, src->bpp, false);
        if (!copy)
            return;
        // The copy needs the table, masks and DIB-section flag of the original, because
        // SourceConverter::init chooses its mode from them.
        copy->colors = src->colors;
        std::memcpy(copy->masks, src->masks, sizeof copy->masks);
        copy->dibSection = src->dibSection;
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
                writeRaw(*copy, j, i, readRaw(*src, sx + j, sy + i));
        // From here on the copy is the source, and since it holds just the rectangle, its origin
        // is 0, 0.
        src = copy.get();
        sx = sy = 0;
    }

    std::vector<uint32_t> sbuf(useS ? size_t(w) : 0), pbuf(useP ? size_t(w) : 0), dbuf(static_cast<size_t>(w));
    SourceConverter conv;
    if (useS)
        conv.init(*src, srcDC, dst, dstDC);
    const bool direct32 = dst.bpp == 32;
    // Source rows can be read in place only if no conversion is due; Same mode at 32 bpp
    // guarantees that.
    const bool direct32src = useS && conv.mode == SourceConverter::Mode::Same && src->bpp == 32;
    const uint32_t mask = rawMask(dst);
    for (int i = 0; i < h; ++i) {
        uint32_t* d = direct32 ? reinterpret_cast<uint32_t*>(dst.row(y + i)) + x : dbuf.data();
        // The row is loaded before the operation because the destination can be one of its inputs,
        // and applyRop3 leaves d untouched for 0xAA.
        if (!direct32)
            readRawRow(dst, y + i, x, w, d);
        const uint32_t* s = nullptr;
        if (useS) {
            if (direct32src) {
                s = reinterpret_cast<const uint32_t*>(src->row(sy + i)) + sx;
            } else {
                conv.row(sy + i, sx, w, sbuf.data());
                s = sbuf.data();
            }
        }
        const uint32_t* p = nullptr;
        if (useP) {
            // The pattern is addressed by surface position, not by position in this rectangle, so
            // neighbouring clip rectangles join without a shift in the tiles.
            pat->row(y + i, x, w, pbuf.data());
            p = pbuf.data();
        }
        applyRop3(code, d, s, p, w);
        if (!direct32) {
            // Inverting operations set bits beyond the format: ~s on a 16-bpp row fills the upper
            // half of each value. They are cut off before the row goes back.
            if (mask != 0xFFFFFFFF)
                for (int j = 0; j < w; ++j)
                    d[j] &= mask;
            writeRawRow(dst, y + i, x, w, d);
        }
    }
}

// The rectangles of a DC's clip that meet (l, t, r, b).
std::vector<QRect> clipRects(const DC& dc, int l, int t, int r, int b)
{
    std::vector<QRect> out;
    // An inverted or empty request yields no rectangles, so BitBlt can narrow its edges without
    // checking whether anything is left.
    if (l >= r || t >= b)
        return out;
    const QRect want(l, t, r - l, b - t);
    // Without a clip region the limit is the surface itself.
    if (!dc.clipRegion) {
        const QRect c = want.intersected(QRect(0, 0, dc.width(), dc.height()));
        if (!c.isEmpty())
            out.push_back(c);
        return out;
    }
    const QRegion reg = clipOf(dc).intersected(want);
    for (const QRect& q : reg)
        out.push_back(q);
    return out;
}

} // namespace gdi

using namespace gdi;

extern "C" {

COLORREF GetPixel(HDC h, int x, int y)
{
    DC* dc = lookupDCForRead(h);
    if (!dc)
        return CLR_INVALID;
    // The mapping has to be left to the logical path before the origin is added, since x and y are
    // still the caller's coordinates there.
    if (!dc->space.trivial())
        return logical::getPixel(h, *dc, x, y);
    x += dc->origin.x;
    y += dc->origin.y;
    if (dc->surface == Surface::Screen) {
        ScreenSource* s = screenSource();
        // With no screen source, positions on the surface read as black and positions outside it
        // as CLR_INVALID.
        if (!s)
            return x < 0 || y < 0 || x >= dc->width() || y >= dc->height() ? CLR_INVALID : 0;
        uint32_t p = 0;
        if (!s->pixel(x, y, p))
            return CLR_INVALID;
        return colorref(p);
    }
    Bitmap* b = dc->bitmap;
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height)
        return CLR_INVALID;
    // Pixels outside the clip region are refused even though they exist in the bitmap.
    if (dc->clipRegion && !clipOf(*dc).contains(QPoint(x, y)))
        return CLR_INVALID;
    // A monochrome device bitmap reads as plain white or black, whatever text and background
    // colours the context has.
    if (isMonoDevice(*b))
        return readRaw(*b, x, y) ? 0xFFFFFF : 0;
    return readPixel(*b, x, y);
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return CLR_INVALID;
    if (color >> 24)
        return CLR_INVALID; // not an RGB value (palette indices and flags are not drawn)
    if (!dc->space.trivial())
        return logical::setPixel(h, *dc, x, y, color);
    x += dc->origin.x;
    y += dc->origin.y;
    Bitmap* b = dc->bitmap;
    if (dc->surface == Surface::Screen || !b)
        return CLR_INVALID;
    if (x < 0 || y < 0 || x >= b->width || y >= b->height)
        return CLR_INVALID;
    if (dc->clipRegion && !clipOf(*dc).contains(QPoint(x, y)))
        return CLR_INVALID;
    uint32_t raw;
    // The background colour and white set the bit, black clears it, and other colours go by
    // brightness: components adding up to 384 or more set it. RGB(128, 128, 128) gives 1, RGB(128,
    // 128, 127) gives 0. A black background colour makes black set the bit, as that test comes
    // first.
    if (isMonoDevice(*b))
        raw = (color == dc->bkColor || color == 0xFFFFFF) ? 1 : (color == 0 ? 0 : ((GetRValue(color) + GetGValue(color) + GetBValue(color)) >= 384 ? 1 : 0));
    else
        raw = toRaw(*b, color);
    writeRaw(*b, x, y, raw);
    dc->notify(x, y, x + 1, y + 1);
    // The result is the colour as stored, which can differ from the one asked for when the format
    // has fewer colours.
    return isMonoDevice(*b) ? (raw ? 0xFFFFFF : 0) : fromRaw(*b, raw);
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) { return SetPixel(h, x, y, color) != CLR_INVALID; }

BOOL BitBlt(HDC hd, int x, int y, int w, int h, HDC hs, int sx, int sy, DWORD rop)
{
    DC* dst = peekDC(hd); // its pixels are opened below, once it is known how much is written
    if (!dst)
        return 0;
    const bool useS = ropUsesSource(rop);
    // The source handle is looked up only if the operation reads it, which is what lets PatBlt
    // pass a null one.
    DC* src = useS ? lookupDCForRead(hs) : nullptr;
    if (useS && !src)
        return 0;
    if (logical::needed(*dst, src))
        return useS ? logical::stretchBlt(hd, *dst, x, y, w, h, hs, src, sx, sy, w, h, rop)
                    : logical::patBlt(hd, *dst, x, y, w, h, rop);
    // A negative size moves both origins by the same amount, so the picture is not mirrored: x =
    // 10 and w = -4 becomes columns 6 .. 9. stretchCore treats negative sizes differently.
    if (w < 0) { x += w; sx += w; w = -w; }
    if (h < 0) { y += h; sy += h; h = -h; }
    if (w == 0 || h == 0)
        return 1;
    if (dst->surface == Surface::Screen || !dst->bitmap)
        return 1; // the screen is not drawn on
    x += dst->origin.x;
    y += dst->origin.y;

    std::unique_ptr<Bitmap> grabbed;
    const Bitmap* sb = nullptr;
    int sox = 0, soy = 0; // offset of the source rectangle's surface
    int sw = INT_MAX / 2, sh = INT_MAX / 2, sl = INT_MIN / 2, st = INT_MIN / 2;
    if (useS) {
        sx += src->origin.x;
        sy += src->origin.y;
        // The direct route needs a plain copy into top-down 32-bpp rows with no clip region,
        // because the grab writes a full rectangle and cannot skip pixels.
        if (src->surface == Surface::Screen && rop == SRCCOPY && dst->bitmap->bpp == 32 && !dst->bitmap->bottomUp &&
            !dst->clipRegion && screenSource()) {
            // A capture: the screen source writes straight into the destination rows.
            const int scrW = src->width(), scrH = src->height();
            // x - sx is the destination column that screen column 0 falls on. With x = 0 and sx =
            // -5, l becomes 5 and gx below becomes 0, so the grab starts on the screen.
            const int l = std::max({x, 0, x + (0 - sx)}), t = std::max({y, 0, y + (0 - sy)});
            const int r = std::min({x + w, dst->bitmap->width, x + (scrW - sx)});
            const int b = std::min({y + h, dst->bitmap->height, y + (scrH - sy)});
            if (l < r && t < b) {
                Bitmap& d = *dst->bitmap;
                const int gx = sx + (l - x), gy = sy + (t - y);
                // A grab of the whole bitmap replaces its pixels: the memory the server wrote
                // into becomes the bitmap's, or the rows are written without being made first.
                const bool whole = l == 0 && t == 0 && r == d.width && b == d.height && !d.pinned;
                // A store can be adopted only when rows follow each other without padding. If none
                // is returned, the ordinary grab below takes over.
                if (whole && d.stride == d.width * 4) {
                    if (PixelStorePtr grabbed = screenSource()->grabStore(gx, gy, r - l, b - t)) {
                        d.adopt(std::move(grabbed));
                        dst->notify(l, t, r, b);
                        return 1;
                    }
                }
                // forOverwrite fits only a grab that replaces each pixel; a partial one goes
                // through forWrite because the pixels around it must survive.
                if (!(whole ? d.forOverwrite() : d.forWrite()))
                    return 0;
                if (!screenSource()->grab(gx, gy, r - l, b - t, d.row(t) + size_t(l) * 4, d.stride))
                    return 0;
                dst->notify(l, t, r, b);
            }
            return 1;
        }
        if (src->surface == Surface::Screen) {
            grabbed = grabScreen(sx, sy, w, h);
            if (!grabbed)
                return 0;
            sb = grabbed.get();
            // The grabbed bitmap starts at 0, 0 but stands for the screen at sx, sy; sox and soy
            // take that offset out again when source positions are worked out.
            sox = sx;
            soy = sy;
            sl = sx; st = sy; sw = w; sh = h;
            // Only the part of the screen that exists.
            const int scrW = src->width(), scrH = src->height();
            // These override the plain values set just above. With sx = -10 and w = 100 on a wide
            // enough screen, sl is 0 and sw is 90, so the 10 columns left of the screen are not
            // copied.
            sl = std::max(sx, 0);
            st = std::max(sy, 0);
            sw = std::min(sx + w, scrW) - sl;
            sh = std::min(sy + h, scrH) - st;
        } else {
            sb = src->bitmap;
            if (!sb)
                return 0;
            sl = 0; st = 0; sw = sb->width; sh = sb->height;
        }
    }
    // Done only now, after the exits that write nothing and after the capture route, which opens
    // the pixels in its own way.
    if (!dst->bitmap->forWrite())
        return 0;
    // The destination rectangle that has a source.
    int l = x, t = y, r = x + w, b = y + h;
    if (useS) {
        // Each source edge is carried over to the destination. With x = 50, sx = -10 and sl = 0, l
        // becomes 60, and the columns before it keep their old pixels.
        l = std::max(l, x + (sl - sx));
        t = std::max(t, y + (st - sy));
        r = std::min(r, x + (sl + sw - sx));
        b = std::min(b, y + (st + sh - sy));
    }
    PatternSource pat;
    if (ropUsesPattern(rop)) {
        pat.init(*dst, *dst->bitmap);
        if (pat.none)
            return 1; // a hollow brush paints nothing
    }
    const PatternSource* pp = ropUsesPattern(rop) ? &pat : nullptr;
    Rect changed{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const QRect& c : clipRects(*dst, l, t, r, b)) {
        const int cx = c.left(), cy = c.top();
        // The source position moves along with the clip rectangle: one starting 7 columns right of
        // x reads from 7 columns further into the source.
        const int ssx = useS ? sx + (cx - x) - sox : 0;
        const int ssy = useS ? sy + (cy - y) - soy : 0;
        blitRect(*dst->bitmap, dst, cx, cy, c.width(), c.height(), sb, src, ssx, ssy, rop, pp);
        changed.l = std::min(changed.l, cx);
        changed.t = std::min(changed.t, cy);
        changed.r = std::max(changed.r, cx + c.width());
        changed.b = std::max(changed.b, cy + c.height());
    }
    // One notification covers the bounding box of all painted rectangles; nothing is reported when
    // clipping left none.
    if (!changed.empty())
        dst->notify(changed.l, changed.t, changed.r, changed.b);
    return 1;
}

int SetStretchBltMode(HDC h, int mode)
{
    DC* dc = peekDC(h);
    // Accepts the modes from BLACKONWHITE to HALFTONE. A bad handle or mode gives 0 and leaves the
    // setting alone; otherwise the previous mode is returned.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    const int old = dc->stretchMode;
    dc->stretchMode = mode;
    return old;
}

int GetStretchBltMode(HDC h)
{
    DC* dc = peekDC(h);
    return dc ? dc->stretchMode : 0;
}

BOOL PatBlt(HDC hd, int x, int y, int w, int h, DWORD rop)
{
    // There is no source to offer, so operations that need one are refused here.
    if (ropUsesSource(rop))
        return 0;
    return BitBlt(hd, x, y, w, h, nullptr, 0, 0, rop);
}

} // extern "C"

namespace gdi {

// Stretches a source rectangle (of any sign: negative sizes mirror) onto a destination
// rectangle. The source is a bitmap in its own picture coordinates.
bool stretchCore(DC& dst, int x, int y, int w, int h, const Bitmap& src, const DC* srcDC, int sx, int sy, int sw,
                 int sh, DWORD rop)
{
    // Having nothing to draw on counts as success, while an empty rectangle on either side below
    // is a failure.
    if (!dst.bitmap || dst.surface == Surface::Screen)
        return true;
    if (w == 0 || h == 0 || sw == 0 || sh == 0)
        return false;
    // Mirror: a negative size on one side only flips the picture.
    bool flipX = (w < 0) != (sw < 0);
    // Both flips have to be worked out before the sizes are made positive, since the signs are
    // lost after that. Two negative sizes cancel out.
    bool flipY = (h < 0) != (sh < 0);
    // A rectangle of negative size runs back from its origin, the origin included: height -H
    // from line H - 1 covers lines 0 .. H - 1 (the PSD reader turns bottom-up rows so).
    if (w < 0) { x += w + 1; w = -w; }
    if (h < 0) { y += h + 1; h = -h; }
    if (sw < 0) { sx += sw + 1; sw = -sw; }
    if (sh < 0) { sy += sh + 1; sh = -sh; }
    if (w == sw && h == sh && !flipX && !flipY) {
        // A plain blit.
        const int sl = std::max(0, -sx), st = std::max(0, -sy);
        // Parts without a source are left unpainted: sx = -3 makes the blit start at x + 3, and r
        // and b stop where the source bitmap ends. The stretching paths below fill such parts with
        // black instead.
        int l = x + sl, t = y + st;
        int r = x + std::min(w, src.width - sx), b = y + std::min(h, src.height - sy);
        PatternSource pat;
        if (ropUsesPattern(rop))
            pat.init(dst, *dst.bitmap);
        for (const QRect& c : clipRects(dst, l, t, r, b))
            blitRect(*dst.bitmap, &dst, c.left(), c.top(), c.width(), c.height(), &src, srcDC, sx + (c.left() - x),
                     sy + (c.top() - y), rop, ropUsesPattern(rop) ? &pat : nullptr);
        dst.notify(l, t, r, b);
        return true;
    }
    const int mode0 = dst.stretchMode;
    // True when each destination pixel comes from a single source pixel, either because the mode
    // drops the others or because neither side shrinks.
    const bool pickOnly = mode0 == COLORONCOLOR || (sw <= w && sh <= h);
    // The source must not share pixels with the destination, since rows are written while later
    // ones are still to be read.
    if (pickOnly && rop == SRCCOPY && src.bpp == 32 && dst.bitmap->bpp == 32 && src.bits != dst.bitmap->bits) {
        // Nearest pixels straight into the destination rows; a row that repeats the source
        // row of the row above is a copy of it.
        std::vector<int> cols(static_cast<size_t>(w));
        // Samples at the centre of each destination column. For sw = 2 and w = 4 the columns are
        // 0, 0, 1, 1. The products are taken in 64 bits so that large sizes do not overflow.
        for (int i = 0; i < w; ++i) {
            const int k = flipX ? w - 1 - i : i;
            cols[size_t(i)] = sx + static_cast<int>(((int64_t(k) * 2 + 1) * sw) / (int64_t(2) * w));
        }
        Bitmap& d = *dst.bitmap;
        for (const QRect& c : clipRects(dst, x, y, x + w, y + h)) {
            // Reset for each clip rectangle, because the row above may be copied only if this
            // rectangle has just written it over the same columns.
            int prevRow = INT32_MIN;
            const int n = c.width();
            // QRect::bottom() is the last row inside the rectangle, hence the inclusive test.
            for (int py = c.top(); py <= c.bottom(); ++py) {
                const int j = py - y;
                const int k = flipY ? h - 1 - j : j;
                const int sr = sy + static_cast<int>(((int64_t(k) * 2 + 1) * sh) / (int64_t(2) * h));
                uint32_t* out = reinterpret_cast<uint32_t*>(d.row(py)) + c.left();
                if (sr == prevRow) {
                    std::memcpy(out, reinterpret_cast<uint32_t*>(d.row(py - 1)) + c.left(), size_t(n) * 4);
                    continue;
                }
                prevRow = sr;
                if (sr < 0 || sr >= src.height) {
                    std::fill(out, out + n, 0u);
                    continue;
                }
                const uint32_t* in = reinterpret_cast<const uint32_t*>(src.row(sr));
                // cols is indexed from x, so a clip rectangle that starts further right begins
                // part of the way in.
                const int* col = cols.data() + (c.left() - x);
                // Columns one to one (a flip, a copy of a row): the run is copied whole, backwards
                // for a mirror, when it lies inside the source row.
                const int first = col[0], last = col[n - 1];
                if (sw == w && std::min(first, last) >= 0 && std::max(first, last) < src.width) {
                    // In a mirror the column numbers fall, so last is the lowest. For w = 4 and sx
                    // = 0 they are 3, 2, 1, 0, and columns 0 .. 3 are copied in reverse.
                    if (!flipX)
                        std::memcpy(out, in + first, size_t(n) * 4);
                    else
                        std::reverse_copy(in + last, in + first + 1, out);
                    continue;
                }
                for (int i = 0; i < n; ++i) {
                    // Columns outside the source become black, matching the rows outside it.
                    const int sc = col[i];
                    out[i] = (sc >= 0 && sc < src.width) ? in[sc] : 0u;
                }
            }
        }
        dst.notify(x, y, x + w, y + h);
        return true;
    }
    // Build the stretched source (in source raw values) then blit it through the ROP.
    auto tmp = makeBitmap(w, h, src.bpp == 1 && !src.dibSection ? 1 : 32, false);
    if (!tmp)
        return false;
    // A monochrome device source stays at 1 bpp so that blitRect can still map its bits to the
    // text and background colours. Any other source is expanded to 32-bpp colour.
    const bool mono = tmp->bpp == 1;
    // The source index range of each destination column / row.
    std::vector<int> x0(static_cast<size_t>(w)), x1(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) {
        // Each destination column owns a half-open source range, and together they cover the
        // source when shrinking: sw = 10 and w = 4 gives 0-2, 2-5, 5-7 and 7-10. When enlarging, a
        // range may come out empty and is widened to one column.
        const int k = flipX ? w - 1 - i : i;
        int a = static_cast<int>((int64_t(k) * sw) / w);
        int b = static_cast<int>((int64_t(k + 1) * sw) / w);
        if (b <= a)
            b = a + 1;
        x0[size_t(i)] = sx + a;
        x1[size_t(i)] = sx + b;
    }
    const int mode = dst.stretchMode;
    const bool shrinkX = sw > w, shrinkY = sh > h;
    std::vector<uint32_t> line(size_t(sw) + 1), acc(static_cast<size_t>(w));
    std::vector<uint64_t> sums(static_cast<size_t>(w) * 4);
    auto readSrc = [&](int sy_, uint32_t* out) {
        // Source row sy_ from sx to sx+sw, outside the bitmap black (mono: 0).
        for (int j = 0; j < sw; ++j) out[j] = 0;
        if (sy_ < 0 || sy_ >= src.height)
            return;
        // Only the part of the row that exists is read, and it lands at its own offset: with sx =
        // -2, reading starts at column 0 and is stored from out[2].
        const int a = std::max(sx, 0), b = std::min(sx + sw, src.width);
        if (a >= b)
            return;
        if (mono)
            readRawRow(src, sy_, a, b - a, out + (a - sx));
        else
            rowToBGRX(src, sy_, a, b - a, out + (a - sx));
    };
    for (int i = 0; i < h; ++i) {
        const int k = flipY ? h - 1 - i : i;
        int ya = static_cast<int>((int64_t(k) * sh) / h);
        int yb = static_cast<int>((int64_t(k + 1) * sh) / h);
        if (yb <= ya)
            yb = ya + 1;
        // Several source rows are merged only when the height shrinks and the mode is not
        // COLORONCOLOR. Otherwise the centre row alone is taken, by the same formula as in the
        // direct path.
        const bool combineRows = shrinkY && mode != COLORONCOLOR;
        if (!combineRows)
            ya = static_cast<int>(((int64_t(k) * 2 + 1) * sh) / (int64_t(2) * h)), yb = ya + 1;
        // Both accumulators belong to one destination row: the sums are cleared here, and count =
        // 0 makes the first source row overwrite acc.
        std::fill(sums.begin(), sums.end(), 0);
        int count = 0;
        for (int yy = ya; yy < yb; ++yy) {
            readSrc(sy + yy, line.data());
            for (int j = 0; j < w; ++j) {
                int a = x0[size_t(j)] - sx, b = x1[size_t(j)] - sx;
                // The ranges apply only to a width that shrinks in a merging mode. Since rows and
                // columns are decided separately, a picture can be merged in one direction and
                // sampled in the other.
                if (!(shrinkX && mode != COLORONCOLOR)) {
                    const int kk = flipX ? w - 1 - j : j;
                    a = static_cast<int>(((int64_t(kk) * 2 + 1) * sw) / (int64_t(2) * w));
                    b = a + 1;
                }
                uint32_t v;
                // Averaging needs separate channels, so sums holds blue, green, red and a pixel
                // count per column. Monochrome bits cannot be averaged and take the bitwise
                // branch, where HALFTONE combines with AND.
                if (mode == HALFTONE && !mono) {
                    for (int q = a; q < b; ++q) {
                        const uint32_t p = line[size_t(q)];
                        sums[size_t(j) * 4] += p & 0xFF;
                        sums[size_t(j) * 4 + 1] += (p >> 8) & 0xFF;
                        sums[size_t(j) * 4 + 2] += (p >> 16) & 0xFF;
                        sums[size_t(j) * 4 + 3] += 1;
                    }
                    continue;
                }
                v = line[size_t(a)];
                // WHITEONBLACK merges with OR, which preserves set bits, and the other modes with
                // AND, which preserves clear ones. A range of one column leaves v as it is.
                for (int q = a + 1; q < b; ++q)
                    v = mode == WHITEONBLACK ? (v | line[size_t(q)]) : (v & line[size_t(q)]);
                if (count == 0)
                    acc[size_t(j)] = v;
                else
                    acc[size_t(j)] = mode == WHITEONBLACK ? (acc[size_t(j)] | v) : (acc[size_t(j)] & v);
            }
            ++count;
        }
        if (mode == HALFTONE && !mono) {
            for (int j = 0; j < w; ++j) {
                // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives 3. The minimum of
                // 1 rules out a division by zero.
                const uint64_t n = std::max<uint64_t>(sums[size_t(j) * 4 + 3], 1);
                acc[size_t(j)] = uint32_t((sums[size_t(j) * 4] + n / 2) / n) | (uint32_t((sums[size_t(j) * 4 + 1] + n / 2) / n) << 8) |
                                 (uint32_t((sums[size_t(j) * 4 + 2] + n / 2) / n) << 16);
            }
        }
        writeRawRow(*tmp, i, 0, w, acc.data());
    }
    // Blit the stretched picture.
    PatternSource pat;
    if (ropUsesPattern(rop))
        pat.init(dst, *dst.bitmap);
    // The temporary picture starts at x, y of the destination, so subtracting them gives its own
    // coordinates. Raster operation, pattern and conversion to the destination format are all left
    // to blitRect.
    for (const QRect& c : clipRects(dst, x, y, x + w, y + h))
        blitRect(*dst.bitmap, &dst, c.left(), c.top(), c.width(), c.height(), tmp.get(), srcDC, c.left() - x, c.top() - y,
                 rop, ropUsesPattern(rop) ? &pat : nullptr);
    dst.notify(x, y, x + w, y + h);
    return true;
}

} // namespace gdi

extern "C" {

BOOL StretchBlt(HDC hd, int x, int y, int w, int h, HDC hs, int sx, int sy, int sw, int sh, DWORD rop)
{
    DC* dst = lookupDC(hd);
    if (!dst)
        return 0;
    // The source handle and rectangle are ignored when the operation does not read them.
    if (!ropUsesSource(rop))
        return PatBlt(hd, x, y, w, h, rop);
    DC* src = lookupDCForRead(hs);
    if (!src)
        return 0;
    if (logical::needed(*dst, src))
        return logical::stretchBlt(hd, *dst, x, y, w, h, hs, src, sx, sy, sw, sh, rop);
    x += dst->origin.x;
    y += dst->origin.y;
    sx += src->origin.x;
    sy += src->origin.y;
    if (src->surface == Surface::Screen) {
        // For a negative size the grab starts at the far edge: sx = 99 with sw = -100 gives gx =
        // 0. The signed size and the start 99 - 0 are then passed on, so stretchCore still sees
        // the mirror.
        const int gx = sw < 0 ? sx + sw + 1 : sx, gy = sh < 0 ? sy + sh + 1 : sy;
        auto g = grabScreen(gx, gy, std::abs(sw), std::abs(sh));
        if (!g)
            return 0;
        return stretchCore(*dst, x, y, w, h, *g, src, sx - gx, sy - gy, sw, sh, rop) ? 1 : 0;
    }
    if (!src->bitmap)
        return 0;
    return stretchCore(*dst, x, y, w, h, *src->bitmap, src, sx, sy, sw, sh, rop) ? 1 : 0;
}

int StretchDIBits(HDC hd, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DC* dst = lookupDC(hd);
    // Missing bits are accepted only if the operation reads no source.
    if (!dst || !info || (!bits && ropUsesSource(rop)))
        return 0;
    if (!dst->space.trivial())
        return logical::stretchDIBits(hd, *dst, x, y, w, h, sx, sy, sw, sh, bits, info, usage, rop);
    const BITMAPINFOHEADER& hd0 = info->bmiHeader;
    // When the view is bottom-up, sy is remeasured from the top: height 100, sy = 10 and sh = 20
    // give 70.
    auto view = dibView(bits, info, usage, hd);
    if (!view)
        return 0;
    // The source rectangle of a bottom-up DIB is measured from its lower-left corner.
    if (view->bottomUp)
        sy = view->height - sy - sh;
    x += dst->origin.x;
    y += dst->origin.y;
    // The destination context also stands in as the source context, so its background colour is
    // the key when the target is a monochrome device bitmap.
    if (!stretchCore(*dst, x, y, w, h, *view, dst, sx, sy, sw, sh, rop))
        return 0;
    (void)hd0;
    // Success reports the height of the source rectangle, without regard to how many lines
    // clipping let through.
    return std::abs(sh);
}

} // extern "C"
