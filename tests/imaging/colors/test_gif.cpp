// The GIF writer byte by byte (headers, table padding, extension order, interlace order, the
// code stream with its clear codes and sub-blocks), decoded by giflib and by a small decoder
// of this test; the comment reader, also in the code page of the language file.
#include "imaging/mGIFSave.h"

#include "ColorFixtures.h"
#include "base/modLanguage.h"
#include "imaging/cDib.h"
#include "imaging/cPal8bpp.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Random.h"

#include "tests/support/Errors.h"
#include "tests/support/Files.h"
#include "tests/support/Tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

QByteArray readAll(const QString& path) { return testing_support::readBytes(path); }

// ASSERT_TRUE returns from the function it stands in, so this helper must return void, and a
// failed write marks the test as failed while the caller still runs on.
void writeAll(const QString& path, const QByteArray& b) { ASSERT_TRUE(testing_support::writeBytes(path, b)); }

// An 8-bit picture whose indices come from f(x, y).
void make8(cDib& d, int w, int h, const std::function<int(int, int)>& f)
{
    ASSERT_TRUE(d.Create(w, h, 8));
    // Rows are placed by BytesPerScanline, not by the width: a picture 5 pixels wide takes 8 bytes
    // a row, and its 3 padding bytes are not written. The index is cut to 8 bits, so f should stay
    // within 0 to 255.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.lpBits()[y * d.BytesPerScanline() + x] = static_cast<uint8_t>(f(x, y));
}

// Fills p with a ramp in which red equals the index, so a decoded colour tells which index it came
// from. Green wraps at 256 (entry 40 gets 280 - 256 = 24), and whoever compares green must wrap it
// too. The fourth byte of an entry stays 0.
void palette(cPal8bpp& p, int entries)
{
    std::vector<vb::Byte> t(static_cast<size_t>(entries) * 4);
    for (int i = 0; i < entries; ++i) {
        t[i * 4 + 0] = static_cast<vb::Byte>(255 - i); // blue
        t[i * 4 + 1] = static_cast<vb::Byte>(i * 7);   // green
        t[i * 4 + 2] = static_cast<vb::Byte>(i);       // red
    }
    p.SetPalette(t);
    p.BuildLogicalPalette();
}

// The pixel rows as giflib decodes them, top to bottom.
std::vector<uint8_t> giflibPixels(const QString& path, int* w, int* h, int* colours, bool* interlaced)
{
    // When the file does not open, does not decode or holds other than one image, the result is
    // empty and the four outputs keep the caller's values. Callers therefore check the size of the
    // result before they use the rest.
    int err = 0;
    GifFileType* g = DGifOpenFileName(path.toLocal8Bit().constData(), &err);
    if (!g)
        return {};
    std::vector<uint8_t> out;
    if (DGifSlurp(g) == GIF_OK && g->ImageCount == 1) {
        const SavedImage& im = g->SavedImages[0];
        *w = im.ImageDesc.Width;
        *h = im.ImageDesc.Height;
        *interlaced = im.ImageDesc.Interlace;
        *colours = g->SColorMap ? g->SColorMap->ColorCount : 0;
        // The pixels are copied out here because DGifCloseFile frees the saved images.
        out.assign(im.RasterBits, im.RasterBits + static_cast<size_t>(*w) * *h);
        // DGifSlurp puts interlaced rows back in their places itself.
    }
    DGifCloseFile(g, &err);
    return out;
}

// The image data of a file written by SaveGIF: the position of the LZW minimum code size.
int imageDataStart(const QByteArray& b)
{
    // The signature and screen descriptor take 13 bytes, and the low three bits n of byte 10 give
    // a table of 2^(n+1) entries. With 0xF4, n is 4: 32 entries, 96 bytes, so the scan starts at
    // 109. The global table is taken as present.
    int i = 13 + 3 * (1 << ((static_cast<uint8_t>(b[10]) & 7) + 1));
    while (static_cast<uint8_t>(b[i]) == 0x21) { // extensions
        // Two bytes for the introducer and the label, then each sub-block is its length byte plus
        // that many bytes, up to a length of 0. For 21 FE 02 H i 00 the position moves by 2, 3 and
        // 1.
        i += 2;
        while (b[i] != 0)
            i += 1 + static_cast<uint8_t>(b[i]);
        ++i;
    }
    EXPECT_EQ(static_cast<uint8_t>(b[i]), 0x2C);
    // The descriptor is the separator, four 16-bit fields and one packed byte, 10 bytes in all. No
    // local colour table is allowed for, as HeadersAndTables expects the packed byte to announce
    // none.
    return i + 10;
}

