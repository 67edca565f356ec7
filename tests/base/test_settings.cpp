// The settings file, byte for byte: before bytes, operation, after bytes, result.
#include "base/ModOPC.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"
#include "tests/support/WriteFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

using namespace ModOPC;
using testing_support::FakeMsgBox;
using testing_support::TempHome;

namespace {

// Marks an absent settings file in the before and after columns. An empty byte array would not do,
// as it can also mean a file with no content.
const QByteArray kNoFile = "<none>";

// One row of a table: the bytes on disk before, the operation, the bytes expected afterwards and
// the text the operation returns.
struct Case {
    const char* name;
    QByteArray before;
    std::function<QString()> op;
    QByteArray after;
    QString result;
};

// Runs the rows apart from one another, with a new home folder and box counter for each, so no row
// sees the file of the one before. None of the rows may show a box.
void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        TempHome home;
        FakeMsgBox boxes;
        if (c.before != kNoFile) home.write(QStringLiteral("settings.opf"), c.before);
        const QString r = c.op();
        // The file is looked for before it is read, so that a file wrongly created or left missing
        // shows up as a difference in bytes.
        const QByteArray after = QFile::exists(home.file(QStringLiteral("settings.opf")))
                                     ? home.read(QStringLiteral("settings.opf"))
                                     : kNoFile;
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(boxes.count(), 0u) << c.name;
    }
}

