// The brightness and contrast dialog on the offscreen platform, driven by its controls: the
// preview box's size, the labels of the scroll positions, the preview following every change
// and a dragged thumb, OK on the picture and on a floating selection, the default button,
// Cancel and the close box, a buffer that cannot be made, and a document opened while the
// dialog is up.
#include "document/frmBC.h"

#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "controls/picLogo.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/Events.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/BrightnessMap.h"
#include "tests/support/DrawingFixture.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

using document::frmBC;
using document::frmRisProbe;
using testing_support::brightnessMapped;
using testing_support::differingPixels;

namespace {

// Every pixel its own colour, all bytes well inside 0..255 so that a mapping changes them.
QImage gradient(int w, int h)
{
    // Each byte stays within 30..229: pixel (10, 4) gets red 70 + 30 = 100, green 20 + 30 = 50 and
    // blue 42 + 30 = 72.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 7) % 200 + 30, (y * 5) % 200 + 30, ((x + y) * 3) % 200 + 30));
    return img;
}

class BrightnessDialog : public testing_support::DrawingTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because `home` is used right after it. The language file
        // must be in place before LoadLanguage, and the section number can be looked up only once
        // the texts are loaded.
        DrawingTest::SetUp();
        ASSERT_TRUE(home.addLanguageFile());
        modLanguage::LoadLanguage();
        section = modLanguage::LngFormIndex(QStringLiteral("frmBC"));
        // Errors raised inside event handlers end up here instead of in the test body, so a test
        // sees them only through `errors`.
        forms::setEventErrorHandler([this](int n, const QString& d) { errors.push_back({n, d}); });
    }
    void TearDown() override
    {
        // The fault hook and curPic outlive a single test. The hooks set below capture locals by
        // reference and curPic points into a document, so both are reset before the base fixture
        // takes its things down.
        frmBC::setBufferFault({});
        curPic = nullptr;
        DrawingTest::TearDown();
        // The message is built only when the check fails, and then `errors` has at least one
        // entry, so front() is valid.
        EXPECT_TRUE(unexpectedErrorsOk || errors.empty()) << "an event raised error " << errors.front().first;
    }
    // The dialog on `target` (curPic), shown modeless.
    std::unique_ptr<frmBC> openOn(forms::PictureBox& target)
    {
        // curPic has to be set before the dialog is made and shown, since the dialog gets its
        // target from there and not from an argument.
        curPic = &target;
        auto d = std::make_unique<frmBC>();
        d->Show(forms::vbModeless);
        return d;
    }
    QString text(int n) const { return modLanguage::LngText(static_cast<vb::Integer>(n), section); }
    static void click(controls::TarvelinBtn* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // What the preview box shows inside its border.
    static QImage preview(frmBC& d) { return d.Pic()->canvas().windowImage(); }

    vb::Long section = 0;
    std::vector<std::pair<int, QString>> errors;
    // Set by a test that provokes errors on purpose; TearDown then accepts a filled `errors`, and
    // the test checks the entries itself.
    bool unexpectedErrorsOk = false;
};

} // namespace

TEST_F(BrightnessDialog, FaceAndAPreviewBoxOfASmallTarget)
{
    open(gradient(100, 50));
    auto d = openOn(im());
    ASSERT_TRUE(d->isLoaded());
    EXPECT_EQ(d->windowTitle(), text(1));
    EXPECT_EQ(d->btnOK()->Caption(), text(3));
    EXPECT_EQ(d->btnCancel()->Caption(), text(4));
    EXPECT_EQ(d->BtnDefault()->Caption(), text(5));
    EXPECT_EQ(d->picLogo1()->Caption(), text(2));
    EXPECT_EQ(d->lblContrastAmount()->text(), text(6) + QStringLiteral(": 1"));
    EXPECT_EQ(d->lblBrightnessAmount()->text(), text(7) + QStringLiteral(": 0"));
    EXPECT_EQ(d->hscContrast()->minimum(), 0);
    EXPECT_EQ(d->hscContrast()->maximum(), 200);
    EXPECT_EQ(d->hscContrast()->pageStep(), 40);
    // The middle of 0..200 stands for contrast 1, and below, the middle of 0..510 stands for
    // brightness 0, so both bars start at "no change".
    EXPECT_EQ(d->hscContrast()->value(), 100);
    EXPECT_EQ(d->hscBrightness()->maximum(), 510);
    EXPECT_EQ(d->hscBrightness()->pageStep(), 64);
    EXPECT_EQ(d->hscBrightness()->value(), 255);
    // The picture and the border: 104 x 54 pixels.
    EXPECT_EQ(d->Pic()->width(), 104);
    // 50 rows plus two border pixels above and two below make 54.
    EXPECT_EQ(d->Pic()->height(), 54);
    EXPECT_EQ(preview(*d), picture()) << "at the default positions the preview is the picture";
    EXPECT_FALSE(doc->bIsEdit);
}

