// The metafile and JPEG kit: its core on pixels and bytes, and libPicSave.so through the
// binder, checked against ImageMagick, emf2svg-conv and libEMF.
#include "FilesTestUtil.h"
#include "LibEmfFixture.h"
#include "tests/support/Errors.h"

#include "imaging/kits/PicSave/PicSaveCore.h"
#include "platform/runtime/RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>

using namespace files_test;

namespace {

// A picture with four coloured quarters and a grey ramp in the last row.
uint32_t quarters(int x, int y, int w, int h)
{
    if (y == h - 1) return RGB(x * 255 / (w - 1), x * 255 / (w - 1), x * 255 / (w - 1));
    if (x < w / 2) return y < h / 2 ? RGB(255, 0, 0) : RGB(0, 0, 255);
    return y < h / 2 ? RGB(0, 160, 0) : RGB(250, 250, 40);
}

int channelDiff(QRgb a, uint32_t colorref)
{
    const int r = int(colorref & 0xFF), g = int((colorref >> 8) & 0xFF), b = int((colorref >> 16) & 0xFF);
    return std::max({std::abs(qRed(a) - r), std::abs(qGreen(a) - g), std::abs(qBlue(a) - b)});
}

picsave::Pixels bmpPixels(const QString& path)
{
    picsave::Pixels p;
    QImage img;
    QImageReader r(path, "bmp");
    if (!r.read(&img)) return p;
    img = img.convertToFormat(QImage::Format_RGB32);
    p.width = img.width();
    p.height = img.height();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.px.push_back(img.pixel(x, y) & 0xFFFFFF);
    return p;
}

// With GRABBO_FUZZ_SEEDS set (scripts/fuzz), the metafiles of these tests become seeds of the
// metafile fuzz target.
void saveSeed(const QString& file)
{
    const QByteArray dir = qgetenv("GRABBO_FUZZ_SEEDS");
    if (dir.isEmpty()) return;
    const QString folder = QFile::decodeName(dir) + QStringLiteral("/metafile");
    QDir().mkpath(folder);
    QFile::copy(file, folder + u'/' + QFileInfo(file).fileName());
}

class PicSaveKit : public WithKits {
protected:
    QString path(const char* name) const { return tmp.filePath(QString::fromUtf8(name)); }
    QTemporaryDir tmp;
    forms::PictureBox box;
};

} // namespace

// JPEG: the top-left w x h of the context, baseline with full-resolution chroma, the quality
// telling the size; ImageMagick reads the file back.
TEST_F(PicSaveKit, JpegOfTheContextsPicture)
{
    const int w = 37, h = 23;
    paint(box, w + 5, h + 4, [&](int x, int y) { return x < w && y < h ? quarters(x, y, w, h) : RGB(0, 0, 0); });
    const QString q90 = path("снимок 90.jpg"), q10 = path("q10.jpg"), q100 = path("q100.jpg");
    ASSERT_EQ(PicSave::ConvertToJpeg(box.hDC(), q90, 90, w, h), 0);
    ASSERT_EQ(PicSave::ConvertToJpeg(box.hDC(), q10, 10, w, h), 0);
    ASSERT_EQ(PicSave::ConvertToJpeg(box.hDC(), q100, 100, w, h), 0);
    EXPECT_LT(QFileInfo(q10).size(), QFileInfo(q100).size());
    EXPECT_LT(QFileInfo(q90).size(), QFileInfo(q100).size());

    QImage img;
    ASSERT_TRUE(QImageReader(q90, "jpeg").read(&img));
    ASSERT_EQ(img.size(), QSize(w, h));
    for (const auto& [x, y] : {std::pair{3, 3}, {30, 3}, {3, 18}, {30, 18}, {25, 5}})
        EXPECT_LE(channelDiff(img.pixel(x, y), quarters(x, y, w, h)), 12) << x << "," << y;

    const QByteArray bytes = readBytes(q90);
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xC0", 2))) << "baseline frame";
    EXPECT_FALSE(bytes.contains(QByteArray("\xFF\xC2", 2))) << "no progressive frame";
    if (!haveImageMagick("identify")) return;
    EXPECT_EQ(identifySize(q90), QStringLiteral("37 23"));
    EXPECT_EQ(magick("identify", {QStringLiteral("-format"), QStringLiteral("%[jpeg:sampling-factor]"), q90}).trimmed(),
              QStringLiteral("1x1,1x1,1x1"));
}

