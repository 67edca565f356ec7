/*
 * Reads a PSD file held in memory and turns its merged image or one of its layers into 32-bit
 * pixels. parse must come first: it walks the sections, checks the claimed sizes against the file
 * and leaves a Document that holds offsets into the file's bytes, not pixel data. renderMerged and
 * renderLayer take that Document with the same bytes, unpack the channels into planes and let
 * compose mix them into the caller's buffer. underScan and minimize then work in place on such a
 * buffer, shrinking the rectangle and packing the remaining rows together.
 */
#include "imaging/kits/tlpsdload/PsdParser.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace tlpsd {

namespace {

// Big-endian reader whose failure flag is sticky: once a read, seek or skip goes out of range,
// ok() stays false, even after a good seek. Callers can therefore read several fields in a row and
// test once, but must test before they trust a value, since reads past the end give 0.
class Reader {
public:
    Reader(const uint8_t* d, size_t n) : d_(d), n_(n) {}
    bool ok() const { return ok_; }
    size_t pos() const { return p_; }
    size_t left() const { return p_ < n_ ? n_ - p_ : 0; }
    // A target beyond the end leaves the position where it was; the end itself is a valid
    // position.
    void seek(size_t p) { if (p > n_) ok_ = false; else p_ = p; }
    // The count is 64 bits wide and is compared with what is left before it is added, so a huge
    // length from the file cannot wrap the position.
    void skip(uint64_t k) { if (k > left()) { ok_ = false; p_ = n_; } else p_ += static_cast<size_t>(k); }
    uint8_t u8() { if (p_ >= n_) { ok_ = false; return 0; } return d_[p_++]; }
    // The high byte is read in its own statement because C++ does not fix which operand of | is
    // evaluated first; two u8() calls in one expression could swap the bytes. u32 does the same
    // with its halves.
    uint16_t u16() { const uint16_t hi = u8(); return static_cast<uint16_t>((hi << 8) | u8()); }
    uint32_t u32() { const uint32_t hi = u16(); return (hi << 16) | u16(); }
    int32_t s32() { return static_cast<int32_t>(u32()); }

private:
    const uint8_t* d_;
    size_t n_;
    size_t p_ = 0;
    bool ok_ = true;
};

// PackBits rows: a header n >= 0 copies n + 1 bytes, -127..-1 repeats the next byte 1 - n
// times, -128 is nothing. Output and input are both bounded.
bool unpackBits(const uint8_t* in, size_t inLen, uint8_t* out, size_t outLen)
{
    // i never passes inLen and o never passes outLen, so the checks below can subtract without
    // wrapping.
    size_t i = 0, o = 0;
    while (o < outLen && i < inLen) {
        const int n = static_cast<int8_t>(in[i++]);
        if (n >= 0) {
            const size_t k = static_cast<size_t>(n) + 1;
            if (k > inLen - i || k > outLen - o) return false;
            std::memcpy(out + o, in + i, k);
            i += k;
            o += k;
        } else if (n != -128) {
            // For example a header of -3 gives k = 4 and a header of -127 gives k = 128, the
            // longest run.
            const size_t k = static_cast<size_t>(1 - n);
            if (i >= inLen || k > outLen - o) return false;
            std::memset(out + o, in[i++], k);
            o += k;
        }
    }
    // A row that comes out short is a failure. Input left over once the row is full is ignored.
    return o == outLen;
}

// Inflates a zlib stream into a buffer of known size and succeeds only when that buffer is filled
// exactly. Output that would go beyond it is never asked for: the loop stops as soon as the buffer
// is full, whether or not the stream has ended.
bool inflateAll(const uint8_t* in, size_t inLen, uint8_t* out, size_t outLen)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in);
    z.next_out = out;
    bool ok = true;
    size_t inLeft = inLen, outLeft = outLen;
    while (ok) {
        // zlib counts in uInt, which is narrower than size_t on 64-bit systems, so both sides are
        // offered in pieces of at most 1 GB. zlib moves next_in and next_out on by itself; only
        // the remaining sizes are kept here.
        const uInt inChunk = static_cast<uInt>(std::min<size_t>(inLeft, 1u << 30));
        const uInt outChunk = static_cast<uInt>(std::min<size_t>(outLeft, 1u << 30));
        z.avail_in = inChunk;
        z.avail_out = outChunk;
        const int r = inflate(&z, Z_NO_FLUSH);
        inLeft -= inChunk - z.avail_in;
        outLeft -= outChunk - z.avail_out;
        if (r == Z_STREAM_END || outLeft == 0) break;
        // A call that neither takes input nor gives output can make no headway later either, as
        // with a truncated stream, so the loop must end here.
        if (r != Z_OK || (inChunk == z.avail_in && outChunk == z.avail_out)) ok = false;
    }
    inflateEnd(&z);
    return ok && outLeft == 0;
}

