#pragma once
// modTGA: the TGA reader draws a file into a picture box; the writer saves a picture box's
// image in one of three uncompressed modes. The file format itself is codec/TgaCodec.
#include <QString>

#include <cstdint>

namespace forms {
class PictureBox;
}

namespace modTGA {

// Clears the box, sizes it to the image (pixelFlag 0: the container measures in twips) and
// draws it. True also for an image type without pixel data this reader reads (a blank box at
// the header's size); False for a file it refuses. Raises 6 for a width or height above 32767
// (or rows of more than 32767 bytes) and 9 for a colour map with pixels of more than 8 bits.
bool LoadTGA(const QString& path, forms::PictureBox& picBox, int16_t pixelFlag);

// Mode 0 true colour, 1 grey map, 2 colour cube map. The file is written whole beside the
// target and renamed over it: a failed save leaves the old file as it was. Sets AutoRedraw.
bool SaveTGA(const QString& path, forms::PictureBox& picBox, int32_t mode);

} // namespace modTGA