TEST_F(PicSaveKit, JpegRefusalsLeaveTheOldFile)
{
    paint(box, 8, 8, [](int, int) { return RGB(1, 2, 3); });
    const QString target = path("old.jpg");
    ASSERT_TRUE(writeBytes(target, "old"));
    struct Case {
        HDC dc;
        int quality, w, h;
        int32_t status;
    } cases[] = {
        {box.hDC(), 101, 8, 8, picsave::kBadArguments},
        {box.hDC(), -1, 8, 8, picsave::kBadArguments},
        {box.hDC(), 50, 0, 8, picsave::kBadArguments},
        {box.hDC(), 50, 8, -3, picsave::kBadArguments},
        {nullptr, 50, 8, 8, picsave::kNoPicture},
    };
    for (const Case& c : cases) EXPECT_EQ(PicSave::ConvertToJpeg(c.dc, target, c.quality, c.w, c.h), c.status);
    EXPECT_EQ(readBytes(target), QByteArray("old"));
    EXPECT_EQ(PicSave::ConvertToJpeg(box.hDC(), path("no such folder/a.jpg"), 50, 8, 8), picsave::kWriteFailed);
}

// EMF: header record 1 with the signature at 40, one stretched DIB of the picture, EOF; emf2svg
// (Debian's converter) places an image of w x h at the origin, and our reading gives the pixels
// back unchanged.
TEST_F(PicSaveKit, EmfOfTheContextsPicture)
{
    const int w = 64, h = 48;
    paint(box, w, h, [&](int x, int y) { return quarters(x, y, w, h); });
    const QString emf = path("рисунок.emf");
    ASSERT_EQ(PicSave::ConvertToMetaFile(box.hDC(), emf, w, h), 0);
    const QByteArray b = readBytes(emf);
    ASSERT_GE(b.size(), 108 + 120 + 20);
    EXPECT_EQ(le32(b, 0), 1u);
    EXPECT_EQ(le32(b, 40), 0x464D4520u);
    EXPECT_EQ(le32(b, 48), uint32_t(b.size()));
    EXPECT_EQ(le32(b, 52), 3u);
    EXPECT_EQ(le32(b, 16), uint32_t(w - 1));
    EXPECT_EQ(le32(b, 20), uint32_t(h - 1));
    EXPECT_EQ(le32(b, 108), 81u); // EMR_STRETCHDIBITS
    EXPECT_EQ(le32(b, b.size() - 20), 14u); // EMR_EOF

    saveSeed(emf);
    const QString bmp = path("back.bmp");
    ASSERT_EQ(PicSave::MetaFileToBitMap(emf, bmp), 0);
    const picsave::Pixels back = bmpPixels(bmp);
    ASSERT_EQ(back.width, w);
    ASSERT_EQ(back.height, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = quarters(x, y, w, h);
            ASSERT_EQ(back.at(x, y), (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF)) << x << "," << y;
        }

    const QString emf2svg = testing_support::requireTool(QStringLiteral("emf2svg-conv"));
    if (emf2svg.isEmpty()) return;
    const QString svg = path("conv.svg");
    const testing_support::ToolRun conv = testing_support::runTool(emf2svg, {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg});
    ASSERT_TRUE(conv.ok()) << conv.why();
    const QString text = QString::fromUtf8(readBytes(svg));
    const QRegularExpression image(QStringLiteral("<image width=\"([0-9.]+)\" height=\"([0-9.]+)\" x=\"([0-9.]+)\" y=\"([0-9.]+)\""));
    const auto m = image.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.left(400).toStdString();
    EXPECT_EQ(m.captured(1).toDouble(), w);
    EXPECT_EQ(m.captured(2).toDouble(), h);
    EXPECT_EQ(m.captured(3).toDouble(), 0);
    EXPECT_EQ(m.captured(4).toDouble(), 0);
}

