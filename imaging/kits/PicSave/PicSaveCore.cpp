#include "imaging/kits/PicSave/PicSaveCore.h"

#include "imaging/codec/CodecLimits.h"

#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emf2svg.h>
#include <jpeglib.h>
#include <librsvg/rsvg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>
#include <dlfcn.h>

#include <algorithm>
#include <csetjmp>
#include <mutex>
#include <string>

namespace picsave {

namespace {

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

bool validSize(int64_t w, int64_t h)
{
    return w >= 1 && h >= 1 && w <= 0x7FFF'FFFF && h <= 0x7FFF'FFFF && static_cast<uint64_t>(w) * static_cast<uint64_t>(h) <= codec::kMaxPixels;
}

size_t dibStride24(int32_t w) { return (static_cast<size_t>(w) * 3 + 3) & ~size_t(3); }

// The rows of a 24-bit bottom-up DIB.
void putDibRows(const Pixels& pic, std::vector<uint8_t>& b, size_t at)
{
    const size_t stride = dibStride24(pic.width);
    for (int32_t y = 0; y < pic.height; ++y) {
        uint8_t* row = b.data() + at + static_cast<size_t>(pic.height - 1 - y) * stride;
        for (int32_t x = 0; x < pic.width; ++x) {
            const uint32_t c = pic.at(x, y);
            row[3 * x] = static_cast<uint8_t>(c);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
}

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

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void jpegQuiet(j_common_ptr, int) {}

} // namespace

Status encodeJpeg(const Pixels& pic, int quality, std::vector<uint8_t>& out)
{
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
    std::vector<uint8_t> row(static_cast<size_t>(pic.width) * 3);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(mem);
        return kEncodeFailed;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = static_cast<JDIMENSION>(pic.width);
    cinfo.image_height = static_cast<JDIMENSION>(pic.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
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
    out.assign(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return kOk;
}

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
    if (total > 0xFFFF'FFFFu) return kTooLarge;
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
    put32(out, e + 16, kEof);
    return kOk;
}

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

// libuemf's check of one record's inner sizes and offsets, from the copy libemf2svg loaded
// (libuemf is not linked directly: its wmf_* functions would stand in for libwmf's).
using RecordSafeFn = int (*)(const char*);
RecordSafeFn recordSafe()
{
    static const RecordSafeFn fn = [] {
        void* h = dlopen("libuemf.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        return h ? reinterpret_cast<RecordSafeFn>(dlsym(h, "U_emf_record_safe")) : nullptr;
    }();
    return fn;
}

// Renders an SVG document onto a white width x height picture.
Status renderSvg(const char* svg, size_t len, int32_t width, int32_t height, Pixels& out)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg), len, &error);
    if (!handle) {
        if (error) g_error_free(error);
        return kNotAMetafile;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        g_object_unref(handle);
        return kRenderFailed;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    const gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) g_error_free(error);
    cairo_destroy(cr);
    g_object_unref(handle);
    Status st = kOk;
    if (!ok) {
        st = kRenderFailed;
    } else {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        out.width = width;
        out.height = height;
        out.px.resize(size_t(width) * size_t(height));
        for (int32_t y = 0; y < height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int32_t x = 0; x < width; ++x) out.px[size_t(y) * size_t(width) + size_t(x)] = row[x] & 0xFFFFFF;
        }
    }
    cairo_surface_destroy(surface);
    return st;
}

Status renderEmf(const uint8_t* d, size_t size, Pixels& out)
{
    int64_t w = int64_t(gets32(d, 16)) - gets32(d, 8) + 1;
    int64_t h = int64_t(gets32(d, 20)) - gets32(d, 12) + 1;
    if (w < 1 || h < 1) {
        // No device bounds: the frame (0.01 mm) at 96 dots per inch.
        w = (int64_t(gets32(d, 32)) - gets32(d, 24)) * 96 / 2540;
        h = (int64_t(gets32(d, 36)) - gets32(d, 28)) * 96 / 2540;
    }
    if (w < 1 || h < 1) return kNotAMetafile;
    if (!validSize(w, h)) return kTooLarge;
    const RecordSafeFn safe = recordSafe();
    if (!safe) return kRenderFailed;
    generatorOptions opt{};
    opt.nameSpace = nullptr;
    opt.verbose = false;
    opt.emfplus = true;
    opt.svgDelimiter = true;
    opt.imgWidth = 0; // the drawing's own scale
    opt.imgHeight = 0;
    char* svg = nullptr;
    size_t len = 0;
    // emf2svg trusts the sizes and offsets inside the records. It gets only files whose
    // records lie inside the file and pass libuemf's checks of their inner offsets, up to the
    // first EOF; one is added where the file ends after a whole record without one. A record
    // cut short or failing the checks refuses the file.
    const uint32_t headerSize = get32(d, 4);
    const uint32_t nDesc = get32(d, 60), offDesc = get32(d, 64);
    if (nDesc && (offDesc < 88 || offDesc > headerSize || uint64_t(nDesc) * 2 > headerSize - offDesc))
        return kNotAMetafile;
    if (headerSize >= 100) {
        const uint32_t cbPixelFormat = get32(d, 88), offPixelFormat = get32(d, 92);
        if (cbPixelFormat && (offPixelFormat < 88 || offPixelFormat > headerSize || cbPixelFormat > headerSize - offPixelFormat))
            return kNotAMetafile;
    }
    std::vector<char> copy;
    copy.reserve(size + 20);
    size_t pos = 0;
    bool sawEof = false;
    while (pos + 8 <= size) {
        const uint32_t type = get32(d, pos), n = get32(d, pos + 4);
        if (n < 8 || n % 4 || n > size - pos) return kNotAMetafile;
        // The record is checked in an aligned copy of its own.
        std::vector<uint32_t> rec(n / 4);
        std::memcpy(rec.data(), d + pos, n);
        if (!safe(reinterpret_cast<const char*>(rec.data()))) return kNotAMetafile;
        copy.insert(copy.end(), reinterpret_cast<const char*>(d + pos), reinterpret_cast<const char*>(d + pos + n));
        pos += n;
        if (type == 14) {
            sawEof = true;
            break;
        }
    }
    if (copy.size() < 88 || (!sawEof && pos != size)) return kNotAMetafile;
    if (!sawEof) {
        const uint32_t eof[5] = {14, 20, 0, 16, 20};
        copy.insert(copy.end(), reinterpret_cast<const char*>(eof), reinterpret_cast<const char*>(eof) + sizeof eof);
    }
    // emf2svg reads the header's bounds as right and bottom exclusive, where they are
    // inclusive: its copy's bounds end one pixel further, so that its canvas is the
    // metafile's w x h at scale 1. The byte count of the header follows the copy.
    const int32_t left = gets32(d, 8), top = gets32(d, 12);
    auto setLe = [&copy](size_t at, int64_t v) {
        for (int i = 0; i < 4; ++i) copy[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    setLe(16, left + w);
    setLe(20, top + h);
    setLe(48, int64_t(copy.size()));
    const int ok = emf2svg(copy.data(), copy.size(), &svg, &len, &opt);
    Status st = kNotAMetafile;
    if (ok && svg && len) st = renderSvg(svg, len, int32_t(w), int32_t(h), out);
    std::free(svg);
    return st;
}

// A DIB inside a WMF record (at `at`, the record ending at `end`): its pixels within the
// readers' bound, and uncompressed rows inside the record.
bool wmfDibSafe(const uint8_t* d, size_t at, size_t end)
{
    if (at + 12 > end) return false;
    const uint32_t hs = get32(d, at);
    int64_t w, h;
    uint32_t bits, compression = 0;
    if (hs == 12) {
        w = get16(d, at + 4);
        h = get16(d, at + 6);
        bits = get16(d, at + 10);
    } else {
        if (hs < 40 || at + 40 > end) return false;
        w = gets32(d, at + 4);
        h = gets32(d, at + 8);
        bits = get16(d, at + 14);
        compression = get32(d, at + 16);
    }
    if (h < 0) h = -h;
    if (w <= 0 || h <= 0 || !validSize(w, h) || bits == 0 || bits > 32) return false;
    if (compression == 0 || compression == 3) {
        const uint64_t row = ((uint64_t(w) * bits + 31) / 32) * 4;
        if (row * uint64_t(h) > end - at - hs) return false;
    }
    return true;
}

// A copy of a WMF that libwmf can take: every record inside the file, the DIBs of the bitmap
// records inside their records, and the header's largest record and total size set from the
// records themselves (libwmf allocates by them). Empty when the file is refused.
std::vector<uint8_t> checkedWmf(const uint8_t* d, size_t size)
{
    const size_t start = get32(d, 0) == 0x9AC6CDD7u ? 22 : 0;
    if (size < start + 18) return {};
    if (get16(d, start + 2) != 9) return {};
    size_t pos = start + 18;
    uint32_t maxRecord = 0;
    bool sawEof = false;
    while (pos + 6 <= size) {
        const uint32_t words = get32(d, pos);
        const uint16_t fn = get16(d, pos + 4);
        if (words < 3 || uint64_t(words) * 2 > size - pos) return {};
        const size_t end = pos + size_t(words) * 2;
        const size_t params = pos + 6;
        const uint32_t noBitmap = (fn >> 8) + 3u;
        switch (fn) {
        case 0x0940: if (words != noBitmap && !wmfDibSafe(d, params + 16, end)) return {}; break; // DIBBITBLT
        case 0x0B41: if (words != noBitmap && !wmfDibSafe(d, params + 20, end)) return {}; break; // DIBSTRETCHBLT
        case 0x0F43: if (!wmfDibSafe(d, params + 22, end)) return {}; break;                      // STRETCHDIB
        case 0x0D33: if (!wmfDibSafe(d, params + 18, end)) return {}; break;                      // SETDIBTODEV
        case 0x0142: if (!wmfDibSafe(d, params + 4, end)) return {}; break;                       // DIBCREATEPATTERNBRUSH
        default: break;
        }
        maxRecord = std::max(maxRecord, words);
        pos = end;
        if (fn == 0) {
            sawEof = true;
            break;
        }
    }
    if (!sawEof) return {};
    std::vector<uint8_t> out(d, d + pos);
    auto set32 = [&out](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    set32(start + 6, static_cast<uint32_t>((pos - start) / 2));
    set32(start + 12, maxRecord);
    return out;
}

// libwmf keeps process-wide state in its font layer; one conversion at a time.
std::mutex g_wmfLock;

Status renderWmf(const uint8_t* d, size_t size, Pixels& out)
{
    std::lock_guard<std::mutex> lock(g_wmfLock);
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return kRenderFailed;
    }
    std::vector<unsigned char> copy = checkedWmf(d, size);
    if (copy.empty()) {
        wmf_api_destroy(api);
        return kNotAMetafile;
    }
    Status st = kNotAMetafile;
    wmfD_Rect bbox{};
    unsigned int w = 0, h = 0;
    if (wmf_mem_open(api, copy.data(), static_cast<long>(copy.size())) == wmf_E_None &&
        wmf_scan(api, 0, &bbox) == wmf_E_None && wmf_display_size(api, &w, &h, 96, 96) == wmf_E_None) {
        if (w < 1 || h < 1) {
            st = kNotAMetafile;
        } else if (!validSize(w, h)) {
            st = kTooLarge;
        } else {
            wmf_svg_t* ddata = WMF_SVG_GetData(api);
            ddata->out = wmf_stream_create(api, nullptr);
            ddata->Description = const_cast<char*>("Grabbo");
            // The player fits the given box to the picture. The box the scan gives is the
            // extent of what is drawn; a placeable header's frame (in points, 1/72 inch,
            // like the scan) keeps the picture at its own size and place.
            if (get32(d, 0) == 0x9AC6CDD7u) {
                const int16_t l = static_cast<int16_t>(get16(d, 6)), t = static_cast<int16_t>(get16(d, 8));
                const int16_t r = static_cast<int16_t>(get16(d, 10)), b = static_cast<int16_t>(get16(d, 12));
                const double unit = 72.0 / (get16(d, 14) ? get16(d, 14) : 1440);
                if (r > l && b > t) {
                    bbox.TL.x = static_cast<float>(l * unit);
                    bbox.TL.y = static_cast<float>(t * unit);
                    bbox.BR.x = static_cast<float>(r * unit);
                    bbox.BR.y = static_cast<float>(b * unit);
                }
            }
            ddata->bbox = bbox;
            ddata->width = w;
            ddata->height = h;
            ddata->flags |= WMF_SVG_INLINE_IMAGES;
            std::string svg;
            if (ddata->out) {
                const wmf_error_t played = wmf_play(api, 0, &bbox);
                char* buf = nullptr;
                unsigned long len = 0;
                wmf_stream_destroy(api, ddata->out, &buf, &len);
                ddata->out = nullptr;
                if (played == wmf_E_None && buf && len) svg.assign(buf, len);
            }
            if (!svg.empty()) st = renderSvg(svg.data(), svg.size(), int32_t(w), int32_t(h), out);
        }
    }
    wmf_api_destroy(api);
    return st;
}

} // namespace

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
