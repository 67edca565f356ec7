// The main window's command enabling and the file hand-over on the offscreen platform: the
// toolbars after a tick of the 100 ms timer, the File, Edit and Picture menus as they open, the
// shortcuts of items greyed when a menu was last opened, the toolbar buttons' commands, the
// value a second start hands over (also while a box of an open is up, and during a box of
// the start), and named pipes that pretend to be pictures on every road a file comes by.
#include "app/Main.h"

#include "base/Registry.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "imaging/KitLibrary.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/sound/Sound.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/FakeTimers.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/Tools.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using testing_support::FakeDialogs;
using testing_support::FakeMsgBox;
using testing_support::FakeTimers;
using testing_support::bmpBytes;
using testing_support::TempHome;
using testing_support::TempRegistry;

namespace {

// Pinned as the virtual screen in SetUp, so window geometry does not depend on the machine that
// runs the tests.
constexpr int kScreenW = 1024, kScreenH = 768;

// A named pipe under a picture's name. Whoever opens it for reading is let go at once (the
// pipe is opened for writing and closed again, so the read ends) and counted: a program that
// reads it would otherwise wait for ever.
class PipeWatch {
public:
    // The pipe is made before the thread starts. If mkfifo fails, the thread's open fails on each
    // round as well, because it passes no O_CREAT; made() lets a test stop on that.
    explicit PipeWatch(const QString& path) : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        thread_ = std::thread([this] {
            while (!stop_) {
                // With O_NONBLOCK, opening a pipe for writing fails at once while nobody has it
                // open for reading. A valid descriptor therefore means that a reader is there.
                const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    // A reader that keeps the pipe open over several rounds is counted once a
                    // round, so the exact figure means little; only zero is a firm statement.
                    ++opened_;
                    ::close(fd);
                }
                // The pause keeps the loop from using up a core. A reader in a blocking open is
                // not missed through it: it waits until this thread opens the other end.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~PipeWatch()
    {
        // The flag has to be set before the join, or the loop would never end. The join itself
        // cannot be left out: destroying a std::thread that is still joinable ends the process,
        // and the thread uses the members below.
        stop_ = true;
        thread_.join();
    }
    bool made() const { return made_; }
    int opened() const { return opened_; }

private:
    QByteArray path_;
    bool made_ = false;
    // Atomic because the test's thread writes it while the watching thread reads it; opened_ goes
    // the other way.
    std::atomic<bool> stop_{false};
    std::atomic<int> opened_{0};
    std::thread thread_;
};

// The fixture puts screen, sound, clipboard, registry, home folder, timers and boxes under the
// test's control, but makes no window: a test calls load() first, and the helpers that go through
// `m` are valid only after that. Time moves for the window when a test calls timers.advance(), so
// a state set between two advances stays as it is until the next one.
class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("DISPLAY");
        sound::setOutput(sound::Output::Silent);
        // Commands that start with "play" are noted under the one name "click", whichever sound
        // they play. Menu commands go into the same log, so a test can compare the order of sound
        // and command. The observer holds `this` and must be taken out again in TearDown.
        sound::setCommandObserver([this](const sound::Command& c, const sound::Reply&) {
            if (c.text().startsWith(QStringLiteral("play"), Qt::CaseInsensitive)) log.push_back(QStringLiteral("click"));
        });
        const RECT screen{0, 0, kScreenW, kScreenH};
        desktop::setVirtualScreenOverride(&screen);
        const QString build = testing_support::buildProgramFolder();
        // A fatal failure here skips the test's body, but TearDown still runs, with `m` empty.
        ASSERT_FALSE(build.isEmpty()) << "GRABBO_BUILD_DIR is not set";
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        kits::setKitFolder(build);
        click = home.file(QStringLiteral("click.wav"));
        testing_support::writeBytes(click, testing_support::makeWav(8000, 1, 16, 40));
        // The clipboard outlives a single test, and a bitmap left on it would enable Paste in the
        // next one.
        forms::Clipboard::Clear();
    }
    void TearDown() override
    {
        // Documents go before the window that holds them, and the window before the settings it
        // was made with are put back.
        if (m) testing_support::unloadDocuments(*m);
        m.reset();
        // Objects given to deleteLater() are destroyed only when their event is delivered. No
        // event loop runs here, so the events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sound::setCommandObserver({});
        kits::setKitFolder(QString());
        desktop::setVirtualScreenOverride(nullptr);
        forms::Clipboard::Clear();
    }

