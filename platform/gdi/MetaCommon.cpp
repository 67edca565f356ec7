// Fields, bitmaps, colours and limits of metafile records.
#include "platform/gdi/MetaCommon.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi::meta {

// A read that does not fit sets ok_ to false, and no method of the class sets it back, so a caller
// can read several fields in a row and test ok() once at the end.
uint8_t Reader::u8(size_t at)
{
    if (!fits(at, 1)) {
        ok_ = false;
        return 0;
    }
    return p_[at];
}

uint16_t Reader::u16(size_t at)
{
    if (!fits(at, 2)) {
        ok_ = false;
        return 0;
    }
    return static_cast<uint16_t>(p_[at] | p_[at + 1] << 8);
}

uint32_t Reader::u32(size_t at)
{
    if (!fits(at, 4)) {
        ok_ = false;
        return 0;
    }
    // Built byte by byte, so the field may lie at an odd address. The casts come before the shifts
    // because a byte of 0x80 or more shifted by 24 would overflow an int.
    return uint32_t(p_[at]) | uint32_t(p_[at + 1]) << 8 | uint32_t(p_[at + 2]) << 16 | uint32_t(p_[at + 3]) << 24;
}

int32_t Reader::coord(size_t at) { return clampCoord(s32(at)); }

float Reader::f32(size_t at)
{
    // Bit patterns are not filtered, so the result can be infinite or NaN.
    const uint32_t v = u32(at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

namespace {

constexpr DWORD kRle8 = 1, kRle4 = 2;

// Decodes run-length rows (8 or 4 bits a pixel, bottom row first) into 8-bit indices, one
// byte a pixel, rows of `stride` bytes. Pixels the runs leave out stay 0.
void decodeRle(const uint8_t* p, size_t n, bool four, int w, int h, int stride, std::vector<uint8_t>& out)
{
    out.assign(size_t(stride) * size_t(h), 0);
    int x = 0, y = 0;
    size_t i = 0;
    auto put = [&](uint8_t v) {
        // Pixels outside the bitmap are dropped but still move x on, so a run that is too long
        // cannot write past `out`.
        if (x < w && y < h)
            out[size_t(y) * size_t(stride) + size_t(x)] = v;
        ++x;
    };
    while (i + 1 < n && y < h) {
        const uint8_t count = p[i], value = p[i + 1];
        i += 2;
        if (count) {
            // In a 4-bit run the high nibble comes first: count 3 with value 0x3A gives 3, 10, 3.
            for (int k = 0; k < count && x < w; ++k)
                put(four ? uint8_t((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            if (i + 1 >= n)
                break;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else { // an absolute run of `value` pixels, padded to a word
            // Five 4-bit pixels take 3 bytes, and i then moves on by 4, the next even length.
            const size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
            if (i + bytes > n)
                break;
            for (int k = 0; k < value; ++k)
                put(four ? uint8_t((k & 1) ? p[i + size_t(k) / 2] & 0x0F : p[i + size_t(k) / 2] >> 4) : p[i + size_t(k)]);
            i += (bytes + 1) & ~size_t(1);
        }
    }
}

} // namespace

// Nothing is allocated before the header, the size, the kind and the length of the colour table
// have been checked. `out` may be partly filled when the result is not Ok, so its content counts
// only with Ok.
DibRead readDib(const Reader& rc, size_t offInfo, size_t cbInfo, size_t offBits, size_t cbBits, UINT usage, Dib& out, int rows)
{
    // Works on a copy, so a failed read leaves the caller's reader ok; the return value alone
    // reports it.
    Reader r = rc;
    if (!r.fits(offInfo, 4))
        return DibRead::Broken;
    const uint32_t hs = r.u32(offInfo);
    int64_t w, h;
    int bpp;
    uint32_t compression = BI_RGB, clrUsed = 0;
    bool core = false;
    if (hs == 12) {
        core = true;
        w = r.u16(offInfo + 4);
        h = r.u16(offInfo + 6);
        bpp = r.u16(offInfo + 10);
    } else if (hs >= 40 && hs <= (1u << 16)) {
        w = r.s32(offInfo + 4);
        h = r.s32(offInfo + 8);
        bpp = r.u16(offInfo + 14);
        compression = r.u32(offInfo + 16);
        clrUsed = r.u32(offInfo + 32);
    } else {
        return DibRead::Broken;
    }
    if (!r.ok() || !r.fits(offInfo, hs) || (cbInfo && hs > cbInfo))
        return DibRead::Broken;
    // A negative height means rows stored top down. In 64 bits, negating even the lowest 32-bit
    // value does not overflow.
    const bool bottomUp = h > 0;
    h = h < 0 ? -h : h;
    if (rows > 0)
        h = std::min<int64_t>(h, rows);
    if (w < 1 || h < 1 || w * h > kMaxDibPixels)
        return DibRead::Refused;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return DibRead::Refused;
    const bool rle = compression == kRle8 || compression == kRle4;
    if (!(compression == BI_RGB || compression == BI_BITFIELDS || (compression == kRle8 && bpp == 8) ||
          (compression == kRle4 && bpp == 4)))
        return DibRead::Refused;
    if (compression == BI_BITFIELDS && bpp != 16 && bpp != 32)
        return DibRead::Refused;
    if (rle && !bottomUp)
        return DibRead::Refused;
    // The colour table (or the masks) after the header.
    const size_t maxColours = bpp <= 8 ? size_t(1) << bpp : 0;
    // With 8 bits a pixel, a clrUsed of 16 gives 16 entries, 0 gives 256 and 1000 is cut to 256.
    size_t colours = maxColours;
    if (!core && clrUsed && bpp <= 8)
        colours = std::min<size_t>(clrUsed, maxColours);
    const size_t entry = usage == DIB_PAL_COLORS ? 2 : core ? 3 : 4;
    size_t tableBytes = colours * entry;
    // With a 40-byte header the three masks follow it; a longer header holds them itself from byte
    // 40.
    const bool masksAfter = compression == BI_BITFIELDS && hs == 40;
    if (masksAfter)
        tableBytes = 12;
    if (!r.fits(offInfo + hs, tableBytes) || (cbInfo && hs + tableBytes > cbInfo))
        return DibRead::Broken;

    out = Dib{};
    out.width = int(w);
    out.height = int(h);
    out.bottomUp = bottomUp;
    // Run-length pixels come out one index a byte, so a 4-bit source becomes an 8-bit bitmap with
    // a table of at most 16 colours.
    const int outBpp = rle ? 8 : bpp;
    // The canonical header and table.
    out.info.assign(10 + std::max<size_t>(colours, 3), 0);
    auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(out.info.data());
    bi->biSize = 40;
    bi->biWidth = int(w);
    bi->biHeight = bottomUp ? int(h) : -int(h);
    bi->biPlanes = 1;
    bi->biBitCount = WORD(outBpp);
    bi->biCompression = compression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
    bi->biClrUsed = DWORD(colours);
    uint8_t* table = reinterpret_cast<uint8_t*>(out.info.data() + 10);
    const uint8_t* src = r.at(offInfo + hs);
    if (compression == BI_BITFIELDS) {
        const uint8_t* masks = masksAfter ? src : r.at(offInfo + 40);
        // A header of 44 bytes, for example, is too short to hold 12 bytes of masks from byte 40.
        if (!masksAfter && hs < 52)
            return DibRead::Refused;
        std::memcpy(table, masks, 12);
    } else if (usage == DIB_PAL_COLORS) {
        std::memcpy(table, src, colours * 2);
    } else if (core) {
        for (size_t i = 0; i < colours; ++i) {
            table[i * 4] = src[i * 3];
            table[i * 4 + 1] = src[i * 3 + 1];
            table[i * 4 + 2] = src[i * 3 + 2];
        }
    } else {
        std::memcpy(table, src, colours * 4);
    }

    // The rows.
    if (offBits == 0 && cbBits == 0)
        offBits = offInfo + hs + tableBytes;
    // Must come before the subtraction below, which would wrap round for an offset past the end.
    if (offBits > r.size())
        return DibRead::Broken;
    const size_t avail = cbBits ? cbBits : r.size() - offBits;
    if (!r.fits(offBits, avail))
        return DibRead::Broken;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which makes 16 bytes.
    const size_t outStride = ((size_t(w) * size_t(outBpp) + 31) / 32) * 4;
    out.bits.assign((outStride * size_t(h) + 3) / 4, 0);
    if (rle) {
        std::vector<uint8_t> px;
        decodeRle(r.at(offBits), avail, compression == kRle4, int(w), int(h), int(outStride), px);
        std::memcpy(out.bits.data(), px.data(), px.size());
        return DibRead::Ok;
    }
    const size_t need = outStride * size_t(h);
    // Uncompressed rows must be complete, while run-length data that ends early leaves zeros and
    // still counts as Ok.
    if (need > avail)
        return DibRead::Broken;
    std::memcpy(out.bits.data(), r.at(offBits), need);
    return DibRead::Ok;
}

DibRead readPackedDib(const Reader& r, size_t at, UINT usage, Dib& out) { return readDib(r, at, 0, 0, 0, usage, out); }

// If the section cannot be created, dc_ stays null and the object tests as false; the destructor
// still deletes a bitmap that was made.
DibContext::DibContext(const Dib& dib, UINT usage, HDC like)
{
    void* bits = nullptr;
    bmp_ = CreateDIBSection(like, dib.bmi(), usage, &bits, nullptr, 0);
    if (!bmp_ || !bits)
        return;
    const Bitmap* b = lookupBitmap(bmp_);
    std::memcpy(bits, dib.data(), std::min(size_t(b->stride) * size_t(b->height), dib.bits.size() * 4));
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bmp_);
}

DibContext::~DibContext()
{
    if (dc_) {
        // The old bitmap goes back first, so that bmp_ is no longer selected in a context when it
        // is deleted.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    if (bmp_)
        DeleteObject(bmp_);
}

// 0x01000003 gives entry 3 of the palette, or of the default palette when `palette` is null or has
// no such entry; an index outside both gives black. 0x02112233 gives 0x112233.
COLORREF resolveColor(COLORREF c, HPALETTE palette)
{
    const uint32_t kind = c >> 24;
    if (kind == 1) {
        const UINT index = c & 0xFFFF;
        PALETTEENTRY e{};
        if (palette && GetPaletteEntries(palette, index, 1, &e) == 1)
            return RGB(e.peRed, e.peGreen, e.peBlue);
        const auto& def = defaultPalette();
        if (index < def.size())
            return RGB(def[index].rgbRed, def[index].rgbGreen, def[index].rgbBlue);
        return 0;
    }
    return c & 0xFFFFFF;
}

// Maps two opposite corners to the device and takes absolute distances, so mirrored blits are
// measured too. The context's origin matters for the overlap test, not for the size.
bool blitFits(HDC h, int x, int y, int w, int hh)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return false;
    const Affine m = dc->space.toDevice();
    const QPointF a = m.map(x, y), b = m.map(double(x) + w, double(y) + hh);
    const double dw = std::abs(b.x() - a.x()), dh = std::abs(b.y() - a.y());
    if (!std::isfinite(dw) || !std::isfinite(dh) || dw > kMaxBlitExtent || dh > kMaxBlitExtent || dw * dh > kMaxBlitPixels)
        return false;
    const double l = std::min(a.x(), b.x()) + dc->origin.x, r = std::max(a.x(), b.x()) + dc->origin.x;
    const double t = std::min(a.y(), b.y()) + dc->origin.y, bt = std::max(a.y(), b.y()) + dc->origin.y;
    return r > 0 && bt > 0 && l < dc->width() && t < dc->height();
}

bool fontFits(HDC h, int height)
{
    DC* dc = lookupDC(h);
    if (!dc)
        return false;
    // The length of (m21, m22) is the scale of a vertical step: a height of -12 at scale 2 counts
    // as 24.
    const Affine m = dc->space.toDevice();
    return std::abs(height) * std::hypot(m.m21, m.m22) <= 4096;
}

size_t ObjectTable::firstFree() const
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i])
            return i;
    return slots_.size();
}

// The table takes ownership, and without a slot the object is deleted at once, so the caller must
// not use the handle afterwards.
void ObjectTable::put(size_t i, HGDIOBJ obj, const DC& dc)
{
    if (i >= slots_.size()) {
        if (obj)
            DeleteObject(obj);
        return;
    }
    remove(i, dc);
    slots_[i] = obj;
}

// The returned handle may already be deleted and is good only for comparing. An object still
// selected in the context waits in dead_ until clear().
HGDIOBJ ObjectTable::remove(size_t i, const DC& dc)
{
    HGDIOBJ o = at(i);
    if (!o)
        return nullptr;
    slots_[i] = nullptr;
    if (o == dc.pen || o == dc.brush || o == dc.font || o == dc.palette)
        dead_.push_back(o);
    else
        DeleteObject(o);
    return o;
}

void ObjectTable::clear()
{
    for (HGDIOBJ o : slots_)
        if (o)
            DeleteObject(o);
    for (HGDIOBJ o : dead_)
        DeleteObject(o);
    slots_.clear();
    dead_.clear();
}

// The restore must come before the clear: it puts the context's own objects back, and only then
// may those of the play be deleted.
void endPlay(HDC h, DC& dc, int saved, ObjectTable& objects)
{
    dc.path.reset();
    RestoreDC(h, saved);
    objects.clear();
}

// An odd last region is carried into the next round: 5 parts become 3, then 2, then 1.
QRegion unite(std::vector<QRegion> parts)
{
    // Pairwise, so that many rectangles cost n log n.
    while (parts.size() > 1) {
        std::vector<QRegion> next;
        next.reserve(parts.size() / 2 + 1);
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            next.push_back(parts[i].united(parts[i + 1]));
        if (parts.size() % 2)
            next.push_back(parts.back());
        parts.swap(next);
    }
    return parts.empty() ? QRegion() : parts.front();
}

bool readRegionData(const Reader& rc, size_t at, size_t len, QRegion& out)
{
    Reader r = rc;
    if (len < 32 || !r.fits(at, len))
        return false;
    const uint32_t headerSize = r.u32(at), count = r.u32(at + 8);
    // Dividing the room left, rather than multiplying the count, avoids overflow: 64 bytes with a
    // 32-byte header allow 2 rectangles.
    if (headerSize < 32 || headerSize > len || count > (len - headerSize) / 16)
        return false;
    std::vector<QRegion> parts;
    parts.reserve(count);
    constexpr int kFar = kCoordLimit;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t p = at + headerSize + size_t(i) * 16;
        const int l = std::clamp(r.s32(p), -kFar, kFar), t = std::clamp(r.s32(p + 4), -kFar, kFar);
        const int rr = std::clamp(r.s32(p + 8), -kFar, kFar), b = std::clamp(r.s32(p + 12), -kFar, kFar);
        if (rr > l && b > t)
            parts.emplace_back(l, t, rr - l, b - t);
    }
    out = unite(parts);
    return r.ok();
}

} // namespace gdi::meta
