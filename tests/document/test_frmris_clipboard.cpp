// The clipboard commands of a document against a fake main window and scripted message boxes,
// with the clipboard set through the forms layer: Paste into a scrolled view, of a larger
// picture answered Yes, No and Cancel, and of nothing; Copy, Cut and Delete with nothing
// shown and of a selection without pixels; a picture's alpha on the clipboard.
#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "tests/support/DrawingFixture.h"

#include <QScrollBar>
#include <gtest/gtest.h>
#include <functional>

using document::frmRisProbe;
using document::Tool;
using testing_support::colourAt;
using testing_support::differingPixels;
using testing_support::filled;
using testing_support::kA;
using testing_support::kB;
using testing_support::kC;
using testing_support::kSecondary;
using testing_support::Pointer;

namespace {

// Every pixel its own colour.
QImage uniqueColours(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // Multiplying by 3 or 5, both odd, gives 256 different values modulo 256, so up to 256 x 256
    // pixels red tells the column and green the row. A copy that is shifted by one pixel therefore
    // shows as a difference.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((3 * x) & 0xFF, (5 * y) & 0xFF, (x * y) & 0xFF));
    return img;
}

// Inside these tests the bare name Clipboard means this fixture, so the clipboard itself has to be
// written as forms::Clipboard.
class Clipboard : public testing_support::DrawingTest {
protected:
    forms::PictureBox& sel() { return doc->oblast(); }
    // Commits a floating selection by pressing on the picture outside it. The pipette paints
    // nothing of its own, so a pixel that differs afterwards comes from the placement.
    void pipetteClick(QPointF at)
    {
        use(Tool::iPipetka);
        Pointer(im()).click(Qt::LeftButton, at);
    }
};

} // namespace

TEST_F(Clipboard, APasteLandsAtTheTopLeftOfWhatIsVisible)
{
    // The picture has to be larger than the view by at least 37 and 21 pixels, because a scroll
    // bar clamps a value beyond its maximum and the paste would land elsewhere.
    open(filled(600, 500, kA));
    boxes.clear(); // the load step's word on the missing language file
    doc->Hs().setValue(37);
    doc->Vs().setValue(21);
    const QImage fixture = uniqueColours(20, 10);
    forms::Clipboard::SetData(fixture);
    doc->subPaste();
    frmRisProbe probe(*doc);
    EXPECT_FALSE(sel().isHidden());
    EXPECT_EQ(sel().geometry(), QRect(37, 21, 20, 10));
    // The tag "2" marks a selection that came from the clipboard; one lifted from the picture has
    // an empty tag.
    EXPECT_EQ(sel().Tag, QStringLiteral("2"));
    EXPECT_EQ(probe.selX1(), 37);
    EXPECT_EQ(probe.selY1(), 21);
    // The second corner holds the size less one, not a place in the picture: 20 pixels wide gives
    // 19, although the right-most column lies at 37 + 19 = 56.
    EXPECT_EQ(probe.selX2(), 19);
    EXPECT_EQ(probe.selY2(), 9);
    EXPECT_EQ(differingPixels(sel().Image(), fixture), 0);
    // While the paste floats, the picture keeps its pixels, yet the checkpoint is taken already:
    // the document counts as modified and Undo is on.
    EXPECT_EQ(differingPixels(picture(), filled(600, 500, kA)), 0);
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_TRUE(doc->CANU);
    EXPECT_EQ(boxes.count(), 0u);

    // Placed by a click: the picture takes it there.
    pipetteClick(QPointF(500, 400));
    const QImage img = picture();
    EXPECT_EQ(colourAt(img, 37 + 5, 21 + 3), colourAt(fixture, 5, 3));
    // The column just left of the paste keeps its colour, so the placement is not off by one.
    EXPECT_EQ(colourAt(img, 36, 21), kA);
}

