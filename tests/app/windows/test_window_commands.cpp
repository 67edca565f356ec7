// The Windows, View and Help commands of the main window: arranging the document windows in
// an MDI area of 900 x 600 pixels, minimising and restoring them all, the close keys of a
// focused document, the panel toggle (F5), the options command (F3) and the help file, web
// site and mail through the desktop's opener.
#include "app/MainWindows.h"

#include "app/frmOptions.h"
#include "base/ModOPC.h"
#include "base/ProjectInfo.h"
#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "platform/runtime/AppPath.h"
#include "platform/shell/Shell.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeLauncher.h"
#include "tests/support/LoadedMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testing_support::FakeLauncher;

namespace {

constexpr int kAreaW = 900, kAreaH = 600;

class WindowCommands : public testing_support::LoadedMain {
protected:
    void SetUp() override
    {
        LoadedMain::SetUp();
        if (IsSkipped()) return;
        load();
        app::PanelsHidden = false;
    }
    // Three documents, the middle one current: the stacking order is then 0, 2, 1.
    std::vector<document::frmRis*> threeDocuments()
    {
        forceArea();
        std::vector<document::frmRis*> d = {addDocument(), addDocument(), addDocument()};
        m->mdi->setActiveSubWindow(frameOf(d[1]));
        return d;
    }
    void forceArea()
    {
        m->mdi->setGeometry(0, 0, kAreaW, kAreaH);
        QApplication::processEvents();
        ASSERT_EQ(m->mdi->viewport()->size(), QSize(kAreaW, kAreaH));
    }
    static QRect rectOf(document::frmRis* d) { return frameOf(d)->geometry(); }
    // The documents' indexes in the stacking order, bottom first.
    std::vector<int> stacking(const std::vector<document::frmRis*>& d) const
    {
        std::vector<int> order;
        for (QMdiSubWindow* w : m->mdi->subWindowList(QMdiArea::StackingOrder))
            for (size_t i = 0; i < d.size(); ++i)
                if (w == frameOf(d[i])) order.push_back(int(i));
        return order;
    }
};

TEST_F(WindowCommands, SideBySideAndStackedShareTheAreaWithTheCurrentWindowFirst)
{
    struct Case {
        const char* item;
        QRect current, second, third; // doc 1 (current), then doc 2 and doc 0 from the top down
    } cases[] = {
        {"mGoriz", QRect(0, 0, 300, 600), QRect(300, 0, 300, 600), QRect(600, 0, 300, 600)},
        {"mVertik", QRect(0, 0, 900, 200), QRect(0, 200, 900, 200), QRect(0, 400, 900, 200)},
    };
    for (const Case& c : cases) {
        auto d = threeDocuments();
        m->menu(QString::fromLatin1(c.item)).Click();
        EXPECT_EQ(rectOf(d[1]), c.current) << c.item;
        EXPECT_EQ(rectOf(d[2]), c.second) << c.item;
        EXPECT_EQ(rectOf(d[0]), c.third) << c.item;
        EXPECT_EQ(m->mdi->currentSubWindow(), frameOf(d[1])) << c.item;
        // Each document takes the focus as it is resized; the order of the stack stays.
        EXPECT_EQ(stacking(d), (std::vector<int>{0, 2, 1})) << c.item;
        for (auto* doc : d) doc->Unload();
        QApplication::processEvents();
    }
}

TEST_F(WindowCommands, TheLastColumnTakesTheSparePixels)
{
    forceArea();
    std::vector<document::frmRis*> d;
    for (int i = 0; i < 7; ++i) d.push_back(addDocument());
    m->mGoriz_Click();
    // 900 / 7 = 128: six columns of 128 from the left, the last one 132 wide.
    int right = 0;
    for (int i = 6; i >= 0; --i) {
        const QRect r = rectOf(d[size_t(i)]); // the current (last made) first, then down the stack
        EXPECT_EQ(r.x(), right);
        EXPECT_EQ(r.width(), i == 0 ? 132 : 128);
        EXPECT_EQ(r.height(), kAreaH);
        right = r.x() + r.width();
    }
    EXPECT_EQ(right, kAreaW);
}

TEST_F(WindowCommands, CascadeGivesOneSizeAndOneStepFromTheBottomOfTheStack)
{
    auto d = threeDocuments();
    m->mKask_Click();
    // From the bottom: doc 0, doc 2, then the current doc 1 in front.
    const int step = rectOf(d[2]).y() - rectOf(d[0]).y();
    ASSERT_GT(step, 0);
    // Each step uncovers exactly the title bar of the window behind.
    EXPECT_EQ(step, frameOf(d[0])->widget()->geometry().top());
    const QSize size(kAreaW - 2 * step, kAreaH - 2 * step);
    EXPECT_EQ(rectOf(d[0]), QRect(QPoint(0, 0), size));
    EXPECT_EQ(rectOf(d[2]), QRect(QPoint(step, step), size));
    EXPECT_EQ(rectOf(d[1]), QRect(QPoint(2 * step, 2 * step), size));
    EXPECT_EQ(m->mdi->subWindowList(QMdiArea::StackingOrder).last(), frameOf(d[1]));
    EXPECT_EQ(m->mdi->currentSubWindow(), frameOf(d[1]));
}

TEST_F(WindowCommands, ACascadeOfManyStaysAtHalfTheAreaAndStartsAgainAtTheCorner)
{
    forceArea();
    std::vector<document::frmRis*> d;
    for (int i = 0; i < 20; ++i) d.push_back(addDocument());
    m->mKask_Click();
    const int step = frameOf(d[0])->widget()->geometry().top();
    ASSERT_GT(step, 0);
    // 19 steps would leave less than half the area: the windows keep at least half of it.
    const QSize size(std::max(kAreaW - 19 * step, kAreaW / 2), std::max(kAreaH - 19 * step, kAreaH / 2));
    ASSERT_EQ(size.height(), kAreaH / 2);
    int k = 0, corner = 0;
    for (auto* doc : d) { // made in order, the last one current: the stacking order
        if (k * step + size.width() > kAreaW || k * step + size.height() > kAreaH) k = 0;
        EXPECT_EQ(rectOf(doc), QRect(QPoint(k * step, k * step), size));
        EXPECT_LE(rectOf(doc).bottom(), kAreaH - 1);
        if (rectOf(doc).topLeft() == QPoint(0, 0)) ++corner;
        ++k;
    }
    EXPECT_EQ(corner, 2) << "the cascade began again at the corner once";
}

TEST_F(WindowCommands, AMaximisedWindowIsMadeNormalAndAMinimisedOneStaysAnIcon)
{
    auto d = threeDocuments();
    frameOf(d[1])->showMaximized();
    QApplication::processEvents();
    m->mGoriz_Click();
    for (auto* doc : d) EXPECT_FALSE(frameOf(doc)->isMaximized());
    EXPECT_EQ(rectOf(d[1]), QRect(0, 0, 300, 600));

    // Minimised, doc 0 keeps its icon place; the others tile above the icon row.
    frameOf(d[0])->showMinimized();
    QApplication::processEvents();
    const QRect icon = rectOf(d[0]);
    ASSERT_GT(icon.y(), kAreaH / 2);
    m->mdi->setActiveSubWindow(frameOf(d[1]));
    for (const char* item : {"mGoriz", "mVertik", "mKask"}) {
        m->menu(QString::fromLatin1(item)).Click();
        EXPECT_TRUE(frameOf(d[0])->isMinimized()) << item;
        EXPECT_EQ(rectOf(d[0]), icon) << item;
    }
    m->mGoriz_Click();
    EXPECT_EQ(rectOf(d[1]), QRect(0, 0, 450, icon.y()));
    EXPECT_EQ(rectOf(d[2]), QRect(450, 0, 450, icon.y()));
}

TEST_F(WindowCommands, MinimiseAllAndRestoreAll)
{
    // Without documents both walk an empty list.
    m->mMinim_Click();
    m->mVost_Click();
    EXPECT_EQ(boxes.count(), 0u);

    auto d = threeDocuments();
    frameOf(d[2])->showMaximized();
    QApplication::processEvents();
    m->menu(QStringLiteral("mMinim")).Click();
    for (auto* doc : d) EXPECT_TRUE(frameOf(doc)->isMinimized());

    frameOf(d[0])->showNormal();
    frameOf(d[0])->showMaximized();
    QApplication::processEvents();
    m->menu(QStringLiteral("mVost")).Click();
    for (auto* doc : d) {
        EXPECT_FALSE(frameOf(doc)->isMinimized());
        EXPECT_FALSE(frameOf(doc)->isMaximized());
        EXPECT_TRUE(frameOf(doc)->isVisible());
    }
    EXPECT_EQ(boxes.count(), 0u);

    // Minimise all and then Restore all bring back the current window and the order of the
    // others (each document takes the focus as its size changes).
    m->mdi->setActiveSubWindow(frameOf(d[2]));
    m->mdi->setActiveSubWindow(frameOf(d[0]));
    const std::vector<int> before = stacking(d);
    m->mMinim_Click();
    for (auto* doc : d) EXPECT_TRUE(frameOf(doc)->isMinimized());
    m->mVost_Click();
    EXPECT_EQ(stacking(d), before);
    EXPECT_EQ(m->mdi->currentSubWindow(), frameOf(d[0]));
}

TEST_F(WindowCommands, OneArrangementAfterAnotherFollowsTheSameStack)
{
    auto d = threeDocuments(); // stack 0, 2, 1 from the bottom; 1 current
    m->mGoriz_Click();
    m->mVertik_Click();
    EXPECT_EQ(rectOf(d[1]).y(), 0);
    EXPECT_EQ(rectOf(d[2]).y(), 200);
    EXPECT_EQ(rectOf(d[0]).y(), 400);
    m->mKask_Click();
    m->mGoriz_Click();
    EXPECT_EQ(rectOf(d[1]).x(), 0);
    EXPECT_EQ(rectOf(d[2]).x(), 300);
    EXPECT_EQ(rectOf(d[0]).x(), 600);
}

TEST_F(WindowCommands, CtrlWAndCtrlF4OnAFocusedDocumentReachTheMainWindowsItems)
{
    auto d = threeDocuments();
    QApplication::setActiveWindow(m.get());
    d[1]->Pic().setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(d[1]->Pic().hasFocus());

    QTest::keyClick(&d[1]->Pic(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(rectOf(d[1]), QRect(0, 0, 900, 200)) << "Ctrl+W: one above another";

    // Ctrl+F4 closes the focused document through the File menu's Close and its question.
    d[1]->bIsEdit = true;
    boxes.answer({forms::vbCancel});
    QTest::keyClick(&d[1]->Pic(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(boxes.count(), 1u) << "the close question";
    EXPECT_TRUE(frameOf(d[1])->isVisible());
    boxes.answer({forms::vbNo});
    d[1]->Pic().setFocus();
    QTest::keyClick(&d[1]->Pic(), Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(m->mdi->subWindowList().size(), 2);
}

TEST_F(WindowCommands, F5HidesThePanelsAndTwiceRestoresWhatWasShown)
{
    // The options hid the status strip; the colour panel is shown.
    ModOPC::WriteOpt(QStringLiteral("StatusBar"), QStringLiteral("0"));
    m->subOpcChange();
    ASSERT_TRUE(m->Shpora->isHidden());
    const QPoint file = m->TBFile->pos(), picture = m->TBPicture->pos();
    const QRect before = m->mdi->geometry();

    m->mHideAll_Click();
    EXPECT_TRUE(app::PanelsHidden);
    EXPECT_TRUE(m->addit->isHidden());
    EXPECT_TRUE(m->instrumenty->isHidden());
    EXPECT_TRUE(m->Shpora->isHidden());
    // The documents take the room the panels leave; the toolbars stay.
    const QWidget* client = m->centralWidget();
    EXPECT_EQ(m->mdi->geometry(), QRect(0, m->MainPan->height(), client->width(), client->height() - m->MainPan->height()));
    EXPECT_GT(m->mdi->width(), before.width());
    EXPECT_FALSE(m->TBFile->isHidden());
    EXPECT_EQ(m->TBFile->pos(), file);
    EXPECT_EQ(m->TBPicture->pos(), picture);

    m->menu(QStringLiteral("mHideAll")).Click();
    EXPECT_FALSE(app::PanelsHidden);
    EXPECT_FALSE(m->addit->isHidden());
    EXPECT_FALSE(m->instrumenty->isHidden());
    EXPECT_TRUE(m->Shpora->isHidden()) << "the options had hidden it";
    EXPECT_EQ(m->mdi->geometry(), before);
}

TEST_F(WindowCommands, OptionsAppliedWhileThePanelsAreHiddenShowAndF5RestoresFromThem)
{
    m->mHideAll_Click();
    // Apply shows what the options say, and records it.
    ModOPC::WriteOpt(QStringLiteral("ColorsShow"), QStringLiteral("0"));
    ModOPC::WriteOpt(QStringLiteral("StatusBar"), QStringLiteral("1"));
    m->subOpcChange();
    EXPECT_TRUE(m->addit->isHidden());
    EXPECT_FALSE(m->Shpora->isHidden());
    EXPECT_TRUE(m->instrumenty->isHidden());
    m->mHideAll_Click();
    EXPECT_TRUE(m->addit->isHidden());
    EXPECT_FALSE(m->Shpora->isHidden());
    EXPECT_FALSE(m->instrumenty->isHidden());
}

TEST_F(WindowCommands, F3StopsAPendingCaptureAndShowsTheOptionsModallyOverTheMainWindow)
{
    m->Tim.setEnabled(true);
    QApplication::setActiveWindow(m.get());
    bool seen = false, timOff = false, owned = false;
    QTimer::singleShot(0, [&] {
        auto* f = dynamic_cast<frmOptions*>(QApplication::activeModalWidget());
        if (!f) return;
        seen = true;
        timOff = !m->Tim.Enabled();
        owned = f->parentWidget() == m.get() && f->isWindow();
        f->btnCancel_Click();
    });
    QTest::keyClick(m.get(), Qt::Key_F3);
    EXPECT_TRUE(seen) << "F3 opened the options window";
    EXPECT_TRUE(timOff);
    EXPECT_TRUE(owned);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---- help, site and mail --------------------------------------------------------------------

TEST_F(WindowCommands, HelpOpensTheProgramFoldersHelpFileWhenItIsThere)
{
    FakeLauncher launcher;
    m->menu(QStringLiteral("mHelp")).Click();
    EXPECT_TRUE(launcher.calls.empty()) << "no help file: nothing opens";
    EXPECT_EQ(boxes.count(), 0u);

    home.write(QStringLiteral("help.chm"), "ITSF");
    m->mHelp_Click();
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(launcher.calls[0].args, QStringList{home.file(QStringLiteral("help.chm"))});
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(WindowCommands, SiteAndMailOpenTheProjectsOwnValues)
{
    FakeLauncher launcher;
    m->menu(QStringLiteral("mPage")).Click();
    m->menu(QStringLiteral("mMail")).Click();
    ASSERT_EQ(launcher.calls.size(), 2u);
    EXPECT_EQ(launcher.calls[0].args, QStringList{QString::fromUtf8(ProjectInfo::SiteUrl)});
    EXPECT_EQ(launcher.calls[1].args, QStringList{QStringLiteral("mailto:") + QString::fromUtf8(ProjectInfo::MailAddress)});
    for (const auto& c : launcher.calls) EXPECT_EQ(c.program, QStringLiteral("xdg-open"));
}

TEST(SiteAndMail, OnlyAPlainWebAddressOrABareMailAddressIsHandedOn)
{
    struct Case {
        const char* value;
        bool site; // true: the site command, false: the mail command
        bool opens;
    } cases[] = {
        {"https://grabbo.example.org/", true, true},
        {"http://grabbo.example.org/help?x=1", true, true},
        {"ftp://x", true, false},
        {"file:///etc/passwd", true, false},
        {"javascript:x", true, false},
        {"-x", true, false},
        {"https://a b.example.org/", true, false},
        {"https://grabbo.example.org/\nhttps://other.example.org/", true, false},
        {"https://", true, false},
        {"grabbo@example.org", false, true},
        {"-x", false, false},
        {"a@b?body=x", false, false},
        {"a@b&cc=c@d", false, false},
        {"a b@c", false, false},
        {"a@b\nBcc: c@d", false, false},
        {"a@b%0ABcc:c@d", false, false},
        {"a@b,c@d", false, false},
        {"@example.org", false, false},
        {"nobody", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        FakeLauncher launcher;
        const QString v = QString::fromUtf8(c.value);
        const bool opened = c.site ? app::openSite(v) : app::openMail(v);
        EXPECT_EQ(opened, c.opens) << c.value;
        if (c.opens) {
            ASSERT_EQ(launcher.calls.size(), 1u) << c.value;
            EXPECT_EQ(launcher.calls[0].program, QStringLiteral("xdg-open"));
            EXPECT_EQ(launcher.calls[0].args, QStringList{c.site ? v : QStringLiteral("mailto:") + v}) << c.value;
        } else {
            EXPECT_TRUE(launcher.calls.empty()) << c.value;
        }
    }
}

} // namespace

