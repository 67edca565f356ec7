#include "plugins/Colors/ColorsFilter.h"

#include "plugins/frame/Pixels.h"

namespace colors {

std::uint32_t GetClr(HDC hDc, int x, int y, int fR, int fG, int fB)
{
    const frame::Channels c = frame::split(GetPixel(hDc, x, y));
    return frame::recombine(frame::scaled(c.r, fR / 100.0), frame::scaled(c.g, fG / 100.0),
                            frame::scaled(c.b, fB / 100.0));
}

void Filter(HDC hDc, int w, int h, int fR, int fG, int fB, const frame::FilterHooks& hooks)
{
    frame::PixelErrors errors(hooks);
    for (int y = 0; y <= h; ++y) {
        for (int x = 0; x <= w; ++x)
            SetPixel(hDc, x, y, errors.guard([&] { return GetClr(hDc, x, y, fR, fG, fB); }, 0u));
        if (hooks.caption) hooks.caption(QStringLiteral("Замена цветов выполнена на ") + frame::rowPercent(y, h) + u'%');
    }
}

} // namespace colors
