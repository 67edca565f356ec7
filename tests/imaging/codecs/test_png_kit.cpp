// The PNG kit: its core on bytes, and libmpng.so through the binder of ModPNG.
#include "imaging/KitLibrary.h"
#include "imaging/PngKitCalls.h"
#include "imaging/kits/mpng/PngCodec.h"
#include "platform/runtime/RuntimeError.h"

#include "PngBuilder.h"
#include "tests/support/Errors.h"
#include "tests/support/MemoryCap.h"

#include <png.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <gtest/gtest.h>

using namespace codec_test;

namespace {

// Reads one pixel of a decoded picture whichever row form it has: an 8-bit row holds an index into
// the colour table, a 24-bit row the colour itself. Both store blue first, so the bytes are
// swapped for rgb. Rows start at multiples of the stride, not of width times 3.
uint32_t pixelAt(const mpng::Picture& p, int x, int y)
{
    const uint8_t* row = p.rows.data() + mpng::dibStride(p.width, p.bits) * y;
    if (p.bits == 8) {
        const uint8_t* e = p.colors[row[x]];
        return rgb(e[2], e[1], e[0]);
    }
    return rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
}

// The expected colour of sample c with alpha a over a white ground, rounded to nearest. For c =
// 100 and a = 128: 50.2 + 127 = 177.2, so 177.
int overWhite(int c, int a) { return static_cast<int>(std::lround(c * a / 255.0 + 255.0 * (255 - a) / 255.0)); }

// A failed decode is recorded with the decoder's message but does not stop the test, since a value
// must be returned. Callers therefore check size or bits with ASSERT before they read pixels
// wherever a wrong size would index outside the rows.
mpng::Picture decodeOk(const Bytes& png)
{
    saveSeed("png", png);
    mpng::Picture p;
    std::string err;
    EXPECT_TRUE(mpng::decode(png.data(), png.size(), p, &err)) << err;
    return p;
}

} // namespace

