// The main window: first start and orderly close, the clamps of the stored place, closing
// while maximised, Exit, the plug-in installation, the texts, the hotkey texts and the menu
// pictures.
#include "app/Main.h"

#include "base/Globals.h"
#include "base/ModOPC.h"
#include "base/Registry.h"
#include "base/modLanguage.h"
#include "base/workPlug.h"
#include "document/frmRis.h"
#include "platform/com/SelfRegistration.h"
#include "platform/desktop/Desktop.h"
#include "platform/sound/Sound.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using testing_support::FakeMsgBox;
using testing_support::TempHome;
using testing_support::TempRegistry;

namespace {

// A screen of 1024 x 768 pixels: 15360 x 11520 twips.
constexpr int kScreenW = 1024, kScreenH = 768;

// Each test gets its own home folder, registry and message boxes, because gtest builds a new
// fixture for every test. A window from load() calls back into the fixture through endProgram, so
// it must not outlive the test; holding it in a local variable of the test body keeps to that.
class MainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No instance of a display counts here: a grabbo running there must not take the starts
        // of these tests (the two-process test runs under x11).
        qunsetenv("DISPLAY");
        // Set before any window is loaded, because a start opens a sound. The commands can still
        // be watched through the observer in this mode, which the sound test relies on.
        sound::setOutput(sound::Output::Silent);
        const RECT screen{0, 0, kScreenW, kScreenH};
        // The clamps and the expected positions are worked out from this screen, so the results
        // don't depend on the display of the machine running the tests.
        desktop::setVirtualScreenOverride(&screen);
        russian = testing_support::builtLanguageFile();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // empty language file.
        ASSERT_FALSE(russian.isEmpty()) << "the build's Russian.lng is needed";
        home.write(QStringLiteral("Russian.lng"), russian);
    }
    // The override is global to the process; leaving it set would carry this screen over into
    // later tests.
    void TearDown() override { desktop::setVirtualScreenOverride(nullptr); }

    // A main window, loaded; the program's end is only counted.
    std::unique_ptr<Main> load(const QStringList& args = {})
    {
        auto m = std::make_unique<Main>();
        // Set before Form_Load, so that an end requested at any moment from then on is counted and
        // the test process goes on. The window object stays usable after an Exit for the same
        // reason.
        m->endProgram = [this] { ++ends; };
        // Kept in the fixture because the return value is the window itself; each further load in
        // the same test overwrites it.
        outcome = m->Form_Load(args);
        return m;
    }

    // Reads the file anew at each call, so a test can compare its state before and after a close
    // or an Exit.
    QByteArray settings() const { return home.read(QStringLiteral("settings.opf")); }

    TempHome home;
    TempRegistry reg;
    FakeMsgBox boxes;
    // The whole language file as bytes, kept so that tests can write it into a second home or cut
    // it short.
    QByteArray russian;
    // Counts over the whole test, not for each window: a test that exits twice expects 2.
    int ends = 0;
    app::LoadOutcome outcome = app::LoadOutcome::Running;
};

// Builds one settings entry as the file holds it: key, the separator byte 0x95, value, CR LF. So
// line("left", "0") gives "left", 0x95, "0" and the line end. The value goes through Latin-1, not
// UTF-8, so one character is one byte.
QByteArray line(const char* key, const QString& value)
{
    return QByteArray(key) + "\x95" + value.toLatin1() + "\r\n";
}

// Gives the stored form of a toolbar's place: x and y, each padded with zeros to five digits, then
// ten ones. A bar at x 12, y 0 gives 00012000001111111111. The place is read from the live bar, so
// the expected text follows the layout instead of fixing it here.
QString config(const controls::EasyToolBar* tb)
{
    return QStringLiteral("%1%2").arg(tb->x(), 5, 10, QLatin1Char('0')).arg(tb->y(), 5, 10, QLatin1Char('0')) +
           QStringLiteral("1111111111");
}

