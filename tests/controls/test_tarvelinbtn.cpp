// The push button: caption offsets, picture places over positions 0 to 6, the looks of
// pressing, hovering and disabling, the keys, and the read-only InFocus.
#include "controls/TarvelinBtn.h"
#include "platform/forms/Events.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/FakeTimers.h"
#include "tests/support/Errors.h"

#include <QTest>
#include <gtest/gtest.h>

using controls::TarvelinBtn;

namespace {
// The probe is a plain function with no object behind it, so its answer is held here and set by
// ProbeGuard.
bool g_over = false;
bool probe(const QWidget*) { return g_over; }

// The probe belongs to the class, not to one button, so it would stay in place for later tests;
// the destructor takes it out even when an ASSERT leaves the test early. Guards must not be
// nested: the end of the inner one would remove the outer one's probe as well.
struct ProbeGuard {
    explicit ProbeGuard(bool over) { g_over = over; TarvelinBtn::setPointerProbe(probe); }
    ~ProbeGuard() { TarvelinBtn::setPointerProbe(nullptr); }
};

// A 16 x 16 picture: a black square on white.
QPixmap blackSquare()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            img.setPixel(x, y, 0xFF000000);
    return QPixmap::fromImage(img);
}
} // namespace

TEST(TarvelinBtnLayout, CaptionTop)
{
    struct Case { bool pic; int pos; double H, ph, ch, want; } cases[] = {
        {true, 2, 795, 240, 195, 518},   // 397.5 + 240 - 120 = 517.5 -> 518
        {true, 3, 795, 240, 195, 278},   // 397.5 - 120 = 277.5 -> 278
        {true, 3, 795, 225, 195, 285},   // 397.5 - 112.5 = 285
        {false, 2, 795, 240, 195, 295},  // (795 - 10 - 195) / 2
        {true, 0, 375, 240, 195, 85},    // 85
        {true, 1, 390, 240, 195, 92},    // 92.5 -> 92
    };
    for (const auto& c : cases)
        EXPECT_EQ(TarvelinBtn::captionTopFor(c.pic, c.pos, c.H, c.ph, c.ch), c.want) << c.pos << " " << c.H;
}

TEST(TarvelinBtnLayout, PlacePicOverPositionsZeroToSix)
{
    // Button 1215 x 375, caption at (300, 90) of 600 x 195, picture 240 x 240, captionTop 90.
    const double W = 1215, H = 375, cl = 300, ct = 90, cw = 600, ch = 195, pw = 240, ph = 240, top = 90;
    // Positions 2 to 6 move 20 twips right and down when pressed. At position 0 the picture is
    // centred on the caption, 90 + 195 / 2 - 240 / 2 = 67.5; at position 3 it lies under it, 90 +
    // 195 = 285. Position 6 takes the button's size when pressed, although stretch stays false.
    struct Case { int pos; bool pressed; bool moved, stretch; double left, top, w, h; } cases[] = {
        {0, false, true, false, 10, 67.5, 240, 240},
        {0, true, true, false, 10, 67.5, 240, 240},   // follows the caption, which the caller moved
        {1, false, true, false, 950, 67.5, 240, 240},
        {2, false, true, false, 487, 67.5, 240, 240}, // 1215 \ 2 = 607, truncated
        {2, true, true, false, 507, 87.5, 240, 240},
        {3, false, true, false, 487, 285, 240, 240},
        {3, true, true, false, 507, 305, 240, 240},
        {4, false, true, false, 487, 67, 240, 240},   // 375 \ 2 = 187, less 120
        {4, true, true, false, 507, 87, 240, 240},
        {5, false, true, true, 0, 0, 1215, 375},
        {5, true, true, true, 20, 20, 1215, 375},
        {6, false, true, false, 0, 0, 240, 240},
        {6, true, true, false, 20, 20, 1215, 375},
        {7, false, false, false, 0, 0, 240, 240},
        {-1, true, false, false, 0, 0, 240, 240},
    };
    for (const auto& c : cases) {
        auto g = TarvelinBtn::placePic(c.pressed, c.pos, W, H, cl, ct, cw, ch, pw, ph, top);
        SCOPED_TRACE(testing::Message() << "pos " << c.pos << (c.pressed ? " Click" : " norm"));
        EXPECT_EQ(g.moved, c.moved);
        // Outside positions 0 to 6 the answer is just that the picture stays where it is, so the
        // other fields are not compared.
        if (!c.moved)
            continue;
        EXPECT_EQ(g.stretch, c.stretch);
        EXPECT_DOUBLE_EQ(g.left, c.left);
        EXPECT_DOUBLE_EQ(g.top, c.top);
        EXPECT_DOUBLE_EQ(g.width, c.w);
        EXPECT_DOUBLE_EQ(g.height, c.h);
    }
}

