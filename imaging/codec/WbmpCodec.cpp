/*
 * Turns WBMP bytes into one byte a pixel and back. decodeWbmp reads two zero bytes, then width and
 * height through readWbmpInt, and unpacks the rows only once their full length is known to be
 * present. On the way out the caller quantises colours with wbmpQuantise, and encodeWbmp turns
 * those greys into bits through wbmpDitherBit, so shades survive as patterns.
 */
#include "imaging/codec/WbmpCodec.h"

#include "imaging/codec/CodecLimits.h"

namespace codec {

// pos moves on with each byte, so a second call reads the next number. The bytes 0x81 0x48 give 1
// * 128 + 72 = 200.
bool readWbmpInt(const uint8_t* data, size_t size, size_t& pos, uint64_t& value)
{
    value = 0;
    for (;;) {
        const uint8_t b = pos < size ? data[pos] : 0;
        ++pos;
        value = (value << 7) | (b & 0x7F);
        if (value > 0x7FFFFFFF) return false;
        if (!(b & 0x80)) return true;
        if (pos > size) return true; // past the end: a zero byte ends the number
    }
}

WbmpImage decodeWbmp(const uint8_t* data, size_t size)
{
    WbmpImage img;
    if (!data || size < 2 || data[0] != 0 || data[1] != 0) return img;
    size_t pos = 2;
    uint64_t w = 0, h = 0;
    if (!readWbmpInt(data, size, pos, w) || !readWbmpInt(data, size, pos, h)) {
        img.status = WbmpImage::Overflow;
        return img;
    }
    if (w == 0 || h == 0) return img;
    // The rows must be in the file, and the picture within the reader's bound.
    const uint64_t rowBytes = (w + 7) / 8;
    const size_t left = pos < size ? size - pos : 0;
    // Both sizes are below 2^31, so neither product can overflow 64 bits.
    if (w * h > kMaxPixels || rowBytes * h > left) return img;
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.white.resize(static_cast<size_t>(w * h));
    const uint8_t* bits = data + pos;
    for (uint64_t y = 0; y < h; ++y) {
        const uint8_t* row = bits + y * rowBytes;
        uint8_t* out = img.white.data() + y * w;
        // For x = 10 this takes byte 1 and shifts by 5, the third bit from the left.
        for (uint64_t x = 0; x < w; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    img.status = WbmpImage::Ok;
    return img;
}

uint8_t wbmpQuantise(uint32_t c)
{
    static const int greys[5] = {0, 64, 128, 192, 255};
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < 5; ++i) {
        const long d = long(r - greys[i]) * (r - greys[i]) + long(g - greys[i]) * (g - greys[i]) +
                       long(b - greys[i]) * (b - greys[i]);
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(greys[best]);
}

int wbmpDitherBit(int grey, int x, int y)
{
    // The level: grey / 64 to the nearest whole number, halves to the even neighbour.
    int level = grey / 64;
    const int rest = grey % 64;
    // 96 is 1 rest 32 and goes up to 2, 32 stays at 0, and 255 is 3 rest 63, so it becomes 4,
    // solid white.
    if (rest > 32 || (rest == 32 && (level & 1))) ++level;
    switch (level) {
    case 1: return (x % 3 == 0 && y % 3 == 0) ? 1 : 0;
    case 2: return ((x & 1) || (y & 1)) ? 1 : 0;
    case 3: return (x % 3 == 0 && y % 3 == 0) ? 0 : 1;
    case 4: return 1;
    default: return 0;
    }
}

void writeWbmpInt(int value, std::vector<uint8_t>& out)
{
    if (value < 128) {
        out.push_back(static_cast<uint8_t>(value));
    } else {
        // 0x81 carries the 128 and a continuation bit, so 200 is written as 0x81 0x48.
        out.push_back(0x81);
        out.push_back(static_cast<uint8_t>(value - 128));
    }
}

std::vector<uint8_t> encodeWbmp(int width, int height, const uint8_t* greys)
{
    std::vector<uint8_t> out{0, 0};
    writeWbmpInt(width, out);
    writeWbmpInt(height, out);
    for (int y = 0; y < height; ++y) {
        uint8_t acc = 0;
        int n = 0;
        for (int x = 0; x < width; ++x) {
            acc = static_cast<uint8_t>((acc << 1) | wbmpDitherBit(greys[static_cast<size_t>(y) * width + x], x, y));
            if (++n == 8) {
                out.push_back(acc);
                acc = 0;
                n = 0;
            }
        }
        // A 10-pixel row leaves two bits, moved up by 6 so the padding is on the right.
        if (n) out.push_back(static_cast<uint8_t>(acc << (8 - n)));
    }
    return out;
}

} // namespace codec
