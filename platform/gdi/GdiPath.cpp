// Paths, Bézier curves, ArcTo and AngleArc.
#include "platform/gdi/GdiPath.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiLogical.h"
#include "platform/gdi/GdiRaster.h"
#include "platform/gdi/GdiShapes.h"

#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace gdi {

// Starts a new open figure and leaves any earlier one open. A lone point left by a previous moveTo
// is removed first, so repeated moves leave only the last one behind.
void Path::moveTo(QPointF p)
{
    // A figure of one point is no figure.
    if (!figures.empty() && figures.back().pts.size() < 2 && !figures.back().closed)
        figures.pop_back();
    figures.push_back(Figure{{p}, false});
    current = p;
    haveCurrent = true;
}

void Path::lineTo(QPointF p)
{
    // After a closed figure the next line opens a new figure at `current`, which closeFigure set
    // to the closed figure's first point. With no current point at all, the figure starts at p
    // itself and the line has zero length.
    if (!haveCurrent || figures.empty() || figures.back().closed)
        moveTo(haveCurrent ? current : p);
    figures.back().pts.push_back(p);
    current = p;
}

void Path::bezierTo(QPointF c1, QPointF c2, QPointF p)
{
    if (!haveCurrent || figures.empty() || figures.back().closed)
        moveTo(haveCurrent ? current : p);
    // The start point is left out of the flattened points because it is already the last one in
    // the figure; moveTo above guarantees that for a fresh figure.
    flattenBezier(current, c1, c2, p, figures.back().pts);
    current = p;
}

void Path::addClosed(const std::vector<QPointF>& pts)
{
    // Checked before the lone point is dropped, so a shape that is too small leaves the path
    // untouched.
    if (pts.size() < 2)
        return;
    if (!figures.empty() && figures.back().pts.size() < 2 && !figures.back().closed)
        figures.pop_back();
    figures.push_back(Figure{pts, true});
    // A later lineTo finds the last figure closed and so begins a new one from this point.
    current = pts.front();
    haveCurrent = true;
}

// Only marks the figure closed; the closing edge is implied and the first point isn't repeated.
// Does nothing when there is no figure or it is already closed. pts.front() is valid since a
// figure is created with at least one point.
void Path::closeFigure()
{
    if (figures.empty() || figures.back().closed)
        return;
    figures.back().closed = true;
    current = figures.back().pts.front();
}

// A path that EndPath has finished yields null here, so drawing calls made while it is stroked or
// filled aren't recorded into it.
Path* recordingPath(DC& dc) { return dc.path && dc.path->recording ? dc.path.get() : nullptr; }

namespace {

// Splits the curve at its middle until each piece is flat, then emits only the piece's end point.
// The left half is done before the right, so the points come out in curve order.
void flattenInto(QPointF p0, QPointF c1, QPointF c2, QPointF p3, std::vector<QPointF>& out, int depth)
{
    // Flat enough when the control points lie within a quarter pixel of the chord.
    const QPointF d = p3 - p0;
    const double len = std::hypot(d.x(), d.y());
    auto distance = [&](QPointF c) {
        // When start and end coincide there is no chord to measure from, so the distance to that
        // point is used and the division by zero is avoided.
        if (len < 1e-9)
            return std::hypot(c.x() - p0.x(), c.y() - p0.y());
        // The cross product with the chord divided by its length is the perpendicular distance to
        // the line through both ends.
        return std::abs((c.x() - p0.x()) * d.y() - (c.y() - p0.y()) * d.x()) / len;
    };
    // The depth limit bounds one curve to 65536 pieces, even when the flatness test never
    // succeeds.
    if (depth >= 16 || std::max(distance(c1), distance(c2)) <= 0.25) {
        out.push_back(p3);
        return;
    }
    // De Casteljau's halving. For (0,0), (30,40), (70,40), (100,0) both control points lie 40 from
    // the chord, so it splits: a is (15,20), ab is (32.5,30) and mid is (50,30), where both halves
    // meet.
    const QPointF a = (p0 + c1) / 2, b = (c1 + c2) / 2, c = (c2 + p3) / 2;
    const QPointF ab = (a + b) / 2, bc = (b + c) / 2, mid = (ab + bc) / 2;
    flattenInto(p0, a, ab, mid, out, depth + 1);
    flattenInto(mid, bc, c, p3, out, depth + 1);
}

QPoint pixel(QPointF p) { return QPoint(toPixel(p.x()), toPixel(p.y())); }

// The figures of a finished path, every one closed, as rings of surface points.
std::vector<std::vector<QPointF>> rings(const DC& dc, const Path& path)
{
    std::vector<std::vector<QPointF>> out;
    for (const Path::Figure& f : path.figures) {
        if (f.pts.size() < 2)
            continue;
        std::vector<QPointF> r;
        // Recorded points are relative to the context's origin, so it is added here to reach
        // surface coordinates.
        for (const QPointF& p : f.pts)
            r.push_back(p + QPointF(dc.origin.x, dc.origin.y));
        out.push_back(std::move(r));
    }
    return out;
}

// The finished path of a context, or null (the call then fails).
Path* finished(HDC h, DC** out)
{
    // The context is handed out even when the result is null; callers test the path before they
    // touch it.
    DC* dc = lookupDC(h);
    if (out)
        *out = dc;
    if (!dc || !dc->path || !dc->path->complete)
        return nullptr;
    return dc->path.get();
}

void fillPath(DC& dc, const Path& path)
{
    // With nothing to fill, FillPath still succeeds and drops the path.
    if (!dc.bitmap || dc.surface == Surface::Screen)
        return;
    // The rows are limited to the surface plus one on either side, so a huge path costs no more
    // than the visible rows.
    fillRegionRop2(dc, polygonRegionF(rings(dc, path), dc.polyFillMode == WINDING, -1, dc.height() + 1), dc.brush);
}

void strokePath(DC& dc, const Path& path)
{
    // The pen keeps the width the logical space gives it.
    DeviceCall device(dc);
    for (const Path::Figure& f : path.figures) {
        if (f.pts.size() < 2)
            continue;
        std::vector<QPoint> pts;
        // Rounds before adding the whole-number origin, so the origin can't change how a point
        // rounds.
        for (const QPointF& p : f.pts)
            pts.push_back(pixel(p) + QPoint(dc.origin.x, dc.origin.y));
        // A figure that ends where it starts is drawn as a closed one.
        strokePolyline(dc, pts, f.closed);
    }
}

} // namespace

