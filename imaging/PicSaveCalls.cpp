/*
 * Forwards three picture conversions to the kit. Each wrapper looks its function up by name,
 * encodes the paths and returns the kit's result unchanged. The function pointer types have to
 * match the library's exports, since a lookup by name checks neither arguments nor result.
 */
#include "imaging/PicSaveCalls.h"

#include <QFile>

namespace kits {
KitLibrary& picSaveKit()
{
    static KitLibrary kit("libPicSave.so", "PicSave");
    return kit;
}
} // namespace kits

namespace PicSave {

namespace {
using JpegFn = int32_t (*)(HDC, const char*, int32_t, int32_t, int32_t);
using MetaFn = int32_t (*)(HDC, const char*, int32_t, int32_t);
using ToBmpFn = int32_t (*)(const char*, const char*);
} // namespace

int32_t ConvertToJpeg(HDC hdc, const QString& path, int32_t quality, int32_t width, int32_t height)
{
    auto f = kits::picSaveKit().function<JpegFn>("ConvertToJpeg");
    // The encoded path is a temporary that lasts until the call returns, so its pointer is valid
    // only that long.
    return f(hdc, QFile::encodeName(path).constData(), quality, width, height);
}

int32_t ConvertToMetaFile(HDC hdc, const QString& path, int32_t width, int32_t height)
{
    auto f = kits::picSaveKit().function<MetaFn>("ConvertToMetaFile");
    return f(hdc, QFile::encodeName(path).constData(), width, height);
}

int32_t MetaFileToBitMap(const QString& metafilePath, const QString& bmpPath)
{
    auto f = kits::picSaveKit().function<ToBmpFn>("MetaFileToBitMap");
    return f(QFile::encodeName(metafilePath).constData(), QFile::encodeName(bmpPath).constData());
}

} // namespace PicSave
