#include "document/modRotate.h"

#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/RuntimeError.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace modRotate {

namespace {

// Round to the nearest whole number, halves to the even one, for 0 <= x < 2^51: adding and
// taking away 1.5 x 2^52 leaves the rounding of the default mode (nothing here lets the
// compiler reassociate it away).
inline double roundEven(double x)
{
    constexpr double kMagic = 6755399441055744.0;
    return (x + kMagic) - kMagic;
}

std::unique_ptr<std::uint32_t[]> buffer(int w, int h)
{
    const size_t pixels = size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0);
    if (pixels > size_t(std::numeric_limits<std::int32_t>::max()) / 4) vb::Raise(vb::errOutOfMemory, QStringLiteral("modRotate"));
    std::unique_ptr<std::uint32_t[]> b(new (std::nothrow) std::uint32_t[pixels ? pixels : 1]);
    if (!b) vb::Raise(vb::errOutOfMemory, QStringLiteral("modRotate"));
    return b;
}

// The header of a buffer: 40 bytes, top-down rows (negative height), 32 bits, no compression.
BITMAPINFO header(int w, int h)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

inline int floorHalf(int twice) { return twice >= 0 ? twice / 2 : -((1 - twice) / 2); }

// Whole multiples of 90 degrees: every sample lies on a pixel centre, so each destination pixel
// is one source pixel. In doubled coordinates every position is a whole number:
// 2·sx = c·(2n + 1 - dW) - s·(2m + 1 - dH) + sW, 2·sy = s·(2n + 1 - dW) + c·(2m + 1 - dH) + sH.
void quarterTurn(const std::uint32_t* src, int sW, int sH, std::uint32_t* dst, int dW, int dH, int c, int s)
{
    for (int m = 0; m < dH; ++m) {
        const int rowY = 2 * m + 1 - dH;
        int x2 = c * (1 - dW) - s * rowY + sW;
        int y2 = s * (1 - dW) + c * rowY + sH;
        std::uint32_t* out = dst + size_t(m) * size_t(dW);
        for (int n = 0; n < dW; ++n, x2 += 2 * c, y2 += 2 * s) {
            const int ix = floorHalf(x2), iy = floorHalf(y2);
            out[n] = ix >= 0 && ix < sW && iy >= 0 && iy < sH ? (src[size_t(iy) * size_t(sW) + size_t(ix)] & 0xFFFFFFu) : 0u;
        }
    }
}

void anyAngle(const std::uint32_t* src, int sW, int sH, std::uint32_t* dst, int dW, int dH, double angle, bool smoothing)
{
    const double cxS = sW * 0.5, cyS = sH * 0.5, cxD = dW * 0.5, cyD = dH * 0.5;
    const double r = angle * (M_PI / 180.0) * -1.0;
    const double c = std::cos(r), s = std::sin(r);
    // dx·c and dx·s per column, dy·s and dy·c per row: the same products, each made once.
    std::unique_ptr<double[]> dxc(new double[size_t(dW) + 1]), dxs(new double[size_t(dW) + 1]);
    for (int n = 0; n < dW; ++n) {
        const double dx = n - cxD;
        dxc[size_t(n)] = dx * c;
        dxs[size_t(n)] = dx * s;
    }
    const double maxX = sW - 1, maxY = sH - 1; // floor(sx) <= sW - 2 is sx < sW - 1
    for (int m = 0; m < dH; ++m) {
        const double dy = m - cyD;
        const double dys = dy * s, dyc = dy * c;
        std::uint32_t* out = dst + size_t(m) * size_t(dW);
        for (int n = 0; n < dW; ++n) {
            const double sx = (dxc[size_t(n)] - dys) + cxS;
            const double sy = (dxs[size_t(n)] + dyc) + cyS;
            if (!(sx >= 0.0 && sx < maxX && sy >= 0.0 && sy < maxY)) {
                out[n] = 0;
                continue;
            }
            const int ix = static_cast<int>(sx), iy = static_cast<int>(sy); // floor: both are >= 0
            const std::uint32_t* p = src + size_t(iy) * size_t(sW) + size_t(ix);
            if (!smoothing) {
                out[n] = p[0] & 0xFFFFFFu;
                continue;
            }
            const double fx = sx - ix, fy = sy - iy;
            const std::uint32_t p00 = p[0], p10 = p[1], p01 = p[sW], p11 = p[size_t(sW) + 1];
            std::uint32_t v = 0;
            for (int shift = 0; shift < 24; shift += 8)
                v |= std::uint32_t(smoothChannel(int(p00 >> shift & 0xFF), int(p01 >> shift & 0xFF), int(p10 >> shift & 0xFF),
                                                 int(p11 >> shift & 0xFF), fx, fy))
                     << shift;
            out[n] = v;
        }
    }
}

} // namespace

