// The rotation dialog on the offscreen platform, driven by its controls: the face, which
// controls each choice shows, OK greyed until a choice, the angle each choice confirms, the
// clamp of the typed angle, Cancel and the close box, and the two settings it reads at load
// (stored values it cannot use among them) and writes on every way out.
#include "document/frmRotate.h"

#include "base/ModOPC.h"
#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "controls/TextScr.h"
#include "document/PictureParams.h"
#include "platform/forms/Events.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using document::frmRotate;
using document::RotCancelled;
using document::RotParams;

namespace {

// Each test runs the dialog against a temporary home and the global RotParams, through which the
// dialog hands back its result. A test opens the dialog with openDialog, works it with choose,
// type, tick and click, and then reads isLoaded, RotParams and the stored options. RotParams is
// cleared before and after each test, so one test's result cannot pass for another's. Settings
// last within a test, so a second dialog opened there starts from what the first one wrote.
class RotateDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language file has to be in place before LoadLanguage, and the section is looked up
        // only after that; text() depends on both. A failed assertion here ends the setup, and
        // GoogleTest then skips the test body.
        ASSERT_TRUE(home.addLanguageFile());
        modLanguage::LoadLanguage();
        section = modLanguage::LngFormIndex(QStringLiteral("frmRotate"));
        // ADD_FAILURE does not stop the test, so an error raised inside an event marks it failed
        // while the remaining checks still run.
        forms::setEventErrorHandler([](int n, const QString& d) {
            ADD_FAILURE() << "an event raised error " << n << ": " << d.toStdString();
        });
        RotParams = {};
    }
    void TearDown() override
    {
        forms::setEventErrorHandler({});
        RotParams = {};
    }
    std::unique_ptr<frmRotate> openDialog()
    {
        auto d = std::make_unique<frmRotate>();
        // Modeless, so that Show returns with the dialog still open and the test can go on to
        // drive it.
        d->Show(forms::vbModeless);
        return d;
    }
    QString text(int n) const { return modLanguage::LngText(static_cast<vb::Integer>(n), section); }
    static void click(controls::TarvelinBtn* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A click on the option's round indicator, as the user makes it.
    static void choose(frmRotate& d, int i)
    {
        QRadioButton* o = d.optR(i);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
    }
    static void tick(QCheckBox* c, bool on)
    {
        // A click toggles the box, so it is sent only when the state differs; asking for the
        // present state changes nothing.
        if (c->isChecked() != on) QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
    }
    // Replaces the angle box's text by typing, key by key (the first digit over the whole text:
    // an empty box is no number, so it cannot be emptied first).
    static void type(frmRotate& d, const QString& keys)
    {
        QLineEdit* te = d.ProizvR()->Te();
        te->setFocus();
        te->selectAll();
        // The keys arrive one at a time, so the box's filter and clamp act on each intermediate
        // text: "400" passes through 4 and 40 before it is held to 359.
        QTest::keyClicks(te, keys);
    }

    testing_support::TempHome home;
    testing_support::FakeMsgBox boxes;
    vb::Long section = 0;
};

} // namespace

