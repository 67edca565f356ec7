#include "plugins/Diagblur/DiagblurFilter.h"

#include <cstdint>

namespace diagblur {

BLENDFUNCTION blendAt(int k)
{
    const std::uint32_t v = std::uint32_t(std::uint16_t(std::int16_t(128 - 40 * k))) << 16;
    return BLENDFUNCTION{BYTE(v & 0xFF), BYTE((v >> 8) & 0xFF), BYTE((v >> 16) & 0xFF), BYTE(v >> 24)};
}

void Filter(HDC hdc, int w, int h)
{
    HDC work = CreateCompatibleDC(hdc);
    HBITMAP bmp = CreateCompatibleBitmap(hdc, w, h);
    HGDIOBJ old = SelectObject(work, bmp);
    for (int k = -2; k <= 4; ++k) AlphaBlend(work, k, k, w, h, hdc, 0, 0, w, h, blendAt(k));
    BitBlt(hdc, 0, 0, w, h, work, 0, 0, SRCCOPY);
    SelectObject(work, old);
    DeleteObject(bmp);
    DeleteDC(work);
}

} // namespace diagblur
