// The floating selection of a document against a fake main window, driven by Qt mouse events
// and a hand-driven clock: its three states against each command that ends or moves it (the
// picture, the state afterwards, the history and what one Undo gives), dragging, the
// right-click menu, Select all, the moving frame, auto-scroll and the closing of the tool menu.
#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "tests/support/DrawingFixture.h"
#include "tests/support/FakeTimers.h"

#include <QCursor>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <set>
#include <string>

using document::frmRisProbe;
using document::Tool;
using testing_support::colourAt;
using testing_support::differingPixels;
using testing_support::filled;
using testing_support::kC;
using testing_support::kPrimary;
using testing_support::kSecondary;
using testing_support::Pointer;
using testing_support::qcolor;

namespace {

// Every pixel its own colour.
QImage uniqueColours(int w = 64, int h = 48)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((3 * x) & 0xFF, (5 * y) & 0xFF, 77));
    return img;
}

// `img` with `part` copied onto it at `at` (clipped), or with a rectangle of one colour.
QImage with(QImage img, const QImage& part, QPoint at)
{
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            if (img.rect().contains(p)) img.setPixel(p, part.pixel(x, y));
        }
    return img;
}
QImage with(QImage img, const QRect& r, uint32_t ref)
{
    return with(std::move(img), filled(r.width(), r.height(), ref), r.topLeft());
}

class Selection : public testing_support::DrawingTest {
protected:
    forms::PictureBox& sel() { return doc->oblast(); }
    // Drags the shown selection with the selection tool so that it moves by (dx, dy).
    void dragSelection(int dx, int dy)
    {
        start_ = sel().pos();
        const Tool was = host.tool;
        host.tool = Tool::iSel;
        Pointer p(sel());
        p.press(Qt::LeftButton, QPointF(4, 3));
        p.move(QPointF(4 + dx / 2, 3 + dy / 2));
        // The selection moved under the pointer: the next point is in its new place.
        p.move(QPointF(4 + dx, 3 + dy) - QPointF(sel().pos() - start_));
        p.release(Qt::LeftButton, QPointF(4, 3));
        host.tool = was;
    }
    testing_support::FakeTimers clock;

private:
    QPoint start_;
};

} // namespace

// ---- the three states against each command ---------------------------------------------------