// Every colour type and bit depth: palette and grey of 8 bits or less become 8-bit rows with a
// colour table, the others 24-bit rows; 16-bit samples are reduced to 8.
TEST(PngDecode, ColourTypesAndDepths)
{
    struct Case {
        const char* what;
        int type, depth;
        std::vector<Bytes> rows;
        Bytes plte;
        int bits;
        uint32_t want[4]; // (0,0) (1,0) (0,1) (1,1)
    };
    // Four entries, so that two-bit pixels can reach each of them; the one-bit case uses the first
    // two.
    const Bytes plte{10, 20, 30, 40, 50, 60, 70, 80, 90, 200, 210, 220};
    const auto g = [](int v) { return rgb(v, v, v); };
    // Rows are raw scan lines packed from the high bits down. 0xD0 at depth 2 starts with 11 and
    // 01, that is 3 and 1, scaled by 85 to 255 and 85; 0xF5 at depth 4 gives 15 and 5, scaled by
    // 17 to 255 and 85. The 16-bit samples repeat one byte, as in 0x1212, so dropping the low byte
    // and rounding agree on the result.
    const Case cases[] = {
        {"grey 1", 0, 1, {{0x80}, {0x40}}, {}, 8, {g(255), g(0), g(0), g(255)}},
        {"grey 2", 0, 2, {{0xD0}, {0x80}}, {}, 8, {g(255), g(85), g(170), g(0)}},
        {"grey 4", 0, 4, {{0xF5}, {0x0A}}, {}, 8, {g(255), g(85), g(0), g(170)}},
        {"grey 8", 0, 8, {{7, 200}, {0, 255}}, {}, 8, {g(7), g(200), g(0), g(255)}},
        {"grey 16", 0, 16, {{0x12, 0x12, 0xFF, 0xFF}, {0, 0, 0x80, 0x80}}, {}, 24, {g(0x12), g(255), g(0), g(128)}},
        {"rgb 8", 2, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 250, 251, 252}}, {}, 24,
         {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(250, 251, 252)}},
        {"rgb 16", 2, 16, {{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}, {7, 7, 8, 8, 9, 9, 0xFA, 0xFA, 0xFB, 0xFB, 0xFC, 0xFC}}, {}, 24,
         {rgb(1, 2, 3), rgb(4, 5, 6), rgb(7, 8, 9), rgb(250, 251, 252)}},
        {"palette 1", 3, 1, {{0x40}, {0x80}}, plte, 8, {rgb(10, 20, 30), rgb(40, 50, 60), rgb(40, 50, 60), rgb(10, 20, 30)}},
        {"palette 2", 3, 2, {{0x30}, {0x90}}, plte, 8, {rgb(10, 20, 30), rgb(200, 210, 220), rgb(70, 80, 90), rgb(40, 50, 60)}},
        {"palette 4", 3, 4, {{0x12}, {0x30}}, plte, 8, {rgb(40, 50, 60), rgb(70, 80, 90), rgb(200, 210, 220), rgb(10, 20, 30)}},
        {"palette 8", 3, 8, {{3, 2}, {1, 0}}, plte, 8, {rgb(200, 210, 220), rgb(70, 80, 90), rgb(40, 50, 60), rgb(10, 20, 30)}},
        {"grey+alpha 8", 4, 8, {{0, 0, 0, 255}, {100, 128, 9, 255}}, {}, 24,
         {g(255), g(0), g(overWhite(100, 128)), g(9)}},
        {"grey+alpha 16", 4, 16, {{0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {0x64, 0x64, 0x80, 0x80, 9, 9, 0xFF, 0xFF}}, {}, 24,
         {g(255), g(0), g(overWhite(100, 128)), g(9)}},
        {"rgba 8", 6, 8, {{1, 2, 3, 255, 200, 100, 50, 0}, {200, 100, 50, 128, 0, 0, 0, 255}}, {}, 24,
         {rgb(1, 2, 3), rgb(255, 255, 255), rgb(overWhite(200, 128), overWhite(100, 128), overWhite(50, 128)), rgb(0, 0, 0)}},
        {"rgba 16", 6, 16,
         {{1, 1, 2, 2, 3, 3, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0}, {200, 200, 100, 100, 50, 50, 128, 128, 0, 0, 0, 0, 0, 0, 255, 255}},
         {}, 24,
         {rgb(1, 2, 3), rgb(255, 255, 255), rgb(overWhite(200, 128), overWhite(100, 128), overWhite(50, 128)), rgb(0, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PngSpec s;
        s.width = 2;
        s.height = 2;
        s.type = c.type;
        s.depth = c.depth;
        s.rows = c.rows;
        s.plte = c.plte;
        const mpng::Picture p = decodeOk(buildPng(s));
        ASSERT_EQ(p.width, 2);
        ASSERT_EQ(p.height, 2);
        ASSERT_EQ(p.bits, c.bits);
        // Rows are padded to a multiple of four bytes: two pixels take 4 bytes at 8 bits and 8
        // bytes at 24.
        ASSERT_EQ(p.rows.size(), mpng::dibStride(2, c.bits) * 2);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pixelAt(p, i % 2, i / 2), c.want[i]) << "pixel " << i;
        if (c.type == 3) {
            // The count follows the bit depth and not the PLTE length: the file here has four
            // entries, yet depth 1 gives 2 and depth 8 gives 256. The second loop bound stops
            // depth 1 at its two entries.
            EXPECT_EQ(p.colorCount, 1 << c.depth);
            for (int i = 0; i < 4 && i < (1 << c.depth); ++i) EXPECT_EQ(p.colors[i][2], c.plte[3 * i]);
        }
    }
}

// Transparency chunks: palette alpha, a transparent grey and a transparent colour show white.
TEST(PngDecode, TransparencyChunksCompositeOverWhite)
{
    // Fields left out keep the defaults of PngSpec, which the cases here rely on: one row, 8 bits
    // and, for the second picture, grey.
    PngSpec pal;
    pal.width = 3;
    pal.type = 3;
    pal.rows = {{0, 1, 2}};
    pal.plte = {100, 100, 100, 0, 0, 0, 30, 60, 90};
    // Alpha for entries 0 and 1 only. Entry 2 has none and counts as opaque, so it keeps 30, 60,
    // 90, while black at alpha 128 becomes 127.
    pal.trns = {0, 128};
    mpng::Picture p = decodeOk(buildPng(pal));
    ASSERT_EQ(p.bits, 8);
    EXPECT_EQ(pixelAt(p, 0, 0), rgb(255, 255, 255));
    EXPECT_EQ(pixelAt(p, 1, 0), rgb(overWhite(0, 128), overWhite(0, 128), overWhite(0, 128)));
    EXPECT_EQ(pixelAt(p, 2, 0), rgb(30, 60, 90));

    PngSpec grey;
    grey.width = 2;
    grey.rows = {{5, 6}};
    // The transparent grey is stored as a 16-bit big-endian sample even in an 8-bit file, so 0, 6
    // names grey 6. The colour form further down holds three such samples.
    grey.trns = {0, 6};
    p = decodeOk(buildPng(grey));
    EXPECT_EQ(pixelAt(p, 0, 0), rgb(5, 5, 5));
    EXPECT_EQ(pixelAt(p, 1, 0), rgb(255, 255, 255));

    PngSpec colour;
    colour.width = 2;
    colour.type = 2;
    colour.rows = {{1, 2, 3, 4, 5, 6}};
    colour.trns = {0, 4, 0, 5, 0, 6};
    p = decodeOk(buildPng(colour));
    EXPECT_EQ(pixelAt(p, 0, 0), rgb(1, 2, 3));
    EXPECT_EQ(pixelAt(p, 1, 0), rgb(255, 255, 255));
}

// An index past the end of the palette shows black, inside the 256-entry colour table.
TEST(PngDecode, IndexPastThePaletteIsBlack)
{
    PngSpec s;
    s.width = 2;
    s.type = 3;
    s.rows = {{0, 5}};
    s.plte = {1, 2, 3, 4, 5, 6};
    const mpng::Picture p = decodeOk(buildPng(s));
    ASSERT_EQ(p.bits, 8);
    EXPECT_EQ(pixelAt(p, 0, 0), rgb(1, 2, 3));
    EXPECT_EQ(pixelAt(p, 1, 0), rgb(0, 0, 0));
}

// An interlaced file (written by libpng itself) gives the same picture as its plain form.
TEST(PngDecode, InterlacedEqualsPlain)
{
    // Neither 13 nor 11 is a multiple of 8, the size of the Adam7 block, so the passes end in
    // partial blocks at the right and bottom edges.
    const int w = 13, h = 11;
    std::vector<uint8_t> rgbRows(w * h * 3);
    for (size_t i = 0; i < rgbRows.size(); ++i) rgbRows[i] = static_cast<uint8_t>(i * 7 + i / 5);
    auto write = [&](int interlace) {
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng hands the file over in pieces; the io pointer set here is the output vector, and
        // each piece is appended to it.
        png_set_write_fn(png, &out, [](png_structp p, png_bytep d, png_size_t n) {
            auto* v = static_cast<Bytes*>(png_get_io_ptr(p));
            v->insert(v->end(), d, d + n);
        }, nullptr);
        png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, interlace, 0, 0);
        png_write_info(png, info);
        std::vector<png_bytep> rows(h);
        for (int y = 0; y < h; ++y) rows[y] = rgbRows.data() + y * w * 3;
        // Takes the whole picture at once and writes all seven passes itself when interlacing is
        // on, so both forms share this code.
        png_write_image(png, rows.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    };
    const mpng::Picture plain = decodeOk(write(PNG_INTERLACE_NONE));
    const mpng::Picture adam7 = decodeOk(write(PNG_INTERLACE_ADAM7));
    ASSERT_EQ(plain.rows.size(), adam7.rows.size());
    EXPECT_EQ(plain.rows, adam7.rows);
    // Equal rows alone would also pass if both decodes were wrong in the same way, so the last
    // pixel is checked against the source bytes.
    EXPECT_EQ(pixelAt(plain, 12, 10), rgb(rgbRows[(10 * w + 12) * 3], rgbRows[(10 * w + 12) * 3 + 1], rgbRows[(10 * w + 12) * 3 + 2]));
}

TEST(PngDecode, CorruptFilesAreRefused)
{
    PngSpec s;
    s.width = 4;
    s.height = 4;
    s.type = 2;
    for (int y = 0; y < 4; ++y) s.rows.push_back(Bytes(12, static_cast<uint8_t>(y * 40)));
    const Bytes good = buildPng(s);
    Bytes badCrc = good;
    // The CRC starts at 29: 8 signature bytes, 8 of length and type, 13 of data.
    badCrc[8 + 8 + 13] ^= 0xFF; // the IHDR's CRC
    // Takes off the 12 bytes of IEND and 8 more from the chunk before it.
    Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size()) - 20);
    Bytes badSig = good;
    badSig[1] = 'X';
    PngSpec huge;
    // 60000 x 60000 pixels would need 10.8 GB of 24-bit rows, while the file supplies four bytes
    // of pixel data.
    huge.width = 60000;
    huge.height = 60000;
    huge.type = 6;
    huge.rows = {Bytes(4, 0)};
    Bytes zeroWidth = good;
    // Bytes 16 to 19 are the width in IHDR.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    const Bytes cases[] = {badCrc, truncated, badSig, buildPng(huge), zeroWidth, {}, Bytes(good.begin(), good.begin() + 8)};
    for (const Bytes& c : cases) {
        saveSeed("png", c);
        mpng::Picture p;
        EXPECT_FALSE(mpng::decode(c.data(), c.size(), p));
        // A refusal must leave no half-filled rows in the result.
        EXPECT_TRUE(p.rows.empty());
    }
}

