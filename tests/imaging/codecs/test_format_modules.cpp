// The format modules on the hand-off picture box and picture objects: modTGA, modWBmp,
// modPcxReader, ModPNG and modPSD.
#include "imaging/KitLibrary.h"
#include "tests/support/HandOff.h"
#include "imaging/ModPNG.h"
#include "imaging/modPSD.h"
#include "imaging/modPcxReader.h"
#include "imaging/modTGA.h"
#include "imaging/modWBmp.h"
#include "imaging/kits/mpng/PngCodec.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/RuntimeError.h"

#include "../../support/FakeMsgBox.h"
#include "PngBuilder.h"
#include "PsdBuilder.h"
#include "tests/support/Errors.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace codec_test;
using testing_support::FakeMsgBox;

namespace {

using testing_support::HandOff;

// A pixel-scale box of w x h filled with colours, for the writers.
void paint(forms::PictureBox& box, int w, int h, const std::function<uint32_t(int, int)>& colour)
{
    // The size is set before the first SetPixel, because the loop addresses all w x h pixels. With
    // no border and a pixel scale, w and h count drawable pixels.
    box.setBorderStyle(0);
    box.setScaleMode(forms::vbPixels);
    box.setAutoRedraw(true);
    box.setInnerSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(box.hDC(), x, y, colour(x, y));
}

// Builds the 18 header bytes in file order: 3 single bytes, map start and map length (2 + 2),
// entry size (1), two zero origins (4), width and height (4), then depth and descriptor (2). The
// image ID length is 0, so the colour map or the pixels begin at offset 18.
Bytes tgaHeader(int type, int w, int h, int depth, int desc, int mapType = 0, int mapLen = 0, int entry = 0)
{
    Bytes b;
    append(b, {0, mapType, type});
    put16(b, 0);
    put16(b, mapLen);
    b.push_back(static_cast<uint8_t>(entry));
    put16(b, 0);
    put16(b, 0);
    put16(b, w);
    put16(b, h);
    append(b, {depth, desc});
    return b;
}

// The colour of a picture object's bitmap at (x, y).
uint32_t picturePixel(const gdi::PicturePtr& pic, int x, int y)
{
    // GetPixel needs a device context, so the bitmap is selected into a memory one for a single
    // read. The old object goes back before DeleteDC, which leaves the picture's bitmap free to be
    // selected again by the next call.
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, pic->Handle());
    const uint32_t c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// Files of one test in a folder of their own, and the message boxes they show.
class FormatModules : public testing::Test {
protected:
    QString file(const char* name, const Bytes& b)
    {
        // EXPECT_TRUE, not ASSERT_TRUE: gtest's fatal assertions return without a value and do not
        // compile in a function that returns a QString.
        const QString p = tmp.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeAll(p, b));
        return p;
    }
    QTemporaryDir tmp;
    FakeMsgBox boxes;
};

// The same with the kits of the build's program folder.
class KitModules : public FormatModules {
protected:
    void SetUp() override
    {
        // With an empty folder name the kit folder stays as it was. Otherwise it is set before
        // each test body, and a test may point it elsewhere for its last steps.
        const QString dir = testing_support::requireBuildFolder();
        if (dir.isEmpty()) return;
        kits::setKitFolder(dir);
    }
    // Tests of this fixture end with the kit folder set to a QTemporaryDir that is deleted with
    // the test body. Setting the null string here keeps that dead path from reaching the next
    // test.
    void TearDown() override { kits::setKitFolder(QString()); }
};

} // namespace

