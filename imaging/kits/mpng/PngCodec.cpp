#include "imaging/kits/mpng/PngCodec.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace mpng {

namespace {

struct ErrorState {
    std::string message;
};

void onError(png_structp png, png_const_charp msg)
{
    if (auto* e = static_cast<ErrorState*>(png_get_error_ptr(png))) e->message = msg ? msg : "libpng error";
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

struct Source {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void readBytes(png_structp png, png_bytep out, png_size_t n)
{
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    if (n > s->size - s->pos) png_error(png, "unexpected end of file");
    std::memcpy(out, s->data + s->pos, n);
    s->pos += n;
}

void writeBytes(png_structp png, png_bytep in, png_size_t n)
{
    auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), in, in + n);
}
void flushBytes(png_structp) {}

// Composites a sample over white: c * a + 255 * (1 - a), rounded.
inline uint8_t overWhite(unsigned c, unsigned a) { return static_cast<uint8_t>((c * a + 255u * (255u - a) + 127u) / 255u); }

// The buffers of one decode, owned outside the part that libpng may jump out of.
struct Work {
    std::vector<uint8_t> image; // transformed rows of an interlaced image
    std::vector<uint8_t> row;
    std::vector<png_bytep> pointers;
};

// Deflate cannot pack more than about 1032 bytes into one; rows need their filter byte.
constexpr uint64_t kBestRatio = 1032;

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The data of every chunk up to IEND must fit in the bytes the file has left: libpng sizes a
// chunk's buffer by its length field before reading it, so a small file claiming a 2 GB text
// chunk would otherwise be allocated in full before the short read is noticed.
bool chunksFitFile(const uint8_t* data, size_t size)
{
    size_t at = 8;
    while (at <= size && size - at >= 8) { // (a last chunk may lack its CRC: `at` passes the end)
        const uint64_t length = be32(data + at);
        if (length > 0x7FFFFFFFu || length > size - at - 8) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += static_cast<size_t>(length) + 12;
    }
    return true; // a file cut between chunks ends in libpng's own read error
}

} // namespace

