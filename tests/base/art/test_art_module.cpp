// Finding the pictures in the program folder and the pointers' hot spots.
#include "base/Art.h"

#include <gtest/gtest.h>

namespace {

// Points the program folder at the build's program folder for one test.
class BuildHome {
public:
    // Both members read the environment before the body overwrites it. qgetenv gives an empty
    // array for an unset variable as well as for an empty one, so had_ is needed to tell them
    // apart.
    BuildHome() : old_(qgetenv("GRABBO_HOME")), had_(qEnvironmentVariableIsSet("GRABBO_HOME"))
    {
        qputenv("GRABBO_HOME", qgetenv("GRABBO_BUILD_DIR"));
    }
    ~BuildHome()
    {
        // A variable that was not set is removed again, not left behind as an empty string.
        if (had_) qputenv("GRABBO_HOME", old_);
        else qunsetenv("GRABBO_HOME");
    }

private:
    QByteArray old_;
    bool had_;
};

} // namespace

TEST(ArtModule, FindsThePicturesOfTheProgramFolder)
{
    BuildHome home;
    EXPECT_EQ(Art::ArtPath(QStringLiteral("Small")), qEnvironmentVariable("GRABBO_BUILD_DIR") + QStringLiteral("/art/Small.png"));
    EXPECT_EQ(Art::LoadArt(QStringLiteral("Small")).size(), QSize(602, 13));
    EXPECT_EQ(Art::LoadArt(QStringLiteral("men")).size(), QSize(14, 15));
    EXPECT_TRUE(Art::LoadArt(QStringLiteral("no such picture")).isNull());
}

TEST(ArtModule, HotSpotsFromThePictureOrTheCentre)
{
    BuildHome home;
    EXPECT_EQ(Art::ArtHotspot(Art::LoadArt(QStringLiteral("Karand"))), QPoint(1, 15));
    EXPECT_EQ(Art::ArtHotspot(Art::LoadArt(QStringLiteral("krest"))), QPoint(15, 15));

    QImage plain(32, 32, QImage::Format_ARGB32);
    // Without hot spot texts the centre is used: 32 / 2 = 16.
    EXPECT_EQ(Art::ArtHotspot(plain), QPoint(16, 16));
    plain.setText(QStringLiteral("HotspotX"), QStringLiteral("40")); // outside the picture
    plain.setText(QStringLiteral("HotspotY"), QStringLiteral("3"));
    // X = 40 lies beyond the width of 32, and the valid Y = 3 is not used alone: both coordinates
    // fall back to the centre.
    EXPECT_EQ(Art::ArtHotspot(plain), QPoint(16, 16));
    plain.setText(QStringLiteral("HotspotX"), QStringLiteral("x"));
    // Text that is not a number falls back the same way.
    EXPECT_EQ(Art::ArtHotspot(plain), QPoint(16, 16));
}