    // A main window as a start makes it; the program's end is only counted.
    app::LoadOutcome load(const QStringList& args = {})
    {
        m = std::make_unique<Main>();
        // Does nothing, so a start that decides to end the program leaves the test process running
        // and load() can return its outcome.
        m->endProgram = [] {};
        const app::LoadOutcome outcome = m->Form_Load(args);
        // Set after Form_Load, so that nothing the start does to the table can replace the wave
        // file written in SetUp.
        modSounds::Sounds[3] = click;
        return outcome;
    }
    QString text(int n) const { return modLanguage::LngText(n, m->langSection); }
    QString file(const QString& name, const QByteArray& bytes) { return testing_support::writeFile(tmp, name, bytes); }
    // Reads the value that handOver() writes; an empty string means that no file is waiting.
    static QString pending()
    {
        return Registry::RegGetStr(Registry::HKEY_CURRENT_USER, Registry::kHandOverKey, Registry::kHandOverValue);
    }
    static void handOver(const QString& path)
    {
        Registry::RegSetStr(Registry::HKEY_CURRENT_USER, Registry::kHandOverKey, Registry::kHandOverValue, path);
    }
    int documents() const { return int(m->mdi->subWindowList().size()); }
    document::frmRis* active() const { return m->ActiveDocument(); }
    // The result is the newest entry of docs(), not an answer from OpenPic: after a failed open it
    // would be an earlier document, or null if there is none.
    document::frmRis* open(const QString& path)
    {
        m->OpenPic(path);
        document::frmRis* d = m->docs().empty() ? nullptr : m->docs().back().data();
        // Activated explicitly because ActiveDocument(), and with it the state of toolbars and
        // menus, depends on the active subwindow.
        if (d) m->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(d->parentWidget()));
        return d;
    }
    // Opens a menu as a user does (its items are set as it shows) and closes it again.
    void openMenu(const char* name)
    {
        // popup() returns at once, unlike exec(), after the menu has announced that it is about to
        // show. Hiding it straight away leaves no popup in the way of the next menu.
        QMenu* drop = m->menu(QString::fromLatin1(name)).dropDown();
        drop->popup(QPoint(20, 20));
        drop->hide();
    }
    // Gives one character an item in the order of the list: kFileItems with only mReOpen greyed,
    // the third name, reads "11011".
    std::string enabled(const std::vector<const char*>& items)
    {
        std::string s;
        for (const char* i : items) s += m->menu(QString::fromLatin1(i)).Enabled() ? '1' : '0';
        return s;
    }
    static std::string flags(const controls::EasyToolBar* tb, int count)
    {
        std::string s;
        // Buttons count from 1 here, while slotRect() counts from 0.
        for (int n = 1; n <= count; ++n) s += tb->GetEnabled(vb::Integer(n)) ? '1' : '0';
        return s;
    }

    // Members are destroyed in reverse order, so the window in `m`, declared last, goes before the
    // fakes it works with.
    FakeTimers timers;
    TempHome home;
    TempRegistry reg;
    FakeMsgBox boxes;
    FakeDialogs dialogs;
    QTemporaryDir tmp;
    QString click;
    std::vector<QString> log;
    std::unique_ptr<Main> m;
};