TEST_F(Selection, EachStateAgainstEachCommand)
{
    enum class State { Lifted, Detached, Pasted };
    enum class Action { Drag, Cut, Delete, Copy, PressOnPicture, PressWithAnotherTool };
    struct Case {
        State state;
        Action action;
        bool originFilled;  // the origin (10, 8, 20 x 12) holds the secondary colour afterwards
        bool placed;        // the content was written into the picture at the selection's place
        const char* tag;    // the state afterwards
        bool checkpoint;    // the command took a checkpoint
        bool snapshot;      // ... and a snapshot
        bool shown;
    };
    using S = State;
    using A = Action;
    const Case cases[] = {
        {S::Lifted, A::Drag, true, false, "1", true, false, true},
        {S::Lifted, A::Cut, true, false, "1", true, true, false},
        {S::Lifted, A::Delete, true, false, "1", true, true, false},
        {S::Lifted, A::Copy, false, true, "", false, false, false},
        {S::Lifted, A::PressOnPicture, false, true, "", false, true, false},
        {S::Lifted, A::PressWithAnotherTool, false, true, "", false, true, false},
        {S::Detached, A::Drag, true, false, "1", false, false, true},
        {S::Detached, A::Cut, true, false, "1", false, true, false},
        {S::Detached, A::Delete, true, false, "1", false, true, false},
        {S::Detached, A::Copy, true, true, "1", false, false, false},
        {S::Detached, A::PressOnPicture, true, true, "", false, true, false},
        {S::Detached, A::PressWithAnotherTool, true, true, "1", false, true, false},
        {S::Pasted, A::Drag, false, false, "1", false, false, true},
        {S::Pasted, A::Cut, false, false, "1", false, true, false},
        {S::Pasted, A::Delete, false, false, "1", false, true, false},
        {S::Pasted, A::Copy, false, true, "2", false, false, false},
        {S::Pasted, A::PressOnPicture, false, true, "", false, true, false},
        {S::Pasted, A::PressWithAnotherTool, false, true, "2", false, true, false},
    };
    const QImage original = uniqueColours();
    const QRect origin(10, 8, 20, 12);
    const QImage pasted = filled(20, 12, kC);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << ", action " << int(c.action));
        open(original);
        frmRisProbe probe(*doc);
        QImage content = original.copy(origin);
        if (c.state == S::Pasted) {
            forms::Clipboard::SetData(pasted);
            doc->subPaste();
            content = pasted;
        } else {
            select(QPointF(10, 8), QPointF(30, 20));
        }
        ASSERT_FALSE(sel().isHidden());
        if (c.state == S::Detached) {
            dragSelection(25, 20);
            ASSERT_EQ(sel().pos(), QPoint(35, 28));
        }
        host.undoEnabled = false; // a checkpoint of the command sets it
        probe.lastOp() = -1;
        forms::Clipboard::SetData(filled(3, 3, kPrimary));
        use(Tool::iPipetka);

        switch (c.action) {
        case A::Drag:
            dragSelection(-5, 3);
            break;
        case A::Cut: doc->subCut(); break;
        case A::Delete: doc->subDel(); break;
        case A::Copy: doc->subCopy(); break;
        case A::PressOnPicture: Pointer(im()).click(Qt::LeftButton, QPointF(62, 46)); break;
        case A::PressWithAnotherTool: Pointer(sel()).click(Qt::LeftButton, QPointF(1, 1)); break;
        }

        QImage expected = original;
        if (c.originFilled) expected = with(expected, origin, kSecondary);
        if (c.placed) expected = with(expected, content, sel().pos());
        EXPECT_EQ(differingPixels(picture(), expected), 0);
        EXPECT_EQ(sel().Tag, QString::fromLatin1(c.tag));
        EXPECT_EQ(host.undoEnabled, c.checkpoint);
        EXPECT_EQ(probe.lastOp() == 6, c.snapshot);
        EXPECT_EQ(!sel().isHidden(), c.shown);
        EXPECT_EQ(probe.selX1() == -10, !c.shown);
        EXPECT_EQ(differingPixels(sel().Image(), content), 0) << "the content never changes";
        if (c.action == A::Cut) {
            EXPECT_EQ(differingPixels(forms::Clipboard::GetData(), content), 0);
        }
        if (c.action == A::Copy) {
            EXPECT_EQ(differingPixels(forms::Clipboard::GetData(), content), 0);
        }
        if (c.action == A::Delete) {
            EXPECT_EQ(forms::Clipboard::GetData().size(), QSize(3, 3)) << "the clipboard is left alone";
        }

        // One Undo gives the picture as it was before the selection, and no selection.
        doc->subUndo();
        EXPECT_EQ(differingPixels(picture(), original), 0);
        EXPECT_TRUE(sel().isHidden());
        close();
    }
}

// ---- dragging ----------------------------------------------------------------------------------

TEST_F(Selection, ADragKeepsTheGrabbedPixelUnderThePointer)
{
    open(uniqueColours());
    select(QPointF(10, 8), QPointF(30, 20));
    use(Tool::iSel);
    const QPoint grab(6, 5);
    Pointer p(sel());
    p.press(Qt::LeftButton, grab);
    EXPECT_FALSE(doc->CANU); // the first move takes the checkpoint
    const QPoint path[] = {{17, 14}, {30, 14}, {31, 40}, {-4, -3}, {70, 50}};
    for (const QPoint at : path) { // points of `im`, outside it too
        p.move(at - sel().pos());
        EXPECT_EQ(sel().pos() + grab, at);
    }
    p.release(Qt::LeftButton, path[4] - sel().pos());
    EXPECT_EQ(sel().Tag, QStringLiteral("1"));
    // The origin is the secondary colour, exactly the selection's size.
    EXPECT_EQ(differingPixels(picture(), with(uniqueColours(), QRect(10, 8, 20, 12), kSecondary)), 0);
    // A move without the left button moves nothing.
    const QPoint was = sel().pos();
    p.move(QPointF(1, 1));
    p.press(Qt::RightButton, QPointF(1, 1));
    p.move(QPointF(9, 9));
    p.release(Qt::RightButton, QPointF(9, 9));
    EXPECT_EQ(sel().pos(), was);
    EXPECT_EQ(host.editMenuPopups, 1);

    // Undo: the picture as before the drag, and no selection.
    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), uniqueColours()), 0);
    EXPECT_TRUE(sel().isHidden());
}