// A small file whose chunk claims more bytes than the file has left is refused before libpng
// sizes a buffer by the claim: under a 64 MB allocation cap the decode ends with the
// reader's message (a 143-byte file with a tEXt chunk of 0x7E0000EF bytes once took 2 GB).
// A text chunk that fits the file is passed over and the picture decodes.
TEST(PngDecode, ChunkLongerThanTheFileIsRefusedWithoutItsAllocation)
{
    PngSpec s;
    s.type = 2;
    s.rows = {Bytes{10, 20, 30}};
    const Bytes good = buildPng(s);
    // The signature is 8 bytes and the IHDR chunk 25: length 4, type 4, data 13, CRC 4. Inserted
    // chunks go here because IHDR must stay first.
    const size_t afterIhdr = 8 + 25;
    // The good file with a chunk of `type` inserted after IHDR, claiming `length` bytes and
    // holding `held` of them (the file then ends).
    auto claiming = [&](const char* type, uint32_t length, size_t held) {
        Bytes b(good.begin(), good.begin() + static_cast<long>(afterIhdr));
        put32be(b, length);
        b.insert(b.end(), type, type + 4);
        // The zero at index 7 ends a seven-letter keyword, as text and profile chunks have it, so
        // the chunk looks sound apart from its length.
        for (size_t i = 0; i < held; ++i) b.push_back(static_cast<uint8_t>(i == 7 ? 0 : 'a' + i % 26));
        return b;
    };
    // The first file is 33 bytes up to the end of IHDR, 8 of chunk head and 102 of data, 143 in
    // all. The last one claims 0x80000010, beyond the 2^31 - 1 that PNG allows for a length.
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"tEXt of 0x7E0000EF in 143 bytes", claiming("tEXt", 0x7E0000EFu, 143 - afterIhdr - 8)},
        {"zTXt of 0x7FFFFFFF", claiming("zTXt", 0x7FFFFFFFu, 64)},
        {"iCCP of 200 MB", claiming("iCCP", 200u << 20, 64)},
        {"IDAT of 100 MB", claiming("IDAT", 100u << 20, 64)},
        {"unknown chunk of 20 MB", claiming("prVt", 20u << 20, 64)},
        {"length past 2^31", claiming("tEXt", 0x80000010u, 64)},
    };
    ASSERT_EQ(cases[0].file.size(), 143u);
    for (const Case& c : cases) {
        saveSeed("png", c.file);
        // The exact message matters: a refusal from a later stage gives 2, so a pass shows that
        // the length check itself stopped the file. The cap of 64 MB lies below the larger claims,
        // but the 20 MB chunk fits under it and depends on the message alone.
        const int end = testing_support::underMemoryCap(64, [&] {
            mpng::Picture p;
            std::string err;
            if (mpng::decode(c.file.data(), c.file.size(), p, &err)) return 1;
            return err == "chunk longer than the file" && p.rows.empty() ? 0 : 2;
        });
        EXPECT_EQ(end, 0) << c.name << " (1: decoded, 2: another refusal, 126/127: out of memory)";
    }

    // A file that ends in a chunk's data, its CRC missing: refused by libpng's own short read,
    // and the walk over the chunks stops at the end of the file (found by fuzzing).
    Bytes cutCrc(good.begin(), good.begin() + static_cast<long>(afterIhdr));
    // Written with its true length, so taking off the last 4 bytes removes just the CRC, and the
    // file ends where the chunk's data ends.
    chunk(cutCrc, "tEXt", Bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
    cutCrc.resize(cutCrc.size() - 4);
    saveSeed("png", cutCrc);
    mpng::Picture cut;
    EXPECT_FALSE(mpng::decode(cutCrc.data(), cutCrc.size(), cut));

    // A comment of its true length, and a colour profile, are read past.
    Bytes commented(good.begin(), good.begin() + static_cast<long>(afterIhdr));
    chunk(commented, "tEXt", Bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
    chunk(commented, "iCCP", Bytes{'x', 0, 0, 1, 2, 3}); // not a profile at all
    // The rest of the good file follows the inserted chunks, so IDAT comes after the profile,
    // where PNG requires it. The profile is rubbish, and decoding has to succeed in spite of it.
    commented.insert(commented.end(), good.begin() + static_cast<long>(afterIhdr), good.end());
    const mpng::Picture p = decodeOk(commented);
    ASSERT_EQ(p.width, 1);
    EXPECT_EQ(pixelAt(p, 0, 0), rgb(10, 20, 30));
}

// The three save modes: IHDR bytes 24 (bit depth) and 25 (colour type), the palette of an
// 8-bit file equal to the colour table, and the pixels read back.
TEST(PngEncode, SaveModes)
{
    const int w = 3, h = 2;
    // Entries are blue, green, red. The three formulas differ, so a swap of channels changes
    // nearly every entry; i * 3 wraps at 256.
    uint8_t colors[256][4] = {};
    for (int i = 0; i < 256; ++i) {
        colors[i][0] = static_cast<uint8_t>(i);
        colors[i][1] = static_cast<uint8_t>(255 - i);
        colors[i][2] = static_cast<uint8_t>(i * 3);
    }
    struct Case { int bits; int colourType; };
    for (const Case c : {Case{8, 3}, Case{24, 2}, Case{32, 6}}) {
        SCOPED_TRACE(c.bits);
        // Three pixels take a stride of 4 bytes at 8 bits and of 12 at 24 and at 32 bits.
        const size_t stride = mpng::dibStride(w, c.bits);
        std::vector<uint8_t> rows(stride * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = rows.data() + stride * y + x * (c.bits / 8);
                // Gives 10, 20, 30 in the top row and 50, 60, 70 below, so a flipped or shifted
                // row cannot match. The largest byte written is 72, so nothing wraps.
                const int v = 10 + 40 * y + 10 * x;
                if (c.bits == 8) p[0] = static_cast<uint8_t>(v);
                else {
                    p[0] = static_cast<uint8_t>(v);
                    p[1] = static_cast<uint8_t>(v + 1);
                    p[2] = static_cast<uint8_t>(v + 2);
                    // Full alpha, so that compositing over white on the way back leaves the
                    // colours as they were.
                    if (c.bits == 32) p[3] = 255;
                }
            }
        std::vector<uint8_t> png;
        ASSERT_TRUE(mpng::encode(w, h, c.bits, rows.data(), stride, colors, 256, mpng::screenshotCompression(), png));
        const Bytes file(png.begin(), png.end());
        // The signature and the whole IHDR chunk take 33 bytes, which covers the two offsets read
        // next.
        ASSERT_GT(file.size(), 33u);
        EXPECT_EQ(file[24], 8);
        EXPECT_EQ(file[25], c.colourType);
        if (c.bits == 8) {
            const Bytes plte = findChunk(file, "PLTE");
            ASSERT_EQ(plte.size(), 768u);
            for (int i = 0; i < 256; ++i) {
                // PLTE is stored red first and the table blue first, hence the crossed indexes 0
                // and 2.
                EXPECT_EQ(plte[3 * i], colors[i][2]);
                EXPECT_EQ(plte[3 * i + 1], colors[i][1]);
                EXPECT_EQ(plte[3 * i + 2], colors[i][0]);
            }
        }
        const mpng::Picture back = decodeOk(file);
        ASSERT_EQ(back.width, w);
        ASSERT_EQ(back.height, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int v = 10 + 40 * y + 10 * x; // top row first
                // An 8-bit pixel is looked up in the table the test passed in; for the others v is
                // the blue byte, so red is v + 2.
                const uint32_t want = c.bits == 8 ? rgb(colors[v][2], colors[v][1], colors[v][0]) : rgb(v + 2, v + 1, v);
                EXPECT_EQ(pixelAt(back, x, y), want) << x << "," << y;
            }
    }
}

// The fourth byte of 32-bit rows is the alpha channel.
TEST(PngEncode, ThirtyTwoBitsCarryAlpha)
{
    const uint8_t row[8] = {1, 2, 3, 0, 4, 5, 6, 255};
    std::vector<uint8_t> png;
    ASSERT_TRUE(mpng::encode(2, 1, 32, row, 8, nullptr, 0, mpng::screenshotCompression(), png));
    const mpng::Picture back = decodeOk(Bytes(png.begin(), png.end()));
    // Alpha 0 shows white whatever the colour bytes 1, 2, 3 are; the opaque pixel keeps 4, 5, 6,
    // read blue first.
    EXPECT_EQ(pixelAt(back, 0, 0), rgb(255, 255, 255));
    EXPECT_EQ(pixelAt(back, 1, 0), rgb(6, 5, 4));
}

TEST(PngEncode, RefusesBadBitmaps)
{
    const uint8_t row[16] = {};
    std::vector<uint8_t> png;
    EXPECT_FALSE(mpng::encode(0, 1, 24, row, 4, nullptr, 0, {}, png));
    // 16 bits is not one of the three depths the encoder takes. The stride is long enough here, so
    // the depth alone causes the refusal.
    EXPECT_FALSE(mpng::encode(1, 1, 16, row, 4, nullptr, 0, {}, png));
    // Four pixels of 24 bits need 12 bytes a row, and the stride gives 4.
    EXPECT_FALSE(mpng::encode(4, 1, 24, row, 4, nullptr, 0, {}, png)); // stride too short
    EXPECT_TRUE(png.empty());
}

// libmpng.so through the binder: load and write, handles, and the errors of a missing kit.
class PngKitLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        const QString dir = testing_support::requireBuildFolder();
        if (dir.isEmpty()) return;
        kits::setKitFolder(dir);
    }
    // Some test bodies or their files live in temporary folders, so the kit folder is set back
    // after each test and no later one inherits it.
    void TearDown() override { kits::setKitFolder(QString()); }
    QTemporaryDir tmp;
};

