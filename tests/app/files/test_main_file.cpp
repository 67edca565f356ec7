// The main window's file commands: OpenPic, the recent files, Save and Save As, Reopen and Close
// all, on the offscreen platform with the kits of the build's program folder.
#include "app/Main.h"
#include "app/RecentFiles.h"

#include "base/CommonDialog.h"
#include "base/Globals.h"
#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "imaging/KitLibrary.h"
#include "imaging/PicSaveCalls.h"
#include "platform/desktop/Desktop.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/sound/Sound.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/DocumentProbe.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/TempHome.h"
#include "tests/support/Tools.h"
#include "tests/support/TempRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::FakeDialogs;
using testing_support::FakeMsgBox;
using testing_support::TempHome;
using testing_support::TempRegistry;

namespace {

// The recent list on its own: a table of pushes and the list and menu count they leave.
TEST(RecentFiles, PushMovesToTheTop)
{
    struct Case {
        const char* what;
        int count;
        std::vector<QString> before;
        QString file;
        std::vector<QString> after;
        int shown;
    } cases[] = {
        {"new file", 3, {"a", "b", "", ""}, "c", {"c", "a", "b", ""}, 3},
        {"re-spelled entry to the top", 3, {"x", "c:/a.bmp", "y", ""}, "C:/A.BMP", {"C:/A.BMP", "x", "y", ""}, 3},
        {"already first", 2, {"a", "b", ""}, "A", {"A", "b", ""}, 2},
        {"full: the oldest to the spare slot", 2, {"a", "b", "old"}, "c", {"c", "a", "b"}, 2},
        {"count 0: only the spare slot", 0, {"a"}, "b", {"b"}, 0},
        {"found in the spare slot", 2, {"a", "b", "c"}, "c", {"c", "a", "b"}, 2},
    };
    // In the full row a and b are shown and old is in the spare slot. Pushing c gives c, a, b: b
    // takes the spare slot, old drops out, and the menu still shows 2. With count 0 the file is
    // stored but nothing is shown.
    for (const Case& c : cases) {
        std::vector<QString> list = c.before;
        EXPECT_EQ(app::pushRecentFile(list, c.count, c.file), c.shown) << c.what;
        EXPECT_EQ(list, c.after) << c.what;
    }
    // Ten in the menu: the eleventh distinct file pushes the first out of the menu.
    std::vector<QString> ten(11);
    for (int i = 0; i < 11; ++i) app::pushRecentFile(ten, 10, QStringLiteral("f%1").arg(i));
    EXPECT_EQ(ten[0], QStringLiteral("f10"));
    EXPECT_EQ(ten[10], QStringLiteral("f0"));
}

constexpr int kScreenW = 1024, kScreenH = 768;

using testing_support::bmpBytes;

class MainFile : public ::testing::Test {
protected:
    // The folders, the screen and endProgram are in place before Form_Load, which already uses
    // them. If there is no build folder, m stays null; TearDown allows for that.
    void SetUp() override
    {
        // X client code that looks up the default display then finds none, even on a machine with
        // a desktop running.
        qunsetenv("DISPLAY");
        sound::setOutput(sound::Output::Silent);
        const RECT screen{0, 0, kScreenW, kScreenH};
        desktop::setVirtualScreenOverride(&screen);
        const QString build = testing_support::requireBuildFolder();
        if (build.isEmpty()) return;
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        kits::setKitFolder(build);
        // A binding left by an earlier test is dropped, so the kit is bound anew from the folder
        // set above.
        kits::picSaveKit().unbind();
        m = std::make_unique<Main>();
        // Replaced before loading, so a start that wants to end the program does not take the test
        // process with it.
        m->endProgram = [] {};
        ASSERT_EQ(m->Form_Load({}), app::LoadOutcome::Running);
        // Messages from the start do not count in the tests.
        boxes.clear();
        // A static shared by all tests, so it starts from a known value.
        CommonDialog::FilterIndex = 0;
    }
    // The documents are unloaded while their main window still exists. The other calls reset
    // settings that outlive the fixture.
    void TearDown() override
    {
        if (m) {
            testing_support::unloadDocuments(*m);
            // A test may have left a handler that captured its own locals, and these are gone by
            // the time TearDown runs; it must not be called while m is destroyed.
            m->endProgram = [] {};
        }
        m.reset();
        // The same holds for a save-options handler that refers to a test's list.
        API::setSaveOptionsDialog({});
        kits::setKitFolder(QString());
        desktop::setVirtualScreenOverride(nullptr);
    }
    QString text(int n) const { return modLanguage::LngText(n, m->langSection); }
    QString file(const QString& name, const QByteArray& bytes) { return testing_support::writeFile(tmp, name, bytes); }
    // Returns null unless exactly one document was added at the top. It also makes the document's
    // window the active one, because the menu commands act on the active document and not on the
    // one opened last.
    document::frmRis* open(const QString& path)
    {
        const int top = m->DocTop();
        m->OpenPic(path);
        if (m->DocTop() != top + 1) return nullptr;
        document::frmRis* d = m->docs()[static_cast<size_t>(m->DocTop())];
        if (d) m->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(d->parentWidget()));
        return d;
    }

