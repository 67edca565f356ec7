// The Picture menu's commands and New in the real main window on the offscreen platform, their
// dialogs scripted through the one way they are shown: the target each command takes, the
// percentage turned into pixels, the preview sized for the canvas, the question before a
// clear, the delayed capture stopped by the commands that open a dialog, no document, and the
// document a command started on while another one opens or it closes under the dialog.
#include "app/CurPic.h"
#include "app/Main.h"
#include "base/modLanguage.h"
#include "document/PictureParams.h"
#include "document/frmCreateNew.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/Menu.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/LoadedMain.h"
#include "tests/support/MainWindowTest.h"
#include "controls/TarvelinBtn.h"

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using document::PictureDialog;
using testing_support::LoadedMain;

namespace {

// What a dialog saw as it was shown.
struct Shown {
    PictureDialog which;
    vb::Integer tip;
    // A copy of the global curPic at the moment the dialog shows; a command that set its target
    // only afterwards would leave a wrong or null pointer here.
    forms::PictureBox* target;
    vb::Single picWidth, picHeight;
    // -1 when the size of an existing picture is being set, otherwise the slot given out to the
    // document that New is about to make.
    vb::Integer newIndex;
};

// A picture whose every pixel differs from its neighbours.
QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // qRgb keeps the low eight bits of each channel, so larger pictures wrap: at x = 19 red is
    // 770, stored as 2. Neighbours still differ, because a step of 40 or 60 is never a multiple of
    // 256.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(40 * x + 10, 60 * y + 20, 7 * (x + y)));
    return img;
}

