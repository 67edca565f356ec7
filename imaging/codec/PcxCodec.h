#pragma once
// PCX image files on bytes: run-length encoded 8-bit images of one plane with a 256-colour
// palette at the end, and 24-bit images of three 8-bit planes. modPcxReader turns the result
// into a picture object.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace codec {

struct PcxImage {
    enum Status {
        Ok,
        Failed,         // "cannot load": bits per pixel not 8, or the data cannot be decoded
        NoPalette,      // one-plane 8-bit file whose palette marker is not 12
        PlanesUnknown,  // 8 bits per pixel with a number of planes other than 1 and 3: no message
    };
    Status status = Failed;
    int bits = 0;       // 8 or 24
    int width = 0;
    int height = 0;
    // 8 bits: width x height palette indexes, top row first. 24 bits: width x height B, G, R, 0
    // pixels (32-bit words 0x00RRGGBB), top row first.
    std::vector<uint8_t> indexes;
    std::vector<uint32_t> bgrx;
    uint8_t palette[256][3] = {}; // red, green, blue
};

PcxImage decodePcx(const uint8_t* data, size_t size);

} // namespace codec
