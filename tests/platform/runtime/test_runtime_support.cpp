// Errors, the ignore-errors mode, the generator and clock, code pages and the safe writer.
#include "platform/runtime/Encoding.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/ResumeNext.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/SafeFile.h"
#include "tests/support/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vb;

TEST(RuntimeErrors, CarryNumberDescriptionAndSource)
{
    const struct { int n; const char* text; } cases[] = {
        {5, "Invalid procedure call or argument"}, {6, "Overflow"}, {9, "Subscript out of range"},
        {11, "Division by zero"}, {13, "Type mismatch"}, {17, "Can't perform requested operation"},
        {387, "Property can't be set"}, {429, "ActiveX component can't create object"}, {481, "Invalid picture"},
    };
    for (auto c : cases) EXPECT_EQ(errorDescription(c.n), QLatin1String(c.text)) << c.n;
    // raisedBy runs the callable and hands back the error it raised as number, description and
    // source.
    const testing_support::Raised e =
        testing_support::raisedBy([] { Raise(17, QStringLiteral("grabbo.cDIBSection"), QStringLiteral("Access is denied.")); });
    EXPECT_EQ(e.number, 17);
    EXPECT_EQ(e.description, u"Access is denied.");
    EXPECT_EQ(e.source, u"grabbo.cDIBSection");
    // Without its own text an error takes the standard description.
    EXPECT_EQ(testing_support::raisedBy([] { Raise(6); }).description, u"Overflow");
}

TEST(ResumeNextMode, SkipsTheFailingStatementAndGoesOn)
{
    // One object covers a run of statements: each call runs one callable, swallows what it throws
    // and keeps the count and the last number.
    ResumeNext next;
    std::vector<int> ran;
    next([&] { ran.push_back(1); });
    // The raise leaves the lambda before 99 is stored. Whatever follows a failure inside the same
    // callable is skipped too, so each statement needs a call of its own.
    next([&] { Raise(6); ran.push_back(99); });
    next([&] { ran.push_back(3); });
    next([&] { throw std::runtime_error("not ours"); });
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(next.errorCount(), 2);
    EXPECT_EQ(next.lastError(), 5); // a foreign exception counts as an invalid call
    // value() hands back the callable's result, and the second argument only when the callable
    // raises.
    EXPECT_EQ(next.value([] { return 7; }, 0), 7);
    EXPECT_EQ(next.value([]() -> int { Raise(13); }, -1), -1);
    // Swallowing an error does not hide it: the global Err object still holds its number.
    EXPECT_EQ(Err().Number, 13);
}

namespace {
// A scripted generator that cycles through values: 0.25, 0.75, 0.25 and so on. values must not be
// empty, because its size is the divisor in next(). last() repeats the latest number without
// moving i.
class FixedRandom : public RandomSource {
public:
    float next() override { return last_ = values[i++ % values.size()]; }
    float last() override { return last_; }
    void seed(double) override { seeded = true; }
    std::vector<float> values{0.25f, 0.75f};
    size_t i = 0;
    float last_ = 0;
    bool seeded = false;
};
// Time stands still at half a second past noon. 43200.5 has an exact float form, so nothing is
// lost when Timer returns it as a Single.
class FixedClock : public Clock {
public:
    double secondsSinceMidnight() override { return 43200.5; }
    std::int64_t monotonicMs() override { return 1000; }
};
} // namespace

TEST(RandomAndClock, OneProcessGeneratorThatTestsReplace)
{
    // The runtime's own sequence, from its initial state.
    LcgRandom lcg;
    EXPECT_FLOAT_EQ(lcg.last(), 0.01953125f); // nothing drawn yet: the initial state 327680 / 2^24
    // These draws depend on their order: each next() moves the generator one step, so an extra
    // draw would shift the later numbers.
    EXPECT_NEAR(lcg.next(), 0.7055475f, 1e-6);
    EXPECT_NEAR(lcg.last(), 0.7055475f, 1e-6); // the number drawn last, again (Rnd(0))
    EXPECT_NEAR(lcg.next(), 0.533424f, 1e-6);
    EXPECT_NEAR(lcg.last(), 0.533424f, 1e-6);
    EXPECT_NEAR(lcg.last(), 0.533424f, 1e-6); // asking again draws nothing

    FixedRandom fake;
    FixedClock clockFake;
    // The runtime keeps the address of a local object, so both replacements must be taken out
    // again before this test returns. The checks in between are EXPECTs, which let the test run on
    // to that point after a failure.
    setRandomSource(&fake);
    setClock(&clockFake);
    EXPECT_EQ(Rnd(), 0.25f);
    // An argument of 0 goes to last(), so the script does not advance and the next plain Rnd()
    // gives 0.75.
    EXPECT_EQ(Rnd(0), 0.25f);
    EXPECT_EQ(Rnd(), 0.75f);
    Randomize();
    EXPECT_TRUE(fake.seeded);
    EXPECT_FLOAT_EQ(Timer(), 43200.5f);
    setRandomSource(nullptr);
    setClock(nullptr);
    // With the real clock back the time of day is unknown, so only the range of one day in seconds
    // can be checked.
    EXPECT_GE(Timer(), 0.0f);
    EXPECT_LT(Timer(), 86400.0f);
}