// Replaces the showing of dialogs with a hook that first records the globals the command prepared,
// then writes the answers of a cancelled dialog, and last runs whileShown. A test therefore
// cancels by default and sets whileShown to answer or to change the documents in the meantime.
class PictureCommands : public LoadedMain {
protected:
    void SetUp() override
    {
        LoadedMain::SetUp();
        document::setPictureDialogShow([this](PictureDialog which, vb::Integer tip) {
            // The record is taken before the results below are overwritten, so it holds what the
            // command itself had set up.
            shown.push_back({which, tip, curPic, document::ScalePicWidth, document::ScalePicHeight, document::NewIndex});
            // What a user pressing Cancel leaves, unless the test answers.
            document::ScaleResult = -10;
            document::GradParams.Top = -10;
            document::RotParams.AntiAlias = document::RotCancelled;
            // Runs last so that its answer wins: a ScaleResult of 50 set here replaces the -10
            // written above.
            if (whileShown) whileShown(which);
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to go before the fixture does.
        document::setPictureDialogShow({});
        // curPic is a global and may still point at a picture box of this test's documents, which
        // must not reach the next test.
        curPic = nullptr;
        LoadedMain::TearDown();
    }

    // A document with the pattern as its picture, the active one.
    document::frmRis* patterned(int w, int h)
    {
        document::frmRis* doc = addDocument(w, h);
        doc->im().setPicture(pattern(w, h));
        // Cleared after the picture is in place, so that a true value seen later comes from the
        // command under test.
        doc->bIsEdit = false;
        return doc;
    }
    // A floating selection of w x h pattern pixels in the document.
    static forms::PictureBox& floatSelection(document::frmRis& doc, int w, int h)
    {
        forms::PictureBox& sel = doc.oblast();
        // With auto-size on, the box takes the size of the picture set next; a 5 x 3 pattern gives
        // a selection of 5 x 3.
        sel.setAutoSize(true);
        sel.setPicture(pattern(w, h));
        sel.show();
        return sel;
    }
    void choose(const char* item)
    {
        forms::Menu& i = m->menu(QString::fromLatin1(item));
        // In a helper this assertion only returns from choose, not from the test; the checks after
        // the call still run.
        ASSERT_TRUE(i.onClick) << item;
        // Calls the handler directly, so whether the item is enabled plays no part in these tests.
        i.onClick(i.Index());
    }
    // The inner size leaves the box's border out, so it can be compared with picture pixels.
    static QSize sizeOf(forms::PictureBox& box) { return {box.innerWidth(), box.innerHeight()}; }

    std::vector<Shown> shown;
    std::function<void(PictureDialog)> whileShown;
};

// Walked through by the test without a document, so an item added to the menu is covered there
// once it is named here.
const char* const kPictureItems[] = {"mScale",  "mHolstSize", "mRazm",  "mTormash", "mZerk",
                                     "mRot",    "mInvert",    "mBC",    "mClear",   "mGradient"};

} // namespace

TEST_F(PictureCommands, StretchAndCanvasSizeTurnThePercentageIntoPixelsOfTheTarget)
{
    struct Case {
        const char* item;
        vb::Integer percent;
        bool onSelection;
        QSize result; // of the target, from 5 x 3
    };
    const Case cases[] = {
        {"mScale", 50, false, {2, 2}},       // 2.5 and 1.5 go to the even neighbour
        {"mScale", 150, true, {8, 4}},       // 7.5 -> 8, 4.5 -> 4
        {"mHolstSize", 200, false, {10, 6}}, // no scaling: the old pixels stay at the top left
        {"mHolstSize", 70, true, {4, 2}},    // 3.5 -> 4, 2.1 -> 2
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " " << c.percent << (c.onSelection ? " on the selection" : ""));
        shown.clear();
        // With a selection the picture under it is 20 x 12, a size that no selection case
        // produces, so a command that hit the picture instead would show.
        document::frmRis* doc = patterned(c.onSelection ? 20 : 5, c.onSelection ? 12 : 3);
        forms::PictureBox& target = c.onSelection ? floatSelection(*doc, 5, 3) : doc->im();
        // A deep copy, because the command changes the box's own image while the old pixels are
        // still needed for the comparison.
        const QImage before = target.Image().copy();
        whileShown = [&](PictureDialog) { document::ScaleResult = c.percent; };
        choose(c.item);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].which, PictureDialog::Scale);
        // One dialog serves both commands and the tip tells them apart: 0 for stretching, 1 for
        // the canvas size.
        EXPECT_EQ(shown[0].tip, std::string(c.item) == "mScale" ? 0 : 1);
        EXPECT_EQ(shown[0].target, &target);
        EXPECT_EQ(sizeOf(target), c.result);
        if (c.onSelection) { EXPECT_EQ(sizeOf(doc->im()), QSize(20, 12)) << "the picture keeps its size"; }
        if (std::string(c.item) == "mHolstSize") {
            const QImage after = target.Image();
            // Only the area common to the old and the new size is compared: 5 x 3 pixels after 200
            // %, 4 x 2 after 70 %.
            for (int y = 0; y < std::min(3, c.result.height()); ++y)
                for (int x = 0; x < std::min(5, c.result.width()); ++x)
                    EXPECT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << "," << y;
        }
        EXPECT_TRUE(doc->bIsEdit);
    }
}

TEST_F(PictureCommands, ThePreviewIsSizedForTheModeAndTheCanvasPreviewHasThePicturesProportions)
{
    struct Case {
        const char* item;
        QSize picture;
        vb::Single width, height; // twips
    };
    // Stretch has a fixed preview whatever the picture. For the canvas the longer side decides: a
    // wide or square picture gets width 6500, a tall one height 4500, and the other side follows.
    // So 100 x 200 gives 4500 * 100 / 200 = 2250 wide, and 1 x 5000 gives 4500 / 5000 = 0.9.
    const Case cases[] = {
        {"mScale", {100, 200}, 5930, 3770},    {"mHolstSize", {40, 40}, 6500, 6500},
        {"mHolstSize", {100, 200}, 2250, 4500}, {"mHolstSize", {300, 100}, 6500, 6500.0f / 3},
        // the proportions as they are (the dialog keeps a pixel of a thin one)
        {"mHolstSize", {1, 5000}, 0.9f, 4500},  {"mHolstSize", {5000, 1}, 6500, 1.3f},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " " << c.picture.width() << " x " << c.picture.height());
        shown.clear();
        document::frmRis* doc = addDocument(c.picture.width(), c.picture.height());
        choose(c.item);
        ASSERT_EQ(shown.size(), 1u);
        // Compared with a float's tolerance, since a height such as 6500 / 3 has no exact value.
        EXPECT_FLOAT_EQ(shown[0].picWidth, c.width);
        EXPECT_FLOAT_EQ(shown[0].picHeight, c.height);
        // Cancelled: nothing changes.
        EXPECT_EQ(sizeOf(doc->im()), c.picture);
        EXPECT_FALSE(doc->bIsEdit);
        EXPECT_FALSE(doc->CANU);
    }
}

