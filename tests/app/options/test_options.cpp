// The options window: what it shows of the settings file, the page buttons and Ctrl+Tab, the
// recent count box, Apply, OK, Cancel and the close box, the sound rows, the language page
// and the language switch with its restart.
#include "app/frmOptions.h"

#include "base/Globals.h"
#include "base/ModOPC.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "controls/picLogo.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeLauncher.h"
#include "tests/support/FakeTimers.h"
#include "tests/support/LoadedMain.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/Errors.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <unistd.h>

using testing_support::FakeLauncher;
using testing_support::FakeTimers;

namespace {

// Builds one stored entry: the key, the separator byte 0x95, the value and CRLF. line("clr1", "5")
// gives clr1, 0x95, 5, CRLF. Callers add one more CRLF after the last entry, because the file ends
// with an empty line, and pass the key in lower case, the form in which Apply writes it.
QByteArray line(const QByteArray& key, const QByteArray& value) { return key + "\x95" + value + "\r\n"; }

// Fixture for the options window over a loaded main window. The usual order in a test is to write
// the settings and language files, call open(), act on the window, then compare the settings file,
// the globals and the recorded boxes and sound commands. What the window is to show on loading
// must be in place before open().
class Options : public testing_support::LoadedMain {
protected:
    void SetUp() override
    {
        LoadedMain::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the code
        // below would go on with a main window that was not set up.
        if (IsSkipped()) return;
        load();
        // Set after load(), so sounds of the main window's start are not recorded. The lambda
        // holds this fixture's address and must be taken out again in TearDown.
        sound::setCommandObserver([this](const sound::Command& c, const sound::Reply&) { commands.push_back(c); });
    }
    void TearDown() override
    {
        // The observer goes first: closing the player below could still issue commands, and after
        // this test the captured fixture no longer exists.
        sound::setCommandObserver({});
        modSounds::MusicPlayer().musicClose();
        // A global that outlives the test: choosing a sound file leaves text in it, and the
        // cancelled language switch is checked by its being empty.
        strTmp.clear();
        LoadedMain::TearDown();
    }
    // A loaded options window over the main window (not shown: its modal loop would wait).
    std::unique_ptr<frmOptions> open()
    {
        auto f = std::make_unique<frmOptions>(*m);
        f->touch();
        // Both records are emptied once the window has loaded, so the counts in a test start at
        // zero with the open window.
        boxes.clear();
        commands.clear();
        return f;
    }
    // Looks up text n of this form in the language now loaded, so expectations follow the language
    // file instead of repeating its captions.
    QString text(int n) const { return modLanguage::LngText(vb::Integer(n), modLanguage::LngFormIndex(QStringLiteral("frmOptions"))); }
    // Counts the recorded commands of one kind. An empty path matches every command of that kind,
    // otherwise the path must be equal.
    int count(sound::Verb v, const QString& path = {}) const
    {
        int n = 0;
        for (const auto& c : commands)
            if (c.verb == v && (path.isEmpty() || c.path == path)) ++n;
        return n;
    }
    // A language file: line 1 its label and name, lines 2 to 6 information, line 7 the charset.
    void language(const QString& name, const QByteArray& bytes) { home.write(name, bytes); }
    // With the default of 8 lines, lngText("Beta") gives "Language:Beta", "info 2" to "info 6",
    // "Charset: 0" and "info 8", each ended by CRLF. Fewer than 7 lines would leave the charset
    // out.
    static QByteArray lngText(const QByteArray& title, int lines = 8)
    {
        QByteArray b = "Language:" + title;
        for (int i = 2; i <= lines; ++i) b += "\r\n" + (i == 7 ? QByteArray("Charset: 0") : "info " + QByteArray::number(i));
        return b + "\r\n";
    }
    // The list row of a file, as langFiles runs parallel to the rows of L(). The comparison is
    // case sensitive, so Russian.lng and russian.lng are different rows; a file that is not listed
    // gives -1.
    int row(frmOptions& f, const QString& file) const { return int(f.langFiles.indexOf(file)); }