// The codes of the image data, read as a decoder does, with their widths; and the sub-block
// sizes. The pixel indices come out in file order.
struct CodeStream {
    // codes and widths run in parallel: widths[k] is the number of bits codes[k] was read with.
    // Clear and end codes are listed too, while blocks holds the length bytes without the closing
    // 0.
    std::vector<int> codes, widths, blocks;
    std::vector<uint8_t> pixels;
    // Cleared by a 1 bit found behind the end code. It says something only when that code was
    // reached, so check that codes ends with it as well.
    bool trailingZeroBits = true;
};

// Joins the sub-blocks, then decodes the joined bytes with a string table of its own, recording
// each code as it goes. It does not use giflib, so the tests can look at widths, clears and block
// sizes that giflib hides. Interlaced rows are left in the order of the file.
CodeStream readCodes(const QByteArray& b)
{
    CodeStream cs;
    int i = imageDataStart(b);
    const int minSize = b[i++];
    std::vector<uint8_t> data;
    // The sub-blocks are joined before decoding because a code may begin in one block and end in
    // the next.
    while (b[i] != 0) {
        const int n = static_cast<uint8_t>(b[i]);
        cs.blocks.push_back(n);
        data.insert(data.end(), b.begin() + i + 1, b.begin() + i + 1 + n);
        i += 1 + n;
    }
    // The loop stops on the closing 0 of the image data. The trailer must follow it and be the
    // last byte of the file.
    EXPECT_EQ(b[i + 1], '\x3B');
    EXPECT_EQ(i + 2, b.size());
    // For a minimum size of 8 the clear code is 256, the end code 257, the first free entry 258
    // and the first width 9 bits.
    const int clear = 1 << minSize, eoi = clear + 1;
    int width = minSize + 1, next = clear + 2;
    std::vector<std::vector<uint8_t>> dict;
    auto reset = [&] {
        // Position in dict equals code. The clear and end codes get empty strings as placeholders,
        // so that the first string added lands at clear + 2.
        dict.assign(static_cast<size_t>(clear + 2), {});
        for (int k = 0; k < clear; ++k)
            dict[static_cast<size_t>(k)] = {static_cast<uint8_t>(k)};
        width = minSize + 1;
        next = clear + 2;
    };
    reset();
    size_t bitPos = 0;
    int prev = -1;
    // Stops when fewer bits are left than one code needs, so a stream without an end code cannot
    // run past the data.
    while (bitPos + width <= data.size() * 8) {
        // Codes are packed from the lowest bit up. A 9-bit 256 is a byte of 0 followed by a 1 in
        // the lowest bit of the next byte.
        int code = 0;
        for (int k = 0; k < width; ++k, ++bitPos)
            code |= ((data[bitPos / 8] >> (bitPos % 8)) & 1) << k;
        cs.codes.push_back(code);
        cs.widths.push_back(width);
        // The clear was already recorded with the width in force before it; only the codes after
        // it return to the initial width. With prev at -1 the next code adds no string, since it
        // has no predecessor.
        if (code == clear) {
            reset();
            prev = -1;
            continue;
        }
        if (code == eoi) {
            for (; bitPos < data.size() * 8; ++bitPos)
                if ((data[bitPos / 8] >> (bitPos % 8)) & 1)
                    cs.trailingZeroBits = false;
            break;
        }
        std::vector<uint8_t> entry;
        if (code < static_cast<int>(dict.size()))
            entry = dict[static_cast<size_t>(code)];
        else if (prev >= 0) {
            // The code names the string that is only now being made, which happens when a string
            // repeats at once. It must then be the previous string plus its own first byte. In a
            // row of 3s with minimum size 2 the data codes start 3, 6: 6 is not in the table yet
            // and stands for 3 3.
            entry = dict[static_cast<size_t>(prev)];
            entry.push_back(entry[0]);
        }
        cs.pixels.insert(cs.pixels.end(), entry.begin(), entry.end());
        // The new string is the previous one plus the first byte of the current one, so the table
        // trails the writer's by one entry. At 4096 it is full and stays as it is until a clear.
        if (prev >= 0 && next < 4096) {
            auto added = dict[static_cast<size_t>(prev)];
            added.push_back(entry[0]);
            dict.push_back(added);
            ++next;
            // The width grows once the next free code no longer fits. From 9 bits, the 255th code
            // after a clear adds entry 511, next becomes 512 and the 256th code is read with 10
            // bits. It never passes 12.
            if (next == (1 << width) && width < 12)
                ++width;
        }
        prev = code;
    }
    return cs;
}