// Turns the result of DeleteOpt into text, because the operations in a table return a QString.
QString b(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

// Reading compares keys without regard to case, Cyrillic included, and takes the first matching
// line. Apart from creating a missing file, it leaves the bytes as they were: capitals in a key
// and repeated keys stay.
TEST(SettingsFile, ReadTable)
{
    runCases({
        {"missing file is created with one empty line", kNoFile,
         [] { return ReadOpt(QStringLiteral("Width"), QStringLiteral("0")); }, "\r\n", QStringLiteral("0")},
        {"key in capitals matches", "WIDTH\x95" "7605\r\n\r\n",
         [] { return ReadOpt(QStringLiteral("Width"), QStringLiteral("0")); }, "WIDTH\x95" "7605\r\n\r\n", QStringLiteral("7605")},
        {"two-line value read back with CR LF", "a\x95one\x86two\r\n\r\n",
         [] { return ReadOpt(QStringLiteral("a"), {}); }, "a\x95one\x86two\r\n\r\n", QStringLiteral("one\r\ntwo")},
        {"empty value", "a\x95\r\n\r\n", [] { return ReadOpt(QStringLiteral("A"), QStringLiteral("d")); },
         "a\x95\r\n\r\n", QString()},
        {"value after the first separator", "a\x95x\x95y\r\n\r\n", [] { return ReadOpt(QStringLiteral("a"), {}); },
         "a\x95x\x95y\r\n\r\n", QStringLiteral("x\u2022y")},
        {"first line empty: nothing is read", "\r\na\x95" "1\r\n", [] { return ReadOpt(QStringLiteral("a"), QStringLiteral("d")); },
         "\r\na\x95" "1\r\n", QStringLiteral("d")},
        {"first of two lines of a key", "k\x95" "1\r\nK\x95" "2\r\n\r\n", [] { return ReadOpt(QStringLiteral("k"), {}); },
         "k\x95" "1\r\nK\x95" "2\r\n\r\n", QStringLiteral("1")},
        {"a lone CR ends a line, a lone LF does not", "a\x95" "1\rb\x95" "2\nc\x95" "3\r\n\r\n",
         [] { return ReadOpt(QStringLiteral("b"), {}) + u'|' + ReadOpt(QStringLiteral("c"), QStringLiteral("none")); },
         "a\x95" "1\rb\x95" "2\nc\x95" "3\r\n\r\n", QStringLiteral("2\nc\u20223|none")},
        {"Cyrillic values in Windows-1251", "\xea\xeb\xfe\xf7\x95\xe7\xed\xe0\xf7\xe5\xed\xe8\xe5\r\n\r\n",
         [] { return ReadOpt(QStringLiteral("КЛЮЧ"), {}); }, "\xea\xeb\xfe\xf7\x95\xe7\xed\xe0\xf7\xe5\xed\xe8\xe5\r\n\r\n",
         QStringLiteral("значение")},
        {"a Cyrillic key in capitals in the file matches", "\xca\xcb\xde\xd7\x95\xe4\xe0\r\n\r\n", // КЛЮЧ•да
         [] { return ReadOpt(QStringLiteral("ключ"), {}); }, "\xca\xcb\xde\xd7\x95\xe4\xe0\r\n\r\n", QStringLiteral("да")},
        {"Ё outside the run of the other capitals", "\xa8\xc6\x95" "1\r\n\r\n", // ЁЖ
         [] { return ReadOpt(QStringLiteral("ёж"), {}); }, "\xa8\xc6\x95" "1\r\n\r\n", QStringLiteral("1")},
        {"invalid keys give the default", "a\x95" "1\r\n\r\n",
         [] { return ReadOpt(QString(), QStringLiteral("d")) + ReadOpt(QStringLiteral("a\u2022"), QStringLiteral("e")) +
                     ReadOpt(QStringLiteral("a\r"), QStringLiteral("f")); },
         "a\x95" "1\r\n\r\n", QStringLiteral("def")},
    });
}

// Writing rebuilds the whole file: entries up to the first empty line are kept, their keys go to
// lower case, and one empty line closes the file. Even entries that were not written to change in
// this way, as "Top" becomes "top".
TEST(SettingsFile, WriteTable)
{
    // A refused value leaves the file byte for byte as it was. The separator and the escape
    // character are refused since they have a meaning of their own in the file, and so is a
    // character that Windows-1251 cannot hold. An existing key is updated in place on each of its
    // lines, while a new one goes before the closing empty line. When the first line is empty
    // there are no entries to keep, so "a" is lost and "b" alone remains.
    runCases({
        {"missing file: created, then written", kNoFile,
         [] { WriteOpt(QStringLiteral("Width"), QStringLiteral("7605")); return QString(); }, "width\x95" "7605\r\n\r\n", {}},
        {"new key goes after the last entry; keys lower-cased", "WIDTH\x95" "7605\r\nTop\x95" "5\r\n\r\n",
         [] { WriteOpt(QStringLiteral("Left"), QStringLiteral("1")); return QString(); },
         "width\x95" "7605\r\ntop\x95" "5\r\nleft\x95" "1\r\n\r\n", {}},
        {"every line of the key gets the value", "k\x95" "1\r\nx\x95" "9\r\nK\x95" "2\r\n\r\n",
         [] { WriteOpt(QStringLiteral("k"), QStringLiteral("3")); return QString(); },
         "k\x95" "3\r\nx\x95" "9\r\nk\x95" "3\r\n\r\n", {}},
        {"two lines stored with the escape", "\r\n",
         [] { WriteOpt(QStringLiteral("a"), QStringLiteral("one\r\ntwo")); return QString(); }, "a\x95one\x86two\r\n\r\n", {}},
        {"value with the separator is refused", "a\x95" "1\r\n\r\n",
         [] { WriteOpt(QStringLiteral("a"), QStringLiteral("x\u2022y")); return QString(); }, "a\x95" "1\r\n\r\n", {}},
        {"value with the escape character is refused", "a\x95" "1\r\n\r\n",
         [] { WriteOpt(QStringLiteral("a"), QStringLiteral("x\u2020")); return QString(); }, "a\x95" "1\r\n\r\n", {}},
        {"value outside Windows-1251 is refused", "a\x95" "1\r\n\r\n",
         [] { WriteOpt(QStringLiteral("a"), QStringLiteral("/home/é☺.png")); return QString(); }, "a\x95" "1\r\n\r\n", {}},
        {"lines after the first empty line are dropped", "a\x95" "1\r\n\r\nb\x95" "2\r\n",
         [] { WriteOpt(QStringLiteral("c"), QStringLiteral("3")); return QString(); }, "a\x95" "1\r\nc\x95" "3\r\n\r\n", {}},
        {"first line empty: only the written key stays", "\r\na\x95" "1\r\n",
         [] { WriteOpt(QStringLiteral("b"), QStringLiteral("2")); return QString(); }, "b\x95" "2\r\n\r\n", {}},
        {"Cyrillic value", "\r\n",
         [] { WriteOpt(QStringLiteral("Путь"), QStringLiteral("Рисунок")); return QString(); },
         "\xef\xf3\xf2\xfc\x95\xd0\xe8\xf1\xf3\xed\xee\xea\r\n\r\n", {}},
        {"a Cyrillic key in capitals is found and written in lower case", "\xca\xcb\xde\xd7\x95old\r\n\xa8\xc6\x95" "1\r\n\r\n",
         [] { WriteOpt(QStringLiteral("Ключ"), QStringLiteral("new")); return QString(); },
         "\xea\xeb\xfe\xf7\x95new\r\n\xb8\xe6\x95" "1\r\n\r\n", {}},
        {"empty key writes nothing", "a\x95" "1\r\n\r\n", [] { WriteOpt(QString(), QStringLiteral("v")); return QString(); },
         "a\x95" "1\r\n\r\n", {}},
    });
}

// The result tells whether a line was removed, not whether the file changed: an absent key returns
// False although the file is rewritten.
TEST(SettingsFile, DeleteTable)
{
    // In the second row the rewrite lower-cases "X" and drops "lost", which stands after the first
    // empty line. Unlike reading and writing, deleting does not create a missing file.
    runCases({
        {"removes every line of the key", "k\x95" "1\r\nx\x95" "9\r\nK\x95" "2\r\n\r\n",
         [] { return b(DeleteOpt(QStringLiteral("k"))); }, "x\x95" "9\r\n\r\n", QStringLiteral("True")},
        {"absent key still rewrites the file", "X\x95" "9\r\n\r\nlost\x95" "1\r\n",
         [] { return b(DeleteOpt(QStringLiteral("k"))); }, "x\x95" "9\r\n\r\n", QStringLiteral("False")},
        {"missing file: nothing created", kNoFile, [] { return b(DeleteOpt(QStringLiteral("k"))); }, kNoFile,
         QStringLiteral("False")},
        {"invalid key", "a\x95" "1\r\n\r\n", [] { return b(DeleteOpt(QStringLiteral("a\n"))); }, "a\x95" "1\r\n\r\n",
         QStringLiteral("False")},
    });
}

TEST(SettingsFile, EscapeNewLinesBothWays)
{
    // Mode 1 goes from text to file and mode 0 back. Only the pair CR LF is replaced; a lone LF
    // passes through unchanged.
    EXPECT_EQ(EscapeNewLines(QStringLiteral("a\r\nb\r\n"), 1), u"a\u2020b\u2020");
    EXPECT_EQ(EscapeNewLines(QStringLiteral("a\u2020b"), 0), u"a\r\nb");
    EXPECT_EQ(EscapeNewLines(QStringLiteral("a\nb"), 1), u"a\nb");
}

TEST(SettingsFile, ClampValTestsTheGivenValue)
{
    // The first two rows have the limits the wrong way round. For 5 with limits 10 and 1, the
    // value is below 10, so 10 is returned; testing that 10 again against the upper limit would
    // give 1. For 20 the lower test does not apply, and the upper one returns 1.
    const struct { int v, lo, hi, r; } cases[] = {{5, 10, 1, 10}, {20, 10, 1, 1}, {7, 1, 23, 7}, {-3, 0, 2, 0}, {30, 1, 23, 23}};
    for (auto c : cases) EXPECT_EQ(ClampVal(c.v, c.lo, c.hi), c.r) << c.v << " " << c.lo << " " << c.hi;
}

TEST(SettingsFile, ReadOnlyFileIsReadButNeverChanged)
{
    TempHome home;
    FakeMsgBox boxes;
    const QByteArray before = "width\x95" "100\r\n\r\n";
    home.write(QStringLiteral("settings.opf"), before);
    ::chmod(QFile::encodeName(home.file(QStringLiteral("settings.opf"))).constData(), 0444);
    // While errors are ignored, a write that cannot be done returns quietly and a delete reports
    // False, so the unchanged bytes are the one sign of the failed write.
    settingsIgnoreErrors = true;
    EXPECT_EQ(ReadOpt(QStringLiteral("width"), {}), u"100");
    WriteOpt(QStringLiteral("width"), QStringLiteral("200"));
    EXPECT_FALSE(DeleteOpt(QStringLiteral("width")));
    EXPECT_EQ(home.read(QStringLiteral("settings.opf")), before);
    // With the flag off, the same write must raise an error, and the old bytes must still be
    // there.
    settingsIgnoreErrors = false;
    EXPECT_THROW(WriteOpt(QStringLiteral("width"), QStringLiteral("300")), vb::RuntimeError);
    EXPECT_EQ(home.read(QStringLiteral("settings.opf")), before);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST(SettingsFile, RewriteKeepsTheModeAndLeavesNoTemporaryFile)
{
    TempHome home;
    home.write(QStringLiteral("settings.opf"), "a\x95" "1\r\n\r\n");
    ::chmod(QFile::encodeName(home.file(QStringLiteral("settings.opf"))).constData(), 0600);
    // A new key forces a rewrite with different content; a rewrite that replaces the file by a new
    // one has to carry the 0600 mode over.
    WriteOpt(QStringLiteral("b"), QStringLiteral("2"));
    struct stat st{};
    ::stat(QFile::encodeName(home.file(QStringLiteral("settings.opf"))).constData(), &st);
    // The mask removes the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // be noticed.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.opf")});
}

TEST(SettingsFile, FolderThatCannotTakeTheFileShowsTheBoxOnEveryRead)
{
    TempHome home;
    FakeMsgBox boxes;
    qputenv("GRABBO_HOME", QFile::encodeName(home.file(QStringLiteral("no-such-folder"))));
    // The path is held after its first use, so a change of GRABBO_HOME takes effect for certain
    // only after this reset.
    resetSettingsPath();
    EXPECT_EQ(ReadOpt(QStringLiteral("a"), QStringLiteral("d1")), u"d1");
    EXPECT_EQ(ReadOpt(QStringLiteral("a"), QStringLiteral("d2")), u"d2");
    WriteOpt(QStringLiteral("a"), QStringLiteral("v"));
    // Two reads and one write make three boxes: the message is not limited to the first failure,
    // unlike the one for language texts. Both reads still return their defaults.
    ASSERT_EQ(boxes.count(), 3u);
    // The message quotes the full path, not just the file name.
    EXPECT_EQ(boxes.last().prompt,
              QStringLiteral("Недопустимое имя файла: \"") + home.file(QStringLiteral("no-such-folder/settings.opf")) + u'"');
    EXPECT_EQ(boxes.last().title, u"Grabbo!");
    EXPECT_EQ(boxes.last().style, forms::vbOKOnly);
}

TEST(SettingsFile, CreateOptFileChecksTheFileNameOnly)
{
    TempHome home;
    FakeMsgBox boxes;
    CreateOptFile(home.file(QStringLiteral("ok.opf")));
    // A new file consists of one empty line, which the reader takes as the end of the entries.
    EXPECT_EQ(home.read(QStringLiteral("ok.opf")), "\r\n");
    EXPECT_EQ(boxes.count(), 0u);
    // These characters are refused in the name even though a Linux file system would accept them.
    for (const char* bad : {"a|b.opf", "a*.opf", "a?.opf", "a<b", "a>b", "a\"b"}) {
        CreateOptFile(home.file(QString::fromLatin1(bad)));
        EXPECT_FALSE(QFile::exists(home.file(QString::fromLatin1(bad)))) << bad;
    }
    CreateOptFile(QString());
    // Six refused names and the empty one make seven boxes.
    EXPECT_EQ(boxes.count(), 7u);
}

TEST(SettingsFile, PathIsHeldForTheRun)
{
    TempHome home;
    const QString first = settingsPath();
    EXPECT_EQ(first, home.file(QStringLiteral("settings.opf")));
    // Changing the variable during a run must not move the settings to another folder; the new
    // value counts after resetSettingsPath.
    qputenv("GRABBO_HOME", "/elsewhere");
    EXPECT_EQ(settingsPath(), first);
    resetSettingsPath();
    EXPECT_EQ(settingsPath(), u"/elsewhere/settings.opf");
}

TEST(SettingsFile, ErrorsReachTheCallerOnlyWhileNotIgnored)
{
    TempHome home;
    FakeMsgBox boxes;
    // An unreadable file (a folder in its place) gives up without harm.
    QDir(home.path()).mkdir(QStringLiteral("settings.opf"));
    // A folder in place of the file can be neither read nor replaced: the read falls back to its
    // default and the delete reports False.
    settingsIgnoreErrors = true;
    EXPECT_EQ(ReadOpt(QStringLiteral("a"), QStringLiteral("d")), u"d");
    EXPECT_FALSE(DeleteOpt(QStringLiteral("a")));
    WriteOpt(QStringLiteral("a"), QStringLiteral("v"));
    // The failed write must not have removed the folder or put a file in its place.
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("settings.opf"))).isDir());
}

