// The dialogs of the picture commands on the offscreen platform, driven by clicks, typed keys
// and a hand-driven clock: the gradient dialog's choice, the stretch and canvas dialog's checks
// and previews, and the new-image and set-size dialog.
#include "document/frmCreateNew.h"
#include "document/frmScale.h"
#include "document/frmZaliv.h"

#include "base/ModOPC.h"
#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "controls/picLogo.h"
#include "document/PictureParams.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "tests/support/DrawingFixture.h"
#include "tests/support/FakeTimers.h"

#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using document::frmCreateNew;
using document::frmScale;
using document::frmZaliv;
using document::GradParams;
using document::NewIndex;
using document::ScaleResult;
using testing_support::differingPixels;
using testing_support::kSecondary;
using testing_support::qcolor;

namespace {

// Every pixel its own colour.
QImage distinct(int w, int h)
{
    // Red steps by 5 and green by 11, both odd, so red does not repeat within 256 columns nor
    // green within 256 rows. Blue stays between 100 and 199, which sets a picture's pixel apart
    // from black; the thin-picture test relies on that.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 5 % 256, y * 11 % 256, 100 + (x + y) % 100));
    return img;
}

// QColor::rgb() gives alpha 255, the same as pixel() reports for a Format_RGB32 image, so the
// result can be compared with pixels directly.
QRgb rgb(uint32_t ref) { return qcolor(ref).rgb(); }

// Shared ground for the three dialogs. The dialogs take their input from globals (curPic,
// NewIndex, the picture host) and leave results in globals (GradParams, ScaleResult), so SetUp and
// TearDown bracket that state, and the helpers act through real mouse and key events.
class DialogTest : public testing_support::DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        // A failed assertion here leaves SetUp early and GoogleTest skips the test body, but
        // TearDown still runs, so TearDown must cope with a half-finished setup. The language file
        // has to be in place before LoadLanguage, and the host is set last.
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        ASSERT_TRUE(home.addArt()) << "the build's pictures are needed";
        modLanguage::LoadLanguage();
        document::setPictureHost(&host);
    }
    void TearDown() override
    {
        // These globals outlive the fixture. They are reset before the base class tears down, so
        // that no pointer to this test's host, picture box or local screen rectangle stays behind
        // for the next test.
        document::setPictureHost(nullptr);
        desktop::setVirtualScreenOverride(nullptr);
        curPic = nullptr;
        DrawingTest::TearDown();
    }
    // Expected captions are looked up by section and entry number in the loaded language file, so
    // the tests check which entry a control uses and do not depend on its wording.
    static QString text(const char* section, int n)
    {
        return modLanguage::LngText(static_cast<vb::Integer>(n), modLanguage::LngFormIndex(QString::fromLatin1(section)));
    }
    static void click(controls::TarvelinBtn* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // The old text is removed first, then the new one arrives key by key, so the field's length
    // limit applies as it does for a user. An empty string leaves the field empty, which the
    // refused-sizes test uses.
    static void type(QLineEdit* e, const QString& t)
    {
        e->selectAll();
        e->del();
        QTest::keyClicks(e, t);
    }
    // What a picture box shows inside its border.
    static QImage shown(forms::PictureBox* b) { return b->canvas().windowImage().convertToFormat(QImage::Format_RGB32); }
};

// ---- gradient fill ---------------------------------------------------------------------

class GradientDialog : public DialogTest {
protected:
    // curPic must be set before the dialog is built, as it names the picture the dialog works on.
    // Showing it modeless returns at once, so the test can drive the controls; the caller owns the
    // dialog and can still query it after it has closed.
    std::unique_ptr<frmZaliv> openOn(forms::PictureBox& target)
    {
        curPic = &target;
        auto d = std::make_unique<frmZaliv>();
        d->Show(forms::vbModeless);
        return d;
    }
    // Only x selects a colour band; y is fixed at 10, the middle of the 20-pixel-high strip. The
    // right button is the default, and the left one is tried separately.
    static void press(frmZaliv& d, int x, Qt::MouseButton b = Qt::RightButton)
    {
        QTest::mousePress(d.SelClr(), b, {}, QPoint(x, 10));
        QTest::mouseRelease(d.SelClr(), b, {}, QPoint(x, 10));
    }
};

TEST_F(GradientDialog, UntouchedOkGivesTheDesignChoiceAndStopsTheDocumentsPointer)
{
    open(distinct(8, 6));
    // Seeds the five fields with values that differ from the results expected below, so a field OK
    // failed to write would show.
    GradParams = {1234, 5, 6, 7, 8};
    auto d = openOn(im());
    EXPECT_EQ(GradParams.Top, -10) << "the load marks the dialog cancelled until OK";
    EXPECT_EQ(d->windowTitle(), text("frmZaliv", 1));
    EXPECT_EQ(d->Option1()->text(), text("frmZaliv", 8));
    EXPECT_EQ(d->picLogo1()->Caption(), text("frmZaliv", 10));
    EXPECT_EQ(d->btnOK()->Caption(), text("frmZaliv", 12));
    EXPECT_FALSE(d->stepenProz()->isVisible());
    EXPECT_EQ(d->SelClr()->innerWidth(), 141);
    EXPECT_EQ(d->SelClr()->innerHeight(), 20);
    // Cleared just before the click, so the true value checked at the end can come only from OK.
    doc->ignoreMouse = false;
    click(d->btnOK());
    EXPECT_FALSE(d->isLoaded());
    EXPECT_EQ(GradParams.Top, 1);
    EXPECT_EQ(GradParams.Color, 0xFFFFFF);
    EXPECT_EQ(GradParams.Vertical, -1);
    EXPECT_EQ(GradParams.Transparent, 0);
    EXPECT_EQ(GradParams.Alpha, 30);
    EXPECT_TRUE(doc->ignoreMouse);
}

