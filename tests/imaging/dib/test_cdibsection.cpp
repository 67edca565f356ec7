// cDIBSection: layout, the BMP file it writes, painting, noise and resampling.
#include "imaging/cDIBSection.h"

#include "platform/gdi/GdiCore.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/Errors.h"
#include "tests/support/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Checks cDIBSection through GDI calls, raw pixel bytes and the files it saves. The saving tests
// write into a temporary folder, read the bytes back and pass them to expectHeader, which decodes
// fields with le16 and le32, before looking at single pixel bytes. The noise and resampling tests
// skip files and read the section's memory directly, stepping by BytesPerScanline. Each test
// builds its own sections, and a section needs a successful Create before its device context or
// bits are used.
uint32_t le32(const QByteArray& b, int at)
{
    // QByteArray holds char, which may be signed, so each byte goes through uint8_t to keep 0xFF
    // from becoming -1. The top byte is widened to uint32_t first because shifting it by 24 as an
    // int could reach the sign bit.
    return uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8) | (uint8_t(b[at + 2]) << 16) | (uint32_t(uint8_t(b[at + 3])) << 24);
}

uint32_t le16(const QByteArray& b, int at) { return uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8); }

QByteArray readAll(const QString& path) { return testing_support::readBytes(path); }

// Every field of the file header, the 40-byte info header and the one colour entry before the
// pixels at 58, of a file of w x h pixels, 24 bits, rows of `rowsBytes` in all.
void expectHeader(const QByteArray& f, uint32_t w, uint32_t h, uint32_t rowsBytes)
{
    // Guards the fixed offsets read below. A failed ASSERT leaves only this helper, so the callers
    // assert the exact file size themselves.
    ASSERT_GE(f.size(), 58);
    EXPECT_EQ(f.left(2), QByteArray("BM"));
    const struct {
        const char* field;
        int at, bytes;
        uint32_t value;
    } fields[] = {
        {"bfSize", 2, 4, 58 + rowsBytes},
        {"bfReserved1", 6, 2, 0},
        {"bfReserved2", 8, 2, 0},
        {"bfOffBits", 10, 4, 58},
        {"biSize", 14, 4, 40},
        {"biWidth", 18, 4, w},
        {"biHeight", 22, 4, h}, // positive: bottom-up
        {"biPlanes", 26, 2, 1},
        {"biBitCount", 28, 2, 24},
        {"biCompression", 30, 4, 0}, // BI_RGB
        {"biSizeImage", 34, 4, rowsBytes},
        {"biXPelsPerMeter", 38, 4, 0},
        {"biYPelsPerMeter", 42, 4, 0},
        {"biClrUsed", 46, 4, 0},
        {"biClrImportant", 50, 4, 0},
        {"the colour entry", 54, 4, 0},
    };
    // The width column picks the reader: 2 bytes go through le16, everything else through le32.
    for (const auto& c : fields) EXPECT_EQ(c.bytes == 2 ? le16(f, c.at) : le32(f, c.at), c.value) << c.field;
}

TEST(cDIBSection, RowLengths)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(5, 2));
    // Rows are padded to a multiple of 4 bytes: 5 * 3 = 15 becomes 16, and below 1 * 3 = 3 becomes
    // 4.
    EXPECT_EQ(d.BytesPerScanline(), 16);
    BITMAP bm{};
    GetObjectA(d.hDib(), sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    ASSERT_TRUE(d.Create(1, 1));
    EXPECT_EQ(d.BytesPerScanline(), 4);
    // A refused size also drops the 1 x 1 section made before it, so no device context remains.
    EXPECT_FALSE(d.Create(0, 5));
    EXPECT_EQ(d.hdc(), nullptr);
}

