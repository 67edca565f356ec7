// libmpng.so: the PNG kit's four exports with the C calling convention. Paths are
// zero-terminated text in the local 8-bit encoding; a handle names a decoded picture that
// waits for mGetPNGData and mEndPNG.
#include "imaging/kits/mpng/PngCodec.h"
#include "imaging/kits/KitFile.h"
#include "platform/runtime/SafeFile.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#define MPNG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_lock;
std::map<int32_t, std::unique_ptr<mpng::Picture>> g_pictures;
int32_t g_next = 1;

} // namespace

// 1: decoded; the handle, the bitmap info (negative height, rows top first, the colour table
// for 8 bits) and the byte count of the rows are set. 0: failure, nothing held.
MPNG_EXPORT int32_t mLoadPNG(const char* path, int32_t* handle, mpng::BitmapInfo* info, int32_t* dataSize)
{
    if (!path || !handle || !info || !dataSize) return 0;
    std::vector<uint8_t> data;
    if (!kitfile::readFile(path, data)) return 0;
    auto pic = std::make_unique<mpng::Picture>();
    if (!mpng::decode(data.data(), data.size(), *pic)) return 0;
    if (pic->rows.size() > 0x7FFFFFFFu) return 0;
    std::memset(info, 0, sizeof(*info));
    info->biSize = 40;
    info->biWidth = pic->width;
    info->biHeight = -pic->height;
    info->biPlanes = 1;
    info->biBitCount = static_cast<uint16_t>(pic->bits);
    info->biSizeImage = static_cast<uint32_t>(pic->rows.size());
    if (pic->bits == 8) {
        // All 256 entries (those the file does not give are black), so that every index a
        // row may hold has its colour.
        info->biClrUsed = 0;
        std::memcpy(info->colors, pic->colors, sizeof(info->colors));
    }
    *dataSize = static_cast<int32_t>(pic->rows.size());
    std::lock_guard<std::mutex> lock(g_lock);
    const int32_t h = g_next++;
    if (g_next <= 0) g_next = 1;
    g_pictures[h] = std::move(pic);
    *handle = h;
    return 1;
}

// 1: the buffer (of the data size mLoadPNG gave) holds the rows.
MPNG_EXPORT int32_t mGetPNGData(int32_t* handle, uint8_t* buffer)
{
    if (!handle || !buffer) return 0;
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_pictures.find(*handle);
    if (it == g_pictures.end()) return 0;
    std::memcpy(buffer, it->second->rows.data(), it->second->rows.size());
    return 1;
}

MPNG_EXPORT int32_t mEndPNG(int32_t* handle)
{
    if (!handle) return 0;
    std::lock_guard<std::mutex> lock(g_lock);
    return g_pictures.erase(*handle) ? 1 : 0;
}

// Non-zero: the file is written. The rows are top row first whatever the sign of the height;
// 8 bits take the colour table (biClrUsed entries, 256 when 0) as palette. The file is
// written whole to a temporary file beside the target and renamed over it.
MPNG_EXPORT int32_t mWritePNG(const char* path, const uint8_t* rows, const mpng::BitmapInfo* info, int32_t mode)
{
    (void)mode; // one mode only: the screenshot compression
    if (!path || !*path || !rows || !info || info->biSize < 40 || info->biCompression != 0) return 0;
    const int width = info->biWidth;
    const int64_t h = info->biHeight;
    const int height = static_cast<int>(h < 0 ? -h : h);
    const int bits = info->biBitCount;
    const int colors = info->biClrUsed ? static_cast<int>(std::min<uint32_t>(info->biClrUsed, 256)) : 256;
    std::vector<uint8_t> png;
    if (!mpng::encode(width, height, bits, rows, mpng::dibStride(width, bits), info->colors, colors,
                      mpng::screenshotCompression(), png))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
    return vb::writeFileAtomic(QFile::decodeName(path), bytes) == vb::WriteStatus::Ok ? 1 : 0;
}