// Damaged files: a line without the separator (a cut file, a UTF-8 copy, a stray line) is
// passed over by the reader, in both error modes, and left out by the next write.
TEST(SettingsFile, LinesWithoutTheSeparatorArePassedOverAndDropped)
{
    // This local type hides the Case used by the tables above; its rows run one read and then one
    // write on the same damaged file.
    struct Case {
        const char* name;
        QByteArray before;
        QString languageFile; // ReadOpt("Language File", "Russian.lng")
        QByteArray afterWrite; // after WriteOpt("Width", "7605")
    };
    // In the UTF-8 row the separator is the three bytes E2 80 A2 and no \x95 occurs, so no line
    // counts as an entry: the read gives its default and the write leaves the new key alone in the
    // file. The row with NUL bytes passes a length, because a QByteArray made from a plain literal
    // would end at the first NUL. A last line without a line break is still read as a line, and is
    // dropped here for want of a separator.
    const Case cases[] = {
        {"a stray line first", "stray\r\nlanguage file\x95" "English.lng\r\n\r\n", QStringLiteral("English.lng"),
         "language file\x95" "English.lng\r\nwidth\x95" "7605\r\n\r\n"},
        {"a cut key as the last line, no closing empty line", "language file\x95" "English.lng\r\nstamp pic",
         QStringLiteral("English.lng"), "language file\x95" "English.lng\r\nwidth\x95" "7605\r\n\r\n"},
        {"the language line itself cut", "width\x95" "100\r\nlanguage fi", QStringLiteral("Russian.lng"),
         "width\x95" "7605\r\n\r\n"},
        {"a UTF-8 copy: no line has the separator byte",
         "language file\xe2\x80\xa2" "English.lng\r\nwidth\xe2\x80\xa2" "100\r\n\r\n", QStringLiteral("Russian.lng"),
         "width\x95" "7605\r\n\r\n"},
        {"a line of NUL bytes in the middle", QByteArray("a\x95" "1\r\n\0\0\0\r\nlanguage file\x95x.lng\r\n\r\n", 30),
         QStringLiteral("x.lng"), "a\x95" "1\r\nlanguage file\x95x.lng\r\nwidth\x95" "7605\r\n\r\n"},
    };
    for (const Case& c : cases) {
        for (const bool ignore : {false, true}) {
            TempHome home;
            FakeMsgBox boxes;
            home.write(QStringLiteral("settings.opf"), c.before);
            // A damaged line is not an error, so both settings of the flag must give the same text
            // and the same bytes.
            settingsIgnoreErrors = ignore;
            QString read;
            // The assignment stands inside the macro so that a throw is reported here, while the
            // value is compared on the next line.
            EXPECT_NO_THROW(read = ReadOpt(QStringLiteral("Language File"), QStringLiteral("Russian.lng"))) << c.name;
            EXPECT_EQ(read, c.languageFile) << c.name << (ignore ? " (ignoring errors)" : "");
            EXPECT_NO_THROW(WriteOpt(QStringLiteral("Width"), QStringLiteral("7605"))) << c.name;
            EXPECT_EQ(home.read(QStringLiteral("settings.opf")), c.afterWrite) << c.name;
            EXPECT_EQ(boxes.count(), 0u) << c.name;
        }
    }
}

