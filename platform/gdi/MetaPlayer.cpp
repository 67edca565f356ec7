// Windows metafiles: the object, and the player of its records on a device context.
#include "platform/gdi/MetaCommon.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiLogical.h"
#include "platform/gdi/GdiText.h"
#include "platform/gdi/GdiTransform.h"
#include "platform/gdi/MetaFile.h"
#include "platform/runtime/Encoding.h"

#include <algorithm>
#include <cstring>

namespace gdi::meta {

namespace {

// Record functions.
enum : uint16_t {
    // These are compared with the third word of a record; a value not listed here falls to the
    // default case of record() and is skipped. For the blits the high byte matters as well, see
    // bitmap().
    W_SETBKCOLOR = 0x0201, W_SETBKMODE = 0x0102, W_SETMAPMODE = 0x0103, W_SETROP2 = 0x0104, W_SETRELABS = 0x0105,
    W_SETPOLYFILLMODE = 0x0106, W_SETSTRETCHBLTMODE = 0x0107, W_SETTEXTCHAREXTRA = 0x0108, W_SETTEXTCOLOR = 0x0209,
    W_SETTEXTJUSTIFICATION = 0x020A, W_SETWINDOWORG = 0x020B, W_SETWINDOWEXT = 0x020C, W_SETVIEWPORTORG = 0x020D,
    W_SETVIEWPORTEXT = 0x020E, W_OFFSETWINDOWORG = 0x020F, W_SCALEWINDOWEXT = 0x0410, W_OFFSETVIEWPORTORG = 0x0211,
    W_SCALEVIEWPORTEXT = 0x0412, W_LINETO = 0x0213, W_MOVETO = 0x0214, W_EXCLUDECLIPRECT = 0x0415,
    W_INTERSECTCLIPRECT = 0x0416, W_ARC = 0x0817, W_ELLIPSE = 0x0418, W_FLOODFILL = 0x0419, W_PIE = 0x081A,
    W_RECTANGLE = 0x041B, W_ROUNDRECT = 0x061C, W_PATBLT = 0x061D, W_SAVEDC = 0x001E, W_SETPIXEL = 0x041F,
    W_OFFSETCLIPRGN = 0x0220, W_TEXTOUT = 0x0521, W_BITBLT = 0x0922, W_STRETCHBLT = 0x0B23, W_POLYGON = 0x0324,
    W_POLYLINE = 0x0325, W_ESCAPE = 0x0626, W_RESTOREDC = 0x0127, W_FILLREGION = 0x0228, W_FRAMEREGION = 0x0429,
    W_INVERTREGION = 0x012A, W_PAINTREGION = 0x012B, W_SELECTCLIPREGION = 0x012C, W_SELECTOBJECT = 0x012D,
    W_SETTEXTALIGN = 0x012E, W_CHORD = 0x0830, W_SETMAPPERFLAGS = 0x0231, W_EXTTEXTOUT = 0x0A32,
    W_SETDIBTODEV = 0x0D33, W_SELECTPALETTE = 0x0234, W_REALIZEPALETTE = 0x0035, W_ANIMATEPALETTE = 0x0436,
    W_SETPALENTRIES = 0x0037, W_POLYPOLYGON = 0x0538, W_RESIZEPALETTE = 0x0139, W_DIBBITBLT = 0x0940,
    W_DIBSTRETCHBLT = 0x0B41, W_DIBCREATEPATTERNBRUSH = 0x0142, W_STRETCHDIB = 0x0F43, W_EXTFLOODFILL = 0x0548,
    W_SETLAYOUT = 0x0149, W_DELETEOBJECT = 0x01F0, W_CREATEPALETTE = 0x00F7, W_CREATEPATTERNBRUSH = 0x01F9,
    W_CREATEPENINDIRECT = 0x02FA, W_CREATEFONTINDIRECT = 0x02FB, W_CREATEBRUSHINDIRECT = 0x02FC,
    W_CREATEREGION = 0x06FF,
};

// Plays one metafile on one context. play() walks the file and hands each record to record(),
// which turns it into drawing calls or passes it to text(), bitmap(), createFont() or
// createRegion(). False from any of these ends the play; a record that is well formed but cannot
// be drawn returns true. Created objects live in objects_, and later records name them by slot
// index, so creation has to fill the slots in the order the file expects. The context and the bits
// are held by reference and must outlive the player.
class WmfPlayer {
public:
    WmfPlayer(HDC h, DC& dc, const std::vector<uint8_t>& bits) : h_(h), dc_(dc), bits_(bits) {}
    bool play();

private:
    // Parameter i of the record (16-bit words after the size and the function).
    int16_t p(Reader& r, size_t i) { return r.s16(6 + 2 * i); }
    uint16_t pu(Reader& r, size_t i) { return r.u16(6 + 2 * i); }
    // A 32-bit value takes up parameters i and i + 1, so the field after a colour at 0 is
    // parameter 2.
    uint32_t p32(Reader& r, size_t i) { return r.u32(6 + 2 * i); }
    COLORREF colour(Reader& r, size_t i) { return resolveColor(p32(r, i), palette_); }