TEST_F(GradientDialog, PressesOnTheStripPickTheBandsColours)
{
    open(distinct(8, 6));
    auto d = openOn(im());
    // Colours hold red in the low byte, so 0x0000FF is red and 0xFF0000 is blue. The positions sit
    // on both sides of band edges: 20 is still red and 21 already green, 100 is cyan and 101
    // magenta. 140 is the last pixel of the 141-pixel strip.
    const std::pair<int, uint32_t> presses[] = {
        {0, 0x0000FF},   {20, 0x0000FF},  {21, 0x00FF00},  {40, 0x00FF00},  {41, 0xFF0000},
        {100, 0xFFFF00}, {101, 0xFF00FF}, {119, 0xFF00FF}, {120, 0xFFFFFF}, {140, 0xFFFFFF},
    };
    for (const auto& [x, colour] : presses) {
        press(*d, x);
        EXPECT_EQ(d->clr()->BackColor(), colour) << "x = " << x;
    }
    press(*d, 70, Qt::LeftButton);
    EXPECT_EQ(d->clr()->BackColor(), 0x00FFFFu) << "the left button picks as well (yellow)";
    click(d->btnOK());
    EXPECT_EQ(GradParams.Color, 0x00FFFF);
}

TEST_F(GradientDialog, DirectionStartAndBlendAsChosen)
{
    open(distinct(8, 6));
    auto d = openOn(im());
    // Option5 and Option6 choose the direction and relabel the two start options to suit: entries
    // 14 and 15 after Option5, back to 8 and 9 after Option6. The test goes there and back, then
    // settles on Option5 with Option2 for the values checked after OK.
    QTest::mouseClick(d->Option5(), Qt::LeftButton);
    EXPECT_EQ(d->Option1()->text(), text("frmZaliv", 14));
    EXPECT_EQ(d->Option2()->text(), text("frmZaliv", 15));
    QTest::mouseClick(d->Option6(), Qt::LeftButton);
    EXPECT_EQ(d->Option1()->text(), text("frmZaliv", 8));
    EXPECT_EQ(d->Option2()->text(), text("frmZaliv", 9));
    QTest::mouseClick(d->Option5(), Qt::LeftButton);
    QTest::mouseClick(d->Option2(), Qt::LeftButton);

    QTest::mouseClick(d->Check1(), Qt::LeftButton);
    EXPECT_TRUE(d->stepenProz()->isVisible());
    EXPECT_TRUE(d->lblInf()->isVisible());
    EXPECT_EQ(d->lblInf()->text(), text("frmZaliv", 13));
    EXPECT_EQ(d->lblVid()->text(), QStringLiteral("30"));
    // The page step moves the bar as a user would; the absolute value set next makes the outcome
    // 150 whatever the step size is.
    d->stepenProz()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    d->stepenProz()->setValue(150);
    EXPECT_EQ(d->lblVid()->text(), QStringLiteral("150"));
    click(d->btnOK());
    // Top 0 comes from Option2 and Vertical 0 from Option5; the design choices give 1 and -1.
    EXPECT_EQ(GradParams.Top, 0);
    EXPECT_EQ(GradParams.Vertical, 0);
    EXPECT_EQ(GradParams.Transparent, 1);
    EXPECT_EQ(GradParams.Alpha, 150);

    // Unticked again: hidden, but the bar's value still travels (Transparent 0 ignores it).
    auto again = openOn(im());
    QTest::mouseClick(again->Check1(), Qt::LeftButton);
    again->stepenProz()->setValue(77);
    QTest::mouseClick(again->Check1(), Qt::LeftButton);
    EXPECT_FALSE(again->stepenProz()->isVisible());
    EXPECT_FALSE(again->lblVid()->isVisible());
    click(again->btnOK());
    EXPECT_EQ(GradParams.Transparent, 0);
    EXPECT_EQ(GradParams.Alpha, 77);
    EXPECT_EQ(GradParams.Vertical, -1) << "every use starts from the design state";
    EXPECT_EQ(GradParams.Top, 1);
}

TEST_F(GradientDialog, CancelAndTheCloseBoxLeaveTopCancelled)
{
    open(distinct(8, 6));
    for (bool closeBox : {false, true}) {
        // Starts from the value OK would leave, so -10 afterwards proves that opening the dialog
        // reset it and that closing without OK did not write the choice.
        GradParams.Top = 1;
        doc->ignoreMouse = false;
        auto d = openOn(im());
        // A colour and a start option are picked first, so that there is a changed choice to
        // discard.
        press(*d, 30);
        QTest::mouseClick(d->Option2(), Qt::LeftButton);
        if (closeBox)
            d->close();
        else
            click(d->btnCancel());
        EXPECT_FALSE(d->isLoaded()) << closeBox;
        EXPECT_EQ(GradParams.Top, -10) << closeBox;
        EXPECT_FALSE(doc->ignoreMouse) << closeBox;
    }
}