// The order of these lists matters: the expected strings in the tests are matched to them by
// position and must have the same length.
const std::vector<const char*> kFileItems = {"mSave", "mSaveAs", "mReOpen", "mClose", "mPrint"};
const std::vector<const char*> kEditItems = {"mSelAll", "mCut", "mCopy", "mDel", "mPaste", "mUndo", "mRedo"};
const std::vector<const char*> kPictureItems = {"mScale", "mHolstSize", "mRazm",  "mTormash", "mZerk",    "mRot",
                                                "mInvert", "mBC",       "mClear", "mGradient", "mSetWelp", "mPlugis"};
// Items the menus' handlers never touch.
const std::vector<const char*> kUntouched = {"mNew", "mOpen", "mObzor", "mRec", "mExit"};

} // namespace

// ---- the toolbars ------------------------------------------------------------------------------

TEST_F(Commands, ToolbarsFollowTheActiveDocumentWithinOneTick)
{
    ASSERT_EQ(load(), app::LoadOutcome::Running);
    timers.advance(100);
    EXPECT_EQ(flags(m->TBFile, 6), "110001") << "New, Open and Browse stay";
    EXPECT_EQ(flags(m->TBEdit, 6), "000000");
    EXPECT_EQ(flags(m->TBPicture, 10), "0000000000");

    document::frmRis* d = open(file(QStringLiteral("a.bmp"), bmpBytes(20, 10, qRgb(1, 2, 3))));
    ASSERT_TRUE(d);
    ASSERT_EQ(active(), d);
    // The steps build on each other. The string stands for undo, redo, cut, copy, paste and
    // delete: "111101" is everything but paste, and in the last step only redo is left, since CANR
    // was never taken back.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* edit;
    } steps[] = {
        {"a fresh document", [] {}, "000000"},
        {"undo possible", [&] { d->CANU = true; }, "100000"},
        {"redo possible", [&] { d->CANR = true; }, "110000"},
        {"a floating selection", [&] { d->oblast().show(); }, "111101"},
        {"a bitmap on the clipboard", [] { forms::Clipboard::SetData(QImage(4, 4, QImage::Format_RGB32)); }, "111111"},
        {"text instead of the bitmap", [] { forms::Clipboard::SetText(QStringLiteral("x")); }, "111101"},
        {"the selection committed, nothing to undo", [&] {
             d->oblast().hide();
             d->CANU = false;
         }, "010000"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        timers.advance(100);
        EXPECT_EQ(flags(m->TBEdit, 6), s.edit);
        EXPECT_EQ(flags(m->TBFile, 6), "111111");
        EXPECT_EQ(flags(m->TBPicture, 10), "1111111111");
    }
    // A change shows at the next tick, not before.
    d->CANU = true;
    // Up to here time has moved in whole hundreds, so 99 ms ends just short of the next tick and
    // the single millisecond after it reaches it.
    timers.advance(99);
    EXPECT_FALSE(m->TBEdit->GetEnabled(1));
    timers.advance(1);
    EXPECT_TRUE(m->TBEdit->GetEnabled(1));

    d->Unload();
    // Unload may leave the window to a deferred deletion; it is carried out before the tick, so
    // that the toolbars see no document.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    timers.advance(100);
    EXPECT_EQ(flags(m->TBFile, 6), "110001");
    EXPECT_EQ(flags(m->TBEdit, 6), "000000");
    EXPECT_EQ(flags(m->TBPicture, 10), "0000000000");
    // An unchanged state draws nothing again.
    const int rebuilds = m->TBPicture->rebuildCount();
    // Five ticks pass; a bar redrawn at each of them would raise the count by five.
    timers.advance(500);
    EXPECT_EQ(m->TBPicture->rebuildCount(), rebuilds);
}

// ---- the menus ---------------------------------------------------------------------------------

