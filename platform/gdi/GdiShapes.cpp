// Lines, shapes and fills with the draw mode (ROP2) of the context, and flood fill.
#include "platform/gdi/GdiBlit.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiLogical.h"
#include "platform/gdi/GdiRaster.h"
#include "platform/gdi/GdiShapes.h"
#include "platform/gdi/GdiUser.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>
#include <new>

namespace gdi {

// Draws lines, outlined shapes, region fills and flood fills into a context's bitmap, mixing pen
// or brush bits with the bits already there by the context's ROP2 mode. Where the context's space
// calls for it, many of the exported calls hand over to the logical namespace; otherwise they add
// the origin and work in surface pixels. Outlines are first marked in a Coverage mask, which
// paintCoverage then clips, mixes and reports as one changed box. The inside of a shape goes as a
// QRegion through fillRegionRop2 before its outline is painted. Flood fill walks the bitmap itself
// with a stack of seeds.
inline uint32_t rop2(int mode, uint32_t p, uint32_t d)
{
    // Works on all 32 bits at once: mode 7 with p = 1100 and d = 1010 gives 0110. The inverting
    // modes also set bits above the pixel's depth, so callers mask the result with rawMask before
    // they store it.
    switch (mode) {
    case 1: return 0;
    case 2: return ~(p | d);
    case 3: return ~p & d;
    case 4: return ~p;
    case 5: return p & ~d;
    case 6: return ~d;
    case 7: return p ^ d;
    case 8: return ~(p & d);
    case 9: return p & d;
    case 10: return ~(p ^ d);
    case 11: return d;
    case 12: return ~p | d;
    case 13: return p;
    case 14: return p | ~d;
    case 15: return p | d;
    case 16: return 0xFFFFFFFF;
    }
    // A mode outside 1 to 16 behaves like mode 13, a plain copy of the pen.
    return p;
}

// Gives other files the same table as a normal function; its result is unmasked too.
uint32_t applyRop2(int mode, uint32_t pen, uint32_t dst) { return rop2(mode, pen, dst); }

// An inverted box becomes an empty mask. Each row starts with lo = INT32_MAX and hi = 0, and lo >=
// hi is how paintCoverage knows that nothing was set in it.
Coverage::Coverage(int l, int t, int r, int b)
    : left(l), top(t), width(std::max(r - l, 0)), height(std::max(b - t, 0)), lo(size_t(height), INT32_MAX),
      hi(size_t(height), 0), mem_(static_cast<uint8_t*>(std::calloc(std::max<size_t>(size_t(width) * size_t(height), 1), 1)))
{
    // At least one byte is requested even for an empty box, so null here means that the allocation
    // failed.
    if (!mem_)
        throw std::bad_alloc();
}

// Takes surface coordinates and drops what falls outside the box, so line stepping and shape code
// need no clipping of their own. The lo and hi of a row are relative to `left`, with hi exclusive:
// with left = 10, setting x = 12 in a fresh row gives lo = 2 and hi = 3.
void Coverage::set(int x, int y, uint8_t v)
{
    x -= left;
    y -= top;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    mem_.get()[size_t(y) * width + x] = v;
    lo[size_t(y)] = std::min(lo[size_t(y)], x);
    hi[size_t(y)] = std::max(hi[size_t(y)], x + 1);
}

namespace {

// The raw pen colour for a context and a surface.
uint32_t penRaw(const DC& dc, const Bitmap& b, COLORREF c)
{
    // A one-bit bitmap that is no DIB section has no colours to match: the background colour and
    // white become 1, all else 0. The background test comes first, so black is 1 when the
    // background colour is black.
    if (b.bpp == 1 && !b.dibSection)
        return c == dc.bkColor ? 1u : (c == 0xFFFFFF ? 1u : 0u);
    // The top byte of a COLORREF is no part of the colour and is dropped.
    return toRaw(b, c & 0xFFFFFF);
}

// The context's pen in pixel terms. It starts as "none", so a handle that is no pen leaves the
// outline undrawn.
struct PenInfo {
    bool none = true;
    int width = 1;
    UINT style = PS_SOLID;
    COLORREF color = 0;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
};

// Resolves the pen afresh on each call, trying the plain pen type and then the extended one, since
// a handle is found only under its own type.
PenInfo penOf(const DC& dc)
{
    PenInfo p;
    const Pen* pen = lookupAs<Pen>(dc.pen, OBJ_PEN);
    if (!pen)
        pen = lookupAs<Pen>(dc.pen, OBJ_EXTPEN);
    if (!pen)
        return p;
    p.style = pen->style & PS_STYLE_MASK;
    if (p.style == PS_NULL)
        return p;
    p.none = false;
    // Width 0 and cosmetic pens are one pixel whatever the space; the others are logical
    // widths that the space scales.
    const bool cosmetic = pen->type == OBJ_EXTPEN && !(pen->style & PS_GEOMETRIC);
    // A scaled pen never gets thinner than one pixel: width 3 at a scale of 2 gives 6, while a
    // width that scales to 0 gives 1.
    p.width = pen->width <= 0 || cosmetic ? 1 : std::max(1, toPixel(pen->width * dc.space.penScale));
    p.color = pen->dcPen ? dc.dcPenColor : pen->color;
    // Only extended pens carry cap and join bits; plain pens keep the round defaults.
    if (pen->type == OBJ_EXTPEN) {
        const UINT cap = pen->style & PS_ENDCAP_MASK, join = pen->style & PS_JOIN_MASK;
        p.cap = cap == PS_ENDCAP_FLAT ? Qt::FlatCap : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap : Qt::RoundCap;
        p.join = join == PS_JOIN_MITER ? Qt::MiterJoin : join == PS_JOIN_BEVEL ? Qt::BevelJoin : Qt::RoundJoin;
    }
    return p;
}

// Guards code that dereferences dc->bitmap. Most shape calls treat a context that fails this test
// as success with nothing drawn, whereas ExtFloodFill returns 0.
bool drawable(DC* dc) { return dc && dc->bitmap && dc->surface != Surface::Screen; }

// The on/off runs of the styled cosmetic pens.
const std::vector<int>& dashes(UINT style)
{
    // Lengths alternate on, off, on, off, so an even index is ink. Dash is 18 pixels on and 6 off,
    // 24 in all. The empty list means solid. The lists are static because callers keep references
    // to them.
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, dashdotdot{9, 3, 3, 3, 3, 3}, solid{};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashdot;
    case PS_DASHDOTDOT: return dashdotdot;
    }
    return solid;
}

} // namespace