TEST_F(GradientDialog, OkReachesTheDocumentItWasOpenedOnOnly)
{
    document::frmRis& first = open(distinct(8, 6));
    auto d = openOn(first.im());
    document::frmRis& second = open(distinct(4, 4)); // a capture while the dialog is up
    // Both flags are cleared after the second document has opened, so the click on OK is what sets
    // the one that comes out true.
    first.ignoreMouse = second.ignoreMouse = false;
    click(d->btnOK());
    EXPECT_TRUE(first.ignoreMouse);
    EXPECT_FALSE(second.ignoreMouse);

    // Closed meanwhile: the choice is still written, nobody is touched.
    auto late = openOn(second.im());
    // The fixture's doc is pointed at the document the late dialog was opened on, so that close()
    // takes away that one while the dialog is still up.
    doc = &second;
    close();
    click(late->btnOK());
    EXPECT_EQ(GradParams.Top, 1);
    EXPECT_FALSE(late->isLoaded());
}

// ---- stretch and canvas size -----------------------------------------------------------

class ScaleDialog : public DialogTest {
protected:
    // Goes through the steps in the order the dialog needs: the picture and tip first, then the
    // preview size, then Run, then Show. The percentage is set last, on the visible dialog, so the
    // texts and previews follow from the bar. Tip 0 is the stretch, tip 1 the canvas.
    std::unique_ptr<frmScale> run(forms::PictureBox& target, vb::Integer tip, int percent = 100)
    {
        curPic = &target;
        auto d = std::make_unique<frmScale>();
        d->tip = tip;
        // The main window's sizes: the stretch preview fixed, the canvas preview with the
        // picture's proportions.
        const double w = target.innerWidth(), h = target.innerHeight();
        // For the canvas the longer side is fixed and the other follows: a 60 x 30 picture gives
        // 6500 x 3250, and a 1 x 5000 one gives 0.9 x 4500. A square takes the last branch and
        // gets 6500 both ways.
        if (tip == 0)
            d->SizePic(5930, 3770);
        else if (h > w)
            d->SizePic(w * 4500 / h, 4500);
        else
            d->SizePic(6500, h * 6500 / w);
        d->Run();
        d->Show(forms::vbModeless);
        d->Ch()->setValue(percent);
        return d;
    }
    static QColor errColour(frmScale& d) { return d.ErrSize()->palette().color(QPalette::WindowText); }
};

// Two roundings are at work. The label shows the new size rounded with halves to even, while OK
// needs the unrounded size to reach one pixel both ways. A 5 x 3 picture at 20 % is 1.0 x 0.6: the
// label reads "1 x 1", yet OK is greyed because the height's floor is 0.
TEST_F(ScaleDialog, TheSizeCheckGreysOkBelowOnePixel)
{
    struct Case {
        int w, h, percent;
        bool ok;
        const char* size;
    };
    const Case cases[] = {
        {1, 1, 99, false, "1 x 1"}, // 0.99 rounds to 1, but its floor is 0
        {1, 1, 100, true, "1 x 1"},
        {3, 3, 50, true, "2 x 2"},  // 1.5, halves to even
        {2, 2, 25, false, "0 x 0"}, // 0.5, halves to even; floor 0
        {5, 3, 20, false, "1 x 1"}, // 0.6 high
        {40, 20, 200, true, "80 x 40"},
    };
    for (const Case& c : cases) {
        open(distinct(c.w, c.h));
        // The same table runs in both modes, since the check depends on the picture and the
        // percentage and not on the tip.
        for (vb::Integer tip : {0, 1}) {
            auto d = run(im(), tip, c.percent);
            const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                                     std::to_string(c.percent) + "%, tip " + std::to_string(tip);
            EXPECT_EQ(d->rez()->text(), QString::number(c.percent) + u'%') << what;
            EXPECT_EQ(d->NewSize()->text(), QLatin1String(c.size)) << what;
            EXPECT_EQ(d->btnOK()->Enabled(), c.ok) << what;
            EXPECT_EQ(d->ErrSize()->isVisible(), !c.ok) << what;
            if (!c.ok) {
                EXPECT_EQ(d->ErrSize()->text(), text("frmScale", 3)) << what;
            }
            // On a greyed button the click does nothing, so the dialog stays loaded and
            // ScaleResult keeps the -10 that Run gave it. On an enabled one the result is the
            // percentage itself.
            click(d->btnOK());
            EXPECT_EQ(ScaleResult, c.ok ? c.percent : -10) << what;
            EXPECT_EQ(d->isLoaded(), !c.ok) << what;
        }
        close();
    }
}

