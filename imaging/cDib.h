#pragma once
// cDib: a DIB section of 1, 4, 8, 16, 24 or 32 bits per pixel, rows top-down, selected into
// a memory device context of its own. The colour reduction, the octree and the GIF writer
// work on its bits through lpBits / BytesPerScanline / Size; GDI reaches it through hDIBDC.
#include "platform/gdi/Picture.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/VbTypes.h"

#include <QString>
#include <vector>

class cDib {
public:
    cDib() = default;
    ~cDib();
    cDib(const cDib&) = delete;
    cDib& operator=(const cDib&) = delete;

    // Replaces the buffer with a new, zeroed one. True when the DIB section exists.
    bool Create(vb::Long NewWidth, vb::Long NewHeight, vb::Long Newbpp);
    // A copy of a picture's bitmap (32 bpp when Force32bpp). The source's bits per pixel,
    // or 0: Nothing and non-bitmap pictures leave the buffer as it was.
    vb::Byte CreateFromStdPicture(const gdi::PicturePtr& Image, bool Force32bpp);
    // The bitmap of a BMP file (rows in the file's order). 0 for an empty or unreadable file;
    // a missing file raises error 53.
    vb::Byte CreateFromBitmapFile(const QString& path);
    void CloneTo(cDib& oDIB) const;
    void Destroy();
    // BitBlt SRCCOPY from hSrcDC at (x, y) into the buffer at (x, y); a size of 0 or less
    // stands for the buffer's.
    vb::Long LoadBlt(HDC hSrcDC, vb::Long x, vb::Long y, vb::Long nWidth, vb::Long nHeight);
    // StretchBlt (COLORONCOLOR) of the buffer into hDstDC; a source size of 0 or less stands for
    // the buffer's. The destination's stretch mode is put back.
    vb::Long Stretch(HDC hDstDC, vb::Long x, vb::Long y, vb::Long nWidth, vb::Long nHeight, vb::Long xSrc = 0,
                     vb::Long ySrc = 0, vb::Long nSrcWidth = 0, vb::Long nSrcHeight = 0, vb::Long lROP = SRCCOPY);
    void Cls(vb::Long BackColor = 0);
    // Palette arrays: 4 bytes per entry (blue, green, red, reserved).
    void SetPalette(const std::vector<vb::Byte>& Palette);
    void GetPalette(std::vector<vb::Byte>& Palette) const;
    void Resize(vb::Long NewWidth, vb::Long NewHeight, bool StretchDIB = true);
    void GetBestFitInfo(vb::Long DstW, vb::Long DstH, vb::Long& bfx, vb::Long& bfy, vb::Long& bfW, vb::Long& bfH,
                        bool StretchFit = false) const;

    HDC hDIBDC() const { return hDC_; }
    HBITMAP hDib() const { return hDib_; }
    uint8_t* lpBits() const { return bits_; }
    vb::Long Width() const { return width_; }
    vb::Long Height() const { return height_; }
    vb::Long bpp() const { return bpp_; }
    vb::Long BytesPerScanline() const { return bytesPerScanline_; }
    vb::Long Size() const { return size_; }
    // A new picture holding a screen-compatible copy of the buffer (the picture owns it).
    gdi::PicturePtr Image() const;

private:
    HDC hDC_ = nullptr;
    HBITMAP hDib_ = nullptr;
    HGDIOBJ hOldBmp_ = nullptr;
    uint8_t* bits_ = nullptr;
    vb::Long width_ = 0, height_ = 0, bpp_ = 0, bytesPerScanline_ = 0, size_ = 0;
    BITMAPINFOHEADER header_{};
};
