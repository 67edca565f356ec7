#include "imaging/codec/PcxCodec.h"

#include "imaging/codec/CodecLimits.h"

#include <algorithm>

namespace codec {

namespace {

constexpr size_t kHeader = 128;
// The best ratio of the run-length form: two bytes give 63.
constexpr uint64_t kBestRatio = 32;

int16_t s16(const uint8_t* d, size_t at) { return static_cast<int16_t>(d[at] | (d[at + 1] << 8)); }

} // namespace

PcxImage decodePcx(const uint8_t* data, size_t size)
{
    PcxImage img;
    uint8_t head[kHeader] = {};
    if (data) std::copy(data, data + std::min(size, kHeader), head);
    if (head[3] != 8) return img; // Failed
    const int planes = head[65];
    if (planes != 1 && planes != 3) {
        img.status = PcxImage::PlanesUnknown;
        return img;
    }
    // The sizes are signed 16-bit numbers; a width or height beyond that range is an overflow,
    // and a picture without pixels cannot be made: both fail the load.
    const int width = s16(head, 8) - s16(head, 4) + 1;
    const int height = s16(head, 10) - s16(head, 6) + 1;
    const int bytesPerLine = s16(head, 66);
    if (width < 1 || height < 1 || width > 32767 || height > 32767) return img;
    const size_t dataLen = size > kHeader ? size - kHeader : 0;
    const uint8_t* enc = data + std::min(size, kHeader);

    if (planes == 3) {
        if (bytesPerLine < 1) return img;
        const uint64_t bufSize = static_cast<uint64_t>(height) * 3 * bytesPerLine;
        if (bufSize > dataLen * kBestRatio + 64 || static_cast<uint64_t>(width) * height > kMaxPixels) return img;
        std::vector<uint8_t> buf(bufSize, 0);
        size_t out = 0;
        for (size_t i = 0; i < dataLen; ++i) {
            uint8_t b = enc[i];
            size_t count = 1;
            if (b >= 192) {
                count = b & 63;
                b = i + 1 < dataLen ? enc[++i] : (++i, uint8_t(0));
            }
            if (count > bufSize - out) return img; // a byte decoded past the end of the buffer
            std::fill_n(buf.begin() + out, count, b);
            out += count;
        }
        const size_t L = static_cast<size_t>(bytesPerLine);
        // Pixel (x, y) takes its planes at the bytes-per-line stride of scan line y.
        if (static_cast<size_t>(width - 1) + 2 * L + (height - 1) * 3 * L >= bufSize) return img;
        img.bgrx.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const uint8_t* line = buf.data() + static_cast<size_t>(y) * 3 * L;
            uint32_t* px = img.bgrx.data() + static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x)
                px[x] = (static_cast<uint32_t>(line[x]) << 16) | (line[L + x] << 8) | line[2 * L + x];
        }
        img.bits = 24;
    } else {
        if (size < 769) return img; // no room for the palette marker
        if (data[size - 769] != 12) {
            img.status = PcxImage::NoPalette;
            return img;
        }
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) img.palette[i][c] = data[size - 768 + i * 3 + c];
        // Scan lines of bytes per line positions; runs are cut at the picture's right edge.
        const size_t bpl = static_cast<size_t>(std::max(bytesPerLine, 0));
        const uint64_t positions = static_cast<uint64_t>(height) * bpl;
        if (positions > dataLen * kBestRatio + 64 || static_cast<uint64_t>(width) * height > kMaxPixels) return img;
        const size_t stride = std::max(bpl, static_cast<size_t>(width));
        std::vector<uint8_t> lines(stride * height, 0);
        size_t i = 0;
        for (int y = 0; y < height; ++y) {
            uint8_t* line = lines.data() + static_cast<size_t>(y) * stride;
            size_t x = 0;
            while (x < bpl) {
                if (i >= dataLen) return img; // the data ends before the last scan line
                uint8_t b = enc[i++];
                size_t count = 1;
                if (b >= 192) {
                    count = b & 63;
                    if (i >= dataLen) return img;
                    b = enc[i++];
                }
                if (x + count > bpl) {
                    const size_t fill = x < static_cast<size_t>(width) ? width - x : 0;
                    std::fill_n(line + x, fill, b);
                    x += fill;
                } else {
                    std::fill_n(line + x, count, b);
                    x += count;
                }
            }
        }
        img.indexes.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            std::copy_n(lines.data() + static_cast<size_t>(y) * stride, width, img.indexes.data() + static_cast<size_t>(y) * width);
        img.bits = 8;
    }
    img.width = width;
    img.height = height;
    img.status = PcxImage::Ok;
    return img;
}

} // namespace codec