    // Filled by the observer while the player works. Tests clear it between steps so that each
    // count covers one action.
    std::vector<sound::Command> commands;
};

// ---- what Load shows -----------------------------------------------------------------------

TEST_F(Options, LoadShowsTheStoredValuesWithTheRulesOfEachBox)
{
    // The boxes do not share one rule for odd values. The text "abc" unticks ColorsShow and
    // Restore but ticks PSD Msg, and a missing line ticks ColorsShow and Associatons but leaves
    // Restore unticked. A new row must therefore state the result for its own key.
    struct Case {
        const char* key;
        const char* value; // nullptr: no line
        int box;           // in the order of frmOptions::kCheckKeys
        Qt::CheckState want;
    } cases[] = {
        {"ColorsShow", "1", 0, Qt::Checked},       {"ColorsShow", "0", 0, Qt::Unchecked},
        {"ColorsShow", "abc", 0, Qt::Unchecked},   {"ColorsShow", nullptr, 0, Qt::Checked},
        {"ColorsShow", "7", 0, Qt::Checked},       // no check box value: the design state
        {"Restore", "1", 10, Qt::Checked},         {"Restore", "abc", 10, Qt::Unchecked},
        {"Restore", nullptr, 10, Qt::Unchecked},   {"PSD Msg", "abc", 9, Qt::Checked},
        {"PSD Msg", "0", 9, Qt::Unchecked},        {"StatusBar", "2", 3, Qt::PartiallyChecked},
        {"Associatons", nullptr, 12, Qt::Checked}, {"Cursor", "-1", 11, Qt::Unchecked},
        {"TB Capture Visible", "0", 7, Qt::Unchecked},
    };
    for (const Case& c : cases) {
        QByteArray file;
        // A null value leaves the file with just its empty line, which is how a missing key is
        // tested, as opposed to a key with an unusable value.
        if (c.value) file = line(QByteArray(c.key).toLower(), c.value);
        home.write(QStringLiteral("settings.opf"), file + "\r\n");
        // A new window for each case, since the boxes take their state from the file when the
        // window loads.
        auto f = open();
        EXPECT_EQ(f->check(c.box)->checkState(), c.want) << c.key << " = " << (c.value ? c.value : "(none)");
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(Options, LoadShowsTheRecentCountAndTheSoundsAsStored)
{
    home.write(QStringLiteral("settings.opf"), line("kol-vo recent", "100") + line("sound 2", "/x/snap.wav") + "\r\n");
    auto f = open();
    // Loading shows 100 unchanged although the box accepts only two typed digits; the limit of 99
    // is applied when Apply runs.
    EXPECT_EQ(f->txtKolvoRec()->text(), QStringLiteral("100"));
    // Only sound 2 has a line in the file, so the other four rows must fall back to their
    // defaults.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f->txtFile(i)->text(), i == 2 ? QStringLiteral("/x/snap.wav") : modSounds::DefSounds[i]) << i;
    // The texts of the language file, the page buttons and the caption.
    EXPECT_EQ(f->windowTitle(), text(32));
    // The page button and the frame of its page take the same text, number 35 for page 3.
    EXPECT_EQ(f->optTip(3)->text(), text(35));
    EXPECT_EQ(f->page(3)->title(), text(35));
    EXPECT_EQ(f->LabInfo(4)->text(), text(3));
    EXPECT_EQ(f->LabInfo(0)->text(), text(7));
    EXPECT_EQ(f->chkCapture()->text(), QStringLiteral("Cкриншот"));
    EXPECT_EQ(f->btnApply()->Caption(), text(1));
    EXPECT_EQ(f->picLogo1()->Caption(), text(17));
    EXPECT_EQ(f->btnPl(0)->font().family(), QStringLiteral("Webdings"));
    EXPECT_EQ(f->btnStop(4)->text(), QStringLiteral("<"));
    // At its design size, the general page chosen.
    EXPECT_EQ(f->size(), QSize(419, 281));
    EXPECT_TRUE(f->optTip(0)->isChecked());
    // The window was never shown, so isVisible() would be false for all four pages. isHidden()
    // tells whether the page itself was hidden.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f->page(i)->isHidden(), i != 0) << i;
}

TEST_F(Options, AGreyedBoxIsWrittenBackAsTwoAndOtherNumbersAreRefused)
{
    // The two helpers are static and work on any check box, so no options window is needed here.
    QCheckBox box;
    frmOptions::setCheckValue(box, 2);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(frmOptions::checkValue(box), 2);
    // A refused number must throw before it touches the box: the greyed state set above has to
    // survive each attempt.
    for (int bad : {3, -1, 255}) {
        EXPECT_THROW(frmOptions::setCheckValue(box, vb::Integer(bad)), vb::RuntimeError) << bad;
        EXPECT_EQ(box.checkState(), Qt::PartiallyChecked) << bad;
    }
    EXPECT_EQ(testing_support::errorOf([&] { frmOptions::setCheckValue(box, 3); }), 380);
}

// ---- the language page -----------------------------------------------------------------------

TEST_F(Options, TheLanguagePageListsTheProgramFoldersLanguageFiles)
{
    // Each file stands for one rule of the listing. The extension matches in any case and the
    // spaces around the name are trimmed. The dot file, the folder d.lng and notes.txt must not
    // appear. A first line without the label is shown whole, and an empty file is listed as an
    // error instead of being left out.
    language(QStringLiteral("b.LNG"), lngText("  Beta  "));
    language(QStringLiteral(".x.lng"), lngText("Hidden"));
    QDir(home.path()).mkdir(QStringLiteral("d.lng"));
    language(QStringLiteral("solo.lng"), "  only one line  ");
    language(QStringLiteral("empty.lng"), "");
    language(QStringLiteral("three.lng"), "Language:Three\r\nsecond\r\nthird");
    language(QStringLiteral("notes.txt"), lngText("Text"));
    auto f = open();
    QStringList listed;
    // File name and caption are joined so that a shift between langFiles and the visible rows
    // shows up as a wrong pair.
    for (int i = 0; i < f->L()->count(); ++i) listed << f->langFiles[i] + QStringLiteral("=") + f->L()->item(i)->text();
    // The test does not depend on the order of the rows. Sorting is case sensitive, which puts
    // Russian.lng before b.LNG in the expected list.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Russian.lng=Русский"), QStringLiteral("b.LNG=Beta"),
                                   QStringLiteral("empty.lng=Ошибка!"), QStringLiteral("solo.lng=only one line"),
                                   QStringLiteral("three.lng=Three")}));
    EXPECT_EQ(f->langFiles.size(), f->L()->count() + 1) << "one spare entry";
    EXPECT_TRUE(f->langFiles.last().isEmpty());
    EXPECT_EQ(f->lblLangNow()->text(), QStringLiteral("Текущий: Русский"));