TEST_F(BrightnessDialog, LabelsOfTheScrollPositions)
{
    open(gradient(20, 10));
    auto d = openOn(im());
    // From 100 up, each position adds 0.04: 101 gives 1.04 and 200 gives 5. Below 100 the factor
    // is the reciprocal of the mirrored position: 75 gives 1 / (1 + 25 x 0.04) = 0.5. The label
    // rounds to three decimals, so 1 / 1.04 at 99 reads 0.962.
    const std::pair<int, const char*> contrast[] = {{0, "0.2"}, {75, "0.5"}, {99, "0.962"}, {100, "1"}, {101, "1.04"}, {200, "5"}};
    for (const auto& [v, shown] : contrast) {
        d->hscContrast()->setValue(v);
        EXPECT_EQ(d->lblContrastAmount()->text(), text(6) + QStringLiteral(": ") + QLatin1String(shown)) << v;
    }
    // Brightness is the position less 255, so 300 reads 45.
    const std::pair<int, const char*> brightness[] = {{0, "-255"}, {510, "255"}, {255, "0"}, {300, "45"}};
    for (const auto& [v, shown] : brightness) {
        d->hscBrightness()->setValue(v);
        EXPECT_EQ(d->lblBrightnessAmount()->text(), text(7) + QStringLiteral(": ") + QLatin1String(shown)) << v;
    }
}

TEST_F(BrightnessDialog, ThePreviewFollowsEveryChangeOfTheVisiblePart)
{
    const QImage pic = gradient(400, 300);
    open(pic);
    auto d = openOn(im());
    // 4095 x 2175 twips with a border of two pixels: 269 x 141 pixels of the picture's top left.
    ASSERT_EQ(preview(*d).size(), QSize(269, 141));
    // The box shows the picture unscaled from its top left corner, so a plain crop is what the
    // mapping is compared with.
    const QImage visible = pic.copy(0, 0, 269, 141);
    struct Step {
        const char* how;
        std::function<void()> act;
        double contrast;
        int brightness;
    };
    QScrollBar* c = d->hscContrast();
    QScrollBar* b = d->hscBrightness();
    // The steps build on each other and must stay in this order. From 200 a page of 40 leads to
    // 160, which is 1 + 60 x 0.04 = 3.4, and a single step to 159, which is 3.36. Brightness keeps
    // -155 in the last step because only the contrast bar moves there.
    const Step steps[] = {
        {"contrast 200", [&] { c->setValue(200); }, 5.0, 0},
        {"a page to the left", [&] { c->triggerAction(QAbstractSlider::SliderPageStepSub); }, 3.4, 0},
        {"a step to the left", [&] { c->triggerAction(QAbstractSlider::SliderSingleStepSub); }, 3.36, 0},
        {"brightness dragged to 300", [&] {
             b->setSliderDown(true);
             b->setSliderPosition(300);
         }, 3.36, 45},
        {"dragged on to 100", [&] { b->setSliderPosition(100); }, 3.36, -155},
        {"contrast 0", [&] {
             b->setSliderDown(false);
             c->setValue(0);
         }, 0.2, -155},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_DOUBLE_EQ(d->adjuster().Contrast(), s.contrast) << s.how;
        EXPECT_EQ(d->adjuster().Brightness(), s.brightness) << s.how;
        // The preview is compared after every step, also while the thumb is still held down, so a
        // preview that waited for the release would fail here.
        EXPECT_EQ(differingPixels(preview(*d), brightnessMapped(visible, d->adjuster().Contrast(), s.brightness)), 0) << s.how;
    }
    EXPECT_EQ(differingPixels(picture(), pic), 0) << "the picture is unchanged until OK";
    EXPECT_FALSE(doc->bIsEdit);
}

