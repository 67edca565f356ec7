// The logical road of the drawing calls: points to device space, then the device-space call
// (or the path being recorded).
#include "platform/gdi/GdiLogical.h"
#include "platform/gdi/GdiBlit.h"
#include "platform/gdi/GdiPath.h"
#include "platform/gdi/GdiRaster.h"
#include "platform/gdi/GdiShapes.h"
#include "platform/gdi/GdiText.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace gdi::logical {

// Turns drawing calls given in logical coordinates into device coordinates, then either appends
// the outline to the path being recorded or makes the matching device-space call. Coordinates are
// mapped first, while the context's space still applies, and the device call then runs under a
// DeviceCall guard. Mappings that keep rectangles upright go to the native shape calls; turned or
// sheared ones become flattened polygons, or a per-pixel copy for images. The context's current
// position stays in logical units throughout, so line and text calls write it back themselves
// after the device call.
bool needed(const DC& dc) { return !dc.space.trivial() || (dc.path && dc.path->recording); }
// A source context counts only through its space: a path being recorded there has no bearing on
// reading pixels from it. A null source is allowed.
bool needed(const DC& dst, const DC* src) { return needed(dst) || (src && !src->space.trivial()); }

namespace {

QPoint pixel(QPointF p) { return QPoint(toPixel(p.x()), toPixel(p.y())); }

std::vector<POINT> pixels(const std::vector<QPointF>& pts)
{
    std::vector<POINT> out;
    out.reserve(pts.size());
    for (const QPointF& p : pts)
        out.push_back(POINT{toPixel(p.x()), toPixel(p.y())});
    return out;
}

// A rectangle of the logical space in device space, sorted; in the advanced mode the right and
// bottom edges belong to the rectangle.
struct Box {
    int l, t, r, b;
};
// Two opposite corners are enough only while the mapping keeps edges parallel to the axes. Sorting
// undoes a mirrored axis: with y negated, (0, 0, 10, 10) gives corners (0, 0) and (10, -10), hence
// t = -10 and b = 0. With inclusiveInAdvanced in the advanced mode the same box ends at r = 11, b
// = 1, as the calls that receive it leave the last column and row out.
Box deviceBox(const DC& dc, int l, int t, int r, int b, bool inclusiveInAdvanced)
{
    const Affine m = dc.space.toDevice();
    const QPoint a = pixel(m.map(l, t)), c = pixel(m.map(r, b));
    Box out{std::min(a.x(), c.x()), std::min(a.y(), c.y()), std::max(a.x(), c.x()), std::max(a.y(), c.y())};
    if (inclusiveInAdvanced && dc.space.graphicsMode == GM_ADVANCED) {
        ++out.r;
        ++out.b;
    }
    return out;
}

// A polygon of device points, filled and outlined in device space.
BOOL devicePolygon(HDC h, DC& dc, const std::vector<QPointF>& pts)
{
    // Fewer than two points leave nothing to draw, which counts as success here; the public entry
    // points do their own argument checks beforehand.
    if (pts.size() < 2)
        return 1;
    const std::vector<POINT> p = pixels(pts);
    DeviceCall device(dc);
    return Polygon(h, p.data(), int(p.size()));
}

BOOL devicePolyline(HDC h, DC& dc, const std::vector<QPointF>& pts)
{
    if (pts.size() < 2)
        return 1;
    const std::vector<POINT> p = pixels(pts);
    DeviceCall device(dc);
    return Polyline(h, p.data(), int(p.size()));
}

// Equals 4/3 * tan(pi / 8), the value that k in arcOutline takes for a step of a quarter turn.
constexpr double kArcK = 0.5522847498307936; // control length of a quarter ellipse

// The outline of an ellipse in [l, r] x [t, b] (logical), as device points.
std::vector<QPointF> ellipseOutline(const Affine& m, double l, double t, double r, double b)
{
    // Walks east, north, west, south in four Bezier quarters. Control points are mapped before
    // flattening: an affine map of a Bezier curve is the curve of its mapped points, so the curve
    // is subdivided in device units. Unsorted edges only make a radius negative, which starts the
    // ring elsewhere on the same ellipse.
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    const QPointF e(cx + rx, cy), n(cx, cy - ry), w(cx - rx, cy), s(cx, cy + ry);
    std::vector<QPointF> out{m.map(e)};
    auto quarter = [&](QPointF from, QPointF c1, QPointF c2, QPointF to) {
        flattenBezier(m.map(from), m.map(c1), m.map(c2), m.map(to), out);
    };
    quarter(e, {cx + rx, cy - ry * kArcK}, {cx + rx * kArcK, cy - ry}, n);
    quarter(n, {cx - rx * kArcK, cy - ry}, {cx - rx, cy - ry * kArcK}, w);
    quarter(w, {cx - rx, cy + ry * kArcK}, {cx - rx * kArcK, cy + ry}, s);
    quarter(s, {cx + rx * kArcK, cy + ry}, {cx + rx, cy + ry * kArcK}, e);
    out.pop_back(); // the first point again
    return out;
}

// A rectangle with corners rounded by ellipses of w x h (logical), as device points.
std::vector<QPointF> roundRectOutline(const Affine& m, double l, double t, double r, double b, double w, double h)
{
    // From here on w and h are radii, limited so that opposite corners meet at most in the middle:
    // a box 100 wide with w = 300 gives min(300, 100) / 2 = 50. This needs l <= r and t <= b,
    // which roundRect arranges beforehand.
    w = std::min(std::abs(w), r - l) / 2;
    h = std::min(std::abs(h), b - t) / 2;
    std::vector<QPointF> out;
    auto corner = [&](double cx, double cy, double sx, double sy, double ex, double ey) {
        // From (cx + sx, cy + sy) to (cx + ex, cy + ey) around the corner's centre.
        const QPointF a(cx + sx, cy + sy), d(cx + ex, cy + ey);
        // The start tangent runs along the end offset and the end tangent along the start offset.
        // For the right top corner with radii of 10 the curve leaves (r, t + 10) straight up, with
        // c1 at about (r, t + 4.48), and reaches (r - 10, t) horizontally, with c2 at about (r -
        // 4.48, t).
        const QPointF c1(cx + sx + (ex != 0 ? ex * kArcK : 0), cy + sy + (ey != 0 ? ey * kArcK : 0));
        const QPointF c2(cx + ex + (sx != 0 ? sx * kArcK : 0), cy + ey + (sy != 0 ? sy * kArcK : 0));
        // The start point is added by hand because it also ends the straight edge coming from the
        // previous corner.
        out.push_back(m.map(a));
        flattenBezier(m.map(a), m.map(c1), m.map(c2), m.map(d), out);
    };
    corner(r - w, t + h, w, 0, 0, -h);  // right top: from the right edge up to the top edge
    corner(l + w, t + h, 0, -h, -w, 0); // left top
    corner(l + w, b - h, -w, 0, 0, h);  // left bottom
    corner(r - w, b - h, 0, h, w, 0);   // right bottom
    return out;
}

// An elliptic arc of [l, r] x [t, b] from the radial of (x1, y1) to that of (x2, y2) (logical),
// in the context's arc direction, as device points from its start to its end.
std::vector<QPointF> arcOutline(const DC& dc, double l, double t, double r, double b, double x1, double y1, double x2,
                                double y2)
{
    const Affine m = dc.space.toDevice();
    // The tiny lower limit on the radii keeps the divisions in the angle formulas defined for a
    // box without width or height.
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::max((r - l) / 2, 1e-9), ry = std::max((b - t) / 2, 1e-9);
    // Angles on the ellipse, counter-clockwise as seen with y pointing down.
    const double a1 = std::atan2(-(y1 - cy) / ry, (x1 - cx) / rx), a2 = std::atan2(-(y2 - cy) / ry, (x2 - cx) / rx);
    // The compatible mode turns in device space, the advanced one in logical space.
    const bool clockwise = dc.space.graphicsMode == GM_ADVANCED ? dc.space.arcDirection == AD_CLOCKWISE
                                                                 : (dc.space.arcDirection == AD_CLOCKWISE) != (m.det() < 0);
    // The sweep gets the sign of the turning direction. With a1 = 0 and a2 = pi/2 it is pi/2
    // counter-clockwise and pi/2 - 2 pi = -3/2 pi clockwise. Equal angles give a full turn and not
    // an empty arc, hence the comparisons that include zero.
    double sweep = a2 - a1;
    if (clockwise) {
        if (sweep >= 0)
            sweep -= 2 * std::numbers::pi;
    } else if (sweep <= 0) {
        sweep += 2 * std::numbers::pi;
    }
    auto at = [&](double a) { return QPointF(cx + rx * std::cos(a), cy - ry * std::sin(a)); };
    // One Bezier piece spans at most a quarter turn, where the approximation is still close. The
    // small subtraction stops a sweep that rounding left just above pi/2 from being cut into two
    // pieces.
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    // k carries the sign of step, so for a clockwise arc the tangents below, which point
    // counter-clockwise, are followed backwards without a separate case.
    const double step = sweep / pieces, k = 4.0 / 3.0 * std::tan(step / 4);
    std::vector<QPointF> out{m.map(at(a1))};
    for (int i = 0; i < pieces; ++i) {
        const double s = a1 + i * step, e = s + step;
        const QPointF p0 = at(s), p3 = at(e);
        // Tangents of the ellipse at the ends.
        const QPointF d0(-rx * std::sin(s), -ry * std::cos(s)), d3(-rx * std::sin(e), -ry * std::cos(e));
        flattenBezier(m.map(p0), m.map(p0 + k * d0), m.map(p3 - k * d3), m.map(p3), out);
    }
    return out;
}

// The current position of a context on the device.
QPointF currentDevice(const DC& dc) { return dc.space.toDevice().map(dc.position.x, dc.position.y); }

// A path that already has a current point goes on from there; only one without it takes its start
// from the context's position.
void startAtCurrent(DC& dc, Path& path)
{
    if (!path.haveCurrent)
        path.moveTo(currentDevice(dc));
}

} // namespace