// Type 10 is run-length coded true colour. In packet byte 0x82 the high bit marks a run and the
// low seven bits hold the count less one, so 2 means three pixels; 0x02 is a raw packet of three.
// Pixels are stored blue first, so 1, 2, 3 reads as RGB(3, 2, 1), and descriptor 0 puts the first
// packet in the lower row.
TEST_F(FormatModules, LoadTgaSizesInTwipsAndDraws)
{
    HandOff h;
    Bytes f = tgaHeader(10, 3, 2, 24, 0x00); // bottom-up
    append(f, {0x82, 1, 2, 3});              // bottom row: a run of three
    append(f, {0x02, 10, 20, 30, 40, 50, 60, 70, 80, 90});
    ASSERT_TRUE(modTGA::LoadTGA(file("a.tga", f), h.box, 0));
    // Width and Height are in twips, 15 to the pixel here, so 3 pixels give 45, while ScaleWidth
    // counts pixels.
    EXPECT_EQ(h.box.Width(), 3 * 15.0);
    EXPECT_EQ(h.box.Height(), 2 * 15.0);
    EXPECT_EQ(h.box.ScaleWidth(), 3);
    EXPECT_EQ(h.pixel(0, 0), RGB(30, 20, 10));
    EXPECT_EQ(h.pixel(2, 0), RGB(90, 80, 70));
    EXPECT_EQ(h.pixel(1, 1), RGB(3, 2, 1));
    EXPECT_EQ(h.box.ForeColor(), RGB(3, 2, 1)); // the last run's colour
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(FormatModules, LoadTgaRefusalsAndErrors)
{
    HandOff h;
    // An odd starting size and one coloured pixel make both effects of a refused load visible: the
    // pixel is wiped to white and the size of 7 stays.
    h.box.setInnerSize(7, 5);
    SetPixel(h.box.hDC(), 1, 1, RGB(1, 2, 3));
    EXPECT_FALSE(modTGA::LoadTGA(file("grey.tga", tgaHeader(3, 2, 2, 8, 0)), h.box, 0));
    EXPECT_EQ(h.box.ScaleWidth(), 7); // cleared, previous size
    EXPECT_EQ(h.pixel(1, 1), RGB(255, 255, 255));
    EXPECT_FALSE(modTGA::LoadTGA(tmp.filePath(QStringLiteral("none.tga")), h.box, 0));
    EXPECT_FALSE(modTGA::LoadTGA(file("empty.tga", {}), h.box, 0));
    // The load of a missing file must not leave an empty file behind under that name.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("none.tga"))));

    // Type 0 means no image data. The header alone, with no pixel bytes after it, counts as a
    // success and still sizes the box to 4 x 3.
    EXPECT_TRUE(modTGA::LoadTGA(file("type0.tga", tgaHeader(0, 4, 3, 24, 0)), h.box, 0));
    EXPECT_EQ(h.box.ScaleWidth(), 4);
    EXPECT_EQ(h.box.ScaleHeight(), 3);

    struct Case { const char* name; Bytes file; int error; };
    // A colour-mapped 1 x 1 picture: one 24-bit map entry (1, 2, 3), then a two-byte index of 0,
    // since the depth is 16 bits. The load raises an error here and does not return False.
    Bytes deep = tgaHeader(1, 1, 1, 16, 0, 1, 1, 24);
    append(deep, {1, 2, 3, 0, 0});
    // A width of 40000 fits the two header bytes but passes 32767, the top of a signed 16-bit
    // integer, and the load raises errOverflow.
    const Case cases[] = {{"wide.tga", tgaHeader(2, 40000, 1, 24, 0), vb::errOverflow}, {"deep.tga", deep, vb::errSubscript}};
    for (const Case& c : cases) {
        EXPECT_EQ(testing_support::errorOf([&] { modTGA::LoadTGA(file(c.name, c.file), h.box, 0); }), c.error) << c.name;
    }
}

TEST_F(FormatModules, SaveTgaRoundTripAndKeepsOldFileOnFailure)
{
    forms::PictureBox pic;
    paint(pic, 3, 2, [](int x, int y) { return RGB(x * 80, y * 100, 7); });
    const QString path = tmp.filePath(QStringLiteral("out.tga"));
    // The old file is far longer than the new one, so a save that wrote over it without shortening
    // it would fail the size check below.
    ASSERT_TRUE(writeAll(path, Bytes(5000, 0xAB))); // a longer old file
    ASSERT_TRUE(modTGA::SaveTGA(path, pic, 0));
    const Bytes f = readAll(path);
    // 18 header bytes and 3 x 2 pixels of 3 bytes: the 9-byte rows are not padded to a multiple of
    // four.
    ASSERT_EQ(f.size(), 18u + 18u);
    // The first stored pixel is (0, 1), painted RGB(0, 100, 7), which is 7, 100, 0 in blue, green,
    // red order.
    EXPECT_EQ(Bytes(f.begin() + 18, f.begin() + 21), (Bytes{7, 100, 0})); // bottom-left first
    HandOff h;
    ASSERT_TRUE(modTGA::LoadTGA(path, h.box, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(h.pixel(x, y), RGB(x * 80, y * 100, 7));

    // Modes 1 and 2 both write a colour map of 256 entries of 3 bytes, 768 in all, and one index
    // byte for each of the 6 pixels.
    for (int mode : {1, 2}) {
        ASSERT_TRUE(modTGA::SaveTGA(path, pic, mode));
        EXPECT_EQ(readAll(path).size(), 18u + 768u + 6u);
    }
    EXPECT_FALSE(modTGA::SaveTGA(tmp.filePath(QStringLiteral("no/folder/x.tga")), pic, 0));
    // With write permission removed the save has to return False and leave the bytes read just
    // before it unchanged.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    const Bytes before = readAll(path);
    EXPECT_FALSE(modTGA::SaveTGA(path, pic, 0));
    EXPECT_EQ(readAll(path), before);
}

TEST_F(FormatModules, WbmpReadWriteAndMessages)
{
    forms::PictureBox white;
    paint(white, 1, 1, [](int, int) { return RGB(255, 255, 255); });
    const QString one = tmp.filePath(QStringLiteral("one.wbmp"));
    ASSERT_TRUE(modWBmp::SaveWBMP(one, white));
    // Type 0, a zero fixed header, width 1, height 1, then one row byte. The leftmost pixel is the
    // top bit and white is 1, hence 0x80 with seven unused zero bits.
    EXPECT_EQ(readAll(one), (Bytes{0, 0, 1, 1, 0x80}));

    // Grey 64 and 128 patterns, through the quantisation copy.
    forms::PictureBox grey;
    // The right half is deliberately not pure grey: 130, 126 and 128 average to 128. Both halves
    // have to come out as mixes of black and white pixels, so a plain threshold, which would make
    // each half one colour, fails the checks below.
    paint(grey, 4, 4, [](int x, int) { return x < 2 ? RGB(64, 64, 64) : RGB(130, 126, 128); });
    const QString g = tmp.filePath(QStringLiteral("grey.wbmp"));
    ASSERT_TRUE(modWBmp::SaveWBMP(g, grey));
    HandOff h;
    ASSERT_TRUE(modWBmp::LoadWBMP(g, h.box, 0));
    EXPECT_EQ(h.box.Width(), 4 * 15.0);
    const uint32_t W = RGB(255, 255, 255), B = 0;
    EXPECT_EQ(h.pixel(0, 0), W);
    EXPECT_EQ(h.pixel(1, 0), B);
    EXPECT_EQ(h.pixel(1, 1), B);
    EXPECT_EQ(h.pixel(0, 3), W);
    EXPECT_EQ(h.pixel(2, 2), B);
    EXPECT_EQ(h.pixel(3, 2), W);
    EXPECT_EQ(h.pixel(2, 1), W);

    // 255 x 255 is written; 256 x 1 and 1 x 256 are refused with the size message, and no
    // file is touched.
    forms::PictureBox largest;
    paint(largest, 255, 255, [](int, int) { return 0u; });
    ASSERT_TRUE(modWBmp::SaveWBMP(g, largest));
    // Sizes are stored seven bits to a byte, so 255 takes two bytes (0x81 0x7F) for the width and
    // two for the height, after the two leading bytes. A row of 255 bits fills 32 bytes.
    EXPECT_EQ(readAll(g).size(), 2u + 2u + 2u + 255u * 32u);
    EXPECT_EQ(boxes.count(), 0u);
    for (const auto& [w, hgt] : {std::pair{256, 1}, std::pair{1, 256}}) {
        forms::PictureBox wide;
        paint(wide, w, hgt, [](int, int) { return 0u; });
        // Two known bytes stand in the target before each refused save, so opening the file for
        // writing ahead of the size check would show.
        ASSERT_TRUE(writeAll(g, Bytes{9, 9}));
        boxes.clear();
        EXPECT_FALSE(modWBmp::SaveWBMP(g, wide));
        EXPECT_EQ(readAll(g), (Bytes{9, 9}));
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("Слишком больщой рисунок.")));
        EXPECT_TRUE(boxes.last().prompt.endsWith(QStringLiteral("\r\nСначала уменьшите рисунок.")));
    }

    boxes.clear();
    // The four failures in order: no such file, a type byte other than 0, 16 x 16 pixels (32
    // bytes) claimed with 1 byte present, and a width whose five size bytes decode to 0xFFFFFFFF.
    // The last one gets the general error text, not the bad format text.
    EXPECT_FALSE(modWBmp::LoadWBMP(tmp.filePath(QStringLiteral("none.wbmp")), h.box, 0));
    EXPECT_FALSE(modWBmp::LoadWBMP(file("bad.wbmp", {1, 0, 1, 1, 0}), h.box, 0));
    EXPECT_FALSE(modWBmp::LoadWBMP(file("short.wbmp", {0, 0, 16, 16, 0}), h.box, 0));
    EXPECT_FALSE(modWBmp::LoadWBMP(file("huge.wbmp", {0, 0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0}), h.box, 0));
    ASSERT_EQ(boxes.count(), 4u);
    EXPECT_EQ(boxes.calls()[3].prompt, QStringLiteral("Произошла ошибка"));
    EXPECT_EQ(boxes.calls()[0].prompt, QStringLiteral("Файл не найден."));
    EXPECT_EQ(boxes.calls()[1].prompt, QStringLiteral("Не могу загрузить рисунок. Неверный формат файла..."));
    EXPECT_EQ(boxes.calls()[2].prompt, QStringLiteral("Не могу загрузить рисунок. Неверный формат файла..."));
    EXPECT_EQ(boxes.calls()[0].style, forms::vbOKOnly);

    EXPECT_EQ(modWBmp::ByteToBits(5), QStringLiteral("00000101"));
    // Strings shorter than eight digits count from the right, so "101" is 4 + 1 = 5. Nine ones
    // would be 511, past a byte, and raise.
    EXPECT_EQ(modWBmp::BitsToByte(QStringLiteral("101")), 5);
    EXPECT_EQ(modWBmp::BitsToByte(QStringLiteral("11111111")), 255);
    EXPECT_THROW(modWBmp::BitsToByte(QStringLiteral("111111111")), vb::RuntimeError);
}

TEST_F(FormatModules, PcxPictures)
{
    // Only the fields set here matter to the reader: byte 0, which is 10 in ordinary PCX files,
    // stays 0 and the picture still loads. Byte 3 is bits per pixel, 65 the planes and 66 the
    // bytes per line, 4 here, so the fourth data byte is padding.
    Bytes f8(128, 0);
    f8[3] = 8;
    f8[8] = 2;  // Xmax 2: 3 wide
    f8[10] = 0; // Ymax 0
    f8[65] = 1;
    f8[66] = 4;
    append(f8, {0, 1, 2, 0});
    f8.push_back(12);
    // Entry i is (i, 100, 255 - i). Pixel value 2 must therefore show as RGB(2, 100, 253), and
    // entry 200 of the picture's palette has blue 55.
    for (int i = 0; i < 256; ++i) append(f8, {i, 100, 255 - i});
    const gdi::PicturePtr pic = modPcxReader::LoadPCX(file("a.pcx", f8));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Type(), PICTYPE_BITMAP);
    EXPECT_EQ(pic->pixelWidth(), 3);
    EXPECT_EQ(picturePixel(pic, 2, 0), RGB(2, 100, 253));
    ASSERT_TRUE(pic->hPal());
    PALETTEENTRY e[256];
    EXPECT_EQ(GetPaletteEntries(pic->hPal(), 0, 256, e), 256u);
    EXPECT_EQ(e[200].peRed, 200);
    EXPECT_EQ(e[200].peBlue, 55);

    Bytes f24(128, 0);
    f24[3] = 8;
    f24[65] = 3;
    f24[66] = 2; // 1 x 1, two bytes a plane line
    // The planes come as red, green, blue, each line holding one sample and one padding byte. A
    // reader that ignored the stride would take a padding 0 for green.
    append(f24, {10, 0, 20, 0, 30, 0});
    const gdi::PicturePtr p24 = modPcxReader::LoadPCX(file("b.pcx", f24));
    ASSERT_TRUE(p24);
    EXPECT_EQ(picturePixel(p24, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(boxes.count(), 0u);

    Bytes four = f24;
    four[3] = 4;
    Bytes planes4 = f24;
    planes4[65] = 4;
    Bytes marker = f8;
    // The 256 entries take 768 bytes at the end of the file, so the marker byte 12 sits 769 from
    // the end.
    marker[marker.size() - 769] = 11;
    EXPECT_FALSE(modPcxReader::LoadPCX(file("four.pcx", four)));
    EXPECT_FALSE(modPcxReader::LoadPCX(file("p4.pcx", planes4)));
    EXPECT_FALSE(modPcxReader::LoadPCX(file("m.pcx", marker)));
    EXPECT_FALSE(modPcxReader::LoadPCX(tmp.filePath(QStringLiteral("none.pcx"))));
    // The three messages belong to four.pcx, m.pcx and none.pcx in that order; p4.pcx is refused
    // silently, so the indexes below skip it.
    ASSERT_EQ(boxes.count(), 3u); // no message for four planes
    EXPECT_EQ(boxes.calls()[0].prompt, QStringLiteral("Не удаётся загрузить PCX файл!"));
    EXPECT_EQ(boxes.calls()[0].title, QStringLiteral("Ошибка открытия"));
    EXPECT_EQ(boxes.calls()[0].icon(), forms::vbCritical);
    EXPECT_EQ(boxes.calls()[1].prompt, QStringLiteral("Указанный PCX файл не имеет 256 цветных палитр. Это не возможно читать!"));
    EXPECT_EQ(boxes.calls()[2].prompt, QStringLiteral("Не удаётся загрузить PCX файл!"));
}

TEST_F(KitModules, LoadPngGivesAPictureOrNothing)
{
    PngSpec s;
    s.width = 2;
    s.height = 2;
    s.type = 2;
    s.rows = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 9, 8, 7}};
    const gdi::PicturePtr pic = ModPNG::LoadPNG(file("a.png", buildPng(s)));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Type(), PICTYPE_BITMAP);
    EXPECT_EQ(picturePixel(pic, 0, 0), RGB(255, 0, 0)); // top row first
    EXPECT_EQ(picturePixel(pic, 1, 1), RGB(9, 8, 7));
    Bytes bad = buildPng(s);
    // IEND takes the last 12 bytes, so cutting 30 also removes 18 from the chunk before it.
    bad.resize(bad.size() - 30);
    EXPECT_FALSE(ModPNG::LoadPNG(file("bad.png", bad)));
    EXPECT_EQ(boxes.count(), 0u);
    QTemporaryDir empty;
    kits::setKitFolder(empty.path()); // no kit: Nothing, no message
    // a.png is still there and loaded a moment ago, so the absent kit is the only cause. Loading
    // reports it as an empty picture, while SavePNG raises in the same state.
    EXPECT_FALSE(ModPNG::LoadPNG(tmp.filePath(QStringLiteral("a.png"))));
    EXPECT_EQ(boxes.count(), 0u);
}