// A full disk: the rewrite keeps every old byte, and the writer raises its error as for a
// read-only file (while errors are not ignored).
TEST(SettingsFile, AFullDiskKeepsEveryOldByte)
{
    // These 40 bytes are much shorter than the 200-character value written below, so the new
    // content cannot fit into the space of the old.
    const QByteArray old = "language file\x95Russian.lng\r\nwidth\x95" "100\r\n\r\n";
    struct Case {
        const char* name;
        std::vector<testing_support::WriteFault> faults;
    };
    using vb::WriteStep;
    // The first row lets the new file be created but fails the writing of its data. The second
    // fails its creation and also the reserving of room in the old file, so that both ways of
    // saving are closed.
    const Case cases[] = {
        {"no block for the new file", {{WriteStep::Write, ENOSPC, 1, true}}},
        {"no inode, and no room to rewrite in place",
         {{WriteStep::Create, ENOSPC, 1, true}, {WriteStep::Reserve, ENOSPC, 1, true}}},
    };
    for (const Case& c : cases) {
        for (const bool ignore : {false, true}) {
            TempHome home;
            FakeMsgBox boxes;
            home.write(QStringLiteral("settings.opf"), old);
            settingsIgnoreErrors = ignore;
            {
                // The inner block ends the life of the fault object before the file is read back
                // and the folder is listed.
                testing_support::FailWriteStep full(c.faults);
                if (ignore) {
                    EXPECT_NO_THROW(WriteOpt(QStringLiteral("Stamp Picture"), QString(200, u'x'))) << c.name;
                    // The delete runs under the same faults as the write: it has to rewrite the
                    // file as well, and reports False when it cannot.
                    EXPECT_FALSE(DeleteOpt(QStringLiteral("width"))) << c.name;
                } else {
                    EXPECT_THROW(WriteOpt(QStringLiteral("Stamp Picture"), QString(200, u'x')), vb::RuntimeError) << c.name;
                }
            }
            EXPECT_EQ(home.read(QStringLiteral("settings.opf")), old) << c.name;
            // A half-written new file must not stay behind in the folder beside the settings.
            EXPECT_EQ(testing_support::entries(home.path()), QStringList{QStringLiteral("settings.opf")}) << c.name;
            EXPECT_EQ(boxes.count(), 0u) << c.name;
        }
    }
}

