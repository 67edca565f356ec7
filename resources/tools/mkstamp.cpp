// Draws the default stamp, a small smiling face, into an icon file: one 32x32 image, 32 bits
// per pixel with alpha, and the 1-bit AND mask (set where the picture is fully transparent).
//     mkstamp <file.ico>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 32;

struct Rgba {
    double r, g, b, a;
};

// The face at one point (pixel units, y down): outline, yellow disc, eyes and smile.
Rgba face(double x, double y)
{
    const double cx = 16, cy = 16;
    const double d = std::hypot(x - cx, y - cy);
    Rgba c{0, 0, 0, 0};
    const Rgba outline{0.35, 0.22, 0.0, 1}, yellow{1.0, 0.85, 0.15, 1}, dark{0.2, 0.12, 0.0, 1};
    if (d <= 15.0) c = outline;
    if (d <= 13.6) c = yellow;
    // Eyes: upright ellipses.
    for (double ex : {11.5, 20.5}) {
        const double u = (x - ex) / 1.8, v = (y - 12.0) / 2.8;
        if (u * u + v * v <= 1) c = dark;
    }
    // Smile: the lower part of a ring.
    const double ds = std::hypot(x - cx, y - 15.0);
    if (y > 17.5 && ds >= 6.6 && ds <= 8.4) c = dark;
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkstamp <file.ico>\n");
        return 2;
    }
    // 4 x 4 samples per pixel for smooth edges.
    std::vector<Rgba> px(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const Rgba s = face(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                    sum.r += s.r * s.a;
                    sum.g += s.g * s.a;
                    sum.b += s.b * s.a;
                    sum.a += s.a;
                }
            Rgba& p = px[y * kSize + x];
            p.a = sum.a / 16;
            if (sum.a > 0) p = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, p.a};
        }

    std::vector<std::uint8_t> out;
    auto u8 = [&](unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); };
    auto u16 = [&](unsigned v) { u8(v & 0xff); u8((v >> 8) & 0xff); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xffff); u16(v >> 16); };
    const std::uint32_t xorBytes = kSize * kSize * 4, andBytes = kSize * 4; // mask rows: 32 bits each
    const std::uint32_t imageBytes = 40 + xorBytes + andBytes;
    // ICONDIR and its one entry.
    u16(0); u16(1); u16(1);
    u8(kSize); u8(kSize); u8(0); u8(0); u16(1); u16(32); u32(imageBytes); u32(6 + 16);
    // BITMAPINFOHEADER: the height counts the colour image and the mask.
    u32(40); u32(kSize); u32(kSize * 2); u16(1); u16(32); u32(0); u32(xorBytes + andBytes);
    u32(0); u32(0); u32(0); u32(0);
    // The colour image, bottom row first, B G R A.
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            const Rgba& p = px[y * kSize + x];
            const unsigned a = static_cast<unsigned>(std::lround(std::clamp(p.a, 0.0, 1.0) * 255));
            auto ch = [&](double v) { return a ? static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255)) : 0u; };
            u8(ch(p.b)); u8(ch(p.g)); u8(ch(p.r)); u8(a);
        }
    // The AND mask, bottom row first, most significant bit = leftmost pixel.
    for (int y = kSize - 1; y >= 0; --y)
        for (int byte = 0; byte < kSize / 8; ++byte) {
            unsigned bits = 0;
            for (int b = 0; b < 8; ++b)
                if (std::lround(px[y * kSize + byte * 8 + b].a * 255) == 0) bits |= 0x80u >> b;
            u8(bits);
        }

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "mkstamp: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
