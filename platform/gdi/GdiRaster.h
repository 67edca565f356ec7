#pragma once
// Pixel coverage of shapes, by the classic rules: a pixel belongs to a filled shape when its
// centre lies inside, so the right and bottom edges of a rectangle are left out.
#include <QPoint>
#include <QRegion>
#include <vector>

namespace gdi {

// The pixels of the ellipse inscribed in [l, r) x [t, b).
QRegion ellipseRegion(int l, int t, int r, int b);
// A rectangle [l, r) x [t, b) with corners rounded by ellipses of w x h.
QRegion roundRectRegion(int l, int t, int r, int b, int w, int h);
// Polygons (closed implicitly), filled by the winding or the alternate (even-odd) rule.
QRegion polygonRegion(const std::vector<std::vector<QPoint>>& rings, bool winding);

} // namespace gdi
