// Pictures in and out of files: the forms runtime's LoadPicture and SavePicture, and the API
// module's LoadPic and SavePic with the kits of the build's program folder.
#include "FilesTestUtil.h"

#include "base/Globals.h"
#include "imaging/API.h"
#include "platform/forms/Canvas.h"
#include "platform/forms/LoadPicture.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/Errors.h"
#include "tests/support/FakeMsgBox.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace files_test;
using testing_support::FakeMsgBox;

namespace {

// A 6 x 4 picture: red left half, blue right half, one green pixel at (5, 3).
QImage sample()
{
    QImage img(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) img.setPixel(x, y, x < 3 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    img.setPixel(5, 3, qRgb(0, 255, 0));
    return img;
}

QByteArray encoded(const QImage& img, const char* format)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    EXPECT_TRUE(w.write(img)) << format;
    return b;
}

// A cursor file: Qt's icon bytes with the directory's type 2 and the hot spot in the entry.
QByteArray cursorBytes(const QImage& img, uint16_t hotX, uint16_t hotY)
{
    QByteArray b = encoded(img.convertToFormat(QImage::Format_ARGB32), "ico");
    b[2] = 2;
    b[10] = char(hotX);
    b[11] = char(hotX >> 8);
    b[12] = char(hotY);
    b[13] = char(hotY >> 8);
    return b;
}

using testing_support::errorOf;

class PictureFiles : public WithKits {
protected:
    void SetUp() override
    {
        WithKits::SetUp();
        optPsdMsg = true;
        API::setLoadContext(&hand.box, &optPsdMsg);
        // Metafiles go through a BMP under the system's temporary folder: one of the test's own.
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(sysTmp.path()));
    }
    void TearDown() override
    {
        qputenv("TMPDIR", oldTmp);
        API::setLoadContext(nullptr, nullptr);
        API::setSaveOptionsDialog({});
        curPic = nullptr;
        WithKits::TearDown();
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString p = tmp.filePath(name);
        QDir().mkpath(QFileInfo(p).path());
        EXPECT_TRUE(writeBytes(p, bytes));
        return p;
    }
    QStringList leftInTemp() const { return QDir(sysTmp.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir tmp, sysTmp;
    QByteArray oldTmp;
    HandOff hand;
    FakeMsgBox boxes;
    bool optPsdMsg = true;
};

} // namespace

// The forms loader: the format comes from the bytes (a ".dib" or a name without an extension
// reads as BMP); an icon is an icon picture, a cursor a cursor with its header's hot spot.
TEST_F(PictureFiles, FormsLoaderReadsItsFormats)
{
    const QImage img = sample();
    struct Case {
        QString name;
        QByteArray bytes;
        int type;
        int tolerance;
    } cases[] = {
        {QStringLiteral("a.bmp"), encoded(img, "bmp"), PICTYPE_BITMAP, 0},
        {QStringLiteral("a.dib"), encoded(img, "bmp"), PICTYPE_BITMAP, 0},
        {QStringLiteral("no extension"), encoded(img, "bmp"), PICTYPE_BITMAP, 0},
        {QStringLiteral("a.jpeg"), encoded(img, "jpeg"), PICTYPE_BITMAP, 60},
        {QStringLiteral("a.ico"), encoded(img.convertToFormat(QImage::Format_ARGB32), "ico"), PICTYPE_ICON, 0},
    };
    for (const Case& c : cases) {
        const gdi::PicturePtr pic = forms::LoadPicture(file(c.name, c.bytes));
        ASSERT_TRUE(pic) << c.name.toStdString();
        EXPECT_EQ(pic->Type(), c.type) << c.name.toStdString();
        EXPECT_EQ(pic->pixelWidth(), 6) << c.name.toStdString();
        EXPECT_EQ(pic->pixelHeight(), 4) << c.name.toStdString();
        if (c.type == PICTYPE_BITMAP && c.tolerance == 0) {
            EXPECT_EQ(picturePixel(pic->Handle(), 0, 0), RGB(255, 0, 0)) << c.name.toStdString();
            EXPECT_EQ(picturePixel(pic->Handle(), 5, 3), RGB(0, 255, 0)) << c.name.toStdString();
        }
    }
    const gdi::PicturePtr cur = forms::LoadPicture(file(QStringLiteral("a.cur"), cursorBytes(img, 4, 2)));
    ASSERT_TRUE(cur);
    EXPECT_EQ(cur->Type(), PICTYPE_ICON);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(cur->Handle()), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 4u);
    EXPECT_EQ(info.yHotspot, 2u);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);

    if (haveImageMagick()) {
        const QString gif = tmp.filePath(QStringLiteral("a.gif"));
        ASSERT_TRUE(img.save(tmp.filePath(QStringLiteral("src.bmp")), "BMP"));
        magick("convert", {tmp.filePath(QStringLiteral("src.bmp")), gif});
        const gdi::PicturePtr pic = forms::LoadPicture(gif);
        ASSERT_TRUE(pic);
        EXPECT_EQ(picturePixel(pic->Handle(), 5, 3), RGB(0, 255, 0));
    }
}

