#include "document/cBrightnessContrast.h"

#include "imaging/cDIBSection.h"

#include <cmath>
#include <cstring>

std::uint8_t cBrightnessContrast::map(int v) const
{
    double t = (static_cast<double>(v) - 128.0) * contrast_ + 128.0;
    t = t + static_cast<double>(brightness_);
    if (t > 255.0) t = 255.0;
    if (t < 0.0) t = 0.0;
    // The default rounding mode: to nearest, halves to the even neighbour.
    return static_cast<std::uint8_t>(std::nearbyint(t));
}

std::array<std::uint8_t, 256> cBrightnessContrast::table() const
{
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[static_cast<size_t>(v)] = map(v);
    return t;
}

void cBrightnessContrast::process(const cDIBSection& source, cDIBSection& result) const
{
    const std::uint8_t* src = source.DIBSectionBitsPtr();
    std::uint8_t* dst = result.DIBSectionBitsPtr();
    if (!src || !dst || source.Width() != result.Width() || source.Height() != result.Height()) return;
    const vb::Long height = source.Height();
    const size_t srcStride = static_cast<size_t>(source.BytesPerScanline());
    const size_t dstStride = static_cast<size_t>(result.BytesPerScanline());
    // Each byte depends only on its own value, so the rows are walked in memory order through
    // the table, which gives every byte exactly as the column-by-column walk of the groups
    // would. The groups of three cover the row up to the last whole group.
    const size_t mapped = srcStride / 3 * 3;
    const std::array<std::uint8_t, 256> t = table();
    for (vb::Long r = 0; r < height; ++r) {
        const std::uint8_t* in = src + static_cast<size_t>(r) * srcStride;
        std::uint8_t* out = dst + static_cast<size_t>(r) * dstStride;
        for (size_t i = 0; i < mapped; ++i) out[i] = t[in[i]];
    }
}
