/*
 * Converts between PNG files and picture objects by way of DIB rows. Loading goes from the kit's
 * rows through a bitmap to a picture; saving copies the picture's bitmap, reads its rows and
 * passes them to the kit. A QImage is first made into a bitmap picture and then takes the same
 * saving path. The functions share no state: header and rows travel as arguments.
 */
#include "imaging/ModPNG.h"

#include "platform/gdi/GdiUser.h"
#include "platform/runtime/RuntimeError.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace ModPNG {

gdi::PicturePtr BitmapToPicture(HBITMAP bitmap, HPALETTE palette)
{
    if (!bitmap) return nullptr;
    PICTDESC desc{};
    desc.cbSizeofstruct = 20;
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bitmap;
    desc.bmp.hpal = palette;
    gdi::PicturePtr pic;
    // TRUE makes the picture the owner of the bitmap. When this fails the bitmap still belongs to
    // the caller, who has to delete it.
    if (OleCreatePictureIndirect(&desc, TRUE, &pic) != S_OK) return nullptr;
    return pic;
}

gdi::PicturePtr DIBToPicture(const std::vector<uint8_t>& rows, const pngkit::PngBitmapInfo& info)
{
    const HDC screen = GetDC(0);
    if (!screen) return nullptr;
    const HBITMAP bmp = CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, rows.data(), info.info(), DIB_RGB_COLORS);
    gdi::PicturePtr pic;
    if (bmp) {
        pic = BitmapToPicture(bmp, nullptr);
        if (!pic) DeleteObject(bmp);
    }
    ReleaseDC(0, screen);
    return pic;
}

gdi::PicturePtr LoadPNG(const QString& path)
{
    try {
        pngkit::PngBitmapInfo info{};
        std::vector<uint8_t> rows;
        if (!pngkit::loadRows(path, info, rows)) return nullptr;
        return DIBToPicture(rows, info);
    } catch (const std::exception&) { // run-time errors and a failed allocation alike
    }
    return nullptr;
}

bool BitmapToDIB(HBITMAP bitmap, std::vector<uint8_t>& rows, pngkit::PngBitmapInfo& info, int32_t& bitDepth)
{
    // A bitmap can be selected into only one device context at a time, so the work is done on a
    // copy and the caller's may stay selected elsewhere.
    const HGDIOBJ copy = CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0);
    if (!copy) return false;
    bool ok = false;
    const HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = nullptr;
    if (mem) {
        old = SelectObject(mem, copy);
        BITMAP bm{};
        if (GetObject(copy, sizeof(bm), &bm) != 0 && bm.bmWidth > 0 && bm.bmHeight > 0) {
            std::memset(&info, 0, sizeof(info));
            info.bmiHeader.biSize = 40;
            info.bmiHeader.biWidth = bm.bmWidth;
            info.bmiHeader.biHeight = -bm.bmHeight;
            info.bmiHeader.biPlanes = 1;
            const int bits = bitDepth != 0 ? bitDepth : (bm.bmBitsPixel > 8 ? 24 : 8);
            info.bmiHeader.biBitCount = static_cast<WORD>(bits);
            // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 is 4,
            // so the stride is 16 bytes for 15 bytes of pixels.
            const size_t stride = ((static_cast<size_t>(bm.bmWidth) * bits + 31) / 32) * 4;
            rows.assign(stride * static_cast<size_t>(bm.bmHeight), 0);
            // At 8 bits the call also fills the colour table behind the header, for which info has
            // its 256 entries.
            ok = GetDIBits(mem, copy, 0, static_cast<UINT>(bm.bmHeight), rows.data(), info.info(), DIB_RGB_COLORS) != 0;
        }
    }
    // The copy has to leave the context first, as DeleteObject fails on a bitmap that is still
    // selected.
    if (mem && old) SelectObject(mem, old);
    DeleteObject(copy);
    if (mem) DeleteDC(mem);
    return ok;
}

bool SavePNG(const gdi::PicturePtr& pic, const QString& path, int32_t bitDepth, int16_t flag)
{
    if (path.isEmpty() || !pic || pic->Type() != PICTYPE_BITMAP) return false;
    std::vector<uint8_t> rows;
    pngkit::PngBitmapInfo info{};
    if (!BitmapToDIB(static_cast<HBITMAP>(pic->Handle()), rows, info, bitDepth)) return false;
    if (info.bmiHeader.biBitCount == 32)
        for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    info.bmiHeader.biHeight = std::abs(info.bmiHeader.biHeight); // the rows stay top row first
    // A flag of -1 reaches the kit as mode 1, and 0 stays 0.
    return pngkit::writeRows(path, rows.data(), info, -static_cast<int32_t>(flag));
}

bool SavePNG(const QImage& pic, const QString& path, int32_t bitDepth, int16_t flag)
{
    if (path.isEmpty() || pic.isNull()) return false;
    const QImage rgb = pic.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> px(static_cast<size_t>(rgb.width()) * rgb.height());
    // Copied row by row, so that px is packed at width * 4 bytes whatever the image's own line
    // length is.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * rgb.width(), rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 4);
    const HBITMAP bmp = CreateBitmap(rgb.width(), rgb.height(), 1, 32, px.data());
    if (!bmp) return false;
    const gdi::PicturePtr p = BitmapToPicture(bmp, nullptr);
    // Only this branch deletes bmp; once the picture exists it owns the bitmap.
    if (!p) {
        DeleteObject(bmp);
        return false;
    }
    return SavePNG(p, path, bitDepth, flag);
}

} // namespace ModPNG