TEST_F(ScaleDialog, CaptionsOfBothModesAndThePlaceInTheMiddle)
{
    const RECT screen{0, 0, 1024, 768};
    desktop::setVirtualScreenOverride(&screen);
    open(distinct(10, 10));
    auto stretch = run(im(), 0);
    EXPECT_EQ(stretch->windowTitle(), text("frmScale", 4));
    EXPECT_EQ(stretch->picLogo1()->Caption(), text("frmScale", 5));
    EXPECT_EQ(stretch->btnCancel()->Caption(), text("frmScale", 1));
    EXPECT_EQ(stretch->btnOK()->Caption(), text("frmScale", 2));
    // The outer frame is measured, not the client area. An odd remainder cannot be halved exactly
    // in whole pixels, hence the tolerance of one.
    const QRect f = stretch->frameGeometry();
    EXPECT_NEAR(f.left(), (1024 - f.width()) / 2.0, 1) << f.left() << " " << f.width();
    EXPECT_NEAR(f.top(), (768 - f.height()) / 2.0, 1) << f.top() << " " << f.height();
    auto canvas = run(im(), 1);
    // In canvas mode the window title and the logo share entry 6, whereas the stretch uses 4 and
    // 5.
    EXPECT_EQ(canvas->windowTitle(), text("frmScale", 6));
    EXPECT_EQ(canvas->picLogo1()->Caption(), text("frmScale", 6));
}

TEST_F(ScaleDialog, CancelAndTheCloseBoxGiveMinusTen)
{
    open(distinct(10, 10));
    for (bool closeBox : {false, true}) {
        // A value that neither Run nor a button would give here, so the check after opening proves
        // that Run overwrote it.
        ScaleResult = 77;
        auto d = run(im(), 0, 150);
        EXPECT_EQ(ScaleResult, -10) << "Run sets it";
        if (closeBox)
            d->close();
        else
            click(d->btnCancel());
        EXPECT_FALSE(d->isLoaded());
        EXPECT_EQ(ScaleResult, -10) << closeBox;
    }
}

TEST_F(ScaleDialog, AThinPictureStillHasAPreviewAndAThumbnail)
{
    // A preview box and a thumbnail of a pixel or more each way, and the new canvas in them.
    for (QSize size : {QSize(1, 5000), QSize(5000, 1)}) {
        // With these sizes the proportional side of the preview drops below a unit: for 1 x 5000
        // it is 1 * 4500 / 5000 = 0.9. The boxes must be held at one pixel or there would be
        // nothing to draw on.
        open(distinct(size.width(), size.height()));
        auto d = run(im(), 1, 100);
        EXPECT_GE(d->Pic()->innerWidth(), 1) << size.width();
        EXPECT_GE(d->Pic()->innerHeight(), 1) << size.width();
        EXPECT_GE(d->tmp()->innerWidth(), 1) << size.width();
        EXPECT_GE(d->tmp()->innerHeight(), 1) << size.width();
        EXPECT_TRUE(d->btnOK()->Enabled()) << size.width();
        const QImage p = shown(d->Pic()), t = shown(d->tmp());
        EXPECT_EQ(p.pixel(0, 0), t.pixel(0, 0)) << size.width();
        // The blue of distinct() starts at 100, so a box left black would fail here.
        EXPECT_GE(qBlue(t.pixel(0, 0)), 100) << "a pixel of the picture: " << size.width();
        close();
    }
}

TEST_F(ScaleDialog, StretchPreviewAtHalfShowsEveryOtherPixel)
{
    const QImage pic = distinct(40, 20);
    open(pic);
    auto d = run(im(), 0, 50);
    const QImage p = shown(d->Pic());
    // At 50 % the 40 x 20 picture covers 20 x 10 pixels of the box. The box has to be wider than
    // that, or the loop would have no black surround to check on the right.
    ASSERT_GE(p.width(), 40);
    int wrong = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const QRgb c = p.pixel(x, y);
            if (x >= 20 || y >= 10) {
                wrong += c != qRgb(0, 0, 0);
                continue;
            }
            // One source pixel of the 2 x 2 block it stands for, never a mix.
            bool one = false;
            // Preview pixel (3, 2) may show any of the source pixels (6, 4), (7, 4), (6, 5) or (7,
            // 5). As the 800 source colours all differ, a match cannot come from elsewhere in the
            // picture.
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) one |= c == pic.pixel(2 * x + dx, 2 * y + dy);
            wrong += !one;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(differingPixels(picture(), pic), 0) << "the preview leaves the picture alone";
}