// Bytes in one row of one channel. One-bit rows are padded to whole bytes: width 10 takes 2 bytes
// at depth 1, 10 at depth 8 and 20 at depth 16.
int samplesPerRow(int width, int depth) { return depth == 1 ? (width + 7) / 8 : width * (depth / 8); }

// Whether `bytes` of channel data in a compression can fill a plane of `rows` rows of
// `rowBytes` bytes: raw rows need every byte; packed rows their 2-byte counts and at least one
// packet of 2 bytes for each 128 bytes of a row; deflated data at most the best ratio of
// deflate. A claim beyond that is refused before its plane or picture is allocated.
bool canFill(uint64_t bytes, int compression, uint64_t rowBytes, uint64_t rows)
{
    // Example for packed rows: a row of 300 bytes needs at least (300 + 127) / 128 = 3 packets, so
    // 2 + 2 * 3 = 8 bytes of file. The arithmetic is in 64 bits because the sizes come straight
    // from the file.
    switch (compression) {
    case 0: return rowBytes * rows <= bytes;
    case 1: return rows * (2 + 2 * ((rowBytes + 127) / 128)) <= bytes;
    case 2:
    case 3: return rowBytes * rows <= bytes * 1032 + 64;
    default: return true; // refused when it is drawn
    }
}

// One plane of width x height samples (bytes per sample by depth) from a channel block:
// compression 0 raw, 1 RLE (row byte counts first), 2 ZIP, 3 ZIP with prediction.
bool decodePlane(const uint8_t* data, size_t size, int compression, int width, int height, int depth,
                 std::vector<uint8_t>& plane, size_t& used)
{
    // The plane is sized before the data is unpacked, which is why callers first test that the
    // block could plausibly fill it. On success `used` tells how many bytes of the block were
    // consumed, so that planes stored back to back can be found.
    const size_t rowBytes = static_cast<size_t>(samplesPerRow(width, depth));
    const size_t total = rowBytes * static_cast<size_t>(height);
    plane.assign(total, 0);
    switch (compression) {
    case 0:
        if (total > size) return false;
        std::memcpy(plane.data(), data, total);
        used = total;
        return true;
    case 1: {
        const size_t countBytes = static_cast<size_t>(height) * 2;
        if (countBytes > size) return false;
        // The rows start behind the table of counts. Each row's count is checked against what is
        // left before `at` moves on, so `size - at` cannot wrap.
        size_t at = countBytes;
        for (int y = 0; y < height; ++y) {
            const size_t n = (size_t(data[2 * y]) << 8) | data[2 * y + 1];
            if (n > size - at) return false;
            if (!unpackBits(data + at, n, plane.data() + rowBytes * y, rowBytes)) return false;
            at += n;
        }
        used = at;
        return true;
    }
    case 2:
    case 3: {
        if (!inflateAll(data, size, plane.data(), total)) return false;
        // inflateAll does not report how much input it took, so the whole block counts as used.
        used = size;
        if (compression == 3) {
            // Prediction stores each sample as the difference from its left neighbour and starts
            // afresh on every row. Working left to right in place, the neighbour is already
            // restored: bytes 10, 5, 255 become 10, 15, 14, wrapping at 256.
            for (int y = 0; y < height; ++y) {
                uint8_t* row = plane.data() + rowBytes * y;
                if (depth == 16) {
                    // At 16 bits the differences are between whole big-endian samples, so the
                    // carry from the low to the high byte matters and adding byte by byte would
                    // give wrong values.
                    for (size_t x = 2; x + 1 < rowBytes; x += 2) {
                        const uint16_t prev = static_cast<uint16_t>((row[x - 2] << 8) | row[x - 1]);
                        const uint16_t cur = static_cast<uint16_t>(((row[x] << 8) | row[x + 1]) + prev);
                        row[x] = static_cast<uint8_t>(cur >> 8);
                        row[x + 1] = static_cast<uint8_t>(cur);
                    }
                } else if (depth == 8) {
                    for (size_t x = 1; x < rowBytes; ++x) row[x] = static_cast<uint8_t>(row[x] + row[x - 1]);
                } else {
                    return false;
                }
            }
        }
        return true;
    }
    default:
        return false;
    }
}

