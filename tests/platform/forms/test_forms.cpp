// The forms layer without drawing: load on first touch, unloading with its modes, key
// preview, twips geometry, window handles, the property store, timers, menu control arrays.
#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/forms/Handles.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PropertyStore.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Webdings.h"
#include "platform/forms/Font.h"
#include "platform/forms/FontCharset.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/FakeTimers.h"
#include "tests/support/Errors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace forms;

namespace {

// A window as the program writes them: a public variable, a control reached through an
// accessor, and handlers that record what ran.
class TestForm : public Form {
public:
    QString IndividName;          // a public variable: setting it loads nothing
    std::vector<QString> log;
    int cancelQuery = 0;
    int cancelUnload = 0;
    int swallowKey = -1;

    QLabel* Label1()
    {
        touch();
        return label_;
    }
    QLineEdit* Text1()
    {
        touch();
        return text_;
    }

protected:
    void InitializeComponent() override
    {
        label_ = new QLabel(QStringLiteral("label"), this);
        label_->setGeometry(10, 10, 50, 20);
        setWindowless(label_);
        text_ = new QLineEdit(this);
        text_->setGeometry(10, 40, 80, 20);
    }
    void Form_Load() override { log.push_back(QStringLiteral("Load ") + IndividName); }
    void Form_QueryUnload(int& Cancel, int UnloadMode) override
    {
        log.push_back(QStringLiteral("QueryUnload %1").arg(UnloadMode));
        Cancel = cancelQuery;
    }
    void Form_Unload(int& Cancel) override
    {
        log.push_back(QStringLiteral("Unload"));
        Cancel = cancelUnload;
    }
    void Form_KeyDown(int& KeyCode, int Shift) override
    {
        log.push_back(QStringLiteral("KeyDown %1 %2").arg(KeyCode).arg(Shift));
        if (KeyCode == swallowKey) KeyCode = 0;
    }

private:
    QPointer<QLabel> label_;
    QPointer<QLineEdit> text_;
};

} // namespace

TEST(FormLoad, APublicVariableDoesNotLoadButAControlDoes)
{
    TestForm f;
    f.IndividName = QStringLiteral("pic.bmp");
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(f.log.empty());
    ASSERT_NE(f.Label1(), nullptr); // the first touch of a control loads the window
    EXPECT_TRUE(f.isLoaded());
    ASSERT_EQ(f.log.size(), 1u);
    EXPECT_EQ(f.log[0], u"Load pic.bmp"); // the variable set before the touch is seen by Load
    f.Text1();
    f.setCaption(QStringLiteral("x"));
    EXPECT_EQ(f.log.size(), 1u); // loads once
}

TEST(FormLoad, PropertiesAndShowLoadToo)
{
    {
        TestForm f;
        (void)f.Width();
        EXPECT_TRUE(f.isLoaded());
    }
    {
        TestForm f;
        f.Show();
        EXPECT_TRUE(f.isLoaded());
        EXPECT_TRUE(f.isVisible());
    }
}

TEST(FormUnload, QueryUnloadTellsTheCloseBoxFromCode)
{
    struct Case {
        bool byCloseBox;
        int expectedMode;
    };
    for (const Case c : {Case{true, vbFormControlMenu}, Case{false, vbFormCode}}) {
        TestForm f;
        f.Show();
        if (c.byCloseBox)
            EXPECT_TRUE(f.close());
        else
            EXPECT_TRUE(f.Unload());
        ASSERT_EQ(f.log.size(), 3u);
        EXPECT_EQ(f.log[1], QStringLiteral("QueryUnload %1").arg(c.expectedMode));
        EXPECT_EQ(f.log[2], u"Unload");
        EXPECT_FALSE(f.isLoaded());
        EXPECT_FALSE(f.isVisible());
    }
}

TEST(FormUnload, CancelKeepsTheWindowAndItsControls)
{
    for (int which = 0; which < 2; ++which) {
        TestForm f;
        f.Show();
        QPointer<QLabel> label = f.Label1();
        (which == 0 ? f.cancelQuery : f.cancelUnload) = 1;
        EXPECT_FALSE(f.close());
        EXPECT_FALSE(f.Unload());
        EXPECT_TRUE(f.isLoaded());
        EXPECT_TRUE(f.isVisible());
        EXPECT_FALSE(label.isNull());
    }
}

