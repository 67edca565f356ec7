// Map modes, the window and viewport, world transforms, and the conversion of points between
// the logical and the device space.
#include "platform/gdi/GdiTransform.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"

#include <algorithm>
#include <cmath>

namespace gdi {

// Keeps each context's coordinate space and folds it into one matrix that takes logical points to
// device pixels. The setters store origins, extents and the world transform in the context's
// space; the matrix is composed from them on each use, so no cached copy can go stale. Points are
// row vectors, and a.then(b) applies a first and b second, which fixes the order of each product
// here. World transforms without an inverse are refused when set. DeviceCall swaps in a plain
// space for a while, so that code already working in device pixels is not mapped twice.
Affine Affine::then(const Affine& n) const
{
    Affine r;
    r.m11 = m11 * n.m11 + m12 * n.m21;
    r.m12 = m11 * n.m12 + m12 * n.m22;
    r.m21 = m21 * n.m11 + m22 * n.m21;
    r.m22 = m21 * n.m12 + m22 * n.m22;
    r.dx = dx * n.m11 + dy * n.m21 + n.dx;
    r.dy = dx * n.m12 + dy * n.m22 + n.dy;
    return r;
}

// Without a usable determinant the result is the identity, which looks like a valid answer, so
// callers have to look at ok.
Affine Affine::inverted(bool* ok) const
{
    const double d = det();
    if (ok)
        *ok = d != 0 && std::isfinite(d);
    if (d == 0 || !std::isfinite(d))
        return Affine{};
    Affine r;
    r.m11 = m22 / d;
    r.m12 = -m12 / d;
    r.m21 = -m21 / d;
    r.m22 = m11 / d;
    // The shift is taken back through the already inverted matrix, so these two lines must come
    // after the four above. Scaling by 2 with a shift of 10 inverts to 0.5 and -5, which takes 10
    // back to 0.
    r.dx = -(dx * r.m11 + dy * r.m21);
    r.dy = -(dx * r.m12 + dy * r.m22);
    return r;
}

Affine Affine::fromXform(const XFORM& x) { return Affine{x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }

XFORM Affine::toXform() const
{
    return XFORM{float(m11), float(m12), float(m21), float(m22), float(dx), float(dy)};
}

// The extents are not compared because page() ignores them in MM_TEXT.
bool Space::trivial() const
{
    return mapMode == MM_TEXT && windowOrg.x == 0 && windowOrg.y == 0 && viewportOrg.x == 0 && viewportOrg.y == 0 &&
           world.isIdentity() && frame.isIdentity();
}

Affine Space::page() const
{
    Affine p;
    // MM_TEXT and zero extents keep a scale of 1, which also avoids dividing by zero.
    if (mapMode != MM_TEXT && windowExt.cx != 0 && windowExt.cy != 0) {
        p.m11 = double(viewportExt.cx) / windowExt.cx;
        p.m22 = double(viewportExt.cy) / windowExt.cy;
    }
    // Puts the window origin exactly on the viewport origin. With window origin 100, scale 0.5 and
    // viewport origin 20 the shift is 20 - 50 = -30, and 100 maps to 50 - 30 = 20.
    p.dx = viewportOrg.x - windowOrg.x * p.m11;
    p.dy = viewportOrg.y - windowOrg.y * p.m22;
    return p;
}

// The order matters: the world transform acts on logical points, the page scales and shifts the
// result, and the frame comes last.
Affine Space::toDevice() const { return world.then(page()).then(frame); }

// Measures how long one logical unit along x becomes on the device, so a turned transform counts
// by its true length. penScale carries in the scale of an enclosing DeviceCall.
double Space::lengthScale() const
{
    const Affine m = toDevice();
    return std::hypot(m.m11, m.m12) * penScale;
}

int toPixel(double v)
{
    if (!std::isfinite(v))
        return 0;
    // Clamping comes before the cast because converting a double outside the int range is
    // undefined.
    v = std::clamp(v, double(-kCoordLimit), double(kCoordLimit));
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, so shifting a figure by
    // whole pixels does not change its shape.
    return static_cast<int>(std::floor(v + 0.5));
}

QPoint deviceOf(const DC& dc, int x, int y)
{
    const QPointF p = dc.space.toDevice().map(x, y);
    return QPoint(toPixel(p.x()), toPixel(p.y()));
}

// For the life of this object the context has a default space and no path. The old scale is read
// before the space is replaced and is passed on as penScale, so lengths keep their size although
// points are no longer mapped.
DeviceCall::DeviceCall(DC& dc) : dc_(dc), saved_(dc.space), path_(std::move(dc.path))
{
    const double scale = saved_.lengthScale();
    dc.space = Space{};
    dc.space.penScale = scale;
    dc.path.reset();
}

DeviceCall::~DeviceCall()
{
    // Changes made to the space in the meantime are dropped. Nested objects must end in reverse
    // order, or an inner space would be left behind.
    dc_.space = saved_;
    dc_.path = std::move(path_);
}

} // namespace gdi

using namespace gdi;

namespace {

// The window and viewport extents of the fixed map modes on a device of 96 pixels per inch;
// the y axis points up.
bool fixedExtents(int mode, SIZE& window, SIZE& viewport)
{
    int units = 0; // per inch
    switch (mode) {
    case MM_LOMETRIC: units = 254; break;   // 0.1 mm
    case MM_HIMETRIC: units = 2540; break;  // 0.01 mm
    case MM_LOENGLISH: units = 100; break;  // 0.01 inch
    case MM_HIENGLISH: units = 1000; break; // 0.001 inch
    case MM_TWIPS: units = 1440; break;
    default: return false;
    }
    window = SIZE{units, units};
    // In MM_LOMETRIC 254 units, one inch, cover 96 pixels. The minus sign makes logical y grow
    // upwards.
    viewport = SIZE{96, -96};
    return true;
}

// MM_ISOTROPIC: one logical unit as long in x as in y. The viewport extent shrinks along the
// axis whose ratio is the larger one, keeping its sign.
void isotropic(Space& s)
{
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.cx == 0 || s.windowExt.cy == 0)
        return;
    const double xr = std::abs(double(s.viewportExt.cx) / s.windowExt.cx);
    const double yr = std::abs(double(s.viewportExt.cy) / s.windowExt.cy);
    // A window of 100 by 100 with a viewport of 200 by 100 has ratios 2 and 1, so the viewport
    // width shrinks to 100 * 100 / 100 = 100.
    if (xr > yr) {
        const int v = MulDiv(std::abs(s.viewportExt.cy), std::abs(s.windowExt.cx), std::abs(s.windowExt.cy));
        s.viewportExt.cx = s.viewportExt.cx < 0 ? -v : v;
    } else if (yr > xr) {
        const int v = MulDiv(std::abs(s.viewportExt.cx), std::abs(s.windowExt.cy), std::abs(s.windowExt.cx));
        s.viewportExt.cy = s.viewportExt.cy < 0 ? -v : v;
    }
}

bool scalable(const Space& s) { return s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC; }

bool invertible(const Affine& a)
{
    bool ok = false;
    a.inverted(&ok);
    return ok;
}

// The pointer to member lets one function serve both origins and both extents.
template <class T> BOOL getField(HDC h, T Space::*field, T* out)
{
    DC* dc = lookupDC(h);
    if (!dc || !out)
        return 0;
    *out = dc->space.*field;
    return 1;
}

// An origin set, or moved by an offset.
BOOL setOrigin(HDC h, POINT Space::*field, int x, int y, POINT* old, bool offset)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return 0;
    POINT& o = dc->space.*field;
    // The old value is handed out before the assignment below overwrites it.
    if (old)
        *old = o;
    o = offset ? POINT{o.x + x, o.y + y} : POINT{x, y};
    return 1;
}