// Googletest builds a new fixture for each test, so every test has its own empty folder, which
// goes away with dir.
class GifTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        mGIFSave::InitMasks();
        // The comment text is written in the code page of the language, so a language left over
        // from another test would change the bytes that CommentReadBack expects.
        modLanguage::resetLanguage();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(GifTest, HeadersAndTables)
{
    // The table is padded to the next power of two, at least 2 entries: 17 entries give 32 slots,
    // 96 bytes, packed byte 0xF4 and code size 5. One entry still gets two slots. The code size
    // does not fall below 2, even for two colours.
    struct { int entries; int packed; int tableBytes; int minCode; } cases[] = {
        {2, 0xF0, 6, 2}, {3, 0xF1, 12, 2}, {4, 0xF1, 12, 2}, {16, 0xF3, 48, 4}, {17, 0xF4, 96, 5},
        {256, 0xF7, 768, 8}, {1, 0xF0, 6, 2}};
    for (const auto& c : cases) {
        cDib d;
        cPal8bpp p;
        make8(d, 5, 3, [&](int x, int y) { return (x + y) % c.entries; });
        palette(p, c.entries);
        const QString f = path("h.gif");
        ASSERT_TRUE(mGIFSave::SaveGIF(f, d, p, -1, true, {})) << c.entries;
        const QByteArray b = readAll(f);
        EXPECT_EQ(b.left(6), QByteArray("GIF87a"));
        EXPECT_EQ(b.mid(6, 4), QByteArray("\x05\x00\x03\x00", 4));
        EXPECT_EQ(static_cast<uint8_t>(b[10]), c.packed) << c.entries;
        EXPECT_EQ(b.mid(11, 2), QByteArray("\0\0", 2));
        for (int i = 0; i < c.tableBytes / 3; ++i) {
            // The file holds red, green, blue, while palette() stores blue, green, red; this is
            // where a missed swap would show.
            const char rgb[3] = {char(i), char(i * 7), char(255 - i)};
            const QByteArray want = i < c.entries ? QByteArray(rgb, 3) : QByteArray(3, '\0');
            ASSERT_EQ(b.mid(13 + 3 * i, 3), want) << c.entries << " entry " << i;
        }
        const int desc = 13 + c.tableBytes;
        // The descriptor repeats the size bits of the screen descriptor, but without the flag of a
        // local table. Interlacing was asked for, yet its bit is missing too, because 3 rows are
        // too few.
        EXPECT_EQ(b.mid(desc, 10), QByteArray("\x2C\0\0\0\0\x05\0\x03\0", 9) + char(c.packed - 0xF0));
        EXPECT_EQ(static_cast<uint8_t>(b[desc + 10]), c.minCode);
        int w = 0, h = 0, colours = 0;
        // Starts as true so that the check for false below proves that giflib set it.
        bool il = true;
        const auto px = giflibPixels(f, &w, &h, &colours, &il);
        ASSERT_EQ(px.size(), 15u) << c.entries;
        EXPECT_EQ(colours, c.tableBytes / 3);
        EXPECT_FALSE(il);
        for (int i = 0; i < 15; ++i)
            ASSERT_EQ(px[static_cast<size_t>(i)], ((i % 5) + (i / 5)) % c.entries);
    }
}