// Applies a coverage mask: value 1 takes `fg`, value 2 takes `bg`, both through the ROP2.
void paintCoverage(DC& dc, const Coverage& cov, uint32_t fg, uint32_t bg)
{
    // The bitmap is used unchecked, so callers test drawable first.
    Bitmap& b = *dc.bitmap;
    const uint32_t mask = rawMask(b);
    // Cutting the clip to the mask's box keeps every row index below within the mask.
    const QRegion clip = clipOf(dc).intersected(QRect(cov.left, cov.top, cov.width, cov.height));
    int l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, bt = INT32_MIN;
    for (const QRect& c : clip) {
        for (int y = c.top(); y <= c.bottom(); ++y) {
            const size_t ry = size_t(y - cov.top);
            if (cov.lo[ry] >= cov.hi[ry])
                continue; // nothing set in this row
            // Shifted back by cov.left so that the row can be indexed with the surface x directly.
            const uint8_t* row = cov.bits() + ry * cov.width - cov.left;
            // Narrows the scan to the part of the row that was marked, which keeps a large mask
            // holding a thin diagonal cheap.
            const int from = std::max(c.left(), cov.left + cov.lo[ry]), to = std::min(c.right() + 1, cov.left + cov.hi[ry]);
            for (int x = from; x < to; ++x) {
                const uint8_t v = row[x];
                if (!v)
                    continue;
                const uint32_t p = v == 1 ? fg : bg;
                writeRaw(b, x, y, rop2(dc.rop2, p, readRaw(b, x, y)) & mask);
                l = std::min(l, x);
                r = std::max(r, x + 1);
                t = std::min(t, y);
                bt = std::max(bt, y + 1);
            }
        }
    }
    // Stays silent when no pixel was written. The box is half open, since r and bt were taken as x
    // + 1 and y + 1.
    if (l < r)
        dc.notify(l, t, r, bt);
}

// Fills a region (surface coordinates) with the context's brush through the ROP2.
void fillRegionRop2(DC& dc, const QRegion& area, HBRUSH brush)
{
    if (!drawable(&dc))
        return;
    // PatternSource reads the brush from the context, so the wanted one is swapped in for the init
    // only and put back before any return.
    HGDIOBJ old = dc.brush;
    dc.brush = brush;
    PatternSource pat;
    pat.init(dc, *dc.bitmap);
    dc.brush = old;
    if (pat.none)
        return;
    const Brush* br = lookupAs<Brush>(brush, OBJ_BRUSH);
    // In transparent mode the gaps between hatch lines must keep the destination, so this case
    // can't take the plain copy path below.
    const bool hatchTransparent = br && br->style == BS_HATCHED && dc.bkMode == TRANSPARENT;
    Bitmap& b = *dc.bitmap;
    const uint32_t mask = rawMask(b);
    const QRegion r = area.intersected(clipOf(dc));
    std::vector<uint32_t> prow, drow;
    for (const QRect& c : r) {
        const int w = c.width();
        prow.resize(size_t(w));
        drow.resize(size_t(w));
        for (int y = c.top(); y <= c.bottom(); ++y) {
            pat.row(y, c.left(), w, prow.data());
            // A plain copy doesn't depend on the old pixels, so the destination row isn't read.
            if (dc.rop2 == R2_COPYPEN && !hatchTransparent) {
                for (int i = 0; i < w; ++i)
                    prow[size_t(i)] &= mask;
                writeRawRow(b, y, c.left(), w, prow.data());
                continue;
            }
            readRawRow(b, y, c.left(), w, drow.data());
            for (int i = 0; i < w; ++i) {
                if (hatchTransparent) {
                    // The 8 x 8 hatch is anchored at the pattern origin, not at the rectangle. C++
                    // remainders can be negative, hence the second step: an offset of -3 gives -3,
                    // then 5.
                    const int px = (((c.left() + i - pat.orgX) % 8) + 8) % 8, py = (((y - pat.orgY) % 8) + 8) % 8;
                    if (!pat.hatchMask[size_t(py) * 8 + px])
                        continue;
                }
                // Skipped hatch gaps keep the value read into drow, so writing the whole row back
                // leaves them unchanged.
                drow[size_t(i)] = rop2(dc.rop2, prow[size_t(i)], drow[size_t(i)]) & mask;
            }
            writeRawRow(b, y, c.left(), w, drow.data());
        }
    }
    const QRect bb = r.boundingRect();
    if (!bb.isEmpty())
        dc.notify(bb.left(), bb.top(), bb.right() + 1, bb.bottom() + 1);
}