TEST(CodePages, CharsetNumbersAndStrictEncoding)
{
    // Several charsets share a page (204, 1 and 77 all give 1251), so the mapping cannot be turned
    // round.
    const struct { int charset, codePage; } cases[] = {
        {204, 1251}, {0, 1252}, {1, 1251}, {238, 1250}, {161, 1253}, {162, 1254}, {177, 1255},
        {178, 1256}, {186, 1257}, {163, 1258}, {222, 874}, {128, 932}, {129, 949}, {134, 936},
        {136, 950}, {77, 1251},
    };
    for (auto c : cases) EXPECT_EQ(codePageForCharset(c.charset), c.codePage) << c.charset;

    EXPECT_EQ(fromCp1251(QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2 \x95 \x86")), u"Привет • †");
    QByteArray out = "untouched";
    // The strict encoder fails as a whole when one character has no byte in the page, here é and
    // ☺, and then leaves the caller's buffer as it was.
    EXPECT_FALSE(encodeCodePage(QStringLiteral("café ☺"), 1251, &out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(encodeCodePage(QStringLiteral("Да"), 1251, &out));
    EXPECT_EQ(out, QByteArray("\xc4\xe0"));
    // Each lost character becomes one question mark. The last emoji takes two UTF-16 units but
    // still gives one mark, so there are three and not four.
    EXPECT_EQ(encodeCodePageLossy(QStringLiteral("Я☺é😀"), 1251), QByteArray("\xdf???"));
    EXPECT_EQ(decodeCodePage(QByteArray("\xe9"), 1252), u"é");
    // Two bytes form one character in this page, hence size 1.
    EXPECT_EQ(decodeCodePage(QByteArray("\x82\xa0"), 932).size(), 1);
}

TEST(SafeWriter, ReplacesWholeOrLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_EQ(writeFileAtomic(target, "one"), WriteStatus::Ok);
    ::chmod(QFile::encodeName(target).constData(), 0640);
    ASSERT_EQ(writeFileAtomic(target, "two"), WriteStatus::Ok);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "two");
    f.close();
    struct stat st{};
    ::stat(QFile::encodeName(target).constData(), &st);
    // The mask drops the file type bits. The mode set between the two writes must survive the
    // replacement.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A link stays a link; its target gets the new text.
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    // Renaming a new file over the link's own path would turn the link into a plain file, so the
    // writer has to follow it to its target first.
    ASSERT_EQ(writeFileAtomic(link, "three"), WriteStatus::Ok);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile g(target);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), "three");

    // Read-only by its mode bits, also for root.
    ::chmod(QFile::encodeName(target).constData(), 0444);
    // A rename needs write permission on the folder, not on the old file, so the system itself
    // would let this replacement through. The refusal comes from the writer looking at the mode.
    EXPECT_EQ(writeFileAtomic(target, "four"), WriteStatus::ReadOnly);
    EXPECT_TRUE(isReadOnlyFile(target));

    // An uncommitted stream leaves nothing behind.
    {
        // The inner block ends the stream's life without a commit, so its destructor has to
        // discard the data.
        AtomicFile a;
        ASSERT_EQ(a.open(dir.filePath(QStringLiteral("b.txt"))), WriteStatus::Ok);
        a.write(QByteArray("partial"));
    }
    // Hidden and System are in the filter so that a leftover temporary file with a leading dot
    // would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("link.txt")}));
    // Missing parent folders are not created; the write reports that the file could not be made.
    EXPECT_EQ(writeFileAtomic(dir.filePath(QStringLiteral("no/such/dir/x")), "x"), WriteStatus::CannotCreate);
}