// A 64 x 64 BMP of 8 bits whose colour table holds one colour (red) while its pixels use the
// indices 0 to 255: index (4 x + row) & 255 in each file row, uncompressed or as RLE8 runs.
QByteArray shortTableBmp(bool rle)
{
    QByteArray px;
    for (int row = 0; row < 64; ++row) {
        for (int x = 0; x < 64; ++x) {
            const char index = char((4 * x + row) & 255);
            if (rle) px += '\x01';
            px += index;
        }
        if (rle) px += QByteArray("\0\0", 2); // end of line
    }
    if (rle) px += QByteArray("\0\x01", 2); // end of bitmap
    QByteArray b(14 + 40 + 4, '\0');
    auto put = [&](int at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(b.size() + px.size()), 4);
    put(10, uint32_t(b.size()), 4);
    put(14, 40, 4);
    put(18, 64, 4);
    put(22, 64, 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(30, rle ? 1 : 0, 4); // BI_RLE8
    put(34, uint32_t(px.size()), 4);
    put(46, 1, 4);      // one colour in the table
    put(54, 0xFF0000, 4); // red, as B G R 0
    return b + px;
}

// The pixels of a short table: index 0 is the one colour, every index beyond the table is
// black, the same on every load (nothing from outside the file shows).
TEST_F(PictureFiles, FormsLoaderGivesBlackForIndicesBeyondTheColourTable)
{
    for (const bool rle : {false, true}) {
        const QString path = file(rle ? QStringLiteral("rle8.bmp") : QStringLiteral("plain.bmp"), shortTableBmp(rle));
        const gdi::PicturePtr first = forms::LoadPicture(path);
        const gdi::PicturePtr second = forms::LoadPicture(path);
        ASSERT_TRUE(first && second) << rle;
        ASSERT_EQ(first->pixelWidth(), 64);
        ASSERT_EQ(first->pixelHeight(), 64);
        int wrong = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const int index = (4 * x + (63 - y)) & 255; // the file's rows run bottom up
                const uint32_t want = index == 0 ? RGB(255, 0, 0) : RGB(0, 0, 0);
                const uint32_t a = picturePixel(first->Handle(), x, y), b = picturePixel(second->Handle(), x, y);
                if (a != want || b != want) {
                    if (++wrong < 5) ADD_FAILURE() << (rle ? "RLE8" : "plain") << " at " << x << "," << y << ": " << std::hex << a << " / " << b << ", want " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << (rle ? "RLE8" : "plain");
    }
}

// A 4 x 1 GIF whose table holds red and green while its pixels are the indices 0, 1, 2 and
// 255: the table global or the frame's own (then no global one). The LZW codes are 9 bits,
// each pixel after a clear code, so the table of codes never grows.
QByteArray shortTableGif(bool local)
{
    QByteArray lzw;
    uint32_t acc = 0;
    int bits = 0;
    auto code = [&](uint32_t c) {
        acc |= c << bits;
        for (bits += 9; bits >= 8; bits -= 8, acc >>= 8) lzw += char(acc & 0xFF);
    };
    for (const int index : {0, 1, 2, 255}) {
        code(256);
        code(uint32_t(index));
    }
    code(257);
    if (bits > 0) lzw += char(acc & 0xFF);
    const QByteArray table("\xFF\0\0\0\xFF\0", 6);
    QByteArray g("GIF89a\x04\0\x01\0", 10);
    g += local ? QByteArray("\0\0\0", 3) : QByteArray("\x80\0\0", 3) + table;
    g += QByteArray(",\0\0\0\0\x04\0\x01\0", 9);
    g += local ? QByteArray("\x80", 1) + table : QByteArray("\0", 1);
    g += '\x08';
    g += char(lzw.size());
    g += lzw;
    return g + QByteArray("\0;", 2);
}

// A 4 x 1 icon of `bits` bits (4 or 8) with a table of two entries (red, green) and the pixel
// indices 0, 1, 2 and the highest the depth holds; its mask leaves every pixel opaque.
QByteArray shortTableIcon(int bits)
{
    QByteArray img(40, '\0');
    auto put = [](QByteArray& b, int at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = char(v >> (8 * i));
    };
    put(img, 0, 40, 4);
    put(img, 4, 4, 4);
    put(img, 8, 2, 4); // the colour rows and the mask
    put(img, 12, 1, 2);
    put(img, 14, uint32_t(bits), 2);
    put(img, 32, 2, 4); // two colours in the table
    img += QByteArray("\0\0\xFF\0\0\xFF\0\0", 8);
    img += bits == 8 ? QByteArray("\x00\x01\x02\xFF", 4) : QByteArray("\x01\x2F\0\0", 4);
    img += QByteArray(4, '\0'); // the mask row
    QByteArray ico(22, '\0');
    put(ico, 2, 1, 2);
    put(ico, 4, 1, 2);
    ico[6] = 4;
    ico[7] = 1;
    put(ico, 10, 1, 2);
    put(ico, 12, uint32_t(bits), 2);
    put(ico, 14, uint32_t(img.size()), 4);
    put(ico, 18, 22, 4);
    return ico + img;
}

// GIF frames and icons with short tables: the indices beyond the table are black (not
// transparent, not white), the same on every load.
TEST_F(PictureFiles, FormsLoaderGivesBlackBeyondShortGifAndIconTables)
{
    const struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"global.gif", shortTableGif(false)},
        {"local.gif", shortTableGif(true)},
        {"eight.ico", shortTableIcon(8)},
        {"four.ico", shortTableIcon(4)},
    };
    const QRgb want[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)};
    for (const Case& c : cases) {
        const QString path = file(QString::fromLatin1(c.name), c.bytes);
        const QImage first = forms::Canvas::pictureImage(forms::LoadPicture(path));
        const QImage second = forms::Canvas::pictureImage(forms::LoadPicture(path));
        ASSERT_EQ(first.size(), QSize(4, 1)) << c.name;
        ASSERT_EQ(second.size(), QSize(4, 1)) << c.name;
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(first.pixel(x, 0), want[x]) << c.name << " pixel " << x;
            EXPECT_EQ(second.pixel(x, 0), want[x]) << c.name << " pixel " << x << ", second load";
        }
    }
}

