#include "imaging/codec/TgaCodec.h"

#include "imaging/codec/CodecLimits.h"

#include <algorithm>

namespace codec {

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// A whole number of channel / 50, halves to the even neighbour.
int roundFiftieths(int c)
{
    int q = c / 50;
    const int r = c % 50;
    if (r > 25 || (r == 25 && (q & 1))) ++q;
    return q;
}

} // namespace

TgaHeader readTgaHeader(const uint8_t* data, size_t size)
{
    ByteReader r(data, size);
    TgaHeader h;
    h.idLength = r.u8();
    h.colorMapType = r.u8();
    h.imageType = r.u8();
    h.colorMapFirst = r.s16le();
    h.colorMapLength = r.s16le();
    h.colorMapEntrySize = r.u8();
    h.xOrigin = r.s16le();
    h.yOrigin = r.s16le();
    h.width = r.s16le();
    h.height = r.s16le();
    h.pixelDepth = r.u8();
    h.descriptor = r.u8();
    return h;
}

void writeTgaHeader(const TgaHeader& h, std::vector<uint8_t>& out)
{
    auto u16 = [&out](int16_t v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
    };
    out.push_back(h.idLength);
    out.push_back(h.colorMapType);
    out.push_back(h.imageType);
    u16(h.colorMapFirst);
    u16(h.colorMapLength);
    out.push_back(h.colorMapEntrySize);
    u16(h.xOrigin);
    u16(h.yOrigin);
    u16(h.width);
    u16(h.height);
    out.push_back(h.pixelDepth);
    out.push_back(h.descriptor);
}

TgaImage decodeTga(const uint8_t* data, size_t size)
{
    TgaImage img;
    if (!data || size == 0) return img; // no file or an empty one: refused
    const TgaHeader h = readTgaHeader(data, size);
    if (h.colorMapType > 1) return img;

    ByteReader r(data, size);
    r.seek(18);
    const int entryBytes = h.colorMapEntrySize / 8;
    const int depth = h.pixelDepth;
    const int type = h.imageType;
    r.skip(h.idLength);

    // The colour map: the length is a count of entries, taken as an unsigned number.
    const size_t mapLength = static_cast<uint16_t>(h.colorMapLength);
    const size_t mapBytes = mapLength * static_cast<size_t>(entryBytes);
    std::vector<uint8_t> map;
    if (type == 1 || type == 9) {
        map.resize(mapBytes);
        for (size_t i = 0; i < mapBytes; ++i) map[i] = r.u8();
    } else if ((type == 2 || type == 10) && h.colorMapType == 1) {
        r.skip(mapBytes);
    }

    if (type == 3 || type == 11 || h.colorMapEntrySize == 16) return img;
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return img;

    // Width and height are signed 16-bit numbers of the header: above 32767 is an overflow.
    const int width = static_cast<uint16_t>(h.width);
    const int height = static_cast<uint16_t>(h.height);
    if (width > 32767 || height > 32767) {
        img.status = TgaImage::SizeOverflow;
        return img;
    }
    img.width = width;
    img.height = height;
    // The statuses below size the picture box from the header alone, before any pixel is read:
    // a claim larger than 256 x 256 pixels must be one the rest of the file could fill at the
    // run-length form's best ratio (one packet for each 128 pixels of a row), as the claim of
    // a picture that is drawn must; otherwise the file is refused.
    const uint64_t packetBytes = 1 + static_cast<uint64_t>(std::max(depth / 8, 1));
    const bool unfillable = static_cast<uint64_t>(width) * height > 65536 &&
                            static_cast<uint64_t>(height) * ((width + 127) / 128) * packetBytes > r.left();
    auto sized = [&](TgaImage::Status s) {
        img.status = unfillable ? TgaImage::Refused : s;
        return img;
    };

    // The palette: the map's entries, or 64 levels of grey.
    uint32_t palette[256];
    if (!map.empty()) {
        if (depth > 8) return sized(TgaImage::MapTooDeep);
        for (int i = 0; i < 256; ++i) {
            const size_t at = static_cast<size_t>(i) * entryBytes;
            // An entry the map does not hold whole is black.
            palette[i] = at + 2 < map.size() ? rgb(map[at + 2], map[at + 1], map[at]) : 0;
        }
    } else {
        for (int i = 0; i < 256; ++i) palette[i] = rgb(i / 4, i / 4, i / 4);
    }

    if (type != 1 && type != 2 && type != 9 && type != 10) return sized(TgaImage::NoPixelData);
    const int bpp = depth / 8;
    if ((type == 1 || type == 2) && width * bpp > 32767) return sized(TgaImage::RowOverflow);

    // The claimed picture must be one the file can supply: exactly for raw rows, and at the
    // best ratio of the run-length form (one packet of 1 + bpp bytes for each 128 pixels of a
    // row, since packets do not cross rows).
    const uint64_t pixels = static_cast<uint64_t>(width) * height;
    const uint64_t need = (type == 1 || type == 2)
        ? pixels * bpp
        : static_cast<uint64_t>(height) * ((width + 127) / 128) * (1 + bpp);
    if (need > r.left() || pixels > kMaxPixels) return img; // refused
    img.status = TgaImage::Drawn;
    if (pixels == 0) return img; // a picture without pixels: nothing to draw

    img.pixels.assign(pixels, kWhite);
    const bool topDown = (h.descriptor & 0x20) != 0;
    auto readColor = [&r, &palette, depth]() -> uint32_t {
        switch (depth) {
        case 8: return palette[r.u8()];
        case 16: {
            const uint32_t v = r.u16le();
            return rgb(((v >> 10) & 31) * 8, ((v >> 5) & 31) * 8, (v & 31) * 8);
        }
        case 24: {
            const uint32_t b = r.u8(), g = r.u8(), rd = r.u8();
            return rgb(rd, g, b);
        }
        default: {
            const uint32_t b = r.u8(), g = r.u8(), rd = r.u8();
            r.u8(); // alpha, not used
            return rgb(rd, g, b);
        }
        }
    };

    if (type == 1 || type == 2) {
        for (int row = 0; row < height; ++row) {
            uint32_t* line = &img.pixels[static_cast<size_t>(topDown ? row : height - 1 - row) * width];
            for (int x = 0; x < width; ++x) line[x] = readColor();
        }
    } else {
        int x = 0;
        for (int row = 0; row < height;) {
            uint32_t* line = &img.pixels[static_cast<size_t>(topDown ? row : height - 1 - row) * width];
            const int packet = r.u8();
            const int n = (packet & 127) + 1;
            if (packet >= 128) {
                const uint32_t c = readColor();
                const int end = std::min(x + n, width);
                for (int i = x; i < end; ++i) line[i] = c;
                img.hadRun = true;
                img.lastRunColor = c;
                x += n;
            } else {
                for (int i = 0; i < n; ++i, ++x) {
                    const uint32_t c = readColor();
                    if (x < width) line[x] = c;
                }
            }
            if (x >= width) {
                x = 0;
                ++row;
            }
        }
    }
    return img;
}

