// The PCX reader on bytes.
#include "imaging/codec/PcxCodec.h"

#include "CodecTestUtil.h"

#include <gtest/gtest.h>

using namespace codec_test;
using codec::PcxImage;

namespace {

Bytes header(int bpp, int planes, int xmin, int ymin, int xmax, int ymax, int bytesPerLine)
{
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = static_cast<uint8_t>(bpp);
    auto set16 = [&b](int at, int v) {
        b[at] = static_cast<uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    set16(4, xmin);
    set16(6, ymin);
    set16(8, xmax);
    set16(10, ymax);
    b[65] = static_cast<uint8_t>(planes);
    set16(66, bytesPerLine);
    return b;
}

void palette(Bytes& b, int marker = 12)
{
    b.push_back(static_cast<uint8_t>(marker));
    for (int i = 0; i < 256; ++i) append(b, {i, 255 - i, (i * 3) & 0xFF});
}

PcxImage decode(const Bytes& b)
{
    saveSeed("pcx", b);
    return codec::decodePcx(b.data(), b.size());
}

} // namespace

// Width from Xmax - Xmin + 1; the padding byte of each scan line is not shown; the C0 run
// writes nothing and eats its byte; C1 C5 is one byte C5.
TEST(PcxDecode, EightBitScanLines)
{
    Bytes b = header(8, 1, 2, 3, 6, 4, 6); // 5 x 2, six bytes a line
    append(b, {1, 2, 0xC0, 0x33, 0xC1, 0xC5, 4, 5, 9}); // 1 2 C5 4 5 | pad 9
    append(b, {0xC6, 7});                             // six 7s: cut at the right edge
    palette(b);
    const PcxImage img = decode(b);
    ASSERT_EQ(img.status, PcxImage::Ok);
    EXPECT_EQ(img.bits, 8);
    ASSERT_EQ(img.width, 5);
    ASSERT_EQ(img.height, 2);
    EXPECT_EQ(img.indexes, (std::vector<uint8_t>{1, 2, 0xC5, 4, 5, 7, 7, 7, 7, 7}));
    for (int i : {0, 77, 255}) {
        EXPECT_EQ(img.palette[i][0], i);
        EXPECT_EQ(img.palette[i][1], 255 - i);
        EXPECT_EQ(img.palette[i][2], (i * 3) & 0xFF);
    }
}

// A run that passes the end of its scan line fills up to the right edge only; decoding of the
// line goes on from there (the padding position still takes the next byte).
TEST(PcxDecode, EightBitRunCutAtRightEdge)
{
    Bytes b = header(8, 1, 0, 0, 2, 1, 4); // 3 x 2, four bytes a line
    append(b, {0xC2, 1, 0xC5, 2, 9});       // 1 1, run of 5 cut to one 2, then pad 9
    append(b, {0xC3, 3, 0xC9, 8, 6});       // 3 3 3, run dropped (x at width), pad 6
    palette(b);
    const PcxImage img = decode(b);
    ASSERT_EQ(img.status, PcxImage::Ok);
    EXPECT_EQ(img.indexes, (std::vector<uint8_t>{1, 1, 2, 3, 3, 3}));
}

// Three planes are read at the bytes-per-line stride.
TEST(PcxDecode, TwentyFourBitPlanes)
{
    Bytes b = header(8, 3, 0, 0, 2, 1, 4); // 3 x 2, four bytes a plane line
    append(b, {10, 11, 12, 0, 20, 21, 22, 0, 30, 31, 32, 0}); // row 0: R, G, B planes
    append(b, {0xC3, 40, 0, 0xC3, 50, 0, 0xC3, 60, 0});        // row 1
    const PcxImage img = decode(b);
    ASSERT_EQ(img.status, PcxImage::Ok);
    EXPECT_EQ(img.bits, 24);
    ASSERT_EQ(img.bgrx.size(), 6u);
    EXPECT_EQ(img.bgrx[0], 0x000A141Eu);
    EXPECT_EQ(img.bgrx[2], 0x000C1620u);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(img.bgrx[i], 0x0028323Cu);
}

TEST(PcxDecode, TwentyFourBitShortDataLeavesZeros)
{
    Bytes b = header(8, 3, 0, 0, 1, 1, 2);
    append(b, {0xC2, 9, 0xC2, 8, 0xC2, 7}); // row 0 only
    const PcxImage img = decode(b);
    ASSERT_EQ(img.status, PcxImage::Ok);
    EXPECT_EQ(img.bgrx, (std::vector<uint32_t>{0x090807, 0x090807, 0, 0}));
}

TEST(PcxDecode, Failures)
{
    struct Case { const char* what; Bytes file; PcxImage::Status status; };
    Bytes appended = header(8, 3, 0, 0, 0, 0, 1);
    append(appended, {1, 2, 3, 4});
    Bytes badMarker = header(8, 1, 0, 0, 0, 0, 1);
    append(badMarker, {5});
    palette(badMarker, 10);
    Bytes shortLines = header(8, 1, 0, 0, 0, 999, 2);
    palette(shortLines); // the palette is decoded as scan lines and the data runs out
    Bytes huge = header(8, 3, 0, 0, 32000, 32000, 32002);
    append(huge, {0xFF, 0});
    Bytes tooShort = header(8, 1, 0, 0, 0, 0, 1);
    append(tooShort, {1});
    const Case cases[] = {
        {"4 bits", header(4, 1, 0, 0, 0, 0, 1), PcxImage::Failed},
        {"1 bit", header(1, 4, 0, 0, 0, 0, 1), PcxImage::Failed},
        {"4 planes", header(8, 4, 0, 0, 0, 0, 1), PcxImage::PlanesUnknown},
        {"24-bit data passing its buffer", appended, PcxImage::Failed},
        {"marker not 12", badMarker, PcxImage::NoPalette},
        {"8-bit data ends early", shortLines, PcxImage::Failed},
        {"claim the file cannot supply", huge, PcxImage::Failed},
        {"no room for a palette", tooShort, PcxImage::Failed},
        {"Xmax below Xmin", header(8, 3, 5, 0, 3, 0, 1), PcxImage::Failed},
        {"empty file", {}, PcxImage::Failed},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.file).status, c.status) << c.what;
}