TEST(TarvelinBtn, CaptionOffsetsOfPressAndRelease)
{
    TarvelinBtn b;
    b.resize(81, 25);
    b.relayout();
    const double centre = (b.widthTw() - 10 - b.captionWidth()) / 2;
    EXPECT_DOUBLE_EQ(b.captionLeft(), centre);
    EXPECT_DOUBLE_EQ(b.captionTopNow(), b.captionTop());
    b.vniz();
    // Pressing shifts the caption by 15 twips, one pixel. A relayout while pressed starts from the
    // centre again and uses 20, so the two shifts do not add up.
    EXPECT_DOUBLE_EQ(b.captionLeft(), centre + 15);
    EXPECT_DOUBLE_EQ(b.captionTopNow(), b.captionTop() + 15);
    EXPECT_TRUE(b.pressedLook());
    b.setCaption(b.Caption()); // a relayout while pressed
    EXPECT_DOUBLE_EQ(b.captionLeft(), centre + 20);
    EXPECT_DOUBLE_EQ(b.captionTopNow(), b.captionTop() + 20);
    b.vverh();
    EXPECT_DOUBLE_EQ(b.captionLeft(), centre - 20); // 20 twips left of the centre after a click
    EXPECT_DOUBLE_EQ(b.captionTopNow(), b.captionTop());
    EXPECT_FALSE(b.pressedLook());
    // vverh has put the top back but not the left, so it takes a relayout to centre the caption
    // again.
    b.relayout();
    EXPECT_DOUBLE_EQ(b.captionLeft(), centre);
}

TEST(TarvelinBtn, HoverPollColoursAndNeverOnPositionFive)
{
    TarvelinBtn b;
    b.setObem(false);
    b.relayout();
    {
        ProbeGuard over(true);
        // The timer's handler is called by hand, so each call is exactly one poll and the test
        // does not wait.
        b.Timer1_Timer();
        EXPECT_TRUE(b.InFocus());
        EXPECT_EQ(b.currentBack(), b.ActColor());
        EXPECT_TRUE(b.linesVisible()); // whatever obem says
        // The pointer is still over the button, yet with position 5 the poll takes back the hover
        // state, the colour and the lines.
        b.setPicPosition(5);
        b.Timer1_Timer();
        EXPECT_FALSE(b.InFocus());
        EXPECT_EQ(b.currentBack(), b.BackColor());
        EXPECT_FALSE(b.linesVisible());
        b.setPicPosition(0);
    }
    ProbeGuard away(false);
    b.Timer1_Timer();
    EXPECT_FALSE(b.InFocus());
    b.vniz(); // pressed counts as hovered
    b.Timer1_Timer();
    EXPECT_TRUE(b.InFocus());
    EXPECT_EQ(b.currentBack(), b.ActColor());
    b.vverh();
    b.Timer1_Timer();
    EXPECT_FALSE(b.InFocus());
    EXPECT_EQ(b.currentBack(), b.BackColor());
}

TEST(TarvelinBtn, UpdIntervalIsThePollInterval)
{
    TarvelinBtn b;
    EXPECT_EQ(b.Timer1()->Interval(), 200);
    b.setUpdInterval(100);
    EXPECT_EQ(b.Timer1()->Interval(), 100);
    b.relayout();
    EXPECT_TRUE(b.Timer1()->running());
    b.setUserMode(false); // in a designer the poll does not run
    b.relayout();
    EXPECT_FALSE(b.Timer1()->running());
}

