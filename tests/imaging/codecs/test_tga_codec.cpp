// The TGA reader and writer on bytes.
#include "imaging/codec/TgaCodec.h"

#include "CodecTestUtil.h"

#include <gtest/gtest.h>

using namespace codec_test;
using codec::TgaImage;

namespace {

// Hand-builds small TGA files in memory and checks the status, size and pixels the codec makes of
// them. header() writes the 18 fixed bytes; a test then appends the id bytes, the colour map and
// the pixel data, in that order, since the reader finds each part only by the lengths given before
// it. The finished bytes go through decode(), which also hands them to saveSeed. The encoder is
// checked byte by byte, then by feeding its output to the reader, and finally the reader is run on
// files from ImageMagick.
Bytes header(int idLen, int mapType, int type, int mapLen, int entrySize, int w, int h, int depth, int desc)
{
    Bytes b;
    append(b, {idLen, mapType, type});
    put16(b, 0);
    put16(b, mapLen);
    b.push_back(static_cast<uint8_t>(entrySize));
    put16(b, 0);
    put16(b, 0);
    put16(b, w);
    put16(b, h);
    append(b, {depth, desc});
    return b;
}

// Colours hold red in the low byte, while the file wants blue first, so the components are swapped
// here. At 16 bits each component keeps its top five bits: rgb(248, 0, 8) becomes 31 << 10 | 0 | 1
// = 0x7C01, with the top bit left clear. At 32 bits the fourth byte is 0x7F, a value the expected
// pixels never contain, so a reader that let it through would fail the comparison.
void pixelBytes(Bytes& b, int depth, uint32_t c)
{
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, bl = (c >> 16) & 0xFF;
    switch (depth) {
    case 8: b.push_back(static_cast<uint8_t>(r)); break; // index
    case 16: put16(b, ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3)); break;
    case 24: append(b, {bl, g, r}); break;
    default: append(b, {bl, g, r, 0x7F}); break;
    }
}

// The bytes go to saveSeed before the decoder runs, so an input is handed over even if decoding it
// then fails.
TgaImage decode(const Bytes& b)
{
    saveSeed("tga", b);
    return codec::decodeTga(b.data(), b.size());
}

} // namespace

// Types 2 and 10 at every true-colour depth, raw and run-length, give the same picture; rows
// go bottom-up unless bit 5 of the descriptor is set.
TEST(TgaDecode, TrueColourDepthsAndOrientation)
{
    // Each component is a multiple of 8, so the five bits kept at depth 16 give back exactly the
    // same colour and one set of expectations serves the three depths.
    const uint32_t top[2] = {rgb(248, 0, 8), rgb(16, 248, 24)};
    const uint32_t bottom[2] = {rgb(0, 0, 248), rgb(200, 96, 40)};
    for (int depth : {16, 24, 32}) {
        // Only 0x20 decides the row order. The 0x08 variants set a low bit of the descriptor and
        // must give the same picture as those without it.
        for (int desc : {0x00, 0x08, 0x20, 0x28}) {
            const bool topDown = desc & 0x20;
            // The row stored first in the file is the top one only when 0x20 is set; otherwise the
            // bottom row comes first.
            const uint32_t* first = topDown ? top : bottom;
            const uint32_t* second = topDown ? bottom : top;
            Bytes raw = header(0, 0, 2, 0, 0, 2, 2, depth, desc);
            for (const uint32_t* row : {first, second})
                for (int x = 0; x < 2; ++x) pixelBytes(raw, depth, row[x]);
            Bytes rle = header(0, 0, 10, 0, 0, 2, 2, depth, desc);
            // Bit 7 clear means a raw packet, and the low seven bits hold the pixel count less
            // one, so 0x01 is followed by two pixels.
            rle.push_back(0x01); // two raw pixels
            for (int x = 0; x < 2; ++x) pixelBytes(rle, depth, first[x]);
            rle.push_back(0x00); // one raw pixel, then a run of one
            pixelBytes(rle, depth, second[0]);
            // With bit 7 set and a count of 0 this is a run of one pixel. It must draw the same as
            // a raw packet of one, so the row mixes both kinds.
            rle.push_back(0x80);
            pixelBytes(rle, depth, second[1]);
            for (const Bytes* file : {&raw, &rle}) {
                SCOPED_TRACE(testing::Message() << "depth " << depth << " desc " << desc << (file == &raw ? " raw" : " rle"));
                const TgaImage img = decode(*file);
                ASSERT_EQ(img.status, TgaImage::Drawn);
                ASSERT_EQ(img.width, 2);
                ASSERT_EQ(img.height, 2);
                // Row 0 of the decoded picture is the top one whichever order the file used, so
                // the expectations do not depend on desc.
                EXPECT_EQ(img.pixels[0], top[0]);
                EXPECT_EQ(img.pixels[1], top[1]);
                EXPECT_EQ(img.pixels[2], bottom[0]);
                EXPECT_EQ(img.pixels[3], bottom[1]);
            }
        }
    }
}