    // Click shows the file's first six lines, the first with its label.
    f->L()->setCurrentRow(row(*f, QStringLiteral("Russian.lng")));
    const QStringList lines = f->txtInf()->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Language:Русский"));
    EXPECT_EQ(lines[1], QStringLiteral("Grabbo! - языковой файл"));
    f->L()->setCurrentRow(row(*f, QStringLiteral("three.lng")));
    // A file with fewer than six lines shows just what it has, with no empty lines added, even
    // when its last line has no line end.
    EXPECT_EQ(f->txtInf()->toPlainText(), QStringLiteral("Language:Three\nsecond\nthird"));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(Options, AFileThatCannotBeReadIsListedAsAnError)
{
    // File permissions do not stop root from reading, so the case cannot be produced for that
    // user.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    language(QStringLiteral("locked.lng"), lngText("Locked"));
    QFile::setPermissions(home.file(QStringLiteral("locked.lng")), QFileDevice::WriteOwner);
    auto f = open();
    // Must stop the test when the file is not listed: item(-1) returns a null pointer, which the
    // next line would dereference.
    ASSERT_GE(row(*f, QStringLiteral("locked.lng")), 0);
    EXPECT_EQ(f->L()->item(row(*f, QStringLiteral("locked.lng")))->text(), QStringLiteral("Ошибка!"));
}

TEST_F(Options, TheCurrentLanguageIsEmptyWhenItsFileIsMissing)
{
    // The name is changed before open(), because the label is filled while the window loads.
    modLanguage::langFile = QStringLiteral("gone.lng");
    auto f = open();
    EXPECT_TRUE(f->lblLangNow()->text().isEmpty());
}

TEST_F(Options, SetAsCurrentIsEnabledOnlyForAnotherFileExactlySpelt)
{
    // Declared before the window so that Timer1 is armed under the fake timers, and so that they
    // are destroyed after the window.
    FakeTimers timers;
    // Needs a file system that tells case apart, because Russian.lng already lies in the same
    // folder.
    language(QStringLiteral("russian.lng"), lngText("Lower"));
    language(QStringLiteral("b.lng"), lngText("Beta"));
    modLanguage::langFile = QStringLiteral("Russian.lng");
    auto f = open();
    ASSERT_TRUE(timers.armed(&f->Timer1()));
    // Enabled by hand first, so the check below proves that the poll itself turns the button off
    // when no row is selected.
    f->btnSetLang()->setEnabled(true);
    timers.advance(15);
    EXPECT_FALSE(f->btnSetLang()->isEnabled()) << "no entry selected";
    struct Case {
        const char* file;
        bool enabled;
    } cases[] = {{"Russian.lng", false}, {"russian.lng", true}, {"b.lng", true}, {"Russian.lng", false}};
    // The last case goes back to the current language, which shows that the button is also
    // disabled again and not just enabled once.
    for (const Case& c : cases) {
        f->L()->setCurrentRow(row(*f, QString::fromLatin1(c.file)));
        timers.advance(15);
        EXPECT_EQ(f->btnSetLang()->isEnabled(), c.enabled) << c.file;
    }
    f->Unload();
    EXPECT_FALSE(timers.armed(&f->Timer1())) << "the poll ends with the window";
}

// ---- pages, Ctrl+Tab, the recent count box -------------------------------------------------

TEST_F(Options, APageButtonShowsOnlyItsPageWithTheClickSound)
{
    const QString click = home.file(QStringLiteral("click.wav"));
    // 800 samples at 8000 per second make a sound of 0.1 s.
    ASSERT_TRUE(testing_support::writeBytes(click, testing_support::makeWav(8000, 1, 16, 800)));
    modSounds::Sounds[3] = click;
    auto f = open();
    f->show();
    // Page 0 is chosen when the window opens, so the round begins elsewhere and ends with it;
    // every click then really changes the page.
    for (int i : {2, 1, 3, 0}) {
        commands.clear();
        QTest::mouseClick(f->optTip(i), Qt::LeftButton);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(f->page(k)->isHidden(), k != i) << i << " " << k;
        EXPECT_TRUE(f->optTip(i)->isChecked());
        EXPECT_EQ(count(sound::Verb::Play), 1) << i;
        EXPECT_EQ(count(sound::Verb::Open, click), 1) << i;
    }
    // A page button never keeps the focus: it moves on to OK.
    QApplication::setActiveWindow(f.get());
    // hasFocus() is true only inside the active window, which is why the window is activated just
    // before.
    f->optTip(2)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(f->btnOK()->hasFocus());
}

TEST_F(Options, CtrlTabGoesThroughThePagesByItsOwnCounter)
{
    auto f = open();
    f->show();
    // Sends the key to the recent count box, not to the window, so it also shows that a child with
    // the focus does not swallow it. Returns the first page that is not hidden, or -1 when all
    // are.
    auto ctrlTab = [&] {
        QTest::keyClick(f->txtKolvoRec(), Qt::Key_Tab, Qt::ControlModifier);
        for (int i = 0; i < 4; ++i)
            if (!f->page(i)->isHidden()) return i;
        return -1;
    };
    // The counter starts at page 0, so the first press gives 1; after page 3 it wraps to 0.
    EXPECT_EQ(ctrlTab(), 1);
    EXPECT_EQ(ctrlTab(), 2);
    EXPECT_EQ(ctrlTab(), 3);
    EXPECT_EQ(ctrlTab(), 0);
    EXPECT_EQ(ctrlTab(), 1);
    // The mouse chooses the languages page: Ctrl+Tab goes on from its counter, not from there.
    QTest::mouseClick(f->optTip(3), Qt::LeftButton);
    // The last Ctrl+Tab left the counter at 1, so the next page is 2. Counting from the clicked
    // page 3 would have given 0.
    EXPECT_EQ(ctrlTab(), 2);
    EXPECT_TRUE(f->optTip(2)->isChecked());
    // Tab alone and Ctrl+Shift+Tab do not choose pages.
    QTest::keyClick(f->txtKolvoRec(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(f->page(2)->isHidden());
}

TEST_F(Options, TheRecentCountBoxTakesTwoDigits)
{
    auto f = open();
    f->show();
    QLineEdit* box = f->txtKolvoRec();
    // The box holds the loaded count; with text left in it the two-character limit would refuse
    // the keys below.
    box->clear();
    // The letters and the minus sign are dropped one by one while the digits pass, so "a-1x2"
    // leaves "12".
    QTest::keyClicks(box, QStringLiteral("a-1x2"));
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_3);
    EXPECT_EQ(box->text(), QStringLiteral("12")) << "a third character is refused";
    // Editing keys must still work in a full box: 12 becomes 1, and then 7 makes it 17.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_7);
    EXPECT_EQ(box->text(), QStringLiteral("17"));
}

// ---- Apply, OK, Cancel --------------------------------------------------------------------------

TEST_F(Options, ApplyWritesEveryOptionInOrderAndTheMainWindowTakesThem)
{
    // Starting without any entry means that every line found later was written by Apply.
    home.write(QStringLiteral("settings.opf"), "\r\n");
    auto f = open();
    // One value per box in the order of kCheckKeys. The 2 at index 3 is the greyed state and must
    // reach the file as 2, not as 1.
    const vb::Integer want[frmOptions::kChecks] = {0, 1, 0, 2, 1, 0, 1, 1, 0, 1, 1, 0, 0};
    for (int i = 0; i < frmOptions::kChecks; ++i) frmOptions::setCheckValue(*f->check(i), want[i]);
    f->txtFile(1)->setText(QStringLiteral("/snd/close.wav"));
    f->txtKolvoRec()->setText(QStringLiteral("5"));
    QTest::mouseClick(f->btnApply(), Qt::LeftButton);

    // The whole file is compared byte for byte: the check boxes in key order, the five sounds, the
    // recent count and the closing empty line. A new option or another order in Apply needs the
    // same change here.
    QByteArray expected;
    for (int i = 0; i < frmOptions::kChecks; ++i)
        expected += line(QByteArray(frmOptions::kCheckKeys[size_t(i)]).toLower(), QByteArray::number(want[i]));
    for (int i = 0; i < 5; ++i)
        expected += line("sound " + QByteArray::number(i), (i == 1 ? QStringLiteral("/snd/close.wav") : modSounds::DefSounds[i]).toUtf8());
    expected += line("kol-vo recent", "5") + "\r\n";
    EXPECT_EQ(settings(), expected);
    // Applied at once: the colour panel is unticked, the File toolbar too.
    EXPECT_TRUE(m->addit->isHidden());
    EXPECT_TRUE(m->TBEdit->isHidden());
    EXPECT_FALSE(m->TBFile->isHidden());
    EXPECT_EQ(modSounds::Sounds[1], QStringLiteral("/snd/close.wav"));
    EXPECT_EQ(app::RecentCount, 5);
    EXPECT_FALSE(app::optMinimize == false) << "Svorachivat ticked";
    EXPECT_TRUE(f->isLoaded()) << "Apply leaves the window open";
}

TEST_F(Options, ApplyKeepsTheRecentCountAWholeNumberFrom0To99)
{
    // Exactly one of stored and typed is set in each row. Text that is no number, including an
    // empty box, becomes 10; -5 is raised to 0; 100 and 1e3, which is 1000, are lowered to 99; 7.5
    // is rounded to 8.
    struct Case {
        const char* stored; // nullptr: typed into the box
        const char* typed;
        const char* written;
    } cases[] = {
        {nullptr, "", "10"},    {nullptr, "-5", "0"},   {"100", nullptr, "99"}, {nullptr, "7", "7"},
        {"7.5", nullptr, "8"},  {"abc", nullptr, "10"}, {"1e3", nullptr, "99"}, {nullptr, "0", "0"},
    };
    for (const Case& c : cases) {
        home.write(QStringLiteral("settings.opf"),
                   (c.stored ? line("kol-vo recent", c.stored) : QByteArray()) + "\r\n");
        auto f = open();
        if (c.typed) f->txtKolvoRec()->setText(QString::fromLatin1(c.typed)); // as a paste would
        f->btnApply_Click();
        // The file, the box and the running program must agree on the corrected number, so all
        // three are checked.
        EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("Kol-vo Recent"), QString()), QLatin1String(c.written))
            << (c.stored ? c.stored : c.typed);
        EXPECT_EQ(f->txtKolvoRec()->text(), QLatin1String(c.written));
        EXPECT_EQ(app::RecentCount, QString::fromLatin1(c.written).toInt());
    }
}

