// The plug-in host: what start-up makes of the Plugins folder (slots, menu items, repairs of
// the registration, the ".pgs" file type), and running a plug-in on a document's picture.
#include "base/Registry.h"
#include "base/workPlug.h"
#include "document/frmRis.h"
#include "document/workPlug.h"
#include "platform/com/SelfRegistration.h"
#include "platform/forms/Events.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/AppPath.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Files.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testing_support::FakeDocumentHost;
using testing_support::TempHome;
using testing_support::TempRegistry;

namespace {

QString testPlug(const QString& name) { return QStringLiteral(TEST_PLUGS "/") + name + QStringLiteral(".pgs"); }

// How often a test plug-in's registration entries ran (counted by the plug-in in the store).
int entryRuns(const QString& project, const char* what)
{
    const QString v = Registry::RegGetStr(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\GrabboTest\\") + project,
                                          QString::fromLatin1(what));
    return v.toInt();
}

// A program folder and a registry store of its own, and the Plugins menu as the main window
// lays it out: "Плагины" hidden, its design item 0 hidden with an empty caption.
class Host : public ::testing::Test {
protected:
    void SetUp() override
    {
        workPlug::resetPlugs();
        mPlugis = std::make_unique<forms::Menu>(&bar, QStringLiteral("mPlugis"), QStringLiteral("Плагины"));
        item0 = std::make_unique<forms::Menu>(mPlugis.get(), QStringLiteral("mPlug"), QString());
        item0->setVisible(false);
        mPlugis->setVisible(false);
        mPlug = std::make_unique<forms::MenuArray>(item0.get(), 0);
    }
    void TearDown() override
    {
        mPlug.reset();
        item0.reset();
        mPlugis.reset();
        workPlug::resetPlugs();
    }

    QString plugDir() const { return home.file(QStringLiteral("Plugins")); }
    void makePlugDir() const { ASSERT_TRUE(QDir().mkpath(plugDir())); }
    // Puts a test plug-in into the folder under a file name.
    void install(const QString& plug, const QString& fileName) const
    {
        makePlugDir();
        ASSERT_TRUE(QFile::copy(testPlug(plug), plugDir() + u'/' + fileName)) << fileName.toStdString();
    }
    void installText(const QString& fileName) const
    {
        makePlugDir();
        ASSERT_TRUE(testing_support::writeBytes(plugDir() + u'/' + fileName, "this is no library\n"));
    }
    void load(int waitMs = 10000) { workPlug::LoadPlugs(*mPlugis, *mPlug, waitMs); }

    // The state of slot i: "-" when empty, the caption of its item, shown or hidden, disabled.
    std::string slot(int i) const
    {
        const bool empty = workPlug::Plugs().at(size_t(i)).isNothing();
        if (!mPlug->exists(i)) return empty ? "- no item" : "object, no item";
        const forms::Menu& m = (*mPlug)(i);
        return std::string(empty ? "- " : "") + m.Caption().toStdString() + (m.Visible() ? " shown" : " hidden") +
               (m.Enabled() ? "" : " disabled");
    }

    TempHome home;
    TempRegistry reg;
    QMenuBar bar;
    std::unique_ptr<forms::Menu> mPlugis, item0;
    std::unique_ptr<forms::MenuArray> mPlug;
};

} // namespace

TEST_F(Host, NoFolderOrAnEmptyOneLoadsNothing)
{
    for (bool folder : {false, true}) {
        if (folder) makePlugDir();
        load();
        EXPECT_EQ(workPlug::PlugsUBound(), -1);
        EXPECT_FALSE(mPlugis->Visible());
        EXPECT_EQ(mPlug->UBound(), 0);
        EXPECT_FALSE((*mPlug)(0).Visible());
    }
}

TEST_F(Host, AFileThatCannotBeCreatedLeavesItsSlotEmpty)
{
    installText(QStringLiteral("Aaa.pgs"));
    install(QStringLiteral("PlugB"), QStringLiteral("PlugB.pgs"));
    install(QStringLiteral("PlugC"), QStringLiteral("PlugC.pgs"));
    load();
    ASSERT_EQ(workPlug::PlugsUBound(), 2);
    EXPECT_EQ(slot(0), "-  hidden");
    EXPECT_EQ(slot(1), "Фильтр PlugB shown");
    EXPECT_EQ(slot(2), "Фильтр PlugC shown");
    EXPECT_TRUE(mPlugis->Visible());
}

