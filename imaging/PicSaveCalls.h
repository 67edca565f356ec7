#pragma once
// The calls into the metafile and JPEG kit libPicSave.so, bound by name on the first call
// (KitLibrary): a missing library or function raises 53, 48 or 453 in the caller. Each returns
// the kit's status, 0 for success (imaging/kits/PicSave/PicSaveCore.h lists the others).
// Paths go to the kit as the file system's bytes.
#include "imaging/KitLibrary.h"
#include "platform/gdi/gdi.h"

#include <QString>
#include <cstdint>

namespace kits {
KitLibrary& picSaveKit();
}

namespace PicSave {

// The width x height pixels at the top left of hdc as a JPEG file of the given quality (0..100).
int32_t ConvertToJpeg(HDC hdc, const QString& path, int32_t quality, int32_t width, int32_t height);
// The same pixels as an EMF file holding one stretched DIB.
int32_t ConvertToMetaFile(HDC hdc, const QString& path, int32_t width, int32_t height);
// A WMF or EMF file played at its own size onto white, written as a 24-bit BMP file.
int32_t MetaFileToBitMap(const QString& metafilePath, const QString& bmpPath);

} // namespace PicSave