TEST(TgaDecode, SixteenBitsIgnoreTheTopBit)
{
    // Each five-bit field of 0xFFFF is 31 and comes out as 31 * 8 = 248, not 255. The set top bit
    // must not spill into red.
    for (int type : {2, 10}) {
        Bytes b = header(0, 0, type, 0, 0, 1, 1, 16, 0);
        if (type == 10) b.push_back(0x80);
        append(b, {0xFF, 0xFF});
        const TgaImage img = decode(b);
        ASSERT_EQ(img.status, TgaImage::Drawn);
        EXPECT_EQ(img.pixels[0], rgb(248, 248, 248)) << "type " << type;
    }
}

// Colour-mapped types 1 and 9 take their map; an 8-bit true-colour image is drawn in the grey
// levels 0 to 63; a true-colour file's map is skipped.
TEST(TgaDecode, PalettesAndGreyLevels)
{
    for (int type : {1, 9}) {
        // The three id bytes sit between the header and the map. A reader that did not skip them
        // would take 'a', 'b', 'c' as entry 0 and shift the whole palette by one entry.
        Bytes b = header(3, 1, type, 256, 24, 3, 1, 8, 0x20);
        append(b, {'a', 'b', 'c'});
        // The three components differ in how they depend on i, so swapped channels show up. Entry
        // 17 is stored as 238, 17, 119 and must read as rgb(119, 17, 238).
        for (int i = 0; i < 256; ++i) append(b, {255 - i, i, (i * 7) & 0xFF}); // B, G, R
        if (type == 9) b.push_back(0x02);
        append(b, {0, 17, 255});
        const TgaImage img = decode(b);
        ASSERT_EQ(img.status, TgaImage::Drawn) << type;
        EXPECT_EQ(img.pixels[0], rgb(0, 0, 255));
        EXPECT_EQ(img.pixels[1], rgb((17 * 7) & 0xFF, 17, 255 - 17));
        EXPECT_EQ(img.pixels[2], rgb((255 * 7) & 0xFF, 255, 0));
    }
    // No map is present here, so the byte itself is the level. The samples fit a division by four
    // rounded down: 7 gives 1 and 255 gives 63.
    for (int type : {2, 10}) {
        Bytes b = header(0, 0, type, 0, 0, 3, 1, 8, 0x20);
        if (type == 10) b.push_back(0x02);
        append(b, {0, 7, 255});
        const TgaImage img = decode(b);
        ASSERT_EQ(img.status, TgaImage::Drawn);
        EXPECT_EQ(img.pixels[0], rgb(0, 0, 0));
        EXPECT_EQ(img.pixels[1], rgb(1, 1, 1));
        EXPECT_EQ(img.pixels[2], rgb(63, 63, 63));
    }
    // Two entries of 24 bits take six bytes. If they were not skipped, the pixel would be read
    // from 1, 2, 3 and come out as rgb(3, 2, 1).
    Bytes b = header(0, 1, 2, 2, 24, 1, 1, 24, 0);
    append(b, {1, 2, 3, 4, 5, 6}); // the map, skipped
    append(b, {10, 20, 30});
    const TgaImage img = decode(b);
    ASSERT_EQ(img.status, TgaImage::Drawn);
    EXPECT_EQ(img.pixels[0], rgb(30, 20, 10));
}

// A map with fewer than 256 entries is taken, the missing entries black.
TEST(TgaDecode, ShortColourMapGivesBlackForMissingEntries)
{
    Bytes b = header(0, 1, 1, 2, 24, 3, 1, 8, 0x20);
    append(b, {1, 2, 3, 4, 5, 6});
    // Index 2 is the first one past the two-entry map. It must give 0 and not colours picked up
    // from the bytes that follow the map.
    append(b, {0, 1, 2});
    const TgaImage img = decode(b);
    ASSERT_EQ(img.status, TgaImage::Drawn);
    EXPECT_EQ(img.pixels[0], rgb(3, 2, 1));
    EXPECT_EQ(img.pixels[1], rgb(6, 5, 4));
    EXPECT_EQ(img.pixels[2], 0u);
}