TEST_F(MainTest, FirstStartUsesTheDefaultsAndAnOrderlyCloseWritesEveryKeyInOrder)
{
    // No settings file has been written at this point, so every value checked below is a default.
    auto m = load();
    ASSERT_EQ(outcome, app::LoadOutcome::Running);
    EXPECT_TRUE(m->isVisible());
    // The language loader's read made the file: an empty line.
    EXPECT_EQ(settings(), QByteArray("\r\n"));
    EXPECT_EQ(m->Left(), 0);
    EXPECT_EQ(m->Top(), 0);
    // Sizes are in twips at 15 to the pixel: 7605 x 6975 is 507 x 465 pixels.
    EXPECT_EQ(m->Width(), 7605);
    EXPECT_EQ(m->Height(), 6975);
    EXPECT_EQ(m->Clr1(), 0);
    EXPECT_EQ(m->Clr2(), 16777215);
    EXPECT_EQ(m->CSize->value(), 2);
    EXPECT_EQ(m->PenWidth(), 2);
    EXPECT_EQ(app::CaptureDelay, 1000);
    // The delay is shown in milliseconds by default; with "milsec" at 0 the same field shows
    // seconds.
    EXPECT_EQ(m->txtTime->Text(), QStringLiteral("1000"));
    EXPECT_EQ(m->SprayDots(), 2);
    EXPECT_EQ(m->SprayArea(), 10);
    EXPECT_EQ(m->WindowState(), 0);
    EXPECT_EQ(m->DocTop(), -1);
    EXPECT_EQ(app::RecentCount, 10);
    EXPECT_EQ(m->MainPan->Height(), 945);
    EXPECT_TRUE(m->ToolValue(document::Tool::iPenc));
    EXPECT_TRUE(m->menu(QStringLiteral("mInstrKar")).Checked());
    EXPECT_EQ(boxes.count(), 0u);

    m->close();
    EXPECT_EQ(ends, 1);
    // The file is compared byte for byte, so a new key, a dropped one or a changed order in the
    // closing code must be repeated here. No "recent" entries are expected, as no file has been
    // opened.
    QByteArray want;
    want += line("left", "0") + line("top", "0") + line("height", "6975") + line("width", "7605");
    want += line("realtime", "1000") + line("milsec", "1") + line("clr1", "0") + line("clr2", "16777215");
    want += line("iwidth", "2") + line("kolvo tochek", "2");
    want += line("stamp picture", workPlug::AppDir() + QStringLiteral("Stamps/FACE.ICO"));
    want += line("plosh brizg", "10") + line("window state", "0");
    // The window object still exists after close(), so its toolbars can still be asked for their
    // places.
    want += line("tb file config", config(m->TBFile)) + line("tb edit config", config(m->TBEdit));
    want += line("tb zadergka config", config(m->TBZadergka)) + line("tb capture config", config(m->TBCapture));
    want += line("tb picture config", config(m->TBPicture)) + line("line resize top", "900");
    // An empty line closes the file after the last entry.
    want += "\r\n";
    EXPECT_EQ(settings(), want);
}

TEST_F(MainTest, StoredValuesAreClampedToTheScreenAndTheirRanges)
{
    // The screen in twips: 15360 x 11520.
    const int sw = kScreenW * 15, sh = kScreenH * 15;
    struct Case {
        const char* what;
        // In these literals the text is split after \x95 wherever the value starts with a hex
        // digit: a hex escape takes in all hex digits that follow, so "\x95" and "99999" in one
        // piece would be read as a single oversized character. Before "-300" or "x" no split is
        // needed.
        QByteArray file;
        // Expected place in twips. With a width of 9000 and a left of 99999, left becomes 15360 -
        // 9000 = 6360; top becomes 11520 - 6975 = 4545, using the default height. A width of 99999
        // is cut to 15360.
        double left, top, width, height;
        // The pen width is held within 1 to 23: 30 gives 23 and 0 gives 1, while text that is no
        // number leaves the default of 2.
        int pen;
    } cases[] = {
        {"width above the screen", "width\x95" "99999\r\nheight\x95" "99999\r\n\r\n", 0, 0, double(sw), double(sh), 2},
        {"left past the right edge", "width\x95" "9000\r\nleft\x95" "99999\r\ntop\x95" "99999\r\n\r\n", double(sw - 9000),
         double(sh - 6975), 9000, 6975, 2},
        {"negative left and top", "left\x95-300\r\ntop\x95-15\r\n\r\n", 0, 0, 7605, 6975, 2},
        {"pen width 30", "iwidth\x95" "30\r\n\r\n", 0, 0, 7605, 6975, 23},
        {"pen width 0", "iwidth\x95" "0\r\n\r\n", 0, 0, 7605, 6975, 1},
        {"not a number keeps the design value", "iwidth\x95x\r\nwidth\x95wide\r\n\r\n", 0, 0, 7605, 6975, 2},
    };
    for (const Case& c : cases) {
        home.write(QStringLiteral("settings.opf"), c.file);
        // ModOPC keeps its state beyond the life of a window, so each round resets it after the
        // file is written and before the next start reads it.
        ModOPC::resetSettingsPath();
        ModOPC::settingsIgnoreErrors = false;
        auto m = load();
        EXPECT_EQ(m->Left(), c.left) << c.what;
        EXPECT_EQ(m->Top(), c.top) << c.what;
        EXPECT_EQ(m->Width(), c.width) << c.what;
        EXPECT_EQ(m->Height(), c.height) << c.what;
        EXPECT_EQ(m->CSize->value(), c.pen) << c.what;
    }
}

