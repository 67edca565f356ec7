// The WBMP reader and writer on bytes.
#include "imaging/codec/WbmpCodec.h"

#include "CodecTestUtil.h"

#include <gtest/gtest.h>

using namespace codec_test;
using codec::WbmpImage;

namespace {
// Checks the WBMP codec on small byte arrays: the writer's exact bytes, the dithering and grey
// levels, the variable-length integers of the header, and the reader's results and refusals. The
// writer takes one grey byte per pixel and the reader returns one 0 or 1 per pixel, while the file
// packs eight pixels into a byte. Inputs for the whole-file reader pass through decode(), which
// hands them to saveSeed first.
WbmpImage decode(const Bytes& b)
{
    saveSeed("wbmp", b);
    return codec::decodeWbmp(b.data(), b.size());
}
} // namespace

// The first pixel sits in the highest bit of its byte, so one white pixel gives 0x80 with the
// seven unused bits clear.
TEST(WbmpCodec, OnePixelFiles)
{
    const uint8_t white = 255, black = 0;
    EXPECT_EQ(codec::encodeWbmp(1, 1, &white), (Bytes{0, 0, 1, 1, 0x80}));
    EXPECT_EQ(codec::encodeWbmp(1, 1, &black), (Bytes{0, 0, 1, 1, 0x00}));
}

TEST(WbmpCodec, WidthsAndFileSizes)
{
    struct Case { int w, h; Bytes dims; };
    // Sizes are stored in groups of seven bits, high group first, with bit 7 set on each byte but
    // the last. 127 still fits one byte, while 128 becomes 0x81 0x00 and 255 becomes 0x81 0x7F.
    const Case cases[] = {{127, 1, {0x7F, 0x01}}, {128, 2, {0x81, 0x00, 0x02}}, {255, 255, {0x81, 0x7F, 0x81, 0x7F}},
                          {9, 3, {0x09, 0x03}}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> greys(static_cast<size_t>(c.w) * c.h, 255);
        const Bytes f = codec::encodeWbmp(c.w, c.h, greys.data());
        // Each row starts on a new byte. For 9 x 3 this is 2 + 2 + 3 * 2 = 10 bytes.
        ASSERT_EQ(f.size(), 2 + c.dims.size() + static_cast<size_t>(c.h) * ((c.w + 7) / 8)) << c.w;
        EXPECT_EQ(Bytes(f.begin() + 2, f.begin() + 2 + c.dims.size()), c.dims) << c.w;
        if (c.w == 9) {
            EXPECT_EQ(f[4], 0xFF);
            EXPECT_EQ(f[5], 0x80); // the last 7 bits of the row's second byte are 0
        }
    }
}