TEST(FormUnload, TheNextTouchLoadsAgainWithNewControls)
{
    TestForm f;
    QPointer<QLabel> first = f.Label1();
    EXPECT_TRUE(f.Unload());
    EXPECT_TRUE(first.isNull()); // the controls went with the unload
    QLabel* second = f.Label1();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), QStringLiteral("Load ")), 2);
}

TEST(FormUnload, FromAHandlerOfItsOwnControlTheControlsOutliveTheHandler)
{
    TestForm f;
    f.Show();
    QPointer<QLineEdit> first = f.Text1();
    bool aliveInHandler = false;
    // As OK does when Enter reaches it: the unload runs inside the control's own event.
    dispatchEvent([&] {
        EXPECT_TRUE(f.Unload());
        aliveInHandler = !first.isNull() && first->isHidden() && first->objectName().isEmpty();
    });
    EXPECT_TRUE(aliveInHandler);
    EXPECT_FALSE(f.isLoaded());
    QLineEdit* second = f.Text1(); // a load before the event loop runs gets its own controls
    EXPECT_NE(second, first.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(f.Text1(), second);
}

TEST(FormModal, ShowModalReturnsWhenTheWindowUnloads)
{
    TestForm f;
    QTimer::singleShot(0, [&] { f.Unload(); });
    f.Show(vbModal);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(f.isVisible());
}

TEST(FormKeys, KeyPreviewSeesTheControlsKeysFirstAndCanSwallowThem)
{
    TestForm f;
    f.Show();
    QLineEdit* t = f.Text1();
    auto press = [&](int key, const QString& text, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, m, text);
        QApplication::sendEvent(t, &e);
    };
    press(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(t->text(), u"a");
    EXPECT_EQ(std::count_if(f.log.begin(), f.log.end(), [](const QString& s) { return s.startsWith(u"KeyDown"); }), 0);

    f.setKeyPreview(true);
    f.swallowKey = 66; // B
    press(Qt::Key_A, QStringLiteral("A"), Qt::ShiftModifier);
    press(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(t->text(), u"aA"); // B was swallowed
    EXPECT_EQ(f.log.back(), u"KeyDown 66 0");
    EXPECT_EQ(f.log[f.log.size() - 2], u"KeyDown 65 1");

    // A key the control leaves is passed on by Qt to the form: the preview saw it already.
    const auto keyDowns = [&] {
        return std::count_if(f.log.begin(), f.log.end(), [](const QString& s) { return s.startsWith(u"KeyDown"); });
    };
    const auto before = keyDowns();
    press(Qt::Key_F5, QString());
    EXPECT_EQ(keyDowns(), before + 1);
    EXPECT_EQ(f.log.back(), u"KeyDown 116 0");
}

TEST(FormGeometry, TwipsRoundToTheNearestPixelHalvesToEven)
{
    struct Case {
        double twips;
        int pixels;
    };
    for (const Case c : {Case{1500, 100}, Case{1507, 100}, Case{1508, 101}, Case{22.5, 2}, Case{37.5, 2}, Case{52.5, 4}})
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips;
    TestForm f;
    f.Move(1500, 750, 4500, 3000);
    EXPECT_EQ(f.Left(), 1500);
    EXPECT_EQ(f.Top(), 750);
    EXPECT_EQ(f.Width(), 4500);
    EXPECT_EQ(f.Height(), 3000);
    f.setWidth(4507); // 300.47 px
    EXPECT_EQ(f.Width(), 4500);
    EXPECT_THROW(f.setHeight(-15), vb::RuntimeError);
}

TEST(Handles, WindowlessControlsHaveNoHandleAndPointsOverThemGiveTheContainer)
{
    TestForm f;
    f.setGeometry(200, 150, 300, 200);
    f.Show();
    QApplication::processEvents();
    const HWND form = f.hWnd();
    ASSERT_NE(form, 0u);
    EXPECT_EQ(hwndOf(f.Label1()), 0u);
    const HWND edit = hwndOf(f.Text1());
    ASSERT_NE(edit, 0u);
    EXPECT_NE(edit, form);
    EXPECT_EQ(widgetOf(edit), f.Text1());
    EXPECT_EQ(hwndOf(f.Text1()), edit); // stable

    const QPoint overLabel = f.Label1()->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(WindowFromPoint(POINT{overLabel.x(), overLabel.y()}), form);
    const QPoint overEdit = f.Text1()->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(WindowFromPoint(POINT{overEdit.x(), overEdit.y()}), edit);
    EXPECT_EQ(WindowFromPoint(POINT{5000, 5000}), 0u);
    EXPECT_EQ(GetParent(edit), form);
    EXPECT_EQ(GetParent(form), 0u);
}

TEST(Handles, RectanglesAndPointConversions)
{
    TestForm f;
    f.setGeometry(200, 150, 300, 200);
    f.Show();
    QApplication::processEvents();
    const HWND edit = hwndOf(f.Text1());
    const QPoint origin = f.Text1()->mapToGlobal(QPoint(0, 0));
    RECT rc{};
    ASSERT_TRUE(GetWindowRect(edit, &rc));
    EXPECT_EQ(rc.left, origin.x());
    EXPECT_EQ(rc.top, origin.y());
    EXPECT_EQ(rc.right - rc.left, 80);
    EXPECT_EQ(rc.bottom - rc.top, 20);
    ASSERT_TRUE(GetClientRect(edit, &rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.right, 80);
    POINT p{3, 4};
    ASSERT_TRUE(ClientToScreen(edit, &p));
    EXPECT_EQ(p.x, origin.x() + 3);
    ASSERT_TRUE(ScreenToClient(edit, &p));
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 4);
    ASSERT_TRUE(MoveWindow(edit, 20, 30, 60, 25, 1));
    EXPECT_EQ(f.Text1()->geometry(), QRect(20, 30, 60, 25));
    // Handles that are not windows fail without harm.
    EXPECT_FALSE(GetWindowRect(0x7FFFFFF0, &rc));
    EXPECT_FALSE(GetClientRect(0, &rc));
    EXPECT_FALSE(ScreenToClient(0x12345, &p));
    EXPECT_FALSE(MoveWindow(0, 0, 0, 1, 1, 0));
}

TEST(Handles, AHandleDiesWithItsWidget)
{
    auto* w = new QWidget;
    const HWND h = hwndOf(w);
    EXPECT_EQ(widgetOf(h), w);
    delete w;
    EXPECT_EQ(widgetOf(h), nullptr);
    RECT rc;
    EXPECT_FALSE(GetWindowRect(h, &rc));
}

TEST(PropertyStore, RoundTripWithDefaultsAndCaseInsensitiveKeys)
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("BackColor"), 0x00FF00, 0x8000000F);
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("CoolBtn"), QStringLiteral("CoolBtn")); // = default
    bag.WriteProperty(QStringLiteral("UpdInterval"), 100, 200);
    bag.WriteProperty(QStringLiteral("obem"), true, false);
    Font font;
    font.Name = QStringLiteral("Arial");
    font.Charset = 204;
    bag.WriteProperty(QStringLiteral("Font"), QVariant::fromValue(font), QVariant::fromValue(Font()));

    EXPECT_EQ(bag.keys(), (QStringList{u"BackColor"_qs, u"UpdInterval"_qs, u"obem"_qs, u"Font"_qs}));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("backcolor"), 0).toInt(), 0x00FF00);
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("UPDINTERVAL"), 200).toInt(), 100);
    EXPECT_TRUE(bag.ReadProperty(QStringLiteral("Obem"), false).toBool());
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("CoolBtn")).toString(), u"CoolBtn");
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("Missing"), 42).toInt(), 42);
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("font")).value<Font>(), font);

    // Writing the default again removes the entry; numbers compare by value, whatever their type.
    bag.WriteProperty(QStringLiteral("UPDINTERVAL"), 200.0, 200);
    EXPECT_FALSE(bag.contains(QStringLiteral("UpdInterval")));
    bag.WriteProperty(QStringLiteral("BackColor"), 0x11, 0x8000000F);
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("BackColor")).toInt(), 0x11);
    EXPECT_EQ(bag.keys().size(), 3);
}

