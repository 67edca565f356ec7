/*
 * Reads a whole PCX file into memory, decodes it and wraps the pixels in a bitmap held by a
 * picture object. Images of 8 bits go through picture8, which adds a palette, and the rest through
 * picture24; both end in makePicture. Nearly every failure ends in cannotLoad, so the caller sees
 * a null picture.
 */
#include "imaging/modPcxReader.h"

#include "imaging/FileBytes.h"
#include "imaging/codec/PcxCodec.h"
#include "platform/forms/MsgBox.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/runtime/RuntimeError.h"

#include <QFileInfo>

#include <new>
#include <vector>

namespace modPcxReader {

namespace {

const QString kTitle = QStringLiteral("Ошибка открытия");

gdi::PicturePtr fail(const QString& text, bool quiet)
{
    if (!quiet) forms::MsgBox(text, forms::vbOKOnly | forms::vbCritical, kTitle);
    return nullptr;
}

gdi::PicturePtr cannotLoad(bool quiet) { return fail(QStringLiteral("Не удаётся загрузить PCX файл!"), quiet); }

// A screen-compatible bitmap from a top-down DIB, in a picture object that owns it (and the
// palette, if any).
gdi::PicturePtr makePicture(const BITMAPINFO* info, const void* bits, HPALETTE palette)
{
    // The bitmap takes its format from the screen's device context, which is given back whether or
    // not the bitmap was made.
    const HDC screen = GetDC(0);
    const HBITMAP bmp = screen ? CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS) : nullptr;
    if (screen) ReleaseDC(0, screen);
    if (!bmp) {
        // The palette belongs to this function from the call on: picture8 keeps no handle to it,
        // so a failed exit must delete it here.
        if (palette) DeleteObject(palette);
        return nullptr;
    }
    PICTDESC desc{};
    desc.cbSizeofstruct = sizeof(PICTDESC);
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = bmp;
    desc.bmp.hpal = palette;
    gdi::PicturePtr pic;
    // TRUE makes the picture object the owner of both handles. They are deleted by hand only when
    // no object came out of the call.
    if (OleCreatePictureIndirect(&desc, TRUE, &pic) != S_OK || !pic) {
        DeleteObject(bmp);
        if (palette) DeleteObject(palette);
        return nullptr;
    }
    return pic;
}

gdi::PicturePtr picture24(const codec::PcxImage& img)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = 40;
    bi.bmiHeader.biWidth = img.width;
    bi.bmiHeader.biHeight = -img.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    return makePicture(&bi, img.bgrx.data(), nullptr);
}

gdi::PicturePtr picture8(const codec::PcxImage& img)
{
    struct { BITMAPINFOHEADER h; RGBQUAD c[256]; } info{};
    info.h.biSize = 40;
    info.h.biWidth = img.width;
    info.h.biHeight = -img.height;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    // The image's palette is in red, green, blue order and RGBQUAD starts with blue, hence 2, 1,
    // 0. The logical palette below takes the same entries as 0, 1, 2.
    for (int i = 0; i < 256; ++i) info.c[i] = RGBQUAD{img.palette[i][2], img.palette[i][1], img.palette[i][0], 0};
    // Rows padded to a multiple of 4 bytes.
    const size_t stride = (static_cast<size_t>(img.width) + 3) & ~size_t(3);
    // A width of 5 gives a stride of (5 + 3) & ~3 = 8. The decoded indexes are packed without
    // padding, so rows are copied one at a time and the 3 spare bytes stay 0.
    std::vector<uint8_t> rows(stride * img.height, 0);
    for (int y = 0; y < img.height; ++y)
        std::copy_n(img.indexes.data() + static_cast<size_t>(y) * img.width, img.width, rows.data() + stride * y);
    // LOGPALETTE already contains one entry, so 255 more make the 256.
    std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) pal->palPalEntry[i] = PALETTEENTRY{img.palette[i][0], img.palette[i][1], img.palette[i][2], 0};
    return makePicture(reinterpret_cast<const BITMAPINFO*>(&info), rows.data(), CreatePalette(pal));
}

} // namespace

gdi::PicturePtr LoadPCX(const QString& path, bool quiet)
{
    // A run-time error or a lack of memory while reading or decoding ends in the same message as
    // an unreadable file.
    try {
        if (!QFileInfo(path).isFile()) return cannotLoad(quiet);
        QByteArray file;
        if (!imaging_detail::readWholeFile(path, file)) return cannotLoad(quiet);
        const codec::PcxImage img =
            codec::decodePcx(reinterpret_cast<const uint8_t*>(file.constData()), static_cast<size_t>(file.size()));
        switch (img.status) {
        case codec::PcxImage::PlanesUnknown: return nullptr;
        case codec::PcxImage::NoPalette:
            return fail(QStringLiteral("Указанный PCX файл не имеет 256 цветных палитр. Это не возможно читать!"), quiet);
        case codec::PcxImage::Failed: return cannotLoad(quiet);
        case codec::PcxImage::Ok: break;
        }
        gdi::PicturePtr pic = img.bits == 8 ? picture8(img) : picture24(img);
        return pic ? pic : cannotLoad(quiet);
    } catch (const vb::RuntimeError&) {
    } catch (const std::bad_alloc&) {
    }
    return cannotLoad(quiet);
}

} // namespace modPcxReader