TEST_F(Host, AnUnregisteredFileIsRegisteredOnceAndThenCreated)
{
    install(QStringLiteral("PlugA"), QStringLiteral("PlugA.pgs"));
    load();
    ASSERT_EQ(workPlug::PlugsUBound(), 0);
    EXPECT_EQ(slot(0), "Фильтр PlugA shown");
    EXPECT_EQ(entryRuns(QStringLiteral("PlugA"), "unregistered"), 1);
    EXPECT_EQ(entryRuns(QStringLiteral("PlugA"), "registered"), 1);
    EXPECT_EQ(com::classLibrary(QStringLiteral("PlugA.Data")), plugDir() + QStringLiteral("/PlugA.pgs"));
}

TEST_F(Host, AForeignProgIdCostsTenRepairsAndStartUpGoesOn)
{
    install(QStringLiteral("PlugForeign"), QStringLiteral("Foreign.pgs"));
    install(QStringLiteral("PlugB"), QStringLiteral("PlugB.pgs"));
    load();
    ASSERT_EQ(workPlug::PlugsUBound(), 1);
    EXPECT_EQ(entryRuns(QStringLiteral("Elsewhere"), "unregistered"), 10);
    EXPECT_EQ(entryRuns(QStringLiteral("Elsewhere"), "registered"), 10);
    EXPECT_EQ(slot(0), "-  hidden");
    EXPECT_EQ(slot(1), "Фильтр PlugB shown");
}

TEST_F(Host, TheListingAndStaleRegistrations)
{
    // Upper-case extension; a dot-file, a folder and another extension are not plug-ins.
    install(QStringLiteral("PlugB"), QStringLiteral("PlugB.PGS"));
    install(QStringLiteral("PlugC"), QStringLiteral(".PlugC.pgs"));
    ASSERT_TRUE(QDir().mkpath(plugDir() + QStringLiteral("/x.pgs")));
    install(QStringLiteral("PlugC"), QStringLiteral("PlugC.pgs.txt"));
    // PlugA is registered for a file that is gone, PlugC for another copy of itself.
    install(QStringLiteral("PlugA"), QStringLiteral("PlugA.pgs"));
    install(QStringLiteral("PlugC"), QStringLiteral("plugc.pgs"));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::copy(testPlug(QStringLiteral("PlugC")), elsewhere.filePath(QStringLiteral("PlugC.pgs"))));
    ASSERT_EQ(com::registerClass(QStringLiteral("PlugA.Data"), QStringLiteral("/nonexistent/PlugA.pgs")), com::S_OK);
    ASSERT_EQ(com::registerClass(QStringLiteral("PlugC.Data"), elsewhere.filePath(QStringLiteral("PlugC.pgs"))), com::S_OK);

    EXPECT_EQ(workPlug::PlugFiles(), (QStringList{QStringLiteral("PlugA.pgs"), QStringLiteral("PlugB.PGS"), QStringLiteral("plugc.pgs")}));
    load();
    ASSERT_EQ(workPlug::PlugsUBound(), 2);
    EXPECT_EQ(slot(0), "Фильтр PlugA shown");
    EXPECT_EQ(slot(1), "Фильтр PlugB shown");
    EXPECT_EQ(slot(2), "Фильтр PlugC shown");
    // Both repairs registered the file that was found.
    EXPECT_EQ(QFileInfo(com::classLibrary(QStringLiteral("PlugA.Data"))).canonicalFilePath(),
              QFileInfo(plugDir() + QStringLiteral("/PlugA.pgs")).canonicalFilePath());
    EXPECT_EQ(QFileInfo(com::classLibrary(QStringLiteral("PlugC.Data"))).canonicalFilePath(),
              QFileInfo(plugDir() + QStringLiteral("/plugc.pgs")).canonicalFilePath());
    EXPECT_EQ(entryRuns(QStringLiteral("PlugC"), "registered"), 1);
}

TEST_F(Host, AnItemWhoseTextCannotBeReadTakesTheFileName)
{
    install(QStringLiteral("PlugNoText"), QStringLiteral("PlugNoText.pgs"));
    load();
    ASSERT_EQ(workPlug::PlugsUBound(), 0);
    EXPECT_EQ(slot(0), "PlugNoText shown");
    EXPECT_TRUE(mPlugis->Visible());
    // Text failing is no registration fault: one repair, for the first creation.
    EXPECT_EQ(entryRuns(QStringLiteral("PlugNoText"), "registered"), 1);
}

