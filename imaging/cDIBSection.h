#pragma once
// cDIBSection: a 24-bit DIB section, rows bottom-up, in a memory device context of its own;
// the BMP writer of picture saving, the buffers of the brightness and contrast dialog.
#include "platform/gdi/DrawDib.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/VbTypes.h"

#include <QString>
#include <memory>

class cDIBSection {
public:
    cDIBSection() = default;
    ~cDIBSection();
    cDIBSection(const cDIBSection&) = delete;
    cDIBSection& operator=(const cDIBSection&) = delete;

    bool UseDrawDib() const { return hDD_ != 0; }
    void UseDrawDib(bool bState);
    // Fills the header and makes a DIB section on lhDC; its handle goes to hDib.
    bool CreateDIB(HDC lhDC, vb::Long lWidth, vb::Long lHeight, HBITMAP& hDib);
    // A 24-bit copy of the picture's bitmap (nothing when it cannot be made).
    void CreateFromPicture(const gdi::PicturePtr& picThis);
    bool Create(vb::Long lWidth, vb::Long lHeight);
    vb::Long BytesPerScanline() const { return (width() * 3 + 3) & ~3; }
    vb::Long Width() const { return width(); }
    vb::Long Height() const { return info_.h.biHeight; }
    // BitBlt from lhDC at (lSrcLeft, lSrcTop) into the buffer at (0, 0); a negative size
    // stands for the buffer's.
    void LoadPictureBlt(HDC lhDC, vb::Long lSrcLeft = 0, vb::Long lSrcTop = 0, vb::Long lSrcWidth = -1,
                        vb::Long lSrcHeight = -1, vb::Long eRop = SRCCOPY);
    // Writes the buffer as a BMP file: 14-byte file header, the 44-byte BITMAPINFO, the rows
    // bottom first from offset 58. The file is written whole or not at all: True when it
    // was. A file that cannot be created raises error 17 with the system's message.
    bool SavePicture(const QString& sFileName);
    void PaintPicture(HDC lhDC, vb::Long lDestLeft = 0, vb::Long lDestTop = 0, vb::Long lDestWidth = -1,
                      vb::Long lDestHeight = -1, vb::Long lSrcLeft = 0, vb::Long lSrcTop = 0, vb::Long eRop = SRCCOPY);
    HDC hdc() const { return hDC_; }
    HBITMAP hDib() const { return hDib_; }
    uint8_t* DIBSectionBitsPtr() const { return bits_; }
    void RandomiseBits(bool bGray = false);
    void ClearUp();
    // A resized copy (bilinear), or nullptr when it cannot be made.
    std::unique_ptr<cDIBSection> Resample(vb::Long lNewHeight, vb::Long lNewWidth);

private:
    vb::Long width() const { return info_.h.biWidth; }
    void ResampleBilinear(cDIBSection& dst) const;

    struct Info {
        BITMAPINFOHEADER h;
        RGBQUAD colour; // one zero entry: the BITMAPINFO is 44 bytes
    };
    Info info_{};
    HDC hDC_ = nullptr;
    HBITMAP hDib_ = nullptr;
    HGDIOBJ hOldBmp_ = nullptr;
    uint8_t* bits_ = nullptr;
    HDRAWDIB hDD_ = 0;
};