// Marks a one-pixel line from (x0, y0) to (x1, y1), the end point left out; `phase` carries
// the position in the dash pattern across segments.
void thinLine(Coverage& cov, int x0, int y0, int x1, int y1, const std::vector<int>& pattern, int& phase, bool opaqueGaps)
{
    // A segment that reaches far beyond the mask is cut to the mask and a margin first, so that
    // its steps stay few; the pixels inside the margin follow the cut line.
    constexpr int kMargin = 4096;
    // The box is held in double so that adding the margin to far coordinates can't overflow an
    // int.
    const double L = double(cov.left) - kMargin, T = double(cov.top) - kMargin;
    const double R = double(cov.left) + cov.width + kMargin, B = double(cov.top) + cov.height + kMargin;
    if (std::min(x0, x1) < L || std::max(x0, x1) > R || std::min(y0, y1) < T || std::max(y0, y1) > B) {
        double t0 = 0, t1 = 1;
        const double ddx = double(x1) - x0, ddy = double(y1) - y0;
        // One step of Liang-Barsky clipping: p is the direction against an edge, q the distance to
        // it, and [t0, t1] the part still kept. Entering an edge raises t0, leaving one lowers t1,
        // and false means the line misses the box. From x0 = -10000 to x1 = 10000 with L = -4096,
        // p = -20000 and q = -5904, so t0 becomes 0.2952.
        auto cut = [&](double p, double q) {
            if (p == 0)
                return q >= 0;
            const double r = q / p;
            if (p < 0) {
                if (r > t1) return false;
                t0 = std::max(t0, r);
            } else {
                if (r < t0) return false;
                t1 = std::min(t1, r);
            }
            return true;
        };
        // A segment that is missed entirely still moves the dash position by its full step count,
        // or the next segment would start at the wrong place in the pattern.
        if (!cut(-ddx, x0 - L) || !cut(ddx, R - x0) || !cut(-ddy, y0 - T) || !cut(ddy, B - y0)) {
            phase += std::max(std::abs(x1 - x0), std::abs(y1 - y0));
            return;
        }
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        // Accounts for the steps cut off at the head. The inner call adds those it walks, and the
        // line after it adds the tail.
        phase += int(t0 * steps);
        const int nx0 = toPixel(x0 + t0 * ddx), ny0 = toPixel(y0 + t0 * ddy);
        const int nx1 = toPixel(x0 + t1 * ddx), ny1 = toPixel(y0 + t1 * ddy);
        thinLine(cov, nx0, ny0, nx1, ny1, pattern, phase, opaqueGaps);
        phase += steps - int(t1 * steps);
        return;
    }
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // One pixel is marked per step and the loop stops before the end point, so a zero-length
    // segment marks nothing. Adjoining segments therefore don't mark their shared point twice.
    const int steps = std::max(dx, dy);
    int total = 0;
    for (int v : pattern)
        total += v;
    int x = x0, y = y0;
    // Bresenham along the major axis.
    int err = (dx > dy ? dx : -dy) / 2;
    for (int i = 0; i < steps; ++i) {
        uint8_t v = 1;
        // Finds the run that holds the current position. With {18, 6}, phase 20 leaves pos = 2 in
        // run 1, a gap; phase 24 wraps to the start of the dash. The phase must not be negative.
        if (total) {
            int pos = phase % total, k = 0;
            while (pos >= pattern[size_t(k)]) {
                pos -= pattern[size_t(k)];
                ++k;
            }
            // A gap is marked 2, the background colour, when gaps are opaque; otherwise it is 0
            // and leaves the mask alone.
            v = (k % 2 == 0) ? 1 : (opaqueGaps ? 2 : 0);
            // Advances for pixels outside the mask as well, so cutting the mask to the surface
            // doesn't shift the dashes.
            ++phase;
        }
        if (v)
            cov.set(x, y, v);
        // Both tests use the error from before this step, which lets x and y move together. From
        // (0, 0) to (4, 2) err starts at 2 and the marks are (0, 0), (1, 0), (2, 1) and (3, 1).
        const int e2 = err;
        if (e2 > -dx) {
            err -= dy;
            x += sx;
        }
        if (e2 < dy) {
            err += dx;
            y += sy;
        }
    }
}

// Marks a wide line path (round caps and joins), pen centred on the points.
void wideLines(Coverage& cov, const std::vector<QPoint>& pts, bool closed, int width, Qt::PenCapStyle cap = Qt::RoundCap,
               Qt::PenJoinStyle join = Qt::RoundJoin)
{
    // An empty mask would give a null image that can't be painted on.
    if (pts.size() < 2 || cov.width <= 0 || cov.height <= 0)
        return;
    QImage img(cov.width, cov.height, QImage::Format_Grayscale8);
    std::memset(img.bits(), 0, size_t(img.sizeInBytes())); // one thread: a fill of a large image would start a pool
    {
        QPainter p(&img);
        // Without antialiasing a pixel is either on or off, which suits a mask that knows no
        // partial cover.
        p.setRenderHint(QPainter::Antialiasing, false);
        // Moves the mask's corner to the image's origin; the extra half puts whole-number points
        // on pixel centres.
        p.translate(-cov.left + 0.5, -cov.top + 0.5);
        // The line is solid whatever the context's pen style is; dashes are applied only by
        // thinLine.
        QPen pen(Qt::white, width, Qt::SolidLine, cap, join);
        p.setPen(pen);
        QPainterPath path;
        path.moveTo(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i)
            path.lineTo(pts[i]);
        // Closing the path gives a join at the first point, where a mere return to it would leave
        // two caps.
        if (closed)
            path.closeSubpath();
        p.drawPath(path);
    }
    // The mask's set pixels, eight at a time past the empty stretches.
    for (int y = 0; y < cov.height; ++y) {
        const uchar* s = img.constScanLine(y);
        int x = 0;
        while (x < cov.width) {
            if (x + 8 <= cov.width) {
                uint64_t word;
                std::memcpy(&word, s + x, 8);
                if (!word) {
                    x += 8;
                    continue;
                }
            }
            if (s[x])
                cov.set(cov.left + x, cov.top + y, 1);
            ++x;
        }
    }
}

