// The one-step history of a document: sequences of changes, Undo and Redo with the menu items,
// the modified flag (also after a save), stale Undo and Redo, a change of the picture's size,
// and a stroke longer than its record.
#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/DrawingFixture.h"

#include <QScrollBar>
#include <gtest/gtest.h>

using document::frmRisProbe;
using document::Tool;
using testing_support::colourAt;
using testing_support::differingPixels;
using testing_support::filled;
using testing_support::kPrimary;
using testing_support::kSecondary;
using testing_support::Pointer;
using testing_support::threeAreas;

namespace {

class History : public testing_support::DrawingTest {
protected:
    void stroke(QPointF a, QPointF b)
    {
        use(Tool::iPenc, 3);
        Pointer(im()).drag(Qt::LeftButton, {a, (a + b) / 2, b});
    }
    // The state the history shows: the flags, the menu items, and the picture kept and shown.
    void expectState(bool canUndo, bool canRedo, bool modified, const QImage& shown)
    {
        EXPECT_EQ(doc->CANU, canUndo);
        EXPECT_EQ(doc->CANR, canRedo);
        EXPECT_EQ(host.undoEnabled, canUndo);
        EXPECT_EQ(host.redoEnabled, canRedo);
        EXPECT_EQ(doc->bIsEdit, modified);
        EXPECT_EQ(differingPixels(picture(), shown), 0);
        EXPECT_EQ(differingPixels(im().canvas().windowImage().copy(0, 0, shown.width(), shown.height()), shown), 0);
    }
};

} // namespace

TEST_F(History, StrokeUndoRedoUndo)
{
    open(threeAreas());
    const QImage before = picture();
    stroke({5, 5}, {50, 40});
    const QImage after = picture();
    ASSERT_GT(differingPixels(after, before), 0);
    expectState(true, false, true, after);
    doc->subUndo();
    expectState(false, true, false, before); // the first change undone: unmodified again
    doc->subRedo();
    expectState(true, false, true, after);
    doc->subUndo();
    expectState(false, true, false, before);
}

TEST_F(History, UndoRedoThenANewStrokeThenUndoGivesThePictureBeforeIt)
{
    open(threeAreas());
    stroke({5, 5}, {50, 40});
    const QImage first = picture();
    doc->subUndo();
    doc->subRedo();
    stroke({5, 40}, {60, 2});
    expectState(true, false, true, picture());
    doc->subUndo();
    expectState(false, true, true, first); // a later change undone: still modified
    doc->subRedo();
    doc->subUndo();
    expectState(false, true, true, first);
}

TEST_F(History, AChangeAfterUndoTakesTheRedoAway)
{
    open(threeAreas());
    stroke({5, 5}, {50, 40});
    doc->subUndo();
    stroke({30, 2}, {30, 45});
    const QImage second = picture();
    expectState(true, false, true, second);
    // A Redo now would bring back the undone stroke over this one; it does nothing.
    doc->subRedo();
    expectState(true, false, true, second);
    // Both changes were made on an unmodified picture: undone, it is the loaded one again.
    doc->subUndo();
    expectState(false, true, false, threeAreas());
}

TEST_F(History, ASavedDocumentIsModifiedByUndoAndRedo)
{
    open(threeAreas());
    stroke({5, 5}, {50, 40});
    const QImage saved = picture();
    doc->markSaved();
    EXPECT_FALSE(doc->bIsEdit);
    doc->subUndo(); // the picture now differs from its file
    expectState(false, true, true, threeAreas());
    doc->subRedo();
    expectState(true, false, true, saved);

    // Without a save, the first change undone leaves it unmodified; a second one does not.
    open(threeAreas());
    stroke({5, 5}, {50, 40});
    stroke({5, 40}, {50, 5});
    doc->subUndo();
    EXPECT_TRUE(doc->bIsEdit);
}

TEST_F(History, AStaleRedoChangesNothing)
{
    // A fresh document: there is nothing to redo.
    open(threeAreas());
    doc->subRedo();
    EXPECT_FALSE(doc->CANU);
    EXPECT_FALSE(doc->CANR);
    EXPECT_FALSE(host.redoEnabled);
    EXPECT_FALSE(doc->bIsEdit);
    EXPECT_EQ(differingPixels(picture(), threeAreas()), 0);

    // After a snapshot change and a stroke, the old snapshot must not come back.
    open(threeAreas());
    use(Tool::iBrizg, 2);
    Pointer(im()).click(Qt::LeftButton, QPointF(32, 24));
    stroke({5, 5}, {50, 40});
    const QImage now = picture();
    host.redoEnabled = true; // left on by another document
    doc->subRedo();
    EXPECT_EQ(differingPixels(picture(), now), 0);
    EXPECT_TRUE(doc->CANU);
    EXPECT_FALSE(doc->CANR);
}

TEST_F(History, AStaleUndoKeepsThePictureAndMakesItTheOneToRedo)
{
    open(threeAreas());
    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), threeAreas()), 0);
    EXPECT_FALSE(doc->bIsEdit);

    // Right after an Undo: the undone stroke can no longer be redone.
    stroke({5, 5}, {50, 40});
    doc->subUndo();
    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), threeAreas()), 0);
    doc->subRedo();
    EXPECT_EQ(differingPixels(picture(), threeAreas()), 0);
}

