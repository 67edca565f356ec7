#pragma once
// ModPNG: PNG files through the PNG kit libmpng.so (PngKitCalls), turned into picture objects,
// and bitmap pictures turned into DIB rows for the kit.
#include "imaging/PngKitCalls.h"
#include "platform/gdi/Picture.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace ModPNG {

// Nothing (nullptr) on any failure, the kit's absence included; never a message.
gdi::PicturePtr LoadPNG(const QString& path);

// bitDepth 8, 24, 32, or 0 for automatic (24 for a bitmap of more than 8 bits a pixel, else
// 8). True when the kit wrote the file. Only bitmap pictures are saved (the save path passes
// nothing else): an icon, a metafile or no picture gives False. A missing kit raises.
// At 32 bits the fourth byte of every pixel is set to 255, so the file is opaque.
bool SavePNG(const gdi::PicturePtr& pic, const QString& path, int32_t bitDepth, int16_t flag);
// The same for a picture held as an image (a picture box's Picture).
bool SavePNG(const QImage& pic, const QString& path, int32_t bitDepth, int16_t flag);

gdi::PicturePtr BitmapToPicture(HBITMAP bitmap, HPALETTE palette);
gdi::PicturePtr DIBToPicture(const std::vector<uint8_t>& rows, const pngkit::PngBitmapInfo& info);
// The rows (top row first, negative height) and the header of a copy of the bitmap; the
// bitmap itself is left alone.
bool BitmapToDIB(HBITMAP bitmap, std::vector<uint8_t>& rows, pngkit::PngBitmapInfo& info, int32_t& bitDepth);

} // namespace ModPNG
