// The files that the build puts into the program folder for this part: the five sounds and
// the default stamp.
#include "base/Sounds.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using testing_support::buildProgramFolder;

TEST(DefaultFiles, TheFiveSoundsArePlayableShortSounds)
{
    const QString folder = buildProgramFolder();
    ASSERT_FALSE(folder.isEmpty());
    qputenv("GRABBO_HOME", QFile::encodeName(folder));
    modSounds::SetDefSounds();
    qunsetenv("GRABBO_HOME");
    const char* names[5] = {"Run.wav", "Close.wav", "Capture.wav", "Click.wav", "End.wav"};
    sound::setOutput(sound::Output::Silent);
    testing_support::FakeMsgBox boxes;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(modSounds::DefSounds[i], folder + QStringLiteral("/sounds/") + QLatin1String(names[i]));
        cMusic player;
        ASSERT_TRUE(player.musicLoad(modSounds::DefSounds[i])) << names[i];
        const vb::Long ms = player.musicLength();
        EXPECT_GT(ms, 20) << names[i];
        EXPECT_LT(ms, 1000) << names[i];
    }
    EXPECT_EQ(boxes.count(), 0u);
    sound::setOutput(sound::Output::Automatic);
}

TEST(DefaultFiles, TheStampIsA32By32IconWithATransparentOutside)
{
    const QString path = buildProgramFolder() + QStringLiteral("/Stamps/FACE.ICO");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = f.readAll();
    // One 32-bit 32x32 image: header, entry, BITMAPINFOHEADER, colours, AND mask.
    ASSERT_EQ(bytes.size(), 6 + 16 + 40 + 32 * 32 * 4 + 32 * 4);
    EXPECT_EQ(bytes.left(6), QByteArray("\0\0\1\0\1\0", 6));
    const QImage img(path);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "corner outside the face";
    EXPECT_EQ(qAlpha(img.pixel(16, 5)), 255);
    const QRgb cheek = img.pixel(7, 18);
    EXPECT_GT(qRed(cheek), 200);
    EXPECT_GT(qGreen(cheek), 160);
    EXPECT_LT(qBlue(cheek), 100) << "the face is yellow";
    // The AND mask (the last 128 bytes, bottom row first) is set exactly where alpha is 0.
    const QByteArray mask = bytes.right(128);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool set = (static_cast<unsigned char>(mask[(31 - y) * 4 + x / 8]) >> (7 - x % 8)) & 1;
            EXPECT_EQ(set, qAlpha(img.pixel(x, y)) == 0) << x << "," << y;
        }
}
