#pragma once
// modWBmp: WBMP files of type 0 (one bit a pixel) into and out of a picture box. The file
// format is codec/WbmpCodec; both functions report their own failures in message boxes.
#include "platform/gdi/gdi.h"

#include <QString>

#include <cstdint>

namespace forms {
class PictureBox;
}

namespace modWBmp {

// `quiet` shows no box: the failure is the result alone.
bool LoadWBMP(const QString& path, forms::PictureBox& picBox, int16_t pixelFlag, bool quiet = false);
// At most 255 x 255 pixels; the colours become black and white through five greys and a fixed
// pattern for each. Written whole beside the target and renamed over it.
bool SaveWBMP(const QString& path, forms::PictureBox& picBox);

// The eight bits of a byte as digits, the most significant first (5 gives "00000101").
QString ByteToBits(uint8_t b);
// Digits 0 and 1 read in base 2; more than 255 is an overflow (error 6).
uint8_t BitsToByte(const QString& s);
// The grey of a pixel, the nearest whole number to (red + green + blue) / 3; 0 outside.
uint8_t PixelGrey(HDC dc, int x, int y);

} // namespace modWBmp
