#pragma once
// A memory context with its own bitmap, for the drawing tests.
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/gdi.h"

#include <vector>

namespace gdi_test {

constexpr COLORREF kRed = 0x0000FF;   // COLORREF: red in the low byte
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kWhite = 0xFFFFFF;

// A memory DC holding a DIB section of the given format (top-down unless told), every pixel
// `fill`. Colour tables of 8 bpp or less come from `table` (RGBQUADs).
struct Surface {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    int w, h, bpp;

    Surface(int w_, int h_, int bpp_ = 32, COLORREF fill = 0, bool bottomUp = false,
            std::vector<RGBQUAD> table = {})
        : w(w_), h(h_), bpp(bpp_)
    {
        std::vector<uint8_t> buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* bi = reinterpret_cast<BITMAPINFO*>(buf.data());
        bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi->bmiHeader.biWidth = w;
        bi->bmiHeader.biHeight = bottomUp ? h : -h;
        bi->bmiHeader.biPlanes = 1;
        bi->bmiHeader.biBitCount = static_cast<WORD>(bpp);
        bi->bmiHeader.biClrUsed = static_cast<DWORD>(table.size());
        for (size_t i = 0; i < table.size(); ++i)
            bi->bmiColors[i] = table[i];
        bmp = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bmp);
        if (fill) {
            HBRUSH b = CreateSolidBrush(fill);
            RECT r{0, 0, w, h};
            FillRect(dc, &r, b);
            DeleteObject(b);
        }
    }
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
    void set(int x, int y, COLORREF c) { SetPixel(dc, x, y, c); }
    // The pixels of a row as COLORREFs.
    std::vector<COLORREF> row(int y) const
    {
        std::vector<COLORREF> r;
        for (int x = 0; x < w; ++x)
            r.push_back(at(x, y));
        return r;
    }
    // Counts the pixels of one colour.
    int count(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += at(x, y) == c;
        return n;
    }
    uint8_t* rowBits(int y) const { return gdi::lookupBitmap(bmp)->row(y); }
};

} // namespace gdi_test
