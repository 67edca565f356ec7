// The sound commands on the silent sink: the state a player sees through status, the errors
// of bad files and aliases, and paths that would break a command string.
#include "platform/sound/Sound.h"
#include "tests/support/SoundFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace sound;
using testing_support::ManualClock;
using testing_support::makeWav;
using testing_support::writeBytes;

namespace {

// Sends sound to the silent sink and logs each command with its error number. Output and observer
// are global to the module, so they are set before each test and put back after it.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setOutput(Output::Silent);
        setCommandObserver([this](const Command& c, const Reply& r) { log.push_back(c.text() + " -> " + QString::number(r.error)); });
    }
    void TearDown() override
    {
        // The observer holds this fixture's address, so it has to go before the fixture is
        // destroyed.
        setCommandObserver({});
        setOutput(Output::Automatic);
    }
    // Files go into the fixture's own temporary folder. A name used twice overwrites the earlier
    // file.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString p = dir.filePath(name);
        EXPECT_TRUE(writeBytes(p, bytes));
        return p;
    }
    // Returns only the reply's text and drops the error number, so tests that expect an error call
    // send directly.
    QString status(const QString& alias, StatusItem item) { return send(Command::status(alias, item)).text; }

    QTemporaryDir dir;
    std::vector<QString> log;
};

} // namespace

TEST_F(SoundTest, SilentSinkKeepsRealPlayingTime)
{
    // Takes the place of real time: the playing position moves only through advance(), which makes
    // the positions below exact.
    ManualClock clock;
    const QString wav = file(QStringLiteral("tone.wav"), makeWav(8000, 1, 16, 12000)); // 1.5 s
    ASSERT_TRUE(send(Command::open(wav, QStringLiteral("A8C0"))).ok());
    ASSERT_TRUE(send(Command::setTimeFormat(QStringLiteral("A8C0"), QStringLiteral("milliseconds"))).ok());
    EXPECT_EQ(status(QStringLiteral("A8C0"), StatusItem::Length), QStringLiteral("1500"));
    EXPECT_EQ(status(QStringLiteral("A8C0"), StatusItem::Mode), QStringLiteral("stopped"));

    // Each step starts from the state the one before it left, so the rows cannot be reordered.
    // Positions are in milliseconds, as set above.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* mode;
        // Time spent paused does not count, so play goes on from 400. Advancing 3000 would reach
        // 3400, but the position stops at the length, 1500, and the mode turns to stopped by
        // itself. Play then begins at 0 again, while stop keeps the place reached, 250.
        const char* position;
    } steps[] = {
        {"play", [] { send(Command::play(QStringLiteral("A8C0"))); }, "playing", "0"},
        {"400 ms later", [&] { clock.advance(400); }, "playing", "400"},
        {"pause", [] { send(Command::pause(QStringLiteral("a8c0"))); }, "paused", "400"},
        {"paused for 5 s", [&] { clock.advance(5000); }, "paused", "400"},
        {"play again", [] { send(Command::play(QStringLiteral("A8C0"))); }, "playing", "400"},
        {"past the end", [&] { clock.advance(3000); }, "stopped", "1500"},
        {"play after the end starts again", [] { send(Command::play(QStringLiteral("A8C0"))); }, "playing", "0"},
        {"stop", [&] { clock.advance(250); send(Command::stop(QStringLiteral("A8C0"))); }, "stopped", "250"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(status(QStringLiteral("A8C0"), StatusItem::Mode), QLatin1String(s.mode)) << s.what;
        EXPECT_EQ(status(QStringLiteral("A8C0"), StatusItem::Position), QLatin1String(s.position)) << s.what;
    }
    EXPECT_FALSE(playsOnDevice(QStringLiteral("A8C0")));
    EXPECT_TRUE(send(Command::close(QStringLiteral("A8C0"))).ok());
    // Closing frees the alias, so asking for it afterwards is an error and not a stopped sound.
    EXPECT_EQ(send(Command::status(QStringLiteral("A8C0"), StatusItem::Mode)).error, ErrUnknownAlias);
}