TEST_F(MainTest, StoredStateColoursDelayAndRecentFiles)
{
    // One stored value needs a clamp: the negative clr2 becomes 0, while clr1 is taken as it
    // stands.
    home.write(QStringLiteral("settings.opf"),
               "window state\x95" "1\r\nclr1\x95" "255\r\nclr2\x95-5\r\nrealtime\x95" "2500\r\nmilsec\x95" "0\r\n"
               "recent 1\x95/tmp/pictures/one.png\r\n\r\n");
    auto m = load();
    EXPECT_EQ(m->WindowState(), 1);
    EXPECT_EQ(m->Clr1(), 255);
    EXPECT_EQ(m->Clr2(), 0);
    EXPECT_EQ(app::CaptureDelay, 2500);
    // 2500 ms is 2.5 s, shown as 2; the delay itself keeps its 2500 ms, so rounding touches the
    // display alone.
    EXPECT_EQ(m->txtTime->Text(), QStringLiteral("2")); // seconds, the half to the even neighbour
    // Slot 0 empty: its item stays the disabled empty entry; slot 1 shows its file's title.
    EXPECT_FALSE((*m->mRec)(0).Enabled());
    // Fatal on failure, because the lines after it index the item.
    ASSERT_TRUE(m->mRec->exists(1));
    EXPECT_TRUE((*m->mRec)(1).Enabled());
    EXPECT_EQ((*m->mRec)(1).Caption(), QStringLiteral("one.png"));
}

TEST_F(MainTest, TheStampFileIsLoadedAndABrokenOneLeavesNoPicture)
{
    QDir(home.path()).mkpath(QStringLiteral("Stamps"));
    // The copy goes to the default stamp path, so the first start finds it without any settings
    // entry.
    ASSERT_TRUE(QFile::copy(testing_support::buildProgramFolder() + QStringLiteral("/Stamps/FACE.ICO"),
                            home.file(QStringLiteral("Stamps/FACE.ICO"))));
    {
        // The inner block destroys this window before the second start with the broken file.
        auto m = load();
        EXPECT_FALSE(m->PicStamp().Picture().isNull());
        EXPECT_EQ(app::StampFile, workPlug::AppDir() + QStringLiteral("Stamps/FACE.ICO"));
    }
    // The explicit length is needed because the data begins with NUL bytes; without it the array
    // would end at the first one. The 14 bytes are 6 of header, 7 of text and the literal's own
    // closing NUL.
    home.write(QStringLiteral("broken.ico"), QByteArray("\0\0\1\0\1\0garbage", 14));
    home.write(QStringLiteral("settings.opf"), "stamp picture\x95" + home.file(QStringLiteral("broken.ico")).toLatin1() + "\r\n\r\n");
    ModOPC::resetSettingsPath();
    auto m = load();
    // A stamp that can't be read must cost the picture alone: no message box, and the window still
    // opens.
    EXPECT_TRUE(m->PicStamp().Picture().isNull());
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(m->isVisible());
}

TEST_F(MainTest, ANormalWindowKeepsItsSmallestSizeAndTheSplitterFollowsTheWidth)
{
    auto m = load();
    // resize takes pixels. 200 x 150 would be 3000 x 2250 twips, below the smallest size, so the
    // window goes back to 7605 x 6975; 700 x 600 is above it and gives 10500 x 9000.
    m->resize(200, 150);
    EXPECT_EQ(m->Width(), 7605);
    EXPECT_EQ(m->Height(), 6975);
    m->resize(700, 600);
    EXPECT_EQ(m->Width(), 10500);
    EXPECT_EQ(m->Height(), 9000);
    EXPECT_EQ(m->imSlide->Width(), 10500);
    // The light upper edge of the splitter.
    EXPECT_EQ(m->imSlide->Image().pixel(10, 0) & 0xFFFFFF, QColor(Qt::white).rgb() & 0xFFFFFF);
}

