#pragma once
// modRotate: the turn of a picture by an angle, by inverse mapping about the picture centres,
// on 32-bit buffers (B, G, R and a fourth byte 0; rows top-down, no padding), with nearest or
// smoothed (bilinear) sampling.
//
// Positive angles turn clockwise on the screen. A whole multiple of 90 degrees (0, ±90, ±180,
// ±270) samples each destination pixel at its centre and copies the source pixel there, with
// or without smoothing: +90 gives dest(n, m) = src(m, sH - 1 - n), -90 src(sW - 1 - m, n), 180
// src(sW - 1 - n, sH - 1 - m), 0 the picture unchanged; ±270 on an unchanged rectangle keeps
// the middle and leaves black bands. Every other angle maps dest(n, m) from
// sx = (dx·c - dy·s) + sW/2, sy = (dx·s + dy·c) + sH/2 with dx = n - dW/2, dy = m - dH/2,
// c = cos(-angle), s = sin(-angle); a pixel whose floor(sx), floor(sy) is not inside
// 0..sW - 2, 0..sH - 2 stays black (the source's last column and row are never sampled).
#include <cstdint>

namespace forms {
class PictureBox;
}

namespace modRotate {

// The two buffers of one turn, each a 32-bit top-down DIB section of the drawing layer (whose
// memory for a picture's size is mapped, on huge pages where the system gives them, and comes
// back from the layer's small pool of freed buffers). Made before anything changes, so that a
// picture too large to turn fails with error 7 while picture and history are as they were.
class RotateBuffers {
public:
    RotateBuffers() = default;
    ~RotateBuffers();
    RotateBuffers(RotateBuffers&& other) noexcept;
    RotateBuffers& operator=(RotateBuffers&& other) noexcept;

    // Buffers for a source of sW x sH and a destination of dW x dH pixels; error 7 when they
    // cannot be had.
    static RotateBuffers make(int sW, int sH, int dW, int dH);
    bool fits(int sW, int sH, int dW, int dH) const;

    std::uint32_t* source() const { return source_; }
    std::uint32_t* destination() const { return destination_; }

private:
    void release();
    void* sourceBitmap_ = nullptr;
    void* destinationBitmap_ = nullptr;
    std::uint32_t* source_ = nullptr;
    std::uint32_t* destination_ = nullptr;
    int sW_ = 0, sH_ = 0, dW_ = 0, dH_ = 0;
};

// Turns the source box's kept image into the destination box's kept image, which must already
// have its final size; the two may be one box. The destination is cleared first and its whole
// kept image replaced. `buffers`: made beforehand by the caller (else made here).
void RotatePic(forms::PictureBox& source, forms::PictureBox& destination, double angle, bool smoothing,
               RotateBuffers* buffers = nullptr);

// The turn on buffers: `dst` (dW x dH) is overwritten whole, black where nothing is sampled.
void rotatePixels(const std::uint32_t* src, int sW, int sH, std::uint32_t* dst, int dW, int dH, double angle,
                  bool smoothing);

// One channel of the smoothing: down the left column (a above b) and the right column
// (c above d) by fy, then across by fx; each step rounded, halves to even; 0..255.
int smoothChannel(int a, int b, int c, int d, double fx, double fy);

// Whether the angle is a whole multiple of 90 degrees (the exact turns).
bool isQuarterTurn(double angle);

} // namespace modRotate
