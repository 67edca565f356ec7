#pragma once
// The PNG kit's core: PNG files to and from device-independent bitmap rows, on libpng and
// zlib. The exports of libmpng.so (mpng.cpp) wrap it; the tests, fuzz target and benchmark
// use it directly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mpng {

// The bitmap info of the kit's calls: a 40-byte header and room for 256 colour-table entries
// (blue, green, red, 0), 1064 bytes, little-endian.
struct BitmapInfo {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
    uint8_t colors[256][4];
};
static_assert(sizeof(BitmapInfo) == 1064, "the kit's bitmap info is 1064 bytes");

// Bytes of one DIB row: bits x width rounded up to whole 32-bit words.
inline size_t dibStride(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

// A decoded picture: palette and grey images of 8 bits or less as 8-bit rows with a colour
// table, all others as 24-bit rows (blue, green, red); rows top first, padded to 4 bytes.
// Transparency is composited over white.
struct Picture {
    int width = 0;
    int height = 0;
    int bits = 0;            // 8 or 24
    int colorCount = 0;      // entries of the colour table that the image uses (8 bits)
    uint8_t colors[256][4] = {};
    std::vector<uint8_t> rows;
};

// The largest picture the kit decodes (in pixels); the fuzz build uses a lower bound.
#ifdef GRABBO_FUZZ_LIMITS
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 22;
#else
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 27;
#endif

bool decode(const uint8_t* data, size_t size, Picture& out, std::string* error = nullptr);

// Compression of the writer: the zlib level and strategy and the PNG row filters
// (PNG_FILTER_* bits). -1 and 0 take libpng's own choice.
struct Compression {
    int level = -1;
    int strategy = -1;
    int filters = 0;
    const char* name = "libpng defaults";
};
// The settings the kit writes with (chosen by measuring screenshots, see bench/png).
Compression screenshotCompression();

// Encodes DIB rows (top row first, `stride` bytes a row) of 8 (indexed, the colour table as
// palette), 24 (blue, green, red) or 32 bits (blue, green, red, alpha).
bool encode(int width, int height, int bits, const uint8_t* rows, size_t stride, const uint8_t (*colors)[4],
            int colorCount, const Compression& c, std::vector<uint8_t>& out, std::string* error = nullptr);

} // namespace mpng