// Draws a polyline with the context's pen (thin pens leave out the last point).
void strokePolyline(DC& dc, const std::vector<QPoint>& pts, bool closed)
{
    if (!drawable(&dc) || pts.size() < 2)
        return;
    const PenInfo pen = penOf(dc);
    if (pen.none)
        return;
    int l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (const QPoint& p : pts) {
        l = std::min(l, p.x());
        t = std::min(t, p.y());
        r = std::max(r, p.x());
        b = std::max(b, p.y());
    }
    // Room for half the pen on each side and a little more: a width of 5 pads by 4. The box is
    // then cut to the surface plus one pixel, so the mask's memory is bounded by the surface and
    // not by the coordinates.
    const int pad = pen.width / 2 + 2;
    // Only the part that can reach the surface.
    l = std::max(l - pad, -1);
    t = std::max(t - pad, -1);
    r = std::min(r + pad + 1, dc.width() + 1);
    b = std::min(b + pad + 1, dc.height() + 1);
    if (l >= r || t >= b)
        return;
    Coverage cov(l, t, r, b);
    if (pen.width <= 1) {
        // One phase for the whole polyline, so the dashes run on through the vertices rather than
        // restart at each.
        int phase = 0;
        const auto& pattern = dashes(pen.style);
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            thinLine(cov, pts[i].x(), pts[i].y(), pts[i + 1].x(), pts[i + 1].y(), pattern, phase, dc.bkMode == OPAQUE);
        // When closed, this segment starts at the last point and so marks the pixel that an open
        // thin line leaves out.
        if (closed)
            thinLine(cov, pts.back().x(), pts.back().y(), pts[0].x(), pts[0].y(), pattern, phase, dc.bkMode == OPAQUE);
    } else {
        wideLines(cov, pts, closed, pen.width, pen.cap, pen.join);
    }
    paintCoverage(dc, cov, penRaw(dc, *dc.bitmap, pen.color), penRaw(dc, *dc.bitmap, dc.bkColor));
}

// The four edges of a rectangle (corners inclusive) with a one-pixel pen, each its own
// change; the dash pattern carries on round the corners.
void strokeRectEdges(DC& dc, int l, int t, int r, int b)
{
    const PenInfo pen = penOf(dc);
    if (pen.none || !drawable(&dc))
        return;
    const auto& pattern = dashes(pen.style);
    const bool opaque = dc.bkMode == OPAQUE;
    const uint32_t fg = penRaw(dc, *dc.bitmap, pen.color), bg = penRaw(dc, *dc.bitmap, dc.bkColor);
    // Clockwise from the top left. Each edge leaves out its end corner, which the next edge marks
    // as its start.
    const QPoint corners[4] = {QPoint(l, t), QPoint(r, t), QPoint(r, b), QPoint(l, b)};
    int phase = 0;
    for (int i = 0; i < 4; ++i) {
        const QPoint a = corners[i], z = corners[(i + 1) % 4];
        // Edges of no length are skipped. When the whole rectangle is one pixel all four are such,
        // and the first is let through to draw it.
        if (a == z && !(l == r && t == b && i == 0)) continue;
        // The mask covers just this edge, as a half-open box held to the surface and a one-pixel
        // border.
        const int x0 = std::max(std::min(a.x(), z.x()), -1), y0 = std::max(std::min(a.y(), z.y()), -1);
        const int x1 = std::min(std::max(a.x(), z.x()) + 1, dc.width() + 1), y1 = std::min(std::max(a.y(), z.y()) + 1, dc.height() + 1);
        // The edge can't be seen, but its length still counts for the dashes. One of the two
        // differences is 0, so the sum is that length.
        if (x0 >= x1 || y0 >= y1) {
            phase += std::abs(z.x() - a.x()) + std::abs(z.y() - a.y());
            continue;
        }
        Coverage cov(x0, y0, x1, y1);
        // thinLine would mark nothing between two equal points, so the single pixel is set
        // directly.
        if (a == z)
            cov.set(a.x(), a.y(), 1); // a one-pixel rectangle
        else
            thinLine(cov, a.x(), a.y(), z.x(), z.y(), pattern, phase, opaque);
        paintCoverage(dc, cov, fg, bg);
    }
}

// Outlines a shape given as the pixels of its outer and inner areas.
void strokeRing(DC& dc, const QRegion& outer, const QRegion& inner)
{
    const PenInfo pen = penOf(dc);
    if (pen.none || !drawable(&dc))
        return;
    // Cut to the surface and a one-pixel border before the mask is allocated, so a huge shape
    // doesn't need a huge mask.
    const QRegion ring = outer.subtracted(inner).intersected(QRect(-1, -1, dc.width() + 2, dc.height() + 2));
    const QRect bb = ring.boundingRect();
    if (bb.isEmpty())
        return;
    Coverage cov(bb.left(), bb.top(), bb.right() + 1, bb.bottom() + 1);
    // Only the value 1 is set, so the background argument of paintCoverage below plays no part and
    // is passed as 0.
    for (const QRect& q : ring)
        for (int y = q.top(); y <= q.bottom(); ++y)
            for (int x = q.left(); x <= q.right(); ++x)
                cov.set(x, y, 1);
    // Styled pens on closed shapes other than rectangles are drawn solid here.
    paintCoverage(dc, cov, penRaw(dc, *dc.bitmap, pen.color), 0);
}

} // namespace gdi

using namespace gdi;