TEST_F(Options, OKWritesAndClosesCancelAndTheCloseBoxWriteNothing)
{
    const QByteArray before = line("colorsshow", "1") + line("kol-vo recent", "3") + "\r\n";
    for (const char* how : {"cancel", "close box"}) {
        // Written again for each way of closing, so the second pass does not depend on what the
        // first left behind.
        home.write(QStringLiteral("settings.opf"), before);
        auto f = open();
        f->show();
        // Both changes differ from the stored 1 and 3; without them an unwanted write could leave
        // the same bytes and pass unnoticed.
        f->clrsShow()->setChecked(false);
        f->txtKolvoRec()->setText(QStringLiteral("9"));
        if (QByteArray(how) == "cancel")
            QTest::mouseClick(f->btnCancel(), Qt::LeftButton);
        else
            f->close();
        EXPECT_FALSE(f->isLoaded()) << how;
        EXPECT_FALSE(f->isVisible()) << how;
        EXPECT_EQ(settings(), before) << how;
        EXPECT_FALSE(m->addit->isHidden()) << how;
    }
    home.write(QStringLiteral("settings.opf"), before);
    // The same change as above, this time confirmed with OK: it reaches the file and hides the
    // main window's colour panel.
    auto f = open();
    f->clrsShow()->setChecked(false);
    QTest::mouseClick(f->btnOK(), Qt::LeftButton);
    EXPECT_FALSE(f->isLoaded());
    EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("ColorsShow"), QString()), QStringLiteral("0"));
    EXPECT_TRUE(m->addit->isHidden());
}

