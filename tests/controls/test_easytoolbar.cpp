// The movable toolbar: hit test, slots after hiding, rebuild geometry, layout string, drag.
#include "controls/EasyToolBar.h"
#include "platform/runtime/RuntimeError.h"

#include <QTest>
#include <gtest/gtest.h>

using controls::EasyToolBar;

namespace {
std::array<bool, 10> allTicked() { std::array<bool, 10> t; t.fill(true); return t; }

// Records each BtnClick in three lists of equal length. The lambda keeps this, so the recorder
// must not move or go away while the toolbar can still raise the signal.
struct Clicks {
    std::vector<int> nom, x, y;
    void attach(EasyToolBar& tb)
    {
        QObject::connect(&tb, &EasyToolBar::BtnClick, &tb,
                         [this](vb::Integer n, const QString&, QPixmap&, vb::Integer X, vb::Integer Y) {
                             nom.push_back(n);
                             x.push_back(X);
                             y.push_back(Y);
                         });
    }
};
} // namespace

TEST(EasyToolBarHitTest, SixShownButtons)
{
    auto t = allTicked();
    struct Case { int xs, ys, want; } cases[] = {
        {-1, 0, -1}, {0, -1, -1}, {0, 0, 1}, {16, 0, 1}, {17, 0, 2}, {36, 8, 2}, {37, 8, 2},
        {38, 8, 3}, {100, 16, 5}, {101, 16, 6}, {0, 16, 1}, {0, 17, -1}, {119, 5, 6}, {120, 5, -1}, {300, 5, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EasyToolBar::hitTest(c.xs + 21, c.ys + 7, t, 6), c.want) << "x'=" << c.xs << " y'=" << c.ys;
}

TEST(EasyToolBarHitTest, TenShownAndHiddenButtons)
{
    auto t = allTicked();
    EXPECT_EQ(EasyToolBar::hitTest(21 + 199, 7, t, 10), 10);
    for (int xs = 200; xs <= 204; ++xs)
        EXPECT_EQ(EasyToolBar::hitTest(21 + xs, 7, t, 10), -1);
    t[1] = false; // button 2 hidden: slot 1 is button 3
    EXPECT_EQ(EasyToolBar::hitTest(21 + 21, 7, t, 6), 3);
    EXPECT_EQ(EasyToolBar::hitTest(21 + 100, 7, t, 6), -1); // five shown: x' < 100 only
    EXPECT_EQ(EasyToolBar::hitTest(21 + 90, 7, t, 6), 6);
    // Ticks beyond Max take no part.
    auto u = allTicked();
    u[8] = false;
    EXPECT_EQ(EasyToolBar::hitTest(21 + 119, 7, u, 6), 6);
    // Three shown buttons: the band past them gives no button.
    auto three = allTicked();
    EXPECT_EQ(EasyToolBar::hitTest(21 + 58, 7, three, 3), 3);
    EXPECT_EQ(EasyToolBar::hitTest(21 + 59, 7, three, 3), -1);
}

// Two ways of counting meet here: mBtn and the slots start at 0, ticked and the number in the
// click at 1. So mBtn(1) is button 2, and slot 1 shows button 3 once that one is hidden.
TEST(EasyToolBar, HidingButtonTwoShiftsSlotsAndClickGivesNom3)
{
    QWidget parent;
    parent.resize(600, 200);
    EasyToolBar tb(&parent);
    tb.setMax(6);
    EXPECT_EQ(tb.glyphX(), 20 * 6 + 33);
    EXPECT_EQ(tb.width(), 20 * 6 + 33 + 20);
    const int before = tb.width();
    tb.mBtn(1)->trigger(); // untick "Кнопка 2"
    EXPECT_FALSE(tb.ticked(2));
    EXPECT_EQ(tb.hiddenCount(), 1);
    // The hidden button takes 20 pixels with it: the glyph moves from 153 to 133 and the width
    // goes from 173 to 153.
    EXPECT_EQ(tb.glyphX(), 20 * 5 + 33);
    EXPECT_EQ(tb.width(), before - 20);
    EXPECT_TRUE(tb.slotVisible(4));
    EXPECT_FALSE(tb.slotVisible(5));
    Clicks clicks;
    clicks.attach(tb);
    const QRect r = tb.slotRect(1);
    EXPECT_EQ(r.left(), 42);
    QTest::mouseClick(&tb, Qt::LeftButton, {}, r.topLeft());
    ASSERT_EQ(clicks.nom.size(), 1u);
    EXPECT_EQ(clicks.nom[0], 3);
    // Positions inside a button count from 1: a click on the top left pixel of the slot reports 1,
    // 1.
    EXPECT_EQ(clicks.x[0], 1);
    EXPECT_EQ(clicks.y[0], 1);
    // A right click raises nothing.
    QTest::mouseClick(&tb, Qt::RightButton, {}, r.center());
    EXPECT_EQ(clicks.nom.size(), 1u);
}

// A disabled button differs from a hidden one: it keeps its slot, so slot 3 is still button 4, and
// a click on the disabled one stays silent.
TEST(EasyToolBar, DisabledButtonKeepsSlotRaisesNothingAndSameValueDoesNotRebuild)
{
    EasyToolBar tb;
    tb.setMax(6);
    Clicks clicks;
    clicks.attach(tb);
    const int r0 = tb.rebuildCount();
    tb.SetEnabled(3, true); // already enabled
    EXPECT_EQ(tb.rebuildCount(), r0);
    tb.SetEnabled(3, false);
    EXPECT_EQ(tb.rebuildCount(), r0 + 1);
    EXPECT_TRUE(tb.slotVisible(2));
    QTest::mouseClick(&tb, Qt::LeftButton, {}, tb.slotRect(2).center());
    EXPECT_TRUE(clicks.nom.empty());
    QTest::mouseClick(&tb, Qt::LeftButton, {}, tb.slotRect(3).center());
    ASSERT_EQ(clicks.nom.size(), 1u);
    EXPECT_EQ(clicks.nom[0], 4);
    // The number has to lie in 1 to 10, whatever Max is.
    EXPECT_THROW(tb.SetEnabled(0, true), vb::RuntimeError);
    EXPECT_THROW(tb.SetEnabled(11, true), vb::RuntimeError);
}

TEST(EasyToolBar, MaxIsClampedAndCanEditDecidesTheWidth)
{
    EasyToolBar tb;
    tb.setMax(12);
    EXPECT_EQ(tb.Max(), 10);
    tb.setMax(-3);
    EXPECT_EQ(tb.Max(), 0);
    EXPECT_EQ(tb.glyphX(), 33);
    EXPECT_EQ(tb.width(), 53);
    tb.setCanEdit(false);
    tb.resize(200, 28);
    // With editing off the bar keeps the width it was given; with editing on, six buttons would
    // make it 173.
    tb.setMax(6);
    EXPECT_EQ(tb.width(), 200);
    // Items beyond Max are invisible but keep their ticks.
    EXPECT_FALSE(tb.mBtn(8)->isVisible());
    EXPECT_TRUE(tb.mBtn(8)->isChecked());
}

// The picture goes out by reference, and what the handler leaves in it becomes the button's
// picture. The handler must therefore have run before the signal returns, as it does over a direct
// connection.
TEST(EasyToolBar, PictureByReferenceReplacesTheStoredPicture)
{
    EasyToolBar tb;
    tb.setMax(2);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QObject::connect(&tb, &EasyToolBar::BtnClick, &tb,
                     [&](vb::Integer, const QString&, QPixmap& pic, vb::Integer, vb::Integer) { pic = red; });
    QTest::mouseClick(&tb, Qt::LeftButton, {}, tb.slotRect(0).center());
    EXPECT_EQ(tb.Picture(1).toImage().pixelColor(0, 0), QColor(Qt::red));
}

// The text holds five digits for x, five for y and one flag for each of the ten buttons: 177 and
// 30 with all ticked give 00177, 00030 and ten ones. The numbers are held to 0 to 99999, so -5
// becomes 00000 and 123456 becomes 99999.
TEST(EasyToolBarConfig, FormatAndSet)
{
    auto t = allTicked();
    EXPECT_EQ(EasyToolBar::formatConfig(177, 30, t), QStringLiteral("00177000301111111111"));
    EXPECT_EQ(EasyToolBar::formatConfig(0, 0, t), QStringLiteral("00000000001111111111"));
    // Never a minus sign nor a sixth digit in the columns.
    EXPECT_EQ(EasyToolBar::formatConfig(-5, 123456, t), QStringLiteral("00000999991111111111"));

    QWidget parent;
    parent.resize(800, 600);
    EasyToolBar tb(&parent);
    tb.setMax(6);
    tb.move(177, 30);
    EXPECT_EQ(tb.GetUserConfig(), QStringLiteral("00177000301111111111"));

    // In the third row the flags 01010 reach buttons 1 to 5 and the other five keep their ticks.
    // In the fourth the y field is a blank followed by 0005, which reads as 5, and the flag 2
    // counts as ticked.
    struct Row { const char* config; QPoint place; const char* ticks; } rows[] = {
        {"000300003", {177, 30}, "1111111111"},            // fewer than 10: nothing
        {"0003000030", {30, 30}, "1111111111"},            // place only
        {"001000002001010", {100, 20}, "0101011111"},      // 15: buttons 1 to 5 only
        {"00050 00052000000000", {50, 5}, "2000000000"},  // blanks, "2" ticks
        {"000100001011111111110000", {10, 10}, "1111111111"}, // beyond the 20th: ignored
    };
    for (const auto& r : rows) {
        // Place and ticks are set back for each row, because a short text leaves what it does not
        // mention as it was.
        tb.move(177, 30);
        for (int n = 1; n <= 10; ++n) tb.setTicked(n, true);
        QString c = QString::fromLatin1(r.config);
        tb.SetUserConfig(c);
        EXPECT_EQ(tb.pos(), r.place) << r.config;
        QString got;
        for (int n = 1; n <= 10; ++n) got += tb.ticked(n) ? '1' : '0';
        QString want = QString::fromLatin1(r.ticks).replace('2', '1');
        EXPECT_EQ(got, want) << r.config;
    }
}

TEST(EasyToolBarConfig, PlaceOutsideTheParentIsClampedAndBadTextFails)
{
    QWidget parent;
    parent.resize(400, 300);
    EasyToolBar tb(&parent);
    tb.setMax(6); // 173 x 28
    tb.move(10, 10);
    // 99999 for x and y is pulled back to 3 pixels short of the parent's right and bottom edges:
    // 400 - 173 - 3 = 224 and 300 - 28 - 3 = 269.
    QString far = QStringLiteral("99999999991111111111");
    tb.SetUserConfig(far);
    EXPECT_EQ(tb.pos(), QPoint(400 - tb.width() - 3, 300 - tb.height() - 3));

    tb.move(10, 10);
    QString badPlace = QStringLiteral("00x1000010011111");
    EXPECT_THROW(tb.SetUserConfig(badPlace), vb::RuntimeError);
    EXPECT_EQ(tb.pos(), QPoint(10, 10));
    // Here the place is good and is applied first, then the flags from left to right. Buttons 1
    // and 2 lose their ticks, the third flag fails, and button 4 is not reached.
    QString badFlag = QStringLiteral("000200002000x0000000");
    const int r0 = tb.rebuildCount();
    EXPECT_THROW(tb.SetUserConfig(badFlag), vb::RuntimeError);
    EXPECT_EQ(tb.pos(), QPoint(20, 20));
    EXPECT_FALSE(tb.ticked(1));
    EXPECT_FALSE(tb.ticked(2));
    EXPECT_TRUE(tb.ticked(4));
    EXPECT_EQ(tb.rebuildCount(), r0); // stopped before the rebuild
}

// Snapping goes to the nearest multiple of the step, halves to the even one: 425 / 10 = 42.5 gives
// 42, 435 / 10 = 43.5 gives 44, and 75 / 30 = 2.5 gives 2, so 60. A step of 0 leaves the value
// alone.
TEST(EasyToolBarDrag, SnapAndClamp)
{
    struct Case { int q, step, want; } snaps[] = {
        {425, 10, 420}, {435, 10, 440}, {44, 30, 30}, {45, 30, 60}, {75, 30, 60}, {-16, 10, -20}, {7, 0, 7},
    };
    for (const auto& c : snaps)
        EXPECT_EQ(EasyToolBar::snap(c.q, c.step), c.want) << c.q << "/" << c.step;

    int x = -20, y = 500;
    EXPECT_TRUE(EasyToolBar::clampPlace(x, y, 100, 28, 400, 300));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 300 - 28 - 3);
    x = 10, y = 10;
    // A bar of 100 with the margin of 3 leaves 103 - 100 - 3 = 0 columns to move in, and that
    // already counts as no room.
    EXPECT_FALSE(EasyToolBar::clampPlace(x, y, 100, 28, 103, 300)); // parent too narrow
}

