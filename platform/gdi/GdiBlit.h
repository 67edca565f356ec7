#pragma once
// The blit engine shared by the parts of the drawing layer (not for the program's logic).
#include "platform/gdi/GdiCore.h"

#include <QRect>
#include <memory>
#include <vector>

namespace gdi {

// Rows of raw pixel values (indices, packed 16-bit values, BGR(X) words).
void readRawRow(const Bitmap& b, int y, int x0, int n, uint32_t* out);
void writeRawRow(Bitmap& b, int y, int x0, int n, const uint32_t* in);
uint32_t rawMask(const Bitmap& b);

// Source pixels converted to the raw values of a destination format (monochrome device
// bitmaps take the text / background colours, colour to monochrome compares with the
// source's background colour, 8 bpp or less takes the nearest entry).
struct SourceConverter {
    enum class Mode { Same, FromMono, ToMono, Table, Convert };
    Mode mode = Mode::Same;
    const Bitmap* s = nullptr;
    const Bitmap* d = nullptr;
    uint32_t mono[2] = {0, 0};
    uint32_t monoKey = 0;
    uint32_t lut[256] = {};
    std::unique_ptr<NearestCache> cache; // colour to nearest entry, for palette destinations
    void init(const Bitmap& src, const DC* srcDC, const Bitmap& dst, const DC* dstDC);
    void row(int y, int x0, int n, uint32_t* out);
};

// The selected brush of a context as raw values of a destination format.
struct PatternSource {
    bool solid = true;
    bool none = false;     // a hollow brush
    uint32_t value = 0;
    int w = 0, h = 0, orgX = 0, orgY = 0;
    std::vector<uint32_t> cells;
    std::vector<bool> hatchMask;
    void init(const DC& dc, const Bitmap& dst);
    void row(int y, int x0, int n, uint32_t* out) const;
};

// d = rop(p, s, d) over n words (s, p may be null when the code does not use them).
void applyRop3(uint8_t code, uint32_t* d, const uint32_t* s, const uint32_t* p, int n);
bool ropUsesSource(DWORD rop);
bool ropUsesPattern(DWORD rop);
bool ropUsesDest(DWORD rop);

// Combines a source rectangle into a destination rectangle of the same size (surface
// coordinates, clipped to both surfaces already).
void blitRect(Bitmap& dst, const DC* dstDC, int x, int y, int w, int h, const Bitmap* src, const DC* srcDC,
              int sx, int sy, DWORD rop, const PatternSource* pat);

// The rectangles of a context's clip (and surface) that meet (l, t, r, b).
std::vector<QRect> clipRects(const DC& dc, int l, int t, int r, int b);

// StretchBlt of a bitmap onto a context, in surface coordinates.
bool stretchCore(DC& dst, int x, int y, int w, int h, const Bitmap& src, const DC* srcDC, int sx, int sy, int sw,
                 int sh, DWORD rop);

// A bitmap over a caller's packed DIB (header, colour table, bits), not copied; nullptr for a
// header that is not understood.
std::unique_ptr<Bitmap> dibView(const void* bits, const BITMAPINFO* info, UINT usage, HDC dc);

} // namespace gdi
