// The sounds as the program plays them: the commands the player sends (recorded by the
// silent sink), the alias made of the clock, and the boxes of a file that cannot be played.
#include "base/Sounds.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/SoundFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modSounds;
using testing_support::FakeMsgBox;
using testing_support::ManualClock;

namespace {

class SoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sound::setOutput(sound::Output::Silent);
        resetMusicPlayer(); // the player as the program starts with it: no alias yet
        sound::setCommandObserver([this](const sound::Command& c, const sound::Reply&) { log.push_back(c.text()); });
        wav = dir.filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(testing_support::writeBytes(wav, testing_support::makeWav(8000, 1, 16, 12000))); // 1.5 s
    }
    void TearDown() override
    {
        resetMusicPlayer();
        sound::setCommandObserver({});
        sound::setOutput(sound::Output::Automatic);
    }
    QTemporaryDir dir;
    QString wav;
    std::vector<QString> log;
};

std::vector<QString> lines(std::initializer_list<QString> l) { return l; }

} // namespace

TEST_F(SoundsTest, PlaySndClosesOpensSetsAndPlays)
{
    ManualClock clock(43200.0);
    FakeMsgBox boxes;
    PlaySnd(wav);
    const QString prev = MusicPlayer().alias();
    EXPECT_EQ(prev, QStringLiteral("A8C0"));
    // A second click 100 ms later cuts the first sound off and starts from the beginning,
    // under the same alias: the earlier device is closed first.
    clock.advance(100);
    PlaySnd(wav);
    EXPECT_EQ(log, lines({QStringLiteral("close "), QStringLiteral("open \"%1\" alias A8C0").arg(wav),
                          QStringLiteral("set A8C0 time format milliseconds"), QStringLiteral("play A8C0"),
                          QStringLiteral("close A8C0"), QStringLiteral("open \"%1\" alias A8C0").arg(wav),
                          QStringLiteral("set A8C0 time format milliseconds"), QStringLiteral("play A8C0")}));
    EXPECT_EQ(MusicPlayer().musicPosition(), 0);
    EXPECT_EQ(boxes.count(), 0u) << "the silent sink shows nothing";
}

TEST_F(SoundsTest, AliasIsTheRoundedSecondsSinceMidnightInHex)
{
    struct Case {
        double seconds;
        const char* alias;
    } cases[] = {{0.0, "0"}, {43200.0, "A8C0"}, {43200.5, "A8C0"}, {43201.5, "A8C2"}, {59.4, "3B"}, {86399.7, "15180"}};
    ManualClock clock;
    for (const Case& c : cases) {
        clock.setSeconds(c.seconds);
        cMusic player;
        EXPECT_TRUE(player.musicLoad(wav)) << c.seconds;
        EXPECT_EQ(player.alias(), QLatin1String(c.alias)) << c.seconds;
    }
}

TEST_F(SoundsTest, PlayerState)
{
    ManualClock clock(100.0);
    FakeMsgBox boxes;
    cMusic& p = MusicPlayer();
    ASSERT_TRUE(p.musicLoad(wav));
    EXPECT_EQ(p.musicLength(), 1500);
    EXPECT_FALSE(p.musicIsPl());
    p.musicPlay();
    EXPECT_TRUE(p.musicIsPl());
    clock.advance(600);
    EXPECT_EQ(p.musicPosition(), 600);
    p.musicPause();
    EXPECT_FALSE(p.musicIsPl()) << "paused is not playing";
    p.musicPlay();
    clock.advance(2000);
    EXPECT_FALSE(p.musicIsPl()) << "played to its end";
    EXPECT_EQ(p.musicPosition(), 1500);
    p.musicStop();
    p.musicClose();
    EXPECT_FALSE(p.musicIsPl()) << "closed: silent, no box";
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(SoundsTest, FolderGivesThreeBoxes)
{
    ManualClock clock(43200.0);
    FakeMsgBox boxes;
    PlaySnd(dir.path());
    ASSERT_EQ(boxes.count(), 3u);
    for (const auto& b : boxes.calls()) {
        EXPECT_EQ(b.title, QStringLiteral("Ошибка проигрывания звука"));
        EXPECT_EQ(b.icon(), forms::vbCritical);
        EXPECT_EQ(b.buttons(), forms::vbOKOnly);
    }
    EXPECT_TRUE(boxes.calls()[0].prompt.contains(QStringLiteral("папка"))) << boxes.calls()[0].prompt.toStdString();
    EXPECT_TRUE(boxes.calls()[1].prompt.contains(QStringLiteral("A8C0")));
    EXPECT_TRUE(boxes.calls()[2].prompt.contains(QStringLiteral("A8C0")));
    EXPECT_EQ(log.size(), 4u) << "close, open, set, play";
}

TEST_F(SoundsTest, FileThatIsNotASoundGivesThreeBoxes)
{
    FakeMsgBox boxes;
    const QString text = dir.filePath(QStringLiteral("readme.wav"));
    ASSERT_TRUE(testing_support::writeBytes(text, "this is no sound\r\n"));
    PlaySnd(text);
    EXPECT_EQ(boxes.count(), 3u);
}

TEST_F(SoundsTest, MissingOrEmptyPathPlaysNothingAndShowsNothing)
{
    FakeMsgBox boxes;
    PlaySnd(QString());
    PlaySnd(dir.filePath(QStringLiteral("gone.wav")));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(SoundsTest, APlayerThatGoesClosesItsDevice)
{
    ManualClock clock(7.0);
    QString alias;
    {
        cMusic player;
        ASSERT_TRUE(player.musicLoad(wav));
        player.musicPlay();
        alias = player.alias();
    }
    EXPECT_EQ(log.back(), QStringLiteral("close ") + alias);
    EXPECT_EQ(sound::send(sound::Command::status(alias, sound::StatusItem::Mode)).error, sound::ErrUnknownAlias);
}