// Right and bottom edges stay outside in both graphics modes, and a box that rounds to no width or
// height gives an empty region. Any other mapping goes through the four mapped corners, as the
// shape is then a parallelogram.
QRegion deviceRegion(const DC& dc, int l, int t, int r, int b)
{
    const Affine m = dc.space.toDevice();
    if (m.rectilinear()) {
        const Box d = deviceBox(dc, l, t, r, b, false);
        return d.r > d.l && d.b > d.t ? QRegion(d.l, d.t, d.r - d.l, d.b - d.t) : QRegion();
    }
    std::vector<QPoint> ring{pixel(m.map(l, t)), pixel(m.map(r, t)), pixel(m.map(r, b)), pixel(m.map(l, b))};
    return polygonRegion({ring}, false, -1, dc.height() + 1);
}

BOOL moveTo(HDC, DC& dc, int x, int y, POINT* old)
{
    if (old)
        *old = dc.position;
    // Must be set before the path is told, since currentDevice reads dc.position. The value handed
    // back through old is logical as well.
    dc.position = POINT{x, y};
    if (Path* p = recordingPath(dc))
        p->moveTo(currentDevice(dc));
    return 1;
}

BOOL lineTo(HDC h, DC& dc, int x, int y)
{
    const Affine m = dc.space.toDevice();
    if (Path* p = recordingPath(dc)) {
        startAtCurrent(dc, *p);
        p->lineTo(m.map(x, y));
        dc.position = POINT{x, y};
        return 1;
    }
    // Both ends are mapped here, ahead of the guard, because currentDevice relies on the context's
    // logical position and space.
    const QPoint from = pixel(currentDevice(dc)), to = pixel(m.map(x, y));
    BOOL ok;
    {
        DeviceCall device(dc);
        MoveToEx(h, from.x(), from.y(), nullptr);
        ok = LineTo(h, to.x(), to.y());
    }
    // Written after the guard's scope has ended, because MoveToEx and LineTo inside it were given
    // device points. At a scale of 2 a line to (10, 10) is drawn to (20, 20), yet the position
    // must read (10, 10).
    dc.position = POINT{x, y};
    return ok;
}

