#include "plugins/Button/ButtonFilter.h"

#include "plugins/frame/Pixels.h"

namespace button {

void GetClr(HDC hDc, int x, int y, double koef)
{
    const frame::Channels c = frame::split(GetPixel(hDc, x, y));
    SetPixel(hDc, x, y, frame::recombine(frame::scaled(c.r, koef), frame::scaled(c.g, koef), frame::scaled(c.b, koef)));
}

void Filter(HDC hDc, int w, int h, int s, int Hjark, const frame::FilterHooks& hooks)
{
    frame::PixelErrors errors(hooks);
    const double k = (100 - Hjark) / 100.0;
    auto pixel = [&](int x, int y, double koef) {
        // The routine's error handler leaves the pixel black.
        const bool ok = errors.guard([&] { GetClr(hDc, x, y, koef); return true; }, false);
        if (!ok) SetPixel(hDc, x, y, 0);
    };
    auto caption = [&](const char16_t* text) {
        if (hooks.caption) hooks.caption(QString::fromUtf16(text));
    };
    // 1: top.
    for (int y = 0; y <= s; ++y) {
        for (int x = y; x <= w - y; ++x) pixel(x, y, 1 / (k + 0.1));
        caption(u"Выполнено на 25%");
    }
    // 2: left.
    for (int x = 0; x <= s; ++x) {
        for (int y = x + 1; y <= h - x; ++y) pixel(x, y, 1 / k);
        caption(u"Выполнено на 50%");
    }
    // 3: bottom.
    for (int y = h - s; y <= h; ++y) {
        for (int x = h - y; x <= w - (h - y); ++x) pixel(x, y, k + 0.1);
        caption(u"Выполнено на 75%");
    }
    // 4: right.
    for (int x = w - s; x <= w; ++x) {
        for (int y = w - x; y <= h - (w - x) - 1; ++y) pixel(x, y, k);
        caption(u"Выполнено на 98%");
    }
}

} // namespace button
