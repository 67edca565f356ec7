#pragma once
// Pen and brush drawing through the draw mode, shared by the parts of the drawing layer.
#include "platform/gdi/GdiCore.h"

#include <QPoint>
#include <QRegion>
#include <cstdlib>
#include <memory>
#include <vector>

namespace gdi {

// A coverage mask over a rectangle of a surface: 0 untouched, 1 pen colour, 2 background
// colour (the gaps of a styled pen in opaque mode).
// The mask's memory is taken from the system zeroed and untouched, and each row keeps the span
// of columns set, so a line across a large box costs its own pixels, not the box's.
struct Coverage {
    Coverage(int l, int t, int r, int b);
    void set(int x, int y, uint8_t v = 1);
    int left, top, width, height;
    // The mask, rows of `width` bytes; lo[y] .. hi[y] - 1 are the columns of row y that may be set.
    uint8_t* bits() const { return mem_.get(); }
    std::vector<int> lo, hi;

private:
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> mem_;
};

// d = mode(p, d) for the sixteen draw modes R2_BLACK (1) .. R2_WHITE (16).
uint32_t applyRop2(int mode, uint32_t pen, uint32_t dst);

// Applies a mask to the context's surface with raw colours `fg` and `bg` through its ROP2.
void paintCoverage(DC& dc, const Coverage& cov, uint32_t fg, uint32_t bg);
// Fills a region (surface coordinates) with a brush through the context's ROP2.
void fillRegionRop2(DC& dc, const QRegion& area, HBRUSH brush);
// Draws a polyline (surface coordinates) with the context's pen.
void strokePolyline(DC& dc, const std::vector<QPoint>& pts, bool closed);

} // namespace gdi
