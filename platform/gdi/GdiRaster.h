#pragma once
// Pixel coverage of shapes, by the classic rules: a pixel belongs to a filled shape when its
// centre lies inside, so the right and bottom edges of a rectangle are left out.
#include <QPoint>
#include <QPointF>
#include <QRegion>
#include <vector>

namespace gdi {

// Each builder can be held to the rows rowFrom .. rowTo - 1 (the part a surface can show), so
// that a shape far larger than the surface costs no more than the surface.
constexpr int kAllRows = 1 << 30;

// The pixels of the ellipse inscribed in [l, r) x [t, b).
QRegion ellipseRegion(int l, int t, int r, int b, int rowFrom = -kAllRows, int rowTo = kAllRows);
// A rectangle [l, r) x [t, b) with corners rounded by ellipses of w x h.
QRegion roundRectRegion(int l, int t, int r, int b, int w, int h, int rowFrom = -kAllRows, int rowTo = kAllRows);
// Polygons (closed implicitly), filled by the winding or the alternate (even-odd) rule.
QRegion polygonRegion(const std::vector<std::vector<QPoint>>& rings, bool winding, int rowFrom = -kAllRows,
                      int rowTo = kAllRows);
// The same with points between pixels (paths: flattened curves in device space).
QRegion polygonRegionF(const std::vector<std::vector<QPointF>>& rings, bool winding, int rowFrom = -kAllRows,
                       int rowTo = kAllRows);

} // namespace gdi