// Packet headers 128, 255, 0 and 127; a packet never continues on the next row.
TEST(TgaDecode, PacketHeaders)
{
    // A case gives the header byte of the first row's packet, the picture width, and whether that
    // packet is a run. The last two cases hold 128 pixels for a row of only 100.
    struct Case { int packet; int width; int drawn; bool run; };
    const Case cases[] = {{128, 1, 1, true}, {255, 128, 128, true}, {0, 1, 1, false}, {127, 128, 128, false},
                          {255, 100, 100, true}, {127, 100, 100, false}};
    for (const Case& c : cases) {
        Bytes b = header(0, 0, 10, 0, 0, c.width, 2, 24, 0x20);
        // The low seven bits plus one give the pixel count: 128 and 0 mean one pixel, 255 and 127
        // mean 128.
        const int n = (c.packet & 127) + 1;
        b.push_back(static_cast<uint8_t>(c.packet));
        // A run stores its colour once, a raw packet stores n pixels. For packet 127 at width 100
        // the file still holds 128 pixels, so the reader has to step over the 28 that do not fit
        // before it looks for the next header.
        for (int i = 0; i < (c.run ? 1 : n); ++i) append(b, {10, 20, 30});
        // The width is at most 128, so width - 1 fits the low seven bits and cannot disturb bit 7.
        // At width 100 the header is 0x80 | 99 = 0xE3.
        b.push_back(0x80 | (c.width - 1)); // second row: one run
        append(b, {1, 2, 3});
        const TgaImage img = decode(b);
        ASSERT_EQ(img.status, TgaImage::Drawn) << c.packet;
        for (int x = 0; x < c.width; ++x) {
            EXPECT_EQ(img.pixels[x], rgb(30, 20, 10)) << c.packet << " x " << x;
            // If the 28 surplus pixels of a 128-pixel packet were carried over, the second row
            // would begin with rgb(30, 20, 10).
            EXPECT_EQ(img.pixels[c.width + x], rgb(3, 2, 1)) << c.packet << " x " << x;
        }
        // The second row is a run in each case, so these fields hold its colour even when the
        // first packet was raw.
        EXPECT_EQ(img.hadRun, true);
        EXPECT_EQ(img.lastRunColor, rgb(3, 2, 1));
    }
}

// With a single row, bottom-up and top-down must both end at row 0. The id length is tried at 0
// and at 255, the largest value its one byte can hold.
TEST(TgaDecode, HeightOneLandsOnRowZeroAndIdFieldIsSkipped)
{
    for (int desc : {0x00, 0x20}) {
        for (int idLen : {0, 255}) {
            Bytes b = header(idLen, 0, 2, 0, 0, 1, 1, 32, desc);
            // The filler 0xEE differs from the pixel bytes, so a reader that stops short of the
            // id's end gives a visibly wrong colour. For length 0 nothing is inserted.
            b.insert(b.end(), static_cast<size_t>(idLen), 0xEE);
            append(b, {1, 2, 3, 4});
            const TgaImage img = decode(b);
            ASSERT_EQ(img.status, TgaImage::Drawn);
            EXPECT_EQ(img.pixels[0], rgb(3, 2, 1));
        }
    }
}

TEST(TgaDecode, ThirtyTwoBitsOnePixelWide)
{
    // With one pixel per row, each row needs a packet of its own. The middle row is a run and the
    // others are raw, so the reader changes packet kind from row to row.
    for (int type : {2, 10}) {
        Bytes b = header(0, 0, type, 0, 0, 1, 3, 32, 0x20);
        for (int y = 0; y < 3; ++y) {
            if (type == 10) b.push_back(y == 1 ? 0x80 : 0x00);
            // Row 2 is stored as 2, 4, 6, 0 and must read as rgb(6, 4, 2).
            append(b, {y, 2 * y, 3 * y, 0});
        }
        const TgaImage img = decode(b);
        ASSERT_EQ(img.status, TgaImage::Drawn);
        for (int y = 0; y < 3; ++y) EXPECT_EQ(img.pixels[y], rgb(3 * y, 2 * y, y)) << type << " row " << y;
    }
}

