// The language file: index arithmetic, sections, the error box, character sets and fonts.
#include "base/File_OPen_module.h"
#include "base/ModOPC.h"
#include "base/modLanguage.h"
#include "platform/forms/FontCharset.h"
#include "platform/runtime/Encoding.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace modLanguage;
using testing_support::FakeMsgBox;
using testing_support::TempHome;

namespace {

// A language file of `count` lines: line n reads "L<n>", with the header lines given.
QByteArray numberedFile(int count, std::map<int, QByteArray> replace = {}, const QByteArray& eol = "\r\n")
{
    QByteArray out;
    for (int n = 1; n <= count; ++n) {
        out += replace.count(n) ? replace[n] : "L" + QByteArray::number(n);
        // The break goes between lines and not after the last one, so a file of 12 lines holds 11
        // breaks.
        if (n < count) out += eol;
    }
    return out;
}

void load(TempHome& home, const QByteArray& bytes, const QString& name = QStringLiteral("Test.lng"))
{
    // The file must exist and langFile must hold its name before LoadLanguage runs; with no name
    // set, the name would be taken from the settings.
    home.write(name, bytes);
    langFile = name;
    LoadLanguage();
}

bool isErrorBox(const forms::MsgBoxCall& c)
{
    return c.prompt == u"Error of loading language file!\r\nОшибка загрузки языкового файла!" &&
           c.title == u"Error! - Ошибка!" && c.style == (forms::vbCritical | forms::vbOKOnly);
}

} // namespace

TEST(LanguageFile, GlobalTextsAreLinesNPlusEight)
{
    TempHome home;
    FakeMsgBox boxes;
    load(home, numberedFile(300));
    EXPECT_EQ(LngText(1, -1), u"L9");
    EXPECT_EQ(LngText(105, -1), u"L113");
    EXPECT_EQ(LngText(0, -1), u"L8");
    EXPECT_EQ(boxes.count(), 0u);
}

TEST(LanguageFile, SectionsStartAfterTheirLastHeader)
{
    TempHome home;
    FakeMsgBox boxes;
    load(home, numberedFile(400, {{200, "{%frmAbout%}"}, {150, "{%frmRis%}"}, {300, "{%frmRis%}"}, {250, "{%frmBC%} "}}));
    EXPECT_EQ(LngFormIndex(QStringLiteral("frmAbout")), 191);
    EXPECT_EQ(LngText(1, 191), u"L201");
    const vb::Long ris = LngFormIndex(QStringLiteral("frmRis"));
    EXPECT_EQ(ris, 299 - 8);
    EXPECT_EQ(LngText(1, ris), u"L301");
    // A trailing blank does not match; a missing section reads as 0 (global text n + 1).
    EXPECT_EQ(LngFormIndex(QStringLiteral("frmBC")), 0);
    // Section names are matched with their case, so "frmabout" misses the header {%frmAbout%}.
    EXPECT_EQ(LngFormIndex(QStringLiteral("frmabout")), 0);
    EXPECT_EQ(LngText(1, 0), u"L10");
    EXPECT_EQ(boxes.count(), 0u);
}

TEST(LanguageFile, HeadersAreLookedForFromLineNine)
{
    TempHome home;
    FakeMsgBox boxes;
    load(home, numberedFile(20, {{8, "{%early%}"}, {9, "{%nine%}"}}));
    EXPECT_EQ(LngFormIndex(QStringLiteral("early")), 0);
    EXPECT_EQ(LngFormIndex(QStringLiteral("nine")), 0); // index 8 less 8
    // Eight lines end before index 8, where the search starts; the lookup must cope with having no
    // line to look at.
    load(home, numberedFile(8, {{8, "{%x%}"}}));
    EXPECT_EQ(LngFormIndex(QStringLiteral("x")), 0);
}

TEST(LanguageFile, CharacterOneTwentySevenBecomesALineBreak)
{
    TempHome home;
    FakeMsgBox boxes;
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the \x7f escape.
    load(home, numberedFile(12, {{9, "a\x7f" "b"}}));
    EXPECT_EQ(LngText(1, -1), u"a\r\nb");
}