TEST(cDIBSection, SavesA62ByteFileWithTheBottomRowFirst)
{
    QTemporaryDir dir;
    cDIBSection one;
    ASSERT_TRUE(one.Create(1, 1));
    // A COLORREF keeps red in its low byte, so 0x0000FF is red and is stored as the bytes 00 00
    // FF.
    SetPixel(one.hdc(), 0, 0, 0x0000FF);
    const QString p1 = dir.filePath("one.bmp");
    ASSERT_TRUE(one.SavePicture(p1));
    const QByteArray f = readAll(p1);
    ASSERT_EQ(f.size(), 62);
    expectHeader(f, 1, 1, 4);
    EXPECT_EQ(f.mid(58), QByteArray("\x00\x00\xFF\x00", 4)); // blue, green, red, padding

    cDIBSection two;
    ASSERT_TRUE(two.Create(5, 2));
    SetPixel(two.hdc(), 0, 1, 0xFF0000); // bottom-left blue
    SetPixel(two.hdc(), 4, 0, 0x0000FF); // top-right red
    const QString p2 = dir.filePath("two.bmp");
    ASSERT_TRUE(two.SavePicture(p2));
    const QByteArray g = readAll(p2);
    ASSERT_EQ(g.size(), 58 + 32);
    expectHeader(g, 5, 2, 32);
    EXPECT_EQ(uint8_t(g[58]), 255);          // first stored row = bottom: blue byte of (0, 1)
    // 58 skips the headers, 16 the bottom row, and 14 = 4 * 3 + 2 is the red byte of the fifth
    // pixel.
    EXPECT_EQ(uint8_t(g[58 + 16 + 14]), 255); // second row = top: red byte of (4, 0)
    // The file reads back as the same picture.
    HGDIOBJ b = LoadImageA(0, QFile::encodeName(p2).constData(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    ASSERT_NE(b, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 0, 1), 0xFF0000u);
    EXPECT_EQ(GetPixel(dc, 4, 0), 0x0000FFu);
    // The bitmap is deselected first, since GDI does not delete one that is still selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(b);
    DeleteDC(dc);
}

TEST(cDIBSection, UncreatableOrReadOnlyTargetsRaise17AndKeepTheOldFile)
{
    QTemporaryDir dir;
    cDIBSection d;
    ASSERT_TRUE(d.Create(2, 2));
    const testing_support::Raised e = testing_support::raisedBy([&] { d.SavePicture(dir.filePath("no/such/folder/x.bmp")); });
    EXPECT_EQ(e.number, 17);
    EXPECT_EQ(e.source, QStringLiteral("grabbo.cDIBSection"));
    EXPECT_EQ(e.description, QString::fromLocal8Bit(std::strerror(ENOENT)));
    const QString ro = dir.filePath("ro.bmp");
    {
        // The inner scope closes the file, so its bytes are on disk before SavePicture meets it.
        QFile f(ro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ::chmod(QFile::encodeName(ro).constData(), 0444);
    // The folder is still writable, so a rename over the file would succeed under POSIX rules; the
    // target's own mode has to count.
    EXPECT_THROW(d.SavePicture(ro), vb::RuntimeError);
    EXPECT_EQ(readAll(ro), QByteArray("old"));
    // An empty buffer writes nothing and reports False; the old file stays whole.
    const QString keep = dir.filePath("keep.bmp");
    {
        QFile f(keep);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous picture");
    }
    cDIBSection empty;
    EXPECT_FALSE(empty.SavePicture(keep));
    EXPECT_EQ(readAll(keep), QByteArray("previous picture"));
}

TEST(cDIBSection, PaintPictureWholeBufferWithAndWithoutDrawDib)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(3, 2));
    SetPixel(d.hdc(), 2, 1, 0x00FF00);
    SetPixel(d.hdc(), 0, 0, 0x0000FF);
    for (bool drawDib : {false, true}) {
        d.UseDrawDib(drawDib);
        EXPECT_EQ(d.UseDrawDib(), drawDib);
        HDC dc = CreateCompatibleDC(nullptr);
        // One pixel wider and two higher than the 3 x 2 source, so (3, 3) lies outside the painted
        // area and must stay 0.
        HBITMAP b = gdi::createBitmap(4, 4, 32, false);
        HGDIOBJ old = SelectObject(dc, b);
        // The two -1 sizes ask for the whole buffer.
        d.PaintPicture(dc, 0, 0, -1, -1, 0, 0, SRCCOPY);
        EXPECT_EQ(GetPixel(dc, 2, 1), 0x00FF00u) << drawDib;
        EXPECT_EQ(GetPixel(dc, 0, 0), 0x0000FFu) << drawDib;
        EXPECT_EQ(GetPixel(dc, 3, 3), 0u);
        SelectObject(dc, old);
        DeleteObject(b);
        DeleteDC(dc);
    }
    // Create keeps the DrawDib setting across the re-creation.
    ASSERT_TRUE(d.Create(2, 2));
    // The loop's last pass left the setting on, so true here shows that Create did not reset it.
    EXPECT_TRUE(d.UseDrawDib());
    d.UseDrawDib(false);
    EXPECT_FALSE(d.UseDrawDib());
}

TEST(cDIBSection, FromPictureConvertsTo24Bits)
{
    HBITMAP b = gdi::createBitmap(2, 1, 32, false);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    SetPixel(dc, 1, 0, 0xFF0000);
    // A bitmap can be selected into only one device context at a time, so it is released before
    // the picture takes it.
    SelectObject(dc, old);
    DeleteDC(dc);
    PICTDESC pd{};
    pd.picType = PICTYPE_BITMAP;
    pd.bmp.hbitmap = b;
    gdi::PicturePtr pic;
    // The second argument passes ownership of the bitmap to the picture, so the test never deletes
    // it.
    ASSERT_EQ(OleCreatePictureIndirect(&pd, 1, &pic), S_OK);
    cDIBSection d;
    d.CreateFromPicture(pic);
    EXPECT_EQ(d.Width(), 2);
    EXPECT_EQ(d.Height(), 1);
    EXPECT_EQ(GetPixel(d.hdc(), 1, 0), 0xFF0000u);
}

TEST(cDIBSection, NoiseRules)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(7, 5));
    d.RandomiseBits(false);
    // This pointer serves both noise passes, which is valid because no Create comes between them.
    const uint8_t* p = d.DIBSectionBitsPtr();
    bool anyNonZero = false;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const uint8_t* px = p + y * d.BytesPerScanline() + x * 3;
            EXPECT_EQ(px[0], 0);
            // One pixel may be zero by chance, so a single non-zero green or red byte among the 35
            // pixels is enough.
            anyNonZero |= px[1] || px[2];
        }
    EXPECT_TRUE(anyNonZero);
    // With true the noise is grey: the three channels of a pixel are equal.
    d.RandomiseBits(true);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const uint8_t* px = p + y * d.BytesPerScanline() + x * 3;
            EXPECT_EQ(px[0], px[1]);
            EXPECT_EQ(px[1], px[2]);
        }
}

