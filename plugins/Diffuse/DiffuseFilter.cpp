#include "plugins/Diffuse/DiffuseFilter.h"

#include "platform/runtime/Random.h"
#include "plugins/frame/Pixels.h"

namespace diffuse {

int RndSign() { return double(vb::Rnd()) + 0.45555 > 1 ? 1 : -1; }

int getRnd(bool PoX, Mode mode, int m)
{
    int s = mode == Mode::Sluch ? RndSign() : 0;
    if (PoX) {
        if (mode == Mode::Sverhu) s = RndSign();
        if (mode == Mode::Sprava) s = 1;
    } else {
        if (mode == Mode::Sprava) s = RndSign();
        else if (mode == Mode::Sverhu) s = 1;
    }
    return static_cast<int>(vb::roundHalfEven(double(vb::Rnd()) * m * s));
}

void Filter(HDC hDc, int w, int h, int m, Mode mode, const frame::FilterHooks& hooks)
{
    vb::Randomize();
    for (int y = 0; y <= h; ++y) {
        for (int x = 0; x <= w; ++x) {
            const int dx = getRnd(true, mode, m);
            const int dy = getRnd(false, mode, m);
            const COLORREF c = GetPixel(hDc, x, y);
            SetPixel(hDc, x + dx, y + dy, c);
        }
        if (hooks.caption) hooks.caption(QStringLiteral("Диффузия выполнена на ") + frame::rowPercent(y, h) + u'%');
    }
}

} // namespace diffuse