TEST_F(History, UndoDropsTheFloatingSelectionUnplaced)
{
    open(threeAreas());
    stroke({5, 5}, {50, 40});
    const QImage stroked = picture();
    select(QPointF(2, 2), QPointF(12, 12));
    doc->oblast().move(45, 30);
    ASSERT_FALSE(doc->oblast().isHidden());
    doc->subUndo();
    EXPECT_TRUE(doc->oblast().isHidden());
    EXPECT_EQ(frmRisProbe(*doc).selX1(), -10);
    EXPECT_EQ(differingPixels(picture(), threeAreas()), 0);
    doc->subRedo();
    EXPECT_TRUE(doc->oblast().isHidden());
    EXPECT_EQ(differingPixels(picture(), stroked), 0);
}

// A change of size, made as a picture command makes it: checkpoint, the new size, the
// snapshot, `sizeChanged`.
TEST_F(History, UndoAndRedoBringTheSizeBackWithThePicture)
{
    for (bool pipetteFirst : {false, true}) {
        SCOPED_TRACE(pipetteFirst);
        open(filled(40, 30, 0x808080));
        frmRisProbe probe(*doc);
        auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
        sub->resize(sub->size() - doc->size() + QSize(90, 80));
        QApplication::processEvents();
        const int hsMax = doc->Hs().maximum(), vsMax = doc->Vs().maximum();
        const bool hs = doc->Hs().isVisible(), vs = doc->Vs().isVisible();
        const QRect frame = doc->Pic().geometry();

        doc->subPromSave();
        im().setInnerSize(80, 60);
        im().Line(0, 0, 79, 59, kPrimary, true, true);
        doc->takeSnapshot();
        probe.sizeChanged() = true;
        doc->Form_Resize();
        const QImage big = picture();
        ASSERT_TRUE(doc->Hs().isVisible());
        if (pipetteFirst) {
            // A press that takes no checkpoint clears the flag; the history keeps the old size.
            use(Tool::iPipetka);
            Pointer(im()).click(Qt::LeftButton, QPointF(5, 5));
            EXPECT_FALSE(probe.sizeChanged());
        }

        doc->subUndo();
        EXPECT_EQ(im().innerWidth(), 40);
        EXPECT_EQ(im().innerHeight(), 30);
        EXPECT_EQ(differingPixels(picture(), filled(40, 30, 0x808080)), 0);
        EXPECT_EQ(doc->Hs().isVisible(), hs);
        EXPECT_EQ(doc->Vs().isVisible(), vs);
        EXPECT_EQ(doc->Hs().maximum(), hsMax);
        EXPECT_EQ(doc->Vs().maximum(), vsMax);
        EXPECT_EQ(doc->Pic().geometry(), frame);

        doc->subRedo();
        EXPECT_EQ(im().innerWidth(), 80);
        EXPECT_EQ(im().innerHeight(), 60);
        EXPECT_EQ(differingPixels(picture(), big), 0);
        EXPECT_TRUE(doc->Hs().isVisible());

        // The next checkpoint takes the size as it is.
        stroke({5, 5}, {70, 50});
        EXPECT_EQ(doc->setcX, 80);
        EXPECT_EQ(doc->setcY, 60);
        doc->subUndo();
        EXPECT_EQ(differingPixels(picture(), big), 0);
        close();
    }
}

// Past the record's last point the drawing goes on, and the release takes a snapshot.
TEST_F(History, AStrokeLongerThanItsRecordIsDrawnAndUndoneWhole)
{
    open(filled(200, 100, 0xFFFFFF));
    frmRisProbe probe(*doc);
    const QImage before = picture();
    use(Tool::iPenc, 1);
    // A zigzag of 8100 moves: rows of 190 points, two pixels apart.
    auto point = [](int i) { return QPointF(5 + i % 190, 2 + 2 * (i / 190)); };
    forms::PictureBox reference;
    reference.setBorderStyle(0);
    reference.setScaleMode(forms::vbPixels);
    reference.setInnerSize(200, 100);
    reference.setAutoRedraw(true);
    reference.setBackColor(0xFFFFFF);
    reference.PSet(point(0).x(), point(0).y(), kPrimary);
    Pointer ptr(im());
    ptr.press(Qt::LeftButton, point(0));
    for (int i = 1; i <= 8100; ++i) {
        ptr.move(point(i));
        reference.Line(point(i - 1).x(), point(i - 1).y(), point(i).x(), point(i).y(), kPrimary);
    }
    EXPECT_EQ(probe.opCount(), 8000);
    ptr.release(Qt::LeftButton, QPointF(150, 90));
    const QImage after = picture();
    EXPECT_EQ(differingPixels(after, reference.Image()), 0);
    EXPECT_EQ(colourAt(after, point(8100).x() - 1, point(8100).y()), kPrimary); // the last segment
    EXPECT_EQ(probe.lastOp(), 6);

    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), before), 0);
    doc->subRedo();
    EXPECT_EQ(differingPixels(picture(), after), 0);
    // The next change's checkpoint brings the whole stroke into tmp.
    stroke({2, 98}, {10, 98});
    EXPECT_EQ(differingPixels(doc->tmp().Image(), after), 0);

    // A release at the last point takes the snapshot as well.
    open(filled(200, 100, 0xFFFFFF));
    frmRisProbe again(*doc);
    use(Tool::iPenc, 1);
    Pointer p2(im());
    p2.press(Qt::LeftButton, point(0));
    for (int i = 1; i <= 8001; ++i) p2.move(point(i));
    p2.release(Qt::LeftButton, point(8001));
    EXPECT_EQ(again.lastOp(), 6);
    EXPECT_EQ(differingPixels(doc->tmp2().Image(), picture()), 0);
}
