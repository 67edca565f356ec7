#pragma once
// The DrawDib drawing path (DrawDibOpen / DrawDibDraw / DrawDibClose): draws a packed DIB onto
// a context, stretching with COLORONCOLOR. A handle is a small non-zero number.
#include "platform/gdi/gdi.h"

extern "C" {

typedef uintptr_t HDRAWDIB;

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// Draws the source rectangle (sx, sy, sw, sh) of the DIB, -1 sizes standing for the
// destination size, onto (x, y, w, h); a source rectangle counts rows from the top.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC dc, int x, int y, int w, int h, const BITMAPINFOHEADER* header, const void* bits,
                 int sx, int sy, int sw, int sh, UINT flags);

} // extern "C"
