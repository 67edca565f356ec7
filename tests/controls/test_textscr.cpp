// The spin edit: the event sequences of typing and code-set text, the host's rewrite, the
// zones, the step of each mouse button and the repeat schedule.
#include "controls/TextScr.h"
#include "platform/runtime/Conv.h"
#include "tests/support/FakeTimers.h"

#include <QTest>
#include <gtest/gtest.h>

using controls::TextScr;

namespace {
// Logs the text of each onChange before the optional rewrite runs, so a test sees what the control
// announced and not what the host made of it. The text arrives by reference, which is how a
// rewrite gets back to the control. The connection keeps this object's address, so a recorder must
// stay where it is once attached.
struct Recorder {
    QStringList seen;
    std::function<void(QString&)> rewrite;
    void attach(TextScr& t)
    {
        QObject::connect(&t, &TextScr::onChange, &t, [this](QString& text) {
            seen << text;
            if (rewrite) rewrite(text);
        });
    }
};

// The x in pixels of the middle of the up (1) or down (2) step button.
int buttonX(const TextScr& t, int zone)
{
    const int e = t.teLeftTw() + t.teWidthTw() + 30;
    return (zone == 1 ? e + 60 : e + 190) / 15;
}
} // namespace

TEST(TextScr, TypingAfterZeroRaisesTheTypedThenTheNormalisedText)
{
    TextScr t;
    Recorder r;
    r.attach(t);
    t.Te()->setFocus();
    // Puts the cursor behind the initial "0" without selecting it; a selection would be replaced
    // by the key and "07" would not arise.
    t.Te()->end(false);
    QTest::keyClick(t.Te(), Qt::Key_7);
    EXPECT_EQ(r.seen, (QStringList{"07", "7"}));
    EXPECT_EQ(t.Text(), "7");
    // Only digits and Backspace pass.
    r.seen.clear();
    for (auto k : {Qt::Key_Minus, Qt::Key_Period, Qt::Key_A, Qt::Key_Space})
        QTest::keyClick(t.Te(), k);
    QTest::keyClick(t.Te(), Qt::Key_V, Qt::ControlModifier); // no pasting by keys either
    EXPECT_TRUE(r.seen.isEmpty());
    EXPECT_EQ(t.Text(), "7");
}

TEST(TextScr, CodeSetTextRaisesNothingAndEmptyingRestoresTheAcceptedText)
{
    TextScr t;
    Recorder r;
    r.attach(t);
    t.Te()->end(false);
    QTest::keyClick(t.Te(), Qt::Key_3); // "03" -> "3"
    r.seen.clear();
    // Text set by code does not become the accepted text: that is still the typed "3", which is
    // why the Backspace below brings back "3" and not "5".
    t.setText("5");
    EXPECT_TRUE(r.seen.isEmpty());
    EXPECT_EQ(t.Text(), "5");
    t.Te()->end(false);
    QTest::keyClick(t.Te(), Qt::Key_Backspace);
    EXPECT_EQ(t.Text(), "3");
    // The restored text is announced once; the empty text in between is not.
    EXPECT_EQ(r.seen, QStringList{"3"});
}

TEST(TextScr, HostRewriteIsShownAtOnce)
{
    TextScr t;
    Recorder r;
    // The second event carries "359", which is not above 359, so the rewrite leaves it alone and
    // the sequence ends after "364", "359".
    r.rewrite = [](QString& s) { if (vb::Val(s) > 359) s = "359"; };
    r.attach(t);
    t.setText("36");
    t.Te()->end(false);
    QTest::keyClick(t.Te(), Qt::Key_4);
    EXPECT_EQ(t.Text(), "359");
    EXPECT_EQ(r.seen, (QStringList{"364", "359"}));
}

TEST(TextScr, KeysStepByRangeWithoutBounds)
{
    TextScr t;
    t.setStepRange(5);
    Recorder r;
    r.attach(t);
    // The cases build on one another from the initial "0". An arrow moves by the range of 5 and a
    // page key by ten ranges: 0, 5, 55, 5, 0, -5.
    struct Case { Qt::Key key; const char* want; } cases[] = {
        {Qt::Key_Up, "5"}, {Qt::Key_PageUp, "55"}, {Qt::Key_PageDown, "5"}, {Qt::Key_Down, "0"}, {Qt::Key_Down, "-5"},
    };
    for (const auto& c : cases) {
        QTest::keyClick(t.Te(), c.key);
        EXPECT_EQ(t.Text(), c.want);
    }
}