namespace {

// Turns a caller's point into surface pixels. The clamp comes before the origin is added, so that
// the sum starts from a bounded value.
QPoint at(const DC& dc, int x, int y) { return QPoint(clampCoord(x) + dc.origin.x, clampCoord(y) + dc.origin.y); }

// Sorts a box (its coordinates held to the layer's range).
void norm(int& l, int& t, int& r, int& b)
{
    l = clampCoord(l);
    t = clampCoord(t);
    r = clampCoord(r);
    b = clampCoord(b);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
}

// The area inside the pen of a shape and the pen's ring, for a bounding box.
template <class MakeRegion>
BOOL shape(HDC h, int l, int t, int r, int b, MakeRegion make, bool rectangle = false)
{
    // `make` builds the pixel region of the figure for a box and a range of rows. It is called
    // once for the outer edge and once for the inner one, and their difference is the pen's ring.
    DC* dc = lookupDC(h);
    if (!dc)
        return 0;
    if (!drawable(dc))
        return 1;
    norm(l, t, r, b);
    l += dc->origin.x;
    r += dc->origin.x;
    t += dc->origin.y;
    b += dc->origin.y;
    const PenInfo pen = penOf(*dc);
    const Pen* penObj = lookupAs<Pen>(dc->pen, OBJ_PEN) ? lookupAs<Pen>(dc->pen, OBJ_PEN) : lookupAs<Pen>(dc->pen, OBJ_EXTPEN);
    const bool insideFrame = penObj && (penObj->style & PS_STYLE_MASK) == PS_INSIDEFRAME;
    if (pen.none) {
        // Without a pen the shape is one pixel smaller at the right and bottom.
        fillRegionRop2(*dc, make(l, t, r - 1, b - 1, -1, dc->height() + 1), dc->brush);
        return 1;
    }
    const int w = pen.width;
    // The pen is centred on the box's edge pixels. For a box from 10 to 20 and w = 3 the outer box
    // is 9 to 21 and the inner one 12 to 18, so the sides cover 9..11 and 18..20.
    int a = w / 2;
    int ol = l - a, ot = t - a, orr = r + a, ob = b + a;
    // An even pen has no middle pixel. Taking one off at the far side gives both edges the same
    // lean: for 10 to 20 and w = 4 the sides cover 8..11 and 17..20, each with two pixels before
    // its edge pixel and one after.
    if (w > 1 && !(w & 1)) {
        orr -= 1;
        ob -= 1;
    }
    // Here the outer edge is the box itself and the pen's whole width goes inwards.
    if (insideFrame || w == 1) {
        ol = l;
        ot = t;
        orr = r;
        ob = b;
    }
    // Only the rows the surface can show.
    const int from = -w - 2, to = dc->height() + w + 2;
    // A box of 0 to 10 is filled from 1 to 8 and edged at 0 and 9: strokeRectEdges takes inclusive
    // corners, hence the r - 1 and b - 1. Empty boxes take the general path below.
    if (rectangle && w == 1 && !insideFrame && r > l && b > t) {
        // A one-pixel outline, edge by edge, so that what changed is told as four thin strips
        // rather than the whole box. A styled pen runs its pattern round from the top-left
        // corner, clockwise; the gaps follow the background mode as a line's do.
        fillRegionRop2(*dc, make(l + 1, t + 1, r - 1, b - 1, from, to), dc->brush);
        strokeRectEdges(*dc, l, t, r - 1, b - 1);
        return 1;
    }
    const QRegion outer = make(ol, ot, orr, ob, from, to);
    // A pen thicker than half the box turns this box inside out. Rectangle's builder then gives an
    // empty region, so nothing is filled and the ring is the whole outer area.
    const QRegion inner = make(ol + w, ot + w, orr - w, ob - w, from, to);
    fillRegionRop2(*dc, inner, dc->brush);
    strokeRing(*dc, outer, inner);
    return 1;
}

} // namespace

extern "C" {

BOOL MoveToEx(HDC h, int x, int y, POINT* old)
{
    DC* dc = peekDC(h);
    if (!dc)
        return 0;
    // The logical namespace takes over the whole call, including the update of the position.
    if (logical::needed(*dc))
        return logical::moveTo(h, *dc, x, y, old);
    if (old)
        *old = dc->position;
    // Kept as the caller gave it, without the origin, which is added only when a line is drawn.
    dc->position = POINT{x, y};
    return 1;
}

BOOL LineTo(HDC h, int x, int y)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return 0;
    if (logical::needed(*dc))
        return logical::lineTo(h, *dc, x, y);
    const POINT from = dc->position;
    // The position moves even when the context can't be drawn on, so later calls go on from the
    // right place.
    dc->position = POINT{x, y};
    if (drawable(dc))
        strokePolyline(*dc, {at(*dc, from.x, from.y), at(*dc, x, y)}, false);
    return 1;
}

BOOL Polyline(HDC h, const POINT* pts, int count)
{
    DC* dc = lookupDC(h);
    if (!dc || !pts || count < 2)
        return 0;
    if (logical::needed(*dc))
        return logical::polyline(h, *dc, pts, count);
    std::vector<QPoint> v;
    for (int i = 0; i < count; ++i)
        v.push_back(at(*dc, pts[i].x, pts[i].y));
    // The current position is neither used nor moved here, unlike in PolylineTo.
    strokePolyline(*dc, v, false);
    return 1;
}

BOOL PolylineTo(HDC h, const POINT* pts, DWORD count)
{
    DC* dc = lookupDC(h);
    if (!dc || !pts || count == 0)
        return 0;
    if (logical::needed(*dc))
        return logical::polylineTo(h, *dc, pts, int(count));
    // The current position is the first vertex, so a single point is enough for a line.
    std::vector<QPoint> v{at(*dc, dc->position.x, dc->position.y)};
    for (DWORD i = 0; i < count; ++i)
        v.push_back(at(*dc, pts[i].x, pts[i].y));
    strokePolyline(*dc, v, false);
    dc->position = pts[count - 1];
    return 1;
}

BOOL PolyPolyline(HDC h, const POINT* pts, const DWORD* counts, DWORD polys)
{
    if (!pts || !counts)
        return 0;
    size_t k = 0;
    for (DWORD i = 0; i < polys; ++i) {
        // A polyline with fewer than two points ends the call with 0, though those before it have
        // already been drawn. Zero polylines count as success.
        if (!Polyline(h, pts + k, static_cast<int>(counts[i])))
            return 0;
        k += counts[i];
    }
    return 1;
}