TEST_F(Commands, MenusSetTheirItemsAsTheyOpen)
{
    ASSERT_EQ(load(), app::LoadOutcome::Running);
    const QString saved = file(QStringLiteral("saved.bmp"), bmpBytes(8, 8, qRgb(9, 9, 9)));
    // The states build on each other as well, so their order cannot be changed freely.
    struct State {
        const char* what;
        std::function<void()> make;
        const char* file;
        const char* edit;
        const char* picture;
    } states[] = {
        {"no document", [] {}, "00000", "0000000", "000000000000"},
        {"a saved picture without a selection", [&] { open(saved); }, "11111", "1000000", "111111111111"},
        {"a selection, a bitmap on the clipboard, undo possible", [&] {
             active()->oblast().show();
             active()->CANU = true;
             forms::Clipboard::SetData(QImage(2, 2, QImage::Format_RGB32));
         }, "11111", "1111110", "111111111111"},
        {"redo possible, the clipboard emptied", [&] {
             active()->CANU = false;
             active()->CANR = true;
             forms::Clipboard::Clear();
         }, "11111", "1111001", "111111111111"},
        {"a picture never saved", [&] {
             // The box first takes the size of the 5 x 5 picture and is then fixed again;
             // NewDocFromTemp makes the document from it.
             m->tempPic().setAutoSize(true);
             m->tempPic().setPicture(QImage(5, 5, QImage::Format_RGB32));
             m->tempPic().setAutoSize(false);
             document::frmRis* d = document::frmRis::NewDocFromTemp(*m);
             d->Show();
             // The earlier document still has its selection and its redo. That the Edit menu falls
             // back to "1000000" shows that the new, active document decides.
             m->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(d->parentWidget()));
         }, "11011", "1000000", "111111111111"},
        {"back to no document", [&] {
             for (auto& d : m->docs())
                 if (d) d->Unload();
             // Has to happen before the menus open below, which expect no document at all.
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }, "00000", "0000000", "000000000000"},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.what);
        s.make();
        // Each item the opposite of what is expected first, so that it is seen to be set.
        const std::pair<const std::vector<const char*>*, const char*> lists[] = {
            {&kFileItems, s.file}, {&kEditItems, s.edit}, {&kPictureItems, s.picture}};
        for (const auto& [items, want] : lists)
            for (size_t k = 0; k < items->size(); ++k) m->menu(QString::fromLatin1((*items)[k])).setEnabled(want[k] == '0');
        std::vector<bool> before;
        // What these items hold beforehand does not matter, only that opening the three menus
        // leaves it unchanged.
        for (const char* i : kUntouched) before.push_back(m->menu(QString::fromLatin1(i)).Enabled());
        openMenu("mFile");
        openMenu("mEdit");
        openMenu("mPicture");
        EXPECT_EQ(enabled(kFileItems), s.file);
        EXPECT_EQ(enabled(kEditItems), s.edit);
        EXPECT_EQ(enabled(kPictureItems), s.picture);
        for (size_t k = 0; k < kUntouched.size(); ++k)
            EXPECT_EQ(m->menu(QString::fromLatin1(kUntouched[k])).Enabled(), before[k]) << kUntouched[k];
    }
}

TEST_F(Commands, TheEditMenuADocumentPopsUpIsSetAsItOpens)
{
    ASSERT_EQ(load(), app::LoadOutcome::Running);
    document::frmRis* d = open(file(QStringLiteral("p.bmp"), bmpBytes(8, 8, qRgb(9, 9, 9))));
    ASSERT_TRUE(d);
    d->oblast().show();
    d->CANR = true;
    // All greyed first, so each '1' expected below must come from the popup. Paste stays '0'
    // because SetUp emptied the clipboard, undo because only CANR is set.
    for (const char* i : kEditItems) m->menu(QString::fromLatin1(i)).setEnabled(false);
    // The popup runs a loop of its own: it is closed from inside.
    QTimer::singleShot(0, [] {
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
    });
    // Returns only once the popup is closed, which is why the closing timer is started beforehand.
    // That is a real QTimer, served by the popup's own loop and not by the hand-driven clock.
    m->PopupEditMenu();
    EXPECT_EQ(enabled(kEditItems), "1111001");
}

