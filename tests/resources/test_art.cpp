// The pictures drawn at build time: every file there at its size, crisp (no half-transparent
// pixels), the menu strip's pieces where the menus look for them, the pointers' hot spots on
// the pointer, the palette's layout.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The variable is read at run time; when it is unset the path becomes /art at the root, and the
// folder printed by the first test reveals that.
QString artDir()
{
    return qEnvironmentVariable("GRABBO_BUILD_DIR") + QStringLiteral("/art");
}

// A file that is missing or unreadable yields a null image, and the conversion keeps it null, so
// callers check isNull() or the size before reading pixels. The common format gives every picture
// four bytes a pixel with straight alpha.
QImage load(const QString& name)
{
    QImage img(artDir() + u'/' + name + QStringLiteral(".png"));
    return img.convertToFormat(QImage::Format_ARGB32);
}

struct Expected {
    const char* name;
    int w, h;
};

// The width also selects pictures: the test for repeats takes the entries 16 wide, so a new entry
// of that width joins it automatically.
const Expected kFiles[] = {
    {"TBFile1", 16, 16},     {"TBFile2", 16, 16},     {"TBFile3", 16, 16},     {"TBFile4", 16, 16},
    {"TBFile5", 16, 16},     {"TBFile6", 16, 16},     {"TBEdit1", 16, 16},     {"TBEdit2", 16, 16},
    {"TBEdit3", 16, 16},     {"TBEdit4", 16, 16},     {"TBEdit5", 16, 16},     {"TBEdit6", 16, 16},
    {"TBCapture1", 16, 16},  {"TBCapture2", 16, 16},  {"TBCapture3", 16, 16},  {"TBCapture4", 16, 16},
    {"TBCapture5", 16, 16},  {"TBCapture6", 16, 16},  {"TBPicture1", 16, 16},  {"TBPicture2", 16, 16},
    {"TBPicture3", 16, 16},  {"TBPicture4", 16, 16},  {"TBPicture5", 16, 16},  {"TBPicture6", 16, 16},
    {"TBPicture7", 16, 16},  {"TBPicture8", 16, 16},  {"TBPicture9", 16, 16},  {"TBPicture10", 16, 16},
    {"iPenc", 16, 16},       {"iLastik", 16, 16},     {"iPipetka", 16, 16},    {"iLine", 16, 16},
    {"iCirc", 16, 16},       {"iRamka", 16, 16},      {"iSel", 16, 16},        {"iText", 16, 16},
    {"iFlood", 16, 16},      {"iRazm", 16, 16},       {"iBrizg", 16, 16},      {"iStamp", 16, 16},
    {"Karand", 32, 32},      {"Lastik", 32, 32},      {"pipetka", 32, 32},     {"linii", 32, 32},
    {"krug", 32, 32},        {"pramoug", 32, 32},     {"vydelenie", 32, 32},   {"TextAdd", 32, 32},
    {"flood", 32, 32},       {"krest", 32, 32},       {"brizg", 32, 32},       {"StampAdd", 32, 32},
    {"mov", 32, 32},         {"men", 14, 15},         {"PicSelColor", 56, 115}, {"obrBG", 99, 120},
    {"Small", 602, 13},
};

// The buttons, tool pictures and pointers: drawn on a transparent ground, never blank.
bool isIcon(const QString& n)
{
    // These three are exempt only from the check for transparent pixels; the size, crispness and
    // not-blank checks still apply to them.
    return !(n == u"PicSelColor" || n == u"obrBG" || n == u"Small");
}

const char* const kPointers[] = {"Karand", "Lastik", "pipetka", "linii", "krug", "pramoug", "vydelenie",
                                 "TextAdd", "flood", "krest", "brizg", "StampAdd", "mov"};

} // namespace