TEST_F(PngKitLibrary, WriteAndLoadThroughTheKit)
{
    const int w = 5, h = 3;
    pngkit::PngBitmapInfo info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    // The height is positive although the rows are given top row first; the load below returns it
    // as -3, the DIB sign for top-down rows.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    const size_t stride = mpng::dibStride(w, 24);
    std::vector<uint8_t> rows(stride * h);
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i * 13);
    // Five pixels take 15 of the 16 bytes in a row. A PNG does not store the padding byte, so it
    // has to be 0 beforehand for the comparison of whole buffers below to hold.
    for (int y = 0; y < h; ++y) std::fill(rows.begin() + stride * y + 3 * w, rows.begin() + stride * (y + 1), 0);
    const QString path = tmp.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(pngkit::writeRows(path, rows.data(), info, 0));

    pngkit::PngBitmapInfo back{};
    std::vector<uint8_t> got;
    ASSERT_TRUE(pngkit::loadRows(path, back, got));
    EXPECT_EQ(back.bmiHeader.biWidth, w);
    EXPECT_EQ(back.bmiHeader.biHeight, -h);
    EXPECT_EQ(back.bmiHeader.biBitCount, 24);
    EXPECT_EQ(got, rows); // pixel-exact, top row first

    // A corrupt file and a missing one: False.
    ASSERT_TRUE(writeAll(tmp.filePath(QStringLiteral("bad.png")), Bytes{0x89, 'P', 'N', 'G', 1, 2, 3}));
    EXPECT_FALSE(pngkit::loadRows(tmp.filePath(QStringLiteral("bad.png")), back, got));
    EXPECT_FALSE(pngkit::loadRows(tmp.filePath(QStringLiteral("none.png")), back, got));
}

