// cDIBSection: the 24-bit bottom-up DIB section and the BMP writer.
#include "imaging/cDIBSection.h"
#include "imaging/DibDC.h"

#include "platform/runtime/Conv.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

static_assert(sizeof(BITMAPINFOHEADER) == 40, "the file header is written as it stands in memory");

cDIBSection::~cDIBSection() { ClearUp(); }

// Asking for the state already held does nothing, so a second true opens no second handle.
void cDIBSection::UseDrawDib(bool bState)
{
    if (bState) {
        if (!hDD_)
            hDD_ = DrawDibOpen();
    } else if (hDD_) {
        DrawDibClose(hDD_);
        hDD_ = 0;
    }
}

// Replaces info_ and bits_ but frees no earlier section and selects nothing: Create() clears up
// before calling it and selects the new section afterwards.
bool cDIBSection::CreateDIB(HDC lhDC, vb::Long lWidth, vb::Long lHeight, HBITMAP& hDib)
{
    info_ = Info{};
    info_.h.biSize = 40;
    info_.h.biWidth = lWidth;
    // A positive height makes the section bottom-up, the order in which SavePicture() writes the
    // rows.
    info_.h.biHeight = lHeight;
    info_.h.biPlanes = 1;
    info_.h.biBitCount = 24;
    info_.h.biCompression = BI_RGB;
    // At 5 x 10 pixels a row is (15 + 3) & ~3 = 16 bytes, so the image takes 160.
    info_.h.biSizeImage = static_cast<DWORD>(int64_t(BytesPerScanline()) * lHeight);
    void* bits = nullptr;
    hDib = CreateDIBSection(lhDC, reinterpret_cast<BITMAPINFO*>(&info_), DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint8_t*>(bits);
    return hDib != nullptr;
}

bool cDIBSection::Create(vb::Long lWidth, vb::Long lHeight)
{
    // ClearUp() also closes the DrawDib handle, so the setting is remembered here and restored on
    // success. After a failed Create() it is off.
    const bool useDD = UseDrawDib();
    ClearUp();
    HDC screen = GetDC(0);
    hDC_ = CreateCompatibleDC(screen);
    ReleaseDC(0, screen);
    if (!hDC_)
        return false;
    if (CreateDIB(hDC_, lWidth, lHeight, hDib_)) {
        // The context's former bitmap is kept for ClearUp() to pass on when the section is
        // released.
        hOldBmp_ = SelectObject(hDC_, hDib_);
        UseDrawDib(useDD);
        return true;
    }
    DeleteDC(hDC_);
    hDC_ = nullptr;
    return false;
}

void cDIBSection::CreateFromPicture(const gdi::PicturePtr& picThis)
{
    BITMAP bm{};
    if (picThis)
        GetObjectA(picThis->Handle(), sizeof bm, &bm);
    // Create() drops the old buffer first, so it is gone even when no new one can be made.
    if (!Create(bm.bmWidth, bm.bmHeight))
        return;
    HDC desk = GetDC(0);
    HDC dc = CreateCompatibleDC(desk);
    ReleaseDC(0, desk);
    HGDIOBJ old = SelectObject(dc, picThis->Handle());
    // The sizes of -1 stand for the buffer's, which Create() has just set to the bitmap's. The
    // blit converts the pixels to 24 bits.
    LoadPictureBlt(dc, 0, 0, -1, -1, SRCCOPY);
    // Takes the picture's bitmap out of the context again, so that it can be selected elsewhere.
    SelectObject(dc, old);
    DeleteDC(dc);
}

void cDIBSection::LoadPictureBlt(HDC lhDC, vb::Long lSrcLeft, vb::Long lSrcTop, vb::Long lSrcWidth, vb::Long lSrcHeight,
                                 vb::Long eRop)
{
    if (lSrcWidth < 0)
        lSrcWidth = Width();
    if (lSrcHeight < 0)
        lSrcHeight = Height();
    BitBlt(hDC_, 0, 0, lSrcWidth, lSrcHeight, lhDC, lSrcLeft, lSrcTop, static_cast<DWORD>(eRop));
}

// The file is opened before the buffer is looked at, so a bad path raises even when there is
// nothing to write.
bool cDIBSection::SavePicture(const QString& sFileName)
{
    vb::AtomicFile file;
    // Cleared so that a value left by an earlier call is not reported. If open() fails without
    // setting one, EISDIR supplies the text.
    errno = 0;
    const vb::WriteStatus st = file.open(sFileName);
    if (st != vb::WriteStatus::Ok) {
        // The file cannot be created (or the target is read-only): the system's message.
        const int code = st == vb::WriteStatus::ReadOnly ? EACCES : (errno ? errno : EISDIR);
        vb::Raise(vb::errCantPerform, QStringLiteral("grabbo.cDIBSection"), QString::fromLocal8Bit(std::strerror(code)));
    }
    if (!bits_ || !hDib_)
        return false; // nothing to write: the old file stays as it was
    uint8_t fileHeader[14] = {};
    // 58 is the 14-byte file header and the 44 bytes of info_. With 160 bytes of pixels the size
    // is 218.
    const uint32_t size = info_.h.biSizeImage + 58, offBits = 58;
    fileHeader[0] = 'B';
    fileHeader[1] = 'M';
    // The shifts put the low byte first: offset 58 is stored as 3A 00 00 00 from byte 10 on. Bytes
    // 6 to 9 are reserved and stay 0.
    for (int i = 0; i < 4; ++i) {
        fileHeader[2 + i] = static_cast<uint8_t>(size >> (8 * i));
        fileHeader[10 + i] = static_cast<uint8_t>(offBits >> (8 * i));
    }
    // Every field little-endian as in memory on this machine.
    if (!file.write(fileHeader, sizeof fileHeader))
        return false;
    if (!file.write(&info_, sizeof info_))
        return false;
    if (!file.write(bits_, info_.h.biSizeImage))
        return false;
    return file.commit();
}

// Source and target have the same size, so nothing is scaled on either path. eRop takes effect
// only on the BitBlt path.
void cDIBSection::PaintPicture(HDC lhDC, vb::Long lDestLeft, vb::Long lDestTop, vb::Long lDestWidth, vb::Long lDestHeight,
                               vb::Long lSrcLeft, vb::Long lSrcTop, vb::Long eRop)
{
    if (lDestWidth < 0)
        lDestWidth = Width();
    if (lDestHeight < 0)
        lDestHeight = Height();
    if (hDD_) {
        DrawDibDraw(hDD_, lhDC, lDestLeft, lDestTop, lDestWidth, lDestHeight, &info_.h, bits_, lSrcLeft, lSrcTop,
                    lDestWidth, lDestHeight, 0);
    } else {
        BitBlt(lhDC, lDestLeft, lDestTop, lDestWidth, lDestHeight, hDC_, lSrcLeft, lSrcTop, static_cast<DWORD>(eRop));
    }
}

void cDIBSection::RandomiseBits(bool bGray)
{
    if (!bits_)
        return;
    vb::Randomize(vb::Timer());
    const int w = Width(), h = Height(), stride = BytesPerScanline();
    if (bGray) {
        for (int y = 0; y < h; ++y) {
            uint8_t* row = bits_ + size_t(y) * stride;
            for (int x = 0; x < w; ++x) {
                // One random number serves all three bytes, which makes the pixel grey.
                const uint8_t v = vb::CByte(vb::Rnd() * 255.0);
                row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = v;
            }
        }
    } else {
        // Goes column by column and draws green before red; this order decides which random number
        // lands in which byte. Blue, the first byte, stays 0.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                uint8_t* p = bits_ + size_t(y) * stride + size_t(x) * 3;
                p[0] = 0;
                p[1] = vb::CByte(vb::Rnd() * 255.0);
                p[2] = vb::CByte(vb::Rnd() * 255.0);
            }
    }
}