TEST(TextScr, ZonesAndLayout)
{
    TextScr t;
    EXPECT_EQ(t.height(), 17);
    const int e = t.teLeftTw() + t.teWidthTw() + 30;
    // The step buttons begin 300 twips before the right end of the default width of 2205 twips.
    EXPECT_EQ(e, 2205 - 300);
    // Checks both sides of each border: zone 1 starts exactly at e and still includes e + 125;
    // zone 2 starts one twip later.
    struct Case { int x, zone; } cases[] = {{0, 0}, {e - 1, 0}, {e, 1}, {e + 120, 1}, {e + 125, 1}, {e + 126, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(TextScr::zoneOf(c.x, e), c.zone) << c.x;
    t.setCaption("Задержка:");
    // The edit field follows the caption: the text width in pixels times 15, plus a gap of 75
    // twips (5 pixels).
    EXPECT_EQ(t.teLeftTw(), QFontMetrics(t.font()).horizontalAdvance("Задержка:") * 15 + 75);
}

TEST(TextScr, StepValues)
{
    // stepText yields no value when the sum leaves the 32-bit range or the text is no number. The
    // key variant adds before it rounds: 1.5 + 1 = 2.5, which goes to the even 2. It also hands a
    // huge number back as text where stepText would give up.
    EXPECT_EQ(TextScr::stepText("7", 2), QString("9"));
    EXPECT_EQ(TextScr::stepText("2.5", 0), QString("2"));  // halves to even
    EXPECT_EQ(TextScr::stepText("2147483647", 1), std::nullopt);
    EXPECT_EQ(TextScr::stepText("abc", 1), std::nullopt);
    EXPECT_EQ(TextScr::keyStepText("1.5", 1), QString("2"));
    EXPECT_EQ(TextScr::keyStepText("1E+20", 1), QString("1E+20"));
}

TEST(TextScr, MouseButtonsStepOneTwoAndFourThenTheRepeatSchedule)
{
    TextScr t;
    t.show();
    Recorder r;
    r.attach(t);
    const int y = 8;
    // The text carries over from case to case: 0 + 1 = 1, + 2 = 3, + 4 = 7, then the right button
    // on the down side takes 2 off, giving 5.
    struct Case { Qt::MouseButton b; int zone; const char* want; } cases[] = {
        {Qt::LeftButton, 1, "1"}, {Qt::RightButton, 1, "3"}, {Qt::MiddleButton, 1, "7"}, {Qt::RightButton, 2, "5"},
    };
    for (const auto& c : cases) {
        QTest::mousePress(&t, c.b, {}, QPoint(buttonX(t, c.zone), y));
        EXPECT_EQ(t.Text(), c.want);
        EXPECT_TRUE(t.Timer1()->running());
        EXPECT_EQ(t.Timer1()->Interval(), 500);
        QTest::mouseRelease(&t, c.b, {}, QPoint(buttonX(t, c.zone), y));
        EXPECT_FALSE(t.Timer1()->running());
    }

    t.setText("0");
    QTest::mousePress(&t, Qt::MiddleButton, {}, QPoint(buttonX(t, 1), y));
    EXPECT_EQ(t.Text(), "4");
    std::vector<int> gaps;
    // Ticks are called directly, so no real time passes. The button stays down throughout, because
    // a tick without a pressed button ends the repeat.
    for (int i = 0; i < 50; ++i) {
        t.Timer1_Timer();
        gaps.push_back(t.Timer1()->Interval());
    }
    EXPECT_EQ(t.Text(), "54"); // the repeat steps singly
    // The last shrinking gap is 200 - 3 * 43 = 71; the next, 200 - 132 = 68, is the floor that the
    // remaining ticks keep.
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ(gaps[i], 200 - 3 * i) << i;
    for (int i = 44; i < 50; ++i)
        EXPECT_EQ(gaps[i], 68) << i;
    QTest::mouseRelease(&t, Qt::MiddleButton, {}, QPoint(buttonX(t, 1), y));
}

TEST(TextScr, ZoneZeroRepeatsWithDirectionZero)
{
    TextScr t;
    t.show();
    t.setText("12");
    // Pixel 2 is 30 twips, left of both buttons. The press still arms the repeat, but with
    // direction 0, so a tick adds nothing to "12".
    QTest::mousePress(&t, Qt::LeftButton, {}, QPoint(2, 8));
    EXPECT_EQ(t.timerTag(), "0");
    t.Timer1_Timer();
    EXPECT_EQ(t.Text(), "12");
    QTest::mouseRelease(&t, Qt::LeftButton, {}, QPoint(2, 8));
}

TEST(TextScr, RepeatStopsWhenTheButtonIsReleasedOutside)
{
    TextScr t;
    t.show();
    QTest::mousePress(&t, Qt::LeftButton, {}, QPoint(buttonX(t, 1), 8));
    ASSERT_TRUE(t.Timer1()->running());
    QTest::mouseRelease(&t, Qt::LeftButton, {}, QPoint(buttonX(t, 1) + 300, 200));
    EXPECT_FALSE(t.Timer1()->running());
    // A tick with no button down (a release that never arrived) stops the repeat too.
    t.Timer1()->setEnabled(true);
    const QString before = t.Text();
    t.Timer1_Timer();
    EXPECT_FALSE(t.Timer1()->running());
    EXPECT_EQ(t.Text(), before);
}

TEST(TextScr, HeldButtonRepeatsAfter500Then200ShrinkingBy3DownTo68)
{
    // Declared before the control, so the fake clock is there when the control is built and is
    // destroyed after it.
    testing_support::FakeTimers timers;
    TextScr t;
    t.show();
    std::vector<int64_t> at;
    QObject::connect(&t, &TextScr::onChange, &t, [&](QString&) { at.push_back(timers.now()); });
    QTest::mousePress(&t, Qt::LeftButton, {}, QPoint(buttonX(t, 2), 8));
    ASSERT_EQ(at.size(), 1u); // the first step, at the press
    EXPECT_EQ(t.Text(), "-1");
    at.clear();
    timers.advance(499);
    EXPECT_TRUE(at.empty());
    timers.advance(20000);
    // The expected list below takes its length from the recorded one, so this minimum keeps the
    // comparison from passing on a short run and carries it past the 45th gap, where the floor of
    // 68 is reached.
    ASSERT_GT(at.size(), 60u);
    // Times count from the press: 500, then 700, 897, 1091 and so on, each gap 3 ms shorter than
    // the one before until it reaches 68.
    std::vector<int64_t> want{500};
    for (int k = 0; want.size() < at.size(); ++k)
        want.push_back(want.back() + std::max(68, 200 - 3 * k));
    EXPECT_EQ(at, want);
    // The release stops it, also far outside the control.
    QTest::mouseRelease(&t, Qt::LeftButton, {}, QPoint(400, 300));
    const QString stopped = t.Text();
    timers.advance(5000);
    EXPECT_EQ(t.Text(), stopped);
}

TEST(TextScr, PropertyStoreRoundTrip)
{
    forms::PropertyBag empty;
    TextScr t;
    Recorder r;
    r.attach(t);
    // Emptied first, so that the "0" checked below can only come from loading.
    t.setText("");
    t.ReadProperties(empty);
    EXPECT_EQ(t.Text(), "0");       // no "Text": the number 0
    EXPECT_EQ(t.Caption(), "Name");
    EXPECT_EQ(t.StepRange(), 1);
    EXPECT_EQ(t.AlignText(), 1);
    EXPECT_EQ(r.seen, QStringList{"0"}); // loading goes through the change handling

    forms::PropertyBag bag;
    t.WriteProperties(bag);
    EXPECT_EQ(bag.keys(), (QStringList{"Text"})); // "0" is stored; the rest are defaults

    TextScr u;
    u.setCaption("(0...359)");
    u.setStepRange(5);
    u.setAlignText(0);
    // An empty text does not survive the round trip: it is left out of the bag, and a bag without
    // "Text" reads back as "0".
    u.setText("");
    forms::PropertyBag bag2;
    u.WriteProperties(bag2);
    EXPECT_EQ(bag2.keys(), (QStringList{"Caption", "Range", "TextAlign"})); // the empty text is not stored
    TextScr v;
    v.ReadProperties(bag2);
    EXPECT_EQ(v.Caption(), "(0...359)");
    EXPECT_EQ(v.StepRange(), 5);
    EXPECT_EQ(v.AlignText(), 0);
    EXPECT_EQ(v.Text(), "0");
}
