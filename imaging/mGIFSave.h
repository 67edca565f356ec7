#pragma once
// mGIFSave: an 8-bit cDib with its cPal8bpp as a single-image GIF file (87a, or 89a with a
// comment or a transparent index), interlaced above 4 rows, LZW with a 5003-slot hash; and
// the comment of an existing GIF file. One save at a time: the compressor state is shared.
#include "platform/runtime/VbTypes.h"

#include <QString>
#include <cstdint>

class cDib;
class cPal8bpp;

namespace mGIFSave {

// A byte view over an 8-bit cDib's bits: (byte within the row, row from the top). It borrows
// the bits and never frees them.
struct ByteView {
    uint8_t* data = nullptr;
    vb::Long stride = 0; // BytesPerScanline
    vb::Long rows = 0;   // Height
    uint8_t& operator()(vb::Long x, vb::Long y) const { return data[static_cast<size_t>(y) * stride + x]; }
};
void MapDibBytes(ByteView& view, const cDib& dib);

void InitMasks();

// Writes the GIF through a temporary file renamed over `path` at the end, so a failed save
// leaves an older file as it was. False (no file touched) for a dib that is not 8 bits a
// pixel, an empty palette, a size above 32767, a transparent index above 255, a comment of
// more than 255 characters, or a write that fails. A palette of one entry is written as a
// table of two. A target that cannot be created raises error 75. The comment is written in
// the code page of the language file, one byte per character ("?" for a character it lacks).
bool SaveGIF(const QString& path, const cDib& dib, const cPal8bpp& pal, vb::Integer transparentIndex,
             bool interlaced, const QString& comment);

// The first comment extension of one sub-block within the first 784 bytes, decoded with the
// language file's code page; "" for a missing file, none found, a byte below 31 in it, or
// the end of the file. An existing file that cannot be read raises error 75.
QString ReadGIFComment(const QString& path);

// The code page of comments: that of the language file's character set (1251 without one).
int commentCodePage();

} // namespace mGIFSave