// Sample x of a plane as 8 bits.
inline uint8_t sample(const std::vector<uint8_t>& plane, size_t i, int depth)
{
    if (depth == 16) {
        const unsigned v = (unsigned(plane[2 * i]) << 8) | plane[2 * i + 1];
        // Scales 0..65535 to 0..255 with rounding: 32768 gives 128 and 65535 gives 255. The
        // largest product still fits in 32 bits.
        return static_cast<uint8_t>((v * 255u + 32767u) / 65535u);
    }
    return plane[i];
}

// Number of colour channels a mode is drawn from. It also serves as the bound for channel ids: ids
// from 0 up to this number index the planes array, so it must not exceed that array's four
// entries.
int neededChannels(int mode) { return mode == 3 ? 3 : mode == 4 ? 4 : 1; }

// Colours from the planes of a picture (index 0.. of the mode's channels, alpha optional).
void compose(const Document& doc, int width, int height, const std::vector<uint8_t>* planes[4],
             const std::vector<uint8_t>* alpha, uint32_t* out)
{
    // Every plane the mode uses must already hold width x height samples; nothing is checked here.
    // Colours are not multiplied by alpha, and without an alpha plane each pixel is opaque.
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i) {
        uint32_t r = 0, g = 0, b = 0;
        switch (doc.mode) {
        case 0: { // bitmap: 1 is black
            const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
            const size_t y = i / width, x = i % width;
            // Rows are byte-aligned and the leftmost pixel is the highest bit: x = 10 is bit 5 of
            // the row's second byte.
            const bool black = ((*planes[0])[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
            r = g = b = black ? 0 : 255;
            break;
        }
        case 1:
            r = g = b = sample(*planes[0], i, doc.depth);
            break;
        case 2: {
            const uint8_t k = sample(*planes[0], i, doc.depth);
            r = doc.palette[k][0];
            g = doc.palette[k][1];
            b = doc.palette[k][2];
            break;
        }
        case 3:
            r = sample(*planes[0], i, doc.depth);
            g = sample(*planes[1], i, doc.depth);
            b = sample(*planes[2], i, doc.depth);
            break;
        case 4: { // stored as 255 = no ink
            const uint32_t k = sample(*planes[3], i, doc.depth);
            // With 255 meaning no ink, each colour is simply scaled by the black plane: 128 with k
            // = 128 gives (16384 + 127) / 255 = 64, and k = 0 gives black whatever the inks are.
            r = (sample(*planes[0], i, doc.depth) * k + 127) / 255;
            g = (sample(*planes[1], i, doc.depth) * k + 127) / 255;
            b = (sample(*planes[2], i, doc.depth) * k + 127) / 255;
            break;
        }
        }
        const uint32_t a = alpha ? sample(*alpha, i, doc.depth) : 255;
        // The pixel is 0xAARRGGBB as a number; minimize relies on alpha being the top byte.
        out[i] = b | (g << 8) | (r << 16) | (a << 24);
    }
}

} // namespace

namespace {
int32_t parseInto(const uint8_t* data, size_t size, Document& doc);
} // namespace

int32_t parse(const uint8_t* data, size_t size, Document& out)
{
    // The document is given out only when the whole file was understood.
    Document doc;
    const int32_t r = parseInto(data, size, doc);
    // A failure also empties whatever the caller's document held before.
    out = r == Ok ? std::move(doc) : Document();
    return r;
}

