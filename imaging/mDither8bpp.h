#pragma once
// mDither8bpp: a 32-bit cDib to an 8-bit cDib with its cPal8bpp. Two palettes (the fixed
// 216-colour browser cube, or an octree palette of a 150 x 150 thumbnail) and three methods
// (nearest level, 4 x 4 ordered dithering, Floyd-Steinberg error diffusion). The quantisers,
// matrices and error shares are tables built once by InitDitherTables. One reduction at a
// time: the module state is shared.
#include "platform/runtime/VbTypes.h"

class cDib;
class cPal8bpp;

namespace mDither8bpp {

void InitDitherTables();
// 0 browser cube, 1 optimal.
void SetPaletteType(vb::Long kind);
// 0 none, 1 ordered, 2 error diffusion.
void SetDitherMethod(vb::Long method);
// dst becomes an 8-bit picture of src's size with a 256-entry colour table (pal's table);
// pal is rebuilt for the kind set last. src must be 32 bits a pixel (error 5 otherwise) and
// stays unchanged.
void DitherDib(const cDib& src, cDib& dst, cPal8bpp& pal);

// The tables, for tests: the share n/16 (n = 1, 3, 5, 7) of an error e (-255 to 255), the
// levels of the two quantisers, and the two ordered-dither matrices at (x mod 4, y mod 4).
vb::Long ErrShare(int n, int e);
vb::Long Level6(int j);
vb::Long Level16(int j);
vb::Long Matrix16(int x, int y);
vb::Long Matrix51(int x, int y);

} // namespace mDither8bpp
