#pragma once
// Drawing steps that the tools and the replay of their records share.
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/runtime/VbTypes.h"

namespace document {

// A colour of the program as the drawing methods take it (a system colour constant is
// negative as a Long, and a negative colour would mean "no colour given").
inline int64_t ink(vb::Long colour) { return static_cast<int64_t>(static_cast<uint32_t>(colour)); }

// Fills the area of the colour found at (x, y) of the box's drawing target with the brush of
// its FillStyle / FillColor (ExtFloodFill, FLOODFILLSURFACE); a point outside fills nothing.
// An area already in the colour of a solid brush drawn with the copy pen is left alone: the
// fill would give the same pixels and only walk the area.
inline void floodArea(forms::PictureBox& box, vb::Long x, vb::Long y)
{
    const vb::Long found = box.Point(x, y);
    if (found == -1) return;
    const HDC dc = box.hDC();
    if (box.FillStyle() == forms::vbFSSolid && GetROP2(dc) == R2_COPYPEN &&
        static_cast<COLORREF>(found) == forms::translateColor(box.FillColor()))
        return;
    ExtFloodFill(dc, x, y, static_cast<COLORREF>(found), FLOODFILLSURFACE);
}

} // namespace document