// An extent: the fixed modes and MM_TEXT keep theirs; zero is refused.
BOOL setExtent(HDC h, SIZE Space::*field, int x, int y, SIZE* old)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return 0;
    Space& s = dc->space;
    if (old)
        *old = s.*field;
    // Outside the scalable modes the call succeeds without effect, and the old extent has still
    // been reported.
    if (!scalable(s))
        return 1;
    if (x == 0 || y == 0)
        return 0;
    // The new extent has to be stored first, because isotropic() may then shrink the viewport to
    // match it, even when it was the window that was set.
    s.*field = SIZE{x, y};
    isotropic(s);
    return 1;
}

BOOL scaleExtent(HDC h, SIZE Space::*field, int xn, int xd, int yn, int yd, SIZE* old)
{
    DC* dc = lookupDC(h);
    if (!dc || xd == 0 || yd == 0)
        return 0;
    const SIZE e = dc->space.*field;
    if (old)
        *old = e;
    if (!scalable(dc->space))
        return 1;
    // MulDiv rounds, so a small extent can scale down to zero, which setExtent then refuses. The
    // old value was already written, hence the null.
    return setExtent(h, field, MulDiv(e.cx, xn, xd), MulDiv(e.cy, yn, yd), nullptr);
}

} // namespace

extern "C" {

int SetMapMode(HDC h, int mode)
{
    DC* dc = lookupDC(h);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    Space& s = dc->space;
    const int old = s.mapMode;
    s.mapMode = mode;
    if (mode == MM_TEXT) {
        // One to one, so a scalable mode entered from MM_TEXT starts with a unit per pixel. The
        // origins survive a change of mode.
        s.windowExt = SIZE{1, 1};
        s.viewportExt = SIZE{1, 1};
    } else if (!fixedExtents(mode, s.windowExt, s.viewportExt)) {
        // The scalable modes keep the extents in force, so a picture's own window extent goes
        // with the viewport its player set up.
        isotropic(s);
    }
    return old;
}

int GetMapMode(HDC h)
{
    DC* dc = lookupDC(h);
    return dc ? dc->space.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) { return setOrigin(h, &Space::windowOrg, x, y, old, false); }
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) { return setOrigin(h, &Space::viewportOrg, x, y, old, false); }
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) { return setOrigin(h, &Space::windowOrg, dx, dy, old, true); }
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old) { return setOrigin(h, &Space::viewportOrg, dx, dy, old, true); }
BOOL GetWindowOrgEx(HDC h, POINT* org) { return getField(h, &Space::windowOrg, org); }
BOOL GetViewportOrgEx(HDC h, POINT* org) { return getField(h, &Space::viewportOrg, org); }
BOOL SetWindowExtEx(HDC h, int x, int y, SIZE* old) { return setExtent(h, &Space::windowExt, x, y, old); }
BOOL SetViewportExtEx(HDC h, int x, int y, SIZE* old) { return setExtent(h, &Space::viewportExt, x, y, old); }
BOOL GetWindowExtEx(HDC h, SIZE* ext) { return getField(h, &Space::windowExt, ext); }
BOOL GetViewportExtEx(HDC h, SIZE* ext) { return getField(h, &Space::viewportExt, ext); }

