// The shipped Russian.lng: its header, every section with its count of texts, known texts.
#include "base/modLanguage.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace modLanguage;
using testing_support::FakeMsgBox;
using testing_support::TempHome;

namespace {

// Loads the built Russian.lng from a temporary home folder for the tests below, and keeps its
// undecoded bytes beside the decoded LngLines.
class RussianLng : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString built = testing_support::buildProgramFolder() + QStringLiteral("/Russian.lng");
        // A fatal failure in SetUp makes googletest skip the test body, so a build without the
        // file gives one clear message.
        ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
        QFile::copy(built, home.file(QStringLiteral("Russian.lng")));
        QFile f(built);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        raw = f.readAll();
        // No name is set first: the file is expected to load under the default name, which
        // HeaderAndEncoding checks.
        LoadLanguage();
    }
    TempHome home;
    FakeMsgBox boxes;
    QByteArray raw;
};

} // namespace

TEST_F(RussianLng, HeaderAndEncoding)
{
    EXPECT_EQ(langFile, u"Russian.lng");
    ASSERT_GT(LngLines.size(), 113);
    // The first nine characters of a header line are its label; the value follows.
    EXPECT_EQ(LngLines[0].mid(9), u"Русский");
    EXPECT_EQ(LngLines[6].mid(9).trimmed(), u"204");
    EXPECT_TRUE(LngLines[7].isEmpty());
    // Windows-1251 bytes, CR LF line ends, no lone LF.
    EXPECT_TRUE(raw.contains("\xd4\xe0\xe9\xeb")); // "Файл"
    EXPECT_FALSE(raw.contains("\xd0\xa4"));        // not UTF-8
    // Equal counts mean that each LF belongs to a CR LF pair.
    EXPECT_EQ(raw.count('\n'), raw.count("\r\n"));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RussianLng, EverySectionHoldsItsTexts)
{
    const struct { const char* name; int count; } sections[] = {
        {"Main Text", 56}, {"frmOptions", 37}, {"frmBrowse", 3}, {"frmPrint", 14}, {"frmAbout", 5},
        {"frmRis", 4}, {"frmCreateNew", 6}, {"frmScale", 6}, {"frmBC", 7}, {"frmZaliv", 15},
        {"frmRotate", 9}, {"FrmReg", 7}, {"frmWinPhoto", 5}, {"FrmFreeReg", 6}, {"frmOutput", 26},
    };
    for (auto s : sections) {
        const vb::Long base = LngFormIndex(QString::fromLatin1(s.name));
        // The first header is at index 113, and 113 - 8 = 105. A missing section returns 0 and
        // fails here, before its texts are read from the wrong place.
        ASSERT_GE(base, 105) << s.name;
        for (int n = 1; n <= s.count; ++n) {
            const QString t = LngText(static_cast<vb::Integer>(n), base);
            EXPECT_FALSE(t.isEmpty()) << s.name << " " << n;
            // If a section had fewer texts than its count, the loop would reach the header of the
            // next one.
            EXPECT_FALSE(t.startsWith(QStringLiteral("{%"))) << s.name << " " << n << " runs into the next section";
        }
    }
    for (int n = 1; n <= 105; ++n) {
        EXPECT_FALSE(LngText(static_cast<vb::Integer>(n), -1).isEmpty()) << "global " << n;
        EXPECT_FALSE(LngText(static_cast<vb::Integer>(n), -1).startsWith(QStringLiteral("{%"))) << "global " << n;
    }
    // Global text 105 is at index 105 + 8 - 1 = 112, directly before this header.
    EXPECT_EQ(LngLines[113], u"{%Main Text%}"); // the first section follows text 105
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RussianLng, KnownTextsReadBack)
{
    EXPECT_EQ(LngText(1, -1), u"Grabbo!");
    // The line breaks inside a text are stored as character 127, since a real CR LF would split it
    // into three lines and shift the numbers of those after it.
    EXPECT_EQ(LngText(5, -1), u"R:\r\nG:\r\nB:");
    EXPECT_EQ(LngText(9, -1), u"&Файл");
    EXPECT_EQ(LngText(18, -1), u"(ПУСТО)");
    EXPECT_EQ(LngText(37, -1), u"&Перевернуть \"Вверх тормашками\"");
    EXPECT_EQ(LngText(77, -1), u"&Напиши мне!");
    EXPECT_EQ(LngText(103, -1), u"Изменить яркость\\контраст");
    EXPECT_EQ(LngText(105, -1), u"Градиентно залить");
    EXPECT_EQ(boxes.count(), 0u);
}
