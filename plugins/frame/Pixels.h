#pragma once
// What the filters share about pixels and progress texts.
//
// A colour is split on its signed 32-bit value: red = c Mod 256, green = (c \ 256) Mod 256,
// blue = c \ 65536 (Mod keeps the sign of c, \ truncates toward zero), so CLR_INVALID, read
// outside the picture, splits into red -1, green 0, blue 0. A channel result is rounded to
// the nearest whole number, halves to even, limited to 0..255 and recombined as
// red + 256 x green + 65536 x blue.
#include "platform/runtime/Conv.h"

#include <QString>

#include <cstdint>

namespace frame {

struct Channels {
    std::int32_t r, g, b;
};

inline Channels split(std::uint32_t colour)
{
    const auto c = static_cast<std::int32_t>(colour);
    return {c % 256, (c / 256) % 256, c / 65536};
}

// round(channel x factor), limited to 0..255.
inline std::int32_t scaled(std::int32_t channel, double factor)
{
    const double v = vb::roundHalfEven(channel * factor);
    return v >= 255 ? 255 : (v <= 0 ? 0 : static_cast<std::int32_t>(v));
}

inline std::uint32_t recombine(std::int32_t r, std::int32_t g, std::int32_t b)
{
    return static_cast<std::uint32_t>(r + 256 * g + 65536 * b);
}

// The progress of row y of the rows 0..h: 100 x (y / h rounded to 2 decimals), as text
// without trailing zeros ("57", not "56.99..."; h = 8 gives 12 at row 1).
inline QString rowPercent(int y, int h)
{
    if (h <= 0) return QStringLiteral("100");
    return vb::CStr(vb::Double(100 * vb::Round(double(y) / double(h), 2)));
}

// The progress of pass i of n: i / n x 100 rounded to a whole number.
inline QString passPercent(int i, int n)
{
    if (n <= 0) return QStringLiteral("100");
    return vb::CStr(vb::Double(vb::roundHalfEven(double(i) / double(n) * 100)));
}

} // namespace frame