TEST_F(BrightnessDialog, OkMapsEveryPixelOfAPictureLargerThanThePreview)
{
    const QImage pic = gradient(400, 300);
    open(pic);
    auto d = openOn(im());
    // Position 150 is contrast 1 + 50 x 0.04 = 3, and 275 is brightness 20.
    d->hscContrast()->setValue(150);
    d->hscBrightness()->setValue(275);
    click(d->btnOK());
    EXPECT_FALSE(d->isLoaded());
    // OK releases both buffers as the dialog unloads, not only when the object is destroyed.
    EXPECT_EQ(d->sourceBuffer(), nullptr);
    EXPECT_EQ(d->resultBuffer(), nullptr);
    // The comparison covers all 400 x 300 pixels, though the preview held only the top left 269 x
    // 141; OK therefore can't just reuse the preview's result.
    EXPECT_EQ(differingPixels(picture(), brightnessMapped(pic, 3.0, 20)), 0);
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_TRUE(doc->CANU);
}

TEST_F(BrightnessDialog, OkAtTheDefaultPositionsKeepsEveryPixelYetModifies)
{
    const QImage pic = gradient(50, 40);
    open(pic);
    auto d = openOn(im());
    click(d->btnOK());
    EXPECT_FALSE(d->isLoaded());
    EXPECT_EQ(differingPixels(picture(), pic), 0);
    // Contrast 1 and brightness 0 alter no pixel, yet OK still marks the document as modified and
    // makes undo available.
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_TRUE(doc->CANU);
}

TEST_F(BrightnessDialog, OkOnALiftedSelectionMapsOnlyTheSelection)
{
    const QImage pic = gradient(64, 48);
    open(pic);
    select(QPointF(10, 8), QPointF(30, 20));
    forms::PictureBox& sel = doc->oblast();
    ASSERT_FALSE(sel.isHidden());
    // Taken before the dialog opens, as the expected result is mapped from the selection's
    // original pixels.
    const QImage before = sel.Image();
    frmRisProbe probe(*doc);
    const vb::Integer opBefore = probe.lastOp();
    auto d = openOn(sel);
    // Position 0 is the reciprocal of 5, contrast 0.2.
    d->hscContrast()->setValue(0);
    click(d->btnOK());
    EXPECT_EQ(differingPixels(sel.Image(), brightnessMapped(before, 0.2, 0)), 0);
    EXPECT_EQ(differingPixels(picture(), pic), 0) << "the picture under the selection is as it was";
    EXPECT_EQ(sel.Tag, QString()) << "still lifted";
    EXPECT_TRUE(doc->CANU) << "the checkpoint";
    EXPECT_EQ(probe.lastOp(), opBefore) << "no snapshot for a selection";
}

TEST_F(BrightnessDialog, DefaultButtonGoesBackToOneAndZero)
{
    const QImage pic = gradient(60, 30);
    open(pic);
    auto d = openOn(im());
    d->hscContrast()->setValue(30);
    d->hscBrightness()->setValue(17);
    // Guards the test: without a visible change first, the equality after the default button would
    // prove nothing.
    ASSERT_GT(differingPixels(preview(*d), pic), 0);
    click(d->BtnDefault());
    EXPECT_EQ(d->hscContrast()->value(), 100);
    EXPECT_EQ(d->hscBrightness()->value(), 255);
    EXPECT_EQ(d->lblContrastAmount()->text(), text(6) + QStringLiteral(": 1"));
    EXPECT_EQ(d->lblBrightnessAmount()->text(), text(7) + QStringLiteral(": 0"));
    EXPECT_EQ(differingPixels(preview(*d), pic), 0);
    EXPECT_TRUE(d->isLoaded());
}

TEST_F(BrightnessDialog, CancelAndTheCloseBoxChangeNothing)
{
    const QImage pic = gradient(60, 30);
    // Both ways out get a document of their own, closed at the end of the round, so the flags
    // checked are never left over from the other way.
    for (bool closeBox : {false, true}) {
        open(pic);
        auto d = openOn(im());
        d->hscBrightness()->setValue(400);
        if (closeBox) d->close();
        else click(d->btnCancel());
        EXPECT_FALSE(d->isLoaded()) << closeBox;
        EXPECT_EQ(d->sourceBuffer(), nullptr);
        EXPECT_EQ(differingPixels(picture(), pic), 0) << closeBox;
        EXPECT_FALSE(doc->bIsEdit) << closeBox;
        EXPECT_FALSE(doc->CANU) << closeBox;
        close();
    }
}