bool decode(const uint8_t* data, size_t size, Picture& out, std::string* error)
{
    out = Picture();
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        if (error) *error = "not a PNG file";
        return false;
    }
    if (!chunksFitFile(data, size)) {
        if (error) *error = "chunk longer than the file";
        return false;
    }
    ErrorState err;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    Source src{data, size, 0};
    auto work = std::make_unique<Work>();
    Work* const w = work.get();
    Picture* const pic = &out;

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error) *error = err.message;
        *pic = Picture();
        return false;
    }
    // A limit libpng finds exceeded (chunk size, cache) ends the read instead of a warning.
    png_set_benign_errors(png, 0);
    // The ancillary chunks the decoder has no use for are passed over unread, so that a
    // flaw in one of them (an odd colour profile, a bad date) does not refuse the picture.
    // (-1: every ancillary chunk but tRNS, and unknown ones.)
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_user_limits(png, 65535, 65535);
    png_set_chunk_cache_max(png, 1000);
    png_set_chunk_malloc_max(png, 16u << 20);
    png_set_read_fn(png, &src, readBytes);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    const uint64_t pixels = uint64_t(width) * height;
    // The filtered rows the file claims must be ones its length can supply.
    const uint64_t channels = png_get_channels(png, info);
    const uint64_t claimed = height * (1 + (uint64_t(width) * channels * depth + 7) / 8);
    if (pixels == 0 || pixels > kMaxPixels || claimed > uint64_t(size) * kBestRatio)
        png_error(png, "picture too large for the file");

    const bool indexed = type == PNG_COLOR_TYPE_PALETTE;
    const bool grey8 = type == PNG_COLOR_TYPE_GRAY && depth <= 8;
    pic->width = static_cast<int>(width);
    pic->height = static_cast<int>(height);
    if (indexed || grey8) {
        pic->bits = 8;
        if (depth < 8) png_set_packing(png);
        if (indexed) {
            png_colorp plte = nullptr;
            int n = 0;
            png_get_PLTE(png, info, &plte, &n);
            png_bytep alpha = nullptr;
            int na = 0;
            if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &alpha, &na, nullptr);
            for (int i = 0; i < n && i < 256; ++i) {
                const unsigned a = (alpha && i < na) ? alpha[i] : 255u;
                pic->colors[i][0] = overWhite(plte[i].blue, a);
                pic->colors[i][1] = overWhite(plte[i].green, a);
                pic->colors[i][2] = overWhite(plte[i].red, a);
            }
            pic->colorCount = std::min(1 << depth, 256);
        } else {
            const int levels = 1 << depth;
            for (int i = 0; i < levels; ++i) {
                const uint8_t g = static_cast<uint8_t>(i * 255 / (levels - 1));
                pic->colors[i][0] = pic->colors[i][1] = pic->colors[i][2] = g;
            }
            png_color_16p trans = nullptr;
            if (png_get_valid(png, info, PNG_INFO_tRNS) && png_get_tRNS(png, info, nullptr, nullptr, &trans) && trans &&
                trans->gray < levels) {
                std::memset(pic->colors[trans->gray], 255, 3); // the transparent grey shows white
            }
            pic->colorCount = levels;
        }
    } else {
        pic->bits = 24;
        if (depth == 16) png_set_scale_16(png);
        if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        else if (!(type & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const size_t stride = dibStride(pic->width, pic->bits);
    pic->rows.assign(stride * height, 0);

    auto store = [pic, stride](int y, const uint8_t* src) {
        uint8_t* dst = pic->rows.data() + static_cast<size_t>(y) * stride;
        if (pic->bits == 8) {
            std::memcpy(dst, src, static_cast<size_t>(pic->width));
        } else {
            for (int x = 0; x < pic->width; ++x, src += 4, dst += 3) {
                const unsigned a = src[3];
                if (a == 255) {
                    dst[0] = src[0];
                    dst[1] = src[1];
                    dst[2] = src[2];
                } else {
                    dst[0] = overWhite(src[0], a);
                    dst[1] = overWhite(src[1], a);
                    dst[2] = overWhite(src[2], a);
                }
            }
        }
    };
    if (passes > 1) {
        w->image.assign(rowBytes * height, 0);
        w->pointers.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) w->pointers[y] = w->image.data() + rowBytes * y;
        png_read_image(png, w->pointers.data());
        for (png_uint_32 y = 0; y < height; ++y) store(static_cast<int>(y), w->pointers[y]);
    } else {
        w->row.assign(rowBytes, 0);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, w->row.data(), nullptr);
            store(static_cast<int>(y), w->row.data());
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

Compression screenshotCompression()
{
    // Measured on a 3840 x 2160 screenshot (bench/png): zlib level 3 with the Sub filter on
    // every row writes in about 0.28 of the time of Qt's PNG writer at its defaults, for a
    // file 0.4 % larger. Higher levels gain little on screenshots; the adaptive filter choice
    // costs more time than it saves bytes.
    Compression c;
    c.level = 3;
    c.strategy = Z_DEFAULT_STRATEGY;
    c.filters = PNG_FILTER_SUB;
    c.name = "screenshot";
    return c;
}

bool encode(int width, int height, int bits, const uint8_t* rows, size_t stride, const uint8_t (*colors)[4],
            int colorCount, const Compression& c, std::vector<uint8_t>& out, std::string* error)
{
    out.clear();
    if (width <= 0 || height <= 0 || !rows || (bits != 8 && bits != 24 && bits != 32) || stride < dibStride(width, bits)) {
        if (error) *error = "bad bitmap";
        return false;
    }
    ErrorState err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    auto work = std::make_unique<Work>();
    Work* const w = work.get();
    std::vector<uint8_t>* const dst = &out;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = err.message;
        dst->clear();
        return false;
    }
    out.reserve(static_cast<size_t>(width) * height / 4 + 1024);
    png_set_write_fn(png, &out, writeBytes, flushBytes);
    const int type = bits == 8 ? PNG_COLOR_TYPE_PALETTE : bits == 24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (bits == 8) {
        png_color plte[256];
        const int n = std::clamp(colorCount, 1, 256);
        for (int i = 0; i < n; ++i) {
            plte[i].red = colors ? colors[i][2] : 0;
            plte[i].green = colors ? colors[i][1] : 0;
            plte[i].blue = colors ? colors[i][0] : 0;
        }
        png_set_PLTE(png, info, plte, n);
        png_set_check_for_invalid_index(png, 0);
    }
    if (c.level >= 0) png_set_compression_level(png, c.level);
    if (c.strategy >= 0) png_set_compression_strategy(png, c.strategy);
    // Indexed rows are written unfiltered, as the PNG standard advises for palette images.
    if (bits == 8 && c.level >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    else if (c.filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, c.filters);
    if (c.level >= 0) png_set_compression_buffer_size(png, 1u << 17);
    png_write_info(png, info);
    if (bits != 8) png_set_bgr(png);
    w->pointers.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) w->pointers[y] = const_cast<png_bytep>(rows + stride * static_cast<size_t>(y));
    png_write_image(png, w->pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace mpng
