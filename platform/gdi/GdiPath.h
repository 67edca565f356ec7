#pragma once
// Paths and Bézier curves. Between BeginPath and EndPath the lines, curves and shapes of a
// context are recorded (in device coordinates) instead of drawn; FillPath, StrokePath,
// StrokeAndFillPath and SelectClipPath then use the path and drop it. Curves are flattened
// into lines as they are recorded or drawn.
#include "platform/gdi/gdi.h"

#include <QPointF>
#include <vector>

extern "C" {

enum : BYTE { PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6 };

BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
BOOL CloseFigure(HDC dc);
BOOL FillPath(HDC dc);
BOOL StrokePath(HDC dc);
BOOL StrokeAndFillPath(HDC dc);
BOOL FlattenPath(HDC dc);
BOOL WidenPath(HDC dc);
// mode: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY.
BOOL SelectClipPath(HDC dc, int mode);
HRGN PathToRegion(HDC dc);

// count = 1 + 3 n: a start point and n curves of two control points and an end point each.
BOOL PolyBezier(HDC dc, const POINT* pts, DWORD count);
// count = 3 n, from the current position, which moves to the last point.
BOOL PolyBezierTo(HDC dc, const POINT* pts, DWORD count);
// Points of the kinds PT_MOVETO, PT_LINETO and PT_BEZIERTO (three in a row), each optionally
// with PT_CLOSEFIGURE.
BOOL PolyDraw(HDC dc, const POINT* pts, const BYTE* types, int count);
// A line from the current position to the arc's start, then the arc; the current position
// moves to the arc's end.
BOOL ArcTo(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2);
// A line from the current position to the start of an arc of the circle (x, y, radius), from
// `start` degrees over `sweep` degrees (counter-clockwise when positive).
BOOL AngleArc(HDC dc, int x, int y, DWORD radius, float start, float sweep);

} // extern "C"

namespace gdi {

struct DC;

// A recorded path: figures of device points, each open or closed.
struct Path {
    struct Figure {
        std::vector<QPointF> pts;
        bool closed = false;
    };
    bool recording = false; // between BeginPath and EndPath
    bool complete = false;  // EndPath done: the path can be used
    std::vector<Figure> figures;
    QPointF current;        // the pen's place in the path (device)
    bool haveCurrent = false;

    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void bezierTo(QPointF c1, QPointF c2, QPointF p);
    // A closed figure of its own (shapes).
    void addClosed(const std::vector<QPointF>& pts);
    void closeFigure();
};

// The path a context records into, or null when it records none.
Path* recordingPath(DC& dc);

// The points of a cubic Bézier curve from p0 to p3, p0 left out, flattened to within a
// quarter of a pixel.
void flattenBezier(QPointF p0, QPointF c1, QPointF c2, QPointF p3, std::vector<QPointF>& out);

} // namespace gdi
