// The WBMP reader on any bytes; pictures the writer takes are written and read back.
#include "imaging/codec/WbmpCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const codec::WbmpImage img = codec::decodeWbmp(data, size);
    if (img.status == codec::WbmpImage::Ok && img.width <= 255 && img.height <= 255) {
        std::vector<uint8_t> greys(img.white.size());
        for (size_t i = 0; i < greys.size(); ++i) greys[i] = img.white[i] ? 255 : 0;
        const std::vector<uint8_t> file = codec::encodeWbmp(img.width, img.height, greys.data());
        const codec::WbmpImage back = codec::decodeWbmp(file.data(), file.size());
        if (back.status != codec::WbmpImage::Ok || back.white != img.white) std::abort();
    }
    return 0;
}