TEST_F(ScaleDialog, CanvasPreviewsAnchorTheThumbnailOnTheNewCanvas)
{
    const QImage pic = distinct(60, 30);
    open(pic);
    auto d = run(im(), 1, 100);
    // The thumbnail is read from the dialog itself and serves as the reference, so the test checks
    // where it is placed and not how it was scaled down.
    const QImage thumb = shown(d->tmp());
    const int tw = thumb.width(), th = thumb.height();
    ASSERT_GT(tw, 100);
    ASSERT_GT(th, 50);
    const QRgb back = rgb(kSecondary), black = qRgb(0, 0, 0);
    // The new canvas reaches (cx, cy), corners inclusive; at 100 % it lacks the thumbnail's
    // last column and has a row more.
    for (int percent : {50, 200, 100}) {
        d->Ch()->setValue(percent);
        // The width counts from tw - 1 but the height from th, and nearbyint takes halves to even.
        // With a thumbnail of 201 x 101, 50 % gives cx = 100 and cy = 50 (from 50.5), and 100 %
        // gives cx = 200 and cy = 101.
        const int cx = int(std::nearbyint((tw - 1) * percent / 100.0)), cy = int(std::nearbyint(percent * th / 100.0));
        const QImage p = shown(d->Pic());
        int wrong = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                // The layers are applied from back to front, a later one replacing an earlier:
                // black outside, then the new canvas with its edge at cx and cy included, then the
                // thumbnail with that edge excluded. At 50 % this crops the thumbnail, at 200 %
                // the secondary colour shows beyond it.
                QRgb want = black;
                if (x <= cx && y <= cy) want = back;
                if (x < cx && y < cy && x < tw && y < th) want = thumb.pixel(x, y);
                wrong += p.pixel(x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << percent << "%";
    }
}

TEST_F(ScaleDialog, TheErrorBlinksRedOneTickInFive)
{
    // Created before the dialog so that its timer runs on the hand-driven clock, and destroyed
    // after it because locals go in reverse order.
    testing_support::FakeTimers clock;
    open(distinct(1, 1));
    // One pixel at 50 % is 0.5, whose floor is 0, so the size error is showing from the start.
    auto d = run(im(), 0, 50);
    ASSERT_TRUE(d->ErrSize()->isVisible());
    ASSERT_TRUE(clock.armed(d->Timer1()));
    EXPECT_EQ(clock.periodOf(d->Timer1()), 100);
    const QColor red(255, 0, 0), dark(128, 0, 0);
    QString seen;
    // The label is sampled after each 100 ms tick. Fifteen ticks cover three full rounds of four
    // dark and one red, so a drift in the count would show; a colour other than these two appears
    // as a question mark.
    for (int tick = 1; tick <= 15; ++tick) {
        clock.advance(100);
        const QColor c = errColour(*d);
        seen += c == red ? u'R' : c == dark ? u'd' : u'?';
    }
    EXPECT_EQ(seen, QStringLiteral("ddddRddddRddddR"));
    d->Ch()->setValue(100); // hidden: the blinking goes on
    clock.advance(500);
    EXPECT_TRUE(clock.armed(d->Timer1()));
    // The pointer is fetched while the dialog is open, so that after Cancel the clock can be asked
    // about that same timer.
    forms::Timer* t = d->Timer1();
    click(d->btnCancel());
    EXPECT_FALSE(clock.armed(t));
}

// ---- new image and set size ------------------------------------------------------------

class CreateNewDialog : public DialogTest {
protected:
    // New: the main window's step before the dialog.
    std::unique_ptr<frmCreateNew> openNew()
    {
        // The slot is claimed by raising DocTop before the dialog exists, and NewIndex carries it
        // in. Tests that open a second dialog must copy NewIndex first, because the next call
        // overwrites it.
        host.DocTop() += 1;
        NewIndex = static_cast<vb::Integer>(host.DocTop());
        auto d = std::make_unique<frmCreateNew>();
        d->Show(forms::vbModeless);
        return d;
    }
    std::unique_ptr<frmCreateNew> openSetSize(forms::PictureBox& target)
    {
        curPic = &target;
        // A NewIndex of -1 switches the dialog from making a document to resizing the one that
        // owns curPic.
        NewIndex = -1;
        auto d = std::make_unique<frmCreateNew>();
        d->Show(forms::vbModeless);
        return d;
    }
    // The fallback text tells a setting that was not written from one stored as something else.
    QString setting(const char* key) { return ModOPC::ReadOpt(QString::fromLatin1(key), QStringLiteral("unset")); }
    // An image without pixels passes, so the caller has to check the size separately.
    static bool allOf(const QImage& img, QRgb c)
    {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != c) return false;
        return true;
    }
};

TEST_F(CreateNewDialog, NewMakesABlankDocumentOfTheTypedSizeAndRemembersIt)
{
    // Puts a picture of another size in the host's temporary place. Were it used for the new
    // document, the 800 x 600 check below would fail.
    host.putTemp(30, 20, 0x123456);
    auto d = openNew();
    EXPECT_EQ(d->windowTitle(), text("frmCreateNew", 1));
    // With no size stored yet the fields start at 640 x 480. The second dialog at the end of the
    // test starts from the stored 800 x 600 instead.
    EXPECT_EQ(d->cX()->text(), QStringLiteral("640"));
    EXPECT_EQ(d->cY()->text(), QStringLiteral("480"));
    EXPECT_EQ(d->cX()->maxLength(), 4);
    EXPECT_FALSE(d->chkScale()->isVisible());
    const int slot = NewIndex;
    type(d->cX(), QStringLiteral("800"));
    type(d->cY(), QStringLiteral("600"));
    click(d->btnOK());
    EXPECT_FALSE(d->isLoaded());
    ASSERT_GT(host.docs().size(), size_t(slot));
    document::frmRis* made = host.docs()[size_t(slot)];
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, d->created());
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->slot(), slot);
    const QImage img = made->im().Image();
    EXPECT_EQ(img.size(), QSize(800, 600));
    EXPECT_TRUE(allOf(img.convertToFormat(QImage::Format_RGB32), rgb(kSecondary))) << "blank, in the secondary colour";
    EXPECT_FALSE(made->bIsEdit);
    EXPECT_FALSE(made->CANU);
    EXPECT_EQ(setting("cX"), QStringLiteral("800"));
    EXPECT_EQ(setting("cY"), QStringLiteral("600"));
    EXPECT_EQ(boxes.count(), 0u);

    auto next = openNew();
    EXPECT_EQ(next->cX()->text(), QStringLiteral("800"));
    EXPECT_EQ(next->cY()->text(), QStringLiteral("600"));
}

