// The plug-in items of the real main window: loaded at start-up from the Plugins folder of the
// program folder, and a choice of one running the plug-in on the active picture or its
// floating selection.
#include "app/Main.h"
#include "document/frmRis.h"
#include "document/workPlug.h"
#include "imaging/API.h"
#include "platform/com/SelfRegistration.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/Files.h"
#include "tests/support/LoadedMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

using testing_support::LoadedMain;

namespace {

// TEST_PLUGS has to be a string literal supplied by the build, since it is joined to the pattern
// at compile time.
QString testPlug(const char* name) { return QStringLiteral(TEST_PLUGS "/%1.pgs").arg(QLatin1String(name)); }

// The colour expected at (x, y) after a run. It varies with both coordinates, so a shifted or
// transposed result shows: (5, 3) gives RGB(36, 35, 99).
COLORREF patternAt(int x, int y) { return RGB(7 * x + 1, 11 * y + 2, 99); }

class PluginItems : public LoadedMain {
protected:
    // Call it before load(), because the folder is read at start-up. A failed ASSERT leaves only
    // this helper, and the test body goes on.
    void install(const char* name)
    {
        ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("Plugins"))));
        // QFile::copy does not overwrite, so installing the same name twice in one test fails
        // here.
        ASSERT_TRUE(QFile::copy(testPlug(name), home.file(QStringLiteral("Plugins/%1.pgs").arg(QLatin1String(name)))));
    }
    forms::Menu& plugis() { return m->menu(QStringLiteral("mPlugis")); }
    COLORREF pixel(forms::PictureBox& box, int x, int y)
    {
        // QRgb holds red above blue and COLORREF holds it in the low byte, so the channels are
        // repacked one by one.
        const QRgb c = box.Image().pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
};

} // namespace

TEST_F(PluginItems, StartUpLoadsThePluginsMenu)
{
    // Copied in reverse, so the A-then-B order expected below does not follow the order of
    // installing.
    install("PlugB");
    install("PlugA");
    load();
    EXPECT_TRUE(plugis().Visible());
    ASSERT_EQ(workPlug::PlugsUBound(), 1);
    QStringList shown;
    for (QAction* a : plugis().dropDown()->actions())
        if (a->isVisible()) shown << a->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Фильтр PlugA"), QStringLiteral("Фильтр PlugB")}));
    EXPECT_EQ(com::classLibrary(QStringLiteral("PlugA.Data")), home.file(QStringLiteral("Plugins/PlugA.pgs")));
}

TEST_F(PluginItems, WithoutPluginsTheMenuStaysHidden)
{
    load();
    EXPECT_FALSE(plugis().Visible());
    EXPECT_EQ(workPlug::PlugsUBound(), -1);
}

TEST_F(PluginItems, AnItemRunsThePluginOnTheActivePicture)
{
    install("PlugA");
    load();
    document::frmRis* doc = addDocument(6, 4);
    doc->ignoreMouse = false; // as after a first press on the picture
    m->Tim.setEnabled(true);
    m->mPlug_Click(0);
    EXPECT_FALSE(m->Tim.Enabled()) << "a pending delayed capture is cancelled";
    EXPECT_TRUE(doc->ignoreMouse);
    EXPECT_EQ(curPic, &doc->im());
    // The far corner of the 6 x 4 picture, so a run that stops short of the last row or column
    // fails.
    EXPECT_EQ(pixel(doc->im(), 5, 3), patternAt(5, 3));
    EXPECT_TRUE(doc->CANU);
    EXPECT_TRUE(doc->bIsEdit);
}

TEST_F(PluginItems, WithAFloatingSelectionOnlyTheSelectionIsHandedOver)
{
    install("PlugA");
    load();
    document::frmRis* doc = addDocument(6, 4);
    forms::PictureBox& sel = doc->oblast();
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::black);
    sel.setAutoSize(true);
    sel.setPicture(img);
    sel.show();
    m->mPlug_Click(0);
    EXPECT_EQ(curPic, &sel);
    EXPECT_EQ(pixel(sel, 2, 1), patternAt(2, 1));
    // The same coordinates in the picture underneath stay white, which shows that the result went
    // to the selection alone.
    EXPECT_EQ(pixel(doc->im(), 2, 1), RGB(255, 255, 255));
}

TEST_F(PluginItems, AnEmptySlotDoesNothing)
{
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("Plugins"))));
    // Its name sorts before PlugA and its content cannot load as a library, so slot 0 is the empty
    // one; the bound of 1 below shows that it still counts.
    ASSERT_TRUE(testing_support::writeBytes(home.file(QStringLiteral("Plugins/Aaa.pgs")), "no library"));
    install("PlugA");
    load();
    ASSERT_EQ(workPlug::PlugsUBound(), 1);
    EXPECT_FALSE(m->menu(QStringLiteral("mPlug")).Visible());
    document::frmRis* doc = addDocument(6, 4);
    doc->ignoreMouse = false;
    // The timer and the two flags are set as in the successful run, so each check below would fail
    // if the click got past the empty slot.
    m->Tim.setEnabled(true);
    m->mPlug_Click(0);
    EXPECT_TRUE(m->Tim.Enabled());
    EXPECT_FALSE(doc->ignoreMouse);
    EXPECT_FALSE(doc->CANU);
}