    // Fixture members are built before SetUp, so the fakes, the home and the registry are ready
    // when Main is made there; m is declared last and would be destroyed first.
    TempHome home;
    TempRegistry reg;
    FakeMsgBox boxes;
    FakeDialogs dialogs;
    QTemporaryDir tmp;
    std::unique_ptr<Main> m;
};

} // namespace

TEST_F(MainFile, OpenPicMakesADocumentOfThePicturesSize)
{
    const QString path = file(QStringLiteral("снимок.bmp"), bmpBytes(40, 30, qRgb(10, 20, 30)));
    document::frmRis* d = open(path);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->IndividName, path);
    EXPECT_EQ(d->setcX, 40);
    EXPECT_EQ(d->setcY, 30);
    EXPECT_EQ(app::RecentFiles[0], path);
    // The menu shows the file name alone, while the list holds the whole path.
    EXPECT_EQ((*m->mRec)(0).Caption(), QStringLiteral("снимок.bmp"));
    EXPECT_TRUE((*m->mRec)(0).Enabled());
    EXPECT_EQ(boxes.count(), 0u);
    // The same file again: a second window, one recent entry.
    ASSERT_TRUE(open(path));
    EXPECT_NE(app::RecentFiles[1], path);
}

// Each kind of failure has its own text: 8 for a file that is not there, 9 and then 55 for a known
// type that cannot be read, 54 for a type that is not known.
TEST_F(MainFile, OpenPicFailuresChangeNothing)
{
    const QString before = app::RecentFiles[0];
    struct Case {
        QString path;
        QString message;
    } cases[] = {
        {tmp.filePath(QStringLiteral("missing.bmp")), text(8)},
        {file(QStringLiteral("broken.png"), "not a png"), text(9) + QStringLiteral("\r\n") + text(55)},
        {file(QStringLiteral("odd.xyz"), "not a picture"), text(54)},
    };
    for (const Case& c : cases) {
        boxes.clear();
        const int top = m->DocTop();
        // The size of the list is compared as well as DocTop, so an empty slot left by a failed
        // open would be noticed.
        const size_t size = m->docs().size();
        m->OpenPic(c.path);
        ASSERT_EQ(boxes.count(), 1u) << c.path.toStdString();
        // Compared by its beginning, since the message may go on with the description of the
        // error.
        EXPECT_TRUE(boxes.last().prompt.startsWith(c.message)) << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.last().title, text(10));
        EXPECT_EQ(boxes.last().icon(), forms::vbCritical);
        EXPECT_EQ(m->DocTop(), top);
        EXPECT_EQ(m->docs().size(), size);
        EXPECT_EQ(app::RecentFiles[0], before);
    }
    // The error's own description follows text 55.
    EXPECT_TRUE(vb::Err().Number == vb::errInvalidPicture);
}

