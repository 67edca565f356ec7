#pragma once
// A 3840 x 2160 picture that looks like a screenshot: a flat desktop, windows with title bars
// and lines of text-like glyphs, and a photo-like region (smooth gradients with grain).
// Pixels are blue, green, red, 0 (32 bits), top row first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench_support {

inline std::vector<uint32_t> screenshotPicture(int w = 3840, int h = 2160)
{
    std::vector<uint32_t> px(static_cast<std::size_t>(w) * h, 0x3A6EA5); // desktop blue
    uint32_t seed = 12345;
    auto rnd = [&seed]() { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
    auto fill = [&](int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1 && y < h; ++y)
            for (int x = x0; x < x1 && x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = c;
    };
    // Windows with text.
    const int base[][4] = {{60, 40, 1900, 1300}, {1500, 300, 3700, 1500}, {200, 1400, 2000, 2100}};
    for (const auto& b : base) {
        // The layout is made for 3840 x 2160 and scaled to the picture.
        const int r[4] = {b[0] * w / 3840, b[1] * h / 2160, b[2] * w / 3840, b[3] * h / 2160};
        fill(r[0], r[1], r[2], r[3], 0xF0F0F0);
        fill(r[0], r[1], r[2], r[1] + 32, 0x2B579A);
        fill(r[0] + 8, r[1] + 40, r[2] - 8, r[3] - 8, 0xFFFFFF);
        for (int y = r[1] + 50; y + 14 < r[3] - 10; y += 22) {
            int x = r[0] + 16;
            while (x < r[2] - 40) {
                const int word = 3 + static_cast<int>(rnd() % 9);
                for (int k = 0; k < word && x < r[2] - 40; ++k, x += 8) {
                    const uint32_t glyph = rnd();
                    for (int gy = 0; gy < 12; ++gy)
                        for (int gx = 0; gx < 6; ++gx)
                            if ((glyph >> ((gy * 6 + gx) % 24)) & 1 && (gy + gx) % 3)
                                px[static_cast<std::size_t>(y + gy) * w + x + gx] = (gy == 11) ? 0x808080 : 0x202020;
                }
                x += 8;
            }
        }
    }
    // A photo-like region.
    const int px0 = 2100 * w / 3840, px1 = 3700 * w / 3840, py0 = 1550 * h / 2160, py1 = 2100 * h / 2160;
    for (int y = py0; y < py1; ++y)
        for (int x = px0; x < px1; ++x) {
            const int grain = static_cast<int>(rnd() % 9) - 4;
            auto ch = [grain](int v) { v += grain; return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            const int r = (x - px0) * 255 / (px1 - px0), g = (y - py0) * 255 / (py1 - py0), b = ((x + y) / 7) % 256;
            px[static_cast<std::size_t>(y) * w + x] = (ch(r) << 16) | (ch(g) << 8) | ch(b);
        }
    return px;
}

} // namespace bench_support