TEST_F(RotateDialog, FaceAndTheControlsEachChoiceShows)
{
    auto d = openDialog();
    ASSERT_TRUE(d->isLoaded());
    EXPECT_EQ(d->windowTitle(), text(1));
    EXPECT_EQ(d->chkObr()->text(), text(2));
    EXPECT_EQ(d->ProizvR()->Caption(), text(3));
    EXPECT_EQ(d->chkAntiAlias()->text(), text(4));
    EXPECT_EQ(d->optR(2)->text(), text(5));
    EXPECT_EQ(d->optR(1)->text(), text(6));
    EXPECT_EQ(d->optR(0)->text(), text(7));
    EXPECT_EQ(d->btnCancel()->Caption(), text(8));
    EXPECT_EQ(d->btnOK()->Caption(), text(9));
    // At 15 twips to the pixel, 3900 / 15 = 260 and 2010 / 15 = 134.
    EXPECT_EQ(d->size(), QSize(260, 134)) << "3900 x 2010 twips";
    // No settings yet: smoothing on, the angle 45; no choice, so nothing to confirm.
    EXPECT_TRUE(d->chkAntiAlias()->isChecked());
    EXPECT_EQ(d->ProizvR()->Text(), QStringLiteral("45"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(d->optR(i)->isChecked()) << i;
    EXPECT_FALSE(d->btnOK()->Enabled());
    EXPECT_TRUE(d->ProizvR()->isVisible());
    EXPECT_TRUE(d->chkObr()->isVisible());
    // A marker set after loading: were the greyed OK to confirm anything, 33 would be overwritten.
    RotParams.Angle = 33;
    click(d->btnOK());
    EXPECT_TRUE(d->isLoaded()) << "a greyed OK does nothing";
    EXPECT_EQ(RotParams.Angle, 33);

    struct Shown {
        int option;
        bool angleBox, counter;
    };
    // Both controls are visible before any choice, so starting with option 1 shows that it hides
    // them. Coming back to it after option 2, which shows both, checks the hiding again from a
    // chosen state.
    for (const Shown s : {Shown{1, false, false}, Shown{0, false, true}, Shown{2, true, true}, Shown{1, false, false}}) {
        choose(*d, s.option);
        EXPECT_TRUE(d->optR(s.option)->isChecked()) << s.option;
        for (int i = 0; i < 3; ++i) {
            if (i != s.option) {
                EXPECT_FALSE(d->optR(i)->isChecked()) << "one group: " << s.option << " " << i;
            }
        }
        EXPECT_EQ(d->ProizvR()->isVisible(), s.angleBox) << s.option;
        EXPECT_EQ(d->chkObr()->isVisible(), s.counter) << s.option;
        EXPECT_TRUE(d->btnOK()->Enabled()) << s.option;
    }
}

TEST_F(RotateDialog, OkConfirmsTheAngleOfTheChoice)
{
    struct Case {
        int option;
        const char* typed; // into the angle box, or nothing
        bool counter, smooth;
        double angle;
    };
    // The counter flag turns 90 into -90 and a typed 30 into -30, but the half turn is expected as
    // 180 even with the flag set. The clamp comes before the sign: "1000" is held to 359 and then
    // confirmed as -359.
    const Case cases[] = {
        {0, nullptr, false, true, 90},  {0, nullptr, true, true, -90},  {1, nullptr, true, false, 180},
        {2, "30", true, true, -30},     {2, "90", false, true, 90},     {2, "0", false, false, 0},
        {2, "359", false, true, 359},   {2, "1000", true, true, -359},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.option) + " " + (c.typed ? c.typed : "-") + (c.counter ? " ccw" : "");
        // No choice can yield 12345, and RotCancelled is neither 1 nor 0, so the checks below pass
        // only if OK wrote both fields.
        RotParams = {12345.0, RotCancelled};
        auto d = openDialog();
        choose(*d, c.option);
        if (c.typed) type(*d, QString::fromLatin1(c.typed));
        tick(d->chkObr(), c.counter);
        tick(d->chkAntiAlias(), c.smooth);
        click(d->btnOK());
        EXPECT_FALSE(d->isLoaded()) << what;
        EXPECT_EQ(RotParams.Angle, c.angle) << what;
        // One field carries both the outcome and the smoothing: RotCancelled when nothing was
        // confirmed, otherwise 1.0 or 0.0.
        EXPECT_EQ(RotParams.AntiAlias, c.smooth ? 1.0 : 0.0) << what;
    }
}

TEST_F(RotateDialog, TheTypedAngleIsHeldToZeroTo359AndTakesOnlyDigits)
{
    auto d = openDialog();
    choose(*d, 2);
    type(*d, QStringLiteral("400"));
    EXPECT_EQ(d->ProizvR()->Te()->text(), QStringLiteral("359"));
    EXPECT_EQ(d->ProizvR()->Text(), QStringLiteral("359"));
    type(*d, QStringLiteral("-7x2"));
    EXPECT_EQ(d->ProizvR()->Text(), QStringLiteral("72")) << "the minus sign and the letter are swallowed";
    // The rule is also called directly, because typing swallows the minus sign and so can never
    // produce "-1". clampAngle changes the string in place.
    const std::pair<const char*, const char*> rule[] = {{"-1", "0"}, {"0", "0"}, {"359", "359"}, {"360", "359"}, {"17", "17"}};
    for (const auto& [in, out] : rule) {
        QString t = QString::fromLatin1(in);
        frmRotate::clampAngle(t);
        EXPECT_EQ(t, QLatin1String(out)) << in;
    }
}

TEST_F(RotateDialog, TheStepButtonsStopAtTheEnds)
{
    auto d = openDialog();
    choose(*d, 2);
    controls::TextScr* spin = d->ProizvR();
    // The up button right of the box, the down button at the control's right end.
    const QPoint up(spin->teLeftTw() / 15 + spin->teWidthTw() / 15 + 4, spin->height() / 2);
    // Both points are in the control's own pixels; the divisions by 15 above turn its twip
    // measures into them.
    const QPoint down(spin->width() - 3, spin->height() / 2);
    auto step = [&](QPoint at) {
        QTest::mousePress(spin, Qt::LeftButton, {}, at);
        QTest::mouseRelease(spin, Qt::LeftButton, {}, at);
    };
    type(*d, QStringLiteral("358"));
    step(up);
    EXPECT_EQ(spin->Text(), QStringLiteral("359"));
    step(up);
    EXPECT_EQ(spin->Text(), QStringLiteral("359")) << "no step past 359";
    type(*d, QStringLiteral("1"));
    step(down);
    EXPECT_EQ(spin->Text(), QStringLiteral("0"));
    step(down);
    EXPECT_EQ(spin->Text(), QStringLiteral("0")) << "no step below 0";
    click(d->btnOK());
    EXPECT_EQ(RotParams.Angle, 0.0);
}

TEST_F(RotateDialog, CancelAndTheCloseBoxLeaveTheCancelValueAndTheAngle)
{
    for (bool closeBox : {false, true}) {
        // The starting values differ from what confirming would leave: option 1 would give 180,
        // not -90, and the smoothing field would not hold RotCancelled.
        RotParams = {-90.0, 1.0};
        auto d = openDialog();
        choose(*d, 1);
        if (closeBox) d->close();
        else click(d->btnCancel());
        EXPECT_FALSE(d->isLoaded()) << closeBox;
        EXPECT_EQ(RotParams.AntiAlias, RotCancelled) << closeBox;
        EXPECT_EQ(RotParams.Angle, -90.0) << "the last confirmed angle stays; " << closeBox;
    }
    // Unloaded by code rather than by OK: nothing is confirmed either.
    RotParams = {45.0, 0.0};
    auto d = openDialog();
    choose(*d, 0);
    d->Unload();
    EXPECT_EQ(RotParams.AntiAlias, RotCancelled);
}

TEST_F(RotateDialog, EveryWayOutWritesBothSettingsAndTheNextLoadReadsThem)
{
    enum Way { Ok, Cancel, CloseBox };
    // The angle runs 100, 120, 140, so a way out that failed to write would leave the previous
    // round's number and be noticed.
    int angle = 100;
    for (Way way : {Ok, Cancel, CloseBox}) {
        const bool smooth = way == Cancel; // off, on, off: each write shows
        auto d = openDialog();
        choose(*d, 2);
        type(*d, QString::number(angle));
        tick(d->chkAntiAlias(), smooth);
        if (way == Ok) click(d->btnOK());
        else if (way == Cancel) click(d->btnCancel());
        else d->close();
        ASSERT_FALSE(d->isLoaded()) << way;
        // The fallback "?" is never a stored value here, so a missing option cannot look like a
        // written one.
        EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("AntiAlias"), QStringLiteral("?")), smooth ? u"1" : u"0") << way;
        EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("Gradusov"), QStringLiteral("?")), QString::number(angle)) << way;
        auto again = openDialog();
        EXPECT_EQ(again->chkAntiAlias()->isChecked(), smooth) << way;
        EXPECT_EQ(again->ProizvR()->Text(), QString::number(angle)) << way;
        // Unloading writes the settings too, but with the values just read, so the next round
        // starts from the same store.
        again->Unload();
        angle += 20;
    }
}