void flattenBezier(QPointF p0, QPointF c1, QPointF c2, QPointF p3, std::vector<QPointF>& out)
{
    flattenInto(p0, c1, c2, p3, out, 0);
}

} // namespace gdi

using namespace gdi;

namespace {

// Runs `use` on the finished path of a context and drops the path; false without one.
template <class Use> BOOL usePath(HDC h, Use use)
{
    DC* dc = nullptr;
    Path* p = finished(h, &dc);
    if (!p)
        return 0;
    // `use` gets a reference into dc->path, so the path must stay in place until it returns; only
    // then is it released.
    use(*dc, *p);
    dc->path.reset();
    return 1;
}

} // namespace



extern "C" {

BOOL BeginPath(HDC h)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return 0;
    // Replaces whatever path the context had, finished or still recording. `complete` starts
    // false, so the path can't be used before EndPath.
    dc->path = std::make_shared<Path>();
    dc->path->recording = true;
    return 1;
}

BOOL EndPath(HDC h)
{
    DC* dc = lookupDC(h);
    if (!dc || !dc->path || !dc->path->recording)
        return 0;
    dc->path->recording = false;
    dc->path->complete = true;
    // A trailing move without a line is dropped here, as moveTo does for the ones in between.
    if (!dc->path->figures.empty() && dc->path->figures.back().pts.size() < 2)
        dc->path->figures.pop_back();
    return 1;
}

BOOL AbortPath(HDC h)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return 0;
    // Succeeds without a path too, and discards a finished path as well as one being recorded.
    dc->path.reset();
    return 1;
}

BOOL CloseFigure(HDC h)
{
    DC* dc = lookupDC(h);
    Path* p = dc ? recordingPath(*dc) : nullptr;
    if (!p)
        return 0;
    p->closeFigure();
    return 1;
}

BOOL FillPath(HDC h) { return usePath(h, [](DC& dc, Path& p) { fillPath(dc, p); }); }

BOOL StrokePath(HDC h) { return usePath(h, [](DC& dc, Path& p) { strokePath(dc, p); }); }

BOOL StrokeAndFillPath(HDC h)
{
    return usePath(h, [](DC& dc, Path& p) {
        for (Path::Figure& f : p.figures)
            f.closed = true; // the fill closes every figure, and so does its outline
        // Filled first so that the outline lies on top of the interior.
        fillPath(dc, p);
        strokePath(dc, p);
    });
}

BOOL FlattenPath(HDC h)
{
    // Curves are flattened as they are recorded.
    return finished(h, nullptr) ? 1 : 0;
}