namespace {

// Walks the file front to back. For each length-prefixed section it notes the start, reads what it
// needs, then seeks back and skips the stated length, so the next section is found however much of
// this one was read. On failure `doc` may be half filled, which is why parse hands in a local one.
int32_t parseInto(const uint8_t* data, size_t size, Document& doc)
{
    Reader r(data, size);
    // 26 bytes is the whole fixed header: 4 signature, 2 version, 6 reserved, 2 channels, 4
    // height, 4 width, 2 depth, 2 mode. The size test must come first, as it keeps the comparison
    // inside the data.
    if (size < 26 || std::memcmp(data, "8BPS", 4) != 0) return NotPsd;
    r.skip(4);
    if (r.u16() != 1) return BadVersion;
    r.skip(6);
    doc.channels = r.u16();
    // A value of 2^31 or more turns negative in the cast and is then refused by the lower bound
    // below.
    doc.height = static_cast<int>(r.u32());
    doc.width = static_cast<int>(r.u32());
    doc.depth = r.u16();
    doc.mode = r.u16();
    if (doc.channels < 1 || doc.channels > 56 || doc.width < 1 || doc.height < 1 || doc.width > 30000 || doc.height > 30000)
        return Corrupt;
    const bool depthOk = doc.mode == 0 ? doc.depth == 1 : (doc.depth == 8 || doc.depth == 16);
    if (!depthOk || (doc.mode != 0 && doc.mode != 1 && doc.mode != 2 && doc.mode != 3 && doc.mode != 4)) return Unsupported;
    if (doc.channels < neededChannels(doc.mode)) return Corrupt;
    if (uint64_t(doc.width) * doc.height > kMaxPixels) return TooLarge;

    // Colour mode data: the palette of an indexed file (256 reds, greens, blues).
    const uint32_t modeLen = r.u32();
    const size_t modeAt = r.pos();
    if (doc.mode == 2) {
        if (modeLen < 768) return Corrupt;
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i) doc.palette[i][c] = r.u8();
    }
    r.seek(modeAt);
    r.skip(modeLen);
    const uint32_t resLen = r.u32();
    r.skip(resLen);
    if (!r.ok()) return Corrupt;