TEST_F(MainTest, StartAndOrderlyEndPlayTheirSoundsAndExitPlaysNone)
{
    QDir(home.path()).mkpath(QStringLiteral("sounds"));
    for (const char* name : {"Run.wav", "Close.wav", "Capture.wav", "Click.wav", "End.wav"})
        ASSERT_TRUE(QFile::copy(testing_support::buildProgramFolder() + QStringLiteral("/sounds/") + QLatin1String(name),
                                home.file(QStringLiteral("sounds/") + QLatin1String(name))));
    QStringList opened;
    // The observer holds a reference to the local list, so it has to be removed before the test
    // returns. Counting the Open commands by file name gives one entry for each sound started.
    sound::setCommandObserver([&](const sound::Command& c, const sound::Reply&) {
        if (c.verb == sound::Verb::Open) opened << QFileInfo(c.path).fileName();
    });
    {
        auto m = load();
        EXPECT_EQ(opened, QStringList{QStringLiteral("Run.wav")});
        // Exit must add nothing to the list. As endProgram merely counts, the window survives it,
        // and the close that follows can show the end sound from the same window.
        m->mExit_Click();
        EXPECT_EQ(opened.size(), 1);
        m->close();
        EXPECT_EQ(opened, (QStringList{QStringLiteral("Run.wav"), QStringLiteral("End.wav")}));
    }
    // A sound path from the settings file replaces the default of its slot.
    opened.clear();
    // "sound 0" is the slot of the start sound, so Click.wav is opened in place of Run.wav.
    home.write(QStringLiteral("settings.opf"),
               "sound 0\x95" + home.file(QStringLiteral("sounds/Click.wav")).toLatin1() + "\r\n\r\n");
    ModOPC::resetSettingsPath();
    auto m = load();
    EXPECT_EQ(opened, QStringList{QStringLiteral("Click.wav")});
    sound::setCommandObserver({});
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(MainTest, TheLanguageSwitchClosesWithoutEndingTheProgram)
{
    auto m = load();
    // This global text tells the closing window that the program goes on. The settings are still
    // written, but endProgram isn't called. It has to be cleared afterwards, or later closes in
    // the same process would not count as ends either.
    strTmp = QStringLiteral("No End!");
    m->close();
    strTmp.clear();
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(settings().contains("window state\x95" "0\r\n"));
}

TEST_F(MainTest, ClosingWhileMaximisedKeepsThePlaceInTheFile)
{
    // The stored place differs from the defaults, so a close that wrote the maximised or the
    // default place would show up.
    home.write(QStringLiteral("settings.opf"), "left\x95" "150\r\ntop\x95" "300\r\nheight\x95" "7000\r\n"
                                               "width\x95" "8000\r\nwindow state\x95" "2\r\n\r\n");
    auto m = load();
    EXPECT_EQ(m->WindowState(), 2);
    m->close();
    const QByteArray s = settings();
    EXPECT_TRUE(s.startsWith("left\x95" "150\r\ntop\x95" "300\r\nheight\x95" "7000\r\nwidth\x95" "8000\r\n"
                             "window state\x95" "2\r\n")) << s.constData();
    // A rewritten entry must replace the old one, not be added as a second line.
    EXPECT_EQ(s.count("left\x95"), 1);
}

TEST_F(MainTest, ExitEndsWithoutWritingAndAsksOnlyForUnsavedWork)
{
    const QByteArray before = "left\x95" "150\r\ntop\x95" "300\r\nclr1\x95" "12\r\n\r\n";
    home.write(QStringLiteral("settings.opf"), before);
    auto m = load();
    // The place and the colour are changed so that any write on Exit would alter the file;
    // comparing it with the bytes from before then proves there was none.
    m->move(200, 100);
    m->setClr1(99);
    m->mExit_Click();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(settings(), before);

    // A document with unsaved changes: one question; No stays in the program.
    auto* doc = new document::frmRis(*m);
    m->docs().push_back(doc);
    doc->bIsEdit = true;
    // The answers are used up in order: the first Exit gets No and ends stays at 1, the second
    // gets Yes and ends becomes 2.
    boxes.answer({forms::vbNo, forms::vbYes});
    m->mExit_Click();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Есть несохранённые рисунки. Выйти без сохранения?"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Grabbo!"));
    EXPECT_EQ(boxes.last().buttons(), int(forms::vbYesNo));
    EXPECT_EQ(ends, 1);
    m->mExit_Click();
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(settings(), before);
    delete doc;
}