// Replaces the path by the outline its pen would cover. Unlike the fill and stroke calls it keeps
// the path, so the result can still be filled or turned into a region.
BOOL WidenPath(HDC h)
{
    DC* dc = nullptr;
    Path* p = finished(h, &dc);
    if (!p)
        return 0;
    // The pen may be of either object kind, so both are tried; without one the width counts as 1.
    const Pen* pen = lookupAs<Pen>(dc->pen, OBJ_PEN);
    if (!pen)
        pen = lookupAs<Pen>(dc->pen, OBJ_EXTPEN);
    // The path is in device units, so the logical pen width is scaled to them and kept to at least
    // one pixel.
    const double width = std::max(1.0, (pen ? pen->width : 1) * dc->space.lengthScale());
    QPainterPath qp;
    for (const Path::Figure& f : p->figures) {
        if (f.pts.empty())
            continue;
        qp.moveTo(f.pts[0]);
        for (size_t i = 1; i < f.pts.size(); ++i)
            qp.lineTo(f.pts[i]);
        if (f.closed)
            qp.closeSubpath();
    }
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath wide = stroker.createStroke(qp).simplified();
    // `qp` already holds a copy of the old figures, so they can be cleared before the outline's
    // polygons take their place, each closed.
    p->figures.clear();
    for (const QPolygonF& poly : wide.toFillPolygons())
        p->figures.push_back(Path::Figure{std::vector<QPointF>(poly.begin(), poly.end()), true});
    return 1;
}

HRGN PathToRegion(HDC h)
{
    DC* dc = nullptr;
    Path* p = finished(h, &dc);
    if (!p)
        return nullptr;
    // An empty region serves as the object whose contents are replaced below. The caller owns the
    // handle.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    std::vector<std::vector<QPointF>> device;
    for (const Path::Figure& f : p->figures)
        if (f.pts.size() >= 2)
            device.push_back(f.pts);
    // The rows the surface has (the region serves as its clip).
    lookupAs<Region>(r, OBJ_REGION)->rgn =
        polygonRegionF(device, dc->polyFillMode == WINDING, -1 - dc->origin.y, dc->height() + 1 - dc->origin.y);
    dc->path.reset();
    return r;
}

// The path is consumed by PathToRegion even if the selection then fails. The region is only a
// temporary and is deleted here.
BOOL SelectClipPath(HDC h, int mode)
{
    HRGN r = PathToRegion(h);
    if (!r)
        return 0;
    const int k = ExtSelectClipRgn(h, r, mode);
    DeleteObject(r);
    return k != ERROR_REGION;
}

BOOL PolyBezier(HDC h, const POINT* pts, DWORD count)
{
    DC* dc = lookupDC(h);
    // One curve needs 4 points, two need 7; a count of 5 or 6 is refused.
    if (!dc || !pts || count < 4 || (count - 1) % 3)
        return 0;
    const Affine m = dc->space.toDevice();
    std::vector<QPointF> d{m.map(pts[0].x, pts[0].y)};
    // Each curve starts at the end point of the one before, hence i - 1. Flattening happens after
    // the mapping, so the quarter-pixel tolerance holds at every scale.
    for (DWORD i = 1; i + 2 < count; i += 3)
        flattenBezier(m.map(pts[i - 1].x, pts[i - 1].y), m.map(pts[i].x, pts[i].y),
                      m.map(pts[i + 1].x, pts[i + 1].y), m.map(pts[i + 2].x, pts[i + 2].y), d);
    if (Path* p = recordingPath(*dc)) {
        // Always begins a figure of its own, while PolyBezierTo continues the current one.
        p->moveTo(d[0]);
        for (size_t i = 1; i < d.size(); ++i)
            p->lineTo(d[i]);
        return 1;
    }
    std::vector<POINT> out;
    for (const QPointF& q : d)
        out.push_back(POINT{toPixel(q.x()), toPixel(q.y())});
    DeviceCall device(*dc);
    return Polyline(h, out.data(), int(out.size()));
}

BOOL PolyBezierTo(HDC h, const POINT* pts, DWORD count)
{
    DC* dc = lookupDC(h);
    if (!dc || !pts || count < 3 || count % 3)
        return 0;
    // PolyBezier wants the start point first, so the current position is put in front, in logical
    // units like the rest.
    std::vector<POINT> all{dc->position};
    all.insert(all.end(), pts, pts + count);
    BOOL ok;
    if (Path* p = recordingPath(*dc)) {
        const Affine m = dc->space.toDevice();
        // A path without a point yet begins at the context's current position.
        if (!p->haveCurrent)
            p->moveTo(m.map(dc->position.x, dc->position.y));
        for (DWORD i = 0; i + 2 < count; i += 3)
            p->bezierTo(m.map(pts[i].x, pts[i].y), m.map(pts[i + 1].x, pts[i + 1].y), m.map(pts[i + 2].x, pts[i + 2].y));
        ok = 1;
    } else {
        ok = PolyBezier(h, all.data(), DWORD(all.size()));
    }
    dc->position = pts[count - 1];
    return ok;
}

