// The main window's commands of the browser, the full-screen view and the print dialog: what
// they do without a document, the View menu's grey state that ends with the menu, and the
// windows they open once a document is there.
#include "app/Main.h"
#include "app/frmBrowse.h"
#include "app/frmFulScr.h"
#include "app/frmPrint.h"

#include "controls/TextScr.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/desktop/Desktop.h"
#include "platform/sound/Sound.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeCaptureSource.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Gives the first visible top-level window whose dynamic type is W, or null; a window that exists
// but is hidden counts as not shown.
template <class W> W* shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<W*>(w); f && f->isVisible()) return f;
    return nullptr;
}

class MainDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("DISPLAY");
        sound::setOutput(sound::Output::Silent);
        const RECT screen{0, 0, 1024, 768};
        desktop::setVirtualScreenOverride(&screen);
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        m = std::make_unique<Main>();
        // Main's end-of-program hook does nothing here, so calling it cannot end the test process.
        m->endProgram = [] {};
        ASSERT_EQ(m->Form_Load({}), app::LoadOutcome::Running);
        boxes.clear();
    }
    void TearDown() override
    {
        for (auto& d : m->docs())
            if (d) {
                // The edited mark goes first, so no document is unloaded while it still counts as
                // changed. Slots of the list can be null, hence the check above.
                d->bIsEdit = false;
                d->Unload();
            }
        // Main is destroyed here, while the screen override still holds, and not later with the
        // fixture's members.
        m.reset();
        desktop::setVirtualScreenOverride(nullptr);
    }
    // Writes a one-colour BMP, opens it through Main and makes its subwindow the active one, since
    // the commands under test work on the active document. Each call overwrites the same p.bmp.
    // The save is checked with EXPECT because gtest's ASSERT macros need a function that returns
    // void.
    document::frmRis* openPicture(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(0x2040A0);
        const QString path = tmp.filePath(QStringLiteral("p.bmp"));
        EXPECT_TRUE(img.save(path, "BMP"));
        m->OpenPic(path);
        document::frmRis* d = m->docs()[static_cast<size_t>(m->DocTop())];
        m->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(d->parentWidget()));
        return d;
    }
    bool fullScreenEnabled() { return m->menu(QStringLiteral("mFullScr")).Enabled(); }

    TempHome home;
    TempRegistry reg;
    FakeMsgBox boxes;
    FakeCaptureSource keys;
    FakePrinter printer;
    QTemporaryDir tmp;
    // Declared last and so destroyed first: the folder, registry and fakes above outlive the
    // window.
    std::unique_ptr<Main> m;
};

TEST_F(MainDialogs, WithoutADocumentF4AndPrintDoNothingAndF4StaysLive)
{
    QMenu* view = m->menu(QStringLiteral("mView")).dropDown();
    // Emitting the signal by hand runs the menu's handlers without a popup on the screen.
    emit view->aboutToShow();
    EXPECT_FALSE(fullScreenEnabled()) << "greyed while the menu shows";
    EXPECT_TRUE(m->menu(QStringLiteral("mHideAll")).Enabled());
    emit view->aboutToHide();
    EXPECT_TRUE(fullScreenEnabled()) << "the key would stay dead";

    m->menu(QStringLiteral("mFullScr")).Click();
    m->menu(QStringLiteral("mPrint")).Click();
    EXPECT_EQ(shown<frmFulScr>(), nullptr);
    EXPECT_EQ(shown<frmPrint>(), nullptr);
    EXPECT_TRUE(printer.calls.isEmpty());

    // With a document the menu leaves the item on, and F4 opens the view; Esc closes it.
    openPicture(64, 48);
    emit view->aboutToShow();
    EXPECT_TRUE(fullScreenEnabled());
    emit view->aboutToHide();
    // Esc (27) is held before the command starts, because Click blocks until the view has closed.
    keys.hold({27});
    bool opened = false;
    // Queued before Click, the timer can fire only in the event loop that runs inside it; without
    // such a loop `opened` would still be false at the check.
    QTimer::singleShot(0, [&] { opened = shown<frmFulScr>() != nullptr; });
    m->menu(QStringLiteral("mFullScr")).Click(); // returns when the view has closed
    EXPECT_TRUE(opened);
    EXPECT_EQ(shown<frmFulScr>(), nullptr);
}

TEST_F(MainDialogs, PrintOpensWithTheActivePictureAndBrowseShowsOneBrowser)
{
    openPicture(300, 200);
    QString width, height;
    // Reads the sizes and presses the buttons from inside the dialog's loop; btnExit_Click then
    // lets the blocked Click below return. For the 300 x 200 picture the fields hold "300" and
    // "200".
    QTimer::singleShot(0, [&] {
        if (frmPrint* p = shown<frmPrint>()) {
            width = p->pW()->Text();
            height = p->pH()->Text();
            p->btnPrint_Click();
            p->btnExit_Click();
        }
    });
    m->menu(QStringLiteral("mPrint")).Click();
    EXPECT_EQ(width, QStringLiteral("300"));
    EXPECT_EQ(height, QStringLiteral("200"));
    EXPECT_EQ(printer.jobs, std::vector<int>{1});
    EXPECT_EQ(curPic, nullptr);

    m->menu(QStringLiteral("mObzor")).Click();
    frmBrowse* first = shown<frmBrowse>();
    ASSERT_NE(first, nullptr);
    m->menu(QStringLiteral("mObzor")).Click();
    EXPECT_EQ(shown<frmBrowse>(), first);
    int browsers = 0;
    // Counts hidden browsers too, which shown() would pass over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<frmBrowse*>(w)) ++browsers;
    EXPECT_EQ(browsers, 1);
    first->Unload();
}

} // namespace
