#pragma once
// The coordinate spaces of a device context: map modes with the window and viewport, and the
// world transform of the advanced graphics mode. A drawing call takes logical coordinates;
// they go through the world transform, then from the window to the viewport (the page), and
// land on the device. The classic pixel rules hold in device space: nothing is antialiased,
// rectangles are inclusive-exclusive (inclusive-inclusive in the advanced mode), pens keep
// their own width rules (width 0 and cosmetic pens are one pixel, others are scaled).
#include "platform/gdi/gdi.h"

#include <QPointF>
#include <memory>

extern "C" {

enum : int {
    MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
    MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8,
};
enum : int { GM_COMPATIBLE = 1, GM_ADVANCED = 2 };
enum : DWORD { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3 };
enum : int { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };

// x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct XFORM {
    float eM11, eM12, eM21, eM22, eDx, eDy;
};

int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* org);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
BOOL GetWindowExtEx(HDC dc, SIZE* ext);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* org);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL GetViewportExtEx(HDC dc, SIZE* ext);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old);
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old);

int SetGraphicsMode(HDC dc, int mode);
int GetGraphicsMode(HDC dc);
// Only in GM_ADVANCED; the transform must be invertible.
BOOL SetWorldTransform(HDC dc, const XFORM* xf);
BOOL ModifyWorldTransform(HDC dc, const XFORM* xf, DWORD mode);
BOOL GetWorldTransform(HDC dc, XFORM* xf);
// out = a, then b.
BOOL CombineTransform(XFORM* out, const XFORM* a, const XFORM* b);
int SetArcDirection(HDC dc, int direction);
int GetArcDirection(HDC dc);

BOOL LPtoDP(HDC dc, POINT* pts, int count);
BOOL DPtoLP(HDC dc, POINT* pts, int count);

// Moves the clipping region by a logical offset.
int OffsetClipRgn(HDC dc, int dx, int dy);

} // extern "C"

namespace gdi {

struct DC;
struct Path;

// An affine map in XFORM's order: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    QPointF map(double x, double y) const { return {m11 * x + m21 * y + dx, m12 * x + m22 * y + dy}; }
    QPointF map(QPointF p) const { return map(p.x(), p.y()); }
    // This map, then `next`.
    Affine then(const Affine& next) const;
    Affine inverted(bool* ok = nullptr) const;
    double det() const { return m11 * m22 - m12 * m21; }
    bool isIdentity() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0; }
    // Axis-parallel rectangles stay axis-parallel (scaling, mirroring, quarter turns).
    bool rectilinear() const { return (m12 == 0 && m21 == 0) || (m11 == 0 && m22 == 0); }
    bool swapsAxes() const { return m11 == 0 && m22 == 0 && (m12 != 0 || m21 != 0); }
    static Affine fromXform(const XFORM& x);
    XFORM toXform() const;
};

// The coordinate spaces of one context (kept by SaveDC).
struct Space {
    int mapMode = 1;      // MM_TEXT
    int graphicsMode = 1; // GM_COMPATIBLE
    int arcDirection = 1; // AD_COUNTERCLOCKWISE
    POINT windowOrg{0, 0}, viewportOrg{0, 0};
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    Affine world;         // GM_ADVANCED only
    // After the page: the frame a metafile is played into (the player sets it; identity
    // otherwise).
    Affine frame;
    // While a call runs in device coordinates (see DeviceCall), the scale its pens keep.
    double penScale = 1.0;

    // Logical coordinates are device coordinates.
    bool trivial() const;
    // The window to the viewport.
    Affine page() const;
    // World, page, frame: logical to device (the surface origin of a child window is added by
    // the drawing calls).
    Affine toDevice() const;
    // A logical pen width in device pixels: the length of a logical x step of that width.
    double lengthScale() const;
};

// The range of device coordinates the layer draws with (a wider value stands at its end), so
// that sums and differences of two coordinates stay within an int.
constexpr int kCoordLimit = 1 << 28;
inline int clampCoord(long long v) { return v < -kCoordLimit ? -kCoordLimit : v > kCoordLimit ? kCoordLimit : int(v); }

// Rounds a device coordinate to a pixel as the classic system does (halves up).
int toPixel(double v);

// A logical point on the device.
QPoint deviceOf(const DC& dc, int x, int y);

// Runs calls of the layer in device coordinates: the context's logical space (its pens keep
// their scale) and the path it records are set aside until the guard goes.
class DeviceCall {
public:
    explicit DeviceCall(DC& dc);
    ~DeviceCall();
    DeviceCall(const DeviceCall&) = delete;
    DeviceCall& operator=(const DeviceCall&) = delete;

private:
    DC& dc_;
    Space saved_;
    std::shared_ptr<Path> path_;
};

} // namespace gdi