TEST_F(Selection, TheOriginIsFilledExactlyWhateverPenWidthThePictureWasLeftWith)
{
    open(uniqueColours());
    select(QPointF(10, 8), QPointF(30, 20));
    // A middle press sets the pen width and keeps the selection floating.
    use(Tool::iSel, 9);
    Pointer(im()).click(Qt::MiddleButton, QPointF(50, 40));
    ASSERT_FALSE(sel().isHidden());
    ASSERT_EQ(im().DrawWidth(), 9);
    dragSelection(20, 20);
    EXPECT_EQ(differingPixels(picture(), with(uniqueColours(), QRect(10, 8, 20, 12), kSecondary)), 0);
    EXPECT_EQ(im().DrawWidth(), 9);
}

TEST_F(Selection, TheRightButtonOnTheSelectionOpensTheEditMenuOnlyWithTheSelectionTool)
{
    open(uniqueColours());
    frmRisProbe probe(*doc);
    select(QPointF(10, 8), QPointF(30, 20));
    use(Tool::iSel);
    Pointer(sel()).click(Qt::RightButton, QPointF(5, 5));
    EXPECT_EQ(host.editMenuPopups, 1);
    EXPECT_FALSE(sel().isHidden());
    EXPECT_EQ(sel().pos(), QPoint(10, 8));
    EXPECT_EQ(probe.lastOp(), -1);
    Pointer(sel()).click(Qt::MiddleButton, QPointF(5, 5)); // nothing at all
    EXPECT_EQ(host.editMenuPopups, 1);
    EXPECT_FALSE(sel().isHidden());

    // With the pencil: placed, a snapshot, no menu.
    dragSelection(20, 20);
    use(Tool::iPenc);
    Pointer(sel()).click(Qt::RightButton, QPointF(5, 5));
    EXPECT_EQ(host.editMenuPopups, 1);
    EXPECT_TRUE(sel().isHidden());
    EXPECT_EQ(probe.lastOp(), 6);
    EXPECT_EQ(differingPixels(doc->tmp2().Image(), picture()), 0);
    EXPECT_EQ(colourAt(picture(), 30, 28), colourAt(uniqueColours(), 10, 8));
}

// ---- Select all ------------------------------------------------------------------------------

TEST_F(Selection, SelectAllThenCopyOrAClickLeavesThePictureAsItWas)
{
    for (const bool copy : {true, false}) {
        SCOPED_TRACE(copy ? "Copy" : "a click");
        open(uniqueColours());
        frmRisProbe probe(*doc);
        doc->subSelAll();
        EXPECT_FALSE(sel().isHidden());
        EXPECT_EQ(sel().geometry(), QRect(0, 0, 64, 48));
        EXPECT_EQ(sel().Tag, QString());
        EXPECT_EQ(probe.selX1(), 0);
        EXPECT_EQ(probe.selY2(), 47);
        EXPECT_EQ(differingPixels(sel().Image(), uniqueColours()), 0);
        clock.advance(300); // a frame on the window
        if (copy) {
            doc->subCopy();
            EXPECT_EQ(differingPixels(forms::Clipboard::GetData(), uniqueColours()), 0);
        } else {
            use(Tool::iPipetka);
            Pointer(im()).click(Qt::LeftButton, QPointF(3, 3));
        }
        EXPECT_TRUE(sel().isHidden());
        EXPECT_EQ(differingPixels(picture(), uniqueColours()), 0);
        EXPECT_FALSE(doc->CANU);
        EXPECT_FALSE(doc->bIsEdit);
        close();
    }
}

TEST_F(Selection, SelectAllPlacesAFloatingSelectionAndItsFirstDragClearsTheWholePicture)
{
    open(uniqueColours());
    select(QPointF(10, 8), QPointF(30, 20));
    dragSelection(30, 20);
    const QImage dragged = with(with(uniqueColours(), QRect(10, 8, 20, 12), kSecondary),
                                uniqueColours().copy(10, 8, 20, 12), QPoint(40, 28));
    doc->subSelAll();
    EXPECT_EQ(differingPixels(sel().Image(), dragged), 0);
    EXPECT_EQ(differingPixels(picture(), dragged), 0);
    dragSelection(5, 5);
    EXPECT_EQ(differingPixels(picture(), filled(64, 48, kSecondary)), 0);
    doc->subUndo(); // back to before the first drag: the placing of Select all was not recorded
    EXPECT_EQ(differingPixels(picture(), uniqueColours()), 0);
}

// ---- the moving frame ----------------------------------------------------------------------------

