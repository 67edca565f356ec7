/*
 * Moves pixels between TGA files and a picture box, holding colours as 0x00BBGGRR with the top row
 * first in both directions. Loading decodes the whole file, sizes the box and only then draws.
 * Saving gathers the box's kept image into the same layout, has it encoded and replaces the target
 * file in one step.
 */
#include "imaging/modTGA.h"

#include "imaging/FileBytes.h"
#include "imaging/codec/TgaCodec.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/SafeFile.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace modTGA {

namespace {

// Draws width x height colours (0x00BBGGRR, top row first) at (0, 0) of a device context in
// one clipped call of the drawing layer.
void drawColours(HDC dc, int width, int height, const std::vector<uint32_t>& colours)
{
    if (width <= 0 || height <= 0) return;
    std::vector<uint32_t> bgrx(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        const uint32_t c = colours[i];
        // Swaps red and blue for the 32-bit DIB: 0x00332211 (red 11, green 22, blue 33 in hex)
        // becomes 0x00112233, whose bytes in memory are 33, 22, 11.
        bgrx[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = 40;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, bgrx.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

} // namespace

bool LoadTGA(const QString& path, forms::PictureBox& picBox, int16_t pixelFlag)
{
    picBox.Cls();
    QByteArray file;
    // An empty file is treated like an unreadable one. The box is already cleared, so it is
    // refreshed to show that.
    if (!imaging_detail::readWholeFile(path, file) || file.isEmpty()) {
        picBox.Refresh();
        return false;
    }
    const codec::TgaImage img =
        codec::decodeTga(reinterpret_cast<const uint8_t*>(file.constData()), static_cast<size_t>(file.size()));
    if (img.status == codec::TgaImage::Refused) {
        picBox.Refresh();
        return false;
    }
    if (img.status == codec::TgaImage::SizeOverflow) vb::Raise(vb::errOverflow, QStringLiteral("modTGA"));

    // The box takes the image's size (and its border's 4 pixels), as signed 16-bit numbers.
    const int border = picBox.BorderStyle() == 1 ? 4 : 0;
    const int w = img.width + border, h = img.height + border;
    // The border counts towards the limit: with one, an image 32763 pixels wide still fits, while
    // 32764 gives 32768 and raises.
    if (w > 32767 || h > 32767) vb::Raise(vb::errOverflow, QStringLiteral("modTGA"));
    if (pixelFlag != 0) {
        picBox.setWidth(w);
        picBox.setHeight(h);
    } else {
        picBox.setWidth(static_cast<double>(w) * forms::Screen::TwipsPerPixelX);
        picBox.setHeight(static_cast<double>(h) * forms::Screen::TwipsPerPixelY);
    }
    // These two errors come after the sizing, so a caller that catches them finds the box cleared
    // and already at the new size.
    if (img.status == codec::TgaImage::MapTooDeep) vb::Raise(vb::errSubscript, QStringLiteral("modTGA"));
    if (img.status == codec::TgaImage::RowOverflow) vb::Raise(vb::errOverflow, QStringLiteral("modTGA"));
    if (img.status == codec::TgaImage::Drawn) {
        drawColours(picBox.hDC(), img.width, img.height, img.pixels);
        // A lasting side effect on the box: its foreground colour changes when the decoder reports
        // a run and stays as it was otherwise.
        if (img.hadRun) picBox.setForeColor(img.lastRunColor);
    }
    picBox.Refresh();
    return true;
}

bool SaveTGA(const QString& path, forms::PictureBox& picBox, int32_t mode)
{
    // This comes before the sizes and pixels are read, because the pixels are taken from the box's
    // persistent image.
    picBox.setAutoRedraw(true);
    // A half goes to the even neighbour in the default rounding mode: 100.5 gives 100 and 101.5
    // gives 102.
    const int w = static_cast<int>(std::nearbyint(picBox.ScaleWidth()));
    const int h = static_cast<int>(std::nearbyint(picBox.ScaleHeight()));
    if (w < 0 || h < 0 || w > 32767 || h > 32767) return false;
    // Every pixel as GetPixel gives it on the box's persistent image (read from its memory;
    // outside the image GetPixel fails, CLR_INVALID, whose low bytes are white).
    std::vector<uint32_t> colours(static_cast<size_t>(w) * h, 0xFFFFFF);
    const QImage kept = picBox.canvas().keptImage();
    // Only the part common to both sizes is copied. Where the kept image is smaller than the scale
    // area, the white fill remains, and no row is read past its end.
    const int kw = std::min(w, kept.width()), kh = std::min(h, kept.height());
    for (int y = 0; y < kh; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(kept.constScanLine(y));
        for (int x = 0; x < kw; ++x) {
            const uint32_t p = row[x]; // B, G, R, X
            // The same swap as in drawColours, in the other direction: blue leaves the low byte
            // and red takes its place.
            colours[static_cast<size_t>(y) * w + x] = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
        }
    }
    const std::vector<uint8_t> bytes = codec::encodeTga(w, h, colours.data(), mode);
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return vb::writeFileAtomic(path, data) == vb::WriteStatus::Ok;
}

} // namespace modTGA
