// AlphaBlend, TransparentBlt and GradientFill.
#include "platform/gdi/MsImg.h"
#include "platform/gdi/GdiLogical.h"
#include "platform/gdi/GdiBlit.h"
#include "platform/gdi/GdiCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gdi;

namespace {

// The source rectangle as a 32-bpp picture of w x h (stretched by nearest pixel when the
// sizes differ), fourth bytes kept.
std::unique_ptr<Bitmap> sourcePicture(const DC& src, int sx, int sy, int sw, int sh, int w, int h)
{
    // Owns the screen copy until the function returns, because s may point into it while the rows
    // are read.
    std::unique_ptr<Bitmap> grabbed;
    const Bitmap* s = src.bitmap;
    if (src.surface == Surface::Screen) {
        grabbed = makeBitmap(sw, sh, 32, false);
        if (!grabbed)
            return nullptr;
        // Only the requested rectangle is grabbed, so its top left pixel becomes 0,0 and sx and sy
        // are reset below to match.
        if (ScreenSource* ss = screenSource())
            ss->grab(sx, sy, sw, sh, grabbed->bits, grabbed->stride);
        s = grabbed.get();
        sx = sy = 0;
    }
    if (!s)
        return nullptr;
    auto out = makeBitmap(w, h, 32, false);
    if (!out)
        return nullptr;
    std::vector<uint32_t> line(static_cast<size_t>(sw));
    std::vector<int> xs(static_cast<size_t>(w));
    // Maps the centre of each output column back to a source column. With sw 2 and w 4 the columns
    // are 0, 0, 1, 1; with sw 4 and w 2 they are 1 and 3. The result stays within 0 to sw - 1.
    for (int i = 0; i < w; ++i)
        xs[size_t(i)] = static_cast<int>((int64_t(2 * i + 1) * sw) / (2 * int64_t(w)));
    int lastRow = -1;
    for (int j = 0; j < h; ++j) {
        const int r = sy + static_cast<int>((int64_t(2 * j + 1) * sh) / (2 * int64_t(h)));
        // When stretching up, neighbouring output rows share a source row, so the line is
        // converted once and reused. A first row of -1 equals the starting lastRow, which is
        // harmless: it lies outside the source and the line is still all zero.
        if (r != lastRow) {
            std::fill(line.begin(), line.end(), 0u);
            if (r >= 0 && r < s->height) {
                // Copies just the columns that exist in the source and leaves the rest zero. With
                // sx -2, sw 5 and a width of 10, a is 0 and b is 3, and the pixels land at line
                // index 2 onwards.
                const int a = std::max(sx, 0), b = std::min(sx + sw, s->width);
                if (a < b)
                    rowToBGRX(*s, r, a, b - a, line.data() + (a - sx));
            }
            lastRow = r;
        }
        uint32_t* o = reinterpret_cast<uint32_t*>(out->row(j));
        if (w == sw)
            std::memcpy(o, line.data(), size_t(w) * 4);
        else
            for (int i = 0; i < w; ++i)
                o[i] = line[size_t(xs[size_t(i)])];
    }
    return out;
}

// Divides by 255 rounding to the nearest whole number: 127 gives 0 and 128 gives 1.
inline uint32_t div255(uint32_t v) { return (v + 127) / 255; }

} // namespace