TEST_F(Host, ARegistrationStillRunningGivesTheFileUpForThisRun)
{
    QTemporaryDir gate;
    const QString go = gate.filePath(QStringLiteral("go"));
    qputenv("PLUG_SLOW_GO", QFile::encodeName(go));
    install(QStringLiteral("Aslow"), QStringLiteral("Aslow.pgs"));
    install(QStringLiteral("PlugB"), QStringLiteral("PlugB.pgs"));
    load(200);
    // One repair whose registration did not end: the file is given up at once.
    EXPECT_EQ(entryRuns(QStringLiteral("Aslow"), "unregistered"), 1);
    EXPECT_EQ(entryRuns(QStringLiteral("Aslow"), "registered"), 1);
    ASSERT_EQ(workPlug::PlugsUBound(), 1);
    EXPECT_EQ(slot(0), "-  hidden");
    EXPECT_EQ(slot(1), "Фильтр PlugB shown");
    // Let the entry end; its library stays loaded under it meanwhile.
    EXPECT_TRUE(testing_support::writeBytes(go, "go"));
    qunsetenv("PLUG_SLOW_GO");
}

TEST_F(Host, ThePgsFileTypeIsWrittenAtEveryStart)
{
    using Registry::HKEY_CLASSES_ROOT;
    const QString program = vb::programFile();
    const struct {
        QString key, value;
    } keys[] = {
        {QStringLiteral(".pgs"), QStringLiteral("Grabbo!Plugin")},
        {QStringLiteral("Grabbo!Plugin"), QStringLiteral("Плагин для программы Grabbo!")},
        {QStringLiteral("Grabbo!Plugin\\shell\\open"), QStringLiteral("Установить")},
        {QStringLiteral("Grabbo!Plugin\\shell\\open\\command"), program + QStringLiteral(" %1 -setupPlugin")},
        {QStringLiteral("Grabbo!Plugin\\DefaultIcon"), program + QStringLiteral(",1")},
    };
    for (int run = 0; run < 2; ++run) {
        load();
        for (const auto& k : keys)
            EXPECT_EQ(Registry::RegGetStr(HKEY_CLASSES_ROOT, k.key, QString()), k.value) << k.key.toStdString();
        // A value changed meanwhile comes back at the next start.
        Registry::RegSetStr(HKEY_CLASSES_ROOT, QStringLiteral("Grabbo!Plugin\\shell\\open\\command"), QString(),
                            QStringLiteral("/usr/bin/other %1"));
        Registry::RegSetStr(HKEY_CLASSES_ROOT, QStringLiteral(".pgs"), QString(), QStringLiteral("Other"));
    }
}

// ---- running a plug-in ----------------------------------------------------------------------

namespace {

COLORREF patternAt(int x, int y) { return RGB(7 * x + 1, 11 * y + 2, 99); }

// The pixels of a picture box's kept image as COLORREF rows.
std::vector<COLORREF> pixelsOf(forms::PictureBox& box)
{
    std::vector<COLORREF> v;
    const QImage img = box.Image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            v.push_back(RGB(qRed(c), qGreen(c), qBlue(c)));
        }
    return v;
}

std::vector<COLORREF> pattern(int w, int h)
{
    std::vector<COLORREF> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v.push_back(patternAt(x, y));
    return v;
}

struct ErrorRecorder {
    ErrorRecorder()
    {
        forms::setEventErrorHandler([this](int n, const QString& d) { errors.push_back({n, d}); });
    }
    ~ErrorRecorder() { forms::setEventErrorHandler({}); }
    std::vector<std::pair<int, QString>> errors;
};

class Run : public ::testing::Test {
protected:
    void SetUp() override
    {
        workPlug::resetPlugs();
        ASSERT_TRUE(workPlug::RegPlug(testPlug(QStringLiteral("PlugA")), true));
        plug = com::CreateObject(QStringLiteral("PlugA.Data"));
        mode("true"); // the library, and what it keeps, lives as long as the process
        workPlug::Plugs().push_back(plug);
        workPlug::Plugs().emplace_back(); // slot 1 is empty
        host.main.show();
        host.clr1 = 0x0000FF;
        host.clr2 = 0x00FF00;
        doc = host.newDocument(4, 3);
        QApplication::processEvents();
    }
    void TearDown() override { workPlug::resetPlugs(); }
    void mode(const char* m) { plug.Call(QStringLiteral("Configure"), {com::Variant::string(QString::fromLatin1(m))}); }

    TempHome home;
    TempRegistry reg;
    testing_support::FakeMsgBox boxes;
    FakeDocumentHost host;
    com::Object plug;
    QPointer<document::frmRis> doc;
};

} // namespace

TEST_F(Run, TrueCopiesTheResultBack)
{
    const std::vector<COLORREF> before = pixelsOf(doc->im());
    workPlug::RunPlug(host, 0, doc->im());
    EXPECT_EQ(pixelsOf(doc->im()), pattern(4, 3));
    EXPECT_NE(pixelsOf(doc->im()), before);
    // Run saw a context of the picture's exact size holding the copy, and both swatches.
    EXPECT_EQ(plug.Get(QStringLiteral("LastArgs")).toString(), QStringLiteral("4 3 255 65280 4 3 %1").arg(0x336699));
    EXPECT_TRUE(doc->Timer1().Enabled());
    // One undoable step: Undo gives back the picture before the run (a second checkpoint
    // would have replayed the result into the history), Redo the result.
    EXPECT_TRUE(doc->CANU);
    EXPECT_TRUE(doc->bIsEdit);
    doc->subUndo();
    EXPECT_EQ(pixelsOf(doc->im()), before);
    doc->subRedo();
    EXPECT_EQ(pixelsOf(doc->im()), pattern(4, 3));
}