TEST(LanguageFile, ThreeFailuresShowOneBox)
{
    TempHome home;
    FakeMsgBox boxes;
    load(home, numberedFile(20));
    // 50 + 8 - 1 = 57 lies past the 20 lines. This first failure raises the box; the later ones
    // return an empty text in silence.
    EXPECT_EQ(LngText(50, -1), QString());
    EXPECT_EQ(LngText(51, -1), QString());
    EXPECT_EQ(LngText(32767, -1), QString()); // n + 8 overflows 16 bits
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(isErrorBox(boxes.last()));
    // The lower end fails in the same way: -9 + 8 - 1 = -2.
    EXPECT_EQ(LngText(-9, -1), QString());
    EXPECT_EQ(boxes.count(), 1u);
}

// The index n + 8 + section is checked against both ends of the file, and n + 8 is worked out
// in 16 bits: on a file long enough for index 32767, n = 32760 still overflows.
TEST(LanguageFile, TheIndexAtTheEndsOfTheFileAndOfSixteenBits)
{
    const struct {
        const char* what;
        int lines;
        vb::Integer n;
        vb::Long section;
        QString text; // empty: the error box
    } cases[] = {
        {"the last line", 20, 12, -1, QStringLiteral("L20")},
        {"index == size", 20, 13, -1, QString()},
        {"index == size through the section", 20, 2, 10, QString()},
        {"the first line", 20, -7, -1, QStringLiteral("L1")},
        {"index -1", 20, -8, -1, QString()},
        {"n + 8 = 32767", 32775, 32759, -1, QStringLiteral("L32767")},
        {"n + 8 = 32768 overflows though the line exists", 32775, 32760, -1, QString()},
        {"n + 8 = 32768 with a section that would bring it back", 32775, 32760, -100, QString()},
        {"a section beyond 16 bits", 32775, 1, 32765, QStringLiteral("L32775")},
    };
    TempHome home;
    QByteArray big;
    for (const auto& c : cases) {
        FakeMsgBox boxes;
        // The box comes once per language state, while the failing cases here each expect one, so
        // the state is cleared before the next load.
        resetLanguage();
        if (c.lines == 32775 && big.isEmpty()) big = numberedFile(32775);
        load(home, c.lines == 32775 ? big : numberedFile(c.lines));
        // A wrong line count would make the end-of-file cases test some other index, so the test
        // stops here if the size is off.
        ASSERT_EQ(LngLines.size(), c.lines) << c.what;
        EXPECT_EQ(LngText(c.n, c.section), c.text) << c.what;
        EXPECT_EQ(boxes.count(), c.text.isEmpty() ? 1u : 0u) << c.what;
    }
}

TEST(LanguageFile, MissingFileGivesEmptyTextsAndOneBox)
{
    TempHome home;
    FakeMsgBox boxes;
    langFile = QStringLiteral("Nothing.lng");
    LoadLanguage();
    // The error text that ReadTextFile returns for a missing file becomes the single line, so
    // loading itself shows no box; the first text lookup does.
    EXPECT_EQ(LngLines, QStringList{QStringLiteral("Ошибка!")});
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(LngFormIndex(QStringLiteral("frmOptions")), 0);
    EXPECT_EQ(LngText(1, -1), QString());
    EXPECT_EQ(LngText(2, -1), QString());
    EXPECT_EQ(boxes.count(), 1u);
    QWidget w;
    // There is no line seven to name a character set, and the font falls back to set 0.
    LngApplyFont(&w);
    EXPECT_EQ(forms::fontCharset(&w), 0);
}

TEST(LanguageFile, BeforeLoadingEveryCallFailsOnce)
{
    TempHome home;
    FakeMsgBox boxes;
    EXPECT_EQ(LngFormIndex(QStringLiteral("frmRis")), 0);
    EXPECT_EQ(LngText(1, -1), QString());
    EXPECT_EQ(boxes.count(), 1u);
}