TEST_F(GifTest, ExtensionsAndVersion)
{
    cDib d;
    cPal8bpp p;
    make8(d, 2, 2, [](int x, int) { return x; });
    palette(p, 2);
    const int table = 13 + 6;
    // Either extension raises the version to 89a, and the comment stands before the graphic
    // control block. The closing 0x2C shows that the image follows at once. Index 200 is written
    // although the palette has only two entries.
    struct { int transparent; const char* comment; const char* version; QByteArray afterTable; } cases[] = {
        {-1, "", "GIF87a", QByteArray("\x2C", 1)},
        {-1, "Hi", "GIF89a", QByteArray("\x21\xFE\x02Hi\x00\x2C", 7)},
        {1, "", "GIF89a", QByteArray("\x21\xF9\x04\x01\x00\x00\x01\x00\x2C", 9)},
        {200, "Hi", "GIF89a", QByteArray("\x21\xFE\x02Hi\x00\x21\xF9\x04\x01\x00\x00\xC8\x00\x2C", 16)},
    };
    for (const auto& c : cases) {
        const QString f = path("e.gif");
        ASSERT_TRUE(mGIFSave::SaveGIF(f, d, p, static_cast<vb::Integer>(c.transparent), true,
                                      QString::fromLatin1(c.comment)));
        const QByteArray b = readAll(f);
        EXPECT_EQ(b.left(6), QByteArray(c.version));
        EXPECT_EQ(b.mid(table, c.afterTable.size()), c.afterTable) << c.transparent << c.comment;
    }
}

TEST_F(GifTest, RefusedWithoutTouchingTheFile)
{
    cDib d8, d24;
    cPal8bpp p, empty;
    make8(d8, 4, 4, [](int, int) { return 0; });
    ASSERT_TRUE(d24.Create(4, 4, 24));
    palette(p, 4);
    empty.Initialize(0);
    const QString f = path("old.gif");
    writeAll(f, "old contents");
    // Each case breaks one condition alone. 256 is the first transparent index that does not fit a
    // byte, and a comment of 256 characters the first that does not fit the single length byte of
    // a sub-block.
    struct { const char* what; std::function<bool()> save; } cases[] = {
        {"24 bits", [&] { return mGIFSave::SaveGIF(f, d24, p, -1, true, {}); }},
        {"no entries", [&] { return mGIFSave::SaveGIF(f, d8, empty, -1, true, {}); }},
        {"index 256", [&] { return mGIFSave::SaveGIF(f, d8, p, 256, true, {}); }},
        {"comment of 256", [&] { return mGIFSave::SaveGIF(f, d8, p, -1, true, QString(256, 'a')); }},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(c.save()) << c.what;
        EXPECT_EQ(readAll(f), QByteArray("old contents")) << c.what;
    }
    // The same file and picture with 255 characters, the longest comment accepted, so the refusal
    // above is due to the length.
    EXPECT_TRUE(mGIFSave::SaveGIF(f, d8, p, -1, true, QString(255, 'a')));
    EXPECT_EQ(mGIFSave::ReadGIFComment(f), QString(255, 'a'));

    // A folder that cannot take the file raises the file error; nothing is left behind.
    EXPECT_EQ(testing_support::errorOf([&] { mGIFSave::SaveGIF(path("no/such/folder/x.gif"), d8, p, -1, true, {}); }), 75);
    // The whole folder is listed, so a temporary file left by one of the refused saves would show
    // here as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.gif"});
}

