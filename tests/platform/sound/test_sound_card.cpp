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
    const QString p = dir.filePath(QStringLiteral("long.wav"));
    // 30 s of sound. The null device takes samples as fast as the thread decodes them, so a
    // sound can end within a moment; on a loaded machine this thread may be held back between
    // its play and its pause for longer than that. A pause that comes after the end finds the
    // sound stopped, as it should: then the sound is played again from its start, until a
    // pause catches it playing.
    ASSERT_TRUE(testing_support::writeBytes(p, testing_support::makeWav(8000, 1, 16, 8000 * 30)));
    ASSERT_TRUE(send(Command::open(p, QStringLiteral("card"))).ok());
    QString mode;
    for (int attempt = 0; attempt < 20 && mode != u"paused"; ++attempt) {
        ASSERT_TRUE(send(Command::play(QStringLiteral("card"))).ok());
        EXPECT_TRUE(playsOnDevice(QStringLiteral("card")));
        EXPECT_TRUE(send(Command::pause(QStringLiteral("card"))).ok());
        mode = send(Command::status(QStringLiteral("card"), StatusItem::Mode)).text;
        if (mode != u"paused") {
            EXPECT_EQ(mode, QStringLiteral("stopped")) << "a pause leaves a sound paused or ended";
        }
    }
    ASSERT_EQ(mode, QStringLiteral("paused"));
    const int paused = send(Command::status(QStringLiteral("card"), StatusItem::Position)).text.toInt();
    EXPECT_LT(paused, 30000);
    QThread::msleep(50);
    EXPECT_EQ(send(Command::status(QStringLiteral("card"), StatusItem::Position)).text.toInt(), paused)
        << "a paused device keeps its place";
    ASSERT_TRUE(send(Command::play(QStringLiteral("card"))).ok());
    EXPECT_EQ(waitForMode(QStringLiteral("card"), QStringLiteral("stopped")), QStringLiteral("stopped"));
    EXPECT_EQ(send(Command::status(QStringLiteral("card"), StatusItem::Position)).text, QStringLiteral("30000"));
    // Played to its end, play starts again; closing while it plays ends the thread.
    ASSERT_TRUE(send(Command::play(QStringLiteral("card"))).ok());
    EXPECT_TRUE(send(Command::close(QStringLiteral("card"))).ok());
    EXPECT_EQ(send(Command::status(QStringLiteral("card"), StatusItem::Mode)).error, ErrUnknownAlias);
}
