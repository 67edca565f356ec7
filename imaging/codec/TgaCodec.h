#pragma once
// TGA image files on bytes: the reader of the colour-mapped and true-colour forms (types 1, 2,
// 9 and 10) and the writer of the three uncompressed modes. No drawing here: modTGA draws the
// decoded pixels into a picture box and reads a picture box's pixels for the writer.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace codec {

// The 18-byte file header, field by field (two-byte fields little-endian, held signed).
struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    int16_t colorMapFirst = 0;
    int16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    int16_t xOrigin = 0;
    int16_t yOrigin = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;
};

TgaHeader readTgaHeader(const uint8_t* data, size_t size); // zero bytes past the end
void writeTgaHeader(const TgaHeader& h, std::vector<uint8_t>& out);

struct TgaImage {
    enum Status {
        Refused,      // not a file this reader takes: False
        Drawn,        // pixels decoded: True
        NoPixelData,  // an image type without pixel data this reader reads: True, blank picture
        SizeOverflow, // width or height above 32767: overflow error, picture not sized
        RowOverflow,  // uncompressed rows longer than 32767 bytes: overflow error after sizing
        MapTooDeep,   // colour map data with pixels of more than 8 bits: subscript error
    };
    Status status = Refused;
    int width = 0;
    int height = 0;
    // Width x height colours (0x00BBGGRR, red in the low byte), top row first. Pixels that the
    // data does not reach are white, the colour of a cleared picture box.
    std::vector<uint32_t> pixels;
    bool hadRun = false;     // run-length data drew at least one run
    uint32_t lastRunColor = 0;
};

TgaImage decodeTga(const uint8_t* data, size_t size);

// Writer modes: 0 true colour (24 bits), 1 grey map, 2 colour cube map.
// `pixels` holds width x height colours (0x00BBGGRR), top row first.
std::vector<uint8_t> encodeTga(int width, int height, const uint32_t* pixels, int mode);

// The map indexes of the 8-bit modes.
uint8_t tgaGreyIndex(uint32_t color);
uint8_t tgaCubeIndex(uint32_t color);

} // namespace codec