TEST(Art, EveryPictureIsThereAtItsSizeAndCrisp)
{
    for (const Expected& e : kFiles) {
        const QString name = QString::fromLatin1(e.name);
        const QImage img = load(name);
        // ASSERT ends the whole test at the first missing file, while the EXPECT checks below let
        // the loop go on to the other pictures.
        ASSERT_FALSE(img.isNull()) << e.name << " missing in " << artDir().toStdString();
        EXPECT_EQ(img.size(), QSize(e.w, e.h)) << e.name;
        int opaque = 0, clear = 0, partial = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Alpha 255 counts as opaque and 0 as clear; anything from 1 to 254 is partial,
                // and one such pixel is enough to fail the picture.
                const int a = qAlpha(img.pixel(x, y));
                (a == 255 ? opaque : a == 0 ? clear : partial)++;
            }
        EXPECT_EQ(partial, 0) << e.name << ": antialiased edges";
        EXPECT_GT(opaque, 0) << e.name << ": blank";
        if (isIcon(name)) {
            EXPECT_GT(clear, 0) << e.name << ": no transparent ground";
        }
    }
}

TEST(Art, ToolbarAndToolPicturesAreAllDifferent)
{
    QSet<QByteArray> seen;
    for (const Expected& e : kFiles) {
        if (e.w != 16) continue;
        const QImage img = load(QString::fromLatin1(e.name));
        // The array is a copy, so it outlives img. A row of 16 pixels is 64 bytes without padding,
        // 1024 in all. Colours stored under transparent pixels are compared too.
        const QByteArray bytes(reinterpret_cast<const char*>(img.constBits()), int(img.sizeInBytes()));
        EXPECT_FALSE(seen.contains(bytes)) << e.name << " repeats an earlier picture";
        seen.insert(bytes);
    }
}

TEST(Art, MenuStripHoldsFortyThreePiecesAfterOnePixelLines)
{
    const QImage strip = load(QStringLiteral("Small"));
    ASSERT_EQ(strip.size(), QSize(602, 13));
    constexpr int H = 13, kPieces = 43, kSeparatorPiece = 6; // sep5 of the File menu
    // Each piece takes 14 columns, one for the line and 13 for the square: 43 * 14 = 602. Piece 6
    // has its line at x = 84 and its square at 85 to 97.
    ASSERT_EQ(kPieces * (H + 1), strip.width());
    QSet<QByteArray> seen;
    for (int n = 0; n < kPieces; ++n) {
        // the line before the piece
        for (int y = 0; y < H; ++y) EXPECT_EQ(strip.pixel(n * (H + 1), y), qRgb(128, 128, 128)) << n;
        // the piece: the square at x = n * (H + 1) + 1
        const QImage piece = strip.copy(n * (H + 1) + 1, 0, H, H);
        int drawn = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < H; ++x) drawn += qAlpha(piece.pixel(x, y)) == 255;
        // Leaving the loop round here keeps the empty piece away from both the minimum of drawn
        // pixels and the search for repeats.
        if (n == kSeparatorPiece) {
            EXPECT_EQ(drawn, 0) << "the separator's piece is empty";
            continue;
        }
        EXPECT_GT(drawn, 10) << "piece " << n;
        const QByteArray bytes(reinterpret_cast<const char*>(piece.constBits()), int(piece.sizeInBytes()));
        EXPECT_FALSE(seen.contains(bytes)) << "piece " << n << " repeats an earlier piece";
        seen.insert(bytes);
    }
    // Taken without its alpha channel (a picture box), the ground is the menu grey.
    const QImage rgb = QImage(artDir() + QStringLiteral("/Small.png")).convertToFormat(QImage::Format_RGB32);
    // x = 6 * 14 + 7 = 91 and y = 6 is the centre of the empty separator piece, so the colour read
    // is the ground and not part of a drawing.
    EXPECT_EQ(rgb.pixel(6 * (H + 1) + 7, 6), qRgb(192, 192, 192));
}