TEST(TarvelinBtn, DisabledLook)
{
    TarvelinBtn b;
    b.setPicture(blackSquare());
    b.setEnabledState(false);
    EXPECT_EQ(b.captionColor(), b.DisablColor());
    const QImage shown = b.shownPicture();
    ASSERT_EQ(shown.size(), QSize(16, 16));
    // White became the button's background; the square is drawn in the shadow colour, with
    // the highlight one pixel down and right of its edge.
    const QColor face = shown.pixelColor(0, 0);
    EXPECT_EQ(shown.pixelColor(15, 15), face);
    // The square covers 4 to 11 and its highlight, one pixel further on, 5 to 12. At (5, 5) the
    // two overlap and the shadow colour wins; at (12, 12) just the highlight is left.
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(128, 128, 128));
    EXPECT_EQ(shown.pixelColor(12, 12), QColor(255, 255, 255));
    EXPECT_NE(face, QColor(255, 255, 255));
    // TextColor colours the caption at once; the next relayout gives DisablColor again.
    b.setTextColor(0x0000FF);
    EXPECT_EQ(b.captionColor(), 0x0000FFu);
    b.relayout();
    EXPECT_EQ(b.captionColor(), b.DisablColor());
    // vniz and the hover poll do nothing while disabled.
    b.vniz();
    EXPECT_FALSE(b.pressedLook());
    b.setEnabledState(true);
    EXPECT_EQ(b.captionColor(), b.TextColor());
    // The disabled drawing does not replace the picture that was set, so enabling brings the black
    // square back.
    EXPECT_EQ(b.shownPicture().pixelColor(5, 5), QColor(0, 0, 0));
}

TEST(TarvelinBtn, ClickByMouseAndSpace)
{
    TarvelinBtn b;
    b.show();
    // The handlers all write into one list, so each comparison checks the order of the signals and
    // that no other recorded signal came.
    QStringList seen;
    QObject::connect(&b, &TarvelinBtn::Click, [&] { seen << "Click"; });
    QObject::connect(&b, &TarvelinBtn::MouseDown, [&](vb::Integer& btn, vb::Integer&, float&, float&) {
        seen << QString("MouseDown %1").arg(btn);
    });
    QObject::connect(&b, &TarvelinBtn::KeyDown, [&](vb::Integer& k, vb::Integer&) { seen << QString("KeyDown %1").arg(k); });
    QObject::connect(&b, &TarvelinBtn::KeyUp, [&](vb::Integer& k, vb::Integer&) {
        seen << QString("KeyUp %1 %2").arg(k).arg(b.pressedLook() ? "pressed" : "released");
    });
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(seen, (QStringList{"MouseDown 1", "Click"}));
    seen.clear();
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(seen, (QStringList{"MouseDown 2"}));
    seen.clear();
    QObject::connect(&b, &TarvelinBtn::DblClick, [&] { seen << "DblClick"; });
    // A double click: press, release, then the second press comes as the double click.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    // The second press raises DblClick alone, with no MouseDown before it and no second Click
    // after it.
    QTest::mouseDClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(seen, (QStringList{"MouseDown 1", "Click", "DblClick"}));
    seen.clear();
    // The last column and row are not the caption area.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(b.width() - 1, 10));
    EXPECT_TRUE(seen.isEmpty());
    QTest::keyPress(&b, Qt::Key_Space);
    EXPECT_TRUE(b.pressedLook());
    QTest::keyRelease(&b, Qt::Key_Space);
    // Click comes before KeyUp, and the KeyUp handler already finds the button released. 32 is the
    // code of the space.
    EXPECT_EQ(seen, (QStringList{"KeyDown 32", "Click", "KeyUp 32 released"}));
}

TEST(TarvelinBtn, ClickHandlerThatDisablesKeepsThePressedLook)
{
    TarvelinBtn b;
    b.show();
    QObject::connect(&b, &TarvelinBtn::Click, [&] { b.setEnabledState(false); });
    QTest::keyPress(&b, Qt::Key_Space);
    QTest::keyRelease(&b, Qt::Key_Space);
    EXPECT_FALSE(b.Enabled());
    EXPECT_TRUE(b.pressedLook() || b.isPressed());
}

// In user mode an attempt to set InFocus shows a message box, which FakeMsgBox records, and leaves
// the value alone. In a designer the same call raises error 387, and the font setters refuse there
// too.
TEST(TarvelinBtn, InFocusIsReadOnly)
{
    testing_support::FakeMsgBox boxes;
    TarvelinBtn b;
    b.setInFocus(true);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt,
              QString("Это свойство только для чтения! Оно служит для определения находится ли мышь над кнопкой."));
    EXPECT_EQ(boxes.last().title, QString("ФАТАЛЬНАЯ ОШИБКА!!!!!"));
    EXPECT_EQ(boxes.last().icon(), forms::vbCritical);
    EXPECT_FALSE(b.InFocus());
    b.setUserMode(false);
    EXPECT_EQ(testing_support::errorOf([&] { b.setInFocus(true); }), 387);
    EXPECT_THROW(b.setFontBold(true), vb::RuntimeError);
    EXPECT_FALSE(b.FontBold());
}