BOOL PolyPolygon(HDC h, const POINT* pts, const int* counts, int polys)
{
    DC* dc = lookupDC(h);
    if (!dc || !pts || !counts || polys <= 0)
        return 0;
    if (logical::needed(*dc))
        return logical::polyPolygon(h, *dc, pts, counts, polys);
    std::vector<std::vector<QPoint>> rings;
    size_t k = 0;
    for (int i = 0; i < polys; ++i) {
        // Points are collected and checked before any drawing, so a bad count leaves the surface
        // untouched.
        if (counts[i] < 2)
            return 0;
        std::vector<QPoint> ring;
        for (int j = 0; j < counts[i]; ++j, ++k)
            ring.push_back(at(*dc, pts[k].x, pts[k].y));
        rings.push_back(std::move(ring));
    }
    if (!drawable(dc))
        return 1;
    // All rings are filled as one region, so they act on each other: of two nested squares, the
    // alternate rule leaves the inner one empty. The outlines follow, so that they lie over the
    // fill.
    fillRegionRop2(*dc, polygonRegion(rings, dc->polyFillMode == WINDING, -1, dc->height() + 1), dc->brush);
    for (const auto& ring : rings)
        strokePolyline(*dc, ring, true);
    return 1;
}

BOOL Polygon(HDC h, const POINT* pts, int count) { return PolyPolygon(h, pts, &count, 1); }

BOOL Rectangle(HDC h, int l, int t, int r, int b)
{
    // A handle that isn't found falls through to shape, which looks it up again and returns 0.
    if (DC* dc = lookupDC(h); dc && logical::needed(*dc))
        return logical::rectangle(h, *dc, l, t, r, b);
    // The row limits are ignored because a rectangle is a single box whatever its height. The
    // final `true` allows the edge-by-edge outline.
    return shape(
        h, l, t, r, b,
        [](int l, int t, int r, int b, int, int) { return r > l && b > t ? QRegion(l, t, r - l, b - t) : QRegion(); }, true);
}

BOOL Ellipse(HDC h, int l, int t, int r, int b)
{
    if (DC* dc = lookupDC(h); dc && logical::needed(*dc))
        return logical::ellipse(h, *dc, l, t, r, b);
    return shape(h, l, t, r, b, [](int l, int t, int r, int b, int from, int to) { return ellipseRegion(l, t, r, b, from, to); });
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int w, int hh)
{
    if (DC* dc = lookupDC(h); dc && logical::needed(*dc))
        return logical::roundRect(h, *dc, l, t, r, b, w, hh);
    // The inner and outer edges use the same corner ellipse, w x hh, whatever the pen's width.
    return shape(h, l, t, r, b, [w, hh](int l, int t, int r, int b, int from, int to) {
        return roundRectRegion(l, t, r, b, w, hh, from, to);
    });
}

namespace {

// Arcs, pies and chords: the figure's path, drawn through a coverage mask.
BOOL arcShape(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int kind)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return 0;
    if (!drawable(dc))
        return 1;
    norm(l, t, r, b);
    x1 = clampCoord(x1);
    y1 = clampCoord(y1);
    x2 = clampCoord(x2);
    y2 = clampCoord(y2);
    // Centre and radial points are both taken before the origin is added, so the angles don't
    // depend on it.
    const double cx = (double(l) + r) / 2.0, cy = (double(t) + b) / 2.0;
    // y grows downwards while Qt's angles run counter-clockwise in degrees from three o'clock,
    // hence the minus. In a box of 0 to 100, the point (100, 50) gives 0 and (50, 0) gives 90.
    const double a1 = std::atan2(-(y1 - cy), x1 - cx) * 180.0 / std::numbers::pi;
    const double a2 = std::atan2(-(y2 - cy), x2 - cx) * 180.0 / std::numbers::pi;
    double span = a2 - a1;
    // Going from 90 to 0 gives -90 and so a sweep of 270. Radials with the same angle give 0 and
    // so the whole ellipse.
    if (span <= 0)
        span += 360.0; // counter-clockwise from the start radial to the end radial
    // The right and bottom edges are exclusive, so the curve is made to run through the last pixel
    // inside the box.
    const QRectF box(l + dc->origin.x, t + dc->origin.y, r - l - 1, b - t - 1);
    QPainterPath path;
    if (kind == 1)
        path.moveTo(box.center());
    // Starts an arc or chord on the curve itself, without a line leading to it.
    path.arcMoveTo(box, a1);
    // A pie starts anew at the centre: arcTo then adds the first radius by itself and closing adds
    // the second.
    if (kind == 1) {
        path = QPainterPath();
        path.moveTo(box.center());
        path.arcTo(box, a1, span);
        path.closeSubpath();
    } else {
        path.arcTo(box, a1, span);
        if (kind == 2)
            path.closeSubpath();
    }
    // The part of the figure the surface can show.
    const QRect bb = box.toAlignedRect().adjusted(-2, -2, 3, 3).intersected(QRect(-8, -8, dc->width() + 16, dc->height() + 16));
    if (bb.isEmpty())
        return 1;
    if (kind != 0) {
        // The inside of the figure.
        QImage img(bb.width(), bb.height(), QImage::Format_Grayscale8);
        img.fill(0);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.translate(-bb.left(), -bb.top());
            p.fillPath(path, Qt::white);
        }
        // Runs are gathered row by row and left to right, without overlap, which is the order
        // QRegion::setRects demands.
        std::vector<QRect> rects;
        for (int y = 0; y < img.height(); ++y) {
            const uchar* s = img.constScanLine(y);
            int x = 0;
            while (x < img.width()) {
                while (x < img.width() && !s[x]) ++x;
                const int x0 = x;
                while (x < img.width() && s[x]) ++x;
                if (x > x0)
                    rects.emplace_back(bb.left() + x0, bb.top() + y, x - x0, 1);
            }
        }
        QRegion area;
        area.setRects(rects.data(), static_cast<int>(rects.size()));
        fillRegionRop2(*dc, area, dc->brush);
    }
    const PenInfo pen = penOf(*dc);
    if (pen.none)
        return 1;
    Coverage cov(bb.left(), bb.top(), bb.right() + 1, bb.bottom() + 1);
    // Flattens the curve to points. A closed figure's polygon ends where it began, so no closing
    // segment has to be added below.
    const auto poly = path.toSubpathPolygons();
    for (const QPolygonF& pg : poly) {
        std::vector<QPoint> pts;
        for (const QPointF& p : pg)
            pts.push_back(p.toPoint());
        if (pen.width <= 1) {
            int phase = 0;
            // The empty pattern draws a thin outline solid, whatever the pen's style.
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                thinLine(cov, pts[i].x(), pts[i].y(), pts[i + 1].x(), pts[i + 1].y(), {}, phase, false);
        } else {
            wideLines(cov, pts, false, pen.width, pen.cap, pen.join);
        }
    }
    paintCoverage(*dc, cov, penRaw(*dc, *dc->bitmap, pen.color), 0);
    return 1;
}

} // namespace