TEST_F(PngKitLibrary, HandlesAreReleased)
{
    using LoadFn = int32_t (*)(const char*, int32_t*, pngkit::PngBitmapInfo*, int32_t*);
    using DataFn = int32_t (*)(int32_t*, uint8_t*);
    using EndFn = int32_t (*)(int32_t*);
    PngSpec s;
    s.rows = {{9}};
    const QString path = tmp.filePath(QStringLiteral("g.png"));
    ASSERT_TRUE(writeAll(path, buildPng(s)));
    // The three entries form one sequence: mLoadPNG opens the file and yields a handle, the header
    // and the byte count; mGetPNGData copies that many bytes into the caller's buffer; mEndPNG
    // releases the handle. Each returns 1 on success.
    auto load = kits::mpngKit().function<LoadFn>("mLoadPNG");
    auto data = kits::mpngKit().function<DataFn>("mGetPNGData");
    auto end = kits::mpngKit().function<EndFn>("mEndPNG");
    int32_t handle = 0, size = 0;
    pngkit::PngBitmapInfo info{};
    ASSERT_EQ(load(QFile::encodeName(path).constData(), &handle, &info, &size), 1);
    // One 8-bit pixel padded to a four-byte row. The buffer is sized from this value before the
    // data call, which is given no length of its own.
    EXPECT_EQ(size, 4);
    EXPECT_EQ(info.bmiHeader.biBitCount, 8);
    // A grey file gets a grey colour table, so entry 9 is grey 9 and the row holds the index 9.
    EXPECT_EQ(info.bmiColors[9].rgbRed, 9);
    std::vector<uint8_t> buf(static_cast<size_t>(size));
    EXPECT_EQ(data(&handle, buf.data()), 1);
    EXPECT_EQ(buf[0], 9);
    EXPECT_EQ(end(&handle), 1);
    // Once released, the handle is refused by both entries with 0, and a second release does no
    // more than that.
    EXPECT_EQ(data(&handle, buf.data()), 0); // released
    EXPECT_EQ(end(&handle), 0);
}