TEST_F(Selection, TheFrameAlternatesOnTheWindowAndNeverReachesTheContent)
{
    struct Case { QPointF from, to; QSize size; };
    const Case cases[] = {{{10, 10}, {11, 11}, {1, 1}}, {{5, 6}, {35, 26}, {30, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        open(filled(64, 48, 0x808080));
        select(c.from, c.to);
        ASSERT_EQ(sel().size(), c.size);
        const QImage content = sel().Image();
        std::vector<uint32_t> corner;
        for (int i = 0; i < 4; ++i) {
            clock.advance(300);
            corner.push_back(colourAt(sel().canvas().windowImage(), 0, 0));
            if (c.size.width() > 1) {
                // Black and white dots all round, the inside untouched.
                const QImage shown = sel().canvas().windowImage();
                std::set<uint32_t> edge;
                std::string row;
                for (int x = 0; x < 30; ++x) {
                    edge.insert(colourAt(shown, x, 0));
                    edge.insert(colourAt(shown, x, 19));
                    row += colourAt(shown, x, 0) == 0 ? 'B' : colourAt(shown, x, 0) == 0xFFFFFF ? 'W' : '?';
                }
                for (int y = 0; y < 20; ++y) {
                    edge.insert(colourAt(shown, 0, y));
                    edge.insert(colourAt(shown, 29, y));
                }
                EXPECT_EQ(edge, (std::set<uint32_t>{0x000000, 0xFFFFFF})) << row;
                EXPECT_EQ(colourAt(shown, 5, 5), 0x808080u) << "inside the frame";
                EXPECT_EQ(colourAt(shown, 1, 1), 0x808080u);
            }
            EXPECT_EQ(differingPixels(sel().Image(), content), 0);
        }
        EXPECT_TRUE(corner[0] == 0 || corner[0] == 0xFFFFFF) << corner[0];
        for (size_t i = 1; i < corner.size(); ++i) EXPECT_NE(corner[i], corner[i - 1]) << i;
        // Copy gives the content without the frame, and the picture does not take the frame.
        doc->subCopy();
        EXPECT_EQ(differingPixels(forms::Clipboard::GetData(), content), 0);
        EXPECT_EQ(differingPixels(picture(), filled(64, 48, 0x808080)), 0);
        close();
    }
}

// ---- auto-scroll ---------------------------------------------------------------------------------

class AutoScroll : public Selection {
protected:
    // A 600 x 500 picture in the window of its design size: both scroll bars.
    void openLarge()
    {
        open(uniqueColours(600, 500));
        ASSERT_FALSE(doc->Hs().isHidden());
        frame = QRect(doc->Pic().mapToGlobal(QPoint(0, 0)), doc->Pic().size());
    }
    // The Pic frame's outer edges on the screen, right and bottom exclusive.
    int right() const { return frame.x() + frame.width(); }
    int bottom() const { return frame.y() + frame.height(); }
    void startDrawing(Tool t = Tool::iPenc)
    {
        use(t);
        pointer = std::make_unique<Pointer>(im());
        pointer->press(Qt::LeftButton, QPointF(100, 100));
        pointer->move(QPointF(101, 100));
    }
    QRect frame;
    std::unique_ptr<Pointer> pointer;
};

TEST_F(AutoScroll, ADrawingDragBeyondAnEdgeScrollsByOneOrThreeEachTick)
{
    openLarge();
    QScrollBar& hs = doc->Hs();
    QScrollBar& vs = doc->Vs();
    hs.setValue(50);
    vs.setValue(50);
    startDrawing();
    struct Case {
        QPoint at;
        int dh, dv;
    };
    const int midX = frame.center().x(), midY = frame.center().y();
    const Case cases[] = {
        {{right() + 5, midY}, 1, 0},   {{right() + 10, midY}, 1, 0}, {{right() + 11, midY}, 3, 0},
        {{frame.x() - 5, midY}, -1, 0}, {{frame.x() - 11, midY}, -3, 0},
        {{midX, bottom() + 5}, 0, 1},  {{midX, bottom() + 11}, 0, 3},
        {{midX, frame.y() - 5}, 0, -1}, {{midX, frame.y() - 11}, 0, -3},
        {{right() + 20, bottom() + 1}, 3, 1}, {{right(), bottom()}, 0, 0}, {{midX, midY}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() - frame.x() << "," << c.at.y() - frame.y());
        QCursor::setPos(c.at);
        const int h0 = hs.value(), v0 = vs.value();
        clock.advance(20);
        EXPECT_EQ(hs.value() - h0, c.dh);
        EXPECT_EQ(vs.value() - v0, c.dv);
        clock.advance(40);
        EXPECT_EQ(hs.value() - h0, 3 * c.dh);
        EXPECT_EQ(vs.value() - v0, 3 * c.dv);
        EXPECT_EQ(im().pos(), QPoint(-hs.value(), -vs.value()));
    }
    // After the release nothing scrolls.
    pointer->release(Qt::LeftButton, QPointF(101, 100));
    QCursor::setPos(right() + 20, midY);
    const int h0 = hs.value();
    clock.advance(100);
    EXPECT_EQ(hs.value(), h0);
}

TEST_F(AutoScroll, ScrollingStopsShortOfTheEndsOfTheRange)
{
    openLarge();
    QScrollBar& hs = doc->Hs();
    startDrawing();
    struct Case { int start, beyond, end; };
    const int max = hs.maximum();
    // A step that would reach the end is not taken: 1 px short with steps of 1, up to 3 with 3.
    const Case cases[] = {{max - 4, 5, max - 1}, {max - 4, 20, max - 1}, {max - 5, 20, max - 2}, {max - 3, 20, max - 3}};
    for (const Case& c : cases) {
        hs.setValue(c.start);
        QCursor::setPos(right() + c.beyond, frame.center().y());
        clock.advance(200);
        EXPECT_EQ(hs.value(), c.end) << c.start << " " << c.beyond;
    }
    const Case back[] = {{4, 5, 1}, {5, 20, 2}, {3, 20, 3}};
    for (const Case& c : back) {
        hs.setValue(c.start);
        QCursor::setPos(frame.x() - c.beyond, frame.center().y());
        clock.advance(200);
        EXPECT_EQ(hs.value(), c.end) << c.start << " " << c.beyond;
    }
}

TEST_F(AutoScroll, NoneWithTheTextToolOrWhileMovingTheSelection)
{
    openLarge();
    QScrollBar& hs = doc->Hs();
    hs.setValue(50);
    frmRisProbe probe(*doc);
    // A drag begun with the pencil, then the text tool chosen.
    startDrawing();
    host.tool = Tool::iText;
    QCursor::setPos(right() + 20, frame.center().y());
    clock.advance(100);
    EXPECT_EQ(hs.value(), 50);
    EXPECT_FALSE(probe.dragging());
    pointer->release(Qt::LeftButton, QPointF(101, 100));

    // Moving the selection.
    use(Tool::iSel);
    Pointer(im()).drag(Qt::LeftButton, {{60, 60}, {80, 70}, {100, 90}});
    ASSERT_FALSE(sel().isHidden());
    Pointer p(sel());
    p.press(Qt::LeftButton, QPointF(5, 5));
    QCursor::setPos(right() + 20, frame.center().y());
    p.move(QPointF(sel().mapFromGlobal(QCursor::pos())));
    clock.advance(100);
    EXPECT_EQ(hs.value(), 50);
    p.release(Qt::LeftButton, QPointF(5, 5));
}

// ---- the tool menu and Ctrl --------------------------------------------------------------------

TEST_F(Selection, CtrlClosesTheToolMenuOnlyOfTheDocumentInFront)
{
    struct Case {
        bool ctrl, foreground, active;
        int closes;
        bool flagAfter;
    };
    const Case cases[] = {
        {true, true, true, 1, false},  {true, false, true, 0, false}, {true, true, false, 0, false},
        {false, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ctrl << c.foreground << c.active);
        open(uniqueColours());
        frmRisProbe probe(*doc);
        document::frmRis* other = host.newDocument(uniqueColours());
        auto* front = qobject_cast<QMdiSubWindow*>((c.active ? doc : other)->parentWidget());
        host.area->setActiveSubWindow(front);
        ASSERT_EQ(host.ActiveDocument() == doc, c.active);
        Pointer(im()).click(Qt::MiddleButton, QPointF(5, 5));
        ASSERT_TRUE(probe.toolMenuShown());
        host.foreground = c.foreground;
        host.ctrlDown = c.ctrl;
        host.popupCloses = 0;
        clock.advance(20);
        EXPECT_EQ(host.popupCloses, c.closes);
        EXPECT_EQ(probe.toolMenuShown(), c.flagAfter);
        clock.advance(40); // the flag was cleared: it closes nothing more
        EXPECT_EQ(host.popupCloses, c.closes);
        host.ctrlDown = false;
        other->bIsEdit = false;
        other->Unload();
        close();
    }
}