TEST_F(CreateNewDialog, ANumberWithAnExponentIsTakenAndStoredAsTyped)
{
    auto d = openNew();
    const int slot = NewIndex;
    // The number is read as a floating-point text, so "1e3" makes 1000 pixels, while the settings
    // receive the characters as typed and not the rounded result.
    type(d->cX(), QStringLiteral("1e3"));
    type(d->cY(), QStringLiteral("2.5")); // halves to even: 2
    click(d->btnOK());
    document::frmRis* made = host.docs().at(size_t(slot));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->im().Image().size(), QSize(1000, 2));
    EXPECT_EQ(setting("cX"), QStringLiteral("1e3"));
    EXPECT_EQ(setting("cY"), QStringLiteral("2.5"));
}

TEST_F(CreateNewDialog, SizesThatMakeNoPictureAreRefusedAndNothingIsWritten)
{
    // Either side alone is enough to refuse: in some pairs the width is bad, in others the height.
    // Since cX must stay unset even when only the height is bad, both numbers have to be checked
    // before either is stored. "0.4" is refused because it rounds to 0.
    const std::pair<const char*, const char*> sizes[] = {
        {"abc", "100"}, {"100", "abc"}, {"0", "100"}, {"100", "-5"}, {"9e99", "10"}, {"", "10"},
        {"0.4", "10"}, {"1e5", "1e5"}, // 40 GB: more than a picture can hold
    };
    for (bool setSize : {false, true}) {
        open(distinct(5, 3));
        for (const auto& [w, h] : sizes) {
            const std::string what = std::string(w) + " x " + h + (setSize ? ", set size" : ", new");
            // With set size this pair passes the dialog's number check and is stored before the
            // document refuses it, so the "unset" checks below would not hold.
            // SetSizeOnADocumentThatClosedOrCannotHoldTheSize covers it.
            if (setSize && std::string(w) == "1e5") continue; // the document's own check (error 7)
            boxes.clear();
            const size_t before = host.docs().size();
            auto d = setSize ? openSetSize(im()) : openNew();
            type(d->cX(), QString::fromLatin1(w));
            type(d->cY(), QString::fromLatin1(h));
            click(d->btnOK());
            ASSERT_EQ(boxes.count(), 1u) << what;
            EXPECT_EQ(boxes.last().prompt, text("frmCreateNew", 5)) << what;
            EXPECT_EQ(boxes.last().title, text("frmCreateNew", 6)) << what;
            EXPECT_EQ(boxes.last().icon(), forms::vbCritical) << what;
            EXPECT_TRUE(d->isLoaded()) << "the dialog stays open: " << what;
            EXPECT_EQ(d->cX()->text(), QString::fromLatin1(w)) << what;
            EXPECT_EQ(setting("cX"), QStringLiteral("unset")) << what;
            EXPECT_EQ(setting("cY"), QStringLiteral("unset")) << what;
            if (!setSize) {
                EXPECT_EQ(d->created(), nullptr) << what;
                // An empty slot has two forms: the list may not reach that far, or it may hold a
                // null there. The list may grow to include the claimed slot but not beyond it.
                // NewIndex is -1 for set size, and as a size_t that would be huge, hence the
                // guard.
                EXPECT_TRUE(host.docs().size() <= size_t(NewIndex) || !host.docs()[size_t(NewIndex)]) << what;
                EXPECT_LE(host.docs().size(), std::max(before, size_t(NewIndex) + 1)) << what;
            }
            EXPECT_EQ(picture().size(), QSize(5, 3)) << what;
            EXPECT_FALSE(doc->bIsEdit) << what;
        }
        close();
    }
}

TEST_F(CreateNewDialog, CancelLeavesTheRaisedSlotEmpty)
{
    for (bool closeBox : {false, true}) {
        auto d = openNew();
        const int slot = NewIndex;
        type(d->cX(), QStringLiteral("50"));
        if (closeBox)
            d->close();
        else
            click(d->btnCancel());
        EXPECT_FALSE(d->isLoaded());
        EXPECT_EQ(host.DocTop(), slot) << "DocTop stays raised";
        EXPECT_TRUE(host.docs().size() <= size_t(slot) || !host.docs()[size_t(slot)]);
        EXPECT_EQ(setting("cX"), QStringLiteral("unset"));
    }
    // The next New takes the slot after the empty one.
    const int before = host.DocTop();
    auto d = openNew();
    click(d->btnOK());
    EXPECT_EQ(d->created()->slot(), before + 1);
}