TEST(PropertyStore, ChangedMarksAndDesignMode)
{
    ControlHost host;
    EXPECT_FALSE(host.anyChanged());
    host.PropertyChanged(QStringLiteral("Caption"));
    host.PropertyChanged(QStringLiteral("CAPTION"));
    EXPECT_TRUE(host.changed(QStringLiteral("caption")));
    EXPECT_FALSE(host.changed(QStringLiteral("BackColor")));
    EXPECT_EQ(host.changedKeys().size(), 1);
    EXPECT_NO_THROW(host.requireRunMode());
    host.setUserMode(false);
    EXPECT_EQ(testing_support::errorOf([&] { host.requireRunMode(QStringLiteral("TarvelinBtn")); }), 387);
}

TEST(Timers, IntervalsBelowTheResolutionTickEvery15msUnlessPrecise)
{
    testing_support::FakeTimers clock;
    struct Case {
        int interval;
        bool precise;
        int period;
        int ticksIn300ms;
    };
    for (const Case c : {Case{1, false, 15, 20}, Case{10, false, 15, 20}, Case{15, false, 15, 20}, Case{20, false, 20, 15},
                         Case{100, false, 100, 3}, Case{0, false, 0, 0}, Case{1, true, 1, 300}, Case{10, true, 10, 30},
                         Case{0, true, 0, 0}}) {
        Timer t(c.interval);
        t.setPrecise(c.precise);
        int ticks = 0;
        t.onTimer = [&] { ++ticks; };
        EXPECT_EQ(t.period(), c.period) << c.interval;
        clock.advance(300);
        EXPECT_EQ(ticks, c.ticksIn300ms) << c.interval;
    }
}

