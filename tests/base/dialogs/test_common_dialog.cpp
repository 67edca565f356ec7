// The program's dialog module: path helpers on "/" paths, the caller's cancel value, the filter
// index shared by Open and Save As, custom colours made from the system colours, the font
// dialog's round trip through a target and through the remembered font.
#include "base/CommonDialog.h"
#include "platform/forms/FontCharset.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/Random.h"
#include "tests/support/FakeDialogs.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CommonDialog;
using dialogs::rgb;

namespace {

// The filter index, the font result and the remembered font belong to the module and outlive a
// single dialog, so they are reset on both sides of each test. The system colours are restored
// too, because one test replaces the table.
class CommonDialogTest : public ::testing::Test {
protected:
    void SetUp() override { resetState(); }
    void TearDown() override
    {
        resetState();
        gdi::resetSysColors();
    }
    // GoogleTest builds a new fixture object for each test, so queued answers and recorded
    // requests don't carry over.
    testing_support::FakeDialogs fake;
};

} // namespace

TEST(PathHelpers, ExtensionsFoldersAndTitles)
{
    struct Ext {
        const char* path;
        const char* ext;
    };
    // The extension is the lower-cased text after the last dot of the whole path; slashes play no
    // part. A dot with nothing after it gives an empty string, while a path without a dot gives
    // the three-character marker, so the two cases stay apart.
    const Ext exts[] = {
        {"/home/u/picture.PNG", "png"},
        {"/home/u/picture", "\\|\\"},        // no dot anywhere
        {"/home/u/dir.v1/file", "v1/file"},  // the last dot lies in a folder name
        {"/a/b.tar.GZ", "gz"},
        {"/a/.hidden", "hidden"},
        {"/a/file.", ""},
        {"", "\\|\\"},
    };
    for (const Ext& e : exts) EXPECT_EQ(GetExt(QString::fromUtf8(e.path)), QString::fromUtf8(e.ext)) << e.path;
    EXPECT_EQ(GetExt(QStringLiteral("/x/Снимок.JPG")), u"jpg");

    struct Folder {
        const char* path;
        const char* folder;
    };
    // The folder runs up to and including the last slash, so "/c.png" gives "/". Without a slash
    // the second argument comes back as it is.
    const Folder folders[] = {
        {"picture.png", "/\\/\\/\\"}, // a bare name gives the default
        {"/a/b/", "/a/b/"},           // ending in the separator: the whole path
        {"/a/b/c.png", "/a/b/"},
        {"/c.png", "/"},
        {"", "/\\/\\/\\"},
    };
    for (const Folder& f : folders)
        EXPECT_EQ(GetFolder(QString::fromUtf8(f.path), QStringLiteral("/\\/\\/\\")), QString::fromUtf8(f.folder)) << f.path;

    struct Title {
        const char* path;
        const char* title;
    };
    // The title is what follows the last slash. When nothing follows, as in "/a/b/" or an empty
    // path, the second argument is returned.
    const Title titles[] = {
        {"/a/b/c.png", "c.png"},
        {"c.png", "c.png"},
        {"/a/b/", "-"}, // a folder has no file title
        {"", "-"},
    };
    for (const Title& t : titles) EXPECT_EQ(GetTitle(QString::fromUtf8(t.path), QStringLiteral("-")), QString::fromUtf8(t.title)) << t.path;
}

TEST(PathHelpers, ShortNameIsThePathWhenItExists)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a b.pgs"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The blank in the name is kept and no shortened form is made: an existing path comes back
    // unchanged, and anything else gives the default.
    EXPECT_EQ(GetShortName(file, QStringLiteral("dflt")), file);
    EXPECT_EQ(GetShortName(dir.path() + u'/', QString()), dir.path() + u'/'); // a folder exists too
    EXPECT_EQ(GetShortName(dir.filePath(QStringLiteral("none.pgs")), QStringLiteral("dflt")), u"dflt");
    EXPECT_EQ(GetShortName(QString(), QStringLiteral("dflt")), u"dflt");
}