// The same on a real full file system, where one can be mounted.
TEST(SettingsFile, ARealFullDiskKeepsEveryOldByte)
{
    const QByteArray old = "language file\x95Russian.lng\r\nwidth\x95" "100\r\n\r\n";
    for (const bool noInodes : {false, true}) {
        testing_support::SmallFileSystem fs(128 * 1024, 32);
        // GTEST_SKIP returns from the whole test, so the second round is not tried either.
        if (!fs.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root with mount rights)";
        TempHome home;
        FakeMsgBox boxes;
        qputenv("GRABBO_HOME", QFile::encodeName(fs.path()));
        // The settings are moved from the temporary home to the small file system; without the
        // reset, a path already held would keep them on the normal disk.
        resetSettingsPath();
        {
            // The block closes the file, which flushes the old bytes to disk before the space is
            // used up.
            QFile f(fs.file(QStringLiteral("settings.opf")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // The order matters: the old settings have to be on the disk before it is filled, or there
        // would be no room for them.
        fs.fillBlocks();
        // With inodes free, a new file can be created but not filled; with none left, it cannot
        // even be created.
        if (noInodes) fs.fillInodes();
        // The 5000 characters exceed a usual 4096-byte page, so they cannot fit into the page the
        // old file already occupies. The throw is expected only while settingsIgnoreErrors is
        // false, and this test does not set the flag itself.
        EXPECT_THROW(WriteOpt(QStringLiteral("Stamp Picture"), QString(5000, u'x')), vb::RuntimeError);
        QFile f(fs.file(QStringLiteral("settings.opf")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old) << (noInodes ? "no inodes" : "inodes free");
        // The settings must also stay readable through ReadOpt while the disk is still full.
        EXPECT_EQ(ReadOpt(QStringLiteral("width"), QString()), u"100");
    }
}