TEST_F(PictureCommands, ClearAsksAboutThePictureOrTheSelectionAndNoChangesNothing)
{
    load();
    // The clear fills with the secondary colour. 10, 200 and 30 are 0A, C8 and 1E in hex, which is
    // the 0x0AC81E expected of the pixels below; three different channels also reveal a swap of
    // red and blue.
    m->setClr2(RGB(10, 200, 30));
    for (const bool onSelection : {false, true}) {
        for (const int answer : {forms::vbNo, forms::vbYes}) {
            SCOPED_TRACE(testing::Message() << (onSelection ? "selection" : "picture") << " answer " << answer);
            boxes.clear();
            document::frmRis* doc = patterned(6, 4);
            forms::PictureBox& target = onSelection ? floatSelection(*doc, 3, 2) : doc->im();
            const QImage before = target.Image().copy();
            const QImage pictureBefore = doc->im().Image().copy();
            // Queued before the command runs, because the question is asked and answered inside
            // choose.
            boxes.answer({answer});
            m->Tim.setEnabled(true);
            choose("mClear");
            ASSERT_EQ(boxes.count(), 1u);
            // The wording follows the target: text 5 asks about the selection, text 1 about the
            // picture.
            EXPECT_EQ(boxes.last().prompt, modLanguage::LngText(onSelection ? 5 : 1, m->langSection));
            EXPECT_EQ(boxes.last().title, modLanguage::LngText(4, m->langSection));
            EXPECT_EQ(boxes.last().style, forms::vbYesNo + forms::vbQuestion);
            EXPECT_TRUE(m->Tim.Enabled()) << "the question does not stop a pending capture";
            EXPECT_TRUE(shown.empty());
            if (answer == forms::vbNo) {
                EXPECT_EQ(target.Image(), before);
                EXPECT_FALSE(doc->bIsEdit);
                EXPECT_FALSE(doc->CANU);
                continue;
            }
            // A common format and the mask leave only the colour to compare, whatever format or
            // alpha byte the box's image has.
            const QImage after = target.Image().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x) ASSERT_EQ(after.pixel(x, y) & 0xFFFFFF, 0x0AC81Eu) << x << "," << y;
            if (onSelection) { EXPECT_EQ(doc->im().Image(), pictureBefore) << "only the selection is cleared"; }
            EXPECT_TRUE(doc->bIsEdit);
            EXPECT_TRUE(doc->CANU);
        }
    }
}