// Metafiles of other writers: an EMF drawn with libEMF and a WMF written word by word, each a
// BMP at the metafile's own size (the EMF's frame of 100 x 80 pixels, on which libEMF's
// reference device of fewer pixels an inch is stretched) with the shapes where they were drawn,
// on white.
TEST_F(PicSaveKit, MetafilesOfOtherWritersBecomeBitmaps)
{
    const QString emf = path("libemf.emf"), wmf = path("words.wmf");
    ASSERT_TRUE(writeLibEmfRectangles(emf));
    ASSERT_TRUE(writeBytes(wmf, wmfRectangle()));
    struct Probe {
        int x, y;
        uint32_t rgb;
    };
    struct Case {
        QString file;
        int w, h;
        std::vector<Probe> probes;
    } cases[] = {
        {emf, 100, 80, {{30, 25, 0xFF0000}, {75, 45, 0x0000FF}, {5, 5, 0xFFFFFF}, {55, 60, 0xFFFFFF}, {5, 60, 0xFFFFFF}, {84, 67, 0x0000FF}}},
        {wmf, 100, 80, {{30, 25, 0xFF0000}, {11, 11, 0xFF0000}, {48, 38, 0xFF0000}, {5, 5, 0xFFFFFF}, {70, 60, 0xFFFFFF}, {55, 25, 0xFFFFFF}}},
    };
    for (const Case& c : cases) {
        saveSeed(c.file);
        const QString bmp = c.file + QStringLiteral(".bmp");
        ASSERT_EQ(PicSave::MetaFileToBitMap(c.file, bmp), 0) << c.file.toStdString();
        const picsave::Pixels p = bmpPixels(bmp);
        ASSERT_EQ(p.width, c.w) << c.file.toStdString();
        ASSERT_EQ(p.height, c.h);
        for (const Probe& pr : c.probes) EXPECT_EQ(p.at(pr.x, pr.y), pr.rgb) << c.file.toStdString() << " " << pr.x << "," << pr.y;
        if (haveImageMagick("identify")) {
            EXPECT_EQ(identifySize(bmp), QStringLiteral("%1 %2").arg(c.w).arg(c.h));
        }
    }
}

// Files that are no metafile, or claim more than the readers take, give a status and no BMP;
// a BMP already at the target stays as it was.
TEST_F(PicSaveKit, MetafileRefusals)
{
    // Our own EMF of 4 x 4 pixels claiming a frame of about 200000 x 200000 pixels.
    paint(box, 4, 4, [](int, int) { return RGB(0, 0, 0); });
    ASSERT_EQ(PicSave::ConvertToMetaFile(box.hDC(), path("small.emf"), 4, 4), 0);
    QByteArray huge = readBytes(path("small.emf"));
    for (int at : {32, 36})
        for (int i = 0; i < 4; ++i) huge[at + i] = char(5291666 >> (8 * i));
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t status;
    } cases[] = {
        {"text.emf", "just some text, not a picture at all", picsave::kNotAMetafile},
        {"empty.wmf", "", picsave::kNotAMetafile},
        {"huge.emf", huge, picsave::kTooLarge},
    };
    const QString target = path("keep.bmp");
    for (const Case& c : cases) {
        ASSERT_TRUE(writeBytes(target, "old"));
        ASSERT_TRUE(writeBytes(path(c.name), c.bytes));
        EXPECT_EQ(PicSave::MetaFileToBitMap(path(c.name), target), c.status) << c.name;
        EXPECT_EQ(readBytes(target), QByteArray("old")) << c.name;
    }
    EXPECT_EQ(PicSave::MetaFileToBitMap(path("none.emf"), target), picsave::kReadFailed);
}