TEST_F(Clipboard, ALargerPictureAsksAndYesNoAndCancelDoWhatTheySay)
{
    // The prompt and title are compared with texts looked up in the language data, so the test
    // stops here if that did not load.
    testing_support::LanguageHome lang;
    ASSERT_TRUE(lang.loaded());
    const QImage old = uniqueColours(40, 30);
    // Wider than the old picture but lower, so the two directions are told apart: Yes has to give
    // the larger of both sides, max(40, 60) x max(30, 20) = 60 x 30, and not simply the size of
    // the paste.
    const QImage large = filled(60, 20, kC);
    struct Case {
        int answer;
        QSize size;     // of the picture afterwards
        bool shown;
    };
    const Case cases[] = {
        {forms::vbYes, {60, 30}, true},
        {forms::vbNo, {40, 30}, true},
        {forms::vbCancel, {40, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        open(old);
        frmRisProbe probe(*doc);
        forms::Clipboard::SetData(large);
        // Drops what opening the document may have reported, so that the count of 1 below is the
        // paste's question alone. The answer must be queued before subPaste, which asks at once.
        boxes.clear();
        boxes.answer({c.answer});
        doc->subPaste();
        ASSERT_EQ(boxes.count(), 1u);
        const forms::MsgBoxCall& q = boxes.last();
        const vb::Long section = modLanguage::LngFormIndex(QStringLiteral("frmRis"));
        EXPECT_EQ(q.prompt, modLanguage::LngText(4, section));
        EXPECT_EQ(q.title, modLanguage::LngText(3, section));
        EXPECT_EQ(q.buttons(), forms::vbYesNoCancel);
        EXPECT_EQ(q.icon(), forms::vbQuestion);

        EXPECT_EQ(QSize(im().innerWidth(), im().innerHeight()), c.size);
        EXPECT_EQ(!sel().isHidden(), c.shown);
        // -10 in selX1 stands for no selection, so the coordinate and the visibility of the box
        // have to agree.
        EXPECT_EQ(probe.selX1() == -10, !c.shown);
        EXPECT_TRUE(doc->bIsEdit) << "the paste's checkpoint stays";
        if (c.answer == forms::vbYes) {
            // The old picture top left, the new area in the picture's background colour.
            const QImage img = picture();
            EXPECT_EQ(differingPixels(img.copy(0, 0, 40, 30), old), 0);
            // The new area is the strip x = 40 to 59 over the full 30 rows, including rows 20 to
            // 29, which the paste does not cover.
            EXPECT_EQ(differingPixels(img.copy(40, 0, 20, 30), filled(20, 30, kSecondary)), 0);
            // The frame is 4 pixels wider than the picture: 60 + 4 here, and 40 + 4 = 44 once Undo
            // has brought the old width back.
            EXPECT_EQ(doc->Pic().width(), 64) << "the view is laid out again";
        }
        // After Cancel nothing floats, so there is nothing to place or undo, and the document is
        // closed for the next case.
        if (c.answer == forms::vbCancel) {
            EXPECT_EQ(differingPixels(picture(), old), 0);
            close();
            continue;
        }
        // Placed by a click: what lies outside the picture is lost.
        pipetteClick(QPointF(5, 25));
        QImage expected = c.answer == forms::vbYes ? picture() : old;
        if (c.answer == forms::vbNo)
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 40; ++x) expected.setPixel(x, y, large.pixel(x, y));
        EXPECT_EQ(differingPixels(picture(), expected), 0);
        if (c.answer == forms::vbYes) {
            // Column 50 exists only after the picture has grown, and row 10 is covered by the
            // paste, so kC here takes both the enlargement and the placement.
            EXPECT_EQ(colourAt(picture(), 50, 10), kC);
        }
        // One Undo gives the old picture at its old size, also after the click placed it.
        doc->subUndo();
        EXPECT_EQ(differingPixels(picture(), old), 0);
        EXPECT_EQ(doc->Pic().width(), 44);
        close();
    }
}

// Undo comes while the paste still floats, so it has to drop the selection as well as the size.
// Here the paste is taller and narrower than the picture: 40 x 30 and 30 x 50 give 40 x 50.
TEST_F(Clipboard, YesThenUndoStraightAwayGivesTheOldSizeToo)
{
    open(uniqueColours(40, 30));
    forms::Clipboard::SetData(filled(30, 50, kC));
    boxes.answer({forms::vbYes});
    doc->subPaste();
    ASSERT_EQ(im().innerHeight(), 50);
    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), uniqueColours(40, 30)), 0);
    EXPECT_TRUE(sel().isHidden());
    doc->subRedo();
    EXPECT_EQ(QSize(im().innerWidth(), im().innerHeight()), QSize(40, 50));
}