// Adds a plug-in file lying outside the plug-in folder, the starting point for an installation
// through the command line.
class PluginInstallTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        QDir().mkpath(workPlug::PlugDir());
        src = outside.path() + QStringLiteral("/PlugRegister.pgs");
        // A copy is used because a successful installation moves the file away, which must not
        // happen to the built plug-in. The macro has to expand to a string literal for
        // QStringLiteral to accept it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(PLUG_REGISTER), src));
    }
    QTemporaryDir outside;
    QString src;
};

TEST_F(PluginInstallTest, AlreadyInThePluginFolderEndsSilently)
{
    const QString inside = workPlug::PlugDir() + QStringLiteral("PlugRegister.pgs");
    // With the file already in its place there is nothing to ask or move: the start ends without a
    // box, without showing the window and without registering the class.
    ASSERT_TRUE(QFile::copy(src, inside));
    auto m = load({inside, QStringLiteral("-setupPlugin")});
    EXPECT_EQ(outcome, app::LoadOutcome::EndedAfterInstall);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(m->isVisible());
    EXPECT_TRUE(com::classLibrary(QStringLiteral("PlugRegister.Data")).isEmpty());
}

TEST_F(PluginInstallTest, NoLeavesTheFileWhereItIs)
{
    boxes.answer({forms::vbNo});
    // Here the path and the switch arrive as two arguments; the test for Yes passes them as one
    // string.
    auto m = load({src, QStringLiteral("-setupPlugin")});
    EXPECT_EQ(outcome, app::LoadOutcome::EndedAfterInstall);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Установить плагин PlugRegister.pgs?"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Grabbo!"));
    EXPECT_EQ(boxes.last().buttons(), int(forms::vbYesNo));
    EXPECT_TRUE(QFile::exists(src));
    EXPECT_FALSE(QFile::exists(workPlug::PlugDir() + QStringLiteral("PlugRegister.pgs")));
    EXPECT_FALSE(m->isVisible());
}

TEST_F(PluginInstallTest, YesMovesRegistersAndSaysSo)
{
    boxes.answer({forms::vbYes});
    // Path and switch in a single argument with several spaces between them: the start has to
    // separate the two and trim the path, or the file would not be found.
    auto m = load({src + QStringLiteral("   -setupPlugin")});
    EXPECT_EQ(outcome, app::LoadOutcome::EndedAfterInstall);
    const QString target = workPlug::PlugDir() + QStringLiteral("PlugRegister.pgs");
    EXPECT_FALSE(QFile::exists(src));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(com::classLibrary(QStringLiteral("PlugRegister.Data")), target);
    // The question comes first, then the result, so last() is the result box.
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.last().prompt, modLanguage::LngText(6, modLanguage::LngFormIndex(QStringLiteral("Main Text"))));
    // Without this check the comparison above would also pass if the language file had given an
    // empty text on both sides.
    EXPECT_FALSE(boxes.last().prompt.isEmpty());
    EXPECT_EQ(boxes.last().style, int(forms::vbOKOnly));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Grabbo!"));
}

TEST_F(PluginInstallTest, AMissingSourceGivesTheFailureText)
{
    boxes.answer({forms::vbYes});
    // The question is still asked, since the missing file is noticed when the move is tried after
    // Yes. The second box then carries text 7 instead of the success text 6.
    QFile::remove(src);
    auto m = load({src, QStringLiteral("-setupPlugin")});
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.last().prompt, modLanguage::LngText(7, modLanguage::LngFormIndex(QStringLiteral("Main Text"))));
    EXPECT_FALSE(boxes.last().prompt.isEmpty());
}

// Pairs a text number with the place in the window where it must appear, so one list serves
// several tests.
struct TextTarget {
    int n;
    const char* text; // as the language file has it
    std::function<QString(Main&)> read;
};

