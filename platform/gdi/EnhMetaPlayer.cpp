// Enhanced metafiles: the object, and the player of its records on a device context.
#include "platform/gdi/MetaCommon.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiPath.h"
#include "platform/gdi/GdiText.h"
#include "platform/gdi/GdiTransform.h"
#include "platform/gdi/MetaFile.h"
#include "platform/gdi/MsImg.h"
#include "platform/runtime/Encoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace gdi::meta {

namespace {

// Plays an enhanced metafile held as bytes onto a device context, and provides the C entry points
// that create, read, delete and play such an object. Playing wraps the bytes in a one-shot player,
// which maps the picture's frame onto the target rectangle, resets the context to defaults and
// walks the records in file order. A dispatcher decodes each record through a bounds-checked
// reader and calls the matching GDI function on the same context. Records share the context's
// state, a table of objects addressed by file index and the current palette, so their order
// matters. A malformed record ends the play, while one that is merely undrawable is skipped.
enum : uint32_t {
    E_HEADER = 1, E_POLYBEZIER = 2, E_POLYGON = 3, E_POLYLINE = 4, E_POLYBEZIERTO = 5, E_POLYLINETO = 6,
    E_POLYPOLYLINE = 7, E_POLYPOLYGON = 8, E_SETWINDOWEXTEX = 9, E_SETWINDOWORGEX = 10, E_SETVIEWPORTEXTEX = 11,
    E_SETVIEWPORTORGEX = 12, E_SETBRUSHORGEX = 13, E_EOF = 14, E_SETPIXELV = 15, E_SETMAPPERFLAGS = 16,
    E_SETMAPMODE = 17, E_SETBKMODE = 18, E_SETPOLYFILLMODE = 19, E_SETROP2 = 20, E_SETSTRETCHBLTMODE = 21,
    E_SETTEXTALIGN = 22, E_SETCOLORADJUSTMENT = 23, E_SETTEXTCOLOR = 24, E_SETBKCOLOR = 25, E_OFFSETCLIPRGN = 26,
    E_MOVETOEX = 27, E_SETMETARGN = 28, E_EXCLUDECLIPRECT = 29, E_INTERSECTCLIPRECT = 30,
    E_SCALEVIEWPORTEXTEX = 31, E_SCALEWINDOWEXTEX = 32, E_SAVEDC = 33, E_RESTOREDC = 34, E_SETWORLDTRANSFORM = 35,
    E_MODIFYWORLDTRANSFORM = 36, E_SELECTOBJECT = 37, E_CREATEPEN = 38, E_CREATEBRUSHINDIRECT = 39,
    E_DELETEOBJECT = 40, E_ANGLEARC = 41, E_ELLIPSE = 42, E_RECTANGLE = 43, E_ROUNDRECT = 44, E_ARC = 45,
    E_CHORD = 46, E_PIE = 47, E_SELECTPALETTE = 48, E_CREATEPALETTE = 49, E_SETPALETTEENTRIES = 50,
    E_RESIZEPALETTE = 51, E_REALIZEPALETTE = 52, E_EXTFLOODFILL = 53, E_LINETO = 54, E_ARCTO = 55, E_POLYDRAW = 56,
    E_SETARCDIRECTION = 57, E_SETMITERLIMIT = 58, E_BEGINPATH = 59, E_ENDPATH = 60, E_CLOSEFIGURE = 61,
    E_FILLPATH = 62, E_STROKEANDFILLPATH = 63, E_STROKEPATH = 64, E_FLATTENPATH = 65, E_WIDENPATH = 66,
    E_SELECTCLIPPATH = 67, E_ABORTPATH = 68, E_GDICOMMENT = 70, E_FILLRGN = 71, E_FRAMERGN = 72, E_INVERTRGN = 73,
    E_PAINTRGN = 74, E_EXTSELECTCLIPRGN = 75, E_BITBLT = 76, E_STRETCHBLT = 77, E_MASKBLT = 78, E_PLGBLT = 79,
    E_SETDIBITSTODEVICE = 80, E_STRETCHDIBITS = 81, E_EXTCREATEFONTINDIRECTW = 82, E_EXTTEXTOUTA = 83,
    E_EXTTEXTOUTW = 84, E_POLYBEZIER16 = 85, E_POLYGON16 = 86, E_POLYLINE16 = 87, E_POLYBEZIERTO16 = 88,
    E_POLYLINETO16 = 89, E_POLYPOLYLINE16 = 90, E_POLYPOLYGON16 = 91, E_POLYDRAW16 = 92, E_CREATEMONOBRUSH = 93,
    E_CREATEDIBPATTERNBRUSHPT = 94, E_EXTCREATEPEN = 95, E_POLYTEXTOUTA = 96, E_POLYTEXTOUTW = 97,
    E_CREATECOLORSPACE = 99, E_ALPHABLEND = 114, E_TRANSPARENTBLT = 116, E_GRADIENTFILL = 118,
    E_CREATECOLORSPACEW = 122,
};

// Bit set in an object index that names a stock object instead of a slot of the file's table.
constexpr uint32_t kStock = 0x80000000u;
// Text option bits taken from the record: the first marks the string as glyph numbers, the second
// says the spacings come in pairs, so one character takes 8 bytes instead of 4.
constexpr UINT kGlyphIndex = 0x10, kPdy = 0x2000;

// State of a single play. The bool handlers share one contract: false means the record's data is
// broken and stops the whole play, true means carry on, even when nothing was drawn. It keeps
// references to the context and the bytes, so both must outlive it.
class EmfPlayer {
public:
    EmfPlayer(HDC h, DC& dc, const std::vector<uint8_t>& bits) : h_(h), dc_(dc), bits_(bits) {}
    bool play(const RECT& rc);

private:
    bool record(uint32_t type, Reader& r);
    // Resolves against the palette selected at this point of the play, so the same value can give
    // another colour after a later palette record.
    COLORREF colour(Reader& r, size_t at) { return resolveColor(r.u32(at), palette_); }
    // Index 0 is the file's own.
    void put(uint32_t index, HGDIOBJ obj) { objects_.put(index == 0 ? objects_.size() : index, obj, dc_); }
    HGDIOBJ object(uint32_t index) const;
    // Forgets the current palette when its object goes away, since later colours would otherwise
    // be resolved through a dead handle.
    void remove(uint32_t index)
    {
        if (objects_.remove(index, dc_) == palette_)
            palette_ = nullptr;
    }
    bool points(Reader& r, size_t at, size_t n, bool small, std::vector<POINT>& out);
    bool poly(uint32_t type, Reader& r, bool small);
    bool polyPoly(uint32_t type, Reader& r, bool small);
    bool polyDraw(Reader& r, bool small);
    bool text(Reader& r, size_t at, bool wide);
    bool blit(uint32_t type, Reader& r);
    bool dibBrush(uint32_t type, Reader& r);
    bool region(uint32_t type, Reader& r);
    bool clipRegion(Reader& r);
    bool gradient(Reader& r);