namespace {

BOOL arcCall(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int kind)
{
    if (DC* dc = lookupDC(h); dc && logical::needed(*dc))
        return logical::arc(h, *dc, l, t, r, b, x1, y1, x2, y2, kind);
    return arcShape(h, l, t, r, b, x1, y1, x2, y2, kind);
}

} // namespace

BOOL Arc(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return arcCall(h, l, t, r, b, x1, y1, x2, y2, 0); }
BOOL Pie(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return arcCall(h, l, t, r, b, x1, y1, x2, y2, 1); }
BOOL Chord(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return arcCall(h, l, t, r, b, x1, y1, x2, y2, 2); }

int FillRect(HDC h, const RECT* rc, HBRUSH brush)
{
    DC* dc = lookupDC(h);
    if (!dc || !rc)
        return 0;
    // A small number names a system colour: COLOR_* + 1.
    HBRUSH own = nullptr;
    const uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    // Handle values 1 to 64 are read as colour numbers: 6 stands for system colour 5. The brush
    // made here belongs to this call.
    if (v > 0 && v <= 64) {
        own = CreateSolidBrush(GetSysColor(static_cast<int>(v - 1)));
        brush = own;
    }
    if (!lookupAs<Brush>(brush, OBJ_BRUSH))
        return 0;
    if (drawable(dc)) {
        // PatBlt paints with the context's brush, so the given one is put in its place for that
        // call.
        HGDIOBJ old = dc->brush;
        dc->brush = brush;
        PatBlt(h, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, PATCOPY);
        dc->brush = old;
    }
    // Deleted only after the context has its old brush back, so the context is never left holding
    // a deleted brush.
    if (own)
        DeleteObject(own);
    return 1;
}

int FrameRect(HDC h, const RECT* rc, HBRUSH brush)
{
    if (!rc || rc->right <= rc->left || rc->bottom <= rc->top)
        return 0;
    // One-unit strips along the inside of the rectangle. They overlap at the corners, which makes
    // no difference to a plain copy. A system colour number works as the brush too, as FillRect
    // resolves it each time.
    RECT sides[4] = {{rc->left, rc->top, rc->right, rc->top + 1},
                     {rc->left, rc->bottom - 1, rc->right, rc->bottom},
                     {rc->left, rc->top, rc->left + 1, rc->bottom},
                     {rc->right - 1, rc->top, rc->right, rc->bottom}};
    for (const RECT& s : sides)
        if (!FillRect(h, &s, brush))
            return 0;
    return 1;
}

BOOL InvertRect(HDC h, const RECT* rc)
{
    if (!rc)
        return 0;
    // Inverting is its own reverse, so a second call with the same rectangle restores the pixels.
    return PatBlt(h, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC h, const RECT* rc)
{
    DC* dc = lookupDC(h);
    if (!dc || !rc)
        return 0;
    if (!drawable(dc))
        return 1;
    // A dotted frame, every other pixel inverted (XOR), so a second call removes it.
    const int l = rc->left + dc->origin.x, t = rc->top + dc->origin.y;
    const int r = rc->right + dc->origin.x, b = rc->bottom + dc->origin.y;
    if (r <= l || b <= t)
        return 1;
    // Both loops mark one shared mask before painting, so a corner that lies on two sides is
    // inverted once and not turned back.
    Coverage cov(l, t, r, b);
    for (int x = l; x < r; ++x) {
        // Counted from the rectangle's own corner, so the same rectangle gives the same dots on
        // each call: columns 0, 2, 4, 6 and 8 for a width of 10.
        if (((x - l) & 1) == 0) {
            cov.set(x, t, 1);
            cov.set(x, b - 1, 1);
        }
    }
    for (int y = t; y < b; ++y) {
        if (((y - t) & 1) == 0) {
            cov.set(l, y, 1);
            cov.set(r - 1, y, 1);
        }
    }
    // paintCoverage takes its mode from the context, so XOR is set just for this call. The pen
    // value is all ones, which flips every bit of a marked pixel.
    const int saved = dc->rop2;
    dc->rop2 = R2_XORPEN;
    paintCoverage(*dc, cov, rawMask(*dc->bitmap), 0);
    dc->rop2 = saved;
    return 1;
}

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush)
{
    DC* dc = lookupDC(h);
    auto* r = lookupAs<Region>(rgn, OBJ_REGION);
    if (!dc || !r || !lookupAs<Brush>(brush, OBJ_BRUSH))
        return 0;
    if (!dc->space.trivial())
        return logical::fillRegion(h, *dc, rgn, brush, 0);
    // The region is shifted as a copy; the caller's region object keeps its place.
    fillRegionRop2(*dc, r->rgn.translated(dc->origin.x, dc->origin.y), brush);
    return 1;
}