BOOL PolyDraw(HDC h, const POINT* pts, const BYTE* types, int count)
{
    DC* dc = lookupDC(h);
    if (!dc || !pts || !types || count < 0)
        return 0;
    // The kinds are checked before anything is drawn.
    for (int i = 0; i < count; ++i) {
        const BYTE t = types[i] & ~PT_CLOSEFIGURE;
        if (t == PT_BEZIERTO) {
            if (i + 2 >= count || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO || (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
                return 0;
            i += 2;
        } else if (t != PT_MOVETO && t != PT_LINETO) {
            return 0;
        }
    }
    // The point a non-recorded figure closes to: the position on entry until a PT_MOVETO replaces
    // it.
    POINT start = dc->position;
    for (int i = 0; i < count; ++i) {
        const BYTE t = types[i] & ~PT_CLOSEFIGURE;
        int last = i;
        if (t == PT_MOVETO) {
            MoveToEx(h, pts[i].x, pts[i].y, nullptr);
            start = pts[i];
        } else if (t == PT_LINETO) {
            LineTo(h, pts[i].x, pts[i].y);
        } else {
            PolyBezierTo(h, pts + i, 3);
            last = i + 2;
            i += 2;
        }
        // For a curve only the flag on its third point counts. With a move followed by three
        // Bézier points, i is 1 and the flag is read from types[3].
        if (types[last] & PT_CLOSEFIGURE) {
            if (Path* p = recordingPath(*dc))
                p->closeFigure();
            else
                LineTo(h, start.x, start.y);
        }
    }
    return 1;
}

BOOL ArcTo(HDC h, int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return 0;
    const std::vector<QPointF> arc = logical::arcPoints(*dc, l, t, r, b, x1, y1, x2, y2);
    const Affine m = dc->space.toDevice();
    if (Path* p = recordingPath(*dc)) {
        if (!p->haveCurrent)
            p->moveTo(m.map(dc->position.x, dc->position.y));
        // arcPoints gives device points, so they go in unmapped; the first lineTo is the line that
        // joins the current position to the arc.
        for (const QPointF& q : arc)
            p->lineTo(q);
    } else {
        std::vector<POINT> d{[&] {
            const QPointF c = m.map(dc->position.x, dc->position.y);
            return POINT{toPixel(c.x()), toPixel(c.y())};
        }()};
        for (const QPointF& q : arc)
            d.push_back(POINT{toPixel(q.x()), toPixel(q.y())});
        DeviceCall device(*dc);
        Polyline(h, d.data(), int(d.size()));
    }
    // The current position: the arc's end, back in logical space.
    bool ok = false;
    const QPointF end = m.inverted(&ok).map(arc.back());
    // If the transform can't be inverted the position stays as it was.
    if (ok)
        dc->position = POINT{toPixel(end.x()), toPixel(end.y())};
    return 1;
}

BOOL AngleArc(HDC h, int x, int y, DWORD radius, float start, float sweep)
{
    DC* dc = lookupDC(h);
    if (!dc || radius > 0x7FFFFFFF)
        return 0;
    const double a1 = start * std::numbers::pi / 180.0, a2 = (start + sweep) * std::numbers::pi / 180.0;
    const double rad = double(radius);
    // y is subtracted so that positive angles turn counter-clockwise with y growing downwards.
    // Centre (100,100), radius 50, start 0 and sweep 90 run from (150,100) to (100,50).
    const int sx = toPixel(x + rad * std::cos(a1)), sy = toPixel(y - rad * std::sin(a1));
    const int ex = toPixel(x + rad * std::cos(a2)), ey = toPixel(y - rad * std::sin(a2));
    LineTo(h, sx, sy);
    // Start and end coincide here, and two equal end points don't tell ArcTo that there is no arc
    // to draw.
    if (sweep == 0)
        return 1;
    const int saved = dc->space.arcDirection;
    // ArcTo gets no direction argument, so the sweep's sign is passed through the context's
    // setting, which is put back afterwards.
    dc->space.arcDirection = sweep > 0 ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE;
    const int ir = int(radius);
    const BOOL ok = ArcTo(h, x - ir, y - ir, x + ir, y + ir, sx, sy, ex, ey);
    dc->space.arcDirection = saved;
    return ok;
}

} // extern "C"
