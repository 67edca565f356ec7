// The tests' own support: how failures print Qt's values, and a missing tool that skips for a
// developer but fails the test command's run.
#include "tests/support/Errors.h"
#include "tests/support/Files.h"
#include "tests/support/Tools.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// What EXPECT_EQ shows of two values.
template <class A, class B>
std::string shownAgainst(const A& value, const B& other)
{
    // GoogleTest picks the printer by the types of both operands, so the result describes `value`
    // alone, with `other` there to be compared against.
    return ::testing::internal::FormatForComparisonFailureMessage(value, other);
}

TEST(Printing, StringsShowTheirTextAndBytesTheirBytes)
{
    EXPECT_EQ(::testing::PrintToString(QStringLiteral("Файл \"a\"\r\n")), "\"Файл \\\"a\\\"\\r\\n\"");
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("б")}), "{ \"a\", \"б\" }");
    // The literal is split after \x95 because a hex escape takes every hex digit that follows, the
    // 0 included. The explicit length 9 keeps the closing zero byte.
    EXPECT_EQ(::testing::PrintToString(QByteArray("left\x95" "0\r\n\0", 9)), "9 bytes \"left\\x950\\r\\n\\x00\"");
    const QByteArray a(200, 'a');
    QByteArray b = a;
    b[150] = 'b';
    // The excerpt starts 16 bytes before the difference: 150 - 16 = 134, which leaves 200 - 134 =
    // 66 bytes to the end. Seen from `b`, those are 16 a's, the b and 49 more a's.
    EXPECT_EQ(shownAgainst(a, b),
              "200 bytes, first difference at byte 150: from byte 134 \"" + std::string(66, 'a') + '"');
    EXPECT_EQ(shownAgainst(b, a),
              "200 bytes, first difference at byte 150: from byte 134 \"" + std::string(16, 'a') + 'b' +
                  std::string(49, 'a') + '"');
    EXPECT_EQ(shownAgainst(QByteArray("abc"), QByteArray("abd")), "3 bytes \"abc\", first difference at byte 2");
    // When one value is the beginning of the other, the difference is at the shorter length, here
    // 2.
    EXPECT_EQ(shownAgainst(QByteArray("ab"), QByteArray("abc")), "2 bytes \"ab\", first difference at byte 2");
}

TEST(Printing, ImagesShowTheirSizeAndTheFirstDifferingPixel)
{
    QImage a(5, 3, QImage::Format_RGB32);
    a.fill(0xFF102030);
    QImage b = a.copy();
    b.setPixel(4, 1, 0xFFFFFFFF);
    // Format 4 is the number of QImage::Format_RGB32. Each side reports its own colour at the
    // differing pixel.
    EXPECT_EQ(shownAgainst(a, b), "QImage 5x3 format 4, first differing pixel (4, 1) = #FF102030");
    EXPECT_EQ(shownAgainst(b, a), "QImage 5x3 format 4, first differing pixel (4, 1) = #FFFFFFFF");
    // A new QImage has uninitialised pixels, so only the 30 characters before their values are
    // compared.
    EXPECT_EQ(::testing::PrintToString(QImage(2, 1, QImage::Format_RGB32).copy()).substr(0, 30),
              "QImage 2x1 format 4, pixels (A");
    // The sizes differ here (5x3 against 6x3), so only the size and format at the start of the
    // text are checked.
    EXPECT_EQ(shownAgainst(a, a.scaled(6, 3)).substr(0, 19), "QImage 5x3 format 4");
    EXPECT_EQ(::testing::PrintToString(QImage()), "null QImage");
}

TEST(Errors, TheNumberDescriptionAndSourceOfWhatARunRaised)
{
    const Raised r = raisedBy([] { vb::Raise(17, QStringLiteral("grabbo.test"), QStringLiteral("Нельзя")); });
    EXPECT_EQ(r.number, 17);
    EXPECT_EQ(r.description, QStringLiteral("Нельзя"));
    EXPECT_EQ(r.source, QStringLiteral("grabbo.test"));
    // A run that raises nothing gives 0.
    EXPECT_EQ(errorOf([] {}), 0);
    EXPECT_EQ(errorOf([] { vb::Raise(6); }), 6);
}

TEST(Files, WrittenBytesReadBack)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("f.bin"));
    // The length 3 is given so that the zero byte in the middle does not end the data.
    ASSERT_TRUE(writeBytes(p, QByteArray("a\0b", 3)));
    EXPECT_EQ(readBytes(p), QByteArray("a\0b", 3));
    EXPECT_FALSE(writeBytes(dir.filePath(QStringLiteral("no/such/f.bin")), "x"));
    // A missing file reads as empty, so the bytes alone do not tell it from an empty file.
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("missing"))), QByteArray());
}

// Run only in a child of the next test.
TEST(MissingTool, DISABLED_AsTheChildSeesIt)
{
    const QString tool = requireTool(QStringLiteral("grabbo-no-such-tool"));
    // A skip or failure raised inside requireTool() ends only that helper, so the test itself must
    // return on an empty path.
    if (tool.isEmpty()) return;
    ADD_FAILURE() << "went on without the tool";
}

TEST(MissingTool, SkipsByHandAndFailsUnderTheTestCommand)
{
    // Only "1" turns the skip into a failure; an empty value and "0" both leave it a skip, with
    // which the program still exits with 0.
    const struct {
        const char* noSkip;
        int exitCode;
        const char* shows;
    } cases[] = {{"", 0, "[  SKIPPED ] MissingTool.DISABLED_AsTheChildSeesIt"},
                 {"0", 0, "[  SKIPPED ] MissingTool.DISABLED_AsTheChildSeesIt"},
                 {"1", 1, "[  FAILED  ] MissingTool.DISABLED_AsTheChildSeesIt"}};
    for (const auto& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Replaces any value inherited from the outer run, so the three cases give the same result
        // however this test was started.
        env.insert(QStringLiteral("GRABBO_NO_SKIP"), QLatin1String(c.noSkip));
        p.setProcessEnvironment(env);
        // The program runs itself again. The filter keeps the child to the one disabled test;
        // without it the child would reach this test too and start children of its own.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                         QStringLiteral("--gtest_filter=MissingTool.DISABLED_AsTheChildSeesIt")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.noSkip << out.toStdString();
        EXPECT_TRUE(out.contains(c.shows)) << c.noSkip << out.toStdString();
        EXPECT_FALSE(out.contains("went on without the tool")) << c.noSkip;
        if (c.exitCode == 1) {
            EXPECT_TRUE(out.contains("needs grabbo-no-such-tool on PATH (GRABBO_NO_SKIP=1")) << out.toStdString();
        }
    }
}

TEST(Tools, ExitCodesAndOutputOfARun)
{
    // `cat` echoes the input "in", and the echo goes to stderr, which shows that the two streams
    // are kept apart.
    const ToolRun ok = runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat; echo err >&2")}, "in");
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.out, QByteArray("in"));
    EXPECT_EQ(ok.err, QByteArray("err\n"));
    const ToolRun bad = runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo no >&2; exit 3")});
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.exitCode, 3);
    // The reason joins the exit code with the error output, without its final newline.
    EXPECT_EQ(bad.why(), "exit code 3: no");
    const ToolRun missing = runTool(QStringLiteral("/no/such/program"), {});
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.why(), "did not start");
}

} // namespace
