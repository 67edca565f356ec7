#include "document/modRotate.h"

#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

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

// One channel of the smoothing with the weights given: gy = 1 - fy, gx = 1 - fx (the same
// doubles the formula makes).
inline int smooth(int a, int b, int c, int d, double fx, double gx, double fy, double gy)
{
    const double left = roundEven(gy * a + fy * b);
    const double right = roundEven(gy * c + fy * d);
    double v = roundEven(gx * left + fx * right);
    if (v < 0.0) v = 0.0;
    if (v > 255.0) v = 255.0;
    return static_cast<int>(v);
}

inline int floorHalf(int twice) { return twice >= 0 ? twice / 2 : -((1 - twice) / 2); }

// Narrows [from, to) to the columns n for which 0 <= start + step·n < size, as [from, to).
void inside(int start, int step, int size, int& from, int& to)
{
    if (step == 0) {
        if (start < 0 || start >= size) from = to = 0;
        return;
    }
    // step is 1 or -1.
    const int a = step > 0 ? -start : start - (size - 1);
    const int b = step > 0 ? size - start : start + 1;
    from = std::max(from, a);
    to = std::min(to, b);
}

// Whole multiples of 90 degrees: every sample lies on a pixel centre, so each destination pixel
// is one source pixel. In doubled coordinates every position is a whole number:
// 2·sx = c·(2n + 1 - dW) - s·(2m + 1 - dH) + sW, 2·sy = s·(2n + 1 - dW) + c·(2m + 1 - dH) + sH,
// so along a row the source column moves by c and the source row by s per pixel.
void quarterTurn(const std::uint32_t* src, int sW, int sH, std::uint32_t* dst, int dW, int dH, int c, int s)
{
    const std::ptrdiff_t step = c + std::ptrdiff_t(s) * sW;
    for (int m = 0; m < dH; ++m) {
        const int rowY = 2 * m + 1 - dH;
        const int ix0 = floorHalf(c * (1 - dW) - s * rowY + sW);
        const int iy0 = floorHalf(s * (1 - dW) + c * rowY + sH);
        int from = 0, to = dW;
        inside(ix0, c, sW, from, to);
        inside(iy0, s, sH, from, to);
        std::uint32_t* out = dst + size_t(m) * size_t(dW);
        if (to <= from) {
            std::memset(out, 0, size_t(dW) * 4);
            continue;
        }
        std::memset(out, 0, size_t(from) * 4);
        const std::uint32_t* in = src + (std::ptrdiff_t(iy0 + s * from) * sW + ix0 + c * from);
        for (int n = from; n < to; ++n, in += step) out[n] = *in & 0xFFFFFFu;
        std::memset(out + to, 0, size_t(dW - to) * 4);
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
            const double fx = sx - ix, fy = sy - iy, gx = 1.0 - fx, gy = 1.0 - fy;
            const std::uint32_t p00 = p[0], p10 = p[1], p01 = p[sW], p11 = p[size_t(sW) + 1];
            std::uint32_t v = 0;
            for (int shift = 0; shift < 24; shift += 8)
                v |= std::uint32_t(smooth(int(p00 >> shift & 0xFF), int(p01 >> shift & 0xFF), int(p10 >> shift & 0xFF),
                                          int(p11 >> shift & 0xFF), fx, gx, fy, gy))
                     << shift;
            out[n] = v;
        }
    }
}

} // namespace

RotateBuffers::~RotateBuffers() { release(); }

RotateBuffers::RotateBuffers(RotateBuffers&& other) noexcept { *this = std::move(other); }

RotateBuffers& RotateBuffers::operator=(RotateBuffers&& other) noexcept
{
    if (this != &other) {
        release();
        sourceBitmap_ = std::exchange(other.sourceBitmap_, nullptr);
        destinationBitmap_ = std::exchange(other.destinationBitmap_, nullptr);
        source_ = std::exchange(other.source_, nullptr);
        destination_ = std::exchange(other.destination_, nullptr);
        sW_ = other.sW_;
        sH_ = other.sH_;
        dW_ = other.dW_;
        dH_ = other.dH_;
    }
    return *this;
}

void RotateBuffers::release()
{
    if (sourceBitmap_) DeleteObject(static_cast<HBITMAP>(sourceBitmap_));
    if (destinationBitmap_) DeleteObject(static_cast<HBITMAP>(destinationBitmap_));
    sourceBitmap_ = destinationBitmap_ = nullptr;
    source_ = destination_ = nullptr;
}

RotateBuffers RotateBuffers::make(int sW, int sH, int dW, int dH)
{
    RotateBuffers b;
    // One buffer; none for a picture of no pixels.
    auto one = [](int w, int h, void*& bitmap, std::uint32_t*& bits) {
        if (w <= 0 || h <= 0) return;
        // At most 2 GB, as any bitmap.
        if (std::int64_t(w) * h > std::numeric_limits<std::int32_t>::max() / 4)
            vb::Raise(vb::errOutOfMemory, QStringLiteral("modRotate"));
        const BITMAPINFO bi = header(w, h);
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        if (!bitmap || !p) vb::Raise(vb::errOutOfMemory, QStringLiteral("modRotate"));
        bits = static_cast<std::uint32_t*>(p);
    };
    one(sW, sH, b.sourceBitmap_, b.source_);
    one(dW, dH, b.destinationBitmap_, b.destination_);
    b.sW_ = sW;
    b.sH_ = sH;
    b.dW_ = dW;
    b.dH_ = dH;
    return b;
}

bool RotateBuffers::fits(int w1, int h1, int w2, int h2) const
{
    return sW_ == w1 && sH_ == h1 && dW_ == w2 && dH_ == h2 && (source_ || w1 <= 0 || h1 <= 0) &&
           (destination_ || w2 <= 0 || h2 <= 0);
}

int smoothChannel(int a, int b, int c, int d, double fx, double fy)
{
    return smooth(a, b, c, d, fx, 1.0 - fx, fy, 1.0 - fy);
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
        GetDIBits(in.keptDC(), in.ImageHandle(), 0, UINT(sH), buffers->source(), &bi, DIB_RGB_COLORS);
    }
    rotatePixels(buffers->source(), sW, sH, buffers->destination(), dW, dH, angle, smoothing);
    destination.Cls();
    if (dW > 0 && dH > 0) {
        BITMAPINFO bi = header(dW, dH);
        forms::Canvas& out = destination.canvas();
        SetDIBits(out.keptDC(), out.ImageHandle(), 0, UINT(dH), buffers->destination(), &bi, DIB_RGB_COLORS);
    }
}

} // namespace modRotate