TEST_F(PictureCommands, TheCommandsThatOpenADialogStopAPendingCaptureTheOthersDoNot)
{
    struct Case {
        const char* item;
        bool stopsTim;
        // Empty for commands that act without a dialog; the loop then checks that none was shown.
        std::optional<PictureDialog> dialog; // by the main window, or by the document it calls
    };
    const Case cases[] = {
        {"mScale", true, PictureDialog::Scale},
        {"mHolstSize", true, PictureDialog::Scale},
        {"mRazm", true, PictureDialog::CreateNew},
        {"mRot", true, PictureDialog::Rotate},
        {"mBC", true, PictureDialog::BrightnessContrast},
        {"mGradient", true, PictureDialog::Gradient},
        {"mTormash", false, std::nullopt},
        {"mZerk", false, std::nullopt},
        {"mInvert", false, std::nullopt},
        {"mClear", false, std::nullopt},
    };
    load();
    document::frmRis* doc = patterned(5, 3);
    forms::PictureBox& sel = floatSelection(*doc, 3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        shown.clear();
        // mClear asks its question even here, so it needs an answer; No leaves the selection
        // uncleared.
        if (std::string(c.item) == "mClear") boxes.answer({forms::vbNo});
        // Reset for each item, otherwise the pointer left by the previous command would satisfy
        // the check even if this one set nothing.
        curPic = nullptr;
        m->Tim.setEnabled(true);
        choose(c.item);
        EXPECT_EQ(m->Tim.Enabled(), !c.stopsTim);
        EXPECT_EQ(curPic, &sel) << "the floating selection is the target";
        if (c.dialog) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].which, *c.dialog);
            EXPECT_EQ(shown[0].target, &sel) << "curPic is set before the dialog shows";
            if (*c.dialog == PictureDialog::CreateNew) { EXPECT_EQ(shown[0].newIndex, -1) << "set size, not New"; }
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(PictureCommands, WithoutAnActiveDocumentEveryItemDoesNothing)
{
    load();
    const int top = m->DocTop();
    for (const char* item : kPictureItems) {
        SCOPED_TRACE(item);
        curPic = nullptr;
        // Switched on for each item: the dialog commands too have to notice the absent document
        // before they stop the capture.
        m->Tim.setEnabled(true);
        choose(item);
        EXPECT_TRUE(m->Tim.Enabled());
        EXPECT_EQ(curPic, nullptr);
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(m->DocTop(), top);
}

TEST_F(PictureCommands, ACommandStaysOnTheDocumentItStartedOnAndAClosedOneGetsNothing)
{
    enum class Meanwhile { AnotherOpens, ItCloses };
    struct Case {
        const char* item;
        Meanwhile meanwhile;
    };
    const Case cases[] = {
        {"mScale", Meanwhile::AnotherOpens}, {"mHolstSize", Meanwhile::AnotherOpens}, {"mClear", Meanwhile::AnotherOpens},
        {"mScale", Meanwhile::ItCloses},     {"mHolstSize", Meanwhile::ItCloses},     {"mClear", Meanwhile::ItCloses},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << (c.meanwhile == Meanwhile::ItCloses ? ", it closes" : ", another opens"));
        // A QPointer turns null when its document is deleted, so the checks can ask whether the
        // document is still there without touching freed memory.
        QPointer<document::frmRis> first = patterned(5, 3);
        QPointer<document::frmRis> other;
        // What a capture (or a handed-over file) does while the dialog or the box is up: a new
        // document becomes the active one, and the next command points curPic at it.
        auto meanwhile = [&] {
            if (c.meanwhile == Meanwhile::ItCloses) {
                // Marked as unedited before Unload, so the document closes as one with nothing to
                // save.
                first->bIsEdit = false;
                first->Unload();
            }
            other = patterned(9, 7);
            SetCurPic(*other);
            // An accepted 50 % rather than a cancel, so the command goes on to its change. Applied
            // to the wrong document it would turn 9 x 7 into 4 x 4, which the size check below
            // catches.
            document::ScaleResult = 50;
        };
        whileShown = [&](PictureDialog) { meanwhile(); };
        // mClear waits in a message box and the other two in a dialog; with both hooks set, the
        // same events happen under either.
        boxes.whileOpen = [&](const forms::MsgBoxCall&) { meanwhile(); };
        boxes.answer({forms::vbYes});
        const QImage otherPicture = pattern(9, 7);
        choose(c.item);
        // The hook refers to variables of this round of the loop and must not outlive them.
        boxes.whileOpen = {};
        ASSERT_TRUE(other);
        EXPECT_EQ(sizeOf(other->im()), QSize(9, 7));
        EXPECT_EQ(other->im().Image().convertToFormat(QImage::Format_RGB32), otherPicture);
        EXPECT_FALSE(other->bIsEdit);
        EXPECT_FALSE(other->CANU);
        if (c.meanwhile == Meanwhile::AnotherOpens) {
            ASSERT_TRUE(first);
            EXPECT_TRUE(first->bIsEdit) << "the command's own document changed";
            // 50 % of 5 x 3 is 2.5 x 1.5, and both halves round to the even 2.
            if (std::string(c.item) != "mClear") { EXPECT_EQ(sizeOf(first->im()), QSize(2, 2)); }
        }
        // Each case starts without documents, so neither the edited one nor the newcomer stays for
        // the next.
        testing_support::unloadDocuments(*m);
    }
}