TEST(cDIBSection, ResampleSameSizeCopiesAndThreeToTwoSamplesZeroAndOne)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(3, 3));
    // The fill gives every colour byte its own value, from 0 to 10 * 8 + 2 = 82, so a swapped
    // pixel or channel shows up.
    uint8_t* p = d.DIBSectionBitsPtr();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c)
                p[y * d.BytesPerScanline() + x * 3 + c] = static_cast<uint8_t>(10 * (y * 3 + x) + c);
    auto same = d.Resample(3, 3);
    ASSERT_NE(same, nullptr);
    // Compares whole 12-byte rows, so the 3 padding bytes after each 9 bytes of pixels must match
    // too.
    EXPECT_EQ(std::memcmp(same->DIBSectionBitsPtr(), p, size_t(d.BytesPerScanline()) * 3), 0);
    auto small = d.Resample(2, 2);
    ASSERT_NE(small, nullptr);
    // Scale (3 - 1) / 2 = 1: destination (x, y) is source (x, y) exactly.
    const uint8_t* q = small->DIBSectionBitsPtr();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(q[y * small->BytesPerScanline() + x * 3 + c], p[y * d.BytesPerScanline() + x * 3 + c]);
    // Halfway samples round halves to even: between 0 and 1 is 0.5 -> 0, between 1 and 2 -> 2.
    cDIBSection line;
    ASSERT_TRUE(line.Create(3, 2));
    uint8_t* l = line.DIBSectionBitsPtr();
    // Only the blue bytes are set, and both rows are alike, so blending between rows cannot change
    // the result.
    l[0] = 0; l[3] = 1; l[6] = 2;
    l[line.BytesPerScanline() + 0] = 0; l[line.BytesPerScanline() + 3] = 1; l[line.BytesPerScanline() + 6] = 2;
    // The height comes first: this asks for 2 rows of 4 pixels, hence (3 - 1) / 4 = 0.5.
    auto four = line.Resample(2, 4); // xScale 0.5: samples 0, 0.5, 1, 1.5
    ASSERT_NE(four, nullptr);
    const uint8_t* o = four->DIBSectionBitsPtr();
    EXPECT_EQ(o[0], 0);
    // Together with the 2 expected at o[9] this pins the rounding: half-up would give 1 here, and
    // truncation would give 1 there.
    EXPECT_EQ(o[3], 0);
    EXPECT_EQ(o[6], 1);
    EXPECT_EQ(o[9], 2);
    EXPECT_EQ(d.Resample(0, 0), nullptr);
}

} // namespace