    // Layer and mask information.
    const uint32_t lmLen = r.u32();
    const size_t lmAt = r.pos();
    // With the section known to lie inside the file, the seek and skip that leave it later cannot
    // fail because of its length.
    if (!r.ok() || lmLen > r.left()) return Corrupt;
    if (lmLen >= 4) {
        const uint32_t infoLen = r.u32();
        const size_t infoAt = r.pos();
        if (infoLen > lmLen - 4) return Corrupt;
        if (infoLen >= 2) {
            // The count is signed and only its magnitude is the number of layers: -3 means three
            // layers.
            int count = static_cast<int16_t>(r.u16());
            count = count < 0 ? -count : count;
            for (int i = 0; i < count; ++i) {
                Layer L;
                L.rect.top = r.s32();
                L.rect.left = r.s32();
                L.rect.bottom = r.s32();
                L.rect.right = r.s32();
                const int nch = r.u16();
                if (!r.ok() || nch > 56) return Corrupt;
                for (int c = 0; c < nch; ++c) {
                    Channel ch;
                    ch.id = static_cast<int16_t>(r.u16());
                    ch.length = r.u32();
                    L.channels.push_back(ch);
                }
                for (char& c : L.signature) c = static_cast<char>(r.u8());
                for (char& c : L.blendKey) c = static_cast<char>(r.u8());
                L.opacity = r.u8();
                r.skip(3); // clipping, flags, filler
                const uint32_t extraLen = r.u32();
                const size_t extraAt = r.pos();
                // Checked before the nested lengths are read, so that extraAt + extraLen is a real
                // position in the file and can bound the name.
                if (!r.ok() || extraLen > r.left()) return Corrupt;
                r.skip(r.u32()); // layer mask data
                r.skip(r.u32()); // blending ranges
                const uint8_t nameLen = r.u8();
                // The name is a length byte followed by its text. One that would run out of the
                // extra data is left empty and does not fail the file.
                if (r.ok() && r.pos() + nameLen <= extraAt + extraLen) {
                    L.name.assign(reinterpret_cast<const char*>(data + r.pos()), nameLen);
                }
                // Whatever follows the name in the extra data is passed over. An inner length that
                // ran off the end of the file has already set the sticky flag, so the test below
                // still catches it.
                r.seek(extraAt);
                r.skip(extraLen);
                if (!r.ok() || (std::memcmp(L.signature, "8BIM", 4) != 0 && std::memcmp(L.signature, "8B64", 4) != 0))
                    return Corrupt;
                doc.layers.push_back(std::move(L));
            }
            // The channel data follows the records, layer after layer, channel after channel.
            const int need = neededChannels(doc.mode);
            for (Layer& L : doc.layers) {
                bool drawn = false;
                const int64_t w = L.rect.width(), h = L.rect.height();
                // An empty rectangle counts as fillable because it needs no pixels; `drawn` then
                // stays false and the layer ends up empty anyway.
                bool fillable = w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) <= kMaxPixels;
                const uint64_t rowBytes = w <= 0 ? 0 : doc.depth == 1 ? (uint64_t(w) + 7) / 8 : uint64_t(w) * (doc.depth / 8);
                for (Channel& ch : L.channels) {
                    // The offset is absolute in the file and points at the 2-byte compression
                    // code, which ch.length includes. It must be recorded for channels that are
                    // not drawn too, since skipping them is what leads to the next one.
                    ch.offset = r.pos();
                    r.skip(ch.length);
                    if (!r.ok()) return Corrupt;
                    // Id -1 is the layer's transparency; lower ids and those past the mode's
                    // colours are not drawn, so they have no say in whether the layer can be
                    // filled.
                    if (ch.id < -1 || ch.id >= need || ch.length < 2 || w <= 0 || h <= 0) continue;
                    drawn = true;
                    const int compression = (data[ch.offset] << 8) | data[ch.offset + 1];
                    if (!canFill(ch.length - 2, compression, rowBytes, uint64_t(h))) fillable = false;
                }
                // A layer whose channels cannot fill its rectangle (or that has none to draw, or
                // that is larger than the largest picture) has no picture: its rectangle is
                // made empty, so no one sizes a buffer by it.
                if (!drawn || !fillable) L.rect = Rect{L.rect.left, L.rect.top, L.rect.left, L.rect.top};
            }
        }
        r.seek(infoAt);
        r.skip(infoLen);
    }
    r.seek(lmAt);
    r.skip(lmLen);
    if (!r.ok()) return Corrupt;
    // 0 stands for no merged image, which cannot clash with a real offset because the header comes
    // first. A file that ends here still parses, and its layers can be drawn.
    doc.mergedOffset = r.left() >= 2 ? r.pos() : 0;
    if (doc.mergedOffset) {
        // The merged image's planes (all channels' counts first for packed rows) must be ones
        // the rest of the file can fill.
        const size_t at = r.pos();
        const int compression = (data[at] << 8) | data[at + 1];
        const uint64_t rowBytes = uint64_t(samplesPerRow(doc.width, doc.depth));
        const uint64_t left = size - at - 2;
        const uint64_t planes = uint64_t(neededChannels(doc.mode));
        // Packed rows list the counts of all channels, but only the planes to be drawn need row
        // data. With 3 channels, 100 rows and 300 bytes a row that is 600 + 3 * 100 * 2 * 3 = 2400
        // bytes.
        const bool fits = compression == 1
            ? uint64_t(doc.height) * doc.channels * 2 + planes * uint64_t(doc.height) * 2 * ((rowBytes + 127) / 128) <= left
            : canFill(left, compression, rowBytes, uint64_t(doc.height) * planes);
        if (!fits) return Corrupt;
    }
    return Ok;
}

} // namespace