TEST_F(RotateDialog, StoredValuesItCannotUseReadAsTheDefaultsOrHeldToTheRange)
{
    // Only "0" turns smoothing off; other numbers, words and the empty text all read as on.
    const std::pair<const char*, bool> smoothing[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"yes", true}, {"", true}};
    for (const auto& [stored, on] : smoothing) {
        ModOPC::WriteOpt(QStringLiteral("AntiAlias"), QString::fromLatin1(stored));
        auto d = openDialog();
        EXPECT_EQ(d->chkAntiAlias()->isChecked(), on) << '"' << stored << '"';
        d->Unload();
    }
    // Text that is no number gives the default 45, while a number out of range goes to the nearer
    // end: "-20" to 0, "400" to 359. A fraction is rounded, "12.6" to 13, and "1e9" counts as a
    // number, hence 359 and not 45.
    const std::pair<const char*, const char*> angles[] = {{"30", "30"}, {"0", "0"}, {"359", "359"}, {"abc", "45"}, {"", "45"},
                                                          {"400", "359"}, {"-20", "0"}, {"12.6", "13"}, {"1e9", "359"}};
    for (const auto& [stored, shown] : angles) {
        ModOPC::WriteOpt(QStringLiteral("Gradusov"), QString::fromLatin1(stored));
        auto d = openDialog();
        EXPECT_EQ(d->ProizvR()->Text(), QLatin1String(shown)) << '"' << stored << '"';
        d->Unload();
        EXPECT_EQ(ModOPC::ReadOpt(QStringLiteral("Gradusov"), QStringLiteral("?")), QLatin1String(shown))
            << "the usable value is written back; " << stored;
    }
}

// Enter is OK only once a turn is chosen; Escape is Cancel.
TEST_F(RotateDialog, EnterConfirmsAChosenTurnAndEscapeCancels)
{
    RotParams = {45.0, 0.0};
    auto d = openDialog();
    // The key goes to the check box, not to OK, so Return has to work while another control has
    // the focus.
    QTest::keyClick(d->chkAntiAlias(), Qt::Key_Return);
    EXPECT_TRUE(d->isLoaded()) << "no turn chosen yet";
    choose(*d, 1);
    QTest::keyClick(d->chkAntiAlias(), Qt::Key_Return);
    EXPECT_FALSE(d->isLoaded());
    EXPECT_EQ(RotParams.Angle, 180.0);

    // The first dialog left 180 in RotParams. Option 0 would confirm 90, so finding 180 at the end
    // shows that Escape kept the earlier angle.
    auto e = openDialog();
    choose(*e, 0);
    QTest::keyClick(e->chkAntiAlias(), Qt::Key_Escape);
    EXPECT_FALSE(e->isLoaded());
    EXPECT_EQ(RotParams.AntiAlias, RotCancelled);
    EXPECT_EQ(RotParams.Angle, 180.0);
}