TEST(Timers, EnabledRestartsTheCountAndAHandlerMayStopItsTimer)
{
    testing_support::FakeTimers clock;
    Timer t(100);
    std::vector<int64_t> at;
    t.onTimer = [&] { at.push_back(clock.now()); };
    clock.advance(150);
    t.setEnabled(false);
    clock.advance(500);
    t.setEnabled(true);
    clock.advance(100);
    EXPECT_EQ(at, (std::vector<int64_t>{100, 750}));

    Timer once(30);
    int n = 0;
    once.onTimer = [&] { ++n; once.setEnabled(false); }; // a one-shot, as the delay timer is
    clock.advance(1000);
    EXPECT_EQ(n, 1);
    EXPECT_THROW(t.setInterval(-1), vb::RuntimeError);
}

TEST(Timers, AnErrorInTheHandlerIsReportedAndTheTimerGoesOn)
{
    testing_support::FakeTimers clock;
    std::vector<int> reported;
    setEventErrorHandler([&](int n, const QString&) { reported.push_back(n); });
    Timer t(50);
    int n = 0;
    t.onTimer = [&] { ++n; vb::Raise(vb::errDivisionByZero); };
    clock.advance(100);
    setEventErrorHandler({});
    EXPECT_EQ(n, 2);
    EXPECT_EQ(reported, (std::vector<int>{11, 11}));
}

TEST(Menus, ControlArrayLoadsAfterItsNeighboursAndUnloads)
{
    QMenuBar bar;
    Menu file(&bar, QStringLiteral("mFile"), QStringLiteral("&Файл"));
    Menu open(&file, QStringLiteral("mOpen"), QStringLiteral("&Открыть..."));
    Menu rec0(&file, QStringLiteral("mRec"), QStringLiteral("(ПУСТО)"));
    Menu exitItem(&file, QStringLiteral("mExit"), QStringLiteral("В&ыход"));
    rec0.setEnabled(false);
    MenuArray mRec(&rec0);
    std::vector<int> clicked;
    mRec.setOnClick([&](int i) { clicked.push_back(i); });

    mRec.Load(2);
    mRec.Load(1);
    mRec(1).setCaption(QStringLiteral("a.bmp"));
    mRec(2).setCaption(QStringLiteral("b.bmp"));
    mRec(1).setEnabled(true);
    mRec(2).setEnabled(true);
    std::vector<QString> order;
    for (Menu* m : file.items()) order.push_back(m->Caption());
    EXPECT_EQ(order, (std::vector<QString>{u"&Открыть..."_qs, u"(ПУСТО)"_qs, u"a.bmp"_qs, u"b.bmp"_qs, u"В&ыход"_qs}));
    EXPECT_EQ(mRec.UBound(), 2);
    EXPECT_EQ(mRec(1).Index(), 1);

    mRec(2).Click();
    mRec(0).Click(); // disabled: nothing
    EXPECT_EQ(clicked, (std::vector<int>{2}));

    using testing_support::errorOf;
    EXPECT_EQ(errorOf([&] { mRec(5); }), 340);
    EXPECT_EQ(errorOf([&] { mRec.Load(1); }), 360);
    EXPECT_EQ(errorOf([&] { mRec.Unload(0); }), 362);
    mRec.Unload(2);
    EXPECT_FALSE(mRec.exists(2));
    EXPECT_EQ(mRec.UBound(), 1);
    EXPECT_EQ(file.items().size(), 4u);
}

