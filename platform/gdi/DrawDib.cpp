// The DrawDib drawing path on StretchDIBits.
#include "platform/gdi/DrawDib.h"
#include "platform/gdi/GdiBlit.h"
#include "platform/gdi/GdiCore.h"

#include <set>

namespace {

std::set<uintptr_t>& open()
{
    static std::set<uintptr_t> s;
    return s;
}
// Starts at 1 so that 0 can stand for no handle; closing a handle does not free its number for
// reuse.
uintptr_t next = 1;

} // namespace

extern "C" {

HDRAWDIB DrawDibOpen()
{
    const uintptr_t h = next++;
    open().insert(h);
    return h;
}

BOOL DrawDibClose(HDRAWDIB hdd) { return open().erase(hdd) ? 1 : 0; }

BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int x, int y, int w, int h, const BITMAPINFOHEADER* header, const void* bits,
                 int sx, int sy, int sw, int sh, UINT)
{
    if (!open().count(hdd) || !header || !bits)
        return 0;
    gdi::DC* dc = gdi::lookupDC(hdc);
    if (!dc)
        return 0;
    auto view = gdi::dibView(bits, reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, hdc);
    if (!view)
        return 0;
    // Destination sizes are settled first because negative source sizes copy them: for a DIB 64
    // wide, w = -1 and sw = -1 both become 64.
    if (w < 0) w = view->width;
    if (h < 0) h = view->height;
    if (sw < 0) sw = w;
    if (sh < 0) sh = h;
    // The context's own stretch mode is put back after the call, whether or not the drawing
    // succeeded.
    const int saved = dc->stretchMode;
    dc->stretchMode = COLORONCOLOR;
    // The context's origin shifts only the destination; source coordinates stay relative to the
    // DIB.
    const bool ok = gdi::stretchCore(*dc, x + dc->origin.x, y + dc->origin.y, w, h, *view, dc, sx, sy, sw, sh, SRCCOPY);
    dc->stretchMode = saved;
    return ok ? 1 : 0;
}

} // extern "C"
