// libPicSave.so: the metafile and JPEG kit's three exports with the C calling convention.
// Paths are zero-terminated UTF-8 (the file system's bytes), numbers 32-bit signed. Each
// returns a status of PicSaveCore.h, 0 for success. Every file is written whole to a temporary
// file beside the target and renamed over it, so a failed conversion leaves the old file.
#include "imaging/kits/PicSave/PicSaveCore.h"
#include "imaging/kits/KitFile.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/SafeFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>

#define PICSAVE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using picsave::Pixels;
using picsave::Status;

// The width x height pixels at the top left of the device context.
Status readDC(HDC hdc, int32_t width, int32_t height, Pixels& pic)
{
    if (!hdc) return picsave::kNoPicture;
    if (width < 1 || height < 1 || uint64_t(width) * uint64_t(height) > (uint64_t(1) << 27)) return picsave::kBadArguments;
    picsave::Canvas c(width, height);
    if (!c.ok() || !BitBlt(c.dc(), 0, 0, width, height, hdc, 0, 0, SRCCOPY)) return picsave::kNoPicture;
    c.read(pic);
    return picsave::kOk;
}

Status writeWhole(const char* path, const std::vector<uint8_t>& bytes)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return vb::writeFileAtomic(QFile::decodeName(path), data) == vb::WriteStatus::Ok ? picsave::kOk : picsave::kWriteFailed;
}

} // namespace

PICSAVE_EXPORT int32_t ConvertToJpeg(HDC hdc, const char* path, int32_t quality, int32_t width, int32_t height)
{
    if (!path || !*path || quality < 0 || quality > 100) return picsave::kBadArguments;
    Pixels pic;
    Status st = readDC(hdc, width, height, pic);
    if (st != picsave::kOk) return st;
    std::vector<uint8_t> jpeg;
    st = picsave::encodeJpeg(pic, quality, jpeg);
    return st != picsave::kOk ? st : writeWhole(path, jpeg);
}

PICSAVE_EXPORT int32_t ConvertToMetaFile(HDC hdc, const char* path, int32_t width, int32_t height)
{
    if (!path || !*path) return picsave::kBadArguments;
    Pixels pic;
    Status st = readDC(hdc, width, height, pic);
    if (st != picsave::kOk) return st;
    std::vector<uint8_t> emf;
    st = picsave::encodeEmf(pic, emf);
    return st != picsave::kOk ? st : writeWhole(path, emf);
}

PICSAVE_EXPORT int32_t MetaFileToBitMap(const char* metafilePath, const char* bmpPath)
{
    if (!metafilePath || !*metafilePath || !bmpPath || !*bmpPath) return picsave::kBadArguments;
    std::vector<uint8_t> data;
    if (!kitfile::readFile(metafilePath, data)) return picsave::kReadFailed;
    Pixels pic;
    const Status st = picsave::renderMetafile(data.data(), data.size(), pic);
    return st != picsave::kOk ? st : writeWhole(bmpPath, picsave::encodeBmp(pic));
}