TEST(TgaDecode, RefusalsAndErrors)
{
    struct Case { const char* what; Bytes file; TgaImage::Status status; };
    // The map and the pixel bytes are complete, so the combination of a map with 16-bit pixels is
    // what decides the status.
    Bytes deepMap = header(0, 1, 1, 2, 24, 1, 1, 16, 0);
    append(deepMap, {1, 2, 3, 4, 5, 6, 0, 0});
    // A row takes 10923 * 3 = 32769 bytes. They are really present, so the result is RowOverflow
    // and not the refusal given to files too short for their claimed size.
    Bytes longRow = header(0, 0, 2, 0, 0, 10923, 1, 24, 0);
    longRow.resize(longRow.size() + 10923 * 3);
    // Four pixels of three bytes need 12 bytes and the file has 11. Raw data one byte short is
    // refused, unlike run-length data that merely ends early.
    Bytes truncatedRaw = header(0, 0, 2, 0, 0, 2, 2, 24, 0);
    truncatedRaw.resize(truncatedRaw.size() + 11);
    // A width of 0 counts as drawn although there are 46 rows, because those rows hold no pixels.
    Bytes noWidth = header(0, 0, 10, 0, 0, 0, 46, 24, 0); // found by the fuzzer
    append(noWidth, {0x45, 0x2D, 0x2F, 0x30, 0x2E, 0x30});
    // This has the same layout as deepMap but claims a huge size. The refusal must win over
    // MapTooDeep.
    Bytes deepHuge = header(0, 1, 1, 2, 24, 32767, 32767, 16, 0);
    append(deepHuge, {1, 2, 3, 4, 5, 6, 0, 0});
    // A packet covers at most 128 pixels, so one row of 32767 needs at least 256 packets. The file
    // holds one.
    Bytes hugeRle = header(0, 0, 10, 0, 0, 32767, 32767, 32, 0);
    append(hugeRle, {0xFF, 1, 2, 3, 4});
    const Case cases[] = {
        {"empty", {}, TgaImage::Refused},
        {"map type 2", header(0, 2, 2, 0, 0, 1, 1, 24, 0), TgaImage::Refused},
        {"grey type 3", header(0, 0, 3, 0, 0, 1, 1, 8, 0), TgaImage::Refused},
        {"grey type 11", header(0, 0, 11, 0, 0, 1, 1, 8, 0), TgaImage::Refused},
        {"entry size 16 without map", header(0, 0, 2, 0, 16, 1, 1, 24, 0), TgaImage::Refused},
        {"depth 15", header(0, 0, 2, 0, 0, 1, 1, 15, 0), TgaImage::Refused},
        {"type 0", header(0, 0, 0, 0, 0, 5, 4, 24, 0), TgaImage::NoPixelData},
        {"width 32768", header(0, 0, 2, 0, 0, 32768, 1, 24, 0), TgaImage::SizeOverflow},
        {"height 65535", header(0, 0, 2, 0, 0, 1, 65535, 24, 0), TgaImage::SizeOverflow},
        {"row of 32769 bytes", longRow, TgaImage::RowOverflow},
        {"map with 16-bit pixels", deepMap, TgaImage::MapTooDeep},
        {"raw rows the file cannot hold", truncatedRaw, TgaImage::Refused},
        {"run-length rows the file cannot hold", hugeRle, TgaImage::Refused},
        {"width 0 with rows", noWidth, TgaImage::Drawn},
        // Sizes the header alone would give the box must be ones the file could fill.
        {"type 0 of 32528 x 10495 in 18 bytes (found by fuzzing)", header(0, 0, 0, 0, 0, 32528, 10495, 8, 0x4C), TgaImage::Refused},
        {"rows of 32769 bytes claimed without them", header(0, 0, 2, 0, 0, 10923, 32767, 24, 0), TgaImage::Refused},
        {"16-bit pixels with a map, 32767 x 32767 claimed", deepHuge, TgaImage::Refused},
    };
    for (const Case& c : cases) {
        const TgaImage img = decode(c.file);
        EXPECT_EQ(img.status, c.status) << c.what;
        // The expected 5 x 4 belongs to the single case with this status; another such case of a
        // different size would need its own numbers here.
        if (c.status == TgaImage::NoPixelData) {
            EXPECT_EQ(img.width, 5);
            EXPECT_EQ(img.height, 4);
        }
    }
}