TEST_F(BrightnessDialog, ABufferThatCannotBeMadeShowsOutOfMemoryAndChangesNothing)
{
    const QImage pic = gradient(400, 300);
    open(pic);
    // The errors below are intended, so TearDown must not count them as failures.
    unexpectedErrorsOk = true;
    // At load: the preview's buffers. The dialog closes itself.
    for (int which : {0, 1}) {
        errors.clear();
        int asked = 0;
        // The hook fails exactly one request, the one numbered `which`: 0 refuses the first
        // buffer, 1 lets the first through and refuses the second.
        frmBC::setBufferFault([&](vb::Long, vb::Long) { return asked++ == which; });
        auto d = openOn(im());
        EXPECT_FALSE(d->isLoaded()) << which;
        ASSERT_EQ(errors.size(), 1u) << which;
        EXPECT_EQ(errors[0].first, 7);
        EXPECT_EQ(errors[0].second, QStringLiteral("Out of memory"));
    }
    // At OK: the whole picture's buffers (the picture's size). The dialog stays open.
    for (int which : {0, 1}) {
        errors.clear();
        // The hook of the previous round has to go first, or the dialog could not load its preview
        // buffers.
        frmBC::setBufferFault({});
        auto d = openOn(im());
        ASSERT_TRUE(d->isLoaded());
        d->hscContrast()->setValue(180);
        int asked = 0;
        // The size test stands before the counter, so requests of other sizes are not counted and
        // `which` picks between the two buffers of the whole picture.
        frmBC::setBufferFault([&](vb::Long w, vb::Long h) { return w == 400 && h == 300 && asked++ == which; });
        click(d->btnOK());
        EXPECT_TRUE(d->isLoaded()) << which;
        ASSERT_EQ(errors.size(), 1u) << which;
        EXPECT_EQ(errors[0].first, 7);
        EXPECT_EQ(differingPixels(picture(), pic), 0);
        EXPECT_FALSE(doc->bIsEdit) << "no checkpoint";
        EXPECT_FALSE(doc->CANU);
        // Once the memory is there, OK works.
        frmBC::setBufferFault({});
        // The same dialog is used again: the failed attempt left it usable, with position 180
        // still giving 1 + 80 x 0.04 = 4.2.
        click(d->btnOK());
        EXPECT_FALSE(d->isLoaded());
        EXPECT_EQ(differingPixels(picture(), brightnessMapped(pic, 4.2, 0)), 0);
        EXPECT_TRUE(doc->bIsEdit);
        close();
        open(pic);
    }
}

TEST_F(BrightnessDialog, ADocumentOpenedMeanwhileLeavesOkOnTheFirst)
{
    // The second picture differs in size and is mirrored, so a result written to the wrong
    // document can't pass unnoticed.
    const QImage first = gradient(80, 60), second = gradient(70, 50).mirrored(true, false);
    document::frmRis* a = &open(first);
    auto d = openOn(im());
    d->hscBrightness()->setValue(355);
    // A capture opens a document, which becomes the active one; curPic moves on with a
    // command on it.
    document::frmRis* b = host.newDocument(second);
    ASSERT_EQ(host.ActiveDocument(), b);
    curPic = &b->im();
    // Both the active document and curPic now point at `b`; the dialog must still use the target
    // it took when it opened.
    click(d->btnOK());
    EXPECT_EQ(differingPixels(a->im().Image(), brightnessMapped(first, 1.0, 100)), 0);
    EXPECT_TRUE(a->bIsEdit);
    EXPECT_EQ(differingPixels(b->im().Image(), second), 0);
    EXPECT_FALSE(b->bIsEdit);
}

TEST_F(BrightnessDialog, ADocumentClosedMeanwhileGetsNothing)
{
    open(gradient(40, 30));
    auto d = openOn(im());
    close();
    doc = nullptr;
    // Runs the pending deletions, so the document is really gone, not merely closed, when OK is
    // clicked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    click(d->btnOK());
    EXPECT_FALSE(d->isLoaded());
}

// Enter is OK, Escape is Cancel.
TEST_F(BrightnessDialog, EnterMapsThePictureAndEscapeChangesNothing)
{
    const QImage pic = gradient(60, 30);
    for (bool enter : {true, false}) {
        open(pic);
        auto d = openOn(im());
        // Position 510 is the largest shift, +255, so a mapped picture can't be mistaken for the
        // original.
        d->hscBrightness()->setValue(510);
        // The key goes to the scroll bar and not to a button, so it must take effect from
        // whichever control has the focus.
        QTest::keyClick(d->hscContrast(), enter ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(d->isLoaded()) << enter;
        EXPECT_EQ(differingPixels(picture(), pic) > 0, enter) << enter;
        EXPECT_EQ(doc->bIsEdit, enter) << enter;
        close();
    }
}