TEST(TarvelinBtnStore, FontAndCaptionOnlyAsTheDialogsStoreThem)
{
    forms::PropertyBag bag;
    // The stored font has a name, a size and a bold style, yet the button takes over the name
    // alone: the 14 and the bold are dropped. Keys that are not in the bag give the defaults
    // checked below.
    forms::Font stored;
    stored.Name = "Times New Roman";
    stored.Size = 14;
    stored.Bold = true;
    bag.WriteProperty("font", QVariant::fromValue(stored));
    bag.WriteProperty("caption", "Отмена");
    TarvelinBtn b;
    b.ReadProperties(bag);
    EXPECT_EQ(b.Caption(), "Отмена");
    EXPECT_EQ(b.FontName(), "Times New Roman"); // the name only
    EXPECT_FLOAT_EQ(b.FontSize(), forms::Font().Size); // the control's own size
    EXPECT_FALSE(b.FontBold());
    EXPECT_FALSE(b.FontItalic());
    EXPECT_EQ(b.BackColor(), 0x8000000Fu);
    // 14671839 is 0xDFDFDF, a light grey.
    EXPECT_EQ(b.ActColor(), 14671839u);
    EXPECT_EQ(b.DisablColor(), 0x80000011u);
    EXPECT_EQ(b.FocusRectColor(), 0xFFC0C0u);
    EXPECT_EQ(b.UpdInterval(), 200);
    EXPECT_TRUE(b.obem());
    EXPECT_TRUE(b.Enabled());
}

TEST(TarvelinBtnStore, RoundTripStoresOnlyWhatDiffers)
{
    forms::ControlHost host;
    forms::Font ambient;
    ambient.Name = "Arial";
    ambient.Size = 8;
    // Font values are compared with the host's ambient font when they are stored, so a button that
    // nobody has touched still writes its name and size.
    host.setAmbientFont(ambient);
    TarvelinBtn b;
    b.setHost(&host);
    forms::PropertyBag fresh;
    b.WriteProperties(fresh);
    EXPECT_EQ(fresh.keys(), (QStringList{"FontName", "FontSize"})); // Arial 8 against the own MS Sans Serif 8.25

    b.setCaption("Печать");
    b.setUpdInterval(100);
    b.setActColor(0x00FF00);
    b.setFontStrikethru(true);
    b.setFontUnderline(true);
    b.setPicPosition(3);
    b.setObem(false);
    // The host finds a property whatever the case of its name.
    EXPECT_TRUE(host.changed("caption"));
    EXPECT_TRUE(host.changed("UPDINTERVAL"));
    EXPECT_TRUE(host.changed("FontStrikethru"));
    forms::PropertyBag bag;
    b.WriteProperties(bag);
    // Strikethru is announced to the host but, like underline, not written, so both are off again
    // after reading.
    EXPECT_EQ(bag.keys(), (QStringList{"ActColor", "Font", "FontName", "FontSize", "Caption", "PicPosition", "obem", "UpdInterval"}));

    b.setPicture(blackSquare());
    b.WriteProperties(bag);
    EXPECT_TRUE(bag.contains("picture"));
    TarvelinBtn c;
    c.ReadProperties(bag);
    EXPECT_EQ(c.Picture().size(), QSize(16, 16));
    EXPECT_EQ(c.Caption(), "Печать");
    EXPECT_EQ(c.UpdInterval(), 100);
    EXPECT_EQ(c.ActColor(), 0x00FF00u);
    EXPECT_EQ(c.PicPosition(), 3);
    EXPECT_FALSE(c.obem());
    EXPECT_FALSE(c.FontStrikethru()); // never stored
    EXPECT_FALSE(c.FontUnderline());
}