BOOL ScaleWindowExtEx(HDC h, int xn, int xd, int yn, int yd, SIZE* old)
{
    return scaleExtent(h, &Space::windowExt, xn, xd, yn, yd, old);
}

BOOL ScaleViewportExtEx(HDC h, int xn, int xd, int yn, int yd, SIZE* old)
{
    return scaleExtent(h, &Space::viewportExt, xn, xd, yn, yd, old);
}

int SetGraphicsMode(HDC h, int mode)
{
    DC* dc = lookupDC(h);
    if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED))
        return 0;
    // Back to the compatible mode only once the world transform is the identity again.
    if (mode == GM_COMPATIBLE && !dc->space.world.isIdentity())
        return 0;
    const int old = dc->space.graphicsMode;
    dc->space.graphicsMode = mode;
    return old;
}

int GetGraphicsMode(HDC h)
{
    DC* dc = lookupDC(h);
    return dc ? dc->space.graphicsMode : 0;
}

BOOL SetWorldTransform(HDC h, const XFORM* xf)
{
    DC* dc = lookupDC(h);
    if (!dc || !xf || dc->space.graphicsMode != GM_ADVANCED)
        return 0;
    const Affine a = Affine::fromXform(*xf);
    // A transform that flattens the plane would leave DPtoLP without an answer, so the current one
    // stays in force.
    if (!invertible(a))
        return 0;
    dc->space.world = a;
    return 1;
}