uint8_t tgaGreyIndex(uint32_t c)
{
    const int sum = static_cast<int>((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF));
    return static_cast<uint8_t>((sum + 1) / 3); // nearest whole number of sum / 3
}

uint8_t tgaCubeIndex(uint32_t c)
{
    const int r = roundFiftieths(c & 0xFF), g = roundFiftieths((c >> 8) & 0xFF), b = roundFiftieths((c >> 16) & 0xFF);
    return static_cast<uint8_t>(36 * b + 6 * g + r);
}

std::vector<uint8_t> encodeTga(int width, int height, const uint32_t* pixels, int mode)
{
    std::vector<uint8_t> out;
    TgaHeader h;
    h.imageType = 2;
    h.width = static_cast<int16_t>(width);
    h.height = static_cast<int16_t>(height);
    h.pixelDepth = 24;
    if (mode == 1 || mode == 2) {
        h.colorMapType = 1;
        h.imageType = 1;
        h.colorMapLength = 256;
        h.colorMapEntrySize = 24;
        h.pixelDepth = 8;
    }
    const size_t px = static_cast<size_t>(std::max(width, 0)) * std::max(height, 0);
    out.reserve(18 + 768 + px * 3);
    writeTgaHeader(h, out);
    if (mode == 1) {
        for (int m = 0; m < 256; ++m) out.insert(out.end(), 3, static_cast<uint8_t>(m));
    } else if (mode == 2) {
        for (int i = 0; i < 256; ++i) {
            const int b = i / 36, g = (i / 6) % 6, r = i % 6;
            const bool cube = i < 216;
            out.push_back(static_cast<uint8_t>(cube ? 50 * b : 0));
            out.push_back(static_cast<uint8_t>(cube ? 50 * g : 0));
            out.push_back(static_cast<uint8_t>(cube ? 50 * r : 0));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        const uint32_t* line = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = line[x];
            if (mode == 1) out.push_back(tgaGreyIndex(c));
            else if (mode == 2) out.push_back(tgaCubeIndex(c));
            else {
                out.push_back(static_cast<uint8_t>(c >> 16));
                out.push_back(static_cast<uint8_t>(c >> 8));
                out.push_back(static_cast<uint8_t>(c));
            }
        }
    }
    return out;
}

} // namespace codec
