/*
 * Reduces 32-bit pixels to palette indexes by table lookup, with no palette search per pixel. The
 * two setters leave their choice in module state. DitherDib then prepares the palette, copies it
 * to g_palCopy, creates the destination and runs Plain or Diffuse with a lambda that turns one
 * pixel into an index. InitDitherTables has to run before the first reduction: until then the
 * level tables hold zeros and every pixel would get the same index.
 */
#include "imaging/mDither8bpp.h"

#include "imaging/cDib.h"
#include "imaging/cPal8bpp.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace mDither8bpp {
namespace {

const char* const kSource = "mDither8bpp";

vb::Long g_paletteKind = 0;
vb::Long g_ditherKind = 0;

std::array<vb::Long, 16> g_matrix16{}; // at (x mod 4) + 4 * (y mod 4)
std::array<vb::Long, 16> g_matrix51{};
// The range is wider than a byte because ordered dithering adds an offset of -25 to 23 before the
// lookup. L6 itself checks no bounds.
std::array<vb::Long, 332> g_level6{};  // j = -51 .. 280
std::array<vb::Long, 271> g_level16{}; // j = -8 .. 262
std::array<vb::Long, 511> g_err1{}, g_err3{}, g_err5{}, g_err7{}; // e = -255 .. 255
std::array<vb::Byte, 4096> g_inverseMap{};
// Four bytes an entry, blue first, as Diffuse reads it. It must equal the table given to dst, or
// the errors would be measured against the wrong colours.
std::array<vb::Byte, 1024> g_palCopy{};

inline vb::Long L6(int j) { return g_level6[j + 51]; }
inline vb::Long L16(int j) { return g_level16[j + 8]; }

// Searches the palette once for each of 4096 coarse colours. Level n stands for 17 * n, so levels
// 0 to 15 span 0 to 255 exactly. It must run again after each new optimal palette, or inverse()
// would give indexes that belong to the old one.
void BuildInverseMap(const cPal8bpp& pal)
{
    for (int b = 0; b < 16; ++b)
        for (int g = 0; g < 16; ++g)
            for (int r = 0; r < 16; ++r) {
                vb::Byte idx = 0;
                pal.ClosestIndex(static_cast<vb::Byte>(17 * r), static_cast<vb::Byte>(17 * g),
                                 static_cast<vb::Byte>(17 * b), idx);
                g_inverseMap[b * 256 + g * 16 + r] = idx;
            }
}

// The pixel views of one reduction: the 32-bit source (or its working copy) and the 8-bit
// destination, each over its buffer's bits.
struct Views {
    uint8_t* src;     // 4 bytes a pixel, Width a row
    uint8_t* dst;     // BytesPerScanline a row
    vb::Long stride;  // of dst
    vb::Long w, h;
};

// Maps each pixel on its own and only reads the source, so src's own bits can be passed without a
// copy.
template <typename Quantise>
void Plain(const Views& v, Quantise q)
{
    for (vb::Long y = 0; y < v.h; ++y) {
        const uint8_t* s = v.src + static_cast<size_t>(y) * v.w * 4;
        uint8_t* d = v.dst + static_cast<size_t>(y) * v.stride;
        for (vb::Long x = 0; x < v.w; ++x, s += 4)
            d[x] = q(x, y, s[2], s[1], s[0]);
    }
}

// Adds the difference between each pixel and its palette colour to neighbours not yet visited:
// 7/16 right, 5/16 below, 3/16 below left and 1/16 below right. The sums are written into v.src,
// so it must be a working copy. An error of 8 is shared as 4, 2, 2 and 0, which still makes 8.
template <typename Quantise>
void Diffuse(const Views& v, Quantise q)
{
    const vb::Long xMax = v.w - 1, yMax = v.h - 1;
    // The clamp stops a sum from wrapping, so a bright pixel cannot turn dark; whatever exceeds 0
    // to 255 is lost.
    auto give = [&](uint8_t* p, const std::array<vb::Long, 511>& share, int eB, int eG, int eR) {
        p[0] = static_cast<uint8_t>(std::clamp<vb::Long>(p[0] + share[eB + 255], 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp<vb::Long>(p[1] + share[eG + 255], 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp<vb::Long>(p[2] + share[eR + 255], 0, 255));
    };
    const size_t rowBytes = static_cast<size_t>(v.w) * 4;
    for (vb::Long y = 0; y < v.h; ++y) {
        uint8_t* row = v.src + static_cast<size_t>(y) * rowBytes;
        uint8_t* d = v.dst + static_cast<size_t>(y) * v.stride;
        for (vb::Long x = 0; x < v.w; ++x) {
            uint8_t* s = row + x * 4;
            const vb::Byte idx = q(x, y, s[2], s[1], s[0]);
            d[x] = idx;
            const uint8_t* e = g_palCopy.data() + idx * 4;
            const int eB = s[0] - e[0], eG = s[1] - e[1], eR = s[2] - e[2];
            // A total error of 3 or less over the three channels is dropped, and the neighbours
            // keep their values.
            if (std::abs(eB) + std::abs(eG) + std::abs(eR) <= 3)
                continue;
            if (x < xMax)
                give(s + 4, g_err7, eB, eG, eR);
            if (y < yMax) {
                uint8_t* below = s + rowBytes;
                give(below, g_err5, eB, eG, eR);
                if (x < xMax)
                    give(below + 4, g_err1, eB, eG, eR);
                if (x > 0)
                    give(below - 4, g_err3, eB, eG, eR);
            }
        }
    }
}

// Red varies fastest, so levels 5, 0, 1 give 5 + 0 + 36 = 41. The palette from CreateHalftone(4)
// has to follow this order, because no search checks the result.
inline vb::Byte cube(vb::Long r, vb::Long g, vb::Long b) { return static_cast<vb::Byte>(r + 6 * g + 36 * b); }
inline vb::Byte inverse(vb::Long r, vb::Long g, vb::Long b) { return g_inverseMap[b * 256 + g * 16 + r]; }

} // namespace

void InitDitherTables()
{
    static const int bayer[16] = {1, 9, 3, 11, 13, 5, 15, 7, 4, 12, 2, 10, 16, 8, 14, 6};
    for (int i = 0; i < 16; ++i) {
        g_matrix16[i] = bayer[i];
        g_matrix51[i] = static_cast<vb::Long>(vb::roundHalfEven(bayer[i] * 51.0 / 16.0));
    }
    // Rounds to the nearest multiple of 51: 76 gives level 1 and 77 gives level 2.
    for (int j = -51; j <= 280; ++j)
        g_level6[j + 51] = std::clamp<vb::Long>(static_cast<vb::Long>(vb::roundHalfEven(j / 51.0)), 0, 5);
    for (int j = -8; j <= 262; ++j)
        g_level16[j + 8] = std::clamp<vb::Long>(static_cast<vb::Long>(vb::roundHalfEven(j / 17.0)), 0, 15);
    for (int e = -255; e <= 255; ++e) {
        g_err1[e + 255] = static_cast<vb::Long>(vb::roundHalfEven(1.0 * e / 16.0));
        g_err3[e + 255] = static_cast<vb::Long>(vb::roundHalfEven(3.0 * e / 16.0));
        g_err5[e + 255] = static_cast<vb::Long>(vb::roundHalfEven(5.0 * e / 16.0));
        g_err7[e + 255] = static_cast<vb::Long>(vb::roundHalfEven(7.0 * e / 16.0));
    }
}

void SetPaletteType(vb::Long kind) { g_paletteKind = kind; }
void SetDitherMethod(vb::Long method) { g_ditherKind = method; }

void DitherDib(const cDib& src, cDib& dst, cPal8bpp& pal)
{
    if (src.bpp() != 32 || !src.lpBits())
        vb::Raise(5, kSource);
    cDib work;
    if (g_paletteKind == 0) {
        pal.CreateHalftone(4);
    } else if (g_paletteKind == 1) {
        if (!work.CreateFromStdPicture(src.Image(), true))
            vb::Raise(5, kSource);
        vb::Long fx = 0, fy = 0, fw = 0, fh = 0;
        work.GetBestFitInfo(150, 150, fx, fy, fw, fh, false);
        // A very wide or very tall picture still gives a thumbnail of at least one pixel.
        work.Resize(std::max<vb::Long>(fw, 1), std::max<vb::Long>(fh, 1), true);
        pal.CreateOptimal(work, 256, 8, 1, 1, 1);
        BuildInverseMap(pal);
    }
    // Taken only after the palette is built, since both dst and Diffuse work from this copy.
    std::memcpy(g_palCopy.data(), pal.lpPalette(), g_palCopy.size());

    // This replaces the thumbnail that work may still hold, so it must come after CreateOptimal.
    if (g_ditherKind == 2)
        src.CloneTo(work);
    if (!dst.Create(src.Width(), src.Height(), 8))
        vb::Raise(7, kSource);
    dst.SetPalette(std::vector<vb::Byte>(g_palCopy.begin(), g_palCopy.end()));

    const Views v{g_ditherKind == 2 ? work.lpBits() : src.lpBits(), dst.lpBits(), dst.BytesPerScanline(),
                  src.Width(), src.Height()};
    // A working copy without pixels shows up here as a null pointer, before Diffuse would write
    // through it.
    if (g_ditherKind == 2 && !v.src)
        vb::Raise(7, kSource);

    if (g_paletteKind == 0) {
        switch (g_ditherKind) {
        case 0:
            Plain(v, [](vb::Long, vb::Long, int r, int g, int b) { return cube(L6(r), L6(g), L6(b)); });
            break;
        case 1:
            Plain(v, [](vb::Long x, vb::Long y, int r, int g, int b) {
                // The offset depends on the position, so a flat area mixes two levels. Red 30
                // becomes 53 at (0, 0), where t is 23, and gives level 1; at (0, 3) t is -25 and
                // it gives level 0.
                const int t = 26 - g_matrix51[(x & 3) + 4 * (y & 3)];
                return cube(L6(r + t), L6(g + t), L6(b + t));
            });
            break;
        case 2:
            Diffuse(v, [](vb::Long, vb::Long, int r, int g, int b) { return cube(L6(r), L6(g), L6(b)); });
            break;
        default: break;
        }
    } else if (g_paletteKind == 1) {
        switch (g_ditherKind) {
        case 0:
            Plain(v, [](vb::Long, vb::Long, int r, int g, int b) { return inverse(L16(r), L16(g), L16(b)); });
            break;
        case 1:
            Plain(v, [](vb::Long x, vb::Long y, int r, int g, int b) {
                // Here t runs from -8 to 7, about half a step of 17 either way, which keeps the
                // index within g_level16.
                const int t = 8 - g_matrix16[(x & 3) + 4 * (y & 3)];
                return inverse(L16(r + t), L16(g + t), L16(b + t));
            });
            break;
        case 2:
            Diffuse(v, [](vb::Long, vb::Long, int r, int g, int b) { return inverse(L16(r), L16(g), L16(b)); });
            break;
        default: break;
        }
    }
}

// Any n other than 1, 3 or 5 reads the 7/16 table. Errors outside -255 to 255 are clamped first.
vb::Long ErrShare(int n, int e)
{
    const auto& t = n == 1 ? g_err1 : n == 3 ? g_err3 : n == 5 ? g_err5 : g_err7;
    return t[std::clamp(e, -255, 255) + 255];
}
vb::Long Level6(int j) { return L6(std::clamp(j, -51, 280)); }
vb::Long Level16(int j) { return L16(std::clamp(j, -8, 262)); }
vb::Long Matrix16(int x, int y) { return g_matrix16[(x & 3) + 4 * (y & 3)]; }
vb::Long Matrix51(int x, int y) { return g_matrix51[(x & 3) + 4 * (y & 3)]; }

} // namespace mDither8bpp