// The failed click gives text 8 under title 11, where OpenPic itself uses title 10, and the entry
// stays in the list.
TEST_F(MainFile, RecentItemOfADeletedFile)
{
    const QString path = file(QStringLiteral("gone.bmp"), bmpBytes(4, 4, qRgb(0, 0, 0)));
    ASSERT_TRUE(open(path));
    // Removed after it was opened, since opening is what puts it in the recent list.
    QFile::remove(path);
    const int top = m->DocTop();
    m->mRec_Click(0);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, text(8));
    EXPECT_EQ(boxes.last().title, text(11));
    EXPECT_EQ(m->DocTop(), top);
    EXPECT_EQ(app::RecentFiles[0], path);
}

// Save As appends the chosen type's extension unless the name has it; the save-options formats
// reach the dialog with the final path.
TEST_F(MainFile, SaveAsAppendsTheChosenTypesExtension)
{
    document::frmRis* d = open(file(QStringLiteral("a.bmp"), bmpBytes(12, 9, qRgb(200, 0, 0))));
    ASSERT_TRUE(d);
    QStringList seen;
    // strTmp carries both directions: the handler finds the final path in it and leaves its answer
    // in the same variable.
    API::setSaveOptionsDialog([&] {
        seen << strTmp;
        strTmp = QStringLiteral("OK!");
    });
    // The number picks the type: 1 is bmp, 3 gif, 4 png. With gif chosen, pic.png has the wrong
    // extension and becomes pic.png.gif; pic.PNG keeps its name for png because case does not
    // matter.
    struct Case {
        const char* typed;
        int index;
        const char* written;
    } cases[] = {
        {"pic.png", 3, "pic.png.gif"},
        {"pic.PNG", 4, "pic.PNG"},
        {"plain", 1, "plain.bmp"},
        {"pic.bmp", 1, "pic.bmp"},
    };
    for (const Case& c : cases) {
        // Set again for each row, so each save has a flag to clear.
        d->bIsEdit = true;
        dialogs.chooseFile(tmp.filePath(QString::fromLatin1(c.typed)), c.index);
        ASSERT_TRUE(m->SaveAs(*d)) << c.typed;
        const QString written = tmp.filePath(QString::fromLatin1(c.written));
        EXPECT_EQ(d->IndividName, written);
        EXPECT_FALSE(d->bIsEdit);
        EXPECT_EQ(app::RecentFiles[0], written);
    }
    // The two bmp rows are missing here because that type asks for no options, and the paths show
    // that the extension was added before the options were asked.
    EXPECT_EQ(seen, QStringList({tmp.filePath(QStringLiteral("pic.png.gif")), tmp.filePath(QStringLiteral("pic.PNG"))}));
    QImage back;
    ASSERT_TRUE(QImageReader(tmp.filePath(QStringLiteral("plain.bmp")), "bmp").read(&back));
    EXPECT_EQ(back.size(), QSize(12, 9));
    EXPECT_EQ(back.pixel(3, 3), qRgb(200, 0, 0));
    EXPECT_EQ(dialogs.fileRequests().back().title, text(12));
    EXPECT_EQ(dialogs.fileRequests().back().flags, 4);

    // Cancelled: nothing changes.
    const QString name = d->IndividName;
    d->bIsEdit = true;
    dialogs.cancelFile();
    EXPECT_FALSE(m->SaveAs(*d));
    EXPECT_EQ(d->IndividName, name);
    EXPECT_TRUE(d->bIsEdit);
}