// PCX files written by ImageMagick: 24 bits (three planes) and 8 bits with a palette.
TEST(PcxCrossCheck, ImageMagickFiles)
{
    if (convertTool().isEmpty()) return;
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.ppm"));
    const int w = 7, h = 5; // odd width: padded scan lines
    Bytes ppm;
    const std::string head = "P6\n7 5\n255\n";
    ppm.insert(ppm.end(), head.begin(), head.end());
    std::vector<uint32_t> px;
    for (int i = 0; i < w * h; ++i) {
        const int r = (i * 37) & 0xFF, g = i < 20 ? 200 : 10, b = (i * 5) & 0xFF;
        px.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
        append(ppm, {r, g, b});
    }
    ASSERT_TRUE(writeAll(src, ppm));
    for (const char* kind : {"TrueColor", "Palette"}) {
        const QString out = dir.filePath(QStringLiteral("out-%1.pcx").arg(QLatin1String(kind)));
        ASSERT_TRUE(runConvert({src, QStringLiteral("-type"), QLatin1String(kind), out})) << kind;
        const Bytes f = readAll(out);
        const PcxImage img = decode(f);
        ASSERT_EQ(img.status, PcxImage::Ok) << kind;
        ASSERT_EQ(img.width, w);
        ASSERT_EQ(img.height, h);
        for (int i = 0; i < w * h; ++i) {
            uint32_t got = 0;
            if (img.bits == 24) got = img.bgrx[i];
            else {
                const uint8_t* e = img.palette[img.indexes[i]];
                got = uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
            }
            EXPECT_EQ(got, px[i]) << kind << " pixel " << i;
        }
    }
}