TEST_F(GifTest, InterlaceOrder)
{
    // 4 is the greatest height written row by row and 5 the smallest that is interlaced.
    for (int h : {4, 5, 9, 17}) {
        cDib d;
        cPal8bpp p;
        make8(d, 3, h, [](int, int y) { return y; }); // each row its own index
        palette(p, 32);
        const QString f = path("i.gif");
        ASSERT_TRUE(mGIFSave::SaveGIF(f, d, p, -1, true, {}));
        const QByteArray b = readAll(f);
        const int desc = 13 + 96;
        EXPECT_EQ((static_cast<uint8_t>(b[desc + 9]) & 0x40) != 0, h > 4) << h;
        const CodeStream cs = readCodes(b);
        std::vector<int> rows;
        // All 3 pixels of a row carry its number, so every third pixel lists the rows in file
        // order.
        for (size_t k = 0; k < cs.pixels.size(); k += 3)
            rows.push_back(cs.pixels[k]);
        std::vector<int> want;
        if (h <= 4) {
            for (int y = 0; y < h; ++y) want.push_back(y);
        } else {
            // Rows 0, 8, 16 and on, then 4, 12, then 2, 6, then the odd ones. Nine rows come as 0,
            // 8, 4, 2, 6, 1, 3, 5, 7.
            const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < h; y += steps[pass]) want.push_back(y);
        }
        EXPECT_EQ(rows, want) << h;
        if (h == 5) {
            // Written out by hand, so one height does not depend on the loop that builds want.
            EXPECT_EQ(rows, (std::vector<int>{0, 4, 2, 1, 3}));
        }
        int w = 0, hh = 0, colours = 0;
        bool il = false;
        const auto px = giflibPixels(f, &w, &hh, &colours, &il);
        ASSERT_EQ(px.size(), static_cast<size_t>(3 * h));
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(px[static_cast<size_t>(y) * 3], y) << h;
    }
}

TEST_F(GifTest, CodeStreamClearCodesAndBlocks)
{
    // Noise fills the string table: a clear code follows when the next free code would be
    // 4096, and the codes after it start at the initial width again.
    cDib d;
    cPal8bpp p;
    vb::Randomize(7);
    std::vector<int> idx(300 * 200);
    for (int& v : idx) v = static_cast<int>(vb::Rnd() * 256);
    make8(d, 300, 200, [&](int x, int y) { return idx[static_cast<size_t>(y) * 300 + x]; });
    palette(p, 256);
    const QString f = path("n.gif");
    // Without interlacing the file order is the row order, so the decoded pixels can be compared
    // with idx directly.
    ASSERT_TRUE(mGIFSave::SaveGIF(f, d, p, -1, false, {}));
    const QByteArray b = readAll(f);
    const CodeStream cs = readCodes(b);
    ASSERT_GT(cs.codes.size(), 5000u);
    EXPECT_EQ(cs.codes.front(), 256);
    EXPECT_EQ(cs.codes.back(), 257);
    EXPECT_TRUE(cs.trailingZeroBits);
    // Each code after a clear makes one entry of the table (258 on); the code that makes entry
    // 4095 is the 3838th, one more code goes out with the table full, and the clear follows:
    // every clear stands exactly 3840 codes after the one before (the first at code 0).
    std::vector<size_t> clearsAt;
    for (size_t k = 0; k < cs.codes.size(); ++k)
        if (cs.codes[k] == 256) clearsAt.push_back(k);
    ASSERT_GE(clearsAt.size(), 2u);
    EXPECT_EQ(clearsAt[0], 0u);
    for (size_t c = 1; c < clearsAt.size(); ++c) {
        const size_t k = clearsAt[c];
        EXPECT_EQ(k - clearsAt[c - 1], 3840u) << "clear " << c;
        EXPECT_EQ(cs.widths[k - 1], 12);   // the last code before it in the full width
        EXPECT_EQ(cs.widths[k], 12);       // the clear packed in the old width
        // Reading k + 1 stays in range because the last code was found to be 257, so no clear is
        // the last one.
        EXPECT_EQ(cs.widths[k + 1], 9);    // then the initial width
    }
    // Every block but the last must be full at 254 bytes; the last holds what remains and may not
    // be empty.
    for (size_t k = 0; k + 1 < cs.blocks.size(); ++k)
        ASSERT_EQ(cs.blocks[k], 254) << k;
    EXPECT_GE(cs.blocks.back(), 1);
    EXPECT_LE(cs.blocks.back(), 254);
    ASSERT_EQ(cs.pixels.size(), idx.size());
    for (size_t k = 0; k < idx.size(); ++k)
        ASSERT_EQ(cs.pixels[k], idx[k]) << k;
    int w = 0, h = 0, colours = 0;
    bool il = true;
    const auto px = giflibPixels(f, &w, &h, &colours, &il);
    ASSERT_EQ(px.size(), idx.size());
    for (size_t k = 0; k < idx.size(); ++k)
        ASSERT_EQ(px[k], idx[k]) << k;

    // A flat picture compresses into long strings and ends with the final prefix and EOI.
    make8(d, 64, 64, [](int, int) { return 3; });
    // Four colours give a code size of 2, hence 4 as the clear and 5 as the end code below.
    palette(p, 4);
    ASSERT_TRUE(mGIFSave::SaveGIF(f, d, p, -1, true, {}));
    const CodeStream flat = readCodes(readAll(f));
    EXPECT_EQ(flat.codes.front(), 4);
    EXPECT_EQ(flat.codes.back(), 5);
    // Each string is one pixel longer than the one before, so 90 codes cover 90 * 91 / 2 = 4095
    // pixels. One more code takes the last of the 4096, and with the clear and the end code that
    // makes 93.
    EXPECT_LT(flat.codes.size(), 120u);
    EXPECT_EQ(flat.pixels, std::vector<uint8_t>(64 * 64, 3));
}