// A failed write keeps the old file; a link is written through and stays a link.
TEST_F(PngKitLibrary, WriterKeepsOldFileOnFailure)
{
    const QString path = tmp.filePath(QStringLiteral("old.png"));
    ASSERT_TRUE(writeAll(path, Bytes{1, 2, 3}));
    pngkit::PngBitmapInfo info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biBitCount = 16; // not a mode of the kit
    // One row of one 24-bit pixel, padded to four bytes.
    const uint8_t px[4] = {};
    EXPECT_FALSE(pngkit::writeRows(path, px, info, 0));
    EXPECT_EQ(readAll(path), (Bytes{1, 2, 3}));
    EXPECT_FALSE(pngkit::writeRows(tmp.filePath(QStringLiteral("no/such/folder.png")), px, info, 0));

    info.bmiHeader.biBitCount = 24;
    const QString target = tmp.filePath(QStringLiteral("target.png"));
    const QString link = tmp.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(writeAll(target, Bytes{0}));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(pngkit::writeRows(link, px, info, 0));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The target's first bytes are now the PNG signature, whose second byte is 'P', so the write
    // went through the link.
    EXPECT_EQ(readAll(target)[1], 'P');
    // The three are old.png, target.png and link.png. Hidden files are listed too, so a leftover
    // under a dotted name would raise the count.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3); // no temporary left
}

