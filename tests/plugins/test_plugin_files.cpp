// The five plug-in files of the program folder as the program uses them: each registers its
// class for its own file, exports the four entries only and finds libgrabbo-platform.so
// beside the program; all five load into one process; their dialogs keep to the dialog
// pattern (OK, Cancel, Enter, Esc, the close box, fresh defaults, numeric boxes).
#include "base/workPlug.h"
#include "platform/com/Object.h"
#include "platform/com/SelfRegistration.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/VbTypes.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/Tools.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testing_support::TempRegistry;

namespace {

// Each name is both the stem of the file and the project part of the ProgID: "Colors" stands for
// Plugins/Colors.pgs and for the class "Colors.Data".
const char* const kNames[] = {"Colors", "Button", "Blurmix", "Diffuse", "Diagblur"};

QString pluginFile(const char* name)
{
    // The folder is read from the environment at each call. With the variable unset the path would
    // begin at "/Plugins", so the fixture asks for the build folder in SetUp, before a test calls
    // this.
    return QString::fromUtf8(qgetenv("GRABBO_BUILD_DIR")) + QStringLiteral("/Plugins/%1.pgs").arg(QLatin1String(name));
}

// A picture in a memory context, as the host hands it over.
class Picture {
public:
    // Red grows with the column and green with the row, so for the small sizes used here no two
    // pixels are alike and a shifted or repainted picture differs from the start.
    Picture(int w, int h) : w_(w), h_(h)
    {
        HDC screen = GetDC(0);
        dc_ = CreateCompatibleDC(screen);
        bmp_ = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(0, screen);
        old_ = SelectObject(dc_, bmp_);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetPixel(dc_, x, y, RGB(40 * x + 10, 50 * y + 20, 60 + 30 * (x ^ y)));
        // The starting state is read back from the bitmap instead of being kept from the colours
        // written, so that changed() compares two results of GetPixel.
        initial_ = pixels();
    }
    ~Picture()
    {
        // The old bitmap is selected back first, since bmp_ cannot be deleted while the context
        // holds it.
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    std::vector<COLORREF> pixels() const
    {
        std::vector<COLORREF> v;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) v.push_back(GetPixel(dc_, x, y));
        return v;
    }
    // The whole bitmap is read again on each call. A run that paints the same colours therefore
    // counts as unchanged.
    bool changed() const { return pixels() != initial_; }
    int w_, h_;

private:
    HDC dc_;
    HBITMAP bmp_;
    HGDIOBJ old_;
    std::vector<COLORREF> initial_;
};

// The plug-in's dialog while it is shown.
QWidget* openDialog()
{
    // The plug-ins are loaded into this process and share its QApplication, so their dialogs
    // appear among its top-level widgets. The visibility check passes over a dialog that exists
    // but is hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmPlugin") && w->isVisible()) return w;
    return nullptr;
}

template <class T>
T* control(QWidget* dialog, const char* name)
{
    // A missing control is reported by its name as a non-fatal failure, and the null pointer is
    // handed to the caller.
    T* c = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Calls Run on the picture; `act` gets the dialog once it shows (and must close it).
bool runWith(const com::Object& o, Picture& pic, const std::function<void(QWidget*)>& act, bool* shown = nullptr,
             vb::Long clr1 = 0, vb::Long clr2 = 0xFFFFFF)
{
    // Run does not return while its dialog is open, so the dialog has to be worked from inside
    // Run's own event loop. A timer started beforehand looks for it every 5 ms. A plug-in without
    // a dialog runs no event loop, so the timer does not fire and `act` is not called.
    auto poll = std::make_unique<QTimer>();
    bool seen = false;
    QObject::connect(poll.get(), &QTimer::timeout, [&] {
        if (QWidget* d = openDialog()) {
            // The timer is stopped before `act` runs, because `act` may process events and another
            // tick would call it a second time on the same dialog.
            poll->stop();
            seen = true;
            act(d);
        }
    });
    poll->start(5);
    const bool r = o.Call(QStringLiteral("Run"), {com::Variant::handle(reinterpret_cast<std::uintptr_t>(pic.dc())),
                                                  com::Variant::long_(pic.w_), com::Variant::long_(pic.h_),
                                                  com::Variant::long_(clr1), com::Variant::long_(clr2)})
                       .toBool();
    // This stops the timer when no dialog was seen. It is owned by this function, so the lambda's
    // references to the locals cannot outlive them.
    poll->stop();
    if (shown) *shown = seen;
    return r;
}

void click(QWidget* d, const char* button) { control<QPushButton>(d, button)->click(); }

class Files : public ::testing::Test {
protected:
    void SetUp() override { testing_support::requireBuildFolder(); }
    TempRegistry reg;
};

// A generator that counts its draws.
class Counting final : public vb::RandomSource {
public:
    // The comma counts the draw and then gives 0.5, the middle of the range. Blurmix turns that
    // into an offset of 0 · 1, so the draws can be counted without the picture being shifted.
    float next() override { return ++n, 0.5f; }
    float last() override { return 0.5f; }
    void seed(double) override {}
    int n = 0;
};

} // namespace

TEST_F(Files, EachFileRegistersItsOwnClassAndExportsOnlyTheFourEntries)
{
    // The file format is examined with outside tools; when either of them is not found the test
    // ends here without looking at the plug-ins.
    const QString nm = testing_support::requireTool(QStringLiteral("nm"));
    const QString readelf = testing_support::requireTool(QStringLiteral("readelf"));
    if (nm.isEmpty() || readelf.isEmpty()) return;
    for (const char* name : kNames) {
        const QString file = pluginFile(name);
        const QString progId = QString::fromLatin1(name) + QStringLiteral(".Data");
        EXPECT_TRUE(workPlug::RegPlug(file, true)) << name;
        // The registry must give back exactly the path that was registered. After the second call,
        // with false, the class must be gone again, so the plug-ins do not disturb each other in
        // the loop.
        EXPECT_EQ(com::classLibrary(progId), file) << name;
        EXPECT_TRUE(workPlug::RegPlug(file, false)) << name;
        EXPECT_EQ(com::classLibrary(progId), QString()) << name;

        QStringList symbols;
        const testing_support::ToolRun symbolList = testing_support::runTool(nm, {QStringLiteral("-D"), QStringLiteral("--defined-only"), file});
        ASSERT_TRUE(symbolList.ok()) << symbolList.why();
        // A line of nm reads "address type name", for example "0000000000001139 T
        // DllCanUnloadNow". Fields count from 0, so field 2 is the name.
        for (const QString& line : QString::fromLocal8Bit(symbolList.out).split(u'\n', Qt::SkipEmptyParts))
            symbols << line.section(u' ', 2);
        // After sorting, the whole list can be compared with the four names in alphabetical order,
        // and one symbol more or less fails.
        symbols.sort();
        EXPECT_EQ(symbols, (QStringList{QStringLiteral("DllCanUnloadNow"), QStringLiteral("DllGetClassObject"),
                                        QStringLiteral("DllRegisterServer"), QStringLiteral("DllUnregisterServer")}))
            << name;
        // $ORIGIN is the folder of the plug-in file itself, so "$ORIGIN/.." is the folder above
        // Plugins. The loader then needs no search path from the environment.
        const testing_support::ToolRun dynamic = testing_support::runTool(readelf, {QStringLiteral("-d"), file});
        EXPECT_TRUE(dynamic.out.contains("Library runpath: [$ORIGIN/..]")) << name;
    }
}

TEST_F(Files, AllFiveLoadInOneProcessEachWithItsOwnDialog)
{
    // The order matters: objects are appended in the order of this table, plugs[i] describes
    // objects[i], and the check after the loop takes Diagblur as objects[4]. Button is the row
    // whose menu text and dialog title differ.
    const struct {
        const char* name;
        const char16_t* text;
        const char16_t* dialogTitle; // none: no dialog
    } plugs[] = {
        {"Colors", u"Изменение отношения цветов", u"Изменение отношения цветов"},
        {"Button", u"Превратить в кнопку", u"Преобразование в кнопку"},
        {"Blurmix", u"Размытие", u"Размытие"},
        {"Diffuse", u"Диффузия", u"Диффузия"},
        {"Diagblur", u"Размытие", nullptr},
    };
    // All five objects are created before the first one runs and stay alive together. The
    // libraries export the same four names, so a mix-up between them would show as a wrong text or
    // title.
    std::vector<com::Object> objects;
    for (const auto& p : plugs) {
        ASSERT_TRUE(workPlug::RegPlug(pluginFile(p.name), true)) << p.name;
        objects.push_back(com::CreateObject(QString::fromLatin1(p.name) + QStringLiteral(".Data"), pluginFile(p.name)));
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const auto& p = plugs[i];
        EXPECT_EQ(objects[i].Get(QStringLiteral("Text")).toString(), QString::fromUtf16(p.text)) << p.name;
        Picture pic(5, 4);
        QString title;
        bool shown = false;
        // Cancel is clicked in each dialog that opens, so a plug-in with a dialog must return
        // False and leave the picture alone.
        const bool r = runWith(objects[i], pic, [&](QWidget* d) {
            title = d->windowTitle();
            click(d, "btnCancel");
        }, &shown);
        if (p.dialogTitle) {
            EXPECT_TRUE(shown) << p.name;
            EXPECT_EQ(title, QString::fromUtf16(p.dialogTitle)) << p.name;
            EXPECT_FALSE(r) << p.name;
            EXPECT_FALSE(pic.changed()) << p.name;
        } else {
            // Without a dialog there is nothing to cancel: Run paints at once and returns True.
            EXPECT_FALSE(shown) << p.name;
            EXPECT_TRUE(r) << p.name;
            EXPECT_TRUE(pic.changed()) << p.name;
        }
    }
    // Diagblur's result depends on the picture only.
    Picture a(5, 4), b(5, 4);
    // The two runs get equal pictures and different colours. The empty `act` is never called, as
    // Diagblur shows no dialog.
    runWith(objects[4], a, {}, nullptr, 0x000000, 0xFFFFFF);
    runWith(objects[4], b, {}, nullptr, 0x123456, 0x654321);
    EXPECT_EQ(a.pixels(), b.pixels());
}

TEST_F(Files, TheDialogPattern)
{
    ASSERT_TRUE(workPlug::RegPlug(pluginFile("Button"), true));
    const com::Object button = com::CreateObject(QStringLiteral("Button.Data"));
    // close() takes the same way as the window's close box: no button is clicked.
    auto closeBox = [](QWidget* d) { d->close(); };
    {
        // Closed by its close box before any OK: False, the picture untouched.
        Picture pic(6, 5);
        // The blocks have to stay in this order. The plug-in keeps its result from one run to the
        // next, and the close box leaves that result as it is, so False can be expected here only
        // while no OK has come before.
        EXPECT_FALSE(runWith(button, pic, closeBox));
        EXPECT_FALSE(pic.changed());
    }
    {
        Picture pic(6, 5);
        EXPECT_TRUE(runWith(button, pic, [](QWidget* d) { click(d, "btnOk"); }));
        EXPECT_TRUE(pic.changed());
    }
    {
        // The close box now gives the previous run's True; the picture is the unchanged copy.
        Picture pic(6, 5);
        // The True comes from the OK in the block above. The picture is a new one, so the result
        // and the state of the picture part ways here.
        EXPECT_TRUE(runWith(button, pic, closeBox));
        EXPECT_FALSE(pic.changed());
    }
    {
        Picture pic(6, 5);
        // The kept result is True at this point, so a False shows that Cancel sets the result
        // itself instead of leaving it.
        EXPECT_FALSE(runWith(button, pic, [](QWidget* d) { click(d, "btnCancel"); }));
        EXPECT_FALSE(pic.changed());
    }
    // Enter is OK, Esc is Cancel; Enter on the focused Cancel button cancels.
    const struct {
        // `focus` names the control that receives the key. A text box passes Enter and Esc on to
        // the dialog, while a focused button takes Enter for itself, which is why the last row
        // cancels.
        const char* what;
        Qt::Key key;
        const char* focus;
        bool result;
    } keys[] = {{"Enter", Qt::Key_Return, "shir", true},
                {"keypad Enter", Qt::Key_Enter, "Hjark", true},
                {"Esc", Qt::Key_Escape, "shir", false},
                {"Enter on Cancel", Qt::Key_Return, "btnCancel", false}};
    for (const auto& k : keys) {
        Picture pic(6, 5);
        const bool r = runWith(button, pic, [&](QWidget* d) {
            QWidget* target = d->findChild<QWidget*>(QString::fromLatin1(k.focus));
            ASSERT_NE(target, nullptr);
            target->setFocus();
            QTest::keyClick(target, k.key);
        });
        EXPECT_EQ(r, k.result) << k.what;
        // With OK or Cancel the result and the painting go together, so one column serves for both
        // checks.
        EXPECT_EQ(pic.changed(), k.result) << k.what;
    }
}

TEST_F(Files, EveryRunStartsFromTheDefaults)
{
    ASSERT_TRUE(workPlug::RegPlug(pluginFile("Colors"), true));
    ASSERT_TRUE(workPlug::RegPlug(pluginFile("Diffuse"), true));
    const com::Object colors = com::CreateObject(QStringLiteral("Colors.Data"));
    const com::Object diffuse = com::CreateObject(QStringLiteral("Diffuse.Data"));
    Picture pic(3, 3);
    // The first round changes the controls and cancels; the second must find the starting values
    // again. The number of the round is printed with a failure.
    for (int runNo = 0; runNo < 2; ++runNo) {
        runWith(colors, pic, [&](QWidget* d) {
            for (const char* bar : {"HRGB0", "HRGB1", "HRGB2"}) EXPECT_EQ(control<QScrollBar>(d, bar)->value(), 100) << runNo;
            EXPECT_EQ(control<QLabel>(d, "lablRGB0")->text(), QStringLiteral("100%"));
            // Moving the bar has to update its label at once, while the dialog is still open.
            control<QScrollBar>(d, "HRGB0")->setValue(135);
            EXPECT_EQ(control<QLabel>(d, "lablRGB0")->text(), QStringLiteral("135%"));
            click(d, "btnCancel");
        });
        runWith(diffuse, pic, [&](QWidget* d) {
            EXPECT_EQ(control<QLineEdit>(d, "smesh")->text(), QStringLiteral("10")) << runNo;
            EXPECT_TRUE(control<QRadioButton>(d, "Sluch")->isChecked()) << runNo;
            // Choosing Sprava takes the choice away from Sluch, so in the second round Sluch can
            // be checked only if the dialog was set up afresh.
            control<QRadioButton>(d, "Sprava")->setChecked(true);
            control<QLineEdit>(d, "smesh")->setText(QStringLiteral("3"));
            click(d, "btnCancel");
        });
    }
}

TEST_F(Files, NumericBoxes)
{
    ASSERT_TRUE(workPlug::RegPlug(pluginFile("Blurmix"), true));
    const com::Object blurmix = com::CreateObject(QStringLiteral("Blurmix.Data"));
    Counting counting;
    // The plug-in draws its numbers through the same platform library as the test, so a source
    // installed here is the one its filter uses.
    vb::setRandomSource(&counting);
    Picture pic(3, 3);
    QString typed;
    runWith(blurmix, pic, [&](QWidget* d) {
        QLineEdit* povt = control<QLineEdit>(d, "povt");
        povt->setFocus();
        povt->selectAll();
        // Of the five characters "1" and "2" are accepted. The text is noted after Ctrl+V, so it
        // also shows that the key combination adds nothing.
        QTest::keyClicks(povt, QStringLiteral("1a- 2"));
        QTest::keyClick(povt, Qt::Key_V, Qt::ControlModifier);
        typed = povt->text();
        // Backspace must still work in a box that turns characters away: "12" becomes "1", and the
        // 3 makes it "13".
        QTest::keyClick(povt, Qt::Key_Backspace);
        QTest::keyClicks(povt, QStringLiteral("3"));
        EXPECT_EQ(povt->text(), QStringLiteral("13"));
        // A paste that is not all digits is refused whole; digits are taken, five at most.
        QApplication::clipboard()->setText(QStringLiteral("4x"));
        // The cursor stands after "13", so taking just the digit of "4x" would give "134".
        povt->paste();
        EXPECT_EQ(povt->text(), QStringLiteral("13"));
        QApplication::clipboard()->setText(QStringLiteral("99999999"));
        // With everything selected the paste replaces the text, and the eight nines are cut to the
        // five that fit.
        povt->selectAll();
        povt->paste();
        EXPECT_EQ(povt->text(), QStringLiteral("99999"));
        // An empty box runs as 10.
        povt->clear();
        click(d, "btnOk");
    });
    EXPECT_EQ(typed, QStringLiteral("12")) << "only the digits arrive";
    EXPECT_EQ(counting.n, 10 * 12) << "ten passes of six blends, two offsets each";
    // A count above 32767 runs 32767 passes.
    counting.n = 0;
    // One pixel keeps 32767 passes quick; the number of draws does not depend on the size of the
    // picture.
    Picture one(1, 1);
    runWith(blurmix, one, [&](QWidget* d) {
        control<QLineEdit>(d, "povt")->setText(QStringLiteral("99999"));
        click(d, "btnOk");
    });
    // The source is a local of this test, so it is taken out before it goes out of scope. The
    // counter can still be read afterwards.
    vb::setRandomSource(nullptr);
    EXPECT_EQ(counting.n, 32767 * 12);
}