// The numbers lie on both sides of 50 on purpose of the cut-file test: 1 to 37 must survive the
// cut, 52 and above must come out empty. They also cover the title, controls, menus and toolbars.
std::vector<TextTarget> textTargets()
{
    return {
        {1, "Grabbo!", [](Main& m) { return m.windowTitle(); }},
        {2, "Штамп...", [](Main& m) { return m.btnStamp->Caption(); }},
        {8, "Задержка:", [](Main& m) { return m.txtTime->Caption(); }},
        {18, "(ПУСТО)", [](Main& m) { return (*m.mRec)(0).Caption(); }},
        {37, "&Перевернуть \"Вверх тормашками\"", [](Main& m) { return m.menu(QStringLiteral("mTormash")).Caption(); }},
        {52, "&Инструменты", [](Main& m) { return m.menu(QStringLiteral("mInstrum")).Caption(); }},
        {78, "Новый", [](Main& m) { return m.TBFile->TextN(1); }},
        {105, "Градиентно залить", [](Main& m) { return m.TBPicture->TextN(10); }},
    };
}

TEST_F(MainTest, TextsComeFromTheLanguageFile)
{
    auto m = load();
    for (const TextTarget& t : textTargets())
        EXPECT_EQ(t.read(*m), QString::fromUtf8(t.text)) << "text " << t.n;
    EXPECT_EQ(m->langSection, modLanguage::LngFormIndex(QStringLiteral("Main Text")));
    // An index of 0 would mean the section was not found, and the line above would then compare
    // two equal failures.
    EXPECT_NE(m->langSection, 0);
}

TEST_F(MainTest, ALanguageFileEndingAfterText50LeavesTheRestEmptyWithOneBox)
{
    // Global text n is line n + 8: keep lines 1 to 58.
    QList<QByteArray> lines = russian.split('\n');
    QByteArray cut;
    // split removed the line feeds, so each is put back; a CR stays part of its line. 58 lines
    // reach exactly text 50, as 50 + 8 = 58.
    for (int i = 0; i < 58; ++i) cut += lines[i] + '\n';
    home.write(QStringLiteral("Russian.lng"), cut);
    auto m = load();
    for (const TextTarget& t : textTargets()) {
        if (t.n <= 50)
            EXPECT_EQ(t.read(*m), QString::fromUtf8(t.text)) << "text " << t.n;
        else
            EXPECT_TRUE(t.read(*m).isEmpty()) << "text " << t.n << ": " << t.read(*m).toStdString();
    }
    // Several texts are missing, yet the user gets one message and not one for each.
    EXPECT_EQ(boxes.count(), 1u);
}

// A damaged settings file (a line without the separator: a cut file, a UTF-8 copy, a stray
// line) costs no captions: the start finds the language file and shows no error box, and the
// orderly end writes a file without the damaged line.
TEST_F(MainTest, ADamagedSettingsFileStillGivesTheRussianCaptions)
{
    const struct {
        const char* name;
        // The last entry needs its length because of the NULs: 12 bytes of width entry, 4 NULs,
        // two line ends and the literal's closing NUL make 21. In the UTF-8 entry the separator is
        // the three bytes E2 80 A2, so no line there contains 0x95.
        QByteArray bytes;
    } cases[] = {
        {"a stray line first", "stray line\r\nwidth\x95" "9000\r\n\r\n"},
        {"cut in the last entry, no closing empty line", "width\x95" "9000\r\nstamp pic"},
        {"cut in the language line", "width\x95" "9000\r\nlanguage fi"},
        {"a UTF-8 copy", "language file\xe2\x80\xa2Russian.lng\r\nwidth\xe2\x80\xa2" "9000\r\n\r\n"},
        {"NUL bytes where a line was", QByteArray("width\x95" "9000\r\n\0\0\0\0\r\n\r\n", 21)},
    };
    for (const auto& c : cases) {
        // A fresh home and fresh boxes for each case, so nothing written or shown in one case
        // reaches the next. Both are declared before the window and therefore outlive it.
        TempHome caseHome;
        caseHome.write(QStringLiteral("Russian.lng"), russian);
        caseHome.write(QStringLiteral("settings.opf"), c.bytes);
        FakeMsgBox caseBoxes;
        auto m = load();
        for (const TextTarget& t : textTargets())
            EXPECT_EQ(t.read(*m), QString::fromUtf8(t.text)) << c.name << ": text " << t.n;
        EXPECT_EQ(caseBoxes.count(), 0u) << c.name << ": " << (caseBoxes.count() ? caseBoxes.last().prompt.toStdString() : "");
        m->close();
        const QByteArray after = caseHome.read(QStringLiteral("settings.opf"));
        // Splitting at the line feed leaves a lone CR for an empty line and an empty piece after
        // the last one; every other line must have the separator.
        for (const QByteArray& l : after.split('\n'))
            EXPECT_TRUE(l.isEmpty() || l == "\r" || l.contains('\x95')) << c.name << ": " << l.toStdString();
        EXPECT_TRUE(after.endsWith("\r\n\r\n")) << c.name;
    }
}

