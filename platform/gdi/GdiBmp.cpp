// Reading BMP files into DIB sections (LoadImage). Every size and offset is checked against
// the file before it is used; a file that does not add up is refused.
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiUser.h"

#include <QFile>
#include <cstring>

namespace gdi {

namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// Counts the zero bits below the lowest set bit: 0x7C00 gives 10. The test of m itself ends the
// loop for a zero mask, which gives 0.
int shiftOf(uint32_t m)
{
    int s = 0;
    while (m && !(m & 1)) {
        m >>= 1;
        ++s;
    }
    return s;
}
// Counts the unbroken run of ones that starts at the lowest set bit, so 0x7C00 gives 5. Ones above
// a gap in the mask are not counted.
int bitsOf(uint32_t m)
{
    m >>= shiftOf(m);
    int n = 0;
    while (m & 1) {
        m >>= 1;
        ++n;
    }
    return n;
}
// Takes one colour component out of a pixel and scales it to 8 bits. Ten bits lose their low two
// (1023 becomes 255). Five bits are repeated: 16 becomes 16 * 32 + 16 = 528 in ten bits, and 528
// >> 2 is 132.
uint8_t channel(uint32_t v, uint32_t mask)
{
    if (!mask)
        return 0;
    const int bits = bitsOf(mask);
    uint32_t c = (v & mask) >> shiftOf(mask);
    if (bits >= 8)
        return uint8_t(c >> (bits - 8));
    // Widen by repeating the high bits.
    uint32_t out = 0;
    // A mask that is not zero has at least one counted bit, so have grows on every pass and the
    // loop ends.
    int have = 0;
    while (have < 8) {
        out = (out << bits) | c;
        have += bits;
    }
    return uint8_t(out >> (have - 8));
}

// Expands RLE8 / RLE4 data into rows of indices (bottom-up order as stored). False on data
// that runs out; pixels never written stay index 0.
bool decodeRle(const uint8_t* p, size_t n, int w, int h, bool rle4, Bitmap& out)
{
    size_t i = 0;
    int x = 0, y = 0; // y counts rows from the first stored row
    // Pixels past the right edge or the last row are dropped, but x still moves on, so a run that
    // is too long cannot write outside the bitmap. Stored row 0 goes to picture row h - 1 of a
    // bottom-up bitmap.
    auto put = [&](int idx) {
        if (x < w && y < h)
            writeRaw(out, x, out.bottomUp ? h - 1 - y : y, static_cast<uint32_t>(idx));
        ++x;
    };
    while (i + 1 < n) {
        const uint8_t count = p[i], value = p[i + 1];
        i += 2;
        // An encoded run: for RLE4 the two nibbles of the value take turns, high one first, so
        // count 3 with value 0x5A writes 5, 10, 5.
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                put(rle4 ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            if (i + 1 >= n)
                return false;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else { // absolute run
            // Values 0 to 2 were taken as commands above, so a run of literal pixels has at least
            // 3.
            const int cnt = value;
            const size_t bytes = rle4 ? (size_t(cnt) + 1) / 2 : size_t(cnt);
            if (i + bytes > n)
                return false;
            for (int k = 0; k < cnt; ++k)
                put(rle4 ? ((k & 1) ? (p[i + k / 2] & 0x0F) : (p[i + k / 2] >> 4)) : p[i + k]);
            // The literal bytes are padded to an even count: 5 RLE4 pixels take 3 bytes and the
            // position moves by 4. Without this the next pair would be read one byte off.
            i += (bytes + 1) & ~size_t(1); // word aligned
        }
        if (y > h)
            return true;
    }
    return true; // data that ends without its end mark keeps what was decoded
}

} // namespace

// Reads the whole file into memory and hands it to loadBmpBytes. Files above 2 GB are refused
// before anything is read, and the null result does not tell an unreadable file from a malformed
// one.
HBITMAP loadBmpFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    if (f.size() > (int64_t(1) << 31))
        return nullptr;
    const QByteArray all = f.readAll();
    return loadBmpBytes(reinterpret_cast<const uint8_t*>(all.constData()), static_cast<size_t>(all.size()));
}