// The size the loader reports is that of the picture it gives unless it reduced the decode:
// a GIF (found by fuzzing) whose 16388 x 1 screen holds a 4 x 1 frame announces another size
// than the picture, which is the whole screen.
TEST_F(PictureFiles, FormsLoaderReportsTheSizeOfItsPicture)
{
    QByteArray gif = shortTableGif(false);
    gif[6] = '\x04';
    gif[7] = '\x40'; // screen width 16388
    const QString path = file(QStringLiteral("wide.gif"), gif);
    QSize full;
    const gdi::PicturePtr pic = forms::LoadPicture(path, QSize(16, 16), &full);
    ASSERT_TRUE(pic);
    EXPECT_EQ(full, QSize(pic->pixelWidth(), pic->pixelHeight()));
    EXPECT_EQ(full.height(), 1);
}

TEST_F(PictureFiles, FormsLoaderErrors)
{
    EXPECT_EQ(forms::LoadPicture(QString()), nullptr);
    EXPECT_EQ(errorOf([&] { forms::LoadPicture(tmp.filePath(QStringLiteral("missing.bmp"))); }), vb::errFileNotFound);
    EXPECT_EQ(errorOf([&] { forms::LoadPicture(tmp.path()); }), vb::errPathFileAccess);
    for (const auto& [name, bytes] : {std::pair{"text.bmp", QByteArray("no picture here")},
                                      {"empty.jpg", QByteArray()},
                                      {"png.bmp", encoded(sample(), "png")}, // not one of its formats
                                      {"cut.bmp", encoded(sample(), "bmp").left(40)}})
        EXPECT_EQ(errorOf([&] { forms::LoadPicture(file(QString::fromLatin1(name), bytes)); }), vb::errInvalidPicture) << name;
}

