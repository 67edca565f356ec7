// cDib: the top-down DIB section buffer.
#include "imaging/cDib.h"
#include "imaging/DibDC.h"

#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <QFileInfo>
#include <cstring>

cDib::~cDib() { Destroy(); }

// Frees the old buffer before anything else, so a failed call leaves the object empty and not as
// it was.
bool cDib::Create(vb::Long NewWidth, vb::Long NewHeight, vb::Long Newbpp)
{
    Destroy();
    // Up to 8 bits CreateDIBSection reads a colour table behind the header, so the block needs
    // room for it: 40 + 16 * 4 = 104 bytes at 4 bits. The entries are zero, which is black, until
    // SetPalette() is called.
    const int entries = Newbpp == 1 ? 2 : Newbpp == 4 ? 16 : Newbpp == 8 ? 256 : 0;
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + size_t(entries) * sizeof(RGBQUAD), 0);
    header_ = BITMAPINFOHEADER{};
    header_.biSize = 40;
    header_.biWidth = NewWidth;
    // The negative height makes the rows run from the top down; height_ keeps the positive value.
    header_.biHeight = -NewHeight;
    header_.biPlanes = 1;
    header_.biBitCount = static_cast<WORD>(Newbpp);
    header_.biCompression = BI_RGB;
    std::memcpy(info.data(), &header_, sizeof header_);
    width_ = NewWidth;
    height_ = NewHeight;
    bpp_ = Newbpp;
    // Rows are padded to 4 bytes: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 is 2, so a row
    // takes 8 bytes.
    bytesPerScanline_ = static_cast<vb::Long>(((int64_t(NewWidth) * Newbpp + 31) / 32) * 4);
    size_ = static_cast<vb::Long>(int64_t(bytesPerScanline_) * NewHeight);
    HDC screen = GetDC(0);
    hDC_ = CreateCompatibleDC(screen);
    ReleaseDC(0, screen);
    if (!hDC_) {
        // Also sets the sizes stored above back to zero.
        Destroy();
        return false;
    }
    void* bits = nullptr;
    hDib_ = CreateDIBSection(hDC_, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (hDib_) {
        bits_ = static_cast<uint8_t*>(bits);
        hOldBmp_ = SelectObject(hDC_, hDib_);
    } else {
        Destroy();
    }
    return hDib_ != nullptr;
}