TEST_F(Commands, AShortcutWorksAfterItsMenuWasOpenedWithoutADocument)
{
    ASSERT_EQ(load(), app::LoadOutcome::Running);
    m->activateWindow();
    // Qt matches shortcuts only in an active window; without this the key press would prove
    // nothing either way.
    QApplication::setActiveWindow(m.get());
    const QString path = file(QStringLiteral("keys.bmp"), bmpBytes(6, 4, qRgb(200, 100, 50)));

    // Without a document the keys stay dead.
    openMenu("mFile");
    ASSERT_FALSE(m->menu(QStringLiteral("mSave")).Enabled());
    QTest::keyClick(m.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.fileRequests().empty()) << "no Save As for no document";
    EXPECT_FALSE(m->menu(QStringLiteral("mSave")).Enabled());

    ASSERT_TRUE(open(path));
    // With the file gone and no menu opened since mSave was greyed, a file at this path afterwards
    // can only come from the shortcut.
    ASSERT_TRUE(QFile::remove(path));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(path)) << "Ctrl+S saved the picture in place";
    EXPECT_TRUE(dialogs.fileRequests().empty());
    QImage back(path);
    ASSERT_EQ(back.size(), QSize(6, 4));
    // BMP stores the colours without loss, so they can be compared exactly; the mask drops the
    // alpha byte.
    EXPECT_EQ(back.pixel(3, 2) & 0xFFFFFF, qRgb(200, 100, 50) & 0xFFFFFF);
}

// ---- the toolbars' buttons --------------------------------------------------------------------------

TEST_F(Commands, EachButtonRunsItsItemsCommandAfterTheClickSound)
{
    ASSERT_EQ(load(), app::LoadOutcome::Running);
    struct Button {
        controls::EasyToolBar* Main::*bar;
        int nom;
        const char* item;
    } buttons[] = {
        {&Main::TBFile, 1, "mNew"},          {&Main::TBFile, 2, "mOpen"},      {&Main::TBFile, 3, "mSave"},
        {&Main::TBFile, 4, "mSaveAs"},       {&Main::TBFile, 5, "mPrint"},     {&Main::TBFile, 6, "mObzor"},
        {&Main::TBEdit, 1, "mUndo"},         {&Main::TBEdit, 2, "mRedo"},      {&Main::TBEdit, 3, "mCut"},
        {&Main::TBEdit, 4, "mCopy"},         {&Main::TBEdit, 5, "mPaste"},     {&Main::TBEdit, 6, "mDel"},
        {&Main::TBPicture, 1, "mScale"},     {&Main::TBPicture, 2, "mHolstSize"}, {&Main::TBPicture, 3, "mRazm"},
        {&Main::TBPicture, 4, "mTormash"},   {&Main::TBPicture, 5, "mZerk"},   {&Main::TBPicture, 6, "mRot"},
        {&Main::TBPicture, 7, "mInvert"},    {&Main::TBPicture, 8, "mBC"},     {&Main::TBPicture, 9, "mClear"},
        {&Main::TBPicture, 10, "mGradient"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(std::string(b.item));
        controls::EasyToolBar* tb = (*m).*b.bar;
        forms::Menu& item = m->menu(QString::fromLatin1(b.item));
        // The real command is replaced by a note in the log. `b` is held by reference, which is
        // fine because the table lives until the end of the test.
        item.onClick = [this, &b](int) { log.push_back(QString::fromLatin1(b.item)); };
        // Greyed when its menu was last opened: the button still runs it.
        item.setEnabled(false);
        // No document is open, so the button is enabled by hand. The clock is not advanced in this
        // test, so no tick greys it again.
        tb->SetEnabled(vb::Integer(b.nom), true);
        log.clear();
        QTest::mouseClick(tb, Qt::LeftButton, {}, tb->slotRect(b.nom - 1).center());
        // Comparing the whole log checks the order and also that the command ran exactly once.
        EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("click"), QString::fromLatin1(b.item)}));
    }
    // A greyed button plays nothing and runs nothing.
    m->TBFile->SetEnabled(3, false);
    log.clear();
    QTest::mouseClick(m->TBFile, Qt::LeftButton, {}, m->TBFile->slotRect(2).center());
    EXPECT_TRUE(log.empty());
    // An item without a command: the sound and nothing more; a number past the table likewise.
    m->menu(QStringLiteral("mPrint")).onClick = nullptr;
    QTest::mouseClick(m->TBFile, Qt::LeftButton, {}, m->TBFile->slotRect(4).center());
    // Called directly, as the bar has ten buttons and there is no eleventh to click.
    m->TBPicture_BtnClick(11);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("click"), QStringLiteral("click")}));
    EXPECT_EQ(boxes.count(), 0u);
}