    HDC h_;
    // The same context as h_, reached directly for what the GDI calls do not expose here: the
    // coordinate space, the saved states, the path and the clip.
    DC& dc_;
    const std::vector<uint8_t>& bits_;
    // Objects made by the file's records, found by the index the record gave them. It is sized in
    // play before the first record runs.
    ObjectTable objects_;
    // Palette chosen by the last palette selection that succeeded; null until then. Not owned
    // here: it is an object of the table or a stock one.
    HPALETTE palette_ = nullptr;
    // Number of saved states once play has made its own save. Restore records are measured against
    // it.
    int baseDepth_ = 0;
    // Clip in force when the play began, in device units. The file's own clips are cut to it or
    // fall back to it.
    QRegion startClip_;
    // Tells "no clip at all" from "a clip that happens to be empty", which startClip_ alone cannot
    // express.
    bool startClipped_ = false;
};

// Turns a record's object index into a handle. With the top bit set the rest is a stock number:
// 0x80000007 becomes GetStockObject(7), the black pen. Other indexes go to the file's table, and
// callers test the result for null.
HGDIOBJ EmfPlayer::object(uint32_t index) const
{
    if (index & kStock)
        return GetStockObject(int(index & ~kStock));
    return objects_.at(index);
}

// Reads n points from offset at into out, as 16-bit pairs of 4 bytes when small, else as 32-bit
// pairs of 8. Returns false, leaving out untouched, when they do not fit in the record.
bool EmfPlayer::points(Reader& r, size_t at, size_t n, bool small, std::vector<POINT>& out)
{
    const size_t each = small ? 4 : 8;
    // The division comes first so that n * each cannot overflow and a huge count cannot trigger a
    // huge allocation. A 40-byte record, for instance, admits at most 10 small points before the
    // exact range is tested.
    if (n > r.size() / each || !r.fits(at, n * each))
        return false;
    out.resize(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = small ? POINT{r.s16(at + i * 4), r.s16(at + i * 4 + 2)} : POINT{r.coord(at + i * 8), r.coord(at + i * 8 + 4)};
    return true;
}

// Handles the records that hold a single run of points: the count at 24, the points from 28. The
// small forms differ only in point size, so each pair of types shares a call.
bool EmfPlayer::poly(uint32_t type, Reader& r, bool small)
{
    const uint32_t n = r.u32(24);
    std::vector<POINT> pts;
    if (!r.ok() || !points(r, 28, n, small, pts))
        return false;
    switch (type) {
    case E_POLYBEZIER: case E_POLYBEZIER16: PolyBezier(h_, pts.data(), n); break;
    // A polygon or polyline of fewer than two points has nothing to draw. It is passed over
    // without failing the play.
    case E_POLYGON: case E_POLYGON16: if (n >= 2) Polygon(h_, pts.data(), int(n)); break;
    case E_POLYLINE: case E_POLYLINE16: if (n >= 2) Polyline(h_, pts.data(), int(n)); break;
    case E_POLYBEZIERTO: case E_POLYBEZIERTO16: PolyBezierTo(h_, pts.data(), n); break;
    case E_POLYLINETO: case E_POLYLINETO16: if (n) PolylineTo(h_, pts.data(), n); break;
    default: break;
    }
    return true;
}

// Handles several polygons or polylines in one record: the number of figures at 24, the total of
// points at 28, then one count per figure, then all the points in one run. Polylines are drawn one
// by one, polygons in a single call.
bool EmfPlayer::polyPoly(uint32_t type, Reader& r, bool small)
{
    const uint32_t polys = r.u32(24), total = r.u32(28);
    if (!r.ok() || polys > r.size() / 4 || !r.fits(32, size_t(polys) * 4))
        return false;
    std::vector<DWORD> counts(polys);
    // Summed in 64 bits so that large counts cannot wrap round and match total by accident. The
    // equality test below is what keeps k + c inside pts in the later loop.
    uint64_t sum = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        counts[i] = r.u32(32 + size_t(i) * 4);
        sum += counts[i];
    }
    if (sum != total)
        return false;
    std::vector<POINT> pts;
    if (!points(r, 32 + size_t(polys) * 4, total, small, pts))
        return false;
    const bool polygon = type == E_POLYPOLYGON || type == E_POLYPOLYGON16;
    std::vector<POINT> keep;
    std::vector<int> kept;
    size_t k = 0;
    for (DWORD c : counts) {
        // Figures of fewer than two points are dropped, but k still moves past their points. With
        // counts 3, 1, 4 the kept figures start at points 0 and 4, and keep ends up with 7 of the
        // 8 points.
        if (c >= 2) {
            if (polygon) {
                keep.insert(keep.end(), pts.begin() + ptrdiff_t(k), pts.begin() + ptrdiff_t(k + c));
                kept.push_back(int(c));
            } else {
                Polyline(h_, pts.data() + k, int(c));
            }
        }
        k += c;
    }
    // Polygons go out together because the fill mode works across all their outlines: drawn apart,
    // an inner ring would be filled over instead of leaving a hole.
    if (polygon && !kept.empty())
        PolyPolygon(h_, keep.data(), kept.data(), int(kept.size()));
    return true;
}

bool EmfPlayer::polyDraw(Reader& r, bool small)
{
    const uint32_t n = r.u32(24);
    std::vector<POINT> pts;
    if (!r.ok() || !points(r, 28, n, small, pts))
        return false;
    // One type byte per point follows the points directly. Three small points put the types at 28
    // + 12 = 40, three large ones at 28 + 24 = 52.
    const size_t typesAt = 28 + size_t(n) * (small ? 4 : 8);
    if (!r.fits(typesAt, n))
        return false;
    PolyDraw(h_, pts.data(), r.at(typesAt), int(n));
    return true;
}

// Draws one string whose description starts at offset at. The single text records pass 36, the
// multiple ones pass a new offset for each string, while the string and spacing offsets inside
// still count from the start of the record.
bool EmfPlayer::text(Reader& r, size_t at, bool wide)
{
    // EMRTEXT: the reference point, the count, the string's offset, the options, the
    // rectangle and the spacings' offset (offsets from the record's start).
    const int x = r.coord(at), y = r.coord(at + 4);
    const uint32_t n = r.u32(at + 8), offString = r.u32(at + 12), options = r.u32(at + 16);
    const RECT rc{r.coord(at + 20), r.coord(at + 24), r.coord(at + 28), r.coord(at + 32)};
    const uint32_t offDx = r.u32(at + 36);
    // Bounds n before it is doubled for wide text or multiplied by the spacing step, so those
    // products stay small.
    if (!r.ok() || n > r.size())
        return false;
    const size_t chars = n * (wide ? 2 : 1);
    if (n && !r.fits(offString, chars))
        return false;
    if (options & kGlyphIndex)
        return true; // glyph numbers of a font: not drawn
    QString s;
    if (wide) {
        std::u16string u(n, u'\0');
        for (uint32_t i = 0; i < n; ++i)
            u[i] = char16_t(r.u16(offString + size_t(i) * 2));
        s = QString::fromStdU16String(u);
    } else {
        const Font* f = lookupAs<Font>(dc_.font, OBJ_FONT);
        // Narrow text is decoded by the character set of the font selected at this moment, so a
        // font selection must have been played before its text. Without a font, charset 0 is used;
        // without a usable code page, 1252.
        const int cp = vb::codePageForCharset(f ? f->log.lfCharSet : 0);
        s = vb::decodeCodePage(QByteArray(reinterpret_cast<const char*>(r.at(offString)), int(n)), cp > 0 ? cp : 1252);
    }
    std::vector<int> dx;
    // With paired spacings only the first number of each pair, the horizontal one, is read; the
    // step of 8 skips the vertical one.
    const size_t step = (options & kPdy) ? 8 : 4;
    // Spacings that do not fit in the record are ignored rather than failing it; the text is then
    // drawn with the font's own advances.
    if (offDx && n && r.fits(offDx, n * step))
        for (uint32_t i = 0; i < n; ++i)
            dx.push_back(r.coord(offDx + i * step));
    const Font* f = lookupAs<Font>(dc_.font, OBJ_FONT);
    // Text in a font height that fontFits refuses is left out, and the play goes on.
    if (f && !fontFits(h_, f->log.lfHeight))
        return true;
    const std::u16string w = s.toStdU16String();
    // Spacings were counted per stored unit, but decoding can change the number of characters.
    // Four bytes of a double-byte character set may become two characters, and four spacings would
    // then belong to the wrong ones, so they are dropped.
    if (dx.size() != w.size())
        dx.clear();
    // Only the opaque and clipping options are passed on. The rectangle has a meaning only with
    // one of them, so otherwise null is given in its place.
    const UINT opts = options & (ETO_OPAQUE | ETO_CLIPPED);
    ExtTextOutW(h_, x, y, opts, opts ? &rc : nullptr, reinterpret_cast<const uint16_t*>(w.data()), UINT(w.size()),
                dx.empty() ? nullptr : dx.data());
    return true;
}

// Draws the bitmap records. All three layouts follow the same steps: read the fields, skip a
// destination that blitFits refuses, read the bitmap, then transfer it. Broken bitmap data fails
// the play, while a bitmap that is unusable for another reason only loses this record.
bool EmfPlayer::blit(uint32_t type, Reader& r)
{
    Dib dib;
    // The four consecutive fields at offAt give the place and size of the bitmap's header and then
    // of its bits. The result lands in the shared dib, which sourceFits and the drawing calls use
    // afterwards.
    auto read = [&](size_t offAt, UINT usage, int rows = 0) {
        return readDib(r, r.u32(offAt), r.u32(offAt + 4), r.u32(offAt + 8), r.u32(offAt + 12), usage, dib, rows);
    };
    // A source rectangle that reaches far beyond its bitmap draws nothing of it.
    auto sourceFits = [&](int sw, int sh) {
        // The limit is four times the bitmap's size plus 16: a bitmap 100 pixels wide allows a
        // source width up to 416 either way. Widening to 64 bits first keeps abs and the product
        // from overflowing, and abs admits mirrored, negative sizes.
        return std::abs(int64_t(sw)) <= 4 * int64_t(dib.width) + 16 && std::abs(int64_t(sh)) <= 4 * int64_t(dib.height) + 16;
    };
    switch (type) {
    case E_BITBLT:
    case E_STRETCHBLT:
    case E_MASKBLT:
    case E_ALPHABLEND:
    case E_TRANSPARENTBLT: {
        // One layout up to the source's size: the destination, the operation (the blend, the
        // transparent colour), the source's place, transform, background and bitmap.
        const int x = r.coord(24), y = r.coord(28), w = r.coord(32), hh = r.coord(36);
        const uint32_t word = r.u32(40);
        const int sx = r.coord(44), sy = r.coord(48);
        const XFORM xf{r.f32(52), r.f32(56), r.f32(60), r.f32(64), r.f32(68), r.f32(72)};
        const COLORREF bk = r.u32(76);
        const UINT usage = r.u32(80);
        const uint32_t cbBmi = r.u32(88);
        // Only the stretching, blending and transparent forms carry a source size at 100 and 104.
        // The other two copy one to one, so the destination's size stands in for it.
        const bool sized = type != E_BITBLT && type != E_MASKBLT;
        const int sw = sized ? r.coord(100) : w, sh = sized ? r.coord(104) : hh;
        const DWORD rop = word & 0x00FFFFFF; // a mask blit's background operation is not drawn
        if (!r.ok())
            return false;
        if (!blitFits(h_, x, y, w, hh))
            return true;
        // No bitmap header means an operation without a source, such as a pattern fill. Blending
        // and transparency cannot work without one and draw nothing.
        if (cbBmi == 0) {
            if (type != E_ALPHABLEND && type != E_TRANSPARENTBLT) PatBlt(h_, x, y, w, hh, rop);
            return true;
        }
        const DibRead k = read(84, usage);
        if (k == DibRead::Broken)
            return false;
        if (k != DibRead::Ok || !sourceFits(sw, sh))
            return true;
        DibContext src(dib, usage, h_);
        if (!src)
            return true;
        // The recorded background colour and transform belong to the source, so they are set on
        // the temporary context before the transfer and never touch h_.
        SetBkColor(src.dc(), resolveColor(bk, palette_));
        // GDI accepts a world transform only in the advanced graphics mode, hence the mode change
        // just before it. An identity transform needs neither.
        if (!Affine::fromXform(xf).isIdentity()) {
            SetGraphicsMode(src.dc(), GM_ADVANCED);
            SetWorldTransform(src.dc(), &xf);
        }
        switch (type) {
        case E_STRETCHBLT: StretchBlt(h_, x, y, w, hh, src.dc(), sx, sy, sw, sh, rop); break;
        case E_ALPHABLEND: {
            BLENDFUNCTION bf;
            // For a blend the operation word is really the four bytes of a BLENDFUNCTION, so its
            // bytes are copied as they stand instead of being masked like a raster operation.
            std::memcpy(&bf, &word, 4);
            AlphaBlend(h_, x, y, w, hh, src.dc(), sx, sy, sw, sh, bf);
            break;
        }
        case E_TRANSPARENTBLT:
            TransparentBlt(h_, x, y, w, hh, src.dc(), sx, sy, sw, sh, resolveColor(word, palette_));
            break;
        default: BitBlt(h_, x, y, w, hh, src.dc(), sx, sy, rop); break;
        }
        return true;
    }
    // Here the source rectangle comes before the destination's size, which sits at the end of the
    // fixed part, at 72 and 76.
    case E_STRETCHDIBITS: {
        const int x = r.coord(24), y = r.coord(28), sx = r.coord(32), sy = r.coord(36), sw = r.coord(40), sh = r.coord(44);
        const UINT usage = r.u32(64);
        const DWORD rop = r.u32(68);
        const int w = r.coord(72), hh = r.coord(76);
        const uint32_t cbBmi = r.u32(52);
        if (!r.ok())
            return false;
        if (!blitFits(h_, x, y, w, hh))
            return true;
        if (cbBmi == 0) {
            PatBlt(h_, x, y, w, hh, rop);
            return true;
        }
        const DibRead k = read(48, usage);
        if (k == DibRead::Broken)
            return false;
        if (k == DibRead::Ok && sourceFits(sw, sh))
            StretchDIBits(h_, x, y, w, hh, sx, sy, sw, sh, dib.data(), dib.bmi(), usage, rop);
        return true;
    }
    case E_SETDIBITSTODEVICE: {
        const int x = r.coord(24), y = r.coord(28), sx = r.coord(32), sy = r.coord(36), sw = r.coord(40), sh = r.coord(44);
        const UINT usage = r.u32(64);
        const int start = r.coord(68), scans = r.coord(72);
        if (!r.ok())
            return false;
        if (!blitFits(h_, x, y, sw, sh))
            return true;
        // Passes the number of rows the record holds, since it may carry only a band of the
        // bitmap. The floor of 1 keeps a zero or negative count from turning into the 0 that the
        // other records pass by default.
        const DibRead k = read(48, usage, std::max(1, scans));
        if (k == DibRead::Broken)
            return false;
        // The record holds the rows from `start` up; the source row counts from the bottom.
        if (k == DibRead::Ok && sourceFits(sw, sh))
            StretchDIBits(h_, x, y, sw, sh, sx, sy - start, sw, sh, dib.data(), dib.bmi(), usage, SRCCOPY);
        return true;
    }
    default: return true;
    }
}

// Builds a pattern brush from a bitmap in the record and stores it under the record's index.
// Broken data fails the play; a bitmap that is merely unusable still yields a brush, so that the
// slot is filled.
bool EmfPlayer::dibBrush(uint32_t type, Reader& r)
{
    const uint32_t ih = r.u32(8);
    const UINT usage = r.u32(12);
    Dib dib;
    const DibRead k = readDib(r, r.u32(16), r.u32(20), r.u32(24), r.u32(28), usage, dib);
    if (!r.ok() || k == DibRead::Broken)
        return false;
    HBRUSH b = nullptr;
    // Limits patterns to 1,048,576 pixels: 1024 by 1024 still passes, one more column does not.
    // The 64-bit product keeps the test itself from overflowing.
    if (k == DibRead::Ok && int64_t(dib.width) * dib.height <= (int64_t(1) << 20)) {
        const BITMAPINFOHEADER& bh = dib.bmi()->bmiHeader;
        if (type == E_CREATEMONOBRUSH && bh.biBitCount == 1) {
            // A monochrome brush: its bits take the text and background colours.
            const int stride = ((dib.width + 15) / 16) * 2, dibStride = ((dib.width + 31) / 32) * 4;
            std::vector<uint8_t> rows(size_t(stride) * size_t(dib.height), 0);
            const auto* src = reinterpret_cast<const uint8_t*>(dib.data());
            for (int y = 0; y < dib.height; ++y) {
                // CreateBitmap wants the top row first, so a bottom-up bitmap is read backwards:
                // with a height of 8, row 0 comes from stored row 7.
                const int from = dib.bottomUp ? dib.height - 1 - y : y;
                std::memcpy(rows.data() + size_t(y) * stride, src + size_t(from) * dibStride, size_t(stride));
            }
            HBITMAP mono = CreateBitmap(dib.width, dib.height, 1, 1, rows.data());
            if (mono) {
                b = CreatePatternBrush(mono);
                // The brush does not depend on the bitmap once made, so the bitmap is released at
                // once, whether or not the brush succeeded.
                DeleteObject(mono);
            }
        } else {
            DibContext src(dib, usage, h_);
            if (src)
                b = CreatePatternBrush(static_cast<HBITMAP>(GetCurrentObject(src.dc(), OBJ_BITMAP)));
        }
    }
    // Falls back to solid black, so a later selection of this index finds a brush and does not
    // keep the previous one.
    put(ih, b ? b : CreateSolidBrush(0));
    return true;
}

// Fills, frames, inverts or paints a region stored in the record. Filling puts a brush index
// before the region data, framing a brush index and two sizes, so the data begins at 28, 32 or 40.
bool EmfPlayer::region(uint32_t type, Reader& r)
{
    const uint32_t cb = r.u32(24);
    size_t at = 28;
    HGDIOBJ brush = nullptr;
    int fw = 0, fh = 0;
    if (type == E_FILLRGN || type == E_FRAMERGN) {
        brush = object(r.u32(28));
        at = 32;
        if (type == E_FRAMERGN) {
            fw = r.coord(32);
            fh = r.coord(36);
            at = 40;
        }
    }
    QRegion rgn;
    if (!r.ok() || !readRegionData(r, at, cb, rgn))
        return false;
    // The handle is created empty and its content replaced by the region just read. It lives only
    // for this one call and is deleted below.
    HRGN h = CreateRectRgn(0, 0, 0, 0);
    lookupAs<Region>(h, OBJ_REGION)->rgn = rgn;
    // An index may name a missing object or one of another kind. The type is checked before the
    // cast, and without a brush the record draws nothing.
    const bool haveBrush = brush && GetObjectType(brush) == OBJ_BRUSH;
    switch (type) {
    case E_FILLRGN: if (haveBrush) FillRgn(h_, h, static_cast<HBRUSH>(brush)); break;
    case E_FRAMERGN: if (haveBrush) FrameRgn(h_, h, static_cast<HBRUSH>(brush), fw, fh); break;
    case E_INVERTRGN: InvertRgn(h_, h); break;
    default: PaintRgn(h_, h); break;
    }
    DeleteObject(h);
    return true;
}

// Replaces or combines the clip with a region from the record. These regions are in device units,
// not logical ones, so they pass through the frame mapping alone and ignore the window, viewport
// and world transforms the file has set.
bool EmfPlayer::clipRegion(Reader& r)
{
    const uint32_t cb = r.u32(8);
    const int mode = int(r.u32(12));
    if (!r.ok())
        return false;
    QRegion device;
    if (cb == 0) {
        // Without region data only a plain copy has a meaning, namely a reset; other modes leave
        // the clip alone.
        if (mode != RGN_COPY)
            return true;
        // No region: back to the clip the play started with.
        device = startClip_;
    } else {
        QRegion rgn;
        if (!readRegionData(r, 16, cb, rgn))
            return false;
        // Device units of the picture's reference device, on this device through the frame.
        const Affine f = dc_.space.frame;
        std::vector<QRegion> parts;
        for (const QRect& q : rgn) {
            // QRect's right and bottom name the last pixel inside, so 1 is added to get the true
            // edge: a box at 0 of width 10 reports 9 and is mapped up to 10. Mapping edges rather
            // than pixels lets neighbouring boxes still meet after scaling.
            const QPointF a = f.map(q.left(), q.top()), b = f.map(q.right() + 1, q.bottom() + 1);
            // Sorting the mapped corners keeps the box valid when the frame mapping mirrors an
            // axis.
            const int l = toPixel(std::min(a.x(), b.x())), t = toPixel(std::min(a.y(), b.y()));
            const int rr = toPixel(std::max(a.x(), b.x())), bb = toPixel(std::max(a.y(), b.y()));
            // Boxes that shrink to nothing after rounding are dropped.
            if (rr > l && bb > t)
                parts.emplace_back(l, t, rr - l, bb - t);
        }
        device = unite(std::move(parts));
        // A copy would discard the caller's clip, so it is cut back to it here and the picture
        // cannot draw outside the area the caller allowed.
        if (mode == RGN_COPY && startClipped_)
            device = device.intersected(startClip_);
    }
    HRGN h = CreateRectRgn(0, 0, 0, 0);
    lookupAs<Region>(h, OBJ_REGION)->rgn = device;
    // When there was no clip at the start, a reset must remove the clip altogether. Selecting the
    // empty startClip_ instead would hide everything drawn afterwards.
    if (cb == 0 && !startClipped_)
        SelectClipRgn(h_, nullptr);
    else
        ExtSelectClipRgn(h_, h, mode);
    DeleteObject(h);
    return true;
}

// Draws a gradient mesh: the vertex count, mesh count and mode at 24, 28 and 32, the vertices of
// 16 bytes from 36, then the mesh. Both counts are checked against the record before anything is
// allocated.
bool EmfPlayer::gradient(Reader& r)
{
    const uint32_t nv = r.u32(24), nt = r.u32(28), mode = r.u32(32);
    if (!r.ok() || nv > r.size() / 16 || !r.fits(36, size_t(nv) * 16))
        return false;
    // A triangle names three vertices, 12 bytes, and a rectangle two corners, 8 bytes. With 4
    // vertices the mesh begins at 36 + 64 = 100.
    const size_t meshSize = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
    const size_t meshAt = 36 + size_t(nv) * 16;
    if (nt > r.size() / meshSize || !r.fits(meshAt, size_t(nt) * meshSize))
        return false;
    std::vector<TRIVERTEX> v(nv);
    for (uint32_t i = 0; i < nv; ++i) {
        const size_t p = 36 + size_t(i) * 16;
        v[i] = TRIVERTEX{r.coord(p), r.coord(p + 4), r.u16(p + 8), r.u16(p + 10), r.u16(p + 12), r.u16(p + 14)};
    }
    std::vector<uint32_t> mesh(size_t(nt) * (meshSize / 4));
    for (size_t i = 0; i < mesh.size(); ++i) {
        mesh[i] = r.u32(meshAt + i * 4);
        // Indexes are checked before the call because they will be used to address v. One bad
        // index drops the whole gradient but not the rest of the picture.
        if (mesh[i] >= nv)
            return true; // a vertex that is not there: nothing is drawn
    }
    if (nv && nt)
        GradientFill(h_, v.data(), nv, mesh.data(), nt, mode);
    return true;
}

// Decodes one record and carries it out. Offsets count from the record's start, so the fields
// begin at 8, after the type and size. Simple cases break out to the final r.ok(), which reports a
// record too short for the fields it was asked for; the larger ones return their helper's verdict.
bool EmfPlayer::record(uint32_t type, Reader& r)
{
    switch (type) {
    case E_HEADER: case E_EOF: break;
    case E_POLYBEZIER: case E_POLYGON: case E_POLYLINE: case E_POLYBEZIERTO: case E_POLYLINETO:
        return poly(type, r, false);
    case E_POLYBEZIER16: case E_POLYGON16: case E_POLYLINE16: case E_POLYBEZIERTO16: case E_POLYLINETO16:
        return poly(type, r, true);
    case E_POLYPOLYLINE: case E_POLYPOLYGON: return polyPoly(type, r, false);
    case E_POLYPOLYLINE16: case E_POLYPOLYGON16: return polyPoly(type, r, true);
    case E_POLYDRAW: return polyDraw(r, false);
    case E_POLYDRAW16: return polyDraw(r, true);
    case E_SETWINDOWEXTEX: SetWindowExtEx(h_, r.coord(8), r.coord(12), nullptr); break;
    case E_SETWINDOWORGEX: SetWindowOrgEx(h_, r.coord(8), r.coord(12), nullptr); break;
    case E_SETVIEWPORTEXTEX: SetViewportExtEx(h_, r.coord(8), r.coord(12), nullptr); break;
    case E_SETVIEWPORTORGEX: SetViewportOrgEx(h_, r.coord(8), r.coord(12), nullptr); break;
    case E_SETBRUSHORGEX: SetBrushOrgEx(h_, r.coord(8), r.coord(12), nullptr); break;
    case E_SETPIXELV: {
        const int x = r.coord(8), y = r.coord(12);
        const COLORREF c = colour(r, 16);
        if (r.ok()) SetPixelV(h_, x, y, c);
        break;
    }
    case E_SETMAPMODE: SetMapMode(h_, int(r.u32(8))); break;
    case E_SETBKMODE: SetBkMode(h_, int(r.u32(8))); break;
    case E_SETPOLYFILLMODE: SetPolyFillMode(h_, int(r.u32(8))); break;
    case E_SETROP2: SetROP2(h_, int(r.u32(8))); break;
    case E_SETSTRETCHBLTMODE: SetStretchBltMode(h_, int(r.u32(8))); break;
    case E_SETTEXTALIGN: SetTextAlign(h_, r.u32(8)); break;
    case E_SETTEXTCOLOR: SetTextColor(h_, colour(r, 8)); break;
    case E_SETBKCOLOR: SetBkColor(h_, colour(r, 8)); break;
    case E_OFFSETCLIPRGN: OffsetClipRgn(h_, r.coord(8), r.coord(12)); break;
    case E_MOVETOEX: MoveToEx(h_, r.coord(8), r.coord(12), nullptr); break;
    case E_LINETO: LineTo(h_, r.coord(8), r.coord(12)); break;
    case E_EXCLUDECLIPRECT: ExcludeClipRect(h_, r.coord(8), r.coord(12), r.coord(16), r.coord(20)); break;
    case E_INTERSECTCLIPRECT: IntersectClipRect(h_, r.coord(8), r.coord(12), r.coord(16), r.coord(20)); break;
    case E_SCALEVIEWPORTEXTEX: ScaleViewportExtEx(h_, r.coord(8), r.coord(12), r.coord(16), r.coord(20), nullptr); break;
    case E_SCALEWINDOWEXTEX: ScaleWindowExtEx(h_, r.coord(8), r.coord(12), r.coord(16), r.coord(20), nullptr); break;
    case E_SAVEDC: SaveDC(h_); break;
    case E_RESTOREDC: {
        // Never past the state the play started from.
        const int n = r.coord(8), depth = int(dc_.saved.size());
        // Turns the record's number into an index into the saved states: negative counts back from
        // the top, positive is absolute from 1. With depth 5 and base 3, -1 gives 4 and is
        // allowed, while -3 gives 2 and is refused, since index 2 is the state play saved for the
        // caller.
        const int target = n < 0 ? depth + n : n - 1;
        if (r.ok() && target >= baseDepth_ && target < depth) RestoreDC(h_, n);
        break;
    }
    // A picture with a world transform was drawn in the advanced mode.
    case E_SETWORLDTRANSFORM: {
        const XFORM xf{r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28)};
        if (r.ok()) {
            SetGraphicsMode(h_, GM_ADVANCED);
            SetWorldTransform(h_, &xf);
        }
        break;
    }
    case E_MODIFYWORLDTRANSFORM: {
        const XFORM xf{r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28)};
        const DWORD mode = r.u32(32);
        if (r.ok()) {
            SetGraphicsMode(h_, GM_ADVANCED);
            ModifyWorldTransform(h_, &xf, mode);
        }
        break;
    }
    case E_SELECTOBJECT:
        // An index without an object leaves the current selection in place.
        if (HGDIOBJ o = object(r.u32(8))) SelectObject(h_, o);
        break;
    case E_DELETEOBJECT: remove(r.u32(8)); break;
    case E_CREATEPEN: {
        const uint32_t ih = r.u32(8);
        LOGPEN lp{r.u32(12), POINT{r.coord(16), r.coord(20)}, resolveColor(r.u32(24), palette_)};
        if (!r.ok())
            return false;
        put(ih, CreatePenIndirect(&lp));
        break;
    }
    case E_EXTCREATEPEN: {
        const uint32_t ih = r.u32(8);
        const DWORD style = r.u32(28), width = r.u32(32);
        LOGBRUSH lb{r.u32(36), resolveColor(r.u32(40), palette_), r.u32(44)};
        if (!r.ok())
            return false;
        // The bitmap of a pattern pen is not handed on, so a pattern style could not be honoured;
        // hollow and hatched styles need only the fields of LOGBRUSH and are kept.
        if (lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID; // pattern pens are drawn in their colour
        // Custom dashes are drawn solid.
        const DWORD s = (style & PS_STYLE_MASK) == 7 ? (style & ~PS_STYLE_MASK) : style;
        // The width is capped at 65536, so a wild value in the file cannot produce an enormous
        // pen.
        put(ih, ExtCreatePen(s, std::min<DWORD>(width, 1u << 16), &lb, 0, nullptr));
        break;
    }
    case E_CREATEBRUSHINDIRECT: {
        const uint32_t ih = r.u32(8), style = r.u32(12), hatch = r.u32(20);
        const COLORREF c = colour(r, 16);
        if (!r.ok())
            return false;
        HBRUSH b;
        if (style == BS_NULL) {
            LOGBRUSH lb{BS_NULL, 0, 0};
            b = CreateBrushIndirect(&lb);
        } else if (style == BS_HATCHED && hatch <= HS_DIAGCROSS) {
            b = CreateHatchBrush(int(hatch), c);
        } else {
            b = CreateSolidBrush(c);
        }
        put(ih, b);
        break;
    }
    case E_CREATEMONOBRUSH:
    case E_CREATEDIBPATTERNBRUSHPT: return dibBrush(type, r);
    case E_EXTCREATEFONTINDIRECTW: {
        const uint32_t ih = r.u32(8);
        // The narrow structure carries the numeric fields only. Its face name stays empty, and the
        // real name goes to createFont as Unicode text, so no character is lost on the way.
        LOGFONTA lf{};
        lf.lfHeight = r.coord(12);
        lf.lfWidth = r.coord(16);
        lf.lfEscapement = r.coord(20);
        lf.lfOrientation = r.coord(24);
        lf.lfWeight = r.coord(28);
        lf.lfItalic = r.u8(32);
        lf.lfUnderline = r.u8(33);
        lf.lfStrikeOut = r.u8(34);
        lf.lfCharSet = r.u8(35);
        lf.lfOutPrecision = r.u8(36);
        lf.lfClipPrecision = r.u8(37);
        lf.lfQuality = r.u8(38);
        lf.lfPitchAndFamily = r.u8(39);
        if (!r.ok())
            return false;
        std::u16string face;
        // The name ends at a zero, after 32 characters or at the end of the record, whichever
        // comes first, so a record cut short inside the name still gives a font.
        for (size_t i = 0; i < 32 && r.fits(40 + i * 2, 2); ++i) {
            const char16_t c = char16_t(r.u16(40 + i * 2));
            if (!c)
                break;
            face.push_back(c);
        }
        put(ih, createFont(lf, QString::fromStdU16String(face)));
        break;
    }
    case E_CREATEPALETTE: {
        const uint32_t ih = r.u32(8);
        const uint16_t n = r.u16(14);
        if (!r.ok() || !r.fits(16, size_t(n) * 4))
            return false;
        // LOGPALETTE ends in a variable-length array, so it is laid over a byte buffer big enough
        // for the header and n entries.
        std::vector<uint8_t> buf(sizeof(LOGPALETTE) + size_t(std::max<int>(n, 1)) * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = n;
        for (uint16_t i = 0; i < n; ++i)
            lp->palPalEntry[i] = PALETTEENTRY{r.u8(16 + size_t(i) * 4), r.u8(17 + size_t(i) * 4), r.u8(18 + size_t(i) * 4), 0};
        // An empty palette still goes through put, with null, so its index is accounted for.
        put(ih, n ? CreatePalette(lp) : nullptr);
        break;
    }
    case E_SELECTPALETTE:
        if (HGDIOBJ o = object(r.u32(8)); o && GetObjectType(o) == OBJ_PAL) {
            SelectPalette(h_, static_cast<HPALETTE>(o), FALSE);
            // Remembered here because the colours of later records are resolved through palette_
            // rather than through the context.
            palette_ = static_cast<HPALETTE>(o);
        }
        break;
    case E_SETPALETTEENTRIES: {
        HGDIOBJ o = object(r.u32(8));
        const uint32_t start = r.u32(12), n = r.u32(16);
        // The count is checked against the record's size first, which bounds both the
        // multiplication and the vector made from it.
        if (!r.ok() || n > r.size() / 4 || !r.fits(20, size_t(n) * 4))
            return false;
        if (o && GetObjectType(o) == OBJ_PAL) {
            std::vector<PALETTEENTRY> e(n);
            for (uint32_t i = 0; i < n; ++i)
                e[i] = PALETTEENTRY{r.u8(20 + size_t(i) * 4), r.u8(21 + size_t(i) * 4), r.u8(22 + size_t(i) * 4), 0};
            SetPaletteEntries(static_cast<HPALETTE>(o), start, n, e.data());
        }
        break;
    }
    case E_REALIZEPALETTE: RealizePalette(h_); break;
    case E_ANGLEARC: {
        const int x = r.coord(8), y = r.coord(12);
        const DWORD radius = r.u32(16);
        const float start = r.f32(20), sweep = r.f32(24);
        // Angles come from raw file bits and may be infinite or not a number, and the radius may
        // be any 32-bit value. Such arcs are skipped without failing the play.
        if (r.ok() && std::isfinite(start) && std::isfinite(sweep) && radius <= (1u << 24))
            AngleArc(h_, x, y, radius, start, sweep);
        break;
    }
    case E_ELLIPSE: Ellipse(h_, r.coord(8), r.coord(12), r.coord(16), r.coord(20)); break;
    case E_RECTANGLE: Rectangle(h_, r.coord(8), r.coord(12), r.coord(16), r.coord(20)); break;
    case E_ROUNDRECT: RoundRect(h_, r.coord(8), r.coord(12), r.coord(16), r.coord(20), r.coord(24), r.coord(28)); break;
    case E_ARC:
    case E_CHORD:
    case E_PIE:
    case E_ARCTO: {
        const int l = r.coord(8), t = r.coord(12), rr = r.coord(16), b = r.coord(20);
        const int xs = r.coord(24), ys = r.coord(28), xe = r.coord(32), ye = r.coord(36);
        // Checked before drawing, so a record cut short never draws an arc from incomplete
        // corners.
        if (!r.ok())
            return false;
        if (type == E_ARC) Arc(h_, l, t, rr, b, xs, ys, xe, ye);
        else if (type == E_CHORD) Chord(h_, l, t, rr, b, xs, ys, xe, ye);
        else if (type == E_PIE) Pie(h_, l, t, rr, b, xs, ys, xe, ye);
        else ArcTo(h_, l, t, rr, b, xs, ys, xe, ye);
        break;
    }
    case E_EXTFLOODFILL: {
        const int x = r.coord(8), y = r.coord(12);
        const COLORREF c = colour(r, 16);
        const UINT mode = r.u32(20);
        if (r.ok()) ExtFloodFill(h_, x, y, c, mode);
        break;
    }
    case E_SETARCDIRECTION: SetArcDirection(h_, int(r.u32(8))); break;
    case E_BEGINPATH: BeginPath(h_); break;
    case E_ENDPATH: EndPath(h_); break;
    case E_CLOSEFIGURE: CloseFigure(h_); break;
    case E_FILLPATH: FillPath(h_); break;
    case E_STROKEANDFILLPATH: StrokeAndFillPath(h_); break;
    case E_STROKEPATH: StrokePath(h_); break;
    case E_FLATTENPATH: FlattenPath(h_); break;
    case E_WIDENPATH: WidenPath(h_); break;
    case E_SELECTCLIPPATH: SelectClipPath(h_, int(r.u32(8))); break;
    case E_ABORTPATH: AbortPath(h_); break;
    case E_FILLRGN: case E_FRAMERGN: case E_INVERTRGN: case E_PAINTRGN: return region(type, r);
    case E_EXTSELECTCLIPRGN: return clipRegion(r);
    case E_BITBLT: case E_STRETCHBLT: case E_MASKBLT: case E_ALPHABLEND: case E_TRANSPARENTBLT:
    case E_STRETCHDIBITS: case E_SETDIBITSTODEVICE:
        return blit(type, r);
    case E_EXTTEXTOUTA: return text(r, 36, false);
    case E_EXTTEXTOUTW: return text(r, 36, true);
    case E_POLYTEXTOUTA:
    case E_POLYTEXTOUTW: {
        const uint32_t n = r.u32(36);
        // Each string has a description of 40 bytes, starting at 40. The division bounds n before
        // the product is formed.
        if (!r.ok() || n > r.size() / 40 || !r.fits(40, size_t(n) * 40))
            return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!text(r, 40 + size_t(i) * 40, type == E_POLYTEXTOUTW))
                return false;
        break;
    }
    case E_GRADIENTFILL: return gradient(r);
    case E_CREATECOLORSPACE:
    case E_CREATECOLORSPACEW:
        // A colour space takes its slot but draws nothing.
        put(r.u32(8), nullptr);
        break;
    // Kept but not drawn: comments, mapper flags, colour adjustment and management, the meta
    // region, the miter limit, palette resizing, parallelogram blits, escapes and the rest.
    default: break;
    }
    return r.ok();
}