// ---- sounds --------------------------------------------------------------------------------------

TEST_F(Options, ChoosingASoundFileTakesEffectAtOnceButIsStoredOnlyByApply)
{
    const QByteArray before = line("sound 2", "/old/capture.wav") + "\r\n";
    home.write(QStringLiteral("settings.opf"), before);
    // The path in use and the stored path start out equal, so the checks below can show when only
    // one of them changes.
    modSounds::Sounds[2] = QStringLiteral("/old/capture.wav");
    auto f = open();
    // The answer is prepared before the click, because btnSel_Click asks for the file and acts on
    // the answer within the same call.
    dialogs.cancelFile();
    f->btnSel_Click(2);
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    const dialogs::FileRequest& r = dialogs.fileRequests()[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.filter, text(30));
    EXPECT_EQ(r.title, text(31));
    EXPECT_EQ(r.folder, vb::programPath(QStringLiteral("sounds")));
    EXPECT_EQ(r.flags, 4100);
    EXPECT_EQ(r.owner, f.get());
    // After a cancelled dialog the global holds a backslash and a slash. This text must not end up
    // as a path in Sounds or in the row's box.
    EXPECT_EQ(strTmp, QStringLiteral("\\/"));
    EXPECT_EQ(modSounds::Sounds[2], QStringLiteral("/old/capture.wav"));
    EXPECT_EQ(f->txtFile(2)->text(), QStringLiteral("/old/capture.wav"));

    dialogs.chooseFile(QStringLiteral("/new/shot.wav"), 1);
    f->btnSel_Click(2);
    EXPECT_EQ(modSounds::Sounds[2], QStringLiteral("/new/shot.wav"));
    EXPECT_EQ(f->txtFile(2)->text(), QStringLiteral("/new/shot.wav"));
    // Cancel does not take back a chosen sound: it stays in Sounds, while the file is left alone.
    f->btnCancel_Click();
    EXPECT_EQ(modSounds::Sounds[2], QStringLiteral("/new/shot.wav")) << "in use for this run";
    EXPECT_EQ(settings(), before) << "the file keeps the old path";
}