extern "C" {

// Validates the request, takes a stretched copy of the source through sourcePicture, then blends
// it row by row inside the clip rectangles. Returns 0 for a rejected request or a failed copy.
BOOL AlphaBlend(HDC hd, int x, int y, int w, int h, HDC hs, int sx, int sy, int sw, int sh, BLENDFUNCTION bf)
{
    DC* dst = lookupDC(hd);
    DC* src = lookupDCForRead(hs);
    if (!dst || !src)
        return 0;
    // This branch comes before the checks below, so the logical path receives the arguments
    // unchecked.
    if (logical::needed(*dst, src))
        return logical::alphaBlend(hd, *dst, x, y, w, h, hs, *src, sx, sy, sw, sh, bf);
    if (bf.BlendOp != AC_SRC_OVER || bf.BlendFlags != 0 || (bf.AlphaFormat != 0 && bf.AlphaFormat != AC_SRC_ALPHA))
        return 0;
    // Zero and negative sizes are refused, so there is no mirroring; sourcePicture also divides by
    // w and h and sizes its buffers from these values.
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return 0;
    if (src->surface != Surface::Screen) {
        if (!src->bitmap)
            return 0;
        // The sums are widened to 64 bits so that a large width or height cannot wrap round and
        // pass the test.
        const int ax = sx + src->origin.x, ay = sy + src->origin.y;
        if (ax < 0 || ay < 0 || int64_t(ax) + sw > src->bitmap->width || int64_t(ay) + sh > src->bitmap->height)
            return 0; // the source rectangle must lie inside the source
        if (bf.AlphaFormat == AC_SRC_ALPHA && src->bitmap->bpp != 32)
            return 0;
    }
    // With nothing to draw on, the call still succeeds, but only after the arguments have passed
    // the checks above.
    if (!dst->bitmap || dst->surface == Surface::Screen)
        return 1;
    // The pixels are copied before anything is written, so source and destination may overlap in
    // the same bitmap.
    const auto pic = sourcePicture(*src, sx + src->origin.x, sy + src->origin.y, sw, sh, w, h);
    if (!pic)
        return 0;
    x += dst->origin.x;
    y += dst->origin.y;
    Bitmap& d = *dst->bitmap;
    const uint32_t ca = bf.SourceConstantAlpha;
    const bool perPixel = bf.AlphaFormat == AC_SRC_ALPHA;
    std::vector<uint32_t> drow;
    for (const QRect& c : clipRects(*dst, x, y, x + w, y + h)) {
        const int n = c.width();
        drow.resize(size_t(n));
        for (int py = c.top(); py <= c.bottom(); ++py) {
            // The picture's 0,0 corresponds to the destination's x,y, so a clipped rectangle
            // starts part way into it.
            const uint32_t* s = reinterpret_cast<const uint32_t*>(pic->row(py - y)) + (c.left() - x);
            // A 32-bpp destination is blended in place. Other depths are expanded into drow,
            // blended there and packed back at the end of the row.
            uint32_t* dp = d.bpp == 32 ? reinterpret_cast<uint32_t*>(d.row(py)) + c.left() : drow.data();
            if (d.bpp != 32)
                rowToBGRX(d, py, c.left(), n, dp);
            if (!perPixel) {
                if (ca == 255) {
                    // Full constant alpha is a plain copy with the fourth byte cleared. A constant
                    // alpha of 0 matches neither branch and leaves the pixels as they were.
                    for (int i = 0; i < n; ++i)
                        dp[i] = s[i] & 0xFFFFFF;
                } else if (ca != 0) {
                    const uint32_t ia = 255 - ca;
                    for (int i = 0; i < n; ++i) {
                        const uint32_t sp = s[i], dd = dp[i];
                        // With ca 128, a source value of 200 over 100 gives (200 * 128 + 100 *
                        // 127) / 255, which is 150.
                        const uint32_t b = div255((sp & 0xFF) * ca + (dd & 0xFF) * ia);
                        const uint32_t g = div255(((sp >> 8) & 0xFF) * ca + ((dd >> 8) & 0xFF) * ia);
                        const uint32_t r = div255(((sp >> 16) & 0xFF) * ca + ((dd >> 16) & 0xFF) * ia);
                        dp[i] = b | (g << 8) | (r << 16);
                    }
                }
            } else {
                for (int i = 0; i < n; ++i) {
                    const uint32_t sp = s[i], dd = dp[i];
                    // The constant alpha scales the pixel's own alpha, and the destination keeps
                    // the remainder.
                    const uint32_t sa = div255((sp >> 24) * ca);
                    const uint32_t ia = 255 - sa;
                    auto ch = [&](int shift) {
                        // The colour is scaled by ca but not by the pixel's alpha, so source
                        // colours are taken as already premultiplied. With ca 255, a channel of
                        // 128 at alpha 128 over 100 gives 128 + 50 = 178. The cap at 255 matters
                        // when a channel exceeds its alpha: the sum would otherwise carry into the
                        // next channel.
                        const uint32_t sc = div255(((sp >> shift) & 0xFF) * ca);
                        return std::min<uint32_t>(255, sc + div255(((dd >> shift) & 0xFF) * ia));
                    };
                    dp[i] = ch(0) | (ch(8) << 8) | (ch(16) << 16) | (std::min<uint32_t>(255, sa + div255((dd >> 24) * ia)) << 24);
                }
            }
            if (d.bpp != 32)
                rowFromBGRX(d, py, c.left(), n, dp);
        }
    }
    // Reports the whole target rectangle in surface coordinates, not just the clipped parts.
    dst->notify(x, y, x + w, y + h);
    return 1;
}

BOOL GdiAlphaBlend(HDC hd, int x, int y, int w, int h, HDC hs, int sx, int sy, int sw, int sh, BLENDFUNCTION bf)
{
    return AlphaBlend(hd, x, y, w, h, hs, sx, sy, sw, sh, bf);
}

// Copies the stretched source over the destination except where a pixel equals the key. Unlike
// AlphaBlend, it accepts a source rectangle that reaches beyond the source bitmap.
BOOL TransparentBlt(HDC hd, int x, int y, int w, int h, HDC hs, int sx, int sy, int sw, int sh, UINT key)
{
    DC* dst = lookupDC(hd);
    DC* src = lookupDCForRead(hs);
    if (dst && src && logical::needed(*dst, src))
        return logical::transparentBlt(hd, *dst, x, y, w, h, hs, *src, sx, sy, sw, sh, key);
    if (!dst || !src || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return 0;
    if (src->surface != Surface::Screen && !src->bitmap)
        return 0;
    if (!dst->bitmap || dst->surface == Surface::Screen)
        return 1;
    const auto pic = sourcePicture(*src, sx + src->origin.x, sy + src->origin.y, sw, sh, w, h);
    if (!pic)
        return 0;
    // The key in the source's own format, as the source's pixels read.
    uint32_t k = bgrx(key & 0xFFFFFF);
    // A source of lower depth may be unable to hold the exact key colour. Sending the key through
    // the same raw format gives it the same loss as the pixels, so the comparison below can still
    // match.
    if (src->bitmap && src->surface != Surface::Screen)
        k = bgrx(fromRaw(*src->bitmap, toRaw(*src->bitmap, key & 0xFFFFFF)));
    x += dst->origin.x;
    y += dst->origin.y;
    Bitmap& d = *dst->bitmap;
    // Source pixels outside the source surface are left out too.
    const int sl = src->surface == Surface::Screen ? INT32_MIN / 2 : -(sx + src->origin.x);
    // These limits are relative to the source rectangle: with a start of -3 the first usable row
    // is 3, and with a start of 4 in a height of 10 the usable rows end before 6. The huge values
    // for a screen source switch the test off.
    const int st = src->surface == Surface::Screen ? INT32_MIN / 2 : -(sy + src->origin.y);
    const int srcW = src->surface == Surface::Screen ? INT32_MAX / 2 : src->bitmap->width - (sx + src->origin.x);
    const int srcH = src->surface == Surface::Screen ? INT32_MAX / 2 : src->bitmap->height - (sy + src->origin.y);
    std::vector<uint32_t> drow;
    for (const QRect& c : clipRects(*dst, x, y, x + w, y + h)) {
        const int n = c.width();
        drow.resize(size_t(n));
        for (int py = c.top(); py <= c.bottom(); ++py) {
            const int j = py - y;
            // Must stay the same formula as in sourcePicture, so that the row tested is the one
            // this picture row came from. Rows outside the source are zero in the picture and
            // would otherwise be painted black.
            const int srcRow = static_cast<int>((int64_t(2 * j + 1) * sh) / (2 * int64_t(h)));
            if (srcRow < st || srcRow >= srcH)
                continue;
            const uint32_t* s = reinterpret_cast<const uint32_t*>(pic->row(j));
            // The existing pixels are read first, so the skipped ones are written back with their
            // own colour.
            rowToBGRX(d, py, c.left(), n, drow.data());
            bool any = false;
            for (int i = 0; i < n; ++i) {
                const int xi = c.left() - x + i;
                const int srcCol = static_cast<int>((int64_t(2 * xi + 1) * sw) / (2 * int64_t(w)));
                if (srcCol < sl || srcCol >= srcW)
                    continue;
                // The picture keeps the source's fourth byte, which must not take part in the key
                // comparison.
                const uint32_t p = s[xi] & 0xFFFFFF;
                if (p == k)
                    continue;
                drow[size_t(i)] = p;
                any = true;
            }
            // A row in which no pixel was replaced is not written at all.
            if (any)
                rowFromBGRX(d, py, c.left(), n, drow.data());
        }
    }
    dst->notify(x, y, x + w, y + h);
    return 1;
}

BOOL GdiTransparentBlt(HDC hd, int x, int y, int w, int h, HDC hs, int sx, int sy, int sw, int sh, UINT key)
{
    return TransparentBlt(hd, x, y, w, h, hs, sx, sy, sw, sh, key);
}

// Draws each mesh entry in turn, as rectangles or as triangles. Indices are checked when their
// entry is reached, so a bad one returns 0 with the earlier entries already drawn.
BOOL GradientFill(HDC hd, const TRIVERTEX* v, UINT nv, const void* mesh, UINT nm, UINT mode)
{
    DC* dc = lookupDC(hd);
    if (!dc || !v || !mesh)
        return 0;
    if (mode > GRADIENT_FILL_TRIANGLE)
        return 0;
    if (!dc->space.trivial())
        return logical::gradientFill(hd, *dc, v, nv, mesh, nm, mode);
    if (!dc->bitmap || dc->surface == Surface::Screen)
        return 1;
    Bitmap& b = *dc->bitmap;
    const int ox = dc->origin.x, oy = dc->origin.y;
    // Vertex colours have 16 bits per channel and only the high byte is used: 0xFF00 becomes 255.
    // The vertex alpha is not read.
    auto chan = [](const TRIVERTEX& t, int k) { return k == 0 ? t.Red >> 8 : k == 1 ? t.Green >> 8 : t.Blue >> 8; };
    std::vector<uint32_t> row;
    if (mode != GRADIENT_FILL_TRIANGLE) {
        const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
        for (UINT m = 0; m < nm; ++m) {
            if (rects[m].UpperLeft >= nv || rects[m].LowerRight >= nv)
                return 0;
            const TRIVERTEX& a = v[rects[m].UpperLeft];
            const TRIVERTEX& c = v[rects[m].LowerRight];
            // The two vertices may be any pair of opposite corners, so the edges are sorted here.
            const int l = std::min(a.x, c.x) + ox, r = std::max(a.x, c.x) + ox;
            const int t = std::min(a.y, c.y) + oy, bt = std::max(a.y, c.y) + oy;
            // The colour runs from the left (or top) vertex to the other one.
            const bool aFirst = mode == GRADIENT_FILL_RECT_H ? a.x <= c.x : a.y <= c.y;
            const TRIVERTEX& from = aFirst ? a : c;
            const TRIVERTEX& to = aFirst ? c : a;
            const int span = mode == GRADIENT_FILL_RECT_H ? r - l : bt - t;
            for (const QRect& q : clipRects(*dc, l, t, r, bt)) {
                row.resize(size_t(q.width()));
                for (int py = q.top(); py <= q.bottom(); ++py) {
                    for (int px = q.left(); px <= q.right(); ++px) {
                        const int pos = mode == GRADIENT_FILL_RECT_H ? px - l : py - t;
                        uint32_t out = 0;
                        for (int k = 0; k < 3; ++k) {
                            const int c0 = chan(from, k), c1 = chan(to, k);
                            // The right and bottom edges are exclusive, so the end colour is
                            // approached but not reached: from 0 to 255 over a span of 4, the last
                            // pixel is 255 * 3 / 4 = 191. The span test prevents a division by
                            // zero.
                            const int cv = span > 0 ? c0 + (c1 - c0) * pos / span : c0;
                            out |= uint32_t(std::clamp(cv, 0, 255)) << (16 - 8 * k);
                        }
                        row[size_t(px - q.left())] = out;
                    }
                    rowFromBGRX(b, py, q.left(), q.width(), row.data());
                }
            }
            dc->notify(l, t, r, bt);
        }
        return 1;
    }
    const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
    for (UINT m = 0; m < nm; ++m) {
        if (tris[m].Vertex1 >= nv || tris[m].Vertex2 >= nv || tris[m].Vertex3 >= nv)
            return 0;
        const TRIVERTEX& p0 = v[tris[m].Vertex1];
        const TRIVERTEX& p1 = v[tris[m].Vertex2];
        const TRIVERTEX& p2 = v[tris[m].Vertex3];
        // Twice the signed area of the triangle. Zero means the corners lie on one line, and the
        // entry is skipped. Dividing the weights by it cancels the sign, so either winding order
        // works.
        const double det = double(p1.y - p2.y) * (p0.x - p2.x) + double(p2.x - p1.x) * (p0.y - p2.y);
        if (det == 0)
            continue;
        const int l = std::min({p0.x, p1.x, p2.x}) + ox, r = std::max({p0.x, p1.x, p2.x}) + ox;
        const int t = std::min({p0.y, p1.y, p2.y}) + oy, bt = std::max({p0.y, p1.y, p2.y}) + oy;
        for (const QRect& q : clipRects(*dc, l, t, r + 1, bt + 1)) {
            for (int py = q.top(); py <= q.bottom(); ++py) {
                for (int px = q.left(); px <= q.right(); ++px) {
                    // Samples the pixel's centre, with the origin taken off again because the
                    // vertices are used without it.
                    const double fx = px - ox + 0.5, fy = py - oy + 0.5;
                    // Weights of the three corners, which add up to 1. For corners 0,0 then 4,0
                    // then 0,4 det is 16, and pixel 1,1 gets 0.25, 0.375 and 0.375.
                    const double w0 = (double(p1.y - p2.y) * (fx - p2.x) + double(p2.x - p1.x) * (fy - p2.y)) / det;
                    const double w1 = (double(p2.y - p0.y) * (fx - p2.x) + double(p0.x - p2.x) * (fy - p2.y)) / det;
                    const double w2 = 1.0 - w0 - w1;
                    // A negative weight means the centre is outside. Zero counts as inside, so
                    // where two triangles share an edge through a pixel centre, the later one
                    // wins.
                    if (w0 < 0 || w1 < 0 || w2 < 0)
                        continue;
                    uint32_t out = 0;
                    for (int k = 0; k < 3; ++k) {
                        const double cv = w0 * chan(p0, k) + w1 * chan(p1, k) + w2 * chan(p2, k);
                        out |= uint32_t(std::clamp(static_cast<int>(cv), 0, 255)) << (16 - 8 * k);
                    }
                    writePixel(b, px, py, colorref(out));
                }
            }
        }
        // One is added because l, t, r and bt come straight from the corners, while the far edges
        // passed here are exclusive.
        dc->notify(l, t, r + 1, bt + 1);
    }
    return 1;
}

BOOL GdiGradientFill(HDC hd, const TRIVERTEX* v, UINT nv, const void* mesh, UINT nm, UINT mode)
{
    return GradientFill(hd, v, nv, mesh, nm, mode);
}

} // extern "C"
