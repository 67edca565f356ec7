/*
 * Passes PNG files to and from the kit's C functions. Reading takes three calls tied together by
 * the handle that the first one fills in: load gives header and size, data fills the rows, end
 * closes. Writing is a single call.
 */
#include "imaging/PngKitCalls.h"

#include "imaging/KitLibrary.h"

#include <QFile>

namespace pngkit {

namespace {
using LoadFn = int32_t (*)(const char*, int32_t*, PngBitmapInfo*, int32_t*);
using DataFn = int32_t (*)(int32_t*, uint8_t*);
using EndFn = int32_t (*)(int32_t*);
using WriteFn = int32_t (*)(const char*, const uint8_t*, const PngBitmapInfo*, int32_t);
} // namespace

bool loadRows(const QString& path, PngBitmapInfo& info, std::vector<uint8_t>& rows)
{
    // All three functions are looked up before the file is opened, so a missing one raises while
    // no handle is held.
    auto load = kits::mpngKit().function<LoadFn>("mLoadPNG");
    auto data = kits::mpngKit().function<DataFn>("mGetPNGData");
    auto end = kits::mpngKit().function<EndFn>("mEndPNG");
    int32_t handle = 0, size = 0;
    if (load(QFile::encodeName(path).constData(), &handle, &info, &size) != 1) return false;
    // A negative size would become a huge size_t in the assign below.
    if (size < 0) {
        end(&handle);
        return false;
    }
    rows.assign(static_cast<size_t>(size), 0);
    const int32_t r = data(&handle, rows.data());
    end(&handle);
    return r == 1;
}

bool writeRows(const QString& path, const uint8_t* rows, const PngBitmapInfo& info, int32_t mode)
{
    auto write = kits::mpngKit().function<WriteFn>("mWritePNG");
    return write(QFile::encodeName(path).constData(), rows, &info, mode) != 0;
}

} // namespace pngkit