// ---- the hand-over ----------------------------------------------------------------------------------

TEST_F(Commands, AHandedOverFileOpensOnceAndTheValueIsEmptied)
{
    ASSERT_EQ(load(), app::LoadOutcome::Running);
    const QString path = file(QStringLiteral("handed.bmp"), bmpBytes(30, 20, qRgb(5, 6, 7)));
    handOver(path);
    timers.advance(100);
    ASSERT_EQ(documents(), 1);
    EXPECT_EQ(active()->IndividName, path);
    EXPECT_EQ(active()->im().Image().size(), QSize(30, 20));
    EXPECT_EQ(app::RecentFiles[0], path);
    EXPECT_EQ(pending(), QString());
    // Ten more ticks: a value that was not emptied would open the file again.
    timers.advance(1000);
    EXPECT_EQ(documents(), 1);

    // A file that is not there: one box, the value emptied all the same, no box after.
    handOver(tmp.filePath(QStringLiteral("gone.png")));
    timers.advance(100);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, text(8));
    EXPECT_EQ(boxes.last().title, text(10));
    EXPECT_EQ(pending(), QString());
    timers.advance(1000);
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(documents(), 1);
}

TEST_F(Commands, AValueArrivingWhileAnOpensBoxIsUpWaitsForIt)
{
    ASSERT_EQ(load(), app::LoadOutcome::Running);
    // The test needs a box in the middle of an open, so this option has to be on.
    ASSERT_TRUE(app::optPsdMsg);
    const QString psd = tmp.filePath(QStringLiteral("layers.psd"));
    const QString convert = testing_support::imageMagick(QStringLiteral("convert"));
    if (convert.isEmpty()) return;
    const testing_support::ToolRun made = testing_support::runTool(
        convert, {QStringLiteral("-size"), QStringLiteral("30x20"), QStringLiteral("xc:rgb(200,30,40)"), psd});
    ASSERT_TRUE(made.ok()) << made.why();
    const QString bmp = file(QStringLiteral("second.bmp"), bmpBytes(12, 9, qRgb(10, 220, 30)));
    // No real count is -1, so the check for 0 below also fails if the callback never ran.
    int docsDuringBox = -1;
    QString pendingDuringBox;
    bool capturesHeld = false;
    // Runs inside OpenPic, before it has returned. The values are only noted here and compared
    // after the open is over.
    boxes.whileOpen = [&](const forms::MsgBoxCall&) {
        // The second start hands its file over while the layer box is up; ticks come and go.
        handOver(bmp);
        timers.advance(500);
        docsDuringBox = documents();
        pendingDuringBox = pending();
        capturesHeld = m->captureHost->PictureBeingOpened();
    };
    m->OpenPic(psd);
    ASSERT_EQ(boxes.count(), 1u) << "the layer box";
    // The callback refers to locals of this test, while `boxes` lives on into TearDown.
    boxes.whileOpen = nullptr;
    EXPECT_EQ(docsDuringBox, 0);
    EXPECT_EQ(pendingDuringBox, bmp);
    EXPECT_TRUE(capturesHeld);
    EXPECT_FALSE(m->captureHost->PictureBeingOpened());
    ASSERT_EQ(documents(), 1);
    // The value is still there after the open; the first tick that finds no open under way takes
    // it.
    timers.advance(100);
    ASSERT_EQ(documents(), 2);
    EXPECT_EQ(pending(), QString());
    // Each document holds its own picture.
    document::frmRis* first = m->docs()[0];
    document::frmRis* second = m->docs()[1];
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->IndividName, psd);
    EXPECT_EQ(second->IndividName, bmp);
    // Different sizes and colours would show if the second open had written into the first
    // document's picture.
    const QImage a = first->im().Image(), b = second->im().Image();
    ASSERT_EQ(a.size(), QSize(30, 20));
    ASSERT_EQ(b.size(), QSize(12, 9));
    EXPECT_EQ(a.pixel(15, 10) & 0xFFFFFF, qRgb(200, 30, 40) & 0xFFFFFF);
    EXPECT_EQ(b.pixel(6, 4) & 0xFFFFFF, qRgb(10, 220, 30) & 0xFFFFFF);
}

