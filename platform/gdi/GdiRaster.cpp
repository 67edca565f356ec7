// Coverage of filled shapes as regions (rows of spans).
#include "platform/gdi/GdiRaster.h"

#include <algorithm>
#include <cmath>

namespace gdi {

namespace {

// A region from rows of spans (sorted by row, then x): rows with the same spans as the row
// above are merged into taller rectangles, as a region keeps them.
QRegion fromSpans(const std::vector<QRect>& spans)
{
    // Rows need not be adjacent, but the spans must arrive sorted, since a row is found as a run
    // of equal tops and compared only with the row before it.
    std::vector<QRect> out;
    size_t prevStart = 0, prevEnd = 0; // the previous row's rectangles in `out`
    size_t i = 0;
    while (i < spans.size()) {
        const int y = spans[i].top();
        size_t j = i;
        while (j < spans.size() && spans[j].top() == y)
            ++j;
        // The bottom test keeps a gap apart: if row 5 is empty, equal spans in rows 4 and 6 stay
        // two rectangles.
        bool same = prevEnd > prevStart && (prevEnd - prevStart) == (j - i) && out[prevStart].bottom() + 1 == y;
        for (size_t k = 0; same && k < j - i; ++k)
            same = out[prevStart + k].left() == spans[i + k].left() && out[prevStart + k].width() == spans[i + k].width();
        if (same) {
            // Growing the rectangles moves their bottom to y, so the next row can be compared with
            // the same ones again.
            for (size_t k = prevStart; k < prevEnd; ++k)
                out[k].setBottom(y);
        } else {
            prevStart = out.size();
            out.insert(out.end(), spans.begin() + ptrdiff_t(i), spans.begin() + ptrdiff_t(j));
            prevEnd = out.size();
        }
        i = j;
    }
    QRegion r;
    // setRects takes the rectangles as they are, so they must already be sorted, free of overlap
    // and grouped in bands of equal height.
    r.setRects(out.data(), static_cast<int>(out.size()));
    return r;
}

} // namespace

// The box excludes r and b, and rowTo is excluded too. Only rows within both the box and the
// limits are computed; an empty or inverted box gives an empty region.
QRegion ellipseRegion(int l, int t, int r, int b, int rowFrom, int rowTo)
{
    QRegion out;
    if (r - l <= 0 || b - t <= 0)
        return out;
    const double cx = (double(l) + r) / 2.0, cy = (double(t) + b) / 2.0;
    const double rx = (double(r) - l) / 2.0, ry = (double(b) - t) / 2.0;
    std::vector<QRect> rects;
    for (int y = std::max(t, rowFrom); y < std::min(b, rowTo); ++y) {
        // Each row is sampled at its centre. In the box 0,0,4,4 row 0 has dy -0.75 and half about
        // 1.32, which gives pixels 1 and 2; row 1 gives 0 to 3.
        const double dy = (y + 0.5 - cy) / ry;
        const double q = 1.0 - dy * dy;
        if (q < 0)
            continue;
        const double half = rx * std::sqrt(q);
        // Pixels whose centres lie within [cx - half, cx + half].
        const int x0 = static_cast<int>(std::ceil(cx - half - 0.5));
        const int x1 = static_cast<int>(std::floor(cx + half - 0.5));
        if (x1 >= x0)
            rects.emplace_back(std::max(x0, l), y, std::min(x1, r - 1) - std::max(x0, l) + 1, 1);
    }
    return fromSpans(rects);
}

QRegion roundRectRegion(int l, int t, int r, int b, int w, int h, int rowFrom, int rowTo)
{
    if (r - l <= 0 || b - t <= 0)
        return QRegion();
    // Corner sizes lose their sign and are held to the box, so the four corner ellipses never
    // reach outside it.
    w = std::min(std::abs(w), r - l);
    h = std::min(std::abs(h), b - t);
    if (w <= 1 || h <= 1)
        return QRegion(l, t, r - l, b - t);
    // An upright and a level bar form a cross, and the ellipses fill its corners. With width 20
    // and w 7 the upright bar starts 3 in and is 14 wide. The row limits apply to the ellipses
    // only.
    QRegion out(l + w / 2, t, (r - l) - 2 * (w / 2), b - t);
    out = out.united(QRegion(l, t + h / 2, r - l, (b - t) - 2 * (h / 2)));
    out = out.united(ellipseRegion(l, t, l + w, t + h, rowFrom, rowTo));
    out = out.united(ellipseRegion(r - w, t, r, t + h, rowFrom, rowTo));
    out = out.united(ellipseRegion(l, b - h, l + w, b, rowFrom, rowTo));
    out = out.united(ellipseRegion(r - w, b - h, r, b, rowFrom, rowTo));
    return out;
}

QRegion polygonRegion(const std::vector<std::vector<QPoint>>& rings, bool winding, int rowFrom, int rowTo)
{
    std::vector<std::vector<QPointF>> f;
    f.reserve(rings.size());
    for (const auto& ring : rings)
        f.emplace_back(ring.begin(), ring.end());
    return polygonRegionF(f, winding, rowFrom, rowTo);
}

QRegion polygonRegionF(const std::vector<std::vector<QPointF>>& rings, bool winding, int rowFrom, int rowTo)
{
    // Stored with y0 above y1; dir remembers whether the ring ran down (1) or up (-1) along it,
    // which the winding rule needs.
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    int top = INT32_MAX, bottom = INT32_MIN;
    for (const auto& ring : rings) {
        const size_t n = ring.size();
        if (n < 3)
            continue;
        for (size_t i = 0; i < n; ++i) {
            // The modulo joins the last point to the first, so rings are closed without repeating
            // a point.
            const QPointF a = ring[i], c = ring[(i + 1) % n];
            // Level edges can't bound a row crossing and would divide by zero below; edges with
            // non-finite ends are dropped.
            if (a.y() == c.y() || !std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(c.x()) || !std::isfinite(c.y()))
                continue;
            if (a.y() < c.y())
                edges.push_back({a.x(), a.y(), c.x(), c.y(), 1});
            else
                edges.push_back({c.x(), c.y(), a.x(), a.y(), -1});
            // Rows whose centres the edge can cross (a point far outside the int range, as a
            // world transform can make, holds to its ends).
            constexpr double kIntMin = double(INT32_MIN), kIntMax = double(INT32_MAX);
            top = std::min(top, int(std::clamp(std::floor(std::min(a.y(), c.y())), kIntMin, kIntMax)));
            bottom = std::max(bottom, int(std::clamp(std::ceil(std::max(a.y(), c.y())), kIntMin, kIntMax)));
        }
    }
    std::vector<QRect> rects;
    std::vector<std::pair<double, int>> xs;
    // The edges by their first row, and the ones the current row crosses.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::vector<const Edge*> active;
    size_t next = 0;
    // Without edges top stays above bottom, so the loop doesn't run and the region is empty.
    for (int y = std::max(top, rowFrom); y < std::min(bottom, rowTo); ++y) {
        const double sy = y + 0.5;
        while (next < edges.size() && edges[next].y0 <= sy)
            active.push_back(&edges[next++]);
        // An edge counts from y0 up to but not including y1, so a row centre exactly on a shared
        // vertex meets one of two consecutive downward edges. Removal follows adding because an
        // edge may begin and end between two rows, or before rowFrom.
        active.erase(std::remove_if(active.begin(), active.end(), [sy](const Edge* e) { return sy >= e->y1; }), active.end());
        xs.clear();
        for (const Edge* e : active) {
            if (sy < e->y0)
                continue;
            const double x = e->x0 + (sy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
            xs.emplace_back(x, e->dir);
        }
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        int spanStart = 0, spanEnd = INT32_MIN;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // With crossings at 1, 3, 5 and 7 and directions 1, 1, -1, -1, winding fills from 1 to
            // 7, while the alternate rule leaves 3 to 5 empty.
            wind += winding ? xs[i].second : 1;
            const bool inside = winding ? wind != 0 : (wind & 1) != 0;
            if (!inside)
                continue;
            // Pixels whose centres lie in [xs[i], xs[i+1]), within the region's range.
            constexpr double kFar = double(kAllRows);
            // Crossings at 1.5 and 3.5 give x0 1 and x1 3, so pixels 1 and 2. The right end is
            // excluded, so shapes sharing an edge don't both cover a pixel. Clamping comes first,
            // as converting an out-of-range double to int is undefined.
            const int x0 = static_cast<int>(std::ceil(std::clamp(xs[i].first, -kFar, kFar) - 0.5));
            const int x1 = static_cast<int>(std::ceil(std::clamp(xs[i + 1].first, -kFar, kFar) - 0.5));
            if (x1 <= x0)
                continue;
            // Touching spans are joined, so a row's rectangles always have gaps between them.
            // spanEnd starts at the lowest int, so the first span takes the other branch and
            // nothing is emitted for it yet.
            if (x0 <= spanEnd) {
                spanEnd = std::max(spanEnd, x1);
            } else {
                if (spanEnd > spanStart)
                    rects.emplace_back(spanStart, y, spanEnd - spanStart, 1);
                spanStart = x0;
                spanEnd = x1;
            }
        }
        // The last span of the row is still pending when the crossings run out.
        if (spanEnd > spanStart)
            rects.emplace_back(spanStart, y, spanEnd - spanStart, 1);
    }
    return fromSpans(rects);
}

} // namespace gdi
