#pragma once
// What the two metafile players share (internal to the layer): reading a record's fields with
// bounds checks, the bitmaps inside records in the form the drawing calls take, colours with
// palette indices, and the limits a record's drawing must keep.
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiTransform.h"

#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gdi::meta {

// The metafile objects of the handle table: the bits as given.
struct MetaFileObject : Object {
    MetaFileObject() : Object(OBJ_METAFILE) {}
    std::vector<uint8_t> bits;
};
struct EnhMetaFileObject : Object {
    EnhMetaFileObject() : Object(OBJ_ENHMETAFILE) {}
    std::vector<uint8_t> bits;
};

// Little-endian fields of one record. A read outside the record gives 0 and marks the reader
// broken: the player then ends the play.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    size_t size() const { return n_; }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    bool fits(size_t at, size_t len) const { return at <= n_ && len <= n_ - at; }
    const uint8_t* at(size_t offset) const { return p_ + offset; }
    uint8_t u8(size_t at);
    uint16_t u16(size_t at);
    int16_t s16(size_t at) { return static_cast<int16_t>(u16(at)); }
    uint32_t u32(size_t at);
    int32_t s32(size_t at) { return static_cast<int32_t>(u32(at)); }
    // A coordinate: a 32-bit value held to the drawing layer's range.
    int32_t coord(size_t at);
    float f32(size_t at);

private:
    const uint8_t* p_;
    size_t n_;
    bool ok_ = true;
};

// A device-independent bitmap from a record, copied into aligned storage in the form of the
// layer's DIB calls: a BITMAPINFOHEADER, its colour table (or palette indices) and masks, and
// uncompressed rows (run-length rows decoded).
struct Dib {
    std::vector<uint32_t> info;
    std::vector<uint32_t> bits;
    int width = 0, height = 0; // height positive
    bool bottomUp = true;
    const BITMAPINFO* bmi() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
    const void* data() const { return bits.data(); }
};

enum class DibRead {
    Ok,
    Broken,  // the bitmap does not fit its record: the play ends
    Refused, // a bitmap of a kind not drawn (or beyond the limits): the record is skipped
};

// The bitmap whose header and colour table take cbInfo bytes at offInfo and whose rows take
// cbBits bytes at offBits (cbInfo 0: the header tells its own size; cbBits 0: the rows run to
// the end of the record). `rows`, when not 0, is the number of rows the record holds.
DibRead readDib(const Reader& r, size_t offInfo, size_t cbInfo, size_t offBits, size_t cbBits, UINT usage, Dib& out,
                int rows = 0);
// A packed bitmap (header, table, rows) that runs from `at` to the end of the record.
DibRead readPackedDib(const Reader& r, size_t at, UINT usage, Dib& out);

// A memory context holding a copy of a bitmap, as the source of a blit.
class DibContext {
public:
    DibContext(const Dib& dib, UINT usage, HDC like);
    ~DibContext();
    DibContext(const DibContext&) = delete;
    DibContext& operator=(const DibContext&) = delete;
    HDC dc() const { return dc_; }
    explicit operator bool() const { return dc_ && bmp_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// A record's colour: a palette index (0x01 in the high byte) through the palette (the
// default palette without one), a palette-relative colour as its RGB part.
COLORREF resolveColor(COLORREF c, HPALETTE palette);

// The most pixels a bitmap inside a record may have, and the largest device extent a blit of a
// record may draw to (larger ones are skipped: nothing of them could be shown).
#ifdef GRABBO_FUZZ_LIMITS
constexpr int64_t kMaxDibPixels = int64_t(1) << 20;
#else
constexpr int64_t kMaxDibPixels = int64_t(1) << 24;
#endif
#ifdef GRABBO_FUZZ_LIMITS
constexpr int kMaxBlitExtent = 1 << 13;
constexpr double kMaxBlitPixels = double(1 << 18);
#else
constexpr int kMaxBlitExtent = 1 << 15;
constexpr double kMaxBlitPixels = double(1 << 22);
#endif
// Whether a blit's destination (logical) stays within the limits on this context's device and
// meets its surface at all.
bool blitFits(HDC dc, int x, int y, int w, int h);
// Whether a font height (logical) stays within what the device can show.
bool fontFits(HDC dc, int height);

// A metafile's object table while it plays. An object deleted while the context has it selected
// stays alive (unused) until the play ends.
class ObjectTable {
public:
    ~ObjectTable() { clear(); }
    void reset(size_t n) { clear(); slots_.assign(n, nullptr); }
    size_t size() const { return slots_.size(); }
    HGDIOBJ at(size_t i) const { return i < slots_.size() ? slots_[i] : nullptr; }
    // The lowest free slot, or size() when there is none.
    size_t firstFree() const;
    // Puts an object into a slot (its old object goes); one without a slot is deleted.
    void put(size_t i, HGDIOBJ obj, const DC& dc);
    // Frees a slot and gives the object that was in it.
    HGDIOBJ remove(size_t i, const DC& dc);
    // Deletes every object (once the context has its own objects back).
    void clear();

private:
    std::vector<HGDIOBJ> slots_, dead_;
};

// The end of a play: no path, the context's state of before the play, the objects deleted.
void endPlay(HDC h, DC& dc, int saved, ObjectTable& objects);

// The union of many regions.
QRegion unite(std::vector<QRegion> parts);

// Region data of an enhanced metafile (RGNDATA: a header, then rectangles), or false.
bool readRegionData(const Reader& r, size_t at, size_t len, QRegion& out);

} // namespace gdi::meta