TEST_F(Commands, ATickDuringABoxOfTheStartTakesNothing)
{
    const QString bmp = file(QStringLiteral("early.bmp"), bmpBytes(4, 4, qRgb(1, 1, 1)));
    const QString plug = file(QStringLiteral("x.pgs"), "not a plug-in");
    boxes.answer({forms::vbNo});
    // Set before load(), because the box comes up while Form_Load is still running.
    boxes.whileOpen = [&](const forms::MsgBoxCall&) {
        handOver(bmp);
        timers.advance(500);
    };
    // The installation question of a start that installs a plug-in and ends.
    EXPECT_EQ(load({plug, QStringLiteral("-setupPlugin")}), app::LoadOutcome::EndedAfterInstall);
    boxes.whileOpen = nullptr;
    ASSERT_EQ(boxes.count(), 1u);
    // Even after the start has ended, five further ticks must leave the value alone.
    timers.advance(500);
    EXPECT_EQ(pending(), bmp) << "the file waits for the running instance";
    EXPECT_EQ(documents(), 0);
}

// A named pipe called x.png blocks its first reader for ever: on no road does it get read.
TEST_F(Commands, ANamedPipeIsRefusedOnEveryRoadWithoutBeingRead)
{
    const QString fifo = tmp.filePath(QStringLiteral("x.png"));
    // Watching begins before the first road is tried. Should the program read the pipe, it is
    // released and the count at the end fails, where the test would otherwise hang.
    PipeWatch watch(fifo);
    ASSERT_TRUE(watch.made());
    struct Road {
        const char* what;
        std::function<void()> run;
        // False for the drop on a document, which is refused without a box.
        bool box;
    };
    ASSERT_EQ(load({fifo}), app::LoadOutcome::Running) << "the command line";
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, text(8));
    EXPECT_EQ(documents(), 0);
    // The target for the drop on a document, and the reason why each road must leave exactly one
    // document.
    document::frmRis* host = open(file(QStringLiteral("host.bmp"), bmpBytes(4, 4, qRgb(0, 0, 0))));
    ASSERT_TRUE(host);
    const Road roads[] = {
        {"the hand-over", [&] {
             handOver(fifo);
             timers.advance(100);
         }, true},
        {"the Open dialog", [&] {
             dialogs.chooseFile(fifo, 1);
             m->mOpen_Click();
         }, true},
        {"a recent file", [&] {
             app::RecentFiles[0] = fifo;
             m->mRec_Click(0);
         }, true},
        {"a drop on the main window", [&] { m->Form_OLEDragDrop({fifo}); }, true},
        {"a drop on a document", [&] { host->OLEDragDrop({fifo}); }, false},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.what);
        // Empties the count, so that each road answers for its own box only.
        boxes.clear();
        r.run();
        EXPECT_EQ(documents(), 1);
        ASSERT_EQ(boxes.count(), r.box ? 1u : 0u);
        if (r.box) {
            EXPECT_EQ(boxes.last().prompt, text(8));
            EXPECT_EQ(boxes.last().title, text(10));
        }
    }
    // A refused file is taken out of the registry too; otherwise each later tick would bring the
    // box again.
    EXPECT_EQ(pending(), QString());
    EXPECT_EQ(watch.opened(), 0) << "nobody opened the pipe to read it";
}