TEST_F(GifTest, ImageMagickReadsTheColoursOfANoiseGif)
{
    const QString convert = testing_support::imageMagick(QStringLiteral("convert"));
    // Without the tool the test ends here and counts as passed.
    if (convert.isEmpty()) return;
    cDib d;
    cPal8bpp p;
    vb::Randomize(7);
    std::vector<int> idx(300 * 200);
    for (int& v : idx) v = static_cast<int>(vb::Rnd() * 256);
    make8(d, 300, 200, [&](int x, int y) { return idx[static_cast<size_t>(y) * 300 + x]; });
    palette(p, 256);
    const QString f = path("n.gif");
    ASSERT_TRUE(mGIFSave::SaveGIF(f, d, p, -1, false, {}));
    const testing_support::ToolRun r = testing_support::runTool(convert, {f, "rgb:-"});
    ASSERT_TRUE(r.ok()) << r.why();
    const QByteArray& rgb = r.out;
    // Three bytes a pixel; a deeper sample format would fail here before any colour is compared.
    ASSERT_EQ(rgb.size(), static_cast<qsizetype>(idx.size() * 3));
    for (size_t k = 0; k < idx.size(); ++k) {
        const int i = idx[k];
        ASSERT_EQ(static_cast<uint8_t>(rgb[qsizetype(k * 3)]), i) << k;
        ASSERT_EQ(static_cast<uint8_t>(rgb[qsizetype(k * 3 + 1)]), (i * 7) & 255) << k;
        ASSERT_EQ(static_cast<uint8_t>(rgb[qsizetype(k * 3 + 2)]), 255 - i) << k;
    }
}

