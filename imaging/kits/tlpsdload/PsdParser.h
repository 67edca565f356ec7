#pragma once
// The PSD reader's core: the file header, colour mode data, image resources, the layer and
// mask records with their channel data (raw, RLE, ZIP), and the merged image (raw, RLE), for
// RGB, greyscale, indexed, CMYK and bitmap files of 8 and 16 bits (1 bit for bitmap).
// Pixels come out as 32-bit values: blue in the low byte, then green, red and alpha.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tlpsd {

// Error codes of the reader (TlPsdLoad_Open and TlPsdLoad_GetImage give them out).
enum Error : int32_t {
    Ok = 0,
    CannotOpen = 1,     // the file cannot be read
    NotPsd = 2,         // no "8BPS" signature
    BadVersion = 3,     // not version 1 (large documents are not read)
    Unsupported = 4,    // a colour mode or depth the reader does not take
    Corrupt = 5,        // a size or a packet that the file cannot supply
    TooLarge = 6,       // more pixels than the reader holds
    NoSuchImage = 7,
    BadBuffer = 8,      // a buffer or rectangle that does not fit the image
};

#ifdef GRABBO_FUZZ_LIMITS
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 22;
#else
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 27;
#endif

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int64_t width() const { return int64_t(right) - left; }
    int64_t height() const { return int64_t(bottom) - top; }
};

struct Channel {
    int16_t id = 0;
    uint64_t length = 0;   // bytes of its data, the compression field included
    size_t offset = 0;     // where the data starts in the file
};

struct Layer {
    Rect rect;
    std::string name;      // bytes of the Pascal name, as stored
    char signature[4] = {};
    char blendKey[4] = {};
    uint8_t opacity = 255;
    std::vector<Channel> channels;
};

struct Document {
    int width = 0;
    int height = 0;
    int channels = 0;
    int depth = 0;
    int mode = 0;
    uint8_t palette[256][3] = {}; // indexed mode: red, green, blue
    std::vector<Layer> layers;
    size_t mergedOffset = 0;      // 0: no merged image data
};

int32_t parse(const uint8_t* data, size_t size, Document& doc);
// Draws the merged image or a layer into `out`, which holds `capacity` pixels; the image is
// width x height of its rectangle, top row first.
int32_t renderMerged(const uint8_t* data, size_t size, const Document& doc, uint32_t* out, size_t capacity);
int32_t renderLayer(const uint8_t* data, size_t size, const Document& doc, int index, uint32_t* out, size_t capacity);

// Clips a layer's pixels to the canvas: the buffer is rewritten as the pixels of the
// intersection, and the rectangle becomes the intersection (empty: right = left, bottom = top).
void underScan(uint32_t* pixels, Rect& layer, const Rect& canvas);
// Trims the pixels to the bounding box of those whose alpha is not 0, the same way.
void minimize(uint32_t* pixels, Rect& rect);

} // namespace tlpsd
