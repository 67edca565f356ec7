// libtlpsdload.so: the PSD reader's six exports with the C calling convention. One file is
// open at a time, from TlPsdLoad_Open to TlPsdLoad_Close.
#include "imaging/kits/tlpsdload/PsdParser.h"
#include "imaging/kits/KitFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#define TLPSD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The record exchanged with TlPsdLoad_GetImageInfo, 112 bytes.
struct ImageInfo {
    int32_t index;        // -1 the merged image, 0.. the layers
    int32_t channels;     // channels of the image
    int32_t left, top, right, bottom;
    char name[68];        // the layer name, NUL-ended when shorter
    int32_t depth;        // bits per sample
    char blend[8];        // "8BIM" and the blend key
    int32_t opacity;      // 0..255
    int32_t mode;         // colour mode of the file
};
static_assert(sizeof(ImageInfo) == 112, "the image record is 112 bytes");
static_assert(offsetof(ImageInfo, name) == 24 && offsetof(ImageInfo, blend) == 96 && offsetof(ImageInfo, opacity) == 104,
              "record layout");

struct State {
    bool open = false;
    std::vector<uint8_t> file;
    tlpsd::Document doc;
    // The buffer that TlPsdLoad_GetImage filled last and its size in pixels, so the trimming
    // calls never work past its end.
    const uint32_t* lastBuffer = nullptr;
    size_t lastPixels = 0;
};
std::mutex g_lock;
State g_state;

tlpsd::Rect toRect(const int32_t* r) { tlpsd::Rect x; x.left = r[0]; x.top = r[1]; x.right = r[2]; x.bottom = r[3]; return x; }
void fromRect(const tlpsd::Rect& x, int32_t* r) { r[0] = x.left; r[1] = x.top; r[2] = x.right; r[3] = x.bottom; }

bool fitsLast(const uint32_t* buffer, const tlpsd::Rect& r)
{
    if (!buffer || buffer != g_state.lastBuffer || r.width() < 0 || r.height() < 0) return false;
    return uint64_t(r.width()) * uint64_t(r.height()) <= g_state.lastPixels;
}

} // namespace

// `bufferHint` and `flags` are kept for the callers' sake: the whole file is read at once.
TLPSD_EXPORT int32_t TlPsdLoad_Open(const char* path, int32_t bufferHint, int32_t flags)
{
    (void)bufferHint;
    (void)flags;
    std::lock_guard<std::mutex> lock(g_lock);
    g_state = State();
    if (!path) return tlpsd::CannotOpen;
    std::vector<uint8_t> data;
    if (!kitfile::readFile(path, data)) return tlpsd::CannotOpen;
    tlpsd::Document doc;
    const int32_t r = tlpsd::parse(data.data(), data.size(), doc);
    if (r != tlpsd::Ok) return r;
    g_state.file = std::move(data);
    g_state.doc = std::move(doc);
    g_state.open = true;
    return 0;
}

TLPSD_EXPORT int32_t TlPsdLoad_GetImageInfo(ImageInfo* info)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!info || !g_state.open) return tlpsd::NoSuchImage;
    const tlpsd::Document& d = g_state.doc;
    const int32_t index = info->index;
    if (index < -1 || index >= static_cast<int32_t>(d.layers.size())) return tlpsd::NoSuchImage;
    if (index == -1 && !d.mergedOffset) return tlpsd::NoSuchImage;
    std::memset(info, 0, sizeof(*info));
    info->index = index;
    info->depth = d.depth;
    info->mode = d.mode;
    if (index == -1) {
        info->channels = d.channels;
        info->right = d.width;
        info->bottom = d.height;
        info->opacity = 255;
        return 0;
    }
    const tlpsd::Layer& L = d.layers[index];
    info->channels = static_cast<int32_t>(L.channels.size());
    info->left = L.rect.left;
    info->top = L.rect.top;
    info->right = L.rect.right;
    info->bottom = L.rect.bottom;
    // A name of 68 bytes or more fills the field without its NUL.
    std::memcpy(info->name, L.name.data(), std::min<size_t>(L.name.size(), sizeof(info->name)));
    std::memcpy(info->blend, L.signature, 4);
    std::memcpy(info->blend + 4, L.blendKey, 4);
    info->opacity = L.opacity;
    return 0;
}

TLPSD_EXPORT int32_t TlPsdLoad_GetImage(int32_t index, uint32_t* buffer, int32_t bytes, const int32_t* rect)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_state.lastBuffer = nullptr;
    g_state.lastPixels = 0;
    if (!g_state.open || !buffer || !rect || bytes < 4) return tlpsd::BadBuffer;
    const tlpsd::Document& d = g_state.doc;
    const size_t capacity = static_cast<size_t>(bytes) / 4;
    // The rectangle must be the image's own.
    tlpsd::Rect want;
    if (index == -1) {
        want.right = d.width;
        want.bottom = d.height;
    } else if (index >= 0 && index < static_cast<int32_t>(d.layers.size())) {
        want = d.layers[index].rect;
    } else {
        return tlpsd::NoSuchImage;
    }
    const tlpsd::Rect given = toRect(rect);
    if (given.width() != want.width() || given.height() != want.height()) return tlpsd::BadBuffer;
    const int32_t r = index == -1
        ? tlpsd::renderMerged(g_state.file.data(), g_state.file.size(), d, buffer, capacity)
        : tlpsd::renderLayer(g_state.file.data(), g_state.file.size(), d, index, buffer, capacity);
    if (r == 0) {
        g_state.lastBuffer = buffer;
        g_state.lastPixels = capacity;
    }
    return r;
}

TLPSD_EXPORT void TlPsdLoad_UnderScan(uint32_t* buffer, int32_t* layerRect, const int32_t* canvasRect)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!layerRect || !canvasRect) return;
    tlpsd::Rect r = toRect(layerRect);
    if (!fitsLast(buffer, r)) return;
    tlpsd::underScan(buffer, r, toRect(canvasRect));
    fromRect(r, layerRect);
}

TLPSD_EXPORT void TlPsdLoad_Minimize(uint32_t* buffer, int32_t* rect)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!rect) return;
    tlpsd::Rect r = toRect(rect);
    if (!fitsLast(buffer, r)) return;
    tlpsd::minimize(buffer, r);
    fromRect(r, rect);
}

TLPSD_EXPORT int32_t TlPsdLoad_Close()
{
    std::lock_guard<std::mutex> lock(g_lock);
    const bool was = g_state.open;
    g_state = State();
    return was ? 0 : tlpsd::NoSuchImage;
}