// The three save modes of a screen bitmap: IHDR bytes 24 and 25, the palette of an 8-bit
// file equal to the colour table GetDIBits gave, 24-bit pixels exact with the top row first,
// and a 32-bit file opaque.
TEST_F(KitModules, SavePngModes)
{
    const int w = 4, h = 3;
    const HDC screen = GetDC(0);
    // The bitmap is made from the screen's context because a fresh memory context holds a
    // monochrome bitmap, and one compatible with that would lose the colours.
    const HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(0, screen);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bmp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(dc, x, y, RGB(60 * x, 80 * y, 200));
    // The bitmap has to leave the context before it is used below, since GetDIBits requires a
    // bitmap that is not selected into one.
    SelectObject(dc, old);
    DeleteDC(dc);
    const gdi::PicturePtr pic = ModPNG::BitmapToPicture(bmp, nullptr);
    ASSERT_TRUE(pic);
    struct Case { int depth; int ihdrDepth; int colourType; };
    // Depth 0 gives the same kind of file as 24. Colour type 2 is true colour, 6 adds alpha and 3
    // uses a palette; the sample depth is 8 in all four cases.
    for (const Case c : {Case{24, 8, 2}, Case{0, 8, 2}, Case{32, 8, 6}, Case{8, 8, 3}}) {
        SCOPED_TRACE(c.depth);
        const QString path = tmp.filePath(QStringLiteral("s%1.png").arg(c.depth));
        ASSERT_TRUE(ModPNG::SavePNG(pic, path, c.depth, 0));
        const Bytes f = readAll(path);
        ASSERT_GT(f.size(), 26u);
        // Offset 24 is 8 signature bytes, 4 of length, 4 of chunk type, 4 of width and 4 of
        // height.
        EXPECT_EQ(f[24], c.ihdrDepth);
        EXPECT_EQ(f[25], c.colourType);
        mpng::Picture back;
        ASSERT_TRUE(mpng::decode(f.data(), f.size(), back));
        // Reducing to 256 colours may change pixels, so this mode compares the palette with a
        // second conversion of the same bitmap and skips the exact pixel check.
        if (c.depth == 8) {
            std::vector<uint8_t> rows;
            pngkit::PngBitmapInfo info{};
            int32_t bits = 8;
            ASSERT_TRUE(ModPNG::BitmapToDIB(bmp, rows, info, bits));
            const Bytes plte = findChunk(f, "PLTE");
            ASSERT_EQ(plte.size(), 768u);
            for (int i = 0; i < 256; ++i) {
                EXPECT_EQ(plte[3 * i], info.bmiColors[i].rgbRed) << i;
                EXPECT_EQ(plte[3 * i + 2], info.bmiColors[i].rgbBlue) << i;
            }
            continue;
        }
        // 24 bits, and 32 bits opaque (composited over white it would show white otherwise).
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = back.rows.data() + mpng::dibStride(w, 24) * y + 3 * x;
                EXPECT_EQ(RGB(p[2], p[1], p[0]), RGB(60 * x, 80 * y, 200)) << x << "," << y;
            }
    }
    EXPECT_FALSE(ModPNG::SavePNG(pic, QString(), 24, 0));
    EXPECT_FALSE(ModPNG::SavePNG(gdi::PicturePtr(), tmp.filePath(QStringLiteral("n.png")), 24, 0));
    // An icon picture is not saved.
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmColor = bmp;
    ii.hbmMask = CreateBitmap(w, h, 1, 1, nullptr);
    const HICON icon = CreateIconIndirect(&ii);
    if (icon) {
        PICTDESC d{};
        d.cbSizeofstruct = sizeof(d);
        d.picType = PICTYPE_ICON;
        d.icon.hicon = icon;
        gdi::PicturePtr ip;
        // TRUE hands the icon to the picture, which destroys it, so there is no DestroyIcon here.
        // The mask is another matter: CreateIconIndirect copies its bitmaps, and the test deletes
        // its own below.
        ASSERT_EQ(OleCreatePictureIndirect(&d, TRUE, &ip), S_OK);
        EXPECT_FALSE(ModPNG::SavePNG(ip, tmp.filePath(QStringLiteral("icon.png")), 0, 0));
    }
    DeleteObject(ii.hbmMask);
    // A picture held as an image.
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(1, 0, qRgb(4, 5, 6));
    const QString ip = tmp.filePath(QStringLiteral("img.png"));
    ASSERT_TRUE(ModPNG::SavePNG(img, ip, 24, 0));
    mpng::Picture back;
    const Bytes f = readAll(ip);
    ASSERT_TRUE(mpng::decode(f.data(), f.size(), back));
    // Decoded rows are blue first: byte 0 is the blue of qRgb(1, 2, 3), and byte 5 the red of
    // qRgb(4, 5, 6).
    EXPECT_EQ(back.rows[0], 3);
    EXPECT_EQ(back.rows[5], 4);
    // Without the kit, saving raises.
    QTemporaryDir empty;
    kits::setKitFolder(empty.path());
    EXPECT_THROW(ModPNG::SavePNG(pic, tmp.filePath(QStringLiteral("x.png")), 24, 0), vb::RuntimeError);
}