TEST(PngKitBinding, MissingLibraryOrEntryRaises)
{
    QTemporaryDir empty;
    kits::setKitFolder(empty.path());
    pngkit::PngBitmapInfo info{};
    std::vector<uint8_t> rows;
    // The error names the kit's library and not x.png: a missing picture returns False when the
    // kit is present.
    EXPECT_EQ(testing_support::errorOf([&] { pngkit::loadRows(QStringLiteral("x.png"), info, rows); }), vb::errFileNotFound);
    // A file that is no library.
    ASSERT_TRUE(writeAll(empty.filePath(QStringLiteral("libmpng.so")), Bytes{'n', 'o', 't', 'E', 'L', 'F'}));
    kits::setKitFolder(empty.path());
    EXPECT_EQ(testing_support::errorOf([&] { pngkit::loadRows(QStringLiteral("x.png"), info, rows); }), vb::errDllLoad);
    // QFile::copy does not overwrite, so the false library has to go before the real one can take
    // its name.
    QFile::remove(empty.filePath(QStringLiteral("libmpng.so")));
    kits::setKitFolder(QString());
    const QByteArray dir = qgetenv("GRABBO_BUILD_DIR");
    if (dir.isEmpty()) return;
    // The library of another kit under this name: it loads, but has no entry for reading a PNG,
    // which is a different error from a failed load.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(dir) + QStringLiteral("/libtlpsdload.so"), empty.filePath(QStringLiteral("libmpng.so"))));
    kits::setKitFolder(empty.path());
    EXPECT_EQ(testing_support::errorOf([&] { pngkit::loadRows(QStringLiteral("x.png"), info, rows); }), vb::errDllEntryNotFound);
    kits::setKitFolder(QString());
}