// Draws the flattened picture as opaque pixels, doc.width x doc.height, top row first. `capacity`
// counts pixels, not bytes. Only raw and packed rows are drawn here; other compressions return
// Unsupported even though parse accepts the file.
int32_t renderMerged(const uint8_t* data, size_t size, const Document& doc, uint32_t* out, size_t capacity)
{
    if (!doc.mergedOffset) return NoSuchImage;
    const size_t n = static_cast<size_t>(doc.width) * doc.height;
    if (!out || capacity < n) return BadBuffer;
    Reader r(data, size);
    r.seek(doc.mergedOffset);
    const int compression = r.u16();
    const int need = neededChannels(doc.mode);
    const size_t rowBytes = static_cast<size_t>(samplesPerRow(doc.width, doc.depth));
    std::vector<uint8_t> planes[4];
    size_t at = r.pos();
    if (compression == 0) {
        // The planes follow one another whole.
        if (rowBytes * doc.height * need > size - at) return Corrupt;
        // Only the mode's own colour channels are read. They come first, so extra channels behind
        // them are never touched.
        for (int c = 0; c < need; ++c) {
            size_t used = 0;
            if (!decodePlane(data + at, size - at, 0, doc.width, doc.height, doc.depth, planes[c], used)) return Corrupt;
            at += used;
        }
    } else if (compression == 1) {
        // All row byte counts of all channels come first, then the rows.
        const size_t rows = static_cast<size_t>(doc.height) * doc.channels;
        if (rows * 2 > size - at) return Corrupt;
        const uint8_t* counts = data + at;
        size_t dataAt = at + rows * 2;
        for (int c = 0; c < need; ++c) {
            planes[c].assign(rowBytes * doc.height, 0);
            for (int y = 0; y < doc.height; ++y) {
                // The table runs channel by channel: in a picture 100 rows high, row 5 of channel
                // 2 has entry 205, at byte 410. dataAt carries on across channels because their
                // rows follow without gaps.
                const size_t k = static_cast<size_t>(c) * doc.height + y;
                const size_t len = (size_t(counts[2 * k]) << 8) | counts[2 * k + 1];
                if (len > size - dataAt) return Corrupt;
                if (!unpackBits(data + dataAt, len, planes[c].data() + rowBytes * y, rowBytes)) return Corrupt;
                dataAt += len;
            }
        }
    } else {
        return Unsupported;
    }
    const std::vector<uint8_t>* p[4] = {&planes[0], &planes[1], &planes[2], &planes[3]};
    compose(doc, doc.width, doc.height, p, nullptr, out);
    return Ok;
}

// Draws one layer at the size of its own rectangle, not of the canvas. The channel offsets are
// used without a new check against `size`, so `doc` must come from a successful parse of these
// same bytes.
int32_t renderLayer(const uint8_t* data, size_t size, const Document& doc, int index, uint32_t* out, size_t capacity)
{
    if (index < 0 || index >= static_cast<int>(doc.layers.size())) return NoSuchImage;
    const Layer& L = doc.layers[index];
    const int64_t w = L.rect.width(), h = L.rect.height();
    if (w <= 0 || h <= 0) return NoSuchImage;
    // Each side is tested alone before the product, which keeps the multiplication within 64 bits.
    if (uint64_t(w) > kMaxPixels || uint64_t(h) > kMaxPixels || uint64_t(w) * uint64_t(h) > kMaxPixels) return TooLarge;
    const size_t n = static_cast<size_t>(w * h);
    if (!out || capacity < n || doc.mode == 0) return doc.mode == 0 ? Unsupported : BadBuffer;
    const int need = neededChannels(doc.mode);
    std::vector<uint8_t> planes[4], alpha;
    bool have[4] = {}, haveAlpha = false;
    for (const Channel& ch : L.channels) {
        if (ch.id < -1 || ch.id >= need) continue; // masks and extra channels are not drawn
        if (ch.length < 2) return Corrupt;
        const uint8_t* block = data + ch.offset;
        const int compression = (block[0] << 8) | block[1];
        // Raw rows need their bytes exactly; packed rows at least their counts.
        const uint64_t raw = uint64_t(samplesPerRow(static_cast<int>(w), doc.depth)) * uint64_t(h);
        if ((compression == 0 && raw > ch.length - 2) || (compression == 1 && uint64_t(h) * 2 > ch.length - 2))
            return Corrupt;
        if (compression >= 2 && raw > (ch.length - 2) * 1032 + 64) return Corrupt;
        // Channels may come in any order, since the id picks the plane. If an id occurs twice, the
        // later block replaces the earlier one.
        std::vector<uint8_t>& plane = ch.id == -1 ? alpha : planes[ch.id];
        size_t used = 0;
        if (!decodePlane(block + 2, static_cast<size_t>(ch.length - 2), compression, static_cast<int>(w),
                         static_cast<int>(h), doc.depth, plane, used))
            return Corrupt;
        if (ch.id == -1) haveAlpha = true;
        else have[ch.id] = true;
    }
    const size_t rowBytes = static_cast<size_t>(samplesPerRow(static_cast<int>(w), doc.depth));
    // Colour channels the layer does not have still need a plane, because compose reads them all.
    // The fill is 255 for mode 4, where that means no ink, and 0 otherwise.
    for (int c = 0; c < need; ++c)
        if (!have[c]) planes[c].assign(rowBytes * static_cast<size_t>(h), doc.mode == 4 ? 255 : 0);
    const std::vector<uint8_t>* p[4] = {&planes[0], &planes[1], &planes[2], &planes[3]};
    compose(doc, static_cast<int>(w), static_cast<int>(h), p, haveAlpha ? &alpha : nullptr, out);
    return Ok;
}