TEST_F(Run, FalseOrAnErrorChangesNothing)
{
    ErrorRecorder recorder;
    const std::vector<COLORREF> before = pixelsOf(doc->im());
    for (const char* m : {"false", "raise"}) {
        mode(m);
        workPlug::RunPlug(host, 0, doc->im());
        EXPECT_EQ(pixelsOf(doc->im()), before) << m;
        EXPECT_FALSE(doc->bIsEdit) << m;
        EXPECT_FALSE(doc->CANU) << m;
        EXPECT_TRUE(doc->Timer1().Enabled()) << m;
    }
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].first, 5);
    EXPECT_EQ(recorder.errors[0].second, QStringLiteral("Фильтр не сработал"));
}

TEST_F(Run, ASelectionTargetChangesOnlyTheSelection)
{
    forms::PictureBox& sel = doc->oblast();
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(QColor(200, 100, 50));
    sel.setAutoSize(true);
    sel.setPicture(img);
    sel.move(1, 1);
    sel.show();
    const std::vector<COLORREF> im = pixelsOf(doc->im());
    workPlug::RunPlug(host, 0, sel);
    EXPECT_EQ(pixelsOf(sel), pattern(2, 2));
    EXPECT_EQ(pixelsOf(doc->im()), im);
    EXPECT_TRUE(doc->CANU); // the step is recorded, with a snapshot of the picture
    EXPECT_TRUE(plug.Get(QStringLiteral("LastArgs")).toString().startsWith(QStringLiteral("2 2 ")));
}

TEST_F(Run, AnEmptySlotOrAMissingOneRunsNothing)
{
    doc->Timer1().setEnabled(false);
    const std::vector<COLORREF> before = pixelsOf(doc->im());
    for (int index : {1, 2, -1}) {
        workPlug::RunPlug(host, index, doc->im());
        EXPECT_EQ(pixelsOf(doc->im()), before) << index;
        EXPECT_FALSE(doc->Timer1().Enabled()) << index; // not even the timer is touched
    }
    EXPECT_EQ(plug.Get(QStringLiteral("LastArgs")).toString(), QString());
}

TEST_F(Run, TheResultGoesToTheDocumentItStartedOn)
{
    mode("spin");
    QPointer<document::frmRis> second;
    // While the plug-in's loop runs, a capture draws into tempPic and opens a document.
    QTimer::singleShot(20, [&] {
        host.putTemp(5, 5, 0x102030);
        second = host.newDocument(5, 5);
    });
    workPlug::RunPlug(host, 0, doc->im());
    ASSERT_TRUE(second);
    EXPECT_EQ(host.ActiveDocument(), second.data());
    EXPECT_EQ(pixelsOf(doc->im()), pattern(4, 3));
    EXPECT_TRUE(doc->CANU);
    EXPECT_EQ(pixelsOf(second->im()), std::vector<COLORREF>(25, 0x336699));
    EXPECT_FALSE(second->CANU);
    EXPECT_FALSE(second->bIsEdit);
    EXPECT_TRUE(doc->Timer1().Enabled());
}

TEST_F(Run, ADocumentClosedDuringTheRunTakesNothing)
{
    mode("spin");
    QTimer::singleShot(20, [&] { doc->Unload(); });
    workPlug::RunPlug(host, 0, doc->im());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(doc.isNull() || !doc->isLoaded()) << "the closed document was loaded again";
    EXPECT_FALSE(plug.Get(QStringLiteral("LastArgs")).toString().isEmpty()) << "the plug-in ran";
}

TEST_F(Run, ATargetUnderOnePixelRunsNothing)
{
    for (const QSize size : {QSize(0, 3), QSize(3, 0)}) {
        forms::PictureBox box;
        box.hide();
        box.setBorderStyle(0);
        box.setScaleMode(forms::vbPixels);
        box.setAutoRedraw(true);
        box.setInnerSize(size.width(), size.height());
        workPlug::RunPlug(host, 0, box);
        EXPECT_EQ(plug.Get(QStringLiteral("LastArgs")).toString(), QString()) << size.width() << "x" << size.height();
        EXPECT_TRUE(doc->Timer1().Enabled());
    }
}
