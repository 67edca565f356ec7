// The PSD reader on any bytes: the merged image and every layer, clipped and trimmed as the
// import does it.
#include "imaging/kits/tlpsdload/PsdParser.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tlpsd::Document doc;
    if (tlpsd::parse(data, size, doc) != 0) return 0;
    std::vector<uint32_t> buf(static_cast<size_t>(doc.width) * doc.height);
    tlpsd::renderMerged(data, size, doc, buf.data(), buf.size());
    const tlpsd::Rect canvas{0, 0, doc.width, doc.height};
    for (size_t i = 0; i < doc.layers.size(); ++i) {
        tlpsd::Rect r = doc.layers[i].rect;
        if (r.width() <= 0 || r.height() <= 0) continue;
        const uint64_t n = uint64_t(r.width()) * uint64_t(r.height());
        if (n > tlpsd::kMaxPixels) continue;
        std::vector<uint32_t> px(static_cast<size_t>(n));
        if (tlpsd::renderLayer(data, size, doc, static_cast<int>(i), px.data(), px.size()) != 0) continue;
        tlpsd::underScan(px.data(), r, canvas);
        tlpsd::minimize(px.data(), r);
    }
    return 0;
}