namespace {

// Moves the sub-rectangle `sub` (inside `rect`) of the pixels to the front of the buffer.
void compact(uint32_t* pixels, const Rect& rect, const Rect& sub)
{
    const int64_t w = rect.width();
    const int64_t sw = sub.width(), sh = sub.height();
    for (int64_t y = 0; y < sh; ++y) {
        // Rows are moved from the top down. The target of a row never lies beyond its source, so
        // no row is overwritten before it has been moved; memmove is needed because the two may
        // overlap.
        const uint32_t* src = pixels + (sub.top - rect.top + y) * w + (sub.left - rect.left);
        std::memmove(pixels + y * sw, src, static_cast<size_t>(sw) * 4);
    }
}

} // namespace

// Cuts a layer down to the part that lies on the canvas. `pixels` may be null, in which case only
// the rectangle is clipped; otherwise the buffer must hold the layer at its old size, and
// afterwards its first width x height pixels are the clipped picture.
void underScan(uint32_t* pixels, Rect& layer, const Rect& canvas)
{
    if (layer.width() <= 0 || layer.height() <= 0) return;
    Rect in;
    in.left = std::max(layer.left, canvas.left);
    in.top = std::max(layer.top, canvas.top);
    in.right = std::min(layer.right, canvas.right);
    in.bottom = std::min(layer.bottom, canvas.bottom);
    // No overlap: the layer becomes empty at its own top left corner and the pixels are left as
    // they are.
    if (in.right <= in.left || in.bottom <= in.top) {
        layer.right = layer.left;
        layer.bottom = layer.top;
        return;
    }
    if (pixels) compact(pixels, layer, in);
    layer = in;
}

// Shrinks the rectangle to the smallest one that holds every pixel with non-zero alpha, and packs
// the buffer to match.
void minimize(uint32_t* pixels, Rect& rect)
{
    const int64_t w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0 || !pixels) return;
    // The bounds start inside out, so the first visible pixel sets all four; x1 still at -1 after
    // the scan means there was none.
    int64_t x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int64_t y = 0; y < h; ++y) {
        const uint32_t* row = pixels + y * w;
        for (int64_t x = 0; x < w; ++x) {
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        rect.right = rect.left;
        rect.bottom = rect.top;
        return;
    }
    // right and bottom are exclusive, hence the + 1: visible columns 3 to 6 give left + 3 and left
    // + 7, a width of 4.
    Rect sub;
    sub.left = static_cast<int32_t>(rect.left + x0);
    sub.top = static_cast<int32_t>(rect.top + y0);
    sub.right = static_cast<int32_t>(rect.left + x1 + 1);
    sub.bottom = static_cast<int32_t>(rect.top + y1 + 1);
    // compact needs the old rectangle to know the old row length, so `rect` is replaced only
    // afterwards.
    compact(pixels, rect, sub);
    rect = sub;
}

} // namespace tlpsd