// Files the metafile fuzz target found: against the earlier converters an EMF header whose
// description lies outside it, a WMF whose first record made a font layer free memory, a WMF
// claiming a record of 3 GB; against the player (in findings/) a path whose points lie far off
// the picture (once a fill over billions of rows) and an ellipse at the ends of the 32-bit
// range (once an overflow), a polygon whose rows lie beyond the int range (once an undefined
// conversion). Each is refused or converted without harm.
TEST_F(PicSaveKit, FuzzFindings)
{
    struct Case {
        const char* name;
        const char* base64;
    } cases[] = {
        {"description.emf",
         "AQAAAIgAAAAAAAAA4gAAAFQAAABDAAAAAAAAAAAAAABWCgAARQgAACBFTUYAANfEAAAAAAAAAAAAAAAAAAAAAAABAAAAiAAAAAEAIAEAAAkAAAAD"
         "AAAADgAAAGwAAAAAAAAAAAQAAAADAAAAAAAAAABUAAAAAAAAAEABAADw//////////////////////////////////////////////////////////"
         "//////////////////zkAAAAAAAAAAAAAYRAAFg6BAABUAAAAAAAAAEABAADwAAAAAAAAAAAAAAAAAAAAAOIEAQAAAIgAAAD1AAAAAAAAAICpAwBHAHI"
         "AYQBiAAAA"},
        {"fontfree.wmf",
         "183GmgAAAAAAAGQAUABgAAAAAABFVwEACQAAAzQAAAACAAgAAAAAAAUAAAALAgAAAAAFAAAADAJQAGQABwAAAPwCAAD/AAAAAAAEAAAALQEAAAgAAAD6"
         "AgUAAAAAAAAAAAAEAAAALQEBAAcAAAAbBCgAMgAKAAoAAwAAAAAA"},
        {"maxrecord.wmf",
         "183GmgAAAAAAAGQAUABgAAAAAABFVwEACQAAAzQAAAACAAgBAGEQAEfOwAB3aW5mb250AAAADAJQ/////wAAAPwCAAD/AAAAAAAEAAAALQEAAAgAAAD6"
         "AgUAAAAAAAAAAAAEAAAALQEBAAcAAAAbBCgAMgAKAAoAAwAAAAAA"},
    };
    std::vector<std::pair<QString, QByteArray>> files;
    for (const Case& c : cases) files.emplace_back(QString::fromLatin1(c.name), QByteArray::fromBase64(c.base64));
    const QString findings = QString::fromUtf8(qgetenv("GRABBO_TEST_DATA")) + QStringLiteral("/imaging/files/findings");
    for (const QString& name : QDir(findings).entryList(QDir::Files)) files.emplace_back(name, readBytes(findings + u'/' + name));
    ASSERT_GE(files.size(), 6u);
    for (const auto& [name, bytes] : files) {
        const QString file = tmp.filePath(name), bmp = path("out.bmp");
        ASSERT_TRUE(writeBytes(file, bytes));
        QFile::remove(bmp);
        const int32_t st = PicSave::MetaFileToBitMap(file, bmp);
        EXPECT_TRUE(st == picsave::kOk || st == picsave::kNotAMetafile) << name.toStdString() << " " << st;
        EXPECT_EQ(QFileInfo::exists(bmp), st == picsave::kOk) << name.toStdString();
    }
}

TEST_F(PicSaveKit, MissingKitRaisesInTheCaller)
{
    QTemporaryDir empty;
    kits::setKitFolder(empty.path());
    kits::picSaveKit().unbind();
    EXPECT_EQ(testing_support::errorOf([&] { PicSave::MetaFileToBitMap(path("a.emf"), path("a.bmp")); }), vb::errFileNotFound);
}