TEST_F(KitModules, LoadPsdDrawsUprightAndListsLayers)
{
    PsdSpec s;
    s.width = 3;
    s.height = 2;
    // One list per channel, red, green, blue, each holding the top row and then the bottom one.
    // Pixel (1, 1) is item 1 * 3 + 1 = 4 of each list, so RGB(20, 20, 20).
    s.merged = {{255, 0, 0, 10, 20, 30}, {0, 255, 0, 10, 20, 30}, {0, 0, 255, 10, 20, 30}};
    s.mergedCompression = 1;
    PsdLayerSpec L;
    L.left = 0; L.top = 0; L.right = 2; L.bottom = 1;
    // Channel -1 is the transparency mask, 0 to 2 are the colours. Right and bottom are exclusive,
    // so the layer is 2 x 1 and each channel holds two bytes.
    L.channels = {{-1, {255, 0}}, {0, {1, 1}}, {1, {2, 2}}, {2, {3, 3}}};
    // The name goes into the file as Windows-1251 bytes and has to come back as the same Cyrillic
    // text in the layer list.
    L.name = vb::encodeCodePageLossy(QStringLiteral("Слой 0"), 1251).toStdString();
    s.layers = {L};
    HandOff h;
    QString text;
    ASSERT_TRUE(modPSD::LoadPSD(file("a.psd", buildPsd(s)), h.box, text, 0));
    EXPECT_EQ(h.box.ScaleWidth(), 3);
    EXPECT_EQ(h.box.ScaleHeight(), 2);
    EXPECT_EQ(h.box.Width(), 3 * 15.0);
    EXPECT_EQ(h.pixel(0, 0), RGB(255, 0, 0)); // the top row at the top
    EXPECT_EQ(h.pixel(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(h.pixel(1, 1), RGB(20, 20, 20));
    EXPECT_EQ(text, QStringLiteral("Слой 0\t  (1, 1) \t255\t8BIMnorm\tСлой 0\r\n"));

    EXPECT_FALSE(modPSD::LoadPSD(file("bad.psd", {'x'}), h.box, text, 0));
    EXPECT_EQ(text, QStringLiteral("Код ошибки: 2"));
    EXPECT_LT(h.box.ScaleWidth(), 2); // cleared and set to one twip of the panel

    QTemporaryDir empty;
    kits::setKitFolder(empty.path());
    // A missing kit raises, unlike the bad file above, which returns False and puts an error code
    // in the text.
    EXPECT_EQ(testing_support::errorOf([&] { modPSD::LoadPSD(tmp.filePath(QStringLiteral("a.psd")), h.box, text, 0); }), vb::errFileNotFound);
}
