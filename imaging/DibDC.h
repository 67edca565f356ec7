#pragma once
// The memory device context that a pixel buffer owns with its DIB section.
#include "platform/gdi/gdi.h"

namespace imaging_detail {

// Puts the context's first bitmap back, deletes the DIB section and the context, and clears
// the three handles. Any of them may be 0 already.
inline void releaseDibDC(HDC& dc, HBITMAP& dib, HGDIOBJ& oldBitmap)
{
    if (dc) {
        if (dib) {
            SelectObject(dc, oldBitmap);
            DeleteObject(dib);
        }
        DeleteDC(dc);
    }
    dc = nullptr;
    dib = nullptr;
    oldBitmap = nullptr;
}

} // namespace imaging_detail