// Neither reads nor moves the current position, unlike polylineTo; in a path it begins a new
// figure at its first point.
BOOL polyline(HDC h, DC& dc, const POINT* pts, int count)
{
    if (!pts || count < 2)
        return 0;
    const Affine m = dc.space.toDevice();
    std::vector<QPointF> d;
    for (int i = 0; i < count; ++i)
        d.push_back(m.map(pts[i].x, pts[i].y));
    if (Path* p = recordingPath(dc)) {
        p->moveTo(d[0]);
        for (size_t i = 1; i < d.size(); ++i)
            p->lineTo(d[i]);
        return 1;
    }
    return devicePolyline(h, dc, d);
}

BOOL polylineTo(HDC h, DC& dc, const POINT* pts, int count)
{
    if (!pts || count <= 0)
        return 0;
    const Affine m = dc.space.toDevice();
    if (Path* p = recordingPath(dc)) {
        startAtCurrent(dc, *p);
        for (int i = 0; i < count; ++i)
            p->lineTo(m.map(pts[i].x, pts[i].y));
    } else {
        // The current position becomes the first vertex, so a single given point already makes a
        // line.
        std::vector<QPointF> d{currentDevice(dc)};
        for (int i = 0; i < count; ++i)
            d.push_back(m.map(pts[i].x, pts[i].y));
        devicePolyline(h, dc, d);
    }
    dc.position = pts[count - 1];
    return 1;
}

// The point array is consumed run by run: with counts {3, 2} the second line starts at pts + 3. A
// run of fewer than two points ends the call with 0, and the runs before it have by then been
// drawn or recorded.
BOOL polyPolyline(HDC h, DC& dc, const POINT* pts, const DWORD* counts, DWORD polys)
{
    if (!pts || !counts)
        return 0;
    size_t k = 0;
    for (DWORD i = 0; i < polys; ++i) {
        if (!polyline(h, dc, pts + k, int(counts[i])))
            return 0;
        k += counts[i];
    }
    return 1;
}

BOOL polyPolygon(HDC h, DC& dc, const POINT* pts, const int* counts, int polys)
{
    if (!pts || !counts || polys <= 0)
        return 0;
    const Affine m = dc.space.toDevice();
    // On the device the rings are gathered and passed in one call, because the fill mode has to
    // see them together: a ring inside another can only cut a hole when both belong to the same
    // polygon set.
    std::vector<POINT> d;
    std::vector<int> n;
    size_t k = 0;
    Path* path = recordingPath(dc);
    for (int i = 0; i < polys; ++i) {
        if (counts[i] < 2)
            return 0;
        std::vector<QPointF> ring;
        for (int j = 0; j < counts[i]; ++j, ++k)
            ring.push_back(m.map(pts[k].x, pts[k].y));
        if (path) {
            path->addClosed(ring);
        } else {
            for (const POINT& p : pixels(ring))
                d.push_back(p);
            n.push_back(counts[i]);
        }
    }
    if (path)
        return 1;
    DeviceCall device(dc);
    return PolyPolygon(h, d.data(), n.data(), int(n.size()));
}

