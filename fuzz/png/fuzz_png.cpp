// The PNG kit's loading on any bytes; a decoded picture is written again and read back.
#include "imaging/kits/mpng/PngCodec.h"

#include <cstdlib>

// Checks the decoded buffer against its stride, then puts small pictures through encode and
// decode, where a refusal aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mpng::Picture pic;
    if (!mpng::decode(data, size, pic)) return 0;
    if (pic.rows.size() != mpng::dibStride(pic.width, pic.bits) * pic.height) std::abort();
    // Multiplied in 64 bits so that huge sizes cannot wrap under the limit; 64 by 64 still passes.
    if (static_cast<uint64_t>(pic.width) * pic.height <= 4096) {
        std::vector<uint8_t> out;
        mpng::Compression fast;
        fast.level = 1;
        if (!mpng::encode(pic.width, pic.height, pic.bits, pic.rows.data(), mpng::dibStride(pic.width, pic.bits),
                          pic.colors, 256, fast, out))
            std::abort();
        mpng::Picture back;
        if (!mpng::decode(out.data(), out.size(), back) || back.rows.size() != pic.rows.size()) std::abort();
        // Only 24-bit rows must match byte for byte; other depths are held to the size alone.
        if (pic.bits == 24 && back.rows != pic.rows) std::abort();
    }
    return 0;
}