BOOL ModifyWorldTransform(HDC h, const XFORM* xf, DWORD mode)
{
    DC* dc = lookupDC(h);
    if (!dc || dc->space.graphicsMode != GM_ADVANCED)
        return 0;
    // Starts as the identity, so MWT_IDENTITY has nothing to do and does not look at xf.
    Affine next;
    switch (mode) {
    case MWT_IDENTITY: break;
    case MWT_LEFTMULTIPLY:
        if (!xf)
            return 0;
        // Left means the new transform acts before the current one. With a world shift of 10 and a
        // new scale of 2, the point 1 goes to 2 and then 12; multiplied on the right it goes to 11
        // and then 22.
        next = Affine::fromXform(*xf).then(dc->space.world);
        break;
    case MWT_RIGHTMULTIPLY:
        if (!xf)
            return 0;
        next = dc->space.world.then(Affine::fromXform(*xf));
        break;
    default: return 0;
    }
    // The product is checked and not just the new factor, as only the result is stored.
    if (!invertible(next))
        return 0;
    dc->space.world = next;
    return 1;
}

BOOL GetWorldTransform(HDC h, XFORM* xf)
{
    DC* dc = lookupDC(h);
    if (!dc || !xf)
        return 0;
    *xf = dc->space.world.toXform();
    return 1;
}

BOOL CombineTransform(XFORM* out, const XFORM* a, const XFORM* b)
{
    // Both inputs are read in full before the result is written, so out may be the same structure
    // as a or b.
    if (!out || !a || !b)
        return 0;
    *out = Affine::fromXform(*a).then(Affine::fromXform(*b)).toXform();
    return 1;
}

int SetArcDirection(HDC h, int direction)
{
    DC* dc = lookupDC(h);
    if (!dc || (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE))
        return 0;
    const int old = dc->space.arcDirection;
    dc->space.arcDirection = direction;
    return old;
}

int GetArcDirection(HDC h)
{
    DC* dc = lookupDC(h);
    return dc ? dc->space.arcDirection : 0;
}

BOOL LPtoDP(HDC h, POINT* pts, int count)
{
    DC* dc = lookupDC(h);
    if (!dc || (!pts && count > 0) || count < 0)
        return 0;
    // One matrix serves the whole array, which is converted in place. A count of 0 succeeds even
    // with a null pointer.
    const Affine m = dc->space.toDevice();
    for (int i = 0; i < count; ++i) {
        const QPointF p = m.map(pts[i].x, pts[i].y);
        pts[i] = POINT{toPixel(p.x()), toPixel(p.y())};
    }
    return 1;
}

BOOL DPtoLP(HDC h, POINT* pts, int count)
{
    DC* dc = lookupDC(h);
    if (!dc || (!pts && count > 0) || count < 0)
        return 0;
    bool ok = false;
    const Affine m = dc->space.toDevice().inverted(&ok);
    // The points are still untouched when the space has no inverse.
    if (!ok)
        return 0;
    for (int i = 0; i < count; ++i) {
        const QPointF p = m.map(pts[i].x, pts[i].y);
        pts[i] = POINT{toPixel(p.x()), toPixel(p.y())};
    }
    return 1;
}

int OffsetClipRgn(HDC h, int dx, int dy)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return ERROR_REGION;
    const Affine m = dc->space.toDevice();
    // An offset is a distance, not a point, so the matrix's own shift is left out: at a scale of
    // 0.5 an offset of 10 moves the region by 5 pixels.
    const int ddx = toPixel(m.m11 * dx + m.m21 * dy), ddy = toPixel(m.m12 * dx + m.m22 * dy);
    // With no clip region set there is nothing to move.
    if (!dc->clipRegion)
        return SIMPLEREGION;
    OffsetRgn(dc->clipRegion, ddx, ddy);
    RECT box;
    return GetRgnBox(dc->clipRegion, &box);
}

} // extern "C"