TEST(WbmpCodec, DitherPatterns)
{
    struct Case { int grey, x, y, bit; };
    // The samples at 64 fit white only where x and y are both multiples of 3, and those at 192 fit
    // the reverse. At 128 they fit black where both are even.
    const Case cases[] = {
        {64, 0, 0, 1}, {64, 3, 0, 1}, {64, 0, 3, 1}, {64, 1, 0, 0}, {64, 1, 1, 0},
        {128, 0, 0, 0}, {128, 2, 2, 0}, {128, 1, 0, 1}, {128, 0, 1, 1}, {128, 1, 1, 1},
        {192, 0, 0, 0}, {192, 1, 0, 1}, {192, 3, 3, 0}, {0, 1, 1, 0}, {255, 0, 0, 1}, {32, 0, 0, 0}, {96, 0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(codec::wbmpDitherBit(c.grey, c.x, c.y), c.bit) << c.grey << " at " << c.x << "," << c.y;
}

TEST(WbmpCodec, QuantisesToFiveGreys)
{
    struct Case { uint32_t c; int grey; };
    // The samples fit the level nearest to the mean of the components. A mean of 32, halfway
    // between 0 and 64, goes down to 0; pure red has mean 85 and goes to 64.
    const Case cases[] = {{rgb(0, 0, 0), 0}, {rgb(31, 33, 32), 0}, {rgb(64, 64, 64), 64}, {rgb(255, 0, 0), 64},
                          {rgb(200, 190, 180), 192}, {rgb(250, 255, 240), 255}, {rgb(128, 128, 128), 128}};
    for (const Case& c : cases) EXPECT_EQ(codec::wbmpQuantise(c.c), c.grey) << std::hex << c.c;
}

TEST(WbmpCodec, ReadsMultiByteIntegers)
{
    struct Case { Bytes bytes; uint64_t value; size_t used; };
    // 0x82 0x2C is 2 * 128 + 44 = 300, and leading zero groups are accepted. In the last case the
    // data ends after a byte that promises another: the absent byte counts as 0 and pos ends at 2,
    // beyond the one-byte input. A caller must therefore compare pos with the size before
    // indexing.
    const Case cases[] = {{{0x82, 0x2C}, 300, 2}, {{0x81, 0x00}, 128, 2}, {{0x7F}, 127, 1},
                          {{0x80, 0x80, 0x01}, 1, 3}, {{0x81}, 128, 2}};
    for (const Case& c : cases) {
        size_t pos = 0;
        uint64_t v = 0;
        ASSERT_TRUE(codec::readWbmpInt(c.bytes.data(), c.bytes.size(), pos, v));
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(pos, c.used);
    }
    // The value would be 2^39 - 1. It would fit the 64-bit result, yet it has to be rejected.
    const Bytes huge{0x8F, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    size_t pos = 0;
    uint64_t v = 0;
    EXPECT_FALSE(codec::readWbmpInt(huge.data(), huge.size(), pos, v));
}

TEST(WbmpCodec, DecodeAndRefusals)
{
    Bytes f{0, 0, 0x82, 0x2C, 0x02};
    // A row of 300 pixels takes (300 + 7) / 8 = 38 bytes, and the rows start at offset 5, after
    // two fixed bytes, two for the width and one for the height.
    f.insert(f.end(), 2 * 38, 0);
    f[5] = 0xA0;       // row 0: pixels 0 and 2 white
    f[5 + 38 + 37] = 0xF0; // row 1: the last 4 pixels (296..299) white
    const WbmpImage img = decode(f);
    ASSERT_EQ(img.status, WbmpImage::Ok);
    ASSERT_EQ(img.width, 300);
    ASSERT_EQ(img.height, 2);
    EXPECT_EQ(img.white[0], 1);
    EXPECT_EQ(img.white[1], 0);
    EXPECT_EQ(img.white[2], 1);
    // The decoded pixels have no row padding, so row 1 starts at index 300, not at 38 * 8 = 304.
    EXPECT_EQ(img.white[300 + 299], 1);
    EXPECT_EQ(img.white[300 + 295], 0);

    // The first four break one header field each: type, second byte, width 0, height 0. The last
    // needs 2 * 2 = 4 bytes of rows and has 3.
    const Bytes bad[] = {{1, 0, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0}, {},
                         {0, 0, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0}, // 2^31 - 1 squared
                         {0, 0, 16, 2, 0xFF, 0xFF, 0xFF}}; // rows the file cannot hold
    for (const Bytes& b : bad) EXPECT_EQ(decode(b).status, WbmpImage::BadFormat);
    // The width is 2^32 - 1, beyond a signed 32-bit int, and must be told apart from the 2^31 - 1
    // above, which is only too big for its file.
    const Bytes beyond{0, 0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0};
    EXPECT_EQ(decode(beyond).status, WbmpImage::Overflow);
}

TEST(WbmpCodec, RoundTripKeepsBlackAndWhite)
{
    // A width of 11 leaves five padding bits per row, so a reader that ran on through them would
    // shift the later rows.
    const int w = 11, h = 4;
    std::vector<uint8_t> greys(w * h);
    // Only 0 and 255 are used because greys in between would be dithered and could not be compared
    // pixel by pixel.
    for (int i = 0; i < w * h; ++i) greys[i] = (i * 7 % 3) ? 255 : 0;
    const Bytes f = codec::encodeWbmp(w, h, greys.data());
    const WbmpImage img = decode(f);
    ASSERT_EQ(img.status, WbmpImage::Ok);
    for (int i = 0; i < w * h; ++i) EXPECT_EQ(img.white[i], greys[i] ? 1 : 0) << i;
}

TEST(WbmpCrossCheck, ImageMagickFile)
{
    if (convertTool().isEmpty()) return;
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.pbm"));
    // PBM: set bits are black (the opposite of WBMP).
    const int w = 10, h = 3;
    Bytes pbm;
    const std::string head = "P4\n10 3\n";
    pbm.insert(pbm.end(), head.begin(), head.end());
    // Rows take two bytes. 0xC0 0x40 sets pixels 0, 1 and 9, the next row is empty, and 0xFF 0xC0
    // sets the ten pixels of the last row.
    append(pbm, {0xC0, 0x40, 0x00, 0x00, 0xFF, 0xC0});
    ASSERT_TRUE(writeAll(src, pbm));
    const QString out = dir.filePath(QStringLiteral("out.wbmp"));
    ASSERT_TRUE(runConvert({src, out}));
    const Bytes f = readAll(out);
    const WbmpImage img = decode(f);
    ASSERT_EQ(img.status, WbmpImage::Ok);
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    const int blackRow0[] = {0, 1, 9};
    // The expectation starts as white and the bits set in the PBM are cleared to 0, which carries
    // out the inversion between the two formats.
    std::vector<int> want(w * h, 1);
    for (int x : blackRow0) want[x] = 0;
    for (int x = 0; x < w; ++x) want[2 * w + x] = 0;
    for (int i = 0; i < w * h; ++i) EXPECT_EQ(img.white[i], want[i]) << i;
}