// An upright result keeps the exact pixel rules of Rectangle. In a path, (0, 0, 10, 10) without
// scaling is recorded with corners at 0 and 9 in the compatible mode, and at 0 and 10 in the
// advanced one, where deviceBox has already added the extra column and row.
BOOL rectangle(HDC h, DC& dc, int l, int t, int r, int b)
{
    const Affine m = dc.space.toDevice();
    Path* path = recordingPath(dc);
    if (m.rectilinear()) {
        const Box d = deviceBox(dc, l, t, r, b, true);
        if (path) {
            // The figure of the rectangle's pixels: right and bottom edges left out.
            path->addClosed({QPointF(d.l, d.t), QPointF(d.r - 1, d.t), QPointF(d.r - 1, d.b - 1), QPointF(d.l, d.b - 1)});
            return 1;
        }
        DeviceCall device(dc);
        return Rectangle(h, d.l, d.t, d.r, d.b);
    }
    const std::vector<QPointF> ring{m.map(l, t), m.map(r, t), m.map(r, b), m.map(l, b)};
    if (path) {
        path->addClosed(ring);
        return 1;
    }
    return devicePolygon(h, dc, ring);
}

BOOL ellipse(HDC h, DC& dc, int l, int t, int r, int b)
{
    const Affine m = dc.space.toDevice();
    Path* path = recordingPath(dc);
    // The native call is taken only for direct drawing; a path needs the outline itself, so it
    // gets the flattened curve even when the mapping is upright.
    if (m.rectilinear() && !path) {
        const Box d = deviceBox(dc, l, t, r, b, true);
        DeviceCall device(dc);
        return Ellipse(h, d.l, d.t, d.r, d.b);
    }
    const std::vector<QPointF> ring = ellipseOutline(m, l, t, r, b);
    if (path) {
        path->addClosed(ring);
        return 1;
    }
    return devicePolygon(h, dc, ring);
}

BOOL roundRect(HDC h, DC& dc, int l, int t, int r, int b, int w, int hh)
{
    const Affine m = dc.space.toDevice();
    Path* path = recordingPath(dc);
    if (m.rectilinear() && !path) {
        const Box d = deviceBox(dc, l, t, r, b, true);
        // After a quarter turn the logical height lies along the device's x axis, so the corner
        // sizes change places. With a turn at scale 2, w = 10 and hh = 6 give dw = 12 and dh = 20.
        // Sizes are lengths, so the offset of the mapping is left out and mirroring is dropped by
        // abs.
        const bool swap = m.swapsAxes();
        const int dw = toPixel(std::abs(swap ? m.m21 * hh : m.m11 * w));
        const int dh = toPixel(std::abs(swap ? m.m12 * w : m.m22 * hh));
        DeviceCall device(dc);
        return RoundRect(h, d.l, d.t, d.r, d.b, dw, dh);
    }
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const std::vector<QPointF> ring = roundRectOutline(m, l, t, r, b, w, hh);
    if (path) {
        path->addClosed(ring);
        return 1;
    }
    return devicePolygon(h, dc, ring);
}

// kind selects the figure: 1 is a pie, 2 a chord, anything else an open arc.
BOOL arc(HDC h, DC& dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int kind)
{
    const Affine m = dc.space.toDevice();
    Path* path = recordingPath(dc);
    if (m.rectilinear() && !path) {
        const Box d = deviceBox(dc, l, t, r, b, true);
        QPoint s = pixel(m.map(x1, y1)), e = pixel(m.map(x2, y2));
        // The device-space call turns counter-clockwise; the other way round swaps the ends.
        const bool clockwise = dc.space.graphicsMode == GM_ADVANCED
                                   ? (dc.space.arcDirection == AD_CLOCKWISE) != (m.det() < 0)
                                   : dc.space.arcDirection == AD_CLOCKWISE;
        if (clockwise)
            std::swap(s, e);
        DeviceCall device(dc);
        switch (kind) {
        case 1: return Pie(h, d.l, d.t, d.r, d.b, s.x(), s.y(), e.x(), e.y());
        case 2: return Chord(h, d.l, d.t, d.r, d.b, s.x(), s.y(), e.x(), e.y());
        default: return Arc(h, d.l, d.t, d.r, d.b, s.x(), s.y(), e.x(), e.y());
        }
    }
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    std::vector<QPointF> pts = arcOutline(dc, l, t, r, b, x1, y1, x2, y2);
    // With the centre put first, closing the ring draws both radii of the pie. A chord adds no
    // point, so the closing edge joins the ends of the arc directly. Dividing by 2.0 keeps half
    // units, such as 2.5 for edges 0 and 5.
    if (kind == 1)
        pts.insert(pts.begin(), m.map((l + r) / 2.0, (t + b) / 2.0));
    if (path) {
        if (kind == 0) {
            path->moveTo(pts[0]);
            for (size_t i = 1; i < pts.size(); ++i)
                path->lineTo(pts[i]);
        } else {
            path->addClosed(pts);
        }
        return 1;
    }
    return kind == 0 ? devicePolyline(h, dc, pts) : devicePolygon(h, dc, pts);
}

