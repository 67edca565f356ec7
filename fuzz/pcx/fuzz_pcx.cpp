// The PCX reader on any bytes.
#include "imaging/codec/PcxCodec.h"

#include <cstdlib>

// Aborts when a decode reported as Ok does not hold width times height pixels, in indexes at 8
// bits, otherwise in bgrx.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const codec::PcxImage img = codec::decodePcx(data, size);
    if (img.status == codec::PcxImage::Ok) {
        const size_t n = static_cast<size_t>(img.width) * img.height;
        if ((img.bits == 8 ? img.indexes.size() : img.bgrx.size()) != n) std::abort();
    }
    return 0;
}