TEST_F(Options, PlayPlaysTheTypedPathAndStopStopsOnlyWhatPlays)
{
    testing_support::ManualClock clock(100.0);
    auto f = open();
    // A missing file is passed over silently, with neither a sound command nor a message box.
    f->txtFile(0)->setText(home.file(QStringLiteral("missing.wav")));
    f->btnPl_Click(0);
    EXPECT_TRUE(commands.empty()) << "no file: no sound command";
    EXPECT_EQ(boxes.count(), 0u);

    const QString wav = home.file(QStringLiteral("typed.wav"));
    ASSERT_TRUE(testing_support::writeBytes(wav, testing_support::makeWav(8000, 1, 16, 8000))); // 1 s
    f->txtFile(3)->setText(wav);
    // Plays what stands in the box of row 3 without Apply having been pressed, so a path can be
    // tried before it is stored.
    f->btnPl_Click(3);
    EXPECT_EQ(count(sound::Verb::Open, wav), 1);
    EXPECT_EQ(count(sound::Verb::Play), 1);
    EXPECT_TRUE(modSounds::MusicPlayer().musicIsPl());

    commands.clear();
    f->btnStop_Click(1); // any row stops the one player
    EXPECT_EQ(count(sound::Verb::Stop), 1);
    EXPECT_EQ(count(sound::Verb::Close), 1);
    EXPECT_FALSE(modSounds::MusicPlayer().musicIsPl());
    commands.clear();
    f->btnStop_Click(4);
    // The player was closed by the first stop, so this second one must see that nothing plays and
    // issue no command at all.
    EXPECT_EQ(count(sound::Verb::Stop), 0) << "nothing plays: nothing to stop";
    EXPECT_EQ(count(sound::Verb::Close), 0);
    EXPECT_EQ(boxes.count(), 0u);
}