// Sorts the box but leaves the radial points as given, since their order decides the start and end
// of the arc. Drawing or recording the points is left to the caller.
std::vector<QPointF> arcPoints(const DC& dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return arcOutline(dc, l, t, r, b, x1, y1, x2, y2);
}

BOOL patBlt(HDC h, DC& dc, int x, int y, int w, int hh, DWORD rop)
{
    const Affine m = dc.space.toDevice();
    if (!m.rectilinear()) {
        // A turned rectangle: its pixels through the pattern operations that have a draw mode.
        int mode = 0;
        switch (rop) {
        case PATCOPY: mode = R2_COPYPEN; break;
        case PATINVERT: mode = R2_XORPEN; break;
        case DSTINVERT: mode = R2_NOT; break;
        case BLACKNESS: mode = R2_BLACK; break;
        case WHITENESS: mode = R2_WHITE; break;
        default: break;
        }
        if (mode && dc.bitmap && dc.surface != Surface::Screen) {
            // The far edges are summed as doubles, so a large x plus w cannot overflow an int.
            const double xw = double(x) + w, yh = double(y) + hh;
            const std::vector<QPoint> ring{pixel(m.map(x, y)), pixel(m.map(xw, y)), pixel(m.map(xw, yh)), pixel(m.map(x, yh))};
            // fillRegionRop2 takes no mode argument, so the context's draw mode is borrowed for
            // the call and must be put back afterwards, or later pens and brushes would draw with
            // it.
            const int saved = dc.rop2;
            dc.rop2 = mode;
            // The ring is in device coordinates while the fill works on the surface. The limits
            // therefore have the origin taken off, and the finished region is then moved by the
            // origin.
            fillRegionRop2(dc, polygonRegion({ring}, false, -1 - dc.origin.y, dc.height() + 1 - dc.origin.y).translated(dc.origin.x, dc.origin.y), dc.brush);
            dc.rop2 = saved;
            return 1;
        }
    }
    // deviceBox sorts the corners, so a negative width or height reaches PatBlt as a positive one
    // with its origin moved. The sums are made in 64 bits and then clamped to stay in range.
    const Box d = deviceBox(dc, x, y, clampCoord((long long)x + w), clampCoord((long long)y + hh), false);
    DeviceCall device(dc);
    return PatBlt(h, d.l, d.t, d.r - d.l, d.b - d.t, rop);
}

COLORREF setPixel(HDC h, DC& dc, int x, int y, COLORREF c)
{
    const QPoint p = deviceOf(dc, x, y);
    DeviceCall device(dc);
    return SetPixel(h, p.x(), p.y(), c);
}

COLORREF getPixel(HDC h, DC& dc, int x, int y)
{
    const QPoint p = deviceOf(dc, x, y);
    DeviceCall device(dc);
    return GetPixel(h, p.x(), p.y());
}

BOOL floodFill(HDC h, DC& dc, int x, int y, COLORREF c, UINT type)
{
    const QPoint p = deviceOf(dc, x, y);
    DeviceCall device(dc);
    return ExtFloodFill(h, p.x(), p.y(), c, type);
}