// Sets up the context, runs the records and puts the context back through endPlay. The returns
// above SaveDC leave the context untouched; after it there is a single way out, so a broken record
// is cleaned up like a normal end. What was drawn before the break stays on the device.
bool EmfPlayer::play(const RECT& rc)
{
    const uint8_t* d = bits_.data();
    const size_t n = bits_.size();
    Reader head(d, n);
    const RECT bounds{head.coord(8), head.coord(12), head.coord(16), head.coord(20)};
    const RECT frame{head.coord(24), head.coord(28), head.coord(32), head.coord(36)};
    const uint32_t handles = head.u16(56);
    const int devX = head.coord(72), devY = head.coord(76), mmX = head.coord(80), mmY = head.coord(84);
    if (!head.ok())
        return false;
    // The frame in pixels of the reference device (96 per inch when the header names none).
    const double ppmX = devX > 0 && mmX > 0 ? double(devX) / (mmX * 100.0) : 96.0 / 2540.0;
    const double ppmY = devY > 0 && mmY > 0 ? double(devY) / (mmY * 100.0) : 96.0 / 2540.0;
    double fl = frame.left * ppmX, fr = frame.right * ppmX, ft = frame.top * ppmY, fb = frame.bottom * ppmY;
    // Written as a negation so that a comparison with a not-a-number value would also count as no
    // frame.
    if (!(fr > fl) || !(fb > ft)) {
        // No frame: the bounds, which count their last pixel.
        fl = bounds.left;
        fr = double(bounds.right) + 1;
        ft = bounds.top;
        fb = double(bounds.bottom) + 1;
    }
    if (!(fr > fl) || !(fb > ft))
        return false;
    // A frame within half a pixel of the rectangle plays at its own scale: the inclusive frame
    // of a picture of w pixels is a fraction of a pixel short of w.
    auto scale = [](double to, double from) { return std::abs(to - from) < 0.5 ? 1.0 : to / from; };
    Affine fit;
    fit.m11 = scale(rc.right - rc.left, fr - fl);
    fit.m22 = scale(rc.bottom - rc.top, fb - ft);
    // Places the frame's left edge, after scaling, on the rectangle's left edge; the next line
    // does the same for the top.
    fit.dx = rc.left - fl * fit.m11;
    fit.dy = rc.top - ft * fit.m22;
    // Pulls a nearly whole offset onto the pixel: 9.98 becomes 10. Otherwise the leftover fraction
    // could tip the rounding of some coordinates.
    if (std::abs(fit.dx - std::round(fit.dx)) < 0.05) fit.dx = std::round(fit.dx);
    if (std::abs(fit.dy - std::round(fit.dy)) < 0.05) fit.dy = std::round(fit.dy);

    const int saved = SaveDC(h_);
    // Must be read after the save and before the space is replaced below, since it holds the
    // caller's mapping, which rc is expressed in.
    const Affine outer = dc_.space.toDevice();
    // The picture starts from a context of its own: default objects and modes, its reference
    // device's space mapped onto the rectangle.
    dc_.space = Space{};
    // Picture coordinates go first through the fit to the caller's rectangle, then through the
    // caller's own mapping to the device.
    dc_.space.frame = fit.then(outer);
    SelectObject(h_, GetStockObject(BLACK_PEN));
    SelectObject(h_, GetStockObject(WHITE_BRUSH));
    SelectObject(h_, GetStockObject(SYSTEM_FONT));
    SetBkColor(h_, 0xFFFFFF);
    SetBkMode(h_, OPAQUE);
    SetTextColor(h_, 0);
    SetTextAlign(h_, 0);
    SetROP2(h_, R2_COPYPEN);
    SetPolyFillMode(h_, ALTERNATE);
    SetStretchBltMode(h_, BLACKONWHITE);
    MoveToEx(h_, 0, 0, nullptr);
    dc_.path.reset();
    // Taken before any record runs, since the file's clip records replace the context's region.
    startClipped_ = dc_.clipRegion != nullptr;
    if (const Region* c = lookupAs<Region>(dc_.clipRegion, OBJ_REGION))
        startClip_ = c->rgn;
    // Counted after play's own save, so that state lies just below the base and no restore record
    // can pop it.
    baseDepth_ = int(dc_.saved.size());
    // Each object needs a record of its own: no more slots than the file can fill.
    objects_.reset(std::min<size_t>(handles, n / 8 + 1));

    bool ok = true;
    size_t pos = 0;
    // Stops when fewer than 8 bytes remain, too few for a type and size. Running out of records
    // this way counts as success even without an end record.
    while (pos + 8 <= n) {
        Reader h8(d + pos, n - pos);
        const uint32_t type = h8.u32(0), size = h8.u32(4);
        // The minimum of 8 guarantees that pos advances and the loop ends. Comparing with n - pos
        // rather than adding to pos cannot overflow.
        if (size < 8 || size % 4 || size > n - pos) {
            ok = false;
            break;
        }
        // This reader covers the one record only, so an offset inside it cannot reach into its
        // neighbours.
        Reader r(d + pos, size);
        if (!record(type, r)) {
            ok = false;
            break;
        }
        if (type == E_EOF)
            break;
        pos += size;
    }
    endPlay(h_, dc_, saved, objects_);
    return ok;
}

} // namespace

} // namespace gdi::meta