TEST(EasyToolBarDrag, GripDragFollowsThePointerInSteps)
{
    QWidget parent;
    parent.resize(600, 400);
    parent.move(0, 0);
    EasyToolBar tb(&parent);
    tb.setMax(6);
    tb.setStepMoveX(10);
    tb.setStepMoveY(30);
    tb.move(0, 0);
    const QPoint grip(5, 10); // drag origin (5, 7)
    QTest::mousePress(&tb, Qt::LeftButton, {}, grip);
    const QPoint originGlobal = tb.mapToGlobal(QPoint(0, 0)) - parent.mapToGlobal(QPoint(0, 0));
    ASSERT_EQ(originGlobal, QPoint(0, 0));
    // Move the pointer so that q = (425, 50): snapped to (420, 60).
    QMouseEvent move(QEvent::MouseMove, QPointF(430, 57), parent.mapToGlobal(QPointF(430, 57)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The pointer less the drag origin is (430 - 5, 57 - 7) = (425, 50). 50 / 30 = 1.67 rounds to
    // 2 steps, so y becomes 60.
    QCoreApplication::sendEvent(&tb, &move);
    EXPECT_EQ(tb.pos(), QPoint(420 - 0, 60) - parent.mapToGlobal(QPoint(0, 0)));
    // Right button only: nothing.
    const QPoint at = tb.pos();
    QMouseEvent right(QEvent::MouseMove, QPointF(100, 100), parent.mapToGlobal(QPointF(100, 100)),
                      Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&tb, &right);
    EXPECT_EQ(tb.pos(), at);
    QTest::mouseRelease(&tb, Qt::LeftButton, {}, grip);
    // The left button is still given as held, so it is the release before it that has ended the
    // drag.
    QMouseEvent after(QEvent::MouseMove, QPointF(200, 200), parent.mapToGlobal(QPointF(200, 200)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&tb, &after);
    EXPECT_EQ(tb.pos(), at);
}

TEST(EasyToolBarStore, LowerCaseKeysAndDefaultsOmitted)
{
    forms::PropertyBag stored; // as the main window keeps TBFile
    // The stored max is one less than the number of buttons: 5 reads as 6, and -1 as none.
    stored.WriteProperty("max", 5);
    stored.WriteProperty("stepmovey", 30);
    EasyToolBar tb;
    tb.ReadProperties(stored);
    EXPECT_EQ(tb.Max(), 6);
    EXPECT_EQ(tb.StepMoveY(), 30);
    EXPECT_EQ(tb.StepMoveX(), 10);
    EXPECT_TRUE(tb.CanEdit());
    EXPECT_TRUE(tb.TextN(1).isEmpty());

    forms::ControlHost host;
    tb.setHost(&host);
    tb.setTextN(2, "Открыть");
    EXPECT_TRUE(host.changed("text2"));
    QPixmap pic(16, 16);
    pic.fill(Qt::blue);
    tb.setPicture(3, pic);
    forms::PropertyBag out;
    tb.WriteProperties(out);
    // The keys are compared in writing order. StepMoveX, still 10, and CanEdit, still true, are
    // left out.
    EXPECT_EQ(out.keys(), (QStringList{"Picture3", "Text2", "Max", "StepMoveY"}));
    EasyToolBar back;
    back.ReadProperties(out);
    EXPECT_EQ(back.Picture(3).size(), QSize(16, 16));
    EXPECT_TRUE(back.Picture(1).isNull());
    EXPECT_EQ(back.TextN(2), "Открыть");

    forms::PropertyBag none;
    none.WriteProperty("max", -1); // TBZadergka: no buttons
    EasyToolBar z;
    z.ReadProperties(none);
    EXPECT_EQ(z.Max(), 0);
}