// A hidden item keeps its own Enabled (a hidden Qt action reads as disabled); elements loaded
// from a hidden design element copy its caption and Enabled, not its Visible.
TEST(Menus, VisibleAndEnabledAreApart)
{
    QMenuBar bar;
    Menu picture(&bar, QStringLiteral("mPicture"), QStringLiteral("&Рисунок"));
    Menu plugis(&picture, QStringLiteral("mPlugis"), QStringLiteral("Плагины"));
    Menu plug0(&plugis, QStringLiteral("mPlug"), QString());
    plug0.setVisible(false);
    plugis.setVisible(false);
    EXPECT_TRUE(plugis.Enabled());
    plugis.setEnabled(false);
    plugis.setVisible(true);
    EXPECT_FALSE(plugis.Enabled());
    EXPECT_FALSE(plugis.action()->isEnabled());
    plugis.setEnabled(true);

    MenuArray mPlug(&plug0);
    std::vector<int> clicked;
    mPlug.setOnClick([&](int i) { clicked.push_back(i); });
    Menu& one = mPlug.Load(1);
    EXPECT_TRUE(one.Visible());
    EXPECT_TRUE(one.Enabled());
    EXPECT_TRUE(one.action()->isEnabled());
    one.Click();
    plug0.Click(); // hidden: nothing
    EXPECT_EQ(clicked, (std::vector<int>{1}));
}

// Every menu takes its actions and drop-downs with it: a bar's menu, an item that became a
// submenu when it got items, a plain item.
TEST(Menus, AMenuTakesItsActionAndDropDownWithIt)
{
    QMenuBar bar;
    QPointer<QAction> barAction, subAction, subDropDown, leafAction;
    {
        Menu file(&bar, QStringLiteral("mFile"), QStringLiteral("&Файл"));
        barAction = file.action();
        {
            Menu recent(&file, QStringLiteral("mRecent"), QStringLiteral("Пос&ледние открытые"));
            subAction = recent.action();
            {
                Menu rec0(&recent, QStringLiteral("mRec"), QStringLiteral("(ПУСТО)"));
                leafAction = rec0.action();
                ASSERT_NE(recent.action()->menu(), nullptr);
                subDropDown = recent.action()->menu()->menuAction();
                EXPECT_EQ(subDropDown, subAction) << "the drop-down shows as the item itself";
            }
            EXPECT_TRUE(leafAction.isNull());
            EXPECT_FALSE(subAction.isNull());
        }
        EXPECT_TRUE(subAction.isNull()) << "the submenu item's action is freed with it";
        EXPECT_TRUE(bar.actions().contains(barAction.data()));
    }
    EXPECT_TRUE(barAction.isNull());
    EXPECT_TRUE(bar.actions().isEmpty());
}

TEST(ScreenAndApp, FixedTwipsAndTheProgramFolder)
{
    EXPECT_EQ(Screen::TwipsPerPixelX, 15);
    EXPECT_EQ(Screen::TwipsPerPixelY, 15);
    qputenv("GRABBO_HOME", "/tmp/grabbo-forms-app/");
    EXPECT_EQ(App::Path(), u"/tmp/grabbo-forms-app");
    qunsetenv("GRABBO_HOME");
    EXPECT_FALSE(App::EXEName().isEmpty());
    EXPECT_FALSE(App::EXEName().contains(QLatin1Char('/')));
}

TEST(ClipboardBitmaps, APictureGoesInAndComesBackAsRGB32)
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    img.setPixel(2, 1, qRgb(255, 0, 255));
    Clipboard::SetData(img);
    ASSERT_TRUE(Clipboard::GetFormat(Clipboard::vbCFBitmap));
    const QImage back = Clipboard::GetData();
    ASSERT_EQ(back.size(), QSize(3, 2));
    EXPECT_EQ(back.format(), QImage::Format_RGB32);
    EXPECT_EQ(back.pixel(2, 1) & 0xFFFFFF, 0xFF00FFu);
    Clipboard::Clear();
    EXPECT_FALSE(Clipboard::GetFormat(Clipboard::vbCFBitmap));
    EXPECT_TRUE(Clipboard::GetData().isNull());
}