using namespace gdi;
using namespace gdi::meta;

extern "C" {

// Makes a metafile object from a copy of the caller's bytes, which the caller may release
// afterwards. Only the header is checked here: its type, signature and size of at least 88 bytes,
// the length that covers the last field play reads. Damage in later records shows up when the file
// is played.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data)
{
    if (!data || size < 88)
        return nullptr;
    Reader r(data, size);
    if (r.u32(0) != E_HEADER || r.u32(40) != ENHMETA_SIGNATURE || r.u32(4) < 88 || r.u32(4) > size)
        return nullptr;
    auto m = std::make_unique<EnhMetaFileObject>();
    m->bits.assign(data, data + size);
    return insert(std::move(m));
}

// Copies the whole file out and returns its length, or 0 for a bad handle. With null data it
// returns only the length, so a caller can size its buffer; a buffer that is too small gets
// nothing.
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data)
{
    auto* m = lookupAs<EnhMetaFileObject>(emf, OBJ_ENHMETAFILE);
    if (!m)
        return 0;
    if (!data)
        return UINT(m->bits.size());
    if (size < m->bits.size())
        return 0;
    std::memcpy(data, m->bits.data(), m->bits.size());
    return UINT(m->bits.size());
}

// Fills the caller's header field by field from the stored bytes and returns its size. A null
// header asks for the size alone, and a smaller buffer is refused rather than partly filled.
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header)
{
    auto* m = lookupAs<EnhMetaFileObject>(emf, OBJ_ENHMETAFILE);
    if (!m)
        return 0;
    if (!header)
        return UINT(sizeof(ENHMETAHEADER));
    if (size < sizeof(ENHMETAHEADER))
        return 0;
    Reader r(m->bits.data(), m->bits.size());
    ENHMETAHEADER h{};
    h.iType = r.u32(0);
    h.nSize = r.u32(4);
    h.rclBounds = RECT{r.coord(8), r.coord(12), r.coord(16), r.coord(20)};
    h.rclFrame = RECT{r.coord(24), r.coord(28), r.coord(32), r.coord(36)};
    h.dSignature = r.u32(40);
    h.nVersion = r.u32(44);
    h.nBytes = r.u32(48);
    h.nRecords = r.u32(52);
    h.nHandles = r.u16(56);
    h.nDescription = r.u32(60);
    h.offDescription = r.u32(64);
    h.nPalEntries = r.u32(68);
    h.szlDevice = SIZE{r.coord(72), r.coord(76)};
    h.szlMillimeters = SIZE{r.coord(80), r.coord(84)};
    *header = h;
    return UINT(sizeof(ENHMETAHEADER));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE emf)
{
    // The kind is checked first, so that a handle to another sort of object is refused instead of
    // removed.
    if (!lookupAs<EnhMetaFileObject>(emf, OBJ_ENHMETAFILE))
        return 0;
    remove(emf);
    return 1;
}

BOOL PlayEnhMetaFile(HDC h, HENHMETAFILE emf, const RECT* rc)
{
    DC* dc = lookupDC(h);
    auto* m = lookupAs<EnhMetaFileObject>(emf, OBJ_ENHMETAFILE);
    if (!dc || !m || !rc)
        return 0;
    // A fresh player for each call, because its object table, palette and starting clip belong to
    // one play. It reads the object's bytes in place, without a copy.
    EmfPlayer player(h, *dc, m->bits);
    return player.play(*rc) ? 1 : 0;
}

} // extern "C"