TEST(TarvelinBtnStore, DesignModeRefusesTheFontSetters)
{
    forms::ControlHost host;
    host.setUserMode(false);
    TarvelinBtn b;
    b.setHost(&host);
    const std::vector<std::function<void()>> setters = {
        [&] { b.setFontStrikethru(true); }, [&] { b.setFontName("Arial"); }, [&] { b.setFontSize(12); },
        [&] { b.setFontBold(true); },       [&] { b.setFontItalic(true); }, [&] { b.setFontUnderline(true); },
    };
    // Each setter has to fail before it changes anything: after the loop the font must equal this
    // copy, and the host must have no change marked.
    const forms::Font before = b.Font();
    for (const auto& set : setters) {
        EXPECT_EQ(testing_support::errorOf([&] { set(); }), 387);
    }
    EXPECT_EQ(b.Font(), before);
    EXPECT_FALSE(host.anyChanged());
}

TEST(TarvelinBtn, HoverPollRunsEveryUpdInterval)
{
    // The fake clock is in place before the button makes its timer, so advance(1000) stands for a
    // second of polling without a wait.
    testing_support::FakeTimers timers;
    // The probe lambda captures nothing, so the counter is static; it keeps its value between runs
    // and has to be set to 0 by hand.
    static int polls;
    polls = 0;
    TarvelinBtn::setPointerProbe([](const QWidget*) { ++polls; return false; });
    TarvelinBtn b;
    b.setUpdInterval(100);
    b.relayout();
    timers.advance(1000);
    EXPECT_EQ(polls, 10);
    // The new interval takes hold without another relayout: 1000 / 200 = 5 polls.
    b.setUpdInterval(200);
    polls = 0;
    timers.advance(1000);
    EXPECT_EQ(polls, 5);
    TarvelinBtn::setPointerProbe(nullptr);
}

TEST(TarvelinBtn, PictureAboveTheCaptionIsPlacedAtOnceTheCaptionAtTheNextRelayout)
{
    TarvelinBtn b;
    b.resize(97, 40);
    b.setPicPosition(2);
    b.relayout();
    const double centred = b.captionTop(); // no picture yet
    // The button is 40 * 15 = 600 twips high and the picture 16 * 15 = 240, so the picture's top
    // is 300 - 120 = 180. The caption keeps its old place until the relayout.
    b.setPicture(blackSquare());
    // The picture is centred vertically at once.
    EXPECT_DOUBLE_EQ(b.picGeom().top, b.heightTw() / 2 - 16 * 15 / 2.0);
    EXPECT_DOUBLE_EQ(b.captionTop(), centred);
    // The relayout moves the caption to 300 + 240 - 120 = 420.
    b.relayout();
    // Now the caption's top lies at the picture's bottom.
    EXPECT_DOUBLE_EQ(b.captionTop(), vb::roundHalfEven(b.heightTw() / 2 + 240 - 120));
    EXPECT_DOUBLE_EQ(b.captionTopNow(), b.captionTop());
}

TEST(TarvelinBtn, TheLanguageFontOfTheWindowReachesTheCaption)
{
    QWidget dialog;
    auto* b = new TarvelinBtn(&dialog);
    b->setFont(forms::Font{"Times New Roman", 10});
    // The button has a setFont of its own that takes a forms::Font, so the QWidget name is needed
    // here to reach Qt's font.
    QFont f = b->QWidget::font();
    f.setFamily("Arial");
    b->QWidget::setFont(f); // what LngApplyFont does to each control
    EXPECT_EQ(b->FontName(), "Arial");
    EXPECT_FLOAT_EQ(b->FontSize(), 10); // the name only
    // Qt hands a parent's font down only for what a child has not set itself, and the button's
    // family was set above.
    dialog.setFont(QFont("Courier New")); // the window's own font does not reach it
    EXPECT_EQ(b->FontName(), "Arial");
}

TEST(TarvelinBtn, AnErrorInAClickHandlerIsReportedAndTheButtonGoesOn)
{
    std::vector<int> reported;
    forms::setEventErrorHandler([&](int number, const QString&) { reported.push_back(number); });
    TarvelinBtn b;
    b.show();
    // The error is raised inside a slot and has to be caught before it can pass through Qt's event
    // handling. Its number goes to the handler, and the release must still be finished, so the
    // button does not stay pressed.
    QObject::connect(&b, &TarvelinBtn::Click, [] { vb::Raise(91); });
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    // The handler holds a reference to the local list, so it has to be taken out before the test
    // ends.
    forms::setEventErrorHandler({});
    EXPECT_EQ(reported, std::vector<int>{91});
    EXPECT_FALSE(b.pressedLook());
}