TEST(LanguageFile, LinesEndOnlyAtCrLf)
{
    TempHome home;
    FakeMsgBox boxes;
    load(home, numberedFile(12, {}, "\n"));
    // Without a CR LF the twelve lines stay together as one.
    EXPECT_EQ(LngLines.size(), 1);
    load(home, numberedFile(12) + "\r\n\r\n");
    EXPECT_EQ(LngLines.size(), 12); // no empty last lines
    load(home, numberedFile(12, {{9, "a\rb"}}));
    EXPECT_EQ(LngText(1, -1), u"a\rb");
}

TEST(LanguageFile, NameComesFromTheSettingsWhenUnset)
{
    TempHome home;
    FakeMsgBox boxes;
    // LoadLanguage is called directly here, since the load helper would set langFile and bypass
    // the "language file" key.
    home.write(QStringLiteral("settings.opf"), "language file\x95Mine.lng\r\n\r\n");
    home.write(QStringLiteral("Mine.lng"), numberedFile(10));
    LoadLanguage();
    EXPECT_EQ(langFile, u"Mine.lng");
    EXPECT_EQ(LngText(2, -1), u"L10");
}

TEST(LanguageFile, DecodedByTheCharacterSetOfLineSeven)
{
    // The number is read from the tenth character on, after the nine of "Charset: ", and blanks
    // around it are ignored. "short" ends before that point and counts as set 0. The same kind of
    // byte reads differently by set: \xb9 is "ą" under 238.
    const struct { QByteArray line7; int charset; QByteArray text; QString expect; } cases[] = {
        {"Charset: 204", 204, "\xc4\xe0", QStringLiteral("Да")},
        {"Charset:   0  ", 0, "\xe9t\xe9", QStringLiteral("été")},
        {"Charset: 238", 238, "\xb9", QStringLiteral("ą")},
        {"Charset: 161", 161, "\xe1", QStringLiteral("α")},
        {"Charset: x", 0, "\xc4\xe0", QStringLiteral("Да")}, // not numeric: set 0, text as 1251
        {"short", 0, "\xc4\xe0", QStringLiteral("Да")},
    };
    for (const auto& c : cases) {
        TempHome home;
        FakeMsgBox boxes;
        load(home, numberedFile(10, {{7, c.line7}, {9, c.text}}));
        EXPECT_EQ(LngText(1, -1), c.expect) << c.line7.constData();
        QWidget w;
        auto* label = new QLabel(&w);
        auto* button = new QPushButton(&w);
        auto* menu = new QMenu(&w);
        LngApplyFont(&w);
        EXPECT_EQ(forms::fontCharset(&w), c.charset) << c.line7.constData();
        EXPECT_EQ(forms::fontCharset(label), c.charset);
        EXPECT_EQ(forms::fontCharset(button), c.charset);
        EXPECT_EQ(w.font().family(), u"Arial");
        EXPECT_EQ(label->font().family(), u"Arial");
        EXPECT_EQ(forms::fontCharset(menu), 0); // menus have no font
        EXPECT_EQ(boxes.count(), 0u);
    }
}

TEST(LanguageFile, ReadTextFileTrimsLineBreaksAndReportsNothing)
{
    TempHome home;
    home.write(QStringLiteral("a.txt"), "abc\r\n\n\r");
    EXPECT_EQ(ReadTextFile(home.file(QStringLiteral("a.txt"))), u"abc");
    // A missing file and an empty one return the same error text, so the caller cannot tell them
    // apart.
    EXPECT_EQ(ReadTextFile(home.file(QStringLiteral("none.txt"))), u"Ошибка!");
    home.write(QStringLiteral("empty.txt"), "");
    EXPECT_EQ(ReadTextFile(home.file(QStringLiteral("empty.txt"))), u"Ошибка!");
    EXPECT_EQ(languageCharset(QStringLiteral("123456789 204 ")), 204);
    EXPECT_EQ(languageCharset(QStringLiteral("12345678")), 0);
}