TEST_F(MainTest, HotkeyTextsAreAppendedOnceAtStart)
{
    auto m = load();
    struct Item {
        const char* name;
        const char* key;
        int text;
    } items[] = {{"mInstrKar", "Ctrl+1", 53},     {"mInstrRazm", "Ctrl+0", 62},       {"mInstrSpray", "Ctrl+_", 63},
                 {"mInstrShtamp", "Ctrl+=", 64},  {"mAllScreen", "Ctrl+Shift+F", 46}, {"mFreeReg", "Ctrl+Shift+B", 51}};
    // The caption has to be the text, one tab and the key. The exact comparison fails if a key is
    // missing and also if it is appended twice.
    for (const Item& i : items)
        EXPECT_EQ(m->menu(QString::fromLatin1(i.name)).Caption(),
                  modLanguage::LngText(vb::Integer(i.text), -1) + QLatin1Char('\t') + QString::fromLatin1(i.key))
            << i.name;
    // Other items carry no hotkey text.
    EXPECT_FALSE(m->menu(QStringLiteral("mNew")).Caption().contains(QLatin1Char('\t')));
}

TEST_F(MainTest, TheMenusTakeTheWholeStrip)
{
    auto m = load();
    // The numbers belong together: 43 pieces at a step of 14 pixels make the strip's 602. Adding a
    // menu picture changes the count and the width.
    EXPECT_EQ(m->picInMenu().pieceCount(), 43);
    // The whole strip is cut: 13-pixel pieces from a box without a border.
    EXPECT_EQ(m->Small->Image().size(), QSize(602, 13));
    EXPECT_EQ(controls::cPicInMenu::stripHeight(*m->Small), 13);
    // Separators: one each in File, Edit and Help, two in Windows.
    int separators = 0;
    for (forms::Menu* item : m->menuOrder)
        if (item->isSeparator()) ++separators;
    EXPECT_EQ(separators, 5);
    EXPECT_TRUE(m->menu(QStringLiteral("sep5")).isSeparator());
}

TEST_F(MainTest, OptionsArePutIntoTheWindow)
{
    // A switch can be stored as 0 or as the word False; both must be read as off.
    home.write(QStringLiteral("settings.opf"), "colorsshow\x95" "0\r\ntb edit visible\x95" "0\r\nstatusbar\x95" "False\r\n"
                                               "kol-vo recent\x95" "3\r\nassociatons\x95" "1\r\n\r\n");
    auto m = load();
    EXPECT_TRUE(m->addit->isHidden());
    EXPECT_TRUE(m->TBEdit->isHidden());
    EXPECT_FALSE(m->TBFile->isHidden());
    EXPECT_TRUE(m->Shpora->isHidden());
    EXPECT_EQ(app::RecentCount, 3);
    // The list has one slot more than the count, 4 for a count of 3.
    EXPECT_EQ(app::RecentFiles.size(), 4u);
    EXPECT_FALSE(app::PanelsVisible[0]);
    EXPECT_FALSE(app::PanelsVisible[1]);
}