TEST_F(MainFile, SaveWritesInPlaceOrGoesToSaveAs)
{
    const QString bmp = file(QStringLiteral("in place.bmp"), bmpBytes(5, 5, qRgb(0, 0, 255)));
    document::frmRis* d = open(bmp);
    ASSERT_TRUE(d);
    d->bIsEdit = true;
    // The bmp must be saved without a dialog, so the number of requests may not grow.
    const size_t requests = dialogs.fileRequests().size();
    m->mSave_Click();
    EXPECT_FALSE(d->bIsEdit);
    EXPECT_EQ(dialogs.fileRequests().size(), requests);

    // photo.jpeg is read, never written in place: Save runs Save As.
    QImage jpg(6, 6, QImage::Format_RGB32);
    jpg.fill(qRgb(1, 2, 3));
    const QString jpeg = tmp.filePath(QStringLiteral("photo.jpeg"));
    ASSERT_TRUE(jpg.save(jpeg, "JPEG"));
    // The bytes on disk before Save, to show at the end that the file was not written.
    const QByteArray original = [&] { QFile f(jpeg); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    document::frmRis* p = open(jpeg);
    ASSERT_TRUE(p);
    p->bIsEdit = true;
    // The answer is set before the command, which asks while it runs.
    dialogs.cancelFile();
    m->mSave_Click();
    // One request more, and it is for saving: the command went on to Save As.
    ASSERT_EQ(dialogs.fileRequests().size(), requests + 1);
    EXPECT_TRUE(dialogs.fileRequests().back().save);
    EXPECT_TRUE(p->bIsEdit);
    QFile f(jpeg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
}

// The close question's Yes saves; a cancelled Save As keeps the window and its changes.
TEST_F(MainFile, CloseQuestionYesWithACancelledSaveAsKeepsTheWindow)
{
    document::frmRis* d = open(file(QStringLiteral("a.bmp"), bmpBytes(5, 5, qRgb(0, 0, 255))));
    ASSERT_TRUE(d);
    // With no name there is no file to write to, so Yes leads to the Save As dialog.
    d->IndividName.clear(); // never saved
    d->bIsEdit = true;
    boxes.answer({forms::vbYes});
    dialogs.cancelFile();
    EXPECT_FALSE(d->Unload());
    QPointer<document::frmRis> alive(d);
    // A closed window is deleted through a posted event. Sending these events now would clear the
    // pointer if Unload had closed the window after all.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive);
    EXPECT_TRUE(d->bIsEdit);
}

// b is the modified document, so the one queued Cancel answers its question. b holds the top slot,
// so DocTop does not go down while it stays open.
TEST_F(MainFile, CloseAllWithOneCancel)
{
    document::frmRis* a = open(file(QStringLiteral("a.bmp"), bmpBytes(5, 5, qRgb(0, 0, 255))));
    document::frmRis* b = open(file(QStringLiteral("b.bmp"), bmpBytes(5, 5, qRgb(0, 255, 0))));
    ASSERT_TRUE(a && b);
    b->bIsEdit = true;
    const int top = m->DocTop();
    boxes.answer({forms::vbCancel});
    m->mCloseAll_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<document::frmRis> keptB(b);
    EXPECT_TRUE(keptB);
    EXPECT_EQ(m->DocTop(), top);
    // Without changes b closes unasked, and the second command can finish.
    b->bIsEdit = false;
    m->mCloseAll_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m->DocTop(), 0);
    // After everything was closed DocTop is 0, and the next document takes slot 1 rather than a
    // number above the old ones.
    document::frmRis* c = open(file(QStringLiteral("c.bmp"), bmpBytes(5, 5, qRgb(9, 9, 9))));
    ASSERT_TRUE(c);
    EXPECT_EQ(m->DocTop(), 1);
}

// The main window's close: a Cancel on one document's question, or a save that did not
// happen, keeps that window and the ones after it open, asks nothing more and stops the close.
TEST_F(MainFile, MainCloseStopsAtTheFirstDocumentThatStays)
{
    document::frmRis* a = open(file(QStringLiteral("a.bmp"), bmpBytes(5, 5, qRgb(0, 0, 255))));
    document::frmRis* b = open(file(QStringLiteral("b.bmp"), bmpBytes(5, 5, qRgb(0, 255, 0))));
    ASSERT_TRUE(a && b);
    a->bIsEdit = true;
    b->bIsEdit = true;
    bool ended = false;
    // Records the end of the program instead of ending it, so the test can tell a stopped close
    // from a finished one.
    m->endProgram = [&] { ended = true; };
    QPointer<document::frmRis> keptA(a), keptB(b);

    // One answer for two modified documents: a count of 1 afterwards shows that b was never asked.
    boxes.answer({forms::vbCancel});
    EXPECT_FALSE(m->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes.count(), 1u); // the second document was not asked
    EXPECT_TRUE(keptA && keptB);
    EXPECT_FALSE(ended);

    // A save that did not happen must stop the close just as Cancel does.
    a->IndividName.clear(); // Yes, then the Save As is cancelled
    // The count starts again, so the 1 below is the second attempt's question.
    boxes.clear();
    boxes.answer({forms::vbYes});
    dialogs.cancelFile();
    EXPECT_FALSE(m->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(keptA && keptB);
    EXPECT_TRUE(a->bIsEdit);
    EXPECT_FALSE(ended);
}

// A capture that opens a new document while the Save As dialog is open: the document the
// command started on is saved and renamed, the new one is not.
TEST_F(MainFile, ACaptureDuringSaveAsIsNotSaved)
{
    document::frmRis* d = open(file(QStringLiteral("first.bmp"), bmpBytes(7, 3, qRgb(250, 0, 0))));
    ASSERT_TRUE(d);
    document::frmRis* captured = nullptr;
    const QString target = tmp.filePath(QStringLiteral("saved.bmp"));
    // The handler runs inside the Save As command, and open() there makes the new document the
    // active one. A command that looked up the active document again after the dialog would save
    // the 20 x 20 capture under the chosen name.
    dialogs::setFileHandler([&](const dialogs::FileRequest&) {
        captured = open(file(QStringLiteral("capture.bmp"), bmpBytes(20, 20, qRgb(0, 250, 0))));
        captured->IndividName.clear();
        return dialogs::FileAnswer{true, target, 1};
    });
    m->mSaveAs_Click();
    // The handler refers to locals of this test, so it is removed before they go.
    dialogs::setFileHandler({});
    ASSERT_TRUE(captured);
    EXPECT_EQ(d->IndividName, target);
    EXPECT_TRUE(captured->IndividName.isEmpty());
    QImage back;
    ASSERT_TRUE(QImageReader(target, "bmp").read(&back));
    // 7 x 3 is the size of the first document.
    EXPECT_EQ(back.size(), QSize(7, 3));
}

// A floating selection is saved where it lies, and the document is not touched.
TEST_F(MainFile, TheFloatingSelectionIsPartOfTheSavedPicture)
{
    document::frmRis* d = open(file(QStringLiteral("w.bmp"), bmpBytes(10, 8, qRgb(255, 255, 255))));
    ASSERT_TRUE(d);
    forms::PictureBox& sel = d->oblast();
    sel.setInnerSize(3, 2);
    QImage blue(3, 2, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    sel.setPicture(blue);
    sel.move(4, 5);
    sel.show();
    const QImage before = d->im().Image();
    const QString target = tmp.filePath(QStringLiteral("with selection.bmp"));
    dialogs.chooseFile(target, 1);
    ASSERT_TRUE(m->SaveAs(*d));
    QImage back;
    ASSERT_TRUE(QImageReader(target, "bmp").read(&back));
    EXPECT_EQ(back.pixel(5, 6), qRgb(0, 0, 255));
    EXPECT_EQ(back.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(back.pixel(7, 5), qRgb(255, 255, 255));
    EXPECT_EQ(d->im().Image(), before);
    EXPECT_FALSE(sel.isHidden());
    // The picture that was put together for saving is no longer current once SaveAs is done.
    EXPECT_EQ(curPic, nullptr);
}

TEST_F(MainFile, ReopenReloadsAndCommandsWithoutADocumentDoNothing)
{
    // The start opened no document, so these four commands have nothing to act on and must ask and
    // report nothing.
    m->mSave_Click();
    m->mSaveAs_Click();
    m->mReOpen_Click();
    m->mClose_Click();
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(dialogs.fileRequests().empty());

    const QString path = file(QStringLiteral("r.bmp"), bmpBytes(6, 4, qRgb(1, 1, 1)));
    document::frmRis* d = open(path);
    ASSERT_TRUE(d);
    // Overwrites the same path with another size, so a reload shows in setcX and setcY.
    file(QStringLiteral("r.bmp"), bmpBytes(9, 7, qRgb(2, 2, 2)));
    m->mReOpen_Click();
    EXPECT_EQ(d->setcX, 9);
    EXPECT_EQ(d->setcY, 7);
    file(QStringLiteral("r.bmp"), "broken");
    m->mReOpen_Click();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, text(9));
    EXPECT_EQ(boxes.last().title, text(11));
    // The failed reload keeps the 9 x 7 picture from the reload before.
    EXPECT_EQ(d->setcX, 9);
}

TEST_F(MainFile, OpenAndCloseCommands)
{
    const QString path = file(QStringLiteral("o.bmp"), bmpBytes(3, 2, qRgb(5, 5, 5)));
    // A leftover index from another dialog must not reach this one: the request below starts at 1.
    CommonDialog::FilterIndex = 5;
    dialogs.chooseFile(path, 3);
    const int top = m->DocTop();
    m->mOpen_Click();
    ASSERT_EQ(dialogs.fileRequests().size(), 1u);
    const dialogs::FileRequest& r = dialogs.fileRequests().back();
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.flags, 4100);
    EXPECT_EQ(r.title, text(2));
    EXPECT_TRUE(r.filter.startsWith(QStringLiteral("Все поддерживаемые|*.bmp;*.jpg;")));
    ASSERT_EQ(m->DocTop(), top + 1);
    document::frmRis* d = m->docs()[static_cast<size_t>(m->DocTop())];
    ASSERT_TRUE(d);
    EXPECT_EQ(d->IndividName, path);
    // Cancel opens nothing.
    dialogs.cancelFile();
    // The first request was read through r above; a new one is made from here on.
    m->mOpen_Click();
    EXPECT_EQ(m->DocTop(), top + 1);

    // Close acts on the active window, so d's window is made active first.
    m->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(d->parentWidget()));
    // Taken before the command, since d itself may not be used once the window is deleted.
    QPointer<document::frmRis> alive(d);
    m->mClose_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

// The Edit menu's Undo and Redo reach the active document; after a save they make it modified,
// since the picture then differs from its file.
TEST_F(MainFile, UndoAndRedoOfTheEditMenuAfterASave)
{
    m->menu(QStringLiteral("mUndo")).Click(); // no document: nothing
    m->menu(QStringLiteral("mRedo")).Click();

    const QString path = file(QStringLiteral("u.bmp"), bmpBytes(20, 10, qRgb(255, 255, 255)));
    document::frmRis* d = open(path);
    ASSERT_TRUE(d);
    const QImage loaded = d->im().Image();
    // One drag with the left button through three points, which is one step for Undo.
    testing_support::Pointer(d->im()).drag(Qt::LeftButton, {{2, 2}, {10, 5}, {17, 7}});
    const QImage drawn = d->im().Image();
    // If the drag drew nothing, the comparisons after Undo and Redo would prove nothing.
    ASSERT_NE(drawn, loaded);
    EXPECT_TRUE(d->bIsEdit);
    EXPECT_TRUE(m->menu(QStringLiteral("mUndo")).Enabled());
    // Saving clears the modified flag but keeps the undo history.
    m->mSave_Click();
    EXPECT_FALSE(d->bIsEdit);

    m->menu(QStringLiteral("mUndo")).Click();
    EXPECT_EQ(d->im().Image(), loaded);
    EXPECT_TRUE(d->bIsEdit);
    // The drag was the one step recorded, so a single Undo uses up the history and leaves Redo
    // available.
    EXPECT_FALSE(m->menu(QStringLiteral("mUndo")).Enabled());
    EXPECT_TRUE(m->menu(QStringLiteral("mRedo")).Enabled());
    m->menu(QStringLiteral("mRedo")).Click();
    EXPECT_EQ(d->im().Image(), drawn);
    // Redo brings back exactly what was saved, and the flag is set all the same: the step sets it,
    // not a comparison with the file.
    EXPECT_TRUE(d->bIsEdit);
}

// Recent files through open, exit and the next start, with names the settings file (Windows-1251)
// can and cannot hold: a name it cannot hold stays in this run's menu, is left out of the file
// with the later entries moving up, and never brings back an older line twice.
TEST_F(MainFile, RecentFilesSurviveNamesTheSettingsFileCannotHold)
{
    const QString dir = tmp.path();
    const QString cyr = QStringLiteral("снимок.bmp"), intl = QStringLiteral("Grüße 日本.png"), plain = QStringLiteral("a.bmp");
    QImage png(3, 2, QImage::Format_RGB32);
    png.fill(qRgb(1, 2, 3));
    QByteArray pngBytes;
    QBuffer pngBuf(&pngBytes);
    pngBuf.open(QIODevice::WriteOnly);
    png.save(&pngBuf, "PNG");
    file(cyr, bmpBytes(3, 2, qRgb(1, 2, 3)));
    file(plain, bmpBytes(3, 2, qRgb(1, 2, 3)));
    file(intl, pngBytes);
    auto full = [&](const QString& name) { return dir + u'/' + name; };
    // Names are written to the settings in code page 1251, so the expected lines are encoded in
    // the same way. EXPECT is used because an ASSERT cannot return from a lambda that gives back a
    // value.
    auto cp1251 = [](const QString& s) {
        QByteArray b;
        EXPECT_TRUE(vb::encodeCodePage(s, 1251, &b));
        return b;
    };
    // The "recent" lines of settings.opf, in file order.
    auto recentLines = [&] {
        QByteArrayList out;
        // The lines end in CR LF: the split takes the LF and trimmed() the CR.
        for (const QByteArray& line : home.read(QStringLiteral("settings.opf")).split('\n'))
            if (line.startsWith("recent ")) out << line.trimmed();
        return out;
    };
    // Stands for a new start of the program. The old Main goes first, then the settings are
    // written, and Form_Load reads them. A null array leaves the file as the last run wrote it. An
    // ASSERT that fails here leaves the lambda, not the test.
    auto restart = [&](const QByteArray& settings) {
        if (m) testing_support::unloadDocuments(*m);
        m.reset();
        if (!settings.isNull()) home.write(QStringLiteral("settings.opf"), settings);
        // The list is a global and would outlive Main; emptied, it can be filled from the settings
        // file alone.
        app::RecentFiles.assign(1, QString());
        m = std::make_unique<Main>();
        m->endProgram = [] {};
        ASSERT_EQ(m->Form_Load({}), app::LoadOutcome::Running);
    };
    // The entries the menu shows: at most RecentCount of them, up to the first empty one, so
    // without the spare slot.
    auto shown = [&] {
        std::vector<QString> out;
        for (int i = 0; i < app::RecentCount && !app::RecentFiles[size_t(i)].isEmpty(); ++i) out.push_back(app::RecentFiles[size_t(i)]);
        return out;
    };
    // thisRun is the menu after the files were opened, lines the settings file after the exit,
    // nextRun the menu of the next start. In the full list of 2, opening the unstorable name
    // pushes older out of the menu; old then moves up to recent 0 and the line recent 1
    // disappears. The 2 after \x95 is a literal of its own because a hex escape would take it in
    // as another digit.
    struct Case {
        const char* what;
        QByteArray settings;
        std::vector<QString> opened;
        std::vector<QString> thisRun;
        QByteArrayList lines;
        std::vector<QString> nextRun;
    } cases[] = {
        {"Cyrillic is held", "recent 0\x95/p/old.bmp\r\n\r\n", {cyr}, {full(cyr), "/p/old.bmp"},
         {"recent 0\x95" + cp1251(full(cyr)), "recent 1\x95/p/old.bmp"}, {full(cyr), "/p/old.bmp"}},
        {"a name outside the code page: left out, no twice-listed old line", "recent 0\x95/p/old.bmp\r\n\r\n", {intl},
         {full(intl), "/p/old.bmp"}, {"recent 0\x95/p/old.bmp"}, {"/p/old.bmp"}},
        {"a mix: the later entries move up", "recent 0\x95/p/old.bmp\r\n\r\n", {plain, intl, cyr},
         {full(cyr), full(intl), full(plain), "/p/old.bmp"},
         {"recent 0\x95" + cp1251(full(cyr)), "recent 1\x95" + cp1251(full(plain)), "recent 2\x95/p/old.bmp"},
         {full(cyr), full(plain), "/p/old.bmp"}},
        {"a full list: the freed key goes", "kol-vo recent\x95" "2\r\nrecent 0\x95/p/old.bmp\r\nrecent 1\x95/p/older.bmp\r\n\r\n",
         {intl}, {full(intl), "/p/old.bmp"}, {"recent 0\x95/p/old.bmp"}, {"/p/old.bmp"}},
    };
    for (const Case& c : cases) {
        restart(c.settings);
        // Opened in order, so the last one is on top: plain, intl, cyr gives cyr, intl, plain.
        for (const QString& f : c.opened) ASSERT_TRUE(open(full(f))) << c.what;
        EXPECT_EQ(shown(), c.thisRun) << c.what;
        EXPECT_EQ((*m->mRec)(0).Caption(), CommonDialog::GetTitle(c.thisRun[0], QString())) << c.what;
        int cancel = 0;
        // The exit is what writes the settings file, so the lines are read after it.
        m->Form_Unload(cancel);
        EXPECT_EQ(recentLines(), c.lines) << c.what;
        // A null array: this start reads what the exit above has just written.
        restart(QByteArray());
        EXPECT_EQ(shown(), c.nextRun) << c.what;
    }
}

// A relative path on the command line names a file of the folder the program was started in:
// the document and the recent item carry it whole, so the item opens from anywhere.
TEST_F(MainFile, ARelativeCommandLinePathIsMadeAbsolute)
{
    // The Main that SetUp made is closed down, because the path must go in through the Form_Load
    // of a new one.
    for (auto& d : m->docs())
        if (d) d->Unload();
    m.reset();
    file(QStringLiteral("rel.bmp"), bmpBytes(5, 4, qRgb(9, 9, 9)));
    // The folder must exist for sub/../rel.bmp to be found by the file system; the expected path
    // no longer contains the detour.
    QDir().mkpath(tmp.filePath(QStringLiteral("sub")));
    // The current folder belongs to the whole process. It is put back before the outcome is
    // checked, so a failed ASSERT cannot leave it changed for later tests.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    m = std::make_unique<Main>();
    m->endProgram = [] {};
    const app::LoadOutcome outcome = m->Form_Load({QStringLiteral("sub/../rel.bmp")});
    QDir::setCurrent(before);
    ASSERT_EQ(outcome, app::LoadOutcome::Running);
    // The file from the command line takes slot 0.
    ASSERT_EQ(m->DocTop(), 0);
    const QString whole = QDir(tmp.path()).absoluteFilePath(QStringLiteral("rel.bmp"));
    EXPECT_EQ(m->docs()[0]->IndividName, whole);
    EXPECT_EQ(app::RecentFiles[0], whole);
    // From another folder the recent item still opens it.
    m->mRec_Click(0);
    EXPECT_EQ(m->DocTop(), 1);
    EXPECT_EQ(boxes.count(), 0u);
}