// Returns 0 on failure, otherwise the depth of the picture's own bitmap: a 24-bit one gives 24
// even when Force32bpp makes the buffer 32-bit.
vb::Byte cDib::CreateFromStdPicture(const gdi::PicturePtr& Image, bool Force32bpp)
{
    if (!Image)
        return 0;
    HGDIOBJ src = Image->Handle();
    if (GetObjectType(src) != OBJ_BITMAP)
        return 0;
    BITMAP bm{};
    GetObjectA(src, sizeof bm, &bm);
    if (!Create(bm.bmWidth, bm.bmHeight, Force32bpp ? 32 : bm.bmBitsPixel))
        return 0;
    HDC dc = CreateCompatibleDC(hDC_);
    if (!dc)
        return 0;
    HGDIOBJ old = SelectObject(dc, src);
    // The table has to be in place before the BitBlt, which matches colours against the target's
    // table. Reading it needs src selected into dc.
    if (bm.bmBitsPixel <= 8 && !Force32bpp) {
        const UINT n = 1u << bm.bmBitsPixel;
        std::vector<RGBQUAD> table(n, RGBQUAD{0, 0, 0, 0});
        GetDIBColorTable(dc, 0, n, table.data()); // a device bitmap gives none: the table stays zero
        SetDIBColorTable(hDC_, 0, n, table.data());
    }
    BitBlt(hDC_, 0, 0, bm.bmWidth, bm.bmHeight, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    return static_cast<vb::Byte>(bm.bmBitsPixel);
}

// A missing file raises and an empty one returns 0, both before Destroy(), so the old buffer
// survives them. A file that cannot be loaded as a bitmap returns 0 and leaves the object empty.
vb::Byte cDib::CreateFromBitmapFile(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        vb::Raise(vb::errFileNotFound, QStringLiteral("grabbo.cDib"));
    if (fi.size() == 0)
        return 0;
    Destroy();
    HDC screen = GetDC(0);
    hDC_ = CreateCompatibleDC(screen);
    ReleaseDC(0, screen);
    const QByteArray name = path.toUtf8();
    // LR_CREATEDIBSECTION gives a section whose pixels can be reached in memory; bm.bmBits below
    // depends on it.
    hDib_ = LoadImageA(0, name.constData(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!hDib_) {
        Destroy();
        return 0;
    }
    hOldBmp_ = SelectObject(hDC_, hDib_);
    BITMAP bm{};
    GetObjectA(hDib_, sizeof bm, &bm);
    width_ = bm.bmWidth;
    height_ = bm.bmHeight;
    bpp_ = bm.bmBitsPixel;
    bits_ = static_cast<uint8_t*>(bm.bmBits);
    bytesPerScanline_ = static_cast<vb::Long>(((int64_t(width_) * bpp_ + 31) / 32) * 4);
    size_ = bytesPerScanline_ * height_;
    return static_cast<vb::Byte>(bpp_);
}

void cDib::CloneTo(cDib& oDIB) const
{
    // Create() would destroy the source if it were its own target.
    if (&oDIB == this)
        return;
    oDIB.Create(width_, height_, bpp_);
    if (bpp_ <= 8) {
        std::vector<vb::Byte> pal;
        GetPalette(pal);
        oDIB.SetPalette(pal);
    }
    // Equal sizes are needed for the byte copy. A failed Create() leaves oDIB without bits, and
    // then nothing is copied.
    if (bits_ && oDIB.bits_ && oDIB.size_ == size_)
        std::memcpy(oDIB.bits_, bits_, size_t(size_));
}

void cDib::Destroy()
{
    imaging_detail::releaseDibDC(hDC_, hDib_, hOldBmp_);
    bits_ = nullptr;
    width_ = height_ = bpp_ = bytesPerScanline_ = size_ = 0;
}

// x and y apply to source and target alike, so an area lands at the place it came from. A width or
// height of 0 or less stands for the buffer's.
vb::Long cDib::LoadBlt(HDC hSrcDC, vb::Long x, vb::Long y, vb::Long nWidth, vb::Long nHeight)
{
    if (!hDib_)
        return 0;
    if (nWidth <= 0)
        nWidth = width_;
    if (nHeight <= 0)
        nHeight = height_;
    return BitBlt(hDC_, x, y, nWidth, nHeight, hSrcDC, x, y, SRCCOPY);
}

// A source size of 0 or less stands for the whole buffer; the target size is taken as given.
// Returns 0 without a buffer.
vb::Long cDib::Stretch(HDC hDstDC, vb::Long x, vb::Long y, vb::Long nWidth, vb::Long nHeight, vb::Long xSrc,
                       vb::Long ySrc, vb::Long nSrcWidth, vb::Long nSrcHeight, vb::Long lROP)
{
    if (!hDib_)
        return 0;
    if (nSrcWidth <= 0)
        nSrcWidth = width_;
    if (nSrcHeight <= 0)
        nSrcHeight = height_;
    // COLORONCOLOR drops surplus rows and columns and does not combine them, which would spoil
    // colours when shrinking. The target's former mode is put back afterwards.
    const int old = SetStretchBltMode(hDstDC, COLORONCOLOR);
    const BOOL r = StretchBlt(hDstDC, x, y, nWidth, nHeight, hDC_, xSrc, ySrc, nSrcWidth, nSrcHeight,
                              static_cast<DWORD>(lROP));
    SetStretchBltMode(hDstDC, old);
    return r;
}

void cDib::Cls(vb::Long BackColor)
{
    if (!hDib_)
        return;
    COLORREF c = 0;
    // BackColor may name a system colour, which has to become an RGB value before a brush can be
    // made of it.
    OleTranslateColor(static_cast<DWORD>(BackColor), nullptr, &c);
    HBRUSH brush = CreateSolidBrush(c);
    RECT r{0, 0, width_, height_};
    FillRect(hDC_, &r, brush);
    DeleteObject(brush);
}

void cDib::SetPalette(const std::vector<vb::Byte>& Palette)
{
    if (!hDib_ || bpp_ > 8)
        return;
    // An entry is 4 bytes: blue, green, red and a reserved one. Bytes beyond the last full entry
    // are ignored.
    const UINT n = static_cast<UINT>(Palette.size() / 4);
    if (n)
        SetDIBColorTable(hDC_, 0, n, reinterpret_cast<const RGBQUAD*>(Palette.data()));
}

// Without a buffer, or above 8 bits, Palette is left as the caller passed it.
void cDib::GetPalette(std::vector<vb::Byte>& Palette) const
{
    if (!hDib_ || bpp_ > 8)
        return;
    // 8 bits give 256 entries, so 1024 bytes.
    const UINT n = 1u << bpp_;
    Palette.assign(size_t(n) * 4, 0);
    GetDIBColorTable(hDC_, 0, n, reinterpret_cast<RGBQUAD*>(Palette.data()));
}

// Draws the old content into a temporary buffer of the new size, makes this buffer anew and copies
// the result back. Without StretchDIB the content keeps its size at the top left and is cut off
// where it does not fit.
void cDib::Resize(vb::Long NewWidth, vb::Long NewHeight, bool StretchDIB)
{
    cDib tmp;
    std::vector<vb::Byte> pal;
    const vb::Long depth = bpp_;
    tmp.Create(NewWidth, NewHeight, depth);
    if (depth <= 8) {
        // Read before the Create() below destroys the table, and set on tmp before the stretch so
        // that the colours match.
        GetPalette(pal);
        tmp.SetPalette(pal);
    }
    if (StretchDIB)
        Stretch(tmp.hDIBDC(), 0, 0, NewWidth, NewHeight, 0, 0, 0, 0, SRCCOPY);
    else
        Stretch(tmp.hDIBDC(), 0, 0, width_, height_, 0, 0, 0, 0, SRCCOPY);
    Create(NewWidth, NewHeight, depth);
    if (depth <= 8)
        SetPalette(pal);
    // The zero sizes stand for the whole buffer, by now of the new size.
    LoadBlt(tmp.hDIBDC(), 0, 0, 0, 0);
}

// Fits the buffer into DstW x DstH with its proportions kept and centres it. One that already fits
// keeps its size unless StretchFit is set. Without a buffer the results are left untouched.
void cDib::GetBestFitInfo(vb::Long DstW, vb::Long DstH, vb::Long& bfx, vb::Long& bfy, vb::Long& bfW, vb::Long& bfH,
                          bool StretchFit) const
{
    if (!hDib_)
        return;
    if (width_ > DstW || height_ > DstH || StretchFit) {
        const vb::Single sx = static_cast<vb::Single>(double(DstW) / width_);
        const vb::Single sy = static_cast<vb::Single>(double(DstH) / height_);
        // The smaller scale wins, so that both sides fit: 400 x 200 into 100 x 100 gives 0.25 and
        // 0.5, hence 100 x 50 at (0, 25).
        if (sx >= sy) {
            bfH = DstH;
            bfW = vb::CLng(double(sy) * width_);
        } else {
            bfW = DstW;
            bfH = vb::CLng(double(sx) * height_);
        }
    } else {
        bfW = width_;
        bfH = height_;
    }
    bfx = (DstW - bfW) / 2;
    bfy = (DstH - bfH) / 2;
}

gdi::PicturePtr cDib::Image() const
{
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen and not from dc: a new memory context holds a monochrome bitmap, and
    // one compatible with it would be monochrome too.
    HBITMAP bmp = CreateCompatibleBitmap(screen, width_, height_);
    HGDIOBJ old = SelectObject(dc, bmp);
    ReleaseDC(0, screen);
    // The cast is needed because Stretch() is not const, though it changes only the target
    // context.
    const_cast<cDib*>(this)->Stretch(dc, 0, 0, width_, height_, 0, 0, width_, height_, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    PICTDESC d{};
    d.cbSizeofstruct = 16;
    d.picType = PICTYPE_BITMAP;
    d.bmp.hbitmap = bmp;
    gdi::PicturePtr p;
    // The 1 makes the picture the owner of bmp, so it is deleted here only when no picture was
    // made.
    if (OleCreatePictureIndirect(&d, 1, &p) != S_OK && bmp)
        DeleteObject(bmp);
    return p;
}