TEST_F(MainTest, ApplyingTheOptionsSetsAndRemovesTheShellVerbOfAllFourteenExtensions)
{
    using namespace Registry;
    // Kept apart from the program's own list, so that an extension dropped or misspelt there is
    // noticed here.
    const char* const extensions[] = {".bmp", ".jpg", ".gif", ".jpeg", ".wmf", ".emf", ".ico",
                                      ".cur", ".pcx", ".png", ".tga", ".psd", ".wbmp", ".dib"};
    ASSERT_EQ(app::pictureExtensions.split(u';').size(), 14);
    // Each extension names a file type of its own; one more type that is no picture.
    for (const char* ext : extensions)
        RegSetStr(HKEY_CLASSES_ROOT, QString::fromLatin1(ext), QString(), QString::fromLatin1(ext + 1) + "file");
    RegSetStr(HKEY_CLASSES_ROOT, QStringLiteral(".txt"), QString(), QStringLiteral("txtfile"));
    const QString verb = QStringLiteral("\\shell\\Grabbo!Edit");
    auto progId = [](const char* ext) { return QString::fromLatin1(ext + 1) + QStringLiteral("file"); };
    auto caption = [&](const QString& id) { return RegGetStr(HKEY_CLASSES_ROOT, id + verb, QString()); };
    auto command = [&](const QString& id) { return RegGetStr(HKEY_CLASSES_ROOT, id + verb + QStringLiteral("\\command"), QString()); };
    auto m = load();
    // Guards the loop below: an empty command would equal the empty answer for a verb that was
    // never written.
    ASSERT_FALSE(ShellVerbCommand().isEmpty());
    for (const char* ext : extensions) {
        EXPECT_EQ(command(progId(ext)), ShellVerbCommand()) << ext;
        EXPECT_EQ(caption(progId(ext)), QStringLiteral("Открыть в Grabbo!")) << ext;
    }
    // The type that is no picture must stay untouched.
    EXPECT_TRUE(command(QStringLiteral("txtfile")).isEmpty());
    ModOPC::WriteOpt(QStringLiteral("Associatons"), QStringLiteral("0"));
    // Writing the option doesn't remove the verbs by itself; subOpcChange applies it to the
    // registry.
    m->subOpcChange();
    for (const char* ext : extensions) {
        EXPECT_TRUE(command(progId(ext)).isEmpty()) << ext;
        EXPECT_TRUE(caption(progId(ext)).isEmpty()) << ext;
        // The file type itself stays.
        EXPECT_EQ(RegGetStr(HKEY_CLASSES_ROOT, QString::fromLatin1(ext), QString()), progId(ext)) << ext;
    }
}

TEST_F(MainTest, ApplyingTheOptionsShowsTheDelayAndTrimsTheRecentMenu)
{
    home.write(QStringLiteral("settings.opf"), "realtime\x95" "3500\r\nmilsec\x95" "0\r\n"
                                               "recent 0\x95/p/a.png\r\nrecent 1\x95/p/b.png\r\nrecent 2\x95/p/c.png\r\n"
                                               "recent 3\x95/p/d.png\r\nrecent 4\x95/p/e.png\r\nrecent 5\x95/p/f.png\r\n\r\n");
    auto m = load();
    // 3.5 s goes to the even neighbour 4, just as 2.5 s goes to 2 in the test above.
    EXPECT_EQ(m->txtTime->Text(), QStringLiteral("4"));
    EXPECT_EQ(app::CaptureDelay, 3500);
    ASSERT_EQ(m->mRec->UBound(), 5);
    ModOPC::WriteOpt(QStringLiteral("Kol-vo Recent"), QStringLiteral("3"));
    ModOPC::WriteOpt(QStringLiteral("MilSec"), QStringLiteral("1"));
    m->subOpcChange();
    EXPECT_EQ(m->txtTime->Text(), QStringLiteral("3500"));
    // A count of 3 leaves items 0 to 2. The keys of the removed items leave the file at once,
    // without waiting for a close.
    EXPECT_EQ(m->mRec->UBound(), 2);
    const QByteArray s = settings();
    EXPECT_TRUE(s.contains("recent 2\x95")) << s.constData();
    for (const char* gone : {"recent 3\x95", "recent 4\x95", "recent 5\x95"}) EXPECT_FALSE(s.contains(gone)) << gone;

    // A count of 0: item 0 and its key stay.
    ModOPC::WriteOpt(QStringLiteral("Kol-vo Recent"), QStringLiteral("0"));
    m->subOpcChange();
    // The menu never shrinks below item 0, so even a count of 0 leaves one entry with its file and
    // its key.
    EXPECT_EQ(m->mRec->UBound(), 0);
    EXPECT_EQ((*m->mRec)(0).Caption(), QStringLiteral("a.png"));
    EXPECT_TRUE(settings().contains("recent 0\x95"));
    EXPECT_FALSE(settings().contains("recent 1\x95"));
}

} // namespace