TEST_F(PictureFiles, SavePictureWritesA24BitBmp)
{
    const gdi::PicturePtr pic = forms::LoadPicture(file(QStringLiteral("in.bmp"), encoded(sample(), "bmp")));
    const QString out = tmp.filePath(QStringLiteral("out.bmp"));
    forms::SavePicture(pic, out);
    const QByteArray b = readBytes(out);
    ASSERT_GE(b.size(), 54);
    EXPECT_EQ(le32(b, 2), uint32_t(b.size()));
    EXPECT_EQ(uint8_t(b[28]), 24);
    QImage back;
    ASSERT_TRUE(QImageReader(out, "bmp").read(&back));
    EXPECT_EQ(back.pixel(5, 3), qRgb(0, 255, 0));
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
    if (haveImageMagick("identify")) {
        EXPECT_EQ(identifySize(out), QStringLiteral("6 4"));
    }
    EXPECT_EQ(errorOf([&] { forms::SavePicture(nullptr, out); }), vb::errObjectNotSet);
}

// LoadPic's choice by extension, in any case; a folder's dot is no extension.
TEST_F(PictureFiles, LoadPicDispatch)
{
    const QByteArray bmp = encoded(sample(), "bmp"), png = encoded(sample(), "png");
    struct Case {
        QString name;
        QByteArray bytes;
        int error; // 0: a 6 x 4 picture
    } cases[] = {
        {QStringLiteral("A.PNG"), png, 0},               // the PNG reader (the forms loader refuses PNG)
        {QStringLiteral("b.Png"), png, 0},
        {QStringLiteral("c.jpeg"), encoded(sample(), "jpeg"), 0},
        {QStringLiteral("d.dib"), bmp, 0},
        {QStringLiteral("e.cur"), cursorBytes(sample(), 1, 1), 0},
        {QStringLiteral("noext"), bmp, 0},
        {QStringLiteral("dir.v1/file"), bmp, 0},
        {QStringLiteral("f.png"), bmp, vb::errInvalidPicture},   // the PNG reader gives Nothing
        {QStringLiteral("g.bmp"), png, vb::errInvalidPicture},   // the forms loader refuses it
        {QStringLiteral("h.tga"), "not a tga", vb::errInvalidPicture},
        {QStringLiteral("i.emf"), "not a metafile", vb::errInvalidPicture},
        {QStringLiteral("j.wmf"), QByteArray(), vb::errInvalidPicture},
    };
    for (const Case& c : cases) {
        const QString p = file(c.name, c.bytes);
        gdi::PicturePtr pic;
        EXPECT_EQ(errorOf([&] { pic = API::LoadPic(p, false); }), c.error) << c.name.toStdString();
        if (!c.error) {
            ASSERT_TRUE(pic) << c.name.toStdString();
            EXPECT_EQ(pic->pixelWidth(), 6) << c.name.toStdString();
        }
    }
    EXPECT_EQ(errorOf([&] { API::LoadPic(tmp.filePath(QStringLiteral("missing.jpg")), false); }), vb::errFileNotFound);
    EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(u' ').toStdString();
}

