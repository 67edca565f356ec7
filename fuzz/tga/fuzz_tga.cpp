// The TGA reader on any bytes; a decoded picture is written again and read back.
#include "imaging/codec/TgaCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const codec::TgaImage img = codec::decodeTga(data, size);
    if (img.status == codec::TgaImage::Drawn && !img.pixels.empty() && img.width * 3 <= 32767) {
        if (img.pixels.size() != static_cast<size_t>(img.width) * img.height) std::abort();
        const std::vector<uint8_t> file = codec::encodeTga(img.width, img.height, img.pixels.data(), size % 3);
        const codec::TgaImage back = codec::decodeTga(file.data(), file.size());
        if (back.status != codec::TgaImage::Drawn) std::abort();
        if (size % 3 == 0 && back.pixels != img.pixels) std::abort();
    }
    return 0;
}