TEST_F(CreateNewDialog, DocumentsOpenedMeanwhileKeepTheirSlots)
{
    auto d = openNew();
    const int slot = NewIndex;
    // The capture lands above the slot the dialog holds. OK must therefore use the slot it was
    // opened with and not the current DocTop, or it would displace the capture.
    document::frmRis* capture = host.newDocument(distinct(7, 7)); // takes DocTop + 1
    ASSERT_EQ(capture->slot(), slot + 1);
    type(d->cX(), QStringLiteral("20"));
    type(d->cY(), QStringLiteral("10"));
    click(d->btnOK());
    EXPECT_EQ(host.docs()[size_t(slot)], d->created());
    EXPECT_EQ(host.docs()[size_t(slot + 1)], capture);
    EXPECT_EQ(capture->im().Image().size(), QSize(7, 7));
    EXPECT_EQ(d->created()->im().Image().size(), QSize(20, 10));

    // A window that sits in the kept slot itself keeps it; the new picture goes to the top.
    auto e = openNew();
    const int kept = NewIndex;
    // The temporary picture supplies the 3 x 3 content of the window that NewDocAt places in the
    // slot the dialog is holding.
    host.putTemp(distinct(3, 3));
    document::frmRis* squatter = document::frmRis::NewDocAt(host, kept);
    squatter->Show();
    click(e->btnOK());
    ASSERT_NE(e->created(), nullptr);
    EXPECT_EQ(host.docs()[size_t(kept)], squatter);
    EXPECT_EQ(squatter->im().Image().size(), QSize(3, 3));
    // The dialog falls back to a slot above the occupied one, and DocTop must rise to it so that
    // the next New does not claim the same slot.
    EXPECT_GT(e->created()->slot(), kept);
    EXPECT_EQ(host.docs()[size_t(e->created()->slot())], e->created());
    EXPECT_EQ(host.DocTop(), e->created()->slot());
}

TEST_F(CreateNewDialog, SetSizeOffersThePicturesSizeAndTheStretchBox)
{
    open(distinct(5, 3));
    auto d = openSetSize(im());
    EXPECT_EQ(d->cX()->text(), QStringLiteral("5"));
    EXPECT_EQ(d->cY()->text(), QStringLiteral("3"));
    EXPECT_TRUE(d->chkScale()->isVisible());
    EXPECT_FALSE(d->chkScale()->isChecked());
    EXPECT_EQ(d->chkScale()->text(), text("frmCreateNew", 2));
    EXPECT_EQ(d->btnOK()->Caption(), text("frmCreateNew", 3));
    EXPECT_EQ(d->btnCancel()->Caption(), text("frmCreateNew", 4));
    EXPECT_EQ(d->targetDocument(), doc);
    // Opening New changes NewIndex while the set-size dialog is still up; that one was already
    // laid out. The two are compared because the row of the stretch box, 195 twips (13 pixels at
    // 96 dpi), should be the whole difference in height and in the position of OK.
    auto n = openNew();
    EXPECT_EQ(d->height() - n->height(), forms::twipsToPixels(195)) << "New has no stretch box";
    EXPECT_EQ(d->btnOK()->y() - n->btnOK()->y(), forms::twipsToPixels(195));
}

TEST_F(CreateNewDialog, SetSizeStretchesOrExtendsThePictureItWasOpenedOn)
{
    const QImage pic = distinct(5, 3);
    document::frmRis& first = open(pic);
    auto d = openSetSize(first.im());
    // The new document is now the latest one, so a dialog that looked up the active document on OK
    // would resize the wrong picture.
    document::frmRis* other = host.newDocument(distinct(4, 4)); // a capture while the dialog is up
    type(d->cX(), QStringLiteral("10"));
    type(d->cY(), QStringLiteral("6"));
    QTest::mouseClick(d->chkScale(), Qt::LeftButton);
    ASSERT_TRUE(d->chkScale()->isChecked());
    click(d->btnOK());
    EXPECT_FALSE(d->isLoaded());
    EXPECT_EQ(boxes.count(), 0u);
    const QImage stretched = first.im().Image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(stretched.size(), QSize(10, 6));
    int wrong = 0;
    // Doubling 5 x 3 to 10 x 6 repeats each old pixel in a 2 x 2 block: new pixel (7, 5) comes
    // from old pixel (3, 2).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) wrong += stretched.pixel(x, y) != pic.pixel(x / 2, y / 2);
    EXPECT_EQ(wrong, 0) << "2 x 2 blocks of the old pixels";
    EXPECT_TRUE(first.bIsEdit);
    EXPECT_EQ(other->im().Image().size(), QSize(4, 4)) << "the active document is not the one";
    EXPECT_FALSE(other->bIsEdit);
    EXPECT_EQ(setting("cX"), QStringLiteral("10"));

    // Unticked: the canvas is cut at the bottom and grows at the right in the secondary colour.
    auto e = openSetSize(first.im());
    type(e->cX(), QStringLiteral("12"));
    type(e->cY(), QStringLiteral("4"));
    click(e->btnOK());
    const QImage canvas = first.im().Image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(canvas.size(), QSize(12, 4));
    wrong = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) wrong += canvas.pixel(x, y) != (x < 10 ? stretched.pixel(x, y) : rgb(kSecondary));
    EXPECT_EQ(wrong, 0);
}

