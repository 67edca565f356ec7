/*
 * Draws one-bit images into a picture box and reduces a box's picture to one-bit files. Loading
 * decodes the file, sizes the box and paints it through a 32-bit DIB. Saving first brings the
 * picture down to five greys, through a paletted bitmap or, failing that, by comparing colours
 * directly, and gives one grey level per pixel to the encoder. Run-time errors and lack of memory
 * are caught in both directions and become a False result.
 */
#include "imaging/modWBmp.h"

#include "imaging/FileBytes.h"
#include "imaging/codec/WbmpCodec.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/SafeFile.h"

#include <QFileInfo>

#include <cmath>
#include <new>
#include <vector>

namespace modWBmp {

namespace {

const QString kFormat = QStringLiteral("Не могу загрузить рисунок. Неверный формат файла...");
const QString kError = QStringLiteral("Произошла ошибка");

void say(const QString& text) { forms::MsgBox(text, forms::vbOKOnly); }

} // namespace

QString ByteToBits(uint8_t b)
{
    QString s;
    for (int i = 7; i >= 0; --i) s += QChar(u'0' + ((b >> i) & 1));
    return s;
}

uint8_t BitsToByte(const QString& s)
{
    int v = 0;
    for (QChar c : s) {
        // Each digit doubles what is held so far: "101" goes 1, 2, 5. Any character other than 1
        // counts as 0.
        v = v * 2 + (c == u'1' ? 1 : 0);
        // Tested inside the loop, so a long text raises before v can outgrow an int. The value
        // counts and not the length: "0000000011" is still 3.
        if (v > 255) vb::Raise(vb::errOverflow, QStringLiteral("modWBmp"));
    }
    return static_cast<uint8_t>(v);
}

uint8_t PixelGrey(HDC dc, int x, int y)
{
    const COLORREF c = GetPixel(dc, x, y);
    // CLR_INVALID has all its bits set, so without this test a point outside the surface would
    // come out as 255, white.
    if (c == CLR_INVALID) return 0;
    const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
    // Adding 1 before the division rounds to the nearest: a sum of 4 gives 5 / 3 = 1 and a sum of
    // 5 gives 6 / 3 = 2. White, 765, gives 766 / 3 = 255 and still fits the byte.
    return static_cast<uint8_t>((sum + 1) / 3);
}

bool LoadWBMP(const QString& path, forms::PictureBox& picBox, int16_t pixelFlag, bool quiet)
{
    auto tell = [quiet](const QString& text) {
        if (!quiet) say(text);
    };
    try {
        picBox.Cls();
        // Tested ahead of the read so that a missing file gets its own message instead of the
        // general one.
        if (!QFileInfo(path).isFile()) {
            tell(QStringLiteral("Файл не найден."));
            return false;
        }
        QByteArray file;
        if (!imaging_detail::readWholeFile(path, file)) {
            tell(kError);
            return false;
        }
        const codec::WbmpImage img =
            codec::decodeWbmp(reinterpret_cast<const uint8_t*>(file.constData()), static_cast<size_t>(file.size()));
        if (img.status != codec::WbmpImage::Ok) {
            // A size beyond the range of a Long is a run-time error of the reading.
            tell(img.status == codec::WbmpImage::Overflow ? kError : kFormat);
            return false;
        }
        // The box is sized in its container's units: at 15 twips a pixel, an image 100 wide sets a
        // width of 1500, or 100 when pixelFlag is not 0.
        const double kx = pixelFlag != 0 ? 1.0 : forms::Screen::TwipsPerPixelX;
        const double ky = pixelFlag != 0 ? 1.0 : forms::Screen::TwipsPerPixelY;
        picBox.setWidth(img.width * kx);
        picBox.setHeight(img.height * ky);
        // White (red, green and blue 255) and black, drawn in one clipped call.
        std::vector<uint32_t> bgrx(img.white.size());
        for (size_t i = 0; i < bgrx.size(); ++i) bgrx[i] = img.white[i] ? 0x00FFFFFFu : 0u;
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = 40;
        bi.bmiHeader.biWidth = img.width;
        // The negative height marks the rows as top row first.
        bi.bmiHeader.biHeight = -img.height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        StretchDIBits(picBox.hDC(), 0, 0, img.width, img.height, 0, 0, img.width, img.height, bgrx.data(), &bi,
                      DIB_RGB_COLORS, SRCCOPY);
        picBox.Refresh();
        return true;
    } catch (const vb::RuntimeError&) {
    } catch (const std::bad_alloc&) {
    }
    tell(kError);
    return false;
}

bool SaveWBMP(const QString& path, forms::PictureBox& picBox)
{
    HDC mem = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ old = nullptr;
    // The order matters: GDI does not delete a bitmap that is still selected into a device
    // context, so the earlier one is selected back first. The handles are then cleared, which lets
    // the function run again on the failure path without freeing anything twice.
    auto release = [&]() {
        if (mem && old) SelectObject(mem, old);
        if (dib) DeleteObject(dib);
        if (mem) DeleteDC(mem);
        mem = nullptr;
        dib = nullptr;
        old = nullptr;
    };
    try {
        picBox.setAutoRedraw(true);
        // The limit applies before rounding: a width of 255.4 is refused although it would round
        // to 255.
        if (picBox.ScaleWidth() > 255 || picBox.ScaleHeight() > 255) {
            say(QStringLiteral("Слишком больщой рисунок. Размеры рисунка не должны превшать 255 x 255 пикселей.") +
                QStringLiteral("\r\n") + QStringLiteral("Сначала уменьшите рисунок."));
            return false;
        }
        const int w = static_cast<int>(std::nearbyint(picBox.ScaleWidth()));
        const int h = static_cast<int>(std::nearbyint(picBox.ScaleHeight()));

        // The grey quantisation table: a bitmap of 8 bits a pixel whose colours are the five
        // greys (the rest black); copying the picture into it takes each pixel to its nearest.
        struct { BITMAPINFOHEADER h; RGBQUAD c[256]; } info{};
        info.h.biSize = 40;
        info.h.biWidth = w;
        // A positive height stores the bottom row first. That has no effect here, since the pixels
        // are read back by coordinates through GetPixel.
        info.h.biHeight = h;
        info.h.biPlanes = 1;
        info.h.biBitCount = 8;
        const BYTE greys[5] = {0, 64, 128, 192, 255};
        for (int i = 0; i < 5; ++i) info.c[i] = RGBQUAD{greys[i], greys[i], greys[i], 0};
        std::vector<uint8_t> levels(static_cast<size_t>(w) * h, 0);
        void* bits = nullptr;
        // A side of 0 skips the drawing calls, and the encoder then gets an empty buffer with the
        // sizes as they are.
        if (w > 0 && h > 0) {
            dib = CreateDIBSection(picBox.hDC(), reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
            mem = CreateCompatibleDC(nullptr);
            if (dib && mem) {
                old = SelectObject(mem, dib);
                BitBlt(mem, 0, 0, w, h, picBox.hDC(), 0, 0, SRCCOPY);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) levels[static_cast<size_t>(y) * w + x] = PixelGrey(mem, x, y);
            } else {
                // Without the table, the nearest of the five greys by distance in red, green, blue.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const COLORREF c = GetPixel(picBox.hDC(), x, y);
                        // An unreadable pixel becomes black, as in PixelGrey, so both branches
                        // agree on it.
                        levels[static_cast<size_t>(y) * w + x] = c == CLR_INVALID ? 0 : codec::wbmpQuantise(c);
                    }
            }
        }
        // From here on only the levels are needed, so the drawing objects go before the encoding
        // and the write.
        release();
        const std::vector<uint8_t> bytes = codec::encodeWbmp(w, h, levels.data());
        const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        // A write that fails does not throw: it falls through to the same message and False as a
        // caught error.
        if (vb::writeFileAtomic(path, data) == vb::WriteStatus::Ok) return true;
    } catch (const vb::RuntimeError&) {
    } catch (const std::bad_alloc&) {
    }
    release();
    say(kError);
    return false;
}

} // namespace modWBmp