namespace {

// A source rectangle of a context in its device space, with its signs.
struct Span {
    int x, y, w, h;
};
// Unlike deviceBox this keeps the signs, which is how mirroring reaches the stretching calls: with
// x negated, x = 10 and w = 20 become x = -10 and w = -20. Both ends are rounded and the size is
// taken from them, so neighbouring spans share their edge.
Span deviceSpan(const DC& dc, int x, int y, int w, int h)
{
    const Affine m = dc.space.toDevice();
    const QPoint a = pixel(m.map(x, y)), c = pixel(m.map(double(x) + w, double(y) + h));
    return Span{a.x(), a.y(), c.x() - a.x(), c.y() - a.y()};
}

// A source rectangle far larger than its bitmap: it has nothing more to show, and is refused.
bool tooLarge(const DC& src, const Span& s)
{
    // For a bitmap 100 wide the limit is 4 * 100 + 16 = 416, while the added 16 leaves some room
    // for tiny bitmaps. The 64-bit arithmetic keeps abs and the product from overflowing. A
    // context without a bitmap is not refused here.
    return src.bitmap && (std::abs(int64_t(s.w)) > 4 * int64_t(src.bitmap->width) + 16 ||
                          std::abs(int64_t(s.h)) > 4 * int64_t(src.bitmap->height) + 16);
}

// Copies a source rectangle (picture coordinates of `src`) onto the device parallelogram that
// the logical rectangle (x, y, w, h) of `dst` becomes: each destination pixel whose centre
// lies inside takes the source pixel under it, through the raster operation.
BOOL affineBlit(DC& dst, int x, int y, int w, int h, const Bitmap& src, const DC* srcDC, int sx, int sy, int sw, int sh,
                DWORD rop)
{
    if (!dst.bitmap || dst.surface == Surface::Screen || w == 0 || h == 0 || sw == 0 || sh == 0)
        return 1;
    const Affine m = dst.space.toDevice();
    bool ok = false;
    // Pixels are found by going backwards from the destination, which leaves no holes in an
    // enlarged or turned image. A mapping that collapses the plane has no inverse and fails the
    // call.
    const Affine inv = m.inverted(&ok);
    if (!ok)
        return 0;
    const double xw = double(x) + w, yh = double(y) + h;
    const QPointF c[4] = {m.map(x, y), m.map(xw, y), m.map(xw, yh), m.map(x, yh)};
    double minX = c[0].x(), maxX = minX, minY = c[0].y(), maxY = minY;
    for (const QPointF& p : c) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const int ox = dst.origin.x, oy = dst.origin.y;
    // The bounds are device coordinates with a pixel of margin, cut to the surface, whose first
    // column lies at -ox. With an origin of 5 and a width of 100 the columns run from -5 to 94.
    const int l = std::max(toPixel(minX) - 1, -ox), t = std::max(toPixel(minY) - 1, -oy);
    const int r = std::min(toPixel(maxX) + 1, dst.bitmap->width - ox), b = std::min(toPixel(maxY) + 1, dst.bitmap->height - oy);
    if (l >= r || t >= b)
        return 1;
    auto tmp = makeBitmap(r - l, b - t, 32, false);
    if (!tmp)
        return 0;
    // The pattern is prepared only for operations that read it, and once for the whole copy.
    PatternSource pat;
    if (ropUsesPattern(rop))
        pat.init(dst, *dst.bitmap);
    for (int py = t; py < b; ++py) {
        int runStart = -1;
        // Sampled pixels are sent out as horizontal runs, so positions of the temporary bitmap
        // that were never filled are not blitted. Clip rectangles are in surface coordinates, and
        // taking off ox and l leads back to the temporary column: with ox = 5 and l = 10, surface
        // column 17 is column 2.
        auto flush = [&](int end) {
            if (runStart < 0)
                return;
            for (const QRect& q : clipRects(dst, runStart + ox, py + oy, end + ox, py + oy + 1))
                blitRect(*dst.bitmap, &dst, q.left(), q.top(), q.width(), 1, tmp.get(), nullptr, q.left() - ox - l, py - t,
                         rop, ropUsesPattern(rop) ? &pat : nullptr);
            runStart = -1;
        };
        uint32_t* trow = reinterpret_cast<uint32_t*>(tmp->row(py - t));
        for (int px = l; px < r; ++px) {
            const QPointF u = inv.map(px + 0.5, py + 0.5);
            // The position inside the rectangle as a fraction, which also works for a negative w
            // or h. The range includes 0 but not 1, so a pixel centre on a shared edge belongs to
            // one neighbour only and the source index stays within the extent.
            const double fu = (u.x() - x) / w, fv = (u.y() - y) / h;
            if (fu < 0 || fu >= 1 || fv < 0 || fv >= 1) {
                flush(px);
                continue;
            }
            // A negative extent runs back from its origin, the origin included.
            const int ux = sw > 0 ? sx + int(fu * sw) : sx - int(fu * -sw);
            const int uy = sh > 0 ? sy + int(fv * sh) : sy - int(fv * -sh);
            // Destination pixels whose source lies off the bitmap are left untouched, and they end
            // the run.
            if (ux < 0 || uy < 0 || ux >= src.width || uy >= src.height) {
                flush(px);
                continue;
            }
            trow[px - l] = bgrx(readPixel(src, ux, uy));
            if (runStart < 0)
                runStart = px;
        }
        // Sends the run that reaches the right bound, which no gap has closed.
        flush(r);
    }
    (void)srcDC;
    dst.notify(l + ox, t + oy, r + ox, b + oy);
    return 1;
}

} // namespace

BOOL stretchBlt(HDC hd, DC& dst, int x, int y, int w, int h, HDC hs, DC* src, int sx, int sy, int sw, int sh, DWORD rop)
{
    // An operation that ignores the source is a pattern fill of the destination, so a null source
    // never reaches the code below.
    if (!ropUsesSource(rop) || !src)
        return patBlt(hd, dst, x, y, w, h, rop);
    // Measured before the guards exist, as the source's own space is needed for it.
    const Span s = deviceSpan(*src, sx, sy, sw, sh);
    if (tooLarge(*src, s))
        return 0;
    const Affine m = dst.space.toDevice();
    // A quarter turn is rectilinear too, but signed widths and heights can express only mirroring,
    // not exchanged axes, so it takes the per-pixel copy.
    if (m.rectilinear() && !m.swapsAxes()) {
        const Span d = deviceSpan(dst, x, y, w, h);
        DeviceCall device(dst);
        std::optional<DeviceCall> source;
        // When a context is copied onto itself the destination's guard already covers it, and a
        // second one on the same context is left out.
        if (src != &dst)
            source.emplace(*src);
        // Equal positive sizes need no scaling. Negative sizes go to StretchBlt even when they
        // match.
        if (d.w == s.w && d.h == s.h && d.w > 0 && d.h > 0)
            return BitBlt(hd, d.x, d.y, d.w, d.h, hs, s.x, s.y, rop);
        return StretchBlt(hd, d.x, d.y, d.w, d.h, hs, s.x, s.y, s.w, s.h, rop);
    }
    if (!src->bitmap || src->surface == Surface::Screen)
        return 0;
    // The source's picture coordinates: its device rectangle and its surface origin.
    return affineBlit(dst, x, y, w, h, *src->bitmap, src, s.x + src->origin.x, s.y + src->origin.y, s.w, s.h, rop);
}