TEST_F(Clipboard, APasteWithNoPicturePlacesTheFloatingOneAndLeavesNone)
{
    // A clipboard holding text and an empty one count alike as holding no picture.
    for (const bool text : {false, true}) {
        open(uniqueColours(64, 48));
        boxes.clear();
        frmRisProbe probe(*doc);
        select(QPointF(10, 8), QPointF(30, 20));
        Pointer p(sel());
        use(Tool::iSel);
        // Dragging from (2, 2) to (32, 22) moves the selection by (30, 20), from its origin (10,
        // 8) to (40, 28).
        p.press(Qt::LeftButton, QPointF(2, 2));
        p.move(QPointF(32, 22));
        p.release(Qt::LeftButton, QPointF(32, 22));
        ASSERT_EQ(sel().pos(), QPoint(40, 28));
        if (text)
            forms::Clipboard::SetText(QStringLiteral("not a picture"));
        else
            forms::Clipboard::Clear();
        doc->subPaste();
        EXPECT_TRUE(sel().isHidden());
        EXPECT_EQ(probe.selX1(), -10);
        const QImage img = picture();
        EXPECT_EQ(colourAt(img, 40, 28), colourAt(uniqueColours(64, 48), 10, 8)) << "placed first";
        // The place the selection was lifted from is left in the secondary colour, so the content
        // was moved and not copied.
        EXPECT_EQ(colourAt(img, 10, 8), kSecondary);
        EXPECT_EQ(boxes.count(), 0u);
        // A later click places nothing more.
        pipetteClick(QPointF(1, 1));
        EXPECT_EQ(differingPixels(picture(), img), 0);
        close();
    }
}

TEST_F(Clipboard, CopyCutAndDeleteWithNothingShownChangeNothing)
{
    // Once before a selection, once after one was placed by a click.
    for (const bool placedBefore : {false, true}) {
        open(uniqueColours(64, 48));
        frmRisProbe probe(*doc);
        if (placedBefore) {
            select(QPointF(10, 8), QPointF(30, 20));
            // (50, 40) lies outside the selection, which ends before (30, 20), so the click puts
            // it back where it came from. That takes no checkpoint, and CANU stays off below.
            pipetteClick(QPointF(50, 40));
            ASSERT_TRUE(sel().isHidden());
        }
        const QImage marker = filled(3, 2, kB);
        const vb::Integer op = probe.lastOp();
        // Functions of the document, not member pointers of an initializer list: GCC's vptr
        // check takes a call through those for an access of the fixture.
        const std::function<void(document::frmRis&)> commands[] = {
            [](document::frmRis& d) { d.subCopy(); }, [](document::frmRis& d) { d.subCut(); },
            [](document::frmRis& d) { d.subDel(); }};
        for (const auto& command : commands) {
            // Set anew for each command, so one that replaced the clipboard cannot affect the
            // check of the next.
            forms::Clipboard::SetData(marker);
            command(*doc);
            EXPECT_EQ(differingPixels(forms::Clipboard::GetData(), marker), 0);
            EXPECT_EQ(differingPixels(picture(), uniqueColours(64, 48)), 0);
            EXPECT_FALSE(doc->CANU);
            EXPECT_EQ(probe.lastOp(), op);
            EXPECT_TRUE(sel().isHidden());
        }
        close();
    }
}