TEST_F(CommonDialogTest, CancelGivesTheCallersValueExactlyAndKeepsTheFilterIndex)
{
    FilterIndex = 2;
    // Callers recognise a cancel by comparing with the value they passed in, so blanks, bars and
    // backslashes must come back untouched.
    for (const char* cancel : {"|||", "||no!", "\\/", "none\\/", " spaced "}) {
        fake.cancelFile();
        EXPECT_EQ(ShowOpen(QString::fromUtf8(cancel), QStringLiteral("A|*.a|B|*.b|"), QString(), QString(), 4100, nullptr),
                  QString::fromUtf8(cancel));
        // The index set before the loop has to survive each cancel.
        EXPECT_EQ(FilterIndex, 2);
    }
    fake.cancelFile();
    EXPECT_EQ(ShowSave(QStringLiteral("none\\/"), QStringLiteral("A|*.a|"), QString(), QString(), 4, nullptr), u"none\\/");
    EXPECT_EQ(FilterIndex, 2);
}

// The index is handed on through FilterIndex: Open is given 1, the user's choice stores 3, Save As
// starts on 3 and stores 4. Indices count the name and pattern pairs from 1, so 3 is GIF in both
// lists.
TEST_F(CommonDialogTest, OpenThenSaveAsStartsOnTheFilterLastChosen)
{
    FilterIndex = 1; // the Open command sets it before its dialog
    fake.chooseFile(QStringLiteral("/pics/a.gif"), 3);
    EXPECT_EQ(ShowOpen(QStringLiteral("|||"), QStringLiteral("All|*.*|BMP|*.bmp|GIF|*.gif"), QString(),
                       QStringLiteral("Открыть"), 4100, nullptr),
              u"/pics/a.gif");
    EXPECT_EQ(FilterIndex, 3);

    fake.chooseFile(QStringLiteral("/pics/b.png"), 4);
    EXPECT_EQ(ShowSave(QStringLiteral("none\\/"), QStringLiteral("BMP|*.bmp|JPG|*.jpg|GIF|*.gif|PNG|*.png|"),
                       QString(), QStringLiteral("Сохранить"), 4, nullptr),
              u"/pics/b.png");
    EXPECT_EQ(FilterIndex, 4);

    const auto& r = fake.fileRequests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].filterIndex, 1);
    EXPECT_FALSE(r[0].save);
    EXPECT_EQ(r[0].flags, 4100); // passed as given, nothing added
    // This is the 3 chosen in the Open dialog; nothing sets FilterIndex between the two calls.
    EXPECT_EQ(r[1].filterIndex, 3);
    EXPECT_TRUE(r[1].save);
    EXPECT_EQ(r[1].flags, 4);
    EXPECT_EQ(r[1].title, u"Сохранить");
}

TEST_F(CommonDialogTest, EmptyFilterTitleAndFolderTakeTheirDefaults)
{
    fake.cancelFile();
    ShowOpen(QStringLiteral("x"), QString(), QString(), QString(), 0, nullptr);
    ASSERT_EQ(fake.fileRequests().size(), 1u);
    const dialogs::FileRequest& r = fake.fileRequests()[0];
    EXPECT_EQ(r.filter, u"Все файлы|*.*|");
    EXPECT_EQ(r.title, u"Выбор файла");
    // An empty folder becomes the current directory of the process, so the expected value is read
    // at run time.
    EXPECT_EQ(r.folder, QDir::currentPath());
    EXPECT_EQ(r.filterIndex, 0); // the first filter at program start
}

namespace {

// A generator that starts its fixed sequence again on every reseed.
class FixedRandom final : public vb::RandomSource {
public:
    // Gives 0.5, 0.25, 0.75 and then starts over, as the index is taken modulo 3.
    float next() override { return last_ = seq_[i_++ % 3]; }
    float last() override { return last_; }
    // The seed value is ignored. Rewinding makes all colours drawn right after a reseed equal, and
    // the counter shows how many reseeds took place.
    void seed(double) override { i_ = 0; ++seeds; }
    int seeds = 0;

private:
    const float seq_[3] = {0.5f, 0.25f, 0.75f};
    int i_ = 0;
    float last_ = 0;
};

class FixedClock final : public vb::Clock {
public:
    // A constant time, so a seed taken from the clock is the same for every slot and for both
    // dialogs.
    double secondsSinceMidnight() override { return 3600.5; }
    std::int64_t monotonicMs() override { return 0; }
};

} // namespace