int stretchDIBits(HDC hd, DC& dst, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop)
{
    const Affine m = dst.space.toDevice();
    if (m.rectilinear() && !m.swapsAxes()) {
        // Only the destination is mapped; the source rectangle counts pixels of the bitmap data,
        // which has no logical space.
        const Span d = deviceSpan(dst, x, y, w, h);
        DeviceCall device(dst);
        return StretchDIBits(hd, d.x, d.y, d.w, d.h, sx, sy, sw, sh, bits, info, usage, rop);
    }
    if (!info || !bits)
        return 0;
    auto view = dibView(bits, info, usage, hd);
    if (!view)
        return 0;
    // In bottom-up data sy counts from the lowest row, while the copy wants rows from the top:
    // height 100, sy 10 and sh 20 give 100 - 10 - 20 = 70.
    if (view->bottomUp)
        sy = view->height - sy - sh;
    // Success is reported as the number of source rows, failure as 0.
    return affineBlit(dst, x, y, w, h, *view, nullptr, sx, sy, sw, sh, rop) ? std::abs(sh) : 0;
}

BOOL alphaBlend(HDC hd, DC& dst, int x, int y, int w, int h, HDC hs, DC& src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend)
{
    const Span d = deviceSpan(dst, x, y, w, h), s = deviceSpan(src, sx, sy, sw, sh);
    if (tooLarge(src, s))
        return 0;
    // AlphaBlend does not accept negative sizes, so the rectangle is rewritten from its other end:
    // x = 30 with w = -20 becomes x = 10 with w = 20.
    auto norm = [](Span& v) {
        if (v.w < 0) { v.x += v.w; v.w = -v.w; }
        if (v.h < 0) { v.y += v.h; v.h = -v.h; }
    };
    Span dn = d, sn = s;
    norm(dn);
    norm(sn);
    DeviceCall device(dst);
    std::optional<DeviceCall> source;
    if (&src != &dst)
        source.emplace(src);
    return AlphaBlend(hd, dn.x, dn.y, dn.w, dn.h, hs, sn.x, sn.y, sn.w, sn.h, blend);
}

BOOL transparentBlt(HDC hd, DC& dst, int x, int y, int w, int h, HDC hs, DC& src, int sx, int sy, int sw, int sh,
                    UINT key)
{
    Span d = deviceSpan(dst, x, y, w, h), s = deviceSpan(src, sx, sy, sw, sh);
    if (tooLarge(src, s))
        return 0;
    DeviceCall device(dst);
    std::optional<DeviceCall> source;
    if (&src != &dst)
        source.emplace(src);
    return TransparentBlt(hd, d.x, d.y, d.w, d.h, hs, s.x, s.y, s.w, s.h, key);
}

BOOL gradientFill(HDC h, DC& dc, const TRIVERTEX* v, UINT nv, const void* mesh, UINT nm, UINT mode)
{
    if (!v)
        return 0;
    // Works on a copy because the caller's vertices are const. The mesh holds indices into this
    // array, so it passes through unchanged as long as order and number stay the same.
    std::vector<TRIVERTEX> d(v, v + nv);
    for (TRIVERTEX& t : d) {
        const QPoint p = deviceOf(dc, t.x, t.y);
        t.x = p.x();
        t.y = p.y();
    }
    DeviceCall device(dc);
    return GradientFill(h, d.data(), nv, mesh, nm, mode);
}