TEST(Art, PointerHotSpotsLieOnThePointer)
{
    for (const char* name : kPointers) {
        const QImage raw(artDir() + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
        bool okX = false, okY = false;
        // A missing text entry gives an empty string, for which toInt reports failure through okX;
        // without that flag it would pass for a hot spot at 0.
        const int hx = raw.text(QStringLiteral("HotspotX")).toInt(&okX);
        const int hy = raw.text(QStringLiteral("HotspotY")).toInt(&okY);
        ASSERT_TRUE(okX && okY) << name << ": no hot spot";
        // The range is checked before pixel() is called, since a position outside the image has no
        // valid colour to read.
        ASSERT_TRUE(hx >= 0 && hx < 32 && hy >= 0 && hy < 32) << name;
        const QImage img = raw.convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(img.pixel(hx, hy)), 255) << name << ": hot spot on a transparent pixel";
    }
}

TEST(Art, PaletteRunsBlackHueWhiteAcrossAndThroughTheHuesDown)
{
    const QImage pal = load(QStringLiteral("PicSelColor"));
    ASSERT_EQ(pal.size(), QSize(56, 115));
    // Starting below every real hue lets the first row, red with hue 0, pass the comparison.
    int lastHue = -1;
    for (int y = 0; y < pal.height(); ++y) {
        // The mask drops the alpha byte, so only the colour is compared.
        EXPECT_EQ(pal.pixel(0, y) & 0xFFFFFF, 0u) << y;          // black at the left
        EXPECT_EQ(pal.pixel(55, y) & 0xFFFFFF, 0xFFFFFFu) << y;  // white at the right
        const QColor mid = QColor::fromRgb(pal.pixel(28, y));   // the pure hue in the middle
        // A largest channel of 255 and a smallest of 0 mean full brightness and full saturation,
        // so the hue read below is defined.
        EXPECT_EQ(std::max({mid.red(), mid.green(), mid.blue()}), 255) << y;
        EXPECT_EQ(std::min({mid.red(), mid.green(), mid.blue()}), 0) << y;
        // Neighbouring rows may share a hue, but it may not fall; a palette that wrapped round to
        // red (hue 0) at the bottom would fail here.
        EXPECT_GE(mid.hsvHue(), lastHue) << "row " << y << ": the hue goes back";
        lastHue = mid.hsvHue();
        // darker to the left of the middle, lighter to the right
        EXPECT_LT(qGray(pal.pixel(14, y)), qGray(pal.pixel(28, y))) << y;
        EXPECT_GT(qGray(pal.pixel(42, y)), qGray(pal.pixel(28, y))) << y;
    }
    EXPECT_EQ(pal.pixel(28, 0) & 0xFFFFFF, 0xFF0000u); // red at the top
    // After the loop lastHue belongs to the bottom row, so this makes the rows cover most of the
    // colour circle.
    EXPECT_GT(lastHue, 300);                          // magenta towards red at the bottom
}

TEST(Art, BackgroundTextureIsFaintGreyStripes)
{
    const QImage bg = load(QStringLiteral("obrBG"));
    ASSERT_EQ(bg.size(), QSize(99, 120));
    QSet<QRgb> rows;
    for (int y = 0; y < bg.height(); ++y) {
        const QRgb first = bg.pixel(0, y);
        // Comparing each pixel with the first of its row proves the stripes horizontal, and lets
        // that one pixel stand for the row below.
        for (int x = 1; x < bg.width(); ++x) ASSERT_EQ(bg.pixel(x, y), first) << "row " << y << " not one colour";
        EXPECT_EQ(qRed(first), qGreen(first));
        EXPECT_EQ(qGreen(first), qBlue(first));
        // The channels were just found equal, so red alone is enough: greys from 188 to 196 pass.
        EXPECT_LE(std::abs(qRed(first) - 192), 4) << y;
        rows.insert(first);
    }
    // The set holds distinct greys, so at least four of the nine allowed must occur.
    EXPECT_GT(rows.size(), 3); // stripes, not a flat fill
}