    bool record(uint16_t fn, Reader& r, size_t words);
    // An object takes the lowest free slot; without one it is not kept.
    void add(HGDIOBJ obj) { objects_.put(objects_.firstFree(), obj, dc_); }
    HGDIOBJ object(size_t index) const { return objects_.at(index); }
    // palette_ must not outlive the palette it names, since later colours are resolved through it
    // and palette records write to it. The handles are only compared, because the object may be
    // deleted by then.
    void remove(size_t index)
    {
        if (objects_.remove(index, dc_) == palette_)
            palette_ = nullptr;
    }
    bool text(Reader& r, bool ext);
    bool bitmap(uint16_t fn, Reader& r, size_t words);
    bool createRegion(Reader& r);
    bool createFont(Reader& r);
    int codePage() const;
    bool points(Reader& r, size_t first, size_t n, std::vector<POINT>& out);
    void selectClip(HGDIOBJ region);

    HDC h_;
    DC& dc_;
    const std::vector<uint8_t>& bits_;
    ObjectTable objects_;
    // The palette selected last by a record; objects_ owns it. While it is null, palette-index
    // colours come from the default palette.
    HPALETTE palette_ = nullptr;
    // The number of saved states right after play() has saved its own; a restore record may not go
    // below it.
    int baseDepth_ = 0;
};

// Text bytes in a record carry no encoding, so it is taken from the character set of the font
// selected at that moment. Without a font, character set 0 is looked up, and 1252 is used when no
// code page is found.
int WmfPlayer::codePage() const
{
    const Font* f = lookupAs<Font>(dc_.font, OBJ_FONT);
    const int cp = vb::codePageForCharset(f ? f->log.lfCharSet : 0);
    return cp > 0 ? cp : 1252;
}

// Here `first` is a parameter index, not a byte offset. The length is checked before the resize,
// so a count larger than the record cannot cause a large allocation. Points are stored x first,
// unlike the single positions of other records, which have y first.
bool WmfPlayer::points(Reader& r, size_t first, size_t n, std::vector<POINT>& out)
{
    if (!r.fits(6 + 2 * first, 4 * n))
        return false;
    out.resize(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = POINT{p(r, first + 2 * i), p(r, first + 2 * i + 1)};
    return true;
}

// Five words come first, then eight single bytes at 16 to 23, then the face name from byte 24. The
// fixed part must be complete; the name may be short or absent.
bool WmfPlayer::createFont(Reader& r)
{
    LOGFONTA lf{};
    lf.lfHeight = p(r, 0);
    lf.lfWidth = p(r, 1);
    lf.lfEscapement = p(r, 2);
    lf.lfOrientation = p(r, 3);
    lf.lfWeight = p(r, 4);
    lf.lfItalic = r.u8(16);
    lf.lfUnderline = r.u8(17);
    lf.lfStrikeOut = r.u8(18);
    lf.lfCharSet = r.u8(19);
    lf.lfOutPrecision = r.u8(20);
    lf.lfClipPrecision = r.u8(21);
    lf.lfQuality = r.u8(22);
    lf.lfPitchAndFamily = r.u8(23);
    if (!r.ok())
        return false;
    // The name ends at a zero byte, after 32 bytes or at the end of the record. Testing the size
    // before the read keeps a short name from marking the reader as broken.
    QByteArray face;
    for (size_t i = 24; i < r.size() && i < 24 + 32 && r.u8(i); ++i)
        face.append(char(r.u8(i)));
    const int cp = vb::codePageForCharset(lf.lfCharSet);
    add(gdi::createFont(lf, vb::decodeCodePage(face, cp > 0 ? cp : 1252)));
    return true;
}

// The plain form has the count, the string and then the position; the extended form has the
// position, the count and the options first, then an optional rectangle, the string and optional
// spacings. False means the fields or the string do not fit the record.
bool WmfPlayer::text(Reader& r, bool ext)
{
    int x, y, n;
    UINT options = 0;
    RECT rc{};
    size_t at;
    if (!ext) {
        n = p(r, 0);
        if (n < 0)
            return false;
        at = 8;
        // The string is padded to a word: 5 bytes take 6, which puts y at byte 14 and x at byte
        // 16.
        const size_t padded = (size_t(n) + 1) & ~size_t(1);
        y = r.s16(at + padded);
        x = r.s16(at + padded + 2);
    } else {
        y = p(r, 0);
        x = p(r, 1);
        n = p(r, 2);
        options = pu(r, 3);
        at = 14;
        // The rectangle is present only when one of these two options is set; it moves the string
        // from byte 14 to byte 22.
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            rc = RECT{p(r, 4), p(r, 5), p(r, 6), p(r, 7)};
            at += 8;
        }
        if (n < 0)
            return false;
    }
    if (!r.ok() || !r.fits(at, size_t(n)))
        return false;
    const QString s = vb::decodeCodePage(QByteArray(reinterpret_cast<const char*>(r.at(at)), n), codePage());
    std::vector<int> dx;
    if (ext) {
        const size_t dxAt = at + ((size_t(n) + 1) & ~size_t(1));
        // Spacings are optional: a list that is missing or too short is ignored and does not end
        // the play.
        if (n > 0 && r.fits(dxAt, 2 * size_t(n))) {
            for (int i = 0; i < n; ++i)
                dx.push_back(r.s16(dxAt + 2 * size_t(i)));
        }
    }
    const Font* f = lookupAs<Font>(dc_.font, OBJ_FONT);
    // Text in a font too large for the device is skipped, and the play goes on.
    if (f && !fontFits(h_, f->log.lfHeight))
        return true;
    const std::u16string w = s.toStdU16String();
    // One spacing a character of the text; bytes that made no character have none.
    if (!dx.empty() && dx.size() != w.size())
        dx.clear();
    // Options other than these two are dropped, and the rectangle is passed only when the record
    // had one.
    ExtTextOutW(h_, x, y, options & (ETO_OPAQUE | ETO_CLIPPED), ext && (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &rc : nullptr,
                reinterpret_cast<const uint16_t*>(w.data()), UINT(w.size()), dx.empty() ? nullptr : dx.data());
    return true;
}

// The high byte of a blit's function is the number of parameter words in its form without a
// bitmap. For 0x0940 that is 9, and with the 3 words of size and function a record of exactly 12
// words is a pattern blit. A longer one carries a bitmap. False ends the play; a refused bitmap or
// a destination beyond the limits leaves just this record undrawn.
bool WmfPlayer::bitmap(uint16_t fn, Reader& r, size_t words)
{
    // The forms without a bitmap are pattern blits.
    const bool withBitmap = words != size_t(fn >> 8) + 3;
    const DWORD rop = p32(r, 0);
    Dib dib;
    switch (fn) {
    case W_DIBBITBLT: {
        if (!withBitmap) {
            const int hh = p(r, 5), w = p(r, 6), y = p(r, 7), x = p(r, 8);
            if (r.ok() && blitFits(h_, x, y, w, hh))
                PatBlt(h_, x, y, w, hh, rop);
            return r.ok();
        }
        const int sy = p(r, 2), sx = p(r, 3), hh = p(r, 4), w = p(r, 5), y = p(r, 6), x = p(r, 7);
        // The bitmap follows the 8 parameter words, at byte 22, and runs to the end of the record.
        const DibRead k = readPackedDib(r, 6 + 16, DIB_RGB_COLORS, dib);
        if (k == DibRead::Broken || !r.ok())
            return false;
        if (k == DibRead::Ok && blitFits(h_, x, y, w, hh)) {
            // The source's rows are counted from the top of the picture.
            const int sry = dib.bottomUp ? dib.height - sy - hh : sy;
            // With a bottom-up bitmap of 100 rows, sy 10 and 20 rows to copy, sry is 100 - 10 - 20
            // = 70.
            StretchDIBits(h_, x, y, w, hh, sx, sry, w, hh, dib.data(), dib.bmi(), DIB_RGB_COLORS, rop);
        }
        return true;
    }
    case W_DIBSTRETCHBLT: {
        if (!withBitmap) {
            const int hh = p(r, 7), w = p(r, 8), y = p(r, 9), x = p(r, 10);
            if (r.ok() && blitFits(h_, x, y, w, hh))
                PatBlt(h_, x, y, w, hh, rop);
            return r.ok();
        }
        const int sh = p(r, 2), sw = p(r, 3), sy = p(r, 4), sx = p(r, 5);
        const int hh = p(r, 6), w = p(r, 7), y = p(r, 8), x = p(r, 9);
        const DibRead k = readPackedDib(r, 6 + 20, DIB_RGB_COLORS, dib);
        if (k == DibRead::Broken || !r.ok())
            return false;
        if (k == DibRead::Ok && blitFits(h_, x, y, w, hh)) {
            // The flip uses the source height sh, not hh, because the blit may stretch: 100 rows,
            // sy 10 and sh 50 give 40 whatever the destination height.
            const int sry = dib.bottomUp ? dib.height - sy - sh : sy;
            StretchDIBits(h_, x, y, w, hh, sx, sry, sw, sh, dib.data(), dib.bmi(), DIB_RGB_COLORS, rop);
        }
        return true;
    }
    case W_STRETCHDIB: {
        // This form states how its colour table is to be read, and the same usage must reach both
        // the reader and the drawing call. Its sy is passed on as it stands, without the flip of
        // the two cases above.
        const UINT usage = pu(r, 2);
        const int sh = p(r, 3), sw = p(r, 4), sy = p(r, 5), sx = p(r, 6);
        const int hh = p(r, 7), w = p(r, 8), y = p(r, 9), x = p(r, 10);
        const DibRead k = readPackedDib(r, 6 + 22, usage, dib);
        if (k == DibRead::Broken || !r.ok())
            return false;
        if (k == DibRead::Ok && blitFits(h_, x, y, w, hh))
            StretchDIBits(h_, x, y, w, hh, sx, sy, sw, sh, dib.data(), dib.bmi(), usage, rop);
        return true;
    }
    case W_SETDIBTODEV: {
        const UINT usage = pu(r, 0);
        const int scans = p(r, 1), start = p(r, 2), sy = p(r, 3), sx = p(r, 4);
        const int hh = p(r, 5), w = p(r, 6), y = p(r, 7), x = p(r, 8);
        // A count below 1 is raised to 1, because 0 would switch off the row limit in readDib and
        // the full height of the header would be demanded. With start 40, source row 45 is row 5
        // of the rows held here.
        const DibRead k = readDib(r, 6 + 18, 0, 0, 0, usage, dib, std::max(1, int(scans)));
        if (k == DibRead::Broken || !r.ok())
            return false;
        // The record holds the rows from `start` up; the source row counts from the bottom.
        if (k == DibRead::Ok && blitFits(h_, x, y, w, hh))
            StretchDIBits(h_, x, y, w, hh, sx, sy - start, w, hh, dib.data(), dib.bmi(), usage, SRCCOPY);
        return true;
    }
    default: break;
    }
    // BITBLT and STRETCHBLT of the oldest form: a device bitmap of one plane follows.
    const bool stretch = fn == W_STRETCHBLT;
    const size_t first = stretch ? 10 : 8;
    if (!withBitmap) {
        // The form without a bitmap has one more word before the height, so the height is
        // parameter 5 rather than 4, or 7 rather than 6 when stretching.
        const size_t k = stretch ? 7 : 5;
        const int hh = p(r, k), w = p(r, k + 1), y = p(r, k + 2), x = p(r, k + 3);
        if (r.ok() && blitFits(h_, x, y, w, hh))
            PatBlt(h_, x, y, w, hh, rop);
        return r.ok();
    }
    int sx, sy, sw, sh, x, y, w, hh;
    if (stretch) {
        sh = p(r, 2); sw = p(r, 3); sy = p(r, 4); sx = p(r, 5);
        hh = p(r, 6); w = p(r, 7); y = p(r, 8); x = p(r, 9);
    } else {
        sy = p(r, 2); sx = p(r, 3); hh = p(r, 4); w = p(r, 5); y = p(r, 6); x = p(r, 7);
        sw = w;
        sh = hh;
    }
    // A header of 10 bytes starts here: a word that is not read, width, height, bytes a row, then
    // planes and bits a pixel as single bytes. The rows begin at b + 10.
    const size_t b = 6 + 2 * first;
    const int bw = r.s16(b + 2), bh = r.s16(b + 4), widthBytes = r.s16(b + 6);
    const int planes = r.u8(b + 8), bpp = r.u8(b + 9);
    if (!r.ok())
        return false;
    if (planes != 1 || bpp != 1 || bw <= 0 || bh <= 0 || widthBytes < (bw + 7) / 8 || int64_t(bw) * bh > kMaxDibPixels)
        return true; // only monochrome device bitmaps are drawn
    if (!r.fits(b + 10, size_t(widthBytes) * size_t(bh)))
        return false;
    // The rows, each padded to a word, become a monochrome bitmap.
    const int stride = ((bw + 15) / 16) * 2;
    // A width of 17 gives a stride of 4, while the record may hold 3 bytes a row. Copying the
    // smaller of the two stays inside both buffers, and the rest of the row remains 0.
    std::vector<uint8_t> rows(size_t(stride) * size_t(bh), 0);
    for (int row = 0; row < bh; ++row)
        std::memcpy(rows.data() + size_t(row) * stride, r.at(b + 10 + size_t(row) * widthBytes),
                    size_t(std::min(stride, widthBytes)));
    HBITMAP mono = CreateBitmap(bw, bh, 1, 1, rows.data());
    if (!mono)
        return true;
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, mono);
    if (blitFits(h_, x, y, w, hh))
        StretchBlt(h_, x, y, w, hh, src, sx, sy, sw, sh, rop);
    // The bitmap has to leave the memory context before it is deleted, so the old one is selected
    // back first.
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(mono);
    return true;
}

// A region without scans is valid: it becomes an empty region and still goes into the table. Any
// scan that does not fit the record ends the play before an object is made.
bool WmfPlayer::createRegion(Reader& r)
{
    // A region object: a header of 10 words, the bounds, then scans of (count, top, bottom,
    // count / 2 pairs of left and right, count again).
    const int16_t scans = p(r, 5);
    if (!r.ok() || scans < 0)
        return false;
    std::vector<QRegion> parts;
    size_t at = 6 + 22; // after the 7 words of the header and the bounds
    for (int s = 0; s < scans; ++s) {
        const uint16_t count = r.u16(at);
        const int top = r.s16(at + 2), bottom = r.s16(at + 4);
        // The test covers the left and right words and the closing count, so the reads in the loop
        // below stay inside the record.
        if (!r.ok() || !r.fits(at + 6, size_t(count) * 2 + 2))
            return false;
        // `count` is a number of words, not of pairs: 4 gives two rectangles. With an odd count
        // the last word is left out.
        for (uint16_t k = 0; k + 1 < count; k += 2) {
            const int l = r.s16(at + 6 + size_t(k) * 2), rr = r.s16(at + 8 + size_t(k) * 2);
            if (rr > l && bottom > top)
                parts.emplace_back(l, top, rr - l, bottom - top);
        }
        // For a count of 4 this moves on by 6 + 8 + 2 = 16 bytes.
        at += 6 + size_t(count) * 2 + 2;
    }
    // Created empty to obtain a handle; the shape is then put directly into the Region object
    // behind it.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    lookupAs<Region>(rgn, OBJ_REGION)->rgn = unite(std::move(parts));
    add(rgn);
    return true;
}

// An empty slot or an object that is no region removes the clipping instead of leaving the old one
// in place.
void WmfPlayer::selectClip(HGDIOBJ rg)
{
    if (!rg || GetObjectType(rg) != OBJ_REGION) {
        SelectClipRgn(h_, nullptr);
        return;
    }
    // The region's rectangles are logical.
    std::vector<QRegion> parts;
    // QRect's right() and bottom() name the last pixel inside, so 1 is added to get the exclusive
    // edge: a rectangle from 10 to 20 has right() 19.
    for (const QRect& q : lookupAs<Region>(rg, OBJ_REGION)->rgn)
        parts.push_back(logical::deviceRegion(dc_, q.left(), q.top(), q.right() + 1, q.bottom() + 1));
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    lookupAs<Region>(d, OBJ_REGION)->rgn = unite(std::move(parts));
    SelectClipRgn(h_, d);
    // The device region is a temporary of this method; the region in the object table stays as it
    // was, for later use under another mapping.
    DeleteObject(d);
}

// Parameters stand mostly in the reverse order of the drawing call's arguments, so y comes before
// x and bottom before left. A missing parameter reads as 0 and marks the reader, and the return at
// the end then stops the play. The shape cases test ok() before they draw, so that no shape is
// made from such zeros.
bool WmfPlayer::record(uint16_t fn, Reader& r, size_t words)
{
    switch (fn) {
    case W_SETBKCOLOR: SetBkColor(h_, colour(r, 0)); break;
    case W_SETBKMODE: SetBkMode(h_, p(r, 0)); break;
    case W_SETMAPMODE: SetMapMode(h_, p(r, 0)); break;
    case W_SETROP2: SetROP2(h_, p(r, 0)); break;
    case W_SETPOLYFILLMODE: SetPolyFillMode(h_, p(r, 0)); break;
    case W_SETSTRETCHBLTMODE: SetStretchBltMode(h_, p(r, 0)); break;
    case W_SETTEXTCHAREXTRA: SetTextCharacterExtra(h_, p(r, 0)); break;
    case W_SETTEXTCOLOR: SetTextColor(h_, colour(r, 0)); break;
    case W_SETTEXTALIGN: SetTextAlign(h_, pu(r, 0)); break;
    case W_SETWINDOWORG: SetWindowOrgEx(h_, p(r, 1), p(r, 0), nullptr); break;
    case W_SETWINDOWEXT: SetWindowExtEx(h_, p(r, 1), p(r, 0), nullptr); break;
    case W_SETVIEWPORTORG: SetViewportOrgEx(h_, p(r, 1), p(r, 0), nullptr); break;
    case W_SETVIEWPORTEXT: SetViewportExtEx(h_, p(r, 1), p(r, 0), nullptr); break;
    case W_OFFSETWINDOWORG: OffsetWindowOrgEx(h_, p(r, 1), p(r, 0), nullptr); break;
    case W_OFFSETVIEWPORTORG: OffsetViewportOrgEx(h_, p(r, 1), p(r, 0), nullptr); break;
    case W_SCALEWINDOWEXT: ScaleWindowExtEx(h_, p(r, 3), p(r, 2), p(r, 1), p(r, 0), nullptr); break;
    case W_SCALEVIEWPORTEXT: ScaleViewportExtEx(h_, p(r, 3), p(r, 2), p(r, 1), p(r, 0), nullptr); break;
    case W_MOVETO: MoveToEx(h_, p(r, 1), p(r, 0), nullptr); break;
    case W_LINETO: LineTo(h_, p(r, 1), p(r, 0)); break;
    case W_EXCLUDECLIPRECT: ExcludeClipRect(h_, p(r, 3), p(r, 2), p(r, 1), p(r, 0)); break;
    case W_INTERSECTCLIPRECT: IntersectClipRect(h_, p(r, 3), p(r, 2), p(r, 1), p(r, 0)); break;
    case W_OFFSETCLIPRGN: OffsetClipRgn(h_, p(r, 1), p(r, 0)); break;
    case W_ARC:
    case W_PIE:
    case W_CHORD: {
        // Stored as the end point, the start point and then the rectangle, the reverse of the
        // order in which Arc, Pie and Chord take them.
        const int ye = p(r, 0), xe = p(r, 1), ys = p(r, 2), xs = p(r, 3), b = p(r, 4), rr = p(r, 5), t = p(r, 6), l = p(r, 7);
        if (!r.ok())
            return false;
        if (fn == W_ARC) Arc(h_, l, t, rr, b, xs, ys, xe, ye);
        else if (fn == W_PIE) Pie(h_, l, t, rr, b, xs, ys, xe, ye);
        else Chord(h_, l, t, rr, b, xs, ys, xe, ye);
        break;
    }
    case W_ELLIPSE: {
        const int b = p(r, 0), rr = p(r, 1), t = p(r, 2), l = p(r, 3);
        if (r.ok()) Ellipse(h_, l, t, rr, b);
        break;
    }
    case W_RECTANGLE: {
        const int b = p(r, 0), rr = p(r, 1), t = p(r, 2), l = p(r, 3);
        if (r.ok()) Rectangle(h_, l, t, rr, b);
        break;
    }
    case W_ROUNDRECT: {
        const int hh = p(r, 0), w = p(r, 1), b = p(r, 2), rr = p(r, 3), t = p(r, 4), l = p(r, 5);
        if (r.ok()) RoundRect(h_, l, t, rr, b, w, hh);
        break;
    }
    case W_FLOODFILL: {
        const COLORREF c = colour(r, 0);
        const int y = p(r, 2), x = p(r, 3);
        if (r.ok()) FloodFill(h_, x, y, c);
        break;
    }
    case W_EXTFLOODFILL: {
        const UINT mode = pu(r, 0);
        // The mode comes first here, so the colour fills parameters 1 and 2, and y and x move on
        // by one compared with the plain flood fill.
        const COLORREF c = colour(r, 1);
        const int y = p(r, 3), x = p(r, 4);
        if (r.ok()) ExtFloodFill(h_, x, y, c, mode);
        break;
    }
    case W_SETPIXEL: {
        const COLORREF c = colour(r, 0);
        const int y = p(r, 2), x = p(r, 3);
        if (r.ok()) SetPixel(h_, x, y, c);
        break;
    }
    case W_PATBLT: {
        const DWORD rop = p32(r, 0);
        const int hh = p(r, 2), w = p(r, 3), y = p(r, 4), x = p(r, 5);
        if (r.ok() && blitFits(h_, x, y, w, hh)) PatBlt(h_, x, y, w, hh, rop);
        break;
    }
    case W_SAVEDC: SaveDC(h_); break;
    case W_RESTOREDC: {
        // Never past the state the play started from.
        const int n = p(r, 0), depth = int(dc_.saved.size());
        // A negative n counts back from the newest state, a positive one from the first. With
        // baseDepth_ 1 and one state saved by the file, depth is 2: n = -1 and n = 2 both give
        // target 1 and are allowed, while n = 1 gives 0 and is ignored.
        const int target = n < 0 ? depth + n : n - 1;
        if (r.ok() && target >= baseDepth_ && target < depth) RestoreDC(h_, n);
        break;
    }
    case W_POLYGON:
    case W_POLYLINE: {
        const int n = p(r, 0);
        std::vector<POINT> pts;
        if (!r.ok() || n < 0 || !points(r, 1, size_t(n), pts))
            return false;
        // Fewer than two points are valid but draw nothing.
        if (n >= 2) {
            if (fn == W_POLYGON) Polygon(h_, pts.data(), n);
            else Polyline(h_, pts.data(), n);
        }
        break;
    }
    case W_POLYPOLYGON: {
        const int polys = p(r, 0);
        // The counts are checked against the record before they are read; the points start after
        // them, at parameter 1 + polys.
        if (!r.ok() || polys < 0 || !r.fits(8, 2 * size_t(polys)))
            return false;
        std::vector<int> counts;
        size_t total = 0;
        for (int i = 0; i < polys; ++i) {
            counts.push_back(p(r, 1 + size_t(i)));
            if (counts.back() < 0)
                return false;
            total += size_t(counts.back());
        }
        std::vector<POINT> pts;
        if (!points(r, 1 + size_t(polys), total, pts))
            return false;
        // Rings of fewer than two points are left out.
        std::vector<POINT> keep;
        std::vector<int> kept;
        size_t k = 0;
        for (int c : counts) {
            // k moves on for a ring that is left out too, so the next ring starts at its own
            // points: counts 3, 1, 4 keep the points from 0 and from 4.
            if (c >= 2) {
                keep.insert(keep.end(), pts.begin() + ptrdiff_t(k), pts.begin() + ptrdiff_t(k + size_t(c)));
                kept.push_back(c);
            }
            k += size_t(c);
        }
        if (!kept.empty()) PolyPolygon(h_, keep.data(), kept.data(), int(kept.size()));
        break;
    }
    case W_TEXTOUT: return text(r, false);
    case W_EXTTEXTOUT: return text(r, true);
    case W_DIBBITBLT:
    case W_DIBSTRETCHBLT:
    case W_STRETCHDIB:
    case W_SETDIBTODEV:
    case W_BITBLT:
    case W_STRETCHBLT: return bitmap(fn, r, words);
    case W_SELECTOBJECT: {
        HGDIOBJ o = object(pu(r, 0));
        if (o) {
            // Selecting a region means clipping to it, and its rectangles must first be mapped to
            // the device, which selectClip does.
            if (GetObjectType(o) == OBJ_REGION) selectClip(o);
            else SelectObject(h_, o);
        }
        break;
    }
    case W_DELETEOBJECT: remove(pu(r, 0)); break;
    case W_SELECTPALETTE:
        // The type is checked because a slot may hold a brush where the palette could not be
        // created.
        if (HGDIOBJ o = object(pu(r, 0)); o && GetObjectType(o) == OBJ_PAL) {
            SelectPalette(h_, static_cast<HPALETTE>(o), FALSE);
            palette_ = static_cast<HPALETTE>(o);
        }
        break;
    case W_REALIZEPALETTE: RealizePalette(h_); break;
    case W_SETPALENTRIES:
    case W_ANIMATEPALETTE: {
        const int start = pu(r, 0), n = pu(r, 1);
        // Entries of 4 bytes start at byte 10, so two entries need a record of at least 18 bytes.
        // This is checked even when no palette is selected and the entries go unused.
        if (!r.ok() || !r.fits(10, 4 * size_t(n)))
            return false;
        if (!palette_)
            break;
        // The fourth byte of an entry is not taken over; the flags are set to 0. Both record kinds
        // are handled as a plain setting of entries.
        std::vector<PALETTEENTRY> e(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            e[size_t(i)] = PALETTEENTRY{r.u8(10 + 4 * size_t(i)), r.u8(11 + 4 * size_t(i)), r.u8(12 + 4 * size_t(i)), 0};
        SetPaletteEntries(palette_, UINT(start), UINT(n), e.data());
        break;
    }
    case W_CREATEPENINDIRECT: {
        LOGPEN lp{pu(r, 0), POINT{p(r, 1), p(r, 2)}, resolveColor(p32(r, 3), palette_)};
        if (!r.ok())
            return false;
        add(CreatePenIndirect(&lp));
        break;
    }
    case W_CREATEBRUSHINDIRECT: {
        const UINT style = pu(r, 0);
        const COLORREF c = resolveColor(p32(r, 1), palette_);
        const int hatch = p(r, 3);
        if (!r.ok())
            return false;
        HBRUSH b = nullptr;
        // Styles other than null and hatched, and hatch values outside the known range, become a
        // solid brush of the record's colour.
        if (style == BS_NULL) {
            LOGBRUSH lb{BS_NULL, 0, 0};
            b = CreateBrushIndirect(&lb);
        } else if (style == BS_HATCHED && hatch >= HS_HORIZONTAL && hatch <= HS_DIAGCROSS) {
            b = CreateHatchBrush(hatch, c);
        } else {
            b = CreateSolidBrush(c);
        }
        add(b);
        break;
    }
    case W_DIBCREATEPATTERNBRUSH: {
        const UINT usage = pu(r, 1);
        Dib dib;
        // A usage other than palette indices is read as RGB, and the context below must be given
        // the same choice.
        const DibRead k = readPackedDib(r, 10, usage == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS, dib);
        if (k == DibRead::Broken || !r.ok())
            return false;
        HBRUSH b = nullptr;
        if (k == DibRead::Ok && int64_t(dib.width) * dib.height <= (int64_t(1) << 20)) {
            // `src` deletes its bitmap at the end of this block, so the brush has to be made
            // inside it.
            DibContext src(dib, usage == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS, h_);
            if (src)
                b = CreatePatternBrush(static_cast<HBITMAP>(GetCurrentObject(src.dc(), OBJ_BITMAP)));
        }
        // A black brush takes the slot when the pattern could not be made. With the slot left
        // empty, the next object would move into it and later records would name the wrong
        // objects.
        add(b ? b : CreateSolidBrush(0));
        break;
    }
    case W_CREATEPATTERNBRUSH: {
        // A monochrome device bitmap (its header, then its rows).
        const int bw = p(r, 1), bh = p(r, 2), widthBytes = p(r, 3), planes = r.u8(14), bpp = r.u8(15);
        if (!r.ok())
            return false;
        HBRUSH b = nullptr;
        // The rows begin at byte 38: 6 bytes of size and function, a 14-byte bitmap header and 18
        // bytes that are skipped. A bitmap that is not monochrome, is larger than 256 by 256 or
        // lacks rows gives the black brush below and does not end the play.
        if (planes == 1 && bpp == 1 && bw > 0 && bh > 0 && bw <= 256 && bh <= 256 && widthBytes >= (bw + 7) / 8 &&
            r.fits(6 + 14 + 18, size_t(widthBytes) * size_t(bh))) {
            const int stride = ((bw + 15) / 16) * 2;
            std::vector<uint8_t> rows(size_t(stride) * size_t(bh), 0);
            for (int row = 0; row < bh; ++row)
                std::memcpy(rows.data() + size_t(row) * stride, r.at(6 + 14 + 18 + size_t(row) * widthBytes),
                            size_t(std::min(stride, widthBytes)));
            HBITMAP mono = CreateBitmap(bw, bh, 1, 1, rows.data());
            if (mono) {
                b = CreatePatternBrush(mono);
                DeleteObject(mono);
            }
        }
        add(b ? b : CreateSolidBrush(0));
        break;
    }
    case W_CREATEFONTINDIRECT: return createFont(r);
    case W_CREATEPALETTE: {
        const int n = pu(r, 1);
        if (!r.ok() || !r.fits(10, 4 * size_t(n)))
            return false;
        // LOGPALETTE ends in an array whose length the caller chooses, so the memory is sized for
        // n entries by hand. It must hold them before the loop writes through palPalEntry.
        std::vector<uint8_t> buf(sizeof(LOGPALETTE) + size_t(std::max(n, 1)) * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = WORD(n);
        for (int i = 0; i < n; ++i)
            lp->palPalEntry[i] = PALETTEENTRY{r.u8(10 + 4 * size_t(i)), r.u8(11 + 4 * size_t(i)), r.u8(12 + 4 * size_t(i)), 0};
        HPALETTE pal = n > 0 ? CreatePalette(lp) : nullptr;
        add(pal ? pal : CreateSolidBrush(0)); // a slot is taken either way
        break;
    }
    case W_CREATEREGION: return createRegion(r);
    case W_FILLREGION:
    case W_FRAMEREGION: {
        // An index beyond the table or an empty slot gives null, and the record is then skipped;
        // only a parameter missing from the record ends the play.
        HGDIOBJ rg = object(pu(r, 0)), br = object(pu(r, 1));
        if (!r.ok())
            return false;
        if (rg && br && GetObjectType(rg) == OBJ_REGION && GetObjectType(br) == OBJ_BRUSH) {
            if (fn == W_FILLREGION) FillRgn(h_, static_cast<HRGN>(rg), static_cast<HBRUSH>(br));
            else FrameRgn(h_, static_cast<HRGN>(rg), static_cast<HBRUSH>(br), p(r, 3), p(r, 2));
        }
        break;
    }
    case W_INVERTREGION:
    case W_PAINTREGION: {
        HGDIOBJ rg = object(pu(r, 0));
        if (rg && GetObjectType(rg) == OBJ_REGION) {
            if (fn == W_INVERTREGION) InvertRgn(h_, static_cast<HRGN>(rg));
            else PaintRgn(h_, static_cast<HRGN>(rg));
        }
        break;
    }
    case W_SELECTCLIPREGION: selectClip(object(pu(r, 0))); break;
    // Kept but not drawn: escapes, mapper flags, justification, layout, relative mode.
    case W_ESCAPE:
    case W_SETMAPPERFLAGS:
    case W_SETTEXTJUSTIFICATION:
    case W_SETLAYOUT:
    case W_SETRELABS:
    case W_RESIZEPALETTE:
    default: break;
    }
    return r.ok();
}

// Returns false for a bad file header, before the context is touched, or when a record ends the
// play early. In the second case the state is still restored, and what was drawn stays.
bool WmfPlayer::play()
{
    const uint8_t* d = bits_.data();
    const size_t n = bits_.size();
    Reader header(d, n);
    // The header gives its own size in words: 9 means that the records start at byte 18.
    const size_t start = size_t(header.u16(2)) * 2;
    const uint16_t count = header.u16(10);
    if (!header.ok() || start < 18 || start > n)
        return false;
    // The table keeps the size stated in the header; an object created when its slots are full is
    // deleted at once by put().
    objects_.reset(count);
    const int saved = SaveDC(h_);
    // Read after SaveDC, so the state saved for the caller lies below this depth and no restore
    // record can use it up.
    baseDepth_ = int(dc_.saved.size());
    bool ok = true;
    size_t pos = start;
    while (pos + 6 <= n) {
        // `head` sees the rest of the file, just to learn the record's size. The fields are later
        // read through `r`, which ends with the record, so they cannot run into the next one.
        Reader head(d + pos, n - pos);
        const uint32_t words = head.u32(0);
        const uint16_t fn = head.u16(4);
        // The size is in words and includes itself and the function, so 3 is the least. This also
        // guarantees that the loop moves on. Comparing with half the bytes left avoids a
        // multiplication that could overflow.
        if (words < 3 || words > (n - pos) / 2) {
            ok = false;
            break;
        }
        // Function 0 marks the end of the file. A file whose records run out without it is
        // accepted too.
        if (fn == 0)
            break;
        Reader r(d + pos, size_t(words) * 2);
        if (!record(fn, r, words)) {
            ok = false;
            break;
        }
        pos += size_t(words) * 2;
    }
    endPlay(h_, dc_, saved, objects_);
    return ok;
}

} // namespace

} // namespace gdi::meta

using namespace gdi;
using namespace gdi::meta;

extern "C" {

// Checks the header only: a type of 1 or 2 and a header size of 9 words. The records are checked
// when they are played. The bytes are copied, so the caller keeps its buffer.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data)
{
    if (!data || size < 18)
        return nullptr;
    Reader r(data, size);
    const uint16_t type = r.u16(0), words = r.u16(2);
    if ((type != 1 && type != 2) || words != 9)
        return nullptr;
    auto m = std::make_unique<MetaFileObject>();
    m->bits.assign(data, data + size);
    return insert(std::move(m));
}

UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, void* data)
{
    auto* m = lookupAs<MetaFileObject>(mf, OBJ_METAFILE);
    if (!m)
        return 0;
    // Null data asks for the size needed. A buffer that is too small gives 0 and nothing is
    // written.
    if (!data)
        return UINT(m->bits.size());
    if (size < m->bits.size())
        return 0;
    std::memcpy(data, m->bits.data(), m->bits.size());
    return UINT(m->bits.size());
}

BOOL DeleteMetaFile(HMETAFILE mf)
{
    // The type check keeps a handle of another kind of object from being removed here.
    if (!lookupAs<MetaFileObject>(mf, OBJ_METAFILE))
        return 0;
    remove(mf);
    return 1;
}

BOOL PlayMetaFile(HDC h, HMETAFILE mf)
{
    DC* dc = lookupDC(h);
    auto* m = lookupAs<MetaFileObject>(mf, OBJ_METAFILE);
    if (!dc || !m)
        return 0;
    // The player refers to the stored bits without copying them, so the metafile must not be
    // deleted during the play.
    WmfPlayer player(h, *dc, m->bits);
    return player.play() ? 1 : 0;
}

} // extern "C"