BOOL PaintRgn(HDC h, HRGN rgn)
{
    DC* dc = lookupDC(h);
    return dc ? FillRgn(h, rgn, dc->brush) : 0;
}

// ---- flood fill -------------------------------------------------------------------------------

BOOL ExtFloodFill(HDC h, int x, int y, COLORREF color, UINT type)
{
    DC* dc = lookupDC(h);
    if (!dc || !drawable(dc))
        return 0;
    if (!dc->space.trivial())
        return logical::floodFill(h, *dc, x, y, color, type);
    Bitmap& b = *dc->bitmap;
    x += dc->origin.x;
    y += dc->origin.y;
    const QRegion clip = clipOf(*dc);
    // The start must be on the surface and inside the clip. This test also keeps the first readRaw
    // within the bitmap.
    if (x < 0 || y < 0 || x >= b.width || y >= b.height || !clip.contains(QPoint(x, y)))
        return 0;
    // At 32 bits the top byte holds no colour, so two pixels that differ only there count as
    // equal.
    const uint32_t mask = b.bpp == 32 ? 0xFFFFFF : rawMask(b);
    const uint32_t key = (b.bpp == 1 && !b.dibSection) ? penRaw(*dc, b, color) : (toRaw(b, color & 0xFFFFFF) & mask);
    const bool surface = type == FLOODFILLSURFACE;
    // A surface fill spreads while pixels equal the colour; a border fill spreads until it meets
    // it.
    auto inside = [&](uint32_t raw) { return surface ? (raw & mask) == key : (raw & mask) != key; };
    if (!inside(readRaw(b, x, y)))
        return 0;
    PatternSource pat;
    pat.init(*dc, b);
    if (pat.none)
        return 1;
    // The clip as a per-row test is costly; keep a fast path when the clip is the surface.
    const bool fullClip = !dc->clipRegion;
    const int W = b.width, H = b.height;
    // Filled pixels may still match (border fills, patterns, a fill in the surface colour):
    // remember what is done.
    const bool needSeen = !surface || !pat.solid || (pat.value & mask) == key || dc->rop2 != R2_COPYPEN;
    std::vector<uint8_t> seen(needSeen ? size_t(W) * size_t(H) : 0);
    auto ok = [&](int px, int py) {
        if (needSeen && seen[size_t(py) * W + px])
            return false;
        if (!fullClip && !clip.contains(QPoint(px, py)))
            return false;
        return inside(readRaw(b, px, py));
    };
    struct Seed { int x, y; };
    // An explicit stack, so a large or winding area can't exhaust the call stack.
    std::vector<Seed> stack{{x, y}};
    std::vector<uint32_t> prow(static_cast<size_t>(W)), drow(static_cast<size_t>(W));
    const uint32_t rawMaskAll = rawMask(b);
    int minX = x, maxX = x, minY = y, maxY = y;
    // 32-bpp rows compared word by word.
    const bool fast32 = b.bpp == 32 && fullClip && !needSeen;
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        int l = s.x, r = s.x;
        if (fast32) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(b.row(s.y));
            // Another span may have filled this pixel since its seed was pushed, so it is tested
            // again.
            if ((row[s.x] & 0xFFFFFF) != key)
                continue;
            while (l > 0 && (row[l - 1] & 0xFFFFFF) == key) --l;
            while (r + 1 < W && (row[r + 1] & 0xFFFFFF) == key) ++r;
        } else {
            if (!ok(s.x, s.y))
                continue;
            while (l > 0 && ok(l - 1, s.y)) --l;
            while (r + 1 < W && ok(r + 1, s.y)) ++r;
        }
        // Fill the span.
        const int n = r - l + 1;
        pat.row(s.y, l, n, prow.data());
        if (fast32) {
            uint32_t* row = reinterpret_cast<uint32_t*>(b.row(s.y));
            const uint32_t v = prow[0];
            if (pat.solid)
                std::fill(row + l, row + r + 1, v);
            else
                std::memcpy(row + l, prow.data(), size_t(n) * 4);
        } else {
            readRawRow(b, s.y, l, n, drow.data());
            for (int i = 0; i < n; ++i)
                drow[size_t(i)] = rop2(dc->rop2, prow[size_t(i)], drow[size_t(i)]) & rawMaskAll;
            writeRawRow(b, s.y, l, n, drow.data());
            // Must be marked before the neighbouring rows are searched, since their spans will
            // look back at this one.
            if (needSeen)
                std::fill(seen.begin() + ptrdiff_t(size_t(s.y) * W + l), seen.begin() + ptrdiff_t(size_t(s.y) * W + r + 1), 1);
        }
        minX = std::min(minX, l);
        maxX = std::max(maxX, r);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
        // Seeds in the rows above and below: one per run of matching pixels within [l, r].
        for (int ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= H)
                continue;
            if (fast32) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(b.row(ny));
                // With l = 2, r = 9 and matches at 3..4 and 7..9, the seeds are 3 and 7. One per
                // run is enough, because a popped seed grows both ways, also beyond [l, r].
                int i = l;
                while (i <= r) {
                    while (i <= r && (row[i] & 0xFFFFFF) != key) ++i;
                    if (i > r)
                        break;
                    stack.push_back({i, ny});
                    while (i <= r && (row[i] & 0xFFFFFF) == key) ++i;
                }
            } else {
                int i = l;
                while (i <= r) {
                    while (i <= r && !ok(i, ny)) ++i;
                    if (i > r)
                        break;
                    stack.push_back({i, ny});
                    while (i <= r && ok(i, ny)) ++i;
                }
            }
        }
    }
    // One report for the whole fill: the bounding box of all spans, made half open by the + 1.
    dc->notify(minX, minY, maxX + 1, maxY + 1);
    return 1;
}

BOOL FloodFill(HDC h, int x, int y, COLORREF border) { return ExtFloodFill(h, x, y, border, FLOODFILLBORDER); }

} // extern "C"