TEST(FontObject, TravelsWithItsCharsetAndIsTheAmbientFontOfHostedControls)
{
    QWidget host;
    Font f;
    f.Name = QStringLiteral("Arial");
    f.Size = 9.75f;
    f.Bold = true;
    f.Underline = true;
    f.Charset = 204;
    setFont(&host, f);
    const Font back = fontOf(&host);
    EXPECT_EQ(back.Name, u"Arial");
    EXPECT_FLOAT_EQ(back.Size, 9.75f);
    EXPECT_TRUE(back.Bold);
    EXPECT_FALSE(back.Italic);
    EXPECT_TRUE(back.Underline);
    EXPECT_EQ(back.Charset, 204);
    EXPECT_EQ(back.Weight(), 700);
    QWidget control(&host);
    EXPECT_EQ(ambientFont(&control), back);
    EXPECT_EQ(fontCharset(&host), 204);
}

TEST(Webdings, GlyphsAreDrawnAsTheirShapes)
{
    EXPECT_TRUE(isWebdingsFace(QStringLiteral(" webdings")));
    EXPECT_FALSE(isWebdingsFace(QStringLiteral("Arial")));
    // The ink of one glyph in a 30 x 30 cell: its extent per row and per column.
    auto ink = [](const QString& glyph) {
        QImage img(30, 30, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        drawWebdings(p, QRectF(0, 0, 30, 30), glyph, 22.5, Qt::black); // a 30-pixel cell
        p.end();
        struct Ink {
            std::vector<int> rows, cols; // count of black pixels
            int total = 0;
        } r;
        r.rows.assign(30, 0);
        r.cols.assign(30, 0);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0) ++r.rows[y], ++r.cols[x], ++r.total;
        return r;
    };
    auto first = [](const std::vector<int>& v) { return int(std::find_if(v.begin(), v.end(), [](int n) { return n > 0; }) - v.begin()); };
    auto last = [](const std::vector<int>& v) { return int(v.rend() - std::find_if(v.rbegin(), v.rend(), [](int n) { return n > 0; })) - 1; };

    const auto down = ink(QStringLiteral("6"));
    ASSERT_GT(down.total, 20);
    EXPECT_GT(down.rows[first(down.rows)], down.rows[last(down.rows)]); // wide at the top
    const auto play = ink(QStringLiteral("4"));
    ASSERT_GT(play.total, 20);
    EXPECT_GT(play.cols[first(play.cols)], play.cols[last(play.cols)]); // wide at the left
    const auto stop = ink(QStringLiteral("<"));
    ASSERT_GT(stop.total, 20);
    EXPECT_EQ(stop.rows[first(stop.rows)], stop.rows[last(stop.rows)]); // a square
    EXPECT_EQ(stop.total, stop.rows[first(stop.rows)] * (last(stop.rows) - first(stop.rows) + 1));
    EXPECT_NEAR(last(stop.rows) - first(stop.rows), last(stop.cols) - first(stop.cols), 1);
    // As a picture for a button: one cell per glyph, transparent around the shape.
    const QImage pic = renderWebdings(QStringLiteral("4<"), 9.75, Qt::black);
    EXPECT_EQ(pic.size(), QSize(26, 13));
    EXPECT_EQ(qAlpha(pic.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(pic.pixel(19, 6)), 255); // the middle of the square
    // Centred in the cell.
    EXPECT_NEAR(first(stop.cols) + last(stop.cols), 29, 2);
    EXPECT_NEAR(first(down.rows) + last(down.rows), 29, 3);
}

TEST(Timers, OnQtsTimersA1msTimerTicksNoFasterThanTheResolution)
{
    Timer t(1);
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
    QElapsedTimer clock;
    clock.start();
    while (ticks < 3 && clock.elapsed() < 5000) QTest::qWait(5);
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(ticks, 3);
    EXPECT_GE(elapsed, 3 * kTimerResolutionMs - 5); // three ticks take three periods
}

TEST(Timers, ATimerMayBeDestroyedFromItsOwnTick)
{
    auto* t = new Timer(20);
    bool ran = false;
    t->onTimer = [&] {
        ran = true;
        delete t;
    };
    QElapsedTimer clock;
    clock.start();
    while (!ran && clock.elapsed() < 5000) QTest::qWait(5);
    QTest::qWait(50);
    EXPECT_TRUE(ran);
}