// Run-length data that ends early goes on with zero bytes: black pixels.
TEST(TgaDecode, ShortRunLengthDataGoesOnWithZeros)
{
    // Two rows of four pixels can be filled by two runs of four bytes each, and eight bytes are
    // present. The claimed size is therefore possible and the file is drawn, not refused.
    Bytes b = header(0, 0, 10, 0, 0, 4, 2, 24, 0x20);
    append(b, {0x83, 10, 20, 30}); // a run of four
    // Pixel 5 completes the packet from zero bytes. After that a zero read as a header means one
    // raw pixel, so pixels 6 and 7 come out black too.
    append(b, {0x01, 1, 2, 3});    // two raw pixels, and the data ends after the first
    const TgaImage img = decode(b);
    ASSERT_EQ(img.status, TgaImage::Drawn);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(img.pixels[i], rgb(30, 20, 10)) << i;
    EXPECT_EQ(img.pixels[4], rgb(3, 2, 1));
    for (int i = 5; i < 8; ++i) EXPECT_EQ(img.pixels[i], 0u) << i;
}

// Mode 0 writes 18 header bytes and three per pixel, 21 in all here. Modes 1 and 2 add a map of
// 256 * 3 = 768 bytes and use one byte per pixel: 18 + 768 + 1 = 787.
TEST(TgaEncode, FileSizesAndHeaders)
{
    const uint32_t white = rgb(255, 255, 255);
    const Bytes m0 = codec::encodeTga(1, 1, &white, 0);
    ASSERT_EQ(m0.size(), 21u);
    EXPECT_EQ(Bytes(m0.begin(), m0.begin() + 18),
              (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0}));
    for (int mode : {1, 2}) {
        const Bytes m = codec::encodeTga(1, 1, &white, mode);
        ASSERT_EQ(m.size(), 787u);
        EXPECT_EQ(Bytes(m.begin(), m.begin() + 18),
                  (Bytes{0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0}));
        // Byte 786 is the last one, the pixel's index. White is entry 255 of the grey map but 215
        // of the cube, the last entry that is not black padding.
        EXPECT_EQ(m[786], mode == 1 ? 255 : 215);
    }
    // Entry 51 is 36 * 1 + 6 * 2 + 3, hence blue 50, green 100 and red 150.
    const Bytes cube = codec::encodeTga(1, 1, &white, 2);
    // Entry 36 b + 6 g + r is (50 b, 50 g, 50 r) as B, G, R; 216 to 255 black.
    EXPECT_EQ(Bytes(cube.begin() + 18 + 3 * 51, cube.begin() + 18 + 3 * 52), (Bytes{50, 100, 150}));
    EXPECT_EQ(Bytes(cube.begin() + 18 + 3 * 215, cube.begin() + 18 + 3 * 216), (Bytes{250, 250, 250}));
    // The three bytes are joined with OR, so the result is 0 only if each of them is 0.
    for (int i = 216; i < 256; ++i) EXPECT_EQ(cube[18 + 3 * i] | cube[19 + 3 * i] | cube[20 + 3 * i], 0) << i;
    const Bytes grey = codec::encodeTga(1, 1, &white, 1);
    for (int m = 0; m < 256; ++m) EXPECT_EQ(grey[18 + 3 * m], m);
}

// The grey values fit the mean rounded to nearest: (1 + 1 + 0) / 3 gives 1 and 1 / 3 gives 0. The
// cube steps fit component / 50 with halves going to the even step: 25 gives 0, 75 and 125 give 2,
// 175 and 225 give 4. Plain rounding up of halves would break the last two cases.
TEST(TgaEncode, GreyAndCubeIndexes)
{
    struct Case { uint32_t c; int grey; int cube; };
    const Case cases[] = {
        {rgb(1, 1, 0), 1, 0}, {rgb(1, 0, 0), 0, 0}, {rgb(255, 255, 255), 255, 215}, {rgb(255, 0, 0), 85, 5},
        {rgb(25, 75, 125), 75, 36 * 2 + 6 * 2 + 0}, {rgb(175, 225, 255), 218, 36 * 5 + 6 * 4 + 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codec::tgaGreyIndex(c.c), c.grey);
        EXPECT_EQ(codec::tgaCubeIndex(c.c), c.cube);
    }
}

