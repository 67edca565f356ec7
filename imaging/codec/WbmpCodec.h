#pragma once
// WBMP files of type 0 on bytes: one bit a pixel, set bits white, rows from the top, each row
// packed into whole bytes with the leftmost pixel in the most significant bit. modWBmp draws
// the result into a picture box and gathers a picture box's pixels for the writer.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace codec {

struct WbmpImage {
    enum Status { Ok, BadFormat, Overflow }; // Overflow: a size beyond 31 bits
    Status status = BadFormat;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> white; // width x height, 1 for a white pixel, top row first
};

// Reads a multi-byte integer (seven bits a byte, the high bit set while more bytes follow, the
// most significant group first). Past the end of the data it reads zero bytes. Gives false
// when the value does not fit in 31 bits.
bool readWbmpInt(const uint8_t* data, size_t size, size_t& pos, uint64_t& value);

WbmpImage decodeWbmp(const uint8_t* data, size_t size);

// The five greys of the writer's quantisation table, the nearest one to a colour (squared
// distance in red, green and blue; the lowest entry on a tie), and the dither bit of a grey at
// a pixel position.
uint8_t wbmpQuantise(uint32_t color);
int wbmpDitherBit(int grey, int x, int y);
// The writer's value form: below 128 one byte, 128 to 255 the bytes 0x81 and value - 128.
void writeWbmpInt(int value, std::vector<uint8_t>& out);

// A file of the picture; `greys` holds width x height greys (0..255), top row first, already
// quantised to the five levels. Width and height are at most 255.
std::vector<uint8_t> encodeWbmp(int width, int height, const uint8_t* greys);

} // namespace codec