// ---- the language switch -------------------------------------------------------------------------

TEST_F(Options, TheSwitchWritesTheFileClosesTheMainWindowAndStartsTheProgramAgain)
{
    // Records the start of a program in calls, which the checks below read for its path, arguments
    // and working folder.
    FakeLauncher launcher;
    language(QStringLiteral("b.lng"), lngText("Beta"));
    auto f = open();
    f->L()->setCurrentRow(row(*f, QStringLiteral("b.lng")));

    // First the answer No: one question is asked and then nothing may have changed, neither the
    // windows, the file nor the list of launches.
    boxes.answer({forms::vbNo});
    f->btnSetLang_Click();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, text(33));
    EXPECT_EQ(boxes.last().title, text(34));
    EXPECT_EQ(boxes.last().buttons(), forms::vbYesNo);
    EXPECT_EQ(boxes.last().icon(), forms::vbQuestion);
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_TRUE(f->isLoaded());
    EXPECT_TRUE(m->isVisible());
    // The default "none" comes back only when the file has no such line, so this proves that
    // nothing was written.
    EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("Language File"), QStringLiteral("none")), QStringLiteral("none"));

    boxes.answer({forms::vbYes});
    f->btnSetLang_Click();
    EXPECT_FALSE(f->isLoaded()) << "the options window closed";
    EXPECT_FALSE(m->isVisible()) << "the main window closed";
    // The main window saves its own settings to the same file while it closes; the new language
    // line has to be there after that save too.
    EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("Language File"), QString()), QStringLiteral("b.lng"));
    EXPECT_EQ(modLanguage::langFile, QStringLiteral("b.lng"));
    EXPECT_TRUE(settings().contains("window state\x95")) << "the main window saved its settings";
    ASSERT_EQ(launcher.calls.size(), 1u);
    const QFileInfo exe(vb::programFile());
    EXPECT_EQ(launcher.calls[0].program, exe.absoluteFilePath());
    EXPECT_TRUE(launcher.calls[0].args.isEmpty());
    EXPECT_EQ(launcher.calls[0].workDir, exe.absolutePath());
    // The program's end is counted once, although both the options window and the main window
    // close on the way.
    EXPECT_EQ(ends, 1);
}