// PNG files of many colour types and depths written by ImageMagick, read by the kit and by
// ImageMagick itself composited over white: the same colours (within one level of rounding).
TEST(PngCrossCheck, ImageMagickFiles)
{
    // Without the ImageMagick tool the test ends here and passes without checking anything.
    if (convertTool().isEmpty()) return;
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.ppm"));
    const int w = 17, h = 9;
    Bytes ppm;
    const std::string head = "P6\n17 9\n255\n";
    ppm.insert(ppm.end(), head.begin(), head.end());
    // The first pixel is (0, 40, 250), the colour that the last variant names as transparent, so
    // that file does hold transparent pixels.
    for (int i = 0; i < w * h; ++i) append(ppm, {(i * 13) & 0xFF, (i * 7 + 40) & 0xFF, i < 60 ? 250 : 5});
    ASSERT_TRUE(writeAll(src, ppm));
    // Each list is what follows the source file on the command line, with %1 where the output path
    // goes. Prefixes such as PNG48: force the colour type and depth, and the -fx formulas spread
    // the alpha from 0 to full across columns or rows.
    const QStringList variants[] = {
        {QStringLiteral("PNG24:%1")},
        {QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("PNG48:%1")},
        {QStringLiteral("-interlace"), QStringLiteral("PNG"), QStringLiteral("PNG24:%1")},
        {QStringLiteral("-colors"), QStringLiteral("200"), QStringLiteral("PNG8:%1")},
        {QStringLiteral("-colorspace"), QStringLiteral("Gray"), QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("%1")},
        {QStringLiteral("-colorspace"), QStringLiteral("Gray"), QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("%1")},
        {QStringLiteral("-colorspace"), QStringLiteral("Gray"), QStringLiteral("-depth"), QStringLiteral("4"), QStringLiteral("%1")},
        {QStringLiteral("-monochrome"), QStringLiteral("%1")},
        {QStringLiteral("-alpha"), QStringLiteral("set"), QStringLiteral("-channel"), QStringLiteral("A"), QStringLiteral("-fx"),
         QStringLiteral("(i%4)/3"), QStringLiteral("+channel"), QStringLiteral("PNG32:%1")},
        {QStringLiteral("-alpha"), QStringLiteral("set"), QStringLiteral("-channel"), QStringLiteral("A"), QStringLiteral("-fx"),
         QStringLiteral("(j%3)/2"), QStringLiteral("+channel"), QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("PNG64:%1")},
        {QStringLiteral("-transparent"), QStringLiteral("rgb(0,40,250)"), QStringLiteral("-colors"), QStringLiteral("64"), QStringLiteral("PNG8:%1")},
    };
    int n = 0;
    for (const QStringList& v : variants) {
        const QString out = dir.filePath(QStringLiteral("v%1.png").arg(++n));
        QStringList args{src};
        // The test for %1 also protects the formulas: QString::arg replaces the lowest numbered
        // marker it finds, so it would take the %4 in "(i%4)/3" for one.
        for (const QString& a : v) args << (a.contains(QStringLiteral("%1")) ? a.arg(out) : a);
        ASSERT_TRUE(runConvert(args)) << args.join(u' ').toStdString();
        const QString ref = dir.filePath(QStringLiteral("v%1.rgb").arg(n));
        // The reference is headerless RGB at 8 bits with the alpha flattened over white, so its
        // size must be 17 * 9 * 3 = 459 bytes.
        ASSERT_TRUE(runConvert({out, QStringLiteral("-background"), QStringLiteral("white"), QStringLiteral("-alpha"),
                                QStringLiteral("remove"), QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:") + ref}));
        const Bytes want = readAll(ref);
        ASSERT_EQ(want.size(), static_cast<size_t>(w * h * 3));
        const mpng::Picture p = decodeOk(readAll(out));
        ASSERT_EQ(p.width, w);
        ASSERT_EQ(p.height, h);
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t got = pixelAt(p, x, y);
                const uint8_t* r = &want[(y * w + x) * 3];
                // The low byte of a pixel is red, matching r[0]. The largest difference over all
                // pixels and channels is kept, so each variant makes one check and one message.
                worst = std::max({worst, std::abs(int(got & 0xFF) - r[0]), std::abs(int((got >> 8) & 0xFF) - r[1]),
                                  std::abs(int((got >> 16) & 0xFF) - r[2])});
            }
        EXPECT_LE(worst, 1) << v.join(u' ').toStdString() << " bits " << p.bits;
    }
}