TEST_F(Clipboard, CutOfALiftedSelectionAndUndo)
{
    open(uniqueColours(64, 48));
    select(QPointF(10, 8), QPointF(30, 20));
    doc->subCut();
    // The end point of the drag is exclusive: from (10, 8) to (30, 20) gives 20 x 12 pixels.
    EXPECT_EQ(differingPixels(forms::Clipboard::GetData(), uniqueColours(64, 48).copy(10, 8, 20, 12)), 0);
    QImage expected = uniqueColours(64, 48);
    for (int y = 8; y < 20; ++y)
        for (int x = 10; x < 30; ++x) expected.setPixel(x, y, testing_support::qcolor(kSecondary).rgb());
    EXPECT_EQ(differingPixels(picture(), expected), 0);
    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), uniqueColours(64, 48)), 0);
    // The cut content pastes back as it was.
    doc->subPaste();
    EXPECT_EQ(differingPixels(sel().Image(), uniqueColours(64, 48).copy(10, 8, 20, 12)), 0);
}

TEST_F(Clipboard, ASelectionWithoutPixelsPutsNoPictureOnTheClipboardAndFillsNothing)
{
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "Cut" : "Copy");
        open(uniqueColours(64, 48));
        // A marquee along a line: no height.
        use(Tool::iSel);
        Pointer(im()).drag(Qt::LeftButton, {{10, 8}, {20, 8}, {30, 8}});
        ASSERT_FALSE(sel().isHidden());
        ASSERT_EQ(sel().height(), 0);
        // A picture is put there first, so finding none afterwards shows that the command emptied
        // the clipboard. With no selection shown, Copy and Cut leave it alone instead.
        forms::Clipboard::SetData(filled(3, 2, kB));
        if (cut)
            doc->subCut();
        else
            doc->subCopy();
        EXPECT_FALSE(forms::Clipboard::GetFormat(forms::Clipboard::vbCFBitmap));
        EXPECT_TRUE(forms::Clipboard::GetData().isNull());
        EXPECT_TRUE(sel().isHidden());
        EXPECT_EQ(differingPixels(picture(), uniqueColours(64, 48)), 0);
        close();
    }
}

TEST_F(Clipboard, APictureWithAlphaPastesWithItsStoredColours)
{
    // The format is not premultiplied, so a pixel keeps its red, green and blue even at alpha 0; a
    // premultiplied one would lose them.
    QImage withAlpha(4, 2, QImage::Format_ARGB32);
    withAlpha.setPixel(0, 0, qRgba(0x12, 0x34, 0x56, 0));
    withAlpha.setPixel(1, 0, qRgba(0xFF, 0x80, 0x01, 0x40));
    withAlpha.setPixel(2, 0, qRgba(0x10, 0x20, 0x30, 0xFF));
    withAlpha.setPixel(3, 0, qRgba(0xAB, 0xCD, 0xEF, 0x01));
    for (int x = 0; x < 4; ++x) withAlpha.setPixel(x, 1, qRgba(0, 0, 0, 0));
    open(filled(64, 48, kA));
    forms::Clipboard::SetData(withAlpha);
    doc->subPaste();
    const QImage content = sel().Image();
    ASSERT_EQ(content.size(), QSize(4, 2));
    // colourAt gives blue, green, red from the high byte down, so red 0x12, green 0x34, blue 0x56
    // reads 0x563412. Alpha 0 neither hides the colour nor lets the background through.
    EXPECT_EQ(colourAt(content, 0, 0), 0x563412u);
    EXPECT_EQ(colourAt(content, 1, 0), 0x0180FFu);
    EXPECT_EQ(colourAt(content, 2, 0), 0x302010u);
    EXPECT_EQ(colourAt(content, 3, 0), 0xEFCDABu);
    EXPECT_EQ(colourAt(content, 0, 1), 0u);
}
