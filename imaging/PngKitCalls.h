#pragma once
// The calls of ModPNG into the PNG kit libmpng.so, bound on first use: a missing library or
// function raises 53, 48 or 453 in the caller.
#include "platform/gdi/gdi.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace pngkit {

// The kit's bitmap info: the 40-byte header and room for 256 colour-table entries.
struct PngBitmapInfo {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(this); }
};
static_assert(sizeof(PngBitmapInfo) == 1064, "the kit's bitmap info is 1064 bytes");

// mLoadPNG, mGetPNGData and mEndPNG: the DIB rows (top row first, negative height in the
// header) of a PNG file. False when the kit refuses the file.
bool loadRows(const QString& path, PngBitmapInfo& info, std::vector<uint8_t>& rows);

// mWritePNG: True when the kit wrote the file. The header's height is positive, rows top first.
bool writeRows(const QString& path, const uint8_t* rows, const PngBitmapInfo& info, int32_t mode);

} // namespace pngkit
