#pragma once
// Small 32-bit pictures for the colour-reduction tests, written pixel by pixel.
#include "imaging/cDib.h"

#include <cstdint>
#include <functional>

namespace colortest {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline void put(cDib& d, int x, int y, Rgb c)
{
    uint8_t* p = d.lpBits() + static_cast<size_t>(y) * d.BytesPerScanline() + x * 4;
    p[0] = static_cast<uint8_t>(c.b);
    p[1] = static_cast<uint8_t>(c.g);
    p[2] = static_cast<uint8_t>(c.r);
    p[3] = 0;
}

inline Rgb get(const cDib& d, int x, int y)
{
    const uint8_t* p = d.lpBits() + static_cast<size_t>(y) * d.BytesPerScanline() + x * 4;
    return {p[2], p[1], p[0]};
}

// A 32-bit picture of w x h whose pixels come from f(x, y).
inline bool make32(cDib& d, int w, int h, const std::function<Rgb(int, int)>& f)
{
    if (!d.Create(w, h, 32))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(d, x, y, f(x, y));
    return true;
}

inline int index8(const cDib& d, int x, int y)
{
    return d.lpBits()[static_cast<size_t>(y) * d.BytesPerScanline() + x];
}

} // namespace colortest