TEST_F(Options, ASaveQuestionAnsweredCancelKeepsTheMainWindowAndTheOldLanguage)
{
    FakeLauncher launcher;
    language(QStringLiteral("b.lng"), lngText("Beta"));
    home.write(QStringLiteral("settings.opf"), line("language file", "Russian.lng") + "\r\n");
    document::frmRis* doc = addDocument();
    // An edited document makes the main window ask before it closes, which is the only point where
    // the switch can still be stopped after Yes.
    doc->bIsEdit = true;
    // Taken after all preparation, so the later comparison covers just what the switch itself does
    // to the file.
    const QByteArray before = settings();
    auto f = open();
    f->L()->setCurrentRow(row(*f, QStringLiteral("b.lng")));
    // The answers are used in this order; swapping them would answer the switch's own question
    // with Cancel.
    boxes.answer({forms::vbYes, forms::vbCancel}); // the switch, then the document's question
    f->btnSetLang_Click();
    EXPECT_EQ(boxes.count(), 2u);
    EXPECT_TRUE(launcher.calls.empty()) << "no restart";
    EXPECT_TRUE(strTmp.isEmpty());
    // After the cancel the file must again name Russian.lng and be equal to the last byte,
    // whatever was written on the way.
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(modLanguage::langFile, QStringLiteral("Russian.lng"));
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->mdi->subWindowList().size(), 1);
    // Only the main window and its document stay; the options window is closed even though the
    // switch was given up.
    EXPECT_FALSE(f->isLoaded());
    EXPECT_EQ(ends, 0);

    // A later close of the main window ends the program as usual.
    boxes.answer({forms::vbNo});
    // The document's question is answered No this time, so the window closes and the end is
    // counted. The cancelled switch must leave no state behind that prevents this.
    EXPECT_TRUE(m->close());
    EXPECT_EQ(ends, 1);
}

TEST_F(Options, ACancelledSwitchRemovesALanguageLineThatWasNotThere)
{
    language(QStringLiteral("b.lng"), lngText("Beta"));
    // There is no language line here, so going back means removing the line, not writing an old or
    // empty name. The unrelated clr1 entry must come through unchanged.
    home.write(QStringLiteral("settings.opf"), line("clr1", "5") + "\r\n");
    document::frmRis* doc = addDocument();
    doc->bIsEdit = true;
    auto f = open();
    f->L()->setCurrentRow(row(*f, QStringLiteral("b.lng")));
    boxes.answer({forms::vbYes, forms::vbCancel});
    f->btnSetLang_Click();
    EXPECT_EQ(settings(), line("clr1", "5") + "\r\n");
}

} // namespace