TEST_F(GifTest, CommentReadBack)
{
    cDib d;
    cPal8bpp p;
    make8(d, 16, 16, [](int x, int y) { return (x * y) & 255; });
    palette(p, 256);
    const QString f = path("c.gif");
    // Characters outside the code page come back as one question mark each, the emoji too, though
    // it takes two UTF-16 units. The line break is written, but the reader drops a text with bytes
    // below 31, so the result is empty.
    struct { QString written; QString read; } cases[] = {
        {"Screenshot of the desktop", "Screenshot of the desktop"},
        {"two\r\nlines", ""},
        {"", ""},
        {QString::fromUtf8("Снимок экрана"), QString::fromUtf8("Снимок экрана")},
        {QString::fromUtf8("emoji \xF0\x9F\x98\x80 here"), "emoji ? here"},
        {QString::fromUtf8("日本"), "??"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(mGIFSave::SaveGIF(f, d, p, 5, true, c.written));
        EXPECT_EQ(mGIFSave::ReadGIFComment(f), c.read) << c.written.toStdString();
    }
    // The Cyrillic comment is one Windows-1251 byte a character.
    ASSERT_TRUE(mGIFSave::SaveGIF(f, d, p, -1, true, QString::fromUtf8("Ёж")));
    // The comment follows the 768 bytes of the table. Its length byte is 2, counting encoded
    // bytes; in UTF-8 the two letters would take 4.
    EXPECT_EQ(readAll(f).mid(13 + 768, 6), QByteArray("\x21\xFE\x02\xA8\xE6\x00", 6));
}

TEST_F(GifTest, CommentReaderScan)
{
    // A header of 13 bytes whose packed byte is 0, so no colour table stands before the extension.
    QByteArray base = QByteArray("GIF89a") + QByteArray(7, '\0');
    // Only a text in one sub-block closed by 0 is taken; a rejected one does not end the search.
    // Byte numbers count from 1: 781 filler bytes and 0x21 put 0xFE at 783, which is also its
    // place right behind a full table (13 + 768 + 2). Literals are split after an escape because
    // \x would swallow following hex digits such as a, b and c.
    struct { const char* what; QByteArray bytes; QString want; } cases[] = {
        {"plain", base + QByteArray("\x21\xFE\x03" "abc\x00", 7) + "\x3B", "abc"},
        {"byte 31 passes", base + QByteArray("\x21\xFE\x02\x1F" "b\x00", 6), QString(QChar(31)) + "b"},
        {"byte 30 drops", base + QByteArray("\x21\xFE\x02\x1E" "b\x00", 6), ""},
        {"two sub-blocks", base + QByteArray("\x21\xFE\x01" "a\x01" "b\x00", 7), ""},
        {"empty sub-block", base + QByteArray("\x21\xFE\x00\x00", 4), ""},
        {"a later one after a bad one",
         base + QByteArray("\x21\xFE\x01\x0A\x00", 5) + QByteArray("\x21\xFE\x02" "ok\x00", 6), "ok"},
        {"ends in the label", base + QByteArray("\x21\xFE", 2), ""},
        {"ends in the text", base + QByteArray("\x21\xFE\x09" "abc", 6), ""},
        {"empty file", QByteArray(), ""},
        // The 0xFE of the label is looked for in the first 784 bytes only.
        {"0xFE as byte 783", QByteArray(781, 'x') + QByteArray("\x21\xFE\x02" "zz\x00", 6), "zz"},
        {"0xFE as byte 784", QByteArray(782, 'x') + QByteArray("\x21\xFE\x02" "zz\x00", 6), "zz"},
        {"0xFE as byte 785", QByteArray(783, 'x') + QByteArray("\x21\xFE\x02" "zz\x00", 6), ""},
        // The longest text of a label at byte 784: its 255 bytes and the terminator are read.
        {"255 bytes after byte 784", QByteArray(782, 'x') + "\x21\xFE\xFF" + QByteArray(255, 'q') + QByteArray(1, '\0'),
         QString(255, u'q')},
    };
    for (const auto& c : cases) {
        const QString f = path("r.gif");
        writeAll(f, c.bytes);
        EXPECT_EQ(mGIFSave::ReadGIFComment(f), c.want) << c.what;
    }
    // A missing file, and below it a folder in place of a file, give an empty text and no error,
    // unlike SaveGIF, which raises one.
    EXPECT_EQ(mGIFSave::ReadGIFComment(path("missing.gif")), QString());

    EXPECT_EQ(mGIFSave::ReadGIFComment(dir.path()), QString());
}

TEST_F(GifTest, ACommentImageMagickWroteIsRead)
{
    const QString convert = testing_support::imageMagick(QStringLiteral("convert"));
    if (convert.isEmpty()) return;
    const QString f = path("im.gif");
    // The file comes from a foreign writer, so the reader cannot lean on the layout that SaveGIF
    // produces.
    const testing_support::ToolRun r =
        testing_support::runTool(convert, {"-size", "8x8", "xc:red", "-set", "comment", "written elsewhere", f});
    ASSERT_TRUE(r.ok()) << r.why();
    EXPECT_EQ(mGIFSave::ReadGIFComment(f), QStringLiteral("written elsewhere"));
}

} // namespace