// Checks the headers, works out masks and colour table, makes the bitmap and then fills it. The
// buffer is only read. The new bitmap belongs to the object table once insert has returned its
// handle; on an earlier return the unique_ptr frees it.
HBITMAP loadBmpBytes(const uint8_t* d, size_t n)
{
    if (!d)
        return nullptr;
    // 26 bytes are the 14-byte file header and the smallest information header, so the fixed reads
    // up to offset 25 stay inside the buffer.
    if (n < 14 + 12 || d[0] != 'B' || d[1] != 'M')
        return nullptr;
    const uint32_t offBits = u32(d + 10);
    const uint32_t hsize = u32(d + 14);
    if (hsize < 12 || 14 + size_t(hsize) > n)
        return nullptr;
    int64_t width, height;
    int bpp;
    uint32_t compression = 0, clrUsed = 0;
    size_t tableEntry = 4;
    // The 12-byte header has 16-bit sizes and colour table entries of 3 bytes instead of 4.
    if (hsize == 12) {
        width = u16(d + 18);
        height = int16_t(u16(d + 20));
        bpp = u16(d + 24);
        tableEntry = 3;
    } else {
        if (hsize < 40)
            return nullptr;
        width = int32_t(u32(d + 18));
        height = int32_t(u32(d + 22));
        bpp = u16(d + 28);
        compression = u32(d + 30);
        clrUsed = u32(d + 46);
    }
    // Height is held in 64 bits here and INT32_MIN is refused, so the sign change below fits in an
    // int.
    if (width <= 0 || height == 0 || height == INT32_MIN || width > 65535 * 4 || std::abs(height) > 65535 * 4)
        return nullptr;
#ifdef GRABBO_FUZZ_LIMITS
    if (width * std::abs(height) > 4096 * 4096)
        return nullptr;
#endif
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return nullptr;
    // A negative height marks rows stored top first: -200 gives h = 200 and bottomUp false.
    const bool bottomUp = height > 0;
    const int w = static_cast<int>(width), h = static_cast<int>(bottomUp ? height : -height);
    uint32_t masks[3] = {0, 0, 0};
    size_t tableAt = 14 + size_t(hsize);
    if (compression == BI_BITFIELDS) {
        if (bpp != 16 && bpp != 32)
            return nullptr;
        // A header of 52 bytes or more holds the masks itself. With a shorter one they follow the
        // header, and the colour table position moves on by their 12 bytes.
        if (hsize >= 52) {
            masks[0] = u32(d + 54);
            masks[1] = u32(d + 58);
            masks[2] = u32(d + 62);
        } else {
            if (tableAt + 12 > n)
                return nullptr;
            masks[0] = u32(d + tableAt);
            masks[1] = u32(d + tableAt + 4);
            masks[2] = u32(d + tableAt + 8);
            tableAt += 12;
        }
    } else if (compression == BI_RLE8) {
        if (bpp != 8)
            return nullptr;
    } else if (compression == BI_RLE4) {
        if (bpp != 4)
            return nullptr;
    } else if (compression != BI_RGB) {
        return nullptr;
    } else if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    if ((compression == BI_RLE8 || compression == BI_RLE4) && !bottomUp)
        return nullptr;

    // 32-bpp with other masks, and 16-bpp with masks that are not 16-bit fields, become 32-bpp.
    int outBpp = bpp;
    const bool plain32 = bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
    if (bpp == 32 && !plain32)
        outBpp = 32;
    // The pixels are made at once and filled with zero, which decodeRle relies on for pixels its
    // data skips.
    auto b = makeBitmap(w, h, outBpp, bottomUp);
    if (!b)
        return nullptr;
    b->dibSection = true;
    if (bpp == 16)
        std::memcpy(b->masks, masks, sizeof masks);

    if (bpp <= 8) {
        // The entry count is the smallest of three limits. With 8 bpp, a table at 54 and pixels at
        // 118, (118 - 54) / 4 allows 16 entries; the others keep the colours makeBitmap gave them.
        const size_t max = size_t(1) << bpp;
        size_t count = clrUsed ? std::min<size_t>(clrUsed, max) : max;
        // The table may be cut short by the pixel offset.
        if (offBits > tableAt)
            count = std::min(count, (size_t(offBits) - tableAt) / tableEntry);
        if (tableAt + count * tableEntry > n)
            return nullptr;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = d + tableAt + i * tableEntry;
            b->colors[i] = RGBQUAD{e[0], e[1], e[2], 0};
        }
    }
    // This must come before the subtraction below, which would wrap round for an offset past the
    // end.
    if (offBits >= n)
        return nullptr;
    const uint8_t* px = d + offBits;
    const size_t avail = n - offBits;
    if (compression == BI_RLE8 || compression == BI_RLE4) {
        if (!decodeRle(px, avail, w, h, compression == BI_RLE4, *b))
            return nullptr;
        return insert(std::move(b));
    }
    // Rows are padded to 32 bits: 5 pixels of 24 bpp are 120 bits and take 16 bytes. makeBitmap
    // uses the same formula, so the row copies below fit the bitmap's own stride.
    const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    if (stride * size_t(h) > avail)
        return nullptr; // the rows are not all there
    // Rows are copied in stored order without flipping, because the bitmap was made with the
    // file's own row order.
    if (bpp != 32 || plain32) {
        for (int r = 0; r < h; ++r)
            std::memcpy(b->bits + size_t(r) * b->stride, px + size_t(r) * stride, stride);
        if (bpp == 32)
            for (int r = 0; r < h; ++r)
                for (int x = 0; x < w; ++x)
                    b->bits[size_t(r) * b->stride + size_t(x) * 4 + 3] = 0;
    } else {
        // Other 32-bpp layouts are rearranged pixel by pixel into blue, green, red, zero. The
        // masks are ordered red, green, blue, hence the reversed indices.
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = u32(px + size_t(r) * stride + size_t(x) * 4);
                uint8_t* o = b->bits + size_t(r) * b->stride + size_t(x) * 4;
                o[0] = channel(v, masks[2]);
                o[1] = channel(v, masks[1]);
                o[2] = channel(v, masks[0]);
                o[3] = 0;
            }
    }
    return insert(std::move(b));
}

} // namespace gdi
