#pragma once
// The logical road of the drawing calls (internal to the layer). A call on a context whose
// logical space is not the device's, or that records a path, comes here first: its points go
// to device coordinates and the call runs again in device space (DeviceCall), or goes into the
// path. Rectangles keep their classic rules in device space; under a rotation or shear a shape
// becomes the polygon of its outline.
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/MsImg.h"

#include <QPointF>
#include <vector>

namespace gdi::logical {

// Whether calls on this context take the logical road (a source context of a blit counts too).
bool needed(const DC& dc);
bool needed(const DC& dst, const DC* src);

BOOL moveTo(HDC h, DC& dc, int x, int y, POINT* old);
BOOL lineTo(HDC h, DC& dc, int x, int y);
BOOL polyline(HDC h, DC& dc, const POINT* pts, int count);
BOOL polylineTo(HDC h, DC& dc, const POINT* pts, int count);
BOOL polyPolyline(HDC h, DC& dc, const POINT* pts, const DWORD* counts, DWORD polys);
BOOL polyPolygon(HDC h, DC& dc, const POINT* pts, const int* counts, int polys);
BOOL rectangle(HDC h, DC& dc, int l, int t, int r, int b);
BOOL ellipse(HDC h, DC& dc, int l, int t, int r, int b);
BOOL roundRect(HDC h, DC& dc, int l, int t, int r, int b, int w, int hh);
// kind: 0 arc, 1 pie, 2 chord.
BOOL arc(HDC h, DC& dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int kind);
BOOL patBlt(HDC h, DC& dc, int x, int y, int w, int hh, DWORD rop);
COLORREF setPixel(HDC h, DC& dc, int x, int y, COLORREF c);
COLORREF getPixel(HDC h, DC& dc, int x, int y);
BOOL floodFill(HDC h, DC& dc, int x, int y, COLORREF c, UINT type);
BOOL stretchBlt(HDC hd, DC& dst, int x, int y, int w, int h, HDC hs, DC* src, int sx, int sy, int sw, int sh, DWORD rop);
int stretchDIBits(HDC hd, DC& dst, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop);
BOOL alphaBlend(HDC hd, DC& dst, int x, int y, int w, int h, HDC hs, DC& src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);
BOOL transparentBlt(HDC hd, DC& dst, int x, int y, int w, int h, HDC hs, DC& src, int sx, int sy, int sw, int sh,
                    UINT key);
BOOL gradientFill(HDC h, DC& dc, const TRIVERTEX* v, UINT nv, const void* mesh, UINT nm, UINT mode);
// Text: the reference point, the rectangle and the spacings are logical; the font's height
// and width scale with the space and its turn adds to the escapement.
BOOL extTextOut(HDC h, DC& dc, int x, int y, UINT options, const RECT* rc, const QString& text, const int* dx);
int clipRect(HDC h, DC& dc, int l, int t, int r, int b, int mode);
// A region in logical units, filled, framed, inverted (kind 0 fill, 1 invert).
BOOL fillRegion(HDC h, DC& dc, HRGN rgn, HBRUSH brush, int kind);

// The device points of an elliptic arc (ArcTo), from its start to its end, in the context's
// arc direction.
std::vector<QPointF> arcPoints(const DC& dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2);

// The region of a polygon or a logical rectangle in device space (for clipping and regions).
QRegion deviceRegion(const DC& dc, int l, int t, int r, int b);

} // namespace gdi::logical