BOOL extTextOut(HDC h, DC& dc, int x, int y, UINT options, const RECT* rc, const QString& text, const int* dx)
{
    const Affine m = dc.space.toDevice();
    // The lengths of the mapped unit vectors, so a rotation does not disturb the scale: m11 = 0
    // and m12 = 2 still give sx = 2.
    const double sx = std::hypot(m.m11, m.m12), sy = std::hypot(m.m21, m.m22);
    const Font* f = lookupAs<Font>(dc.font, OBJ_FONT);
    LOGFONTA lf = f ? f->log : LOGFONTA{};
    const QString face = f ? f->face : QString();
    lf.lfHeight = toPixel(lf.lfHeight * sy);
    lf.lfWidth = toPixel(lf.lfWidth * sx);
    // The turn of the space's x axis, counter-clockwise on the screen, in tenths of a degree.
    const double turn = std::atan2(-m.m12, m.m11) * 1800.0 / std::numbers::pi;
    if (std::abs(turn) > 0.05)
        lf.lfEscapement = toPixel(lf.lfEscapement + turn);
    const bool updateCP = (dc.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the text starts at the current position and the x and y passed in are
    // ignored.
    if (updateCP) {
        x = dc.position.x;
        y = dc.position.y;
    }
    const QPoint p = deviceOf(dc, x, y);
    RECT drc{};
    if (rc) {
        const Box d = deviceBox(dc, rc->left, rc->top, rc->right, rc->bottom, false);
        drc = RECT{d.l, d.t, d.r, d.b};
    }
    std::vector<int> ddx;
    long long logicalWidth = 0;
    if (dx) {
        // Each character's place, from the sum of the logical spacings before it.
        int prev = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            logicalWidth += dx[i];
            // Rounding the running total keeps errors from adding up. At a scale of 0.5 two
            // spacings of 3 end exactly at 3, while two separately rounded 1.5s would end at 2 or
            // 4.
            const int at = toPixel(logicalWidth * sx);
            ddx.push_back(at - prev);
            prev = at;
        }
    }
    if (Path* path = recordingPath(dc)) {
        // The glyphs' outlines go into the path.
        const QFont font = realiseFont(lf, face);
        const QFontMetrics fm(font);
        const double width = dx ? double(toPixel(logicalWidth * sx)) : fm.horizontalAdvance(text);
        // TA_CENTER and TA_BASELINE contain the bits of the other horizontal and vertical
        // alignments, so they serve as masks as well as values.
        const UINT ha = dc.textAlign & TA_CENTER, va = dc.textAlign & TA_BASELINE;
        const double ox = ha == TA_RIGHT ? -width : ha == TA_CENTER ? -width / 2 : 0;
        // addText places the baseline. Top alignment therefore moves it down by the ascent, and
        // bottom alignment up by the descent.
        const double oy = va == TA_BASELINE ? 0 : va == TA_BOTTOM ? -fm.descent() : fm.ascent();
        QPainterPath glyphs;
        if (dx) {
            double at = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                glyphs.addText(ox + at, oy, font, QString(text[i]));
                at += ddx[size_t(i)];
            }
        } else {
            glyphs.addText(ox, oy, font, text);
        }
        QTransform place;
        // Translating first and rotating second turns the text about its reference point and not
        // about the device origin. QTransform turns clockwise when y points down, so the
        // counter-clockwise escapement is negated.
        place.translate(p.x(), p.y());
        place.rotate(-lf.lfEscapement / 10.0);
        for (const QPolygonF& poly : glyphs.toSubpathPolygons(place))
            path->addClosed(std::vector<QPointF>(poly.begin(), poly.end()));
        return 1;
    }
    HFONT scaled = createFont(lf, face);
    BOOL ok;
    int deviceWidth = 0;
    {
        DeviceCall device(dc);
        const UINT align = dc.textAlign;
        // Cleared so that ExtTextOutW uses p and leaves the current position alone; the advance is
        // added below in logical units.
        dc.textAlign &= ~UINT(TA_UPDATECP);
        HGDIOBJ old = SelectObject(h, scaled);
        const std::u16string wide = text.toStdU16String();
        ok = ExtTextOutW(h, p.x(), p.y(), options, rc ? &drc : nullptr, reinterpret_cast<const uint16_t*>(wide.data()),
                         UINT(wide.size()), dx ? ddx.data() : nullptr);
        // Has to be measured while the scaled font is still selected, and the result is in device
        // pixels.
        if (updateCP && !dx)
            deviceWidth = textExtent(h, text).cx;
        SelectObject(h, old);
        dc.textAlign = align;
    }
    // The font may only be deleted after the old one is back in the context.
    DeleteObject(scaled);
    if (updateCP) {
        const UINT ha = dc.textAlign & TA_CENTER;
        // Given spacings are already logical, while a measured width is divided by the scale: 120
        // pixels at sx = 2 advance by 60. Left-aligned text moves the position forward,
        // right-aligned text back, and centred text leaves it.
        const int advance = dx ? int(logicalWidth) : (sx > 0 ? toPixel(deviceWidth / sx) : 0);
        if (ha == TA_LEFT)
            dc.position.x += advance;
        else if (ha == TA_RIGHT)
            dc.position.x -= advance;
    }
    return ok;
}

int clipRect(HDC h, DC& dc, int l, int t, int r, int b, int mode)
{
    // An empty region serves as a carrier for the mapped shape. Clip regions are held in device
    // coordinates, so ExtSelectClipRgn can combine it without a guard.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    lookupAs<Region>(rgn, OBJ_REGION)->rgn = deviceRegion(dc, l, t, r, b);
    const int k = ExtSelectClipRgn(h, rgn, mode);
    DeleteObject(rgn);
    return k;
}

BOOL fillRegion(HDC h, DC& dc, HRGN rgn, HBRUSH brush, int kind)
{
    const Region* r = lookupAs<Region>(rgn, OBJ_REGION);
    if (!r)
        return 0;
    QRegion device;
    // The region's rectangles are read as logical and mapped one by one. QRect's right and bottom
    // name the last pixel, hence the + 1. Uniting them first matters for inverting: pixels where
    // mapped pieces overlap are inverted once, not twice.
    for (const QRect& q : r->rgn)
        device = device.united(deviceRegion(dc, q.left(), q.top(), q.right() + 1, q.bottom() + 1));
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    lookupAs<Region>(d, OBJ_REGION)->rgn = device;
    BOOL ok;
    {
        DeviceCall call(dc);
        ok = kind == 1 ? InvertRgn(h, d) : FillRgn(h, d, brush);
    }
    DeleteObject(d);
    return ok;
}

} // namespace gdi::logical