// Metafiles through a BMP of their own that is gone afterwards, after success and failure.
TEST_F(PictureFiles, LoadPicMetafiles)
{
    const gdi::PicturePtr pic = API::LoadPic(file(QStringLiteral("r.WMF"), wmfRectangle()), false);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->pixelWidth(), 100);
    EXPECT_EQ(pic->pixelHeight(), 80);
    EXPECT_EQ(picturePixel(pic->Handle(), 30, 25), RGB(255, 0, 0));
    EXPECT_EQ(picturePixel(pic->Handle(), 70, 60), RGB(255, 255, 255));
    EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(u' ').toStdString();
    EXPECT_EQ(errorOf([&] { API::LoadPic(file(QStringLiteral("bad.emf"), "junk"), false); }), vb::errInvalidPicture);
    EXPECT_TRUE(leftInTemp().isEmpty());
}

// WBMP: a refused file is an invalid picture (never a blank document carrying the file's name).
TEST_F(PictureFiles, LoadPicWbmp)
{
    // Type 0, 8 x 2 pixels: the first row black on the left half.
    const QByteArray wbmp("\x00\x00\x08\x02\x0F\xFF", 6);
    const gdi::PicturePtr pic = API::LoadPic(file(QStringLiteral("w.WBMP"), wbmp), false);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->pixelWidth(), 8);
    EXPECT_EQ(picturePixel(pic->Handle(), 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(picturePixel(pic->Handle(), 7, 0), RGB(255, 255, 255));
    boxes.clear();
    EXPECT_EQ(errorOf([&] { API::LoadPic(file(QStringLiteral("bad.wbmp"), QByteArray("\x05\x00", 2)), false); }),
              vb::errInvalidPicture);
}

// The PSD layer box: only with both the caller's flag and the option; never after a failure.
TEST_F(PictureFiles, LoadPicPsdBox)
{
    if (!haveImageMagick()) return;
    const QString psd = tmp.filePath(QStringLiteral("rose.psd"));
    magick("convert", {QStringLiteral("rose:"), psd});
    ASSERT_FALSE(HasFailure());
    struct Case {
        bool show, option;
        size_t boxes;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
    for (const Case& c : cases) {
        boxes.clear();
        optPsdMsg = c.option;
        const gdi::PicturePtr pic = API::LoadPic(psd, c.show);
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->pixelWidth(), 70);
        EXPECT_EQ(pic->pixelHeight(), 46);
        ASSERT_EQ(boxes.count(), c.boxes) << c.show << c.option;
        if (c.boxes) {
            EXPECT_EQ(boxes.last().title, QStringLiteral("Експорт PSD из файла"));
            EXPECT_EQ(boxes.last().prompt, strTmp);
            EXPECT_EQ(boxes.last().icon(), forms::vbInformation);
        }
    }
    boxes.clear();
    optPsdMsg = true;
    EXPECT_EQ(errorOf([&] { API::LoadPic(file(QStringLiteral("bad.psd"), "8BPS broken"), true); }), vb::errInvalidPicture);
    EXPECT_EQ(boxes.count(), 0u);
    // A file that opens but whose merged image is cut short: the open error alone, no layer box.
    const QByteArray whole = readBytes(psd);
    EXPECT_EQ(errorOf([&] { API::LoadPic(file(QStringLiteral("cut.psd"), whole.left(whole.size() - 3000)), true); }),
              vb::errInvalidPicture);
    EXPECT_EQ(boxes.count(), 0u);
}

namespace {

class SavePicTest : public PictureFiles {
protected:
    void SetUp() override
    {
        PictureFiles::SetUp();
        paint(im, 7, 5, [](int x, int y) { return x == 6 && y == 4 ? RGB(0, 255, 0) : RGB(200, 10, 30); });
        im.setPicture(im.ImageObject());
        curPic = &im;
    }
    forms::PictureBox im;
};

bool isSaveErrorBox(const forms::MsgBoxCall& c)
{
    return c.title == QStringLiteral("Ошибка сохранения") && c.icon() == forms::vbCritical &&
           c.prompt == QStringLiteral("Не могу сохранить рисунок!\r\nНаверно драйвер коврика от мыши виноват :(");
}

} // namespace

TEST_F(SavePicTest, BmpAndItsFailure)
{
    const QString out = tmp.filePath(QStringLiteral("снимок.BMP"));
    ASSERT_TRUE(API::SavePic(out));
    EXPECT_EQ(saveExt, QStringLiteral("bmp"));
    EXPECT_EQ(boxes.count(), 0u);
    QImage back;
    ASSERT_TRUE(QImageReader(out, "bmp").read(&back));
    EXPECT_EQ(back.size(), QSize(7, 5));
    EXPECT_EQ(back.pixel(6, 4), qRgb(0, 255, 0));
    EXPECT_EQ(back.pixel(0, 0), qRgb(200, 10, 30));
    if (haveImageMagick("identify")) {
        EXPECT_EQ(identifySize(out), QStringLiteral("7 5"));
    }

    // A read-only old file: the box, False, the old file as it was.
    const QString old = file(QStringLiteral("old.bmp"), "old contents");
    ASSERT_EQ(chmod(QFile::encodeName(old).constData(), 0444), 0);
    EXPECT_FALSE(API::SavePic(old));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(isSaveErrorBox(boxes.last()));
    EXPECT_EQ(readBytes(old), QByteArray("old contents"));
    boxes.clear();
    EXPECT_FALSE(API::SavePic(tmp.filePath(QStringLiteral("no folder/a.bmp"))));
    EXPECT_EQ(boxes.count(), 1u);
}

// jpg, gif, png and tga go through the save-options dialog with the path in strTmp; its
// "\-*-/" is a False without a box of SavePic's own.
TEST_F(SavePicTest, SaveOptionsDialogFormats)
{
    QStringList seen;
    QString answer = QStringLiteral("OK!");
    API::setSaveOptionsDialog([&] {
        seen << saveExt + u'|' + strTmp;
        strTmp = answer;
    });
    for (const char* name : {"a.jpg", "b.GIF", "c.Png", "d.tga"}) {
        const QString p = tmp.filePath(QString::fromLatin1(name));
        answer = QStringLiteral("OK!");
        EXPECT_TRUE(API::SavePic(p)) << name;
        answer = QStringLiteral("\\-*-/");
        EXPECT_FALSE(API::SavePic(p)) << name;
    }
    EXPECT_EQ(seen.size(), 8);
    EXPECT_EQ(seen.value(4), QStringLiteral("png|") + tmp.filePath(QStringLiteral("c.Png")));
    EXPECT_EQ(seen.value(1), QStringLiteral("jpg|") + tmp.filePath(QStringLiteral("a.jpg")));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SavePicTest, OtherExtensionsWriteNothing)
{
    for (const char* name : {"photo.jpeg", "a.pcx", "a.psd", "noext"}) {
        const QString p = tmp.filePath(QString::fromLatin1(name));
        EXPECT_FALSE(API::SavePic(p)) << name;
        EXPECT_FALSE(QFileInfo::exists(p)) << name;
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SavePicTest, EmfAndWbmp)
{
    paint(im, 640, 480, [](int x, int y) { return (x + y) % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
    im.setPicture(im.ImageObject());
    const QString emf = tmp.filePath(QStringLiteral("a.EMF"));
    ASSERT_TRUE(API::SavePic(emf));
    const QByteArray b = readBytes(emf);
    ASSERT_GE(b.size(), 108);
    EXPECT_EQ(le32(b, 16), 639u);
    EXPECT_EQ(le32(b, 20), 479u);
    EXPECT_EQ(le32(b, 40), 0x464D4520u);

    paint(im, 16, 8, [](int x, int) { return x < 8 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
    im.setPicture(im.ImageObject());
    const QString wbmp = tmp.filePath(QStringLiteral("a.WBMP"));
    ASSERT_TRUE(API::SavePic(wbmp));
    EXPECT_EQ(readBytes(wbmp).left(4), QByteArray("\x00\x00\x10\x08", 4));
    EXPECT_EQ(boxes.count(), 0u);

    // Without the kit: the save-error box and False.
    QTemporaryDir empty;
    kits::setKitFolder(empty.path());
    kits::picSaveKit().unbind();
    EXPECT_FALSE(API::SavePic(tmp.filePath(QStringLiteral("b.emf"))));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(isSaveErrorBox(boxes.last()));
}
