/*
 * Empties a picture box, hands the file to the PSD reader and paints the pixels the reader passes
 * to a callback. The callback runs inside the read and draws straight from the reader's buffer, so
 * no copy is kept here.
 */
#include "imaging/modPSD.h"

#include "imaging/PsdLayers.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/gdi.h"

namespace modPSD {

namespace {

// The merged image at the top left of the box, which grows to hold it.
void DrawPSDImage(const uint32_t* pixels, int W, int H, forms::PictureBox& picBox, int16_t pixelFlag)
{
    // The box only grows here: a side already long enough keeps its size. At 15 twips a pixel, a
    // height of 100 is set as 1500 when pixelFlag is 0.
    if (picBox.ScaleHeight() < H) picBox.setHeight(pixelFlag != 0 ? H : static_cast<double>(H) * forms::Screen::TwipsPerPixelY);
    if (picBox.ScaleWidth() < W) picBox.setWidth(pixelFlag != 0 ? W : static_cast<double>(W) * forms::Screen::TwipsPerPixelX);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = 40;
    bi.bmiHeader.biWidth = W;
    bi.bmiHeader.biHeight = -H; // the library's rows are top row first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biSizeImage = static_cast<DWORD>(W) * H * 4;
    StretchDIBits(picBox.hDC(), 0, 0, W, H, 0, 0, W, H, pixels, &bi, DIB_RGB_COLORS, SRCCOPY);
}

} // namespace

bool LoadPSD(const QString& path, forms::PictureBox& picBox, QString& infoText, int16_t pixelFlag)
{
    infoText.clear();
    picBox.Cls();
    picBox.setPicture(QImage());
    // Shrinking first keeps the size of an earlier, larger picture from surviving the grow-only
    // tests.
    picBox.setHeight(1);
    picBox.setWidth(1);
    picBox.setScaleMode(forms::vbPixels);
    const psd::PsdCalls calls = psd::tlpsdloadCalls();
    const bool ok = psd::readPsd(calls, path, infoText, [&](const uint32_t* px, int w, int h) {
        DrawPSDImage(px, w, h, picBox, pixelFlag);
    });
    if (ok) picBox.Refresh();
    return ok;
}

} // namespace modPSD