// Length is frames divided by rate, whatever the channels or sample size: 22050 frames at 44100 Hz
// last 500 ms in stereo as well. A file without samples still opens and has length 0.
TEST_F(SoundTest, DecodesTheCommonWaveEncodings)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* length;
    } cases[] = {
        {"8-bit mono 11025 Hz", makeWav(11025, 1, 8, 11025), "1000"},
        {"16-bit stereo 44100 Hz", makeWav(44100, 2, 16, 22050), "500"},
        {"32-bit float 48000 Hz", makeWav(48000, 1, 32, 4800, 3), "100"},
        {"empty data", makeWav(8000, 1, 16, 0), "0"},
    };
    for (const Case& c : cases) {
        const QString p = file(QStringLiteral("c.wav"), c.bytes);
        // No time format is set here, so the lengths show that milliseconds are the default.
        ASSERT_TRUE(send(Command::open(p, QStringLiteral("x"))).ok()) << c.name;
        EXPECT_EQ(status(QStringLiteral("x"), StatusItem::Length), QLatin1String(c.length)) << c.name;
        // The next case uses the same alias, which must be free by then.
        send(Command::close(QStringLiteral("x")));
    }
}

TEST_F(SoundTest, PathIsDataNotCommandText)
{
    // The name holds quotes and command words. If the path were read as part of a command string,
    // it would end at the first quote and z would become the alias.
    const QString odd = file(QStringLiteral("a \"quoted\" alias z wait.wav"), makeWav(8000, 1, 16, 800));
    const Reply r = send(Command::open(odd, QStringLiteral("q")));
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_FALSE(r.text.isEmpty()) << "open returns the device number";
    EXPECT_EQ(status(QStringLiteral("q"), StatusItem::Length), QStringLiteral("100"));
    EXPECT_EQ(send(Command::status(QStringLiteral("z"), StatusItem::Mode)).error, ErrUnknownAlias);
    send(Command::close(QStringLiteral("q")));
    // text() puts the path in as it stands, quotes included, so the line describes the command and
    // could not be split back into its parts reliably.
    EXPECT_EQ(log.front(), QStringLiteral("open \"%1\" alias q -> 0").arg(odd));
}

TEST_F(SoundTest, FailuresSayWhatFailed)
{
    const QString good = file(QStringLiteral("good.wav"), makeWav(8000, 1, 16, 80));
    // The size is given because the data holds zero bytes, at which the length would otherwise be
    // cut. The file starts like a wave file but has neither a format nor a data chunk.
    const QString junk = file(QStringLiteral("junk.wav"), QByteArray("RIFF\x10\0\0\0WAVEjunkjunk", 20));
    const QString text = file(QStringLiteral("notes.wav"), QByteArray("just some text\n"));
    // Stays open through the loop: the cases for an alias in use and for a bad time format need
    // it.
    ASSERT_TRUE(send(Command::open(good, QStringLiteral("busy"))).ok());
    // The commands are only built in this table; nothing runs until send. An empty mentions means
    // there is no particular word to look for in the message.
    struct Case {
        const char* name;
        Command cmd;
        std::uint32_t error;
        QString mentions;
    } cases[] = {
        {"missing file", Command::open(dir.filePath(QStringLiteral("none.wav")), QStringLiteral("a")), ErrFileNotFound,
         QStringLiteral("none.wav")},
        {"folder", Command::open(dir.path(), QStringLiteral("a")), ErrNotSoundFile, QStringLiteral("папка")},
        {"broken wave", Command::open(junk, QStringLiteral("a")), ErrNotSoundFile, QStringLiteral("junk.wav")},
        {"text file", Command::open(text, QStringLiteral("a")), ErrNotSoundFile, QStringLiteral("notes.wav")},
        {"empty path", Command::open(QString(), QStringLiteral("a")), ErrMissingParameter, QString()},
        {"alias in use", Command::open(good, QStringLiteral("BUSY")), ErrAliasInUse, QStringLiteral("BUSY")},
        {"unknown alias", Command::play(QStringLiteral("nobody")), ErrUnknownAlias, QStringLiteral("nobody")},
        {"empty alias", Command::close(QString()), ErrMissingParameter, QString()},
        {"time format", Command::setTimeFormat(QStringLiteral("busy"), QStringLiteral("frames")), ErrBadTimeFormat,
         QStringLiteral("frames")},
    };
    for (const Case& c : cases) {
        const Reply r = send(c.cmd);
        EXPECT_EQ(r.error, c.error) << c.name;
        // A failed command carries its explanation in errorText and leaves text empty, so a caller
        // cannot take the message for a result.
        EXPECT_TRUE(r.text.isEmpty()) << c.name;
        EXPECT_FALSE(r.errorText.isEmpty()) << c.name;
        if (!c.mentions.isEmpty()) {
            EXPECT_TRUE(r.errorText.contains(c.mentions)) << c.name << ": " << r.errorText.toStdString();
        }
    }
    // None of the failed opens took the alias.
    EXPECT_EQ(send(Command::status(QStringLiteral("a"), StatusItem::Mode)).error, ErrUnknownAlias);
    send(Command::close(QStringLiteral("busy")));
}