// Rows go bottom-up without padding, and the reader gets the same picture (mode 0) or the map
// colours (modes 1 and 2) back.
TEST(TgaEncode, RoundTrip)
{
    const int w = 3, h = 2;
    const uint32_t px[w * h] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255),
                                rgb(10, 20, 30), rgb(128, 128, 128), rgb(254, 1, 77)};
    const Bytes m0 = codec::encodeTga(w, h, px, 0);
    ASSERT_EQ(m0.size(), 18u + 18u);
    // Reading the file back cannot show a row order that writer and reader both get wrong, so the
    // corners are checked in the bytes themselves.
    EXPECT_EQ(Bytes(m0.begin() + 18, m0.begin() + 21), (Bytes{30, 20, 10})); // bottom-left first
    EXPECT_EQ(Bytes(m0.end() - 3, m0.end()), (Bytes{255, 0, 0}));             // the top-right pixel last
    for (int mode : {0, 1, 2}) {
        const Bytes f = codec::encodeTga(w, h, px, mode);
        const TgaImage img = decode(f);
        ASSERT_EQ(img.status, TgaImage::Drawn);
        for (int i = 0; i < w * h; ++i) {
            uint32_t want = px[i];
            if (mode == 1) {
                const int g = codec::tgaGreyIndex(px[i]);
                want = rgb(g, g, g);
            } else if (mode == 2) {
                const int k = codec::tgaCubeIndex(px[i]);
                // This undoes 36 b + 6 g + r. For rgb(254, 1, 77) the steps are r 5, g 0 and b 2,
                // so k is 77 and the colour read back is rgb(250, 0, 100).
                want = rgb(50 * (k % 6), 50 * ((k / 6) % 6), 50 * (k / 36));
            }
            EXPECT_EQ(img.pixels[i], want) << "mode " << mode << " pixel " << i;
        }
    }
}

// Files written by ImageMagick: true colour, raw and run-length, at 24 and 32 bits, and a
// colour-mapped file with 256 entries.
TEST(TgaCrossCheck, ImageMagickFiles)
{
    // Without the convert tool the test returns early and is reported as passed, not as skipped.
    if (convertTool().isEmpty()) return;
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.ppm"));
    // A 16 x 16 picture of 256 distinct colours (so the colour-mapped files carry 256
    // entries), written as a binary PPM.
    const int w = 16, h = 16;
    Bytes ppm;
    const std::string head = "P6\n16 16\n255\n";
    ppm.insert(ppm.end(), head.begin(), head.end());
    uint32_t px[w * h];
    for (int i = 0; i < w * h; ++i) {
        // Red is i itself, which is what makes the 256 colours distinct.
        px[i] = rgb(i, 255 - i, (i * 91) & 0xFF);
        // PPM wants red first, which is the low byte of the colour.
        append(ppm, {int(px[i] & 0xFF), int((px[i] >> 8) & 0xFF), int((px[i] >> 16) & 0xFF)});
    }
    ASSERT_TRUE(writeAll(src, ppm));
    struct Case { const char* name; QStringList opts; };
    const Case cases[] = {
        {"t24.tga", {QStringLiteral("-compress"), QStringLiteral("None"), QStringLiteral("-type"), QStringLiteral("TrueColor")}},
        {"t24rle.tga", {QStringLiteral("-compress"), QStringLiteral("RLE"), QStringLiteral("-type"), QStringLiteral("TrueColor")}},
        {"t32.tga", {QStringLiteral("-compress"), QStringLiteral("None"), QStringLiteral("-alpha"), QStringLiteral("on"), QStringLiteral("-type"), QStringLiteral("TrueColorAlpha")}},
        {"t32rle.tga", {QStringLiteral("-compress"), QStringLiteral("RLE"), QStringLiteral("-alpha"), QStringLiteral("on"), QStringLiteral("-type"), QStringLiteral("TrueColorAlpha")}},
        {"p8.tga", {QStringLiteral("-compress"), QStringLiteral("None"), QStringLiteral("-type"), QStringLiteral("Palette")}},
        {"p8rle.tga", {QStringLiteral("-compress"), QStringLiteral("RLE"), QStringLiteral("-type"), QStringLiteral("Palette")}},
    };
    for (const Case& c : cases) {
        const QString out = dir.filePath(QString::fromLatin1(c.name));
        // ImageMagick 6 keeps the orientation as a property and stores the rows in memory
        // order, so only its top-left files store rows the way the header says.
        QStringList args{src, QStringLiteral("-orient"), QStringLiteral("TopLeft")};
        // The options must follow the source and come before the output name, since ImageMagick
        // applies them in order to the picture already read.
        args << c.opts << out;
        ASSERT_TRUE(runConvert(args)) << c.name;
        const Bytes f = readAll(out);
        const TgaImage img = decode(f);
        ASSERT_EQ(img.status, TgaImage::Drawn) << c.name;
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        // The comparison is exact even for the palette files, because 256 colours fit a 256-entry
        // map without loss.
        for (int i = 0; i < w * h; ++i) EXPECT_EQ(img.pixels[i], px[i]) << c.name << " pixel " << i;
    }
}