TEST_F(CommonDialogTest, CustomColoursAreTheDistinctSystemColoursThenStableRandomOnes)
{
    // Index 0 and 1 alike, black at 3, the rest undefined (black).
    gdi::SysColorTable table{};
    // The table is walked in order and colours already taken are passed over: index 1 repeats 0,
    // index 5 repeats 2, and the undefined entries repeat the black of index 3. Five distinct
    // colours remain for slots 0 to 4.
    const COLORREF given[] = {0x111111, 0x111111, 0x222222, 0x000000, 0x333333, 0x222222, 0x444444};
    std::copy(std::begin(given), std::end(given), table.begin());
    gdi::setSysColors(table);
    FixedRandom rnd;
    FixedClock clk;
    // The module now uses these two local objects through pointers. They have to be taken out
    // again before the test ends, which the two nullptr calls below do.
    vb::setRandomSource(&rnd);
    vb::setClock(&clk);

    fake.chooseColor(rgb(1, 2, 3));
    EXPECT_EQ(ShowColor(rgb(9, 9, 9), dialogs::CC_FULLOPEN, nullptr), vb::Long(rgb(1, 2, 3)));
    fake.cancelColor();
    EXPECT_EQ(ShowColor(rgb(9, 9, 9), dialogs::CC_FULLOPEN, nullptr), vb::Long(rgb(9, 9, 9))); // cancel: the initial colour

    vb::setRandomSource(nullptr);
    vb::setClock(nullptr);

    ASSERT_EQ(fake.colorRequests().size(), 2u);
    const auto& first = fake.colorRequests()[0];
    // CC_RGBINIT is added to the caller's flags, so that the dialog starts on the initial colour.
    EXPECT_EQ(first.flags, dialogs::CC_FULLOPEN | dialogs::CC_RGBINIT);
    EXPECT_EQ(first.initial, rgb(9, 9, 9));
    // slot 0 the colour of index 0; slot 1 starts again at index 0 and passes over it
    const std::uint32_t expectedSys[] = {0x111111, 0x222222, 0x000000, 0x333333, 0x444444};
    for (size_t i = 0; i < std::size(expectedSys); ++i) EXPECT_EQ(first.custom[i], expectedSys[i]) << i;
    // the rest from the generator, seeded from the clock: 0.5, 0.25, 0.75 of 255, halves to even
    for (size_t i = std::size(expectedSys); i < 16; ++i) EXPECT_EQ(first.custom[i], rgb(128, 64, 191)) << i;
    // Eleven slots are left after the five system colours, with one reseed each, over two dialogs:
    // 22.
    EXPECT_EQ(rnd.seeds, 2 * (16 - int(std::size(expectedSys))));
    EXPECT_EQ(fake.colorRequests()[1].custom, first.custom); // the same both times
}

TEST_F(CommonDialogTest, ClassicSystemColoursFillTheSlotsWithoutRepeats)
{
    QSet<std::uint32_t> distinct;
    // A set of the colours at indices 0 to 30 tells how many different ones the slots can be
    // filled with.
    for (int i = 0; i <= 30; ++i) distinct.insert(std::uint32_t(::GetSysColor(i)));
    const auto c = customColors();
    EXPECT_EQ(c[0], std::uint32_t(::GetSysColor(0)));
    // Only this many slots are sure to differ. Beyond them the colours come from the generator and
    // may repeat, so the pairwise check stops here.
    const int fromSystem = std::min(16, int(distinct.size()));
    for (int i = 1; i < fromSystem; ++i)
        for (int j = 0; j < i; ++j) EXPECT_NE(c[size_t(i)], c[size_t(j)]) << i << " " << j;
}

