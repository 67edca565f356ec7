// The sound card path, on ALSA's null device (the test runs with an ALSA configuration whose
// default device is "null"): the feeding thread plays, pauses, resumes, ends and closes.
#include "platform/sound/Sound.h"
#include "tests/support/SoundFixtures.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace sound;

namespace {

QString waitForMode(const QString& alias, const QString& wanted)
{
    QString mode;
    for (int i = 0; i < 500 && mode != wanted; ++i) {
        mode = send(Command::status(alias, StatusItem::Mode)).text;
        if (mode != wanted) QThread::msleep(10);
    }
    return mode;
}

} // namespace

TEST(SoundCard, FeedingThreadPlaysPausesAndEnds)
{
    ASSERT_FALSE(qgetenv("ALSA_CONFIG_PATH").isEmpty());
    setOutput(Output::Automatic);
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("two.wav"));
    ASSERT_TRUE(testing_support::writeBytes(p, testing_support::makeWav(44100, 2, 16, 88200)));
    ASSERT_TRUE(send(Command::open(p, QStringLiteral("card"))).ok());
    ASSERT_TRUE(send(Command::play(QStringLiteral("card"))).ok());
    EXPECT_TRUE(playsOnDevice(QStringLiteral("card")));
    EXPECT_TRUE(send(Command::pause(QStringLiteral("card"))).ok());
    EXPECT_EQ(send(Command::status(QStringLiteral("card"), StatusItem::Mode)).text, QStringLiteral("paused"));
    const int paused = send(Command::status(QStringLiteral("card"), StatusItem::Position)).text.toInt();
    QThread::msleep(50);
    EXPECT_EQ(send(Command::status(QStringLiteral("card"), StatusItem::Position)).text.toInt(), paused)
        << "a paused device keeps its place";
    ASSERT_TRUE(send(Command::play(QStringLiteral("card"))).ok());
    EXPECT_EQ(waitForMode(QStringLiteral("card"), QStringLiteral("stopped")), QStringLiteral("stopped"));
    EXPECT_EQ(send(Command::status(QStringLiteral("card"), StatusItem::Position)).text, QStringLiteral("2000"));
    // Played to its end, play starts again; closing while it plays ends the thread.
    ASSERT_TRUE(send(Command::play(QStringLiteral("card"))).ok());
    EXPECT_TRUE(send(Command::close(QStringLiteral("card"))).ok());
    EXPECT_EQ(send(Command::status(QStringLiteral("card"), StatusItem::Mode)).error, ErrUnknownAlias);
}