void cDIBSection::ClearUp()
{
    imaging_detail::releaseDibDC(hDC_, hDib_, hOldBmp_);
    // The pixels belong to the section, so the pointer goes with it. info_ is left alone: Width()
    // and Height() still give the old size afterwards.
    bits_ = nullptr;
    if (hDD_) {
        DrawDibClose(hDD_);
        hDD_ = 0;
    }
}

// The new height comes before the width, the reverse of Create().
std::unique_ptr<cDIBSection> cDIBSection::Resample(vb::Long lNewHeight, vb::Long lNewWidth)
{
    auto out = std::make_unique<cDIBSection>();
    if (!out->Create(lNewWidth, lNewHeight))
        return nullptr;
    // Equal sizes need the plain copy: the bilinear path scales by (width - 1) / width, not by 1,
    // and would change the pixels.
    if (lNewWidth == Width() && lNewHeight == Height())
        out->LoadPictureBlt(hDC_, 0, 0, -1, -1, SRCCOPY);
    else
        ResampleBilinear(*out);
    return out;
}

void cDIBSection::ResampleBilinear(cDIBSection& dst) const
{
    if (!bits_ || !dst.bits_)
        return;
    const int sw = Width(), sh = Height(), dw = dst.Width(), dh = dst.Height();
    const int ss = BytesPerScanline(), ds = dst.BytesPerScanline();
    // Dividing by the new size keeps the second sample inside the source. From 4 to 8 columns the
    // scale is 3 / 8 = 0.375, so x = 7 falls on 2.625 and mixes columns 2 and 3 with dx 0.625.
    const float xScale = static_cast<float>(sw - 1) / static_cast<float>(dw);
    const float yScale = static_cast<float>(sh - 1) / static_cast<float>(dh);
    // A source of one row or column has no second sample: it is repeated (clamped).
    auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, sw - 1);
        y = std::clamp(y, 0, sh - 1);
        return float(bits_[size_t(y) * ss + size_t(x) * 3 + c]);
    };
    // Both sections are bottom-up, so row y matches row y and nothing is flipped.
    for (int y = 0; y < dh; ++y) {
        const float fy = static_cast<float>(y) * yScale;
        const int iy = static_cast<int>(std::floor(fy));
        const float dy = fy - static_cast<float>(iy);
        uint8_t* out = dst.bits_ + size_t(y) * ds;
        for (int x = 0; x < dw; ++x) {
            const float fx = static_cast<float>(x) * xScale;
            const int ix = static_cast<int>(std::floor(fx));
            const float dx = fx - static_cast<float>(ix);
            // Blends vertically in two neighbouring columns, then horizontally between the rounded
            // results. One combined formula would give other values: 10 and 15 at dy 0.5 make
            // 12.5, which goes on as 12.
            for (int c = 0; c < 3; ++c) {
                // Single precision throughout, each step rounded halves to even.
                const float left = static_cast<float>(vb::Round((1.0f - dy) * at(ix, iy, c) + dy * at(ix, iy + 1, c)));
                const float right = static_cast<float>(vb::Round((1.0f - dy) * at(ix + 1, iy, c) + dy * at(ix + 1, iy + 1, c)));
                const double v = vb::Round((1.0f - dx) * left + dx * right);
                out[x * 3 + c] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
            }
        }
    }
}
