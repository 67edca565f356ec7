#include "plugins/Blurmix/BlurmixFilter.h"

#include "platform/gdi/MsImg.h"
#include "platform/runtime/Random.h"
#include "plugins/frame/Pixels.h"

namespace blurmix {

int offset() { return static_cast<int>(vb::roundHalfEven(double(vb::Rnd()) * 2 - 1)); }

void Filter(HDC hDc, int w, int h, int n, const frame::FilterHooks& hooks)
{
    HDC work = CreateCompatibleDC(hDc);
    HBITMAP bmp = CreateCompatibleBitmap(hDc, w, h);
    HGDIOBJ old = SelectObject(work, bmp);
    BitBlt(work, 0, 0, w, h, hDc, 0, 0, SRCCOPY);
    if (hooks.caption) hooks.caption(QStringLiteral("Размытие выполнено на 0%"));
    for (int i = 1; i <= n; ++i) {
        for (int j = 0; j <= 5; ++j) {
            const int dx = offset();
            const int dy = offset();
            const BLENDFUNCTION bf{AC_SRC_OVER, 0, static_cast<BYTE>(opacity(j)), 0};
            AlphaBlend(work, dx, dy, w, h, hDc, 0, 0, w, h, bf);
        }
        BitBlt(hDc, 0, 0, w, h, work, 0, 0, SRCCOPY);
        if (hooks.caption) hooks.caption(QStringLiteral("Размытие выполнено на ") + frame::passPercent(i, n) + u'%');
    }
    SelectObject(work, old);
    DeleteObject(bmp);
    DeleteDC(work);
}

} // namespace blurmix