TEST_F(PictureCommands, NewGivesOutTheNextSlotBeforeTheDialogAndCancelLeavesItEmpty)
{
    load();
    document::frmRis* a = addDocument(4, 4);
    // The numbers run on from here. With a in slot s, the first New takes s + 1, the document
    // opened under its dialog s + 2, and the second New s + 3, because a cancelled slot is not
    // used again.
    const int slot = m->DocTop(); // a's
    ASSERT_EQ(m->docs()[size_t(slot)].data(), a);
    QPointer<document::frmRis> opened;
    whileShown = [&](PictureDialog) { opened = addDocument(3, 3); }; // a capture meanwhile
    m->Tim.setEnabled(true);
    m->mNew_Click();
    EXPECT_FALSE(m->Tim.Enabled()) << "a pending delayed capture is cancelled";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].which, PictureDialog::CreateNew);
    EXPECT_EQ(shown[0].newIndex, slot + 1);
    // Cancelled: the slot stays given out and empty; the document opened meanwhile took the next.
    EXPECT_EQ(m->DocTop(), slot + 2);
    // Guards the indexing below: reading slot + 2 needs at least slot + 3 entries.
    ASSERT_GE(m->docs().size(), size_t(slot + 3));
    EXPECT_EQ(m->docs()[size_t(slot)].data(), a);
    EXPECT_TRUE(m->docs()[size_t(slot + 1)].isNull());
    EXPECT_EQ(m->docs()[size_t(slot + 2)].data(), opened.data());
    // The second dialog opens no document, so its slot number depends only on what came before.
    whileShown = {};
    m->mNew_Click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].newIndex, slot + 3);
}

TEST_F(PictureCommands, NewThroughItsDialogMakesABlankDocumentOfTheTypedSizeInTheMainWindow)
{
    load();
    m->setClr2(RGB(200, 30, 90));
    QPointer<document::frmCreateNew> dialog;
    whileShown = [&](PictureDialog which) {
        ASSERT_EQ(which, PictureDialog::CreateNew);
        // The real dialog, its fields typed and OK pressed as a user would.
        dialog = new document::frmCreateNew;
        // Shown modeless, so that Show returns and the hook itself can type and click.
        dialog->Show(forms::vbModeless);
        for (auto [edit, text] : {std::pair{dialog->cX(), "32"}, std::pair{dialog->cY(), "20"}}) {
            // The field's offered number has to go first, or the typed digits would be added to
            // it.
            edit->selectAll();
            edit->del();
            QTest::keyClicks(edit, QString::fromLatin1(text));
        }
        QTest::mouseClick(dialog->btnOK(), Qt::LeftButton);
    };
    m->mNew_Click();
    ASSERT_TRUE(dialog);
    // The dialog object is still alive after OK and remembers the document it made; the checks
    // compare that one with the window's own list.
    document::frmRis* made = dialog->created();
    ASSERT_NE(made, nullptr) << "the main window makes the new document";
    EXPECT_EQ(m->docs()[size_t(m->DocTop())].data(), made);
    EXPECT_EQ(m->ActiveDocument(), made);
    const QImage img = made->im().Image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(32, 20));
    // 0xC81E5A is the secondary colour set above: 200, 30 and 90 in hex, red first.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, 0xC81E5Au) << x << "," << y;
    EXPECT_FALSE(made->bIsEdit);
    EXPECT_FALSE(made->CANU);
    // Made by the hook without a parent, so the test deletes it.
    delete dialog.data();
}