RotateBuffers RotateBuffers::make(int sW, int sH, int dW, int dH)
{
    RotateBuffers b;
    b.source = buffer(sW, sH);
    b.destination = buffer(dW, dH);
    b.sW = sW;
    b.sH = sH;
    b.dW = dW;
    b.dH = dH;
    return b;
}

bool RotateBuffers::fits(int w1, int h1, int w2, int h2) const
{
    return source && destination && sW == w1 && sH == h1 && dW == w2 && dH == h2;
}

int smoothChannel(int a, int b, int c, int d, double fx, double fy)
{
    const double left = roundEven((1.0 - fy) * a + fy * b);
    const double right = roundEven((1.0 - fy) * c + fy * d);
    double v = roundEven((1.0 - fx) * left + fx * right);
    if (v < 0.0) v = 0.0;
    if (v > 255.0) v = 255.0;
    return static_cast<int>(v);
}

bool isQuarterTurn(double angle) { return std::isfinite(angle) && std::fmod(angle, 90.0) == 0.0; }

void rotatePixels(const std::uint32_t* src, int sW, int sH, std::uint32_t* dst, int dW, int dH, double angle,
                  bool smoothing)
{
    if (dW <= 0 || dH <= 0) return;
    if (sW <= 0 || sH <= 0) {
        std::memset(dst, 0, size_t(dW) * size_t(dH) * 4);
        return;
    }
    if (isQuarterTurn(angle)) {
        // cos and sin of -angle, exactly.
        static constexpr int kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, -1, 0, 1};
        const int quarter = ((static_cast<int>(std::fmod(angle, 360.0)) / 90) % 4 + 4) % 4;
        quarterTurn(src, sW, sH, dst, dW, dH, kCos[quarter], kSin[quarter]);
        return;
    }
    anyAngle(src, sW, sH, dst, dW, dH, angle, smoothing);
}

void RotatePic(forms::PictureBox& source, forms::PictureBox& destination, double angle, bool smoothing,
               RotateBuffers* buffers)
{
    const int sW = source.innerWidth(), sH = source.innerHeight();
    const int dW = destination.innerWidth(), dH = destination.innerHeight();
    RotateBuffers own;
    if (!buffers || !buffers->fits(sW, sH, dW, dH)) {
        own = RotateBuffers::make(sW, sH, dW, dH);
        buffers = &own;
    }
    // The whole source first: the destination may be the same box.
    if (sW > 0 && sH > 0) {
        BITMAPINFO bi = header(sW, sH);
        forms::Canvas& in = source.canvas();
        GetDIBits(in.keptDC(), in.ImageHandle(), 0, UINT(sH), buffers->source.get(), &bi, DIB_RGB_COLORS);
    }
    rotatePixels(buffers->source.get(), sW, sH, buffers->destination.get(), dW, dH, angle, smoothing);
    destination.Cls();
    if (dW > 0 && dH > 0) {
        BITMAPINFO bi = header(dW, dH);
        forms::Canvas& out = destination.canvas();
        SetDIBits(out.keptDC(), out.ImageHandle(), 0, UINT(dH), buffers->destination.get(), &bi, DIB_RGB_COLORS);
    }
}

} // namespace modRotate