// Each command can be written out as a classic command string. Only a path is put in quotes;
// aliases and formats stand bare.
TEST(SoundCommandText, ClassicCommandStrings)
{
    EXPECT_EQ(Command::open(QStringLiteral("/a b/c.wav"), QStringLiteral("A8C0")).text(), QStringLiteral("open \"/a b/c.wav\" alias A8C0"));
    EXPECT_EQ(Command::setTimeFormat(QStringLiteral("A8C0"), QStringLiteral("milliseconds")).text(),
              QStringLiteral("set A8C0 time format milliseconds"));
    EXPECT_EQ(Command::status(QStringLiteral("A8C0"), StatusItem::Position).text(), QStringLiteral("status A8C0 position"));
    EXPECT_EQ(Command::close(QStringLiteral("A8C0")).text(), QStringLiteral("close A8C0"));
}

// Runs without the fixture, on the automatic output and in real time, so it must pass both with
// and without a sound card.
TEST(SoundAutomatic, PlaysOnTheCardOrFallsBackToTheSilentSink)
{
    setOutput(Output::Automatic);
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("short.wav"));
    ASSERT_TRUE(writeBytes(p, makeWav(22050, 1, 16, 2205))); // 100 ms
    ASSERT_TRUE(send(Command::open(p, QStringLiteral("auto"))).ok());
    const Reply play = send(Command::play(QStringLiteral("auto")));
    EXPECT_TRUE(play.ok()) << "no box without a sound card: " << play.errorText.toStdString();
    EXPECT_EQ(send(Command::status(QStringLiteral("auto"), StatusItem::Mode)).text, QStringLiteral("playing"));
    // Real time: the sound ends by itself, on a card or in the silent sink.
    QString mode;
    // Asks every 10 ms for at most about 3 seconds, ample for a sound of 100 ms, and leaves the
    // loop as soon as the mode is stopped.
    for (int i = 0; i < 300 && mode != QLatin1String("stopped"); ++i) {
        QThread::msleep(10);
        mode = send(Command::status(QStringLiteral("auto"), StatusItem::Mode)).text;
    }
    // On failure the message tells which of the two outputs was in use.
    EXPECT_EQ(mode, QStringLiteral("stopped")) << (playsOnDevice(QStringLiteral("auto")) ? "card" : "silent sink");
    // After the sound has ended by itself the position stays at its full length and does not go
    // back to 0.
    EXPECT_EQ(send(Command::status(QStringLiteral("auto"), StatusItem::Position)).text, QStringLiteral("100"));
    EXPECT_TRUE(send(Command::close(QStringLiteral("auto"))).ok());
}