TEST_F(CommonDialogTest, FontOfABoldTwelvePointTargetBecomesRegularTen)
{
    QLineEdit box;
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(12);
    f.setBold(true);
    box.setFont(f);
    QPalette p = box.palette();
    // The colour is set under the widget's own foreground role, the same role that is read back
    // after the dialog.
    p.setColor(box.foregroundRole(), QColor(0, 128, 0));
    box.setPalette(p);
    forms::setFontCharset(&box, 204);
    WidgetFontTarget target(&box);

    // The fields are name, size, bold, italic, underline, strikethrough, colour and charset. Each
    // value that the box starts with, apart from the name and strikethrough, is changed, so a
    // field that was not carried over shows up below.
    fake.chooseFont({QStringLiteral("Liberation Sans"), 10, false, true, true, false, rgb(0, 0, 255), 0});
    EXPECT_TRUE(ShowFont(nullptr, &target, dialogs::CF_EFFECTS));

    ASSERT_EQ(fake.fontRequests().size(), 1u);
    const dialogs::FontRequest& r = fake.fontRequests()[0];
    EXPECT_EQ(r.font.name, u"Liberation Sans");
    EXPECT_EQ(r.font.size, 12);
    EXPECT_TRUE(r.font.bold);
    // What the dialog starts with is read from the target: its palette gives the green, its
    // charset the 204.
    EXPECT_EQ(r.font.colour, rgb(0, 128, 0));
    EXPECT_EQ(r.font.charset, 204);
    // The two flags after CF_EFFECTS are added by ShowFont: one lists screen fonts, the other
    // makes the dialog start from the font passed in.
    EXPECT_EQ(r.flags, dialogs::CF_EFFECTS | dialogs::CF_SCREENFONTS | dialogs::CF_INITTOLOGFONTSTRUCT);

    // The choice is written twice, to the target widget and to FontResult; both are checked in
    // turn.
    EXPECT_EQ(box.font().pointSize(), 10);
    EXPECT_FALSE(box.font().bold());
    EXPECT_TRUE(box.font().italic());
    EXPECT_TRUE(box.font().underline());
    EXPECT_EQ(box.palette().color(box.foregroundRole()), QColor(0, 0, 255));
    // A charset of 0 is a real choice and replaces the 204, it does not mean "leave as it is".
    EXPECT_EQ(forms::fontCharset(&box), 0);

    EXPECT_EQ(FontResult.Size, 10);
    EXPECT_FALSE(FontResult.Bold);
    EXPECT_TRUE(FontResult.Italic);
    EXPECT_TRUE(FontResult.Underline);
    EXPECT_FALSE(FontResult.Strikethru);
    EXPECT_EQ(FontResult.Name, u"Liberation Sans");
    EXPECT_EQ(FontResult.Color, vb::Long(rgb(0, 0, 255)));
    EXPECT_EQ(FontResult.Charset, 0);
}

TEST_F(CommonDialogTest, WithoutATargetTheRememberedFontIsUsedAndOnlyTheResultChanges)
{
    fake.chooseFont({QStringLiteral("DejaVu Serif"), 14, true, false, false, true, rgb(255, 0, 0), 204});
    EXPECT_TRUE(ShowFont(nullptr, nullptr, dialogs::CF_EFFECTS));
    ASSERT_EQ(fake.fontRequests().size(), 1u);
    // The reset in SetUp brings back the starting font, Arial 9, which serves when there is no
    // target to read from.
    EXPECT_EQ(fake.fontRequests()[0].font.name, u"Arial"); // the first start
    EXPECT_EQ(fake.fontRequests()[0].font.size, 9);
    EXPECT_EQ(FontResult.Name, u"DejaVu Serif");
    EXPECT_EQ(FontResult.Size, 14);
    EXPECT_TRUE(FontResult.Strikethru);
    EXPECT_EQ(FontResult.Charset, 204);

    // The next dialog starts where the last one ended; a cancel changes nothing.
    fake.cancelFont();
    EXPECT_FALSE(ShowFont(nullptr, nullptr, dialogs::CF_EFFECTS));
    ASSERT_EQ(fake.fontRequests().size(), 2u);
    // The font accepted in the first dialog, not Arial, is now the starting point.
    EXPECT_EQ(fake.fontRequests()[1].font.name, u"DejaVu Serif");
    EXPECT_EQ(fake.fontRequests()[1].font.size, 14);
    EXPECT_TRUE(fake.fontRequests()[1].font.bold);
    EXPECT_EQ(FontResult.Size, 14);
}

TEST_F(CommonDialogTest, AFontNameThatGivesNoFaceIsNoSuccess)
{
    QLineEdit box;
    box.setFont(QFont(QStringLiteral("Liberation Sans"), 11));
    WidgetFontTarget target(&box);
    // The dialog is confirmed, not cancelled, but with an empty name. ShowFont still reports
    // false, and the 20 points and bold do not reach the box, which keeps its 11 points.
    fake.chooseFont({QString(), 20, true, false, false, false, 0, 0});
    EXPECT_FALSE(ShowFont(nullptr, &target, 0));
    EXPECT_EQ(box.font().pointSize(), 11);
    // The empty name is left in FontResult, so a caller has to go by the return value before using
    // it.
    EXPECT_TRUE(FontResult.Name.isEmpty());
}

TEST_F(CommonDialogTest, AnAliasResolvesToTheFaceItGets)
{
    fake.chooseFont({QStringLiteral("Arial"), 9, false, false, false, false, 0, 0});
    EXPECT_TRUE(ShowFont(nullptr, nullptr, 0));
    // Which face stands in for Arial depends on the fonts installed, so the expected name is
    // looked up instead of written out.
    EXPECT_EQ(FontResult.Name, dialogs::resolvedFamily(QStringLiteral("Arial")));
    // Without this check, two empty names would pass as equal.
    EXPECT_FALSE(FontResult.Name.isEmpty());
}