TEST_F(CreateNewDialog, SetSizeOnADocumentThatClosedOrCannotHoldTheSize)
{
    const QImage pic = distinct(5, 3);
    open(pic);
    // Too large for the drawing layer: the document refuses before it changes anything; the
    // texts stay typed in the settings, as written before the call.
    auto d = openSetSize(im());
    type(d->cX(), QStringLiteral("1e5"));
    type(d->cY(), QStringLiteral("1e5"));
    QTest::mouseClick(d->chkScale(), Qt::LeftButton);
    click(d->btnOK());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, text("frmCreateNew", 5));
    EXPECT_TRUE(d->isLoaded());
    EXPECT_EQ(differingPixels(picture(), pic), 0);
    EXPECT_FALSE(doc->bIsEdit);
    EXPECT_FALSE(doc->CANU);
    EXPECT_EQ(setting("cX"), QStringLiteral("1e5"));
    // The refused dialog is still loaded, so it is closed by hand before the next one opens on the
    // same picture.
    d->Unload();

    // Closed while the dialog was up: OK closes the dialog and touches nothing.
    auto e = openSetSize(im());
    close();
    // Drops the message of the refused size above, so the count of 0 speaks for this click alone.
    boxes.clear();
    type(e->cX(), QStringLiteral("8"));
    click(e->btnOK());
    EXPECT_FALSE(e->isLoaded());
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(CreateNewDialog, CentredOnThePointerAndWholeOnTheScreen)
{
    const RECT screen{0, 0, 1024, 768};
    desktop::setVirtualScreenOverride(&screen);
    struct Case {
        QPoint pointer;
        bool setSize;
    };
    // The pointers lie near the top right corner, near the bottom left corner and well inside the
    // screen. The first two force the dialog to be pushed back on both axes, the last leaves it
    // centred on the pointer.
    for (const Case& c : {Case{{1020, 10}, false}, Case{{1020, 10}, true}, Case{{2, 766}, false}, Case{{500, 400}, true}}) {
        QCursor::setPos(c.pointer);
        // Confirms that the platform really moved the pointer; otherwise the placement checks
        // would test some other position.
        ASSERT_EQ(QCursor::pos(), c.pointer);
        open(distinct(5, 3));
        auto d = c.setSize ? openSetSize(im()) : openNew();
        const QRect f = d->frameGeometry();
        const std::string what = std::to_string(c.pointer.x()) + "," + std::to_string(c.pointer.y());
        if (c.pointer.x() > 900) {
            // QRect::right() is the last column inside the rectangle, left + width - 1, so one is
            // added to get the edge. The same goes for bottom().
            EXPECT_EQ(f.right() + 1, 1024) << what;
        } else if (c.pointer.x() < 100) {
            EXPECT_EQ(f.left(), 0) << what;
        } else {
            // Halving an odd width or height can shift the centre by a pixel on each axis, which
            // allows a combined distance of 2.
            EXPECT_LE((f.center() - c.pointer).manhattanLength(), 2) << what;
        }
        if (c.pointer.y() < 100) {
            EXPECT_EQ(f.top(), 0) << what;
        } else if (c.pointer.y() > 700) {
            EXPECT_EQ(f.bottom() + 1, 768) << what;
        }
        close();
    }
}

} // namespace

namespace {

// Enter is OK while OK can be pressed, Escape is Cancel, in each of the three dialogs.
TEST_F(CreateNewDialog, EnterAndEscapeInTheThreeDialogs)
{
    auto n = openNew();
    const int slot = NewIndex;
    type(n->cX(), QStringLiteral("30"));
    type(n->cY(), QStringLiteral("20"));
    QTest::keyClick(n->cY(), Qt::Key_Return);
    EXPECT_FALSE(n->isLoaded());
    ASSERT_NE(n->created(), nullptr);
    EXPECT_EQ(n->created()->slot(), slot);
    EXPECT_EQ(n->created()->im().Image().size(), QSize(30, 20));
    auto gone = openNew();
    QTest::keyClick(gone->cX(), Qt::Key_Escape);
    EXPECT_FALSE(gone->isLoaded());
    EXPECT_EQ(gone->created(), nullptr);

    // A single pixel makes 50 % too small and 100 % just large enough, so the loop meets OK once
    // greyed and once enabled.
    open(distinct(1, 1));
    curPic = &im();
    for (int percent : {50, 100}) {
        frmScale s;
        s.tip = 0;
        s.SizePic(5930, 3770);
        s.Run();
        s.Show(forms::vbModeless);
        s.Ch()->setValue(percent);
        QTest::keyClick(s.Ch(), Qt::Key_Return);
        // At 50 % Enter must leave the dialog open with -10 in ScaleResult, and Escape then closes
        // it. At 100 % Enter has already closed it with 100, so the Escape step is skipped.
        EXPECT_EQ(s.isLoaded(), percent < 100) << "OK greyed: Enter does nothing";
        EXPECT_EQ(ScaleResult, percent < 100 ? -10 : 100);
        if (s.isLoaded()) {
            QTest::keyClick(s.Ch(), Qt::Key_Escape);
            EXPECT_FALSE(s.isLoaded());
            EXPECT_EQ(ScaleResult, -10);
        }
    }

    for (auto key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmZaliv z;
        z.Show(forms::vbModeless);
        // The key goes to an option button and not to the window, so the dialog has to catch it
        // from the control that has it. Enter leaves Top at the design choice 1, Escape leaves the
        // -10 set on loading.
        QTest::keyClick(z.Option1(), key);
        EXPECT_FALSE(z.isLoaded());
        EXPECT_EQ(GradParams.Top, key == Qt::Key_Return ? 1 : -10);
    }
}

} // namespace
