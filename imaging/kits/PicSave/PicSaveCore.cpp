/*
 * Converts between top-first 0x00RRGGBB pixels and JPEG, BMP, EMF and WMF bytes, all in memory.
 * The encoders check or assume a complete pixel vector and lay out their output with small
 * little-endian helpers; BMP and EMF share the same info header and DIB row writers. In the other
 * direction the bytes are classified first, then a size is worked out from the headers or records,
 * and a canvas of that size is played onto and copied out. The classification comes first because
 * it proves the minimum lengths that the size readers rely on.
 */
#include "imaging/kits/PicSave/PicSaveCore.h"

#include "imaging/codec/CodecLimits.h"

#include "platform/gdi/GdiTransform.h"
#include "platform/gdi/MetaFile.h"
#include "platform/gdi/gdi.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>

namespace picsave {

namespace {

// The put and get helpers work byte by byte, low byte first, so alignment and the machine's byte
// order do not matter. None of them checks bounds: the caller must have sized the buffer or
// checked the length.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* d, size_t at)
{
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
int32_t gets32(const uint8_t* d, size_t at) { return static_cast<int32_t>(get32(d, at)); }
uint16_t get16(const uint8_t* d, size_t at) { return static_cast<uint16_t>(d[at] | d[at + 1] << 8); }

// Takes 64-bit sizes so that values computed from file fields can be tested before they are
// narrowed to int32_t. With both sides at most 0x7FFFFFFF, the product cannot overflow 64 bits.
bool validSize(int64_t w, int64_t h)
{
    return w >= 1 && h >= 1 && w <= 0x7FFF'FFFF && h <= 0x7FFF'FFFF && static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= codec::kMaxPixels;
}

// DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets 16, a width
// of 4 needs exactly 12.
size_t dibStride24(int32_t w) { return (static_cast<size_t>(w) * 3 + 3) & ~size_t(3); }

// The rows of a 24-bit bottom-up DIB.
void putDibRows(const Pixels& pic, std::vector<uint8_t>& b, size_t at)
{
    const size_t stride = dibStride24(pic.width);
    for (int32_t y = 0; y < pic.height; ++y) {
        // Picture row 0 lands in the last stored row. The padding bytes are not written, so the
        // buffer must already be zeroed there.
        uint8_t* row = b.data() + at + static_cast<size_t>(pic.height - 1 - y) * stride;
        for (int32_t x = 0; x < pic.width; ++x) {
            const uint32_t c = pic.at(x, y);
            // The order in the file is blue, green, red: 0x00FF8000 is stored as 00 80 FF.
            row[3 * x] = static_cast<uint8_t>(c);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
}

// Writes the fields up to offset 31; the last 8 of the 40 bytes stay as the caller's zero-filled
// buffer left them. The positive height is what declares the rows as bottom-up, so it must agree
// with putDibRows.
void putInfoHeader(std::vector<uint8_t>& b, size_t at, const Pixels& pic, uint32_t imageSize)
{
    put32(b, at, 40);
    put32(b, at + 4, static_cast<uint32_t>(pic.width));
    put32(b, at + 8, static_cast<uint32_t>(pic.height));
    put16(b, at + 12, 1);
    put16(b, at + 14, 24);
    put32(b, at + 16, 0); // BI_RGB
    put32(b, at + 20, imageSize);
    put32(b, at + 24, 3780); // 96 dots per inch
    put32(b, at + 28, 3780);
}

// The library sees just `mgr`, and jpegFail casts that pointer back to the whole struct, so `mgr`
// must stay the first member.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump lands in the setjmp branch of
// encodeJpeg, which cleans up and reports kEncodeFailed.
void jpegFail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
// Replaces the library's handler for warnings and trace messages, so that they do not reach the
// standard error stream.
void jpegQuiet(j_common_ptr, int) {}

} // namespace

Status encodeJpeg(const Pixels& pic, int quality, std::vector<uint8_t>& out)
{
    // Pixels::at does not check its index, so the vector's length must match the size exactly
    // before a row is read.
    if (quality < 0 || quality > 100 || !validSize(pic.width, pic.height) || pic.width > JPEG_MAX_DIMENSION ||
        pic.height > JPEG_MAX_DIMENSION || pic.px.size() != size_t(pic.width) * size_t(pic.height))
        return kBadArguments;
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    // Built before setjmp because a longjmp runs no destructors: an object created after that
    // point would be skipped by the jump.
    std::vector<uint8_t> row(static_cast<size_t>(pic.width) * 3);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(mem);
        return kEncodeFailed;
    }
    jpeg_create_compress(&cinfo);
    // With a null buffer and size 0 the library allocates and grows the output itself, and the
    // caller has to release it with free.
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = static_cast<JDIMENSION>(pic.width);
    cinfo.image_height = static_cast<JDIMENSION>(pic.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation steps to 255, as baseline JPEG needs. At quality 1 a base step
    // of 16 is scaled by 50 to 800 and then cut to 255.
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    // Full chroma resolution (4:4:4). Screenshots are mostly sharp coloured edges (text, lines,
    // icons), which 2x2 chroma averaging smears. Measured on a 640 x 200 picture of coloured
    // menu text and a filled box: at quality 90, 4:2:0 is 32% smaller but 11 dB worse (PSNR
    // 30.5 against 41.5 dB); at the same file size (4:4:4 at 75, 4:2:0 at 90) 4:4:4 is still
    // 4.4 dB better. Per byte, keeping the chroma wins on this kind of picture.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is therefore both the loop counter and
    // the row to fetch.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < pic.width; ++x) {
            const uint32_t c = pic.at(x, y);
            row[3 * x] = static_cast<uint8_t>(c >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The final address and length are set by jpeg_finish_compress, so the copy has to follow it.
    // `out` is untouched on the failure paths.
    out.assign(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return kOk;
}

// The picture is not checked here: `px` must hold width x height pixels. A 2 x 2 picture has rows
// of 8 bytes, 16 bytes of image and 70 bytes in all.
std::vector<uint8_t> encodeBmp(const Pixels& pic)
{
    const size_t image = dibStride24(pic.width) * static_cast<size_t>(pic.height);
    std::vector<uint8_t> b(54 + image, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, 54);
    putInfoHeader(b, 14, pic, static_cast<uint32_t>(image));
    putDibRows(pic, b, 54);
    return b;
}

Status encodeEmf(const Pixels& pic, std::vector<uint8_t>& out)
{
    if (!validSize(pic.width, pic.height) || pic.px.size() != size_t(pic.width) * size_t(pic.height))
        return kBadArguments;
    const size_t image = dibStride24(pic.width) * static_cast<size_t>(pic.height);
    constexpr size_t kHeader = 108, kStretch = 80, kInfo = 40, kEof = 20;
    const size_t stretchSize = kStretch + kInfo + image;
    const size_t total = kHeader + stretchSize + kEof;
    // The header stores the file length in 32 bits, so a longer file could not be described.
    if (total > 0xFFFF'FFFFu) return kTooLarge;
    // Zero-filling supplies the fields that are not written below, among them the source and
    // destination origins and the row padding.
    out.assign(total, 0);
    const uint32_t w = static_cast<uint32_t>(pic.width), h = static_cast<uint32_t>(pic.height);
    // The reference device: 1920 x 960 pixels on 508 x 254 mm, 96 dots per inch exactly.
    const auto frame = [](uint32_t px) { return static_cast<uint32_t>((uint64_t(px) * 2540 + 48) / 96); };
    // EMR_HEADER
    put32(out, 0, 1);
    put32(out, 4, kHeader);
    put32(out, 8, 0);
    put32(out, 12, 0);
    put32(out, 16, w - 1);
    put32(out, 20, h - 1);
    put32(out, 24, 0);
    put32(out, 28, 0);
    put32(out, 32, frame(w) - 1);
    put32(out, 36, frame(h) - 1);
    put32(out, 40, 0x464D4520); // " EMF"
    put32(out, 44, 0x10000);
    put32(out, 48, static_cast<uint32_t>(total));
    put32(out, 52, 3);
    put16(out, 56, 1); // the reserved handle 0
    put32(out, 72, 1920);
    put32(out, 76, 960);
    put32(out, 80, 508);
    put32(out, 84, 254);
    put32(out, 100, 508000);
    put32(out, 104, 254000);
    // EMR_STRETCHDIBITS
    const size_t s = kHeader;
    put32(out, s, 81);
    put32(out, s + 4, static_cast<uint32_t>(stretchSize));
    put32(out, s + 8, 0);
    put32(out, s + 12, 0);
    put32(out, s + 16, w - 1);
    put32(out, s + 20, h - 1);
    // xDest, yDest, xSrc, ySrc are 0
    put32(out, s + 40, w);                  // cxSrc
    put32(out, s + 44, h);                  // cySrc
    put32(out, s + 48, kStretch);           // offBmiSrc
    put32(out, s + 52, kInfo);              // cbBmiSrc
    put32(out, s + 56, kStretch + kInfo);   // offBitsSrc
    put32(out, s + 60, static_cast<uint32_t>(image));
    put32(out, s + 64, 0);                  // DIB_RGB_COLORS
    put32(out, s + 68, 0x00CC0020);         // SRCCOPY
    put32(out, s + 72, w);                  // cxDest
    put32(out, s + 76, h);                  // cyDest
    putInfoHeader(out, s + kStretch, pic, static_cast<uint32_t>(image));
    putDibRows(pic, out, s + kStretch + kInfo);
    // EMR_EOF
    const size_t e = kHeader + stretchSize;
    put32(out, e, 14);
    put32(out, e + 4, kEof);
    put32(out, e + 8, 0);
    put32(out, e + 12, 16);
    // The closing word repeats the record's length, so that a reader can find the start of this
    // record from the end of the file.
    put32(out, e + 16, kEof);
    return kOk;
}

// Besides the kind, a match guarantees a minimum length: 88 bytes for an EMF, 22 for a placeable
// WMF, 18 for a plain one. Bytes with the EMF signature but a header length below 88 or beyond the
// data are refused without trying the WMF forms.
MetaKind metafileKind(const uint8_t* d, size_t size)
{
    if (size >= 88 && get32(d, 0) == 1 && get32(d, 40) == 0x464D4520) {
        const uint32_t n = get32(d, 4);
        if (n >= 88 && n <= size) return MetaKind::Emf;
        return MetaKind::None;
    }
    if (size >= 22 && get32(d, 0) == 0x9AC6CDD7u) return MetaKind::Wmf; // placeable header
    // A standard header: type 1 (memory) or 2 (disk), header size 9 words, version 0x100/0x300.
    if (size >= 18) {
        const uint16_t type = get16(d, 0), words = get16(d, 2), ver = get16(d, 4);
        if ((type == 1 || type == 2) && words == 9 && (ver == 0x100 || ver == 0x300)) return MetaKind::Wmf;
    }
    return MetaKind::None;
}

namespace {

// The picture's size in pixels at 96 per inch: the frame of the header (0.01 mm on the
// reference device), or the bounds of the drawing when the frame is empty.
bool emfSize(const uint8_t* d, int64_t& w, int64_t& h)
{
    const int32_t fl = gets32(d, 24), ft = gets32(d, 28), fr = gets32(d, 32), fb = gets32(d, 36);
    if (fr > fl && fb > ft) {
        // The subtraction is done in double because the difference of two 32-bit edges may not fit
        // an int. A frame 13 units wide gives 0.49, rounds to 0 and is refused; it does not fall
        // back to the bounds.
        w = std::llround((double(fr) - fl) * 96.0 / 2540.0);
        h = std::llround((double(fb) - ft) * 96.0 / 2540.0);
    } else {
        // The bounds include their last pixel, hence the + 1: 0 to 99 is 100 pixels.
        w = int64_t(gets32(d, 16)) - gets32(d, 8) + 1;
        h = int64_t(gets32(d, 20)) - gets32(d, 12) + 1;
    }
    return w >= 1 && h >= 1;
}

Status renderEmf(const uint8_t* d, size_t size, Pixels& out)
{
    int64_t w = 0, h = 0;
    if (!emfSize(d, w, h)) return kNotAMetafile;
    // Has to precede the canvas: the size comes from the file, and the casts to int32_t below
    // depend on this bound.
    if (!validSize(w, h)) return kTooLarge;
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(std::min<size_t>(size, 0xFFFFFFFFu)), d);
    if (!emf) return kNotAMetafile;
    Status st = kRenderFailed;
    {
        Canvas c{int32_t(w), int32_t(h)};
        if (c.ok()) {
            const RECT rc{0, 0, int32_t(w), int32_t(h)};
            // A record that does not fit ends the play; what was drawn before stays.
            PlayEnhMetaFile(c.dc(), emf, &rc);
            c.read(out);
            st = kOk;
        }
    }
    DeleteEnhMetaFile(emf);
    return st;
}

// The logical box a Windows metafile draws in: a placeable header's frame, else the first
// window origin and extent its records set, else the extent of the points of its shapes.
struct WmfBox {
    int left = 0, top = 0, width = 0, height = 0;
    int unitsPerInch = 0; // 0: one unit a pixel
};

// With a placeable header (`start` not 0) the frame decides at once and no record is read.
// Otherwise the records are walked without being played, and `start` is 0 from there on.
bool wmfBox(const uint8_t* d, size_t size, size_t start, WmfBox& box)
{
    if (start) {
        // The edges are signed, and right may be less than left. The negative extent is kept,
        // since its sign carries the direction of the axis into SetWindowExtEx.
        box.left = static_cast<int16_t>(get16(d, 6));
        box.top = static_cast<int16_t>(get16(d, 8));
        box.width = static_cast<int16_t>(get16(d, 10)) - box.left;
        box.height = static_cast<int16_t>(get16(d, 12)) - box.top;
        box.unitsPerInch = get16(d, 14) ? get16(d, 14) : 1440;
        return box.width != 0 && box.height != 0;
    }
    bool haveOrg = false, haveExt = false;
    int maxX = 0, maxY = 0;
    size_t pos = start + size_t(get16(d, start + 2)) * 2;
    while (pos + 6 <= size) {
        const uint32_t words = get32(d, pos);
        const uint16_t fn = get16(d, pos + 4);
        // A record's length counts 16-bit words and includes its own 3-word head. A smaller value,
        // such as 0, would keep `pos` from moving past the head; function 0 marks the end of the
        // records.
        if (words < 3 || uint64_t(words) * 2 > size - pos || fn == 0) break;
        const size_t end = pos + size_t(words) * 2, params = pos + 6;
        // Parameters are signed 16-bit values, and one beyond the record's end reads as 0. Records
        // with a single point store y before x, so param(1) is x and param(0) is y.
        auto param = [&](size_t i) { return params + 2 * i + 2 <= end ? int(static_cast<int16_t>(get16(d, params + 2 * i))) : 0; };
        auto point = [&](int x, int y) {
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        };
        switch (fn) {
        case 0x020B: if (!haveOrg) { box.left = param(1); box.top = param(0); haveOrg = true; } break;
        case 0x020C: if (!haveExt) { box.width = param(1); box.height = param(0); haveExt = true; } break;
        case 0x0213: case 0x0214: point(param(1), param(0)); break;                     // LINETO, MOVETO
        case 0x041B: case 0x0418: point(param(1), param(0)); break; // RECTANGLE, ELLIPSE: right, bottom
        case 0x061C: point(param(3), param(2)); break;                 // ROUNDRECT
        case 0x0324: case 0x0325: { // POLYGON, POLYLINE
            const int n = param(0);
            // Points of a polygon are stored x first, after the count. The count comes from the
            // file, so the record's end limits the loop as well.
            for (int i = 0; i < n && params + 2 + 4 * size_t(i) + 4 <= end; ++i) point(param(1 + 2 * size_t(i)), param(2 + 2 * size_t(i)));
            break;
        }
        default: break;
        }
        pos = end;
    }
    if (haveExt && box.width != 0 && box.height != 0) return true;
    // Without a usable extent any origin found is dropped too, and the box runs from 0,0 to the
    // furthest point: a line to 99,49 gives 100 x 50. Negative coordinates do not enlarge it, and
    // no points at all give 1 x 1.
    box.left = box.top = 0;
    box.width = maxX + 1;
    box.height = maxY + 1;
    return true;
}

Status renderWmf(const uint8_t* d, size_t size, Pixels& out)
{
    const size_t start = get32(d, 0) == 0x9AC6CDD7u ? 22 : 0;
    if (size < start + 18) return kNotAMetafile;
    WmfBox box;
    if (!wmfBox(d, size, start, box)) return kNotAMetafile;
    int64_t w, h;
    if (box.unitsPerInch) {
        // A box 2880 units wide at 1440 units per inch becomes 192 pixels. The size uses the
        // absolute value, while the window extent below keeps the sign.
        w = std::llround(std::abs(double(box.width)) * 96.0 / box.unitsPerInch);
        h = std::llround(std::abs(double(box.height)) * 96.0 / box.unitsPerInch);
    } else {
        w = std::abs(box.width);
        h = std::abs(box.height);
    }
    w = std::max<int64_t>(w, 1);
    h = std::max<int64_t>(h, 1);
    if (!validSize(w, h)) return kTooLarge;
    // The placeable header is not part of the metafile that GDI accepts, so the bytes are passed
    // from behind it.
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(std::min<size_t>(size - start, 0xFFFFFFFFu)), d + start);
    if (!mf) return kNotAMetafile;
    Status st = kRenderFailed;
    {
        Canvas c{int32_t(w), int32_t(h)};
        if (c.ok()) {
            // The box fills the picture; the records' own map mode, window and viewport go on
            // from there, as a picture loader sets them up before it plays a metafile.
            SetMapMode(c.dc(), MM_ANISOTROPIC);
            SetWindowOrgEx(c.dc(), box.left, box.top, nullptr);
            SetWindowExtEx(c.dc(), box.width, box.height, nullptr);
            SetViewportExtEx(c.dc(), int(w), int(h), nullptr);
            PlayMetaFile(c.dc(), mf);
            c.read(out);
            st = kOk;
        }
    }
    DeleteMetaFile(mf);
    return st;
}

} // namespace

Canvas::Canvas(int32_t w, int32_t h) : w_(w), h_(h)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height asks for top-down rows, the order Pixels uses. At 32 bits a pixel there is
    // no row padding either, so read() can copy the bits in one run.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    // Leaves ok() false when there is no pixel memory; callers must test it before drawing or
    // reading.
    if (!bmp_ || !bits_) return;
    old_ = SelectObject(dc_, bmp_);
    std::memset(bits_, 0xFF, size_t(w) * size_t(h) * 4);
}

Canvas::~Canvas()
{
    // A bitmap cannot be deleted while it is selected into a context, so the former one goes back
    // first and the context is deleted last.
    if (old_) SelectObject(dc_, old_);
    if (bmp_) DeleteObject(bmp_);
    DeleteDC(dc_);
}

void Canvas::read(Pixels& out) const
{
    out.width = w_;
    out.height = h_;
    out.px.resize(size_t(w_) * size_t(h_));
    const uint32_t* src = static_cast<const uint32_t*>(bits_);
    // The top byte is no part of a 0x00RRGGBB pixel and is not 0 here: the white fill alone sets
    // it to 0xFF.
    for (size_t i = 0; i < out.px.size(); ++i) out.px[i] = src[i] & 0xFFFFFF;
}

Status renderMetafile(const uint8_t* data, size_t size, Pixels& out)
{
    if (!data || size == 0) return kNotAMetafile;
    switch (metafileKind(data, size)) {
    case MetaKind::Emf: return renderEmf(data, size, out);
    case MetaKind::Wmf: return renderWmf(data, size, out);
    case MetaKind::None: break;
    }
    return kNotAMetafile;
}

} // namespace picsave
