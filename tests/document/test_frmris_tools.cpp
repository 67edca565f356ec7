// The drawing tools of the document picture, driven by Qt mouse events on `im` against a fake
// main window: the replay of every record kind equals the live drawing, the frame's buttons
// and flags, a press placing the floating selection, each tool's pixels and record, the
// marquee and the tool cursor.
#include "base/API.h"
#include "document/frmRis.h"
#include "platform/forms/Events.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Random.h"
#include "tests/support/DrawingFixture.h"

#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using document::frmRis;
using document::frmRisProbe;
using document::Tool;
using testing_support::colourAt;
using testing_support::differingPixels;
using testing_support::FakeDocumentHost;
using testing_support::Pointer;
using testing_support::filled;
using testing_support::qcolor;
using testing_support::threeAreas;
using testing_support::kA;
using testing_support::kB;
using testing_support::kC;
using testing_support::kPrimary;
using testing_support::kSecondary;

namespace {

// Every pixel its own colour: red 3x, green 5y, blue 77.
QImage uniqueColours()
{
    // The largest values are 3 x 63 = 189 and 5 x 47 = 235, so no channel overflows and a colour
    // tells which pixel it was read from.
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) img.setPixel(x, y, qRgb(3 * x, 5 * y, 77));
    return img;
}

// Numbers from a list, over and over; counts the reseeds.
class ListRandom final : public vb::RandomSource {
public:
    // The list must not be empty, because next() takes the index modulo its size.
    explicit ListRandom(std::vector<float> v) : v_(std::move(v)) {}
    float next() override
    {
        last_ = v_[i_++ % v_.size()];
        return last_;
    }
    float last() override { return last_; }
    // The seed value is ignored and the position kept, so a reseed in the middle of a drag does
    // not restart the list.
    void seed(double) override { ++seeds; }
    int seeds = 0;

private:
    std::vector<float> v_;
    size_t i_ = 0;
    float last_ = 0;
};

using Tools = testing_support::DrawingTest;

} // namespace

// ---- replay equals live ---------------------------------------------------------------------

// A change, then a one-pixel dot elsewhere: the dot's checkpoint replays the change onto
// `tmp`, which must then be exactly the picture before the dot, and leave im's own pen, fill
// and colours alone.
TEST_F(Tools, TheCheckpointReplaysEveryRecordExactlyAsItWasDrawn)
{
    struct Case {
        const char* name;
        Tool tool;
        int width;
        bool fill;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        std::vector<QPointF> path; // press, moves, release at the last point
        // Runs after the release and before the dot, while the probe still shows the record of the
        // change itself.
        std::function<void(const QImage&, frmRisProbe&)> check;
    };
    const Case cases[] = {
        {"pencil", Tool::iPenc, 3, false, Qt::LeftButton, {}, {{5, 5}, {15.4f, 10.6f}, {30, 30}, {50, 20}},
         [](const QImage& img, frmRisProbe& p) {
             EXPECT_EQ(colourAt(img, 5, 5), kPrimary);
             EXPECT_EQ(colourAt(img, 30, 30), kPrimary);
             EXPECT_EQ(p.lastOp(), 0);
             // The count is the index of the last point, not the number of points: four points are
             // stored as 0 to 3.
             EXPECT_EQ(p.opCount(), 3);
             // Points are rounded to whole pixels when stored: (15.4, 10.6) becomes (15, 11).
             EXPECT_EQ(p.opPt(1).X, 15);
             EXPECT_EQ(p.opPt(1).Y, 11);
         }},
        {"eraser with the right button", Tool::iLastik, 4, false, Qt::RightButton, {}, {{5, 40}, {40, 5}},
         [](const QImage& img, frmRisProbe& p) {
             // The eraser's right button draws in the primary colour, whereas the pencil's right
             // button draws in the secondary one.
             EXPECT_EQ(colourAt(img, 5, 40), kPrimary);
             // The stroke runs along x + y = 45; (22, 22) sums to 44, well within a width of 4.
             EXPECT_EQ(colourAt(img, 22, 22), kPrimary);
             EXPECT_EQ(p.opColor(), vb::Long(kPrimary));
         }},
        {"ellipse", Tool::iCirc, 2, false, Qt::LeftButton, {}, {{32, 24}, {40, 30}, {44, 32}},
         [](const QImage& img, frmRisProbe& p) {
             EXPECT_EQ(colourAt(img, 32, 24), kB); // not filled
             // The radius is the distance from the centre to the pointer, 14, and not the
             // horizontal 12, so the outline crosses this row at 32 + 14 = 46, beyond the
             // pointer's 44.
             EXPECT_EQ(colourAt(img, 46, 24), kPrimary);
             EXPECT_EQ(p.lastOp(), 1);
             EXPECT_EQ(p.opParam(), 14); // Sqr(12^2 + 8^2) = 14.4
             EXPECT_DOUBLE_EQ(p.opAspect(), 8.0 / 12.0);
             EXPECT_EQ(p.opFillStyle(), 1);
         }},
        {"filled ellipse", Tool::iCirc, 2, true, Qt::LeftButton, {}, {{32, 24}, {44, 32}},
         [](const QImage& img, frmRisProbe& p) {
             EXPECT_EQ(colourAt(img, 32, 24), kSecondary); // filled with the other colour
             EXPECT_EQ(colourAt(img, 46, 24), kPrimary);
             EXPECT_EQ(p.opFillStyle(), 0);
             EXPECT_EQ(p.opFillColor(), vb::Long(kSecondary));
             // The solid fill belongs to the record only; the picture's own style is back to 1
             // once the ellipse is drawn.
             EXPECT_EQ(p.doc.im().FillStyle(), 1);
         }},
        {"circle with Shift", Tool::iCirc, 1, false, Qt::LeftButton, Qt::ShiftModifier, {{32, 24}, {40, 30}},
         [](const QImage& img, frmRisProbe& p) {
             EXPECT_DOUBLE_EQ(p.opAspect(), 1.0);
             // With Shift the radius is still the distance to the pointer, Sqr(8^2 + 6^2) = 10,
             // and the four points below lie exactly that far from the centre.
             EXPECT_EQ(p.opParam(), 10);
             for (QPoint q : {QPoint(22, 24), QPoint(42, 24), QPoint(32, 14), QPoint(32, 34)})
                 EXPECT_EQ(colourAt(img, q.x(), q.y()), kPrimary) << q.x() << "," << q.y();
         }},
        {"vertical drag", Tool::iCirc, 1, false, Qt::LeftButton, {}, {{32, 10}, {32, 15}, {32, 20}},
         [](const QImage& img, frmRisProbe& p) {
             // The horizontal distance is zero, so the ratio of height to width cannot be
             // computed; this huge value stands in for it.
             EXPECT_DOUBLE_EQ(p.opAspect(), 1e20);
             // With that aspect the ellipse shrinks to a vertical line one pixel wide, reaching
             // the radius of 10 above and below (32, 10), that is rows 0 to 20.
             for (int y = 0; y <= 20; ++y) EXPECT_EQ(colourAt(img, 32, y), kPrimary) << y;
             EXPECT_EQ(colourAt(img, 32, 21), kB);
             EXPECT_EQ(colourAt(img, 31, 10), kB);
             EXPECT_EQ(colourAt(img, 33, 10), kB);
         }},
        {"filled rectangle with the right button", Tool::iRamka, 1, true, Qt::RightButton, {},
         {{10, 10}, {20, 20}, {30, 25}},
         [](const QImage& img, frmRisProbe& p) {
             // The right button swaps the colours: the outline takes the secondary colour and the
             // inside the primary one.
             EXPECT_EQ(colourAt(img, 10, 10), kSecondary);
             EXPECT_EQ(colourAt(img, 30, 25), kSecondary);
             EXPECT_EQ(colourAt(img, 20, 18), kPrimary);
             // The corner under the pointer, (30, 25), belongs to the rectangle; the next column
             // does not.
             EXPECT_EQ(colourAt(img, 31, 25), kB);
             EXPECT_EQ(p.lastOp(), 2);
             EXPECT_EQ(p.opColor(), vb::Long(kSecondary));
             EXPECT_EQ(p.opFillColor(), vb::Long(kPrimary));
         }},
        {"square with Shift, the pointer level with the anchor", Tool::iRamka, 1, false, Qt::LeftButton,
         Qt::ShiftModifier, {{30, 30}, {35, 30}, {40, 30}},
         [](const QImage& img, frmRisProbe& p) {
             for (QPoint q : {QPoint(30, 20), QPoint(40, 20), QPoint(30, 30), QPoint(40, 30)})
                 EXPECT_EQ(colourAt(img, q.x(), q.y()), q.x() < 42 ? kPrimary : kC) << q.x() << "," << q.y();
             EXPECT_EQ(colourAt(img, 35, 31), kB); // the square is above
             // The side is the larger distance, 10. With no vertical distance to give a direction
             // the square goes up: 30 - 10 = 20.
             EXPECT_EQ(p.opY2(), 20);
         }},
        {"line with Shift at a tie", Tool::iLine, 1, false, Qt::LeftButton, Qt::ShiftModifier, {{10, 10}, {20, 20}},
         [](const QImage& img, frmRisProbe& p) {
             EXPECT_EQ(colourAt(img, 10, 10), kPrimary);
             EXPECT_EQ(colourAt(img, 19, 10), kPrimary);
             EXPECT_EQ(colourAt(img, 15, 15), kA);
             EXPECT_EQ(p.lastOp(), 4);
             // Both distances are 10, and a tie goes to the horizontal: the end keeps the
             // pointer's x, 20, and takes the anchor's y, 10.
             EXPECT_EQ(p.opX2(), 20);
             EXPECT_EQ(p.opY2(), 10);
         }},
        {"fill series over three areas, one point outside", Tool::iFlood, 1, false, Qt::LeftButton, {},
         {{5, 5}, {-5, 10}, {30, 5}, {50, 5}},
         [](const QImage& img, frmRisProbe& p) {
             // The three points lie near the top; colour at row 40 shows that each fill ran
             // through its whole area.
             EXPECT_EQ(colourAt(img, 5, 40), kPrimary);
             EXPECT_EQ(colourAt(img, 30, 40), kPrimary);
             EXPECT_EQ(colourAt(img, 60, 40), kPrimary);
             EXPECT_EQ(colourAt(img, 53, 31), kA); // the island is not connected
             EXPECT_EQ(p.lastOp(), 7);
             // Four points give a last index of 3, so the one outside the picture is counted as
             // well.
             EXPECT_EQ(p.opCount(), 3);
             EXPECT_EQ(p.opPt(1).X, -5); // stored, though it fills nothing
         }},
        {"spray click", Tool::iBrizg, 2, false, Qt::LeftButton, {}, {{32, 24}},
         [](const QImage& img, frmRisProbe& p) {
             EXPECT_EQ(p.lastOp(), 6);
             // The random dots cannot be worked out again from the pointer's path, so `tmp2` must
             // hold the finished picture for the replay to use.
             EXPECT_EQ(differingPixels(p.doc.tmp2().Image(), img), 0);
             // Makes sure that the click drew something; otherwise the comparison above would hold
             // for an untouched picture.
             EXPECT_GT(differingPixels(img, threeAreas()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(threeAreas());
        frmRisProbe probe(*doc);
        use(c.tool, c.width, c.fill);
        Pointer ptr(im());
        ptr.press(c.button, c.path.front(), c.mods);
        // A path of one point skips this loop and becomes a plain click, as in the spray case.
        for (size_t i = 1; i < c.path.size(); ++i) ptr.move(c.path[i], c.mods);
        ptr.release(c.button, c.path.back(), c.mods);
        const QImage after = picture();
        c.check(after, probe);

        // Read before the dot, because the dot's press is what starts the replay and could disturb
        // them.
        const uint32_t fillColour = im().FillColor(), foreColour = im().ForeColor();
        use(Tool::iPenc, 1);
        Pointer(im()).click(Qt::LeftButton, QPointF(63, 47));
        // The checkpoint is taken before the dot is drawn, so `tmp` holds the change without the
        // dot, while the picture checked next has both.
        EXPECT_EQ(differingPixels(doc->tmp().Image(), after), 0);
        EXPECT_EQ(colourAt(picture(), 63, 47), kPrimary);
        // This is the dot's width; the replayed record's width, up to 4 in these cases, must not
        // stay behind on the picture.
        EXPECT_EQ(im().DrawWidth(), 1);
        EXPECT_EQ(im().FillStyle(), 1);
        EXPECT_EQ(im().FillColor(), fillColour);
        EXPECT_EQ(im().ForeColor(), foreColour);
        EXPECT_EQ(im().DrawMode(), 13);
        close();
    }
}

// ---- the frame of the handlers --------------------------------------------------------------

TEST_F(Tools, APencilClickIsOneRoundDotAndEachMoveAddsOnePoint)
{
    open(filled(64, 48, kB));
    frmRisProbe probe(*doc);
    use(Tool::iPenc, 5);
    Pointer(im()).click(Qt::LeftButton, QPointF(20, 20));
    EXPECT_EQ(probe.lastOp(), 0);
    // The anchor is point 0 and no move came, so the last index is still 0.
    EXPECT_EQ(probe.opCount(), 0);
    EXPECT_EQ(probe.opWidth(), 5);
    const QImage img = picture();
    QRect inked;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (colourAt(img, x, y) != kB) {
                EXPECT_EQ(colourAt(img, x, y), kPrimary);
                inked |= QRect(x, y, 1, 1);
            }
    // A width of 5 centred on 20 covers 18 to 22 in both directions.
    EXPECT_EQ(inked, QRect(18, 18, 5, 5));
    EXPECT_EQ(colourAt(img, 18, 18), kB); // round: the corners stay
    EXPECT_EQ(colourAt(img, 22, 22), kB);
    EXPECT_EQ(colourAt(img, 20, 20), kPrimary);

    Pointer(im()).drag(Qt::RightButton, {{5, 5}, {6, 5}, {7, 9}, {30, 30}, {31, 30}});
    // Four moves after the press give a last index of 4, whether the pointer moved one pixel or
    // twenty; no points are added in between.
    EXPECT_EQ(probe.opCount(), 4);
    EXPECT_EQ(probe.opColor(), vb::Long(kSecondary));
    EXPECT_EQ(probe.opPt(0).X, 5);
    EXPECT_EQ(probe.opPt(4).X, 31);
}

TEST_F(Tools, BothButtonsOrTheMiddleOneDrawNothingAndTheMiddleOneOpensTheToolsMenu)
{
    open(threeAreas());
    frmRisProbe probe(*doc);
    use(Tool::iPenc, 3);
    Pointer ptr(im());
    ptr.press(Qt::LeftButton, QPointF(10, 10));
    ptr.press(Qt::RightButton, QPointF(10, 10));
    // Taken with both buttons down, after the first press has had its effect, so the comparison
    // covers the moves alone.
    const QImage pressed = picture();
    ptr.move(QPointF(40, 40));
    ptr.move(QPointF(50, 10));
    EXPECT_EQ(differingPixels(picture(), pressed), 0);
    ptr.release(Qt::RightButton, QPointF(50, 10));
    ptr.release(Qt::LeftButton, QPointF(50, 10));

    // A floating selection stays floating under the middle button.
    select(QPointF(30, 5), QPointF(40, 15));
    ASSERT_FALSE(doc->oblast().isHidden());
    const QImage before = picture();
    // Cleared by hand, so that a checkpoint during the middle press would show by setting it
    // again.
    host.undoEnabled = false;
    ptr.press(Qt::MiddleButton, QPointF(20, 20));
    ptr.move(QPointF(45, 30));
    ptr.release(Qt::MiddleButton, QPointF(45, 30));
    EXPECT_EQ(differingPixels(picture(), before), 0);
    EXPECT_EQ(host.toolsMenuPopups, 1);
    EXPECT_TRUE(probe.toolMenuShown());
    EXPECT_FALSE(doc->oblast().isHidden());
    // -10 marks the absence of a selection, so any other value means that it is still there.
    EXPECT_NE(probe.selX1(), -10);
    EXPECT_FALSE(host.undoEnabled); // no checkpoint
}

TEST_F(Tools, APressWithAnyToolPlacesTheSelectionAndUndoReturnsToThePlacedPicture)
{
    // Goes through tools that draw nothing as well, since placing the selection belongs to the
    // press and not to the tool.
    for (int t = 0; t < document::kToolCount; ++t) {
        const Tool tool = static_cast<Tool>(t);
        SCOPED_TRACE(t);
        open(threeAreas());
        frmRisProbe probe(*doc);
        select(QPointF(2, 2), QPointF(12, 12));
        ASSERT_FALSE(doc->oblast().isHidden());
        EXPECT_EQ(doc->oblast().Tag, QString());
        doc->oblast().move(45, 30); // as a drag of the selection leaves it
        doc->oblast().Tag = QStringLiteral("1");
        use(tool, 1);
        // The click lies away from the place of the selection, so the tool's own drawing does not
        // touch the pixels checked below.
        Pointer(im()).click(Qt::LeftButton, QPointF(60, 5));
        EXPECT_TRUE(doc->oblast().isHidden());
        EXPECT_EQ(probe.selX1(), -10);
        EXPECT_EQ(doc->oblast().Tag, QString());
        const QImage img = picture();
        // The 10 x 10 selection moved to (45, 30) covers columns 45 to 54 and rows 30 to 39. Its
        // colour differs from most of what surrounds it there, so a lost placement would show.
        for (int y = 30; y < 40; ++y)
            for (int x = 45; x < 55; ++x) ASSERT_EQ(colourAt(img, x, y), kA) << x << "," << y;
        EXPECT_EQ(doc->txtPole().isVisible(), tool == Tool::iText);
        close();
    }

    // After a drawing change, Undo gives the picture with the selection placed.
    open(threeAreas());
    select(QPointF(2, 2), QPointF(12, 12));
    // Only the position changes this time and the Tag is left as it was; the selection still has
    // to be placed.
    doc->oblast().move(45, 30);
    use(Tool::iPenc, 3);
    Pointer(im()).drag(Qt::LeftButton, {{60, 5}, {60, 20}});
    // Placing comes before the stroke's checkpoint, so one undo removes the stroke and keeps the
    // placed square.
    doc->subUndo();
    QImage placed = threeAreas();
    // The expected picture keeps the pixels at the selection's old place and adds the square at
    // the new one.
    for (int y = 30; y < 40; ++y)
        for (int x = 45; x < 55; ++x) placed.setPixelColor(x, y, qcolor(kA));
    EXPECT_EQ(differingPixels(picture(), placed), 0);
}

TEST_F(Tools, ADoubleClickWithThePencilIsOneChange)
{
    open(threeAreas());
    use(Tool::iPenc, 3);
    Pointer ptr(im());
    ptr.press(Qt::LeftButton, QPointF(10, 10));
    ptr.release(Qt::LeftButton, QPointF(10, 10));
    // Qt reports the second press of a double click as an event of its own, without another plain
    // press.
    ptr.doubleClick(Qt::LeftButton, QPointF(10, 10));
    ptr.release(Qt::LeftButton, QPointF(10, 10));
    EXPECT_EQ(colourAt(picture(), 10, 10), kPrimary);
    // A checkpoint for the second press would make this undo return to the picture with the first
    // dot instead of the untouched one.
    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), threeAreas()), 0);
}

TEST_F(Tools, AReleaseAtTheAnchorEndsTheHandlerEarly)
{
    open(threeAreas());
    frmRisProbe probe(*doc);
    use(Tool::iRamka, 1);
    Pointer ptr(im());
    ptr.drag(Qt::LeftButton, {{10, 10}, {20, 20}, {10, 10}});
    // Nothing drawn, but the checkpoint made the document modified.
    EXPECT_EQ(differingPixels(picture(), threeAreas()), 0);
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_FALSE(doc->ignoreMouse);
    // The anchor is still stored, because the early end skips the reset to -10 that a completed
    // drag makes.
    EXPECT_EQ(document::lastX, 10);
    // Previews are drawn with AutoRedraw off, and the early end leaves it so.
    EXPECT_FALSE(im().AutoRedraw());
    EXPECT_FALSE(doc->PleaseNoShoColor);

    // A release elsewhere completes the drag.
    ptr.drag(Qt::LeftButton, {{10, 10}, {20, 20}});
    // This drag started from the state left above; completing it restores everything the early end
    // had skipped.
    EXPECT_TRUE(doc->ignoreMouse);
    EXPECT_EQ(document::lastX, -10);
    EXPECT_TRUE(im().AutoRedraw());
    EXPECT_FALSE(probe.dragging());
}

// The preview is wiped from the window only, also when the kept image is on during the drag
// (the tool changed under a held button): the drawing on the picture is never cleared.
TEST_F(Tools, APreviewNeverClearsThePicture)
{
    open(threeAreas());
    use(Tool::iPenc, 2);
    // This stroke lies away from the later preview; if a wipe reached the kept picture, it would
    // be gone.
    Pointer(im()).drag(Qt::LeftButton, {{2, 2}, {2, 40}});
    Pointer ptr(im());
    ptr.press(Qt::LeftButton, QPointF(10, 10));
    // The press came with the pencil, so AutoRedraw is still on when the rectangle's first preview
    // is drawn.
    use(Tool::iRamka, 1);
    ptr.move(QPointF(20, 20));
    ptr.move(QPointF(30, 30));
    ptr.release(Qt::LeftButton, QPointF(30, 30));
    const QImage img = picture();
    EXPECT_EQ(colourAt(img, 2, 20), kPrimary);
    EXPECT_EQ(colourAt(img, 50, 5), kC);
    EXPECT_EQ(colourAt(img, 30, 30), kPrimary);
}

TEST_F(Tools, ThePipettePicksWhileDraggedAndOutsideTheSwatchKeepsItsColour)
{
    open(threeAreas());
    frmRisProbe probe(*doc);
    use(Tool::iPipetka);
    Pointer ptr(im());
    ptr.press(Qt::LeftButton, QPointF(5, 5));
    EXPECT_EQ(host.clr1, vb::Long(kA));
    EXPECT_TRUE(doc->PleaseNoShoColor);
    ptr.move(QPointF(30, 5));
    EXPECT_EQ(host.clr1, vb::Long(kB));
    ptr.move(QPointF(50, 5));
    EXPECT_EQ(host.clr1, vb::Long(kC));
    // No pixel lies under the pointer here, so the last colour picked inside stays in force, also
    // at the release.
    ptr.move(QPointF(-5, 5));
    EXPECT_EQ(host.clr1, vb::Long(kC));
    ptr.release(Qt::LeftButton, QPointF(-5, 5));
    EXPECT_EQ(host.clr1, vb::Long(kC));
    // The left button sets the primary colour only; the drag with the right button below sets the
    // secondary one.
    EXPECT_EQ(host.clr2, vb::Long(kSecondary));

    ptr.drag(Qt::RightButton, {{5, 5}, {30, 6}});
    EXPECT_EQ(host.clr2, vb::Long(kB));
    EXPECT_EQ(differingPixels(picture(), threeAreas()), 0);
    EXPECT_FALSE(doc->CANU); // no checkpoint
    EXPECT_FALSE(doc->bIsEdit);
    // -1 is the state of a document without a record: picking a colour must not look like a
    // change.
    EXPECT_EQ(probe.lastOp(), -1);
}

// ---- fill, spray, smudge and stamp ----------------------------------------------------------

TEST_F(Tools, TheFillUsesTheButtonsColourAndAFillInThatColourOnlyMarksModified)
{
    open(threeAreas());
    frmRisProbe probe(*doc);
    use(Tool::iFlood);
    Pointer(im()).click(Qt::LeftButton, QPointF(5, 5));
    Pointer(im()).click(Qt::RightButton, QPointF(30, 5));
    const QImage img = picture();
    EXPECT_EQ(colourAt(img, 0, 47), kPrimary);
    // The areas meet between columns 20 and 21 and between 41 and 42, so these points check that
    // each fill goes right up to its border and not across it.
    EXPECT_EQ(colourAt(img, 20, 0), kPrimary);
    EXPECT_EQ(colourAt(img, 21, 0), kSecondary);
    EXPECT_EQ(colourAt(img, 41, 47), kSecondary);
    EXPECT_EQ(colourAt(img, 42, 0), kC);

    open(threeAreas());
    frmRisProbe fresh(*doc);
    // The fill colour is made equal to the area's own, so filling leaves each pixel as it was.
    host.clr1 = kB;
    Pointer(im()).click(Qt::LeftButton, QPointF(30, 5));
    EXPECT_EQ(differingPixels(picture(), threeAreas()), 0);
    // The checkpoint and the record are made without looking at whether any pixel changes.
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_TRUE(doc->CANU);
    EXPECT_EQ(fresh.lastOp(), 7);
    EXPECT_EQ(fresh.opColor(), vb::Long(kB));
}

TEST_F(Tools, SprayPutsOneMoreDotThanItsCountAtEvenOffsetsForAnOddArea)
{
    open(filled(64, 48, kB));
    use(Tool::iBrizg);
    host.sprayDots = 1;
    host.sprayArea = 40;
    // Each dot takes two numbers, first x and then y, so these four values make exactly two dots.
    ListRandom rnd({0.1f, 0.1f, 0.9f, 0.9f});
    vb::setRandomSource(&rnd);
    Pointer(im()).click(Qt::LeftButton, QPointF(32, 24));
    std::vector<QPoint> dots;
    QImage img = picture();
    // The scan goes row by row, so the dots are found from top to bottom, the order of the
    // expected list.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (colourAt(img, x, y) != kB) dots.emplace_back(x, y);
    // Int(0.1 x 40) - 20 = -16, Int(0.9 x 40) - 20 = 16.
    EXPECT_EQ(dots, (std::vector<QPoint>{QPoint(16, 8), QPoint(48, 40)}));
    // The click consists of a press and a release but reseeds once: the release without a move
    // adds nothing.
    EXPECT_EQ(rnd.seeds, 1);

    // Reseeded once at every event.
    Pointer ptr(im());
    ptr.press(Qt::LeftButton, QPointF(32, 24));
    ptr.move(QPointF(33, 24));
    ptr.move(QPointF(34, 24));
    ptr.release(Qt::LeftButton, QPointF(34, 24));
    // One reseed is left from the click above; the press and the two moves add three, and the
    // release none.
    EXPECT_EQ(rnd.seeds, 4);

    // P = 5: Int(r x 5) - 2.5 rounds halves to even, so the offsets are -2, 0 and 2.
    open(filled(64, 48, kB));
    host.sprayDots = 20;
    host.sprayArea = 5;
    // Eleven values, an odd number, against two for each dot: every round shifts the pairs by one,
    // so each value serves for x and for y. The 21 dots take 42 numbers, nearly four rounds.
    ListRandom steps({0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.95f});
    vb::setRandomSource(&steps);
    Pointer(im()).click(Qt::LeftButton, QPointF(32, 24));
    img = picture();
    std::set<int> dxs, dys;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (colourAt(img, x, y) != kB) {
                dxs.insert(x - 32);
                dys.insert(y - 24);
            }
    // For example 0.2 gives 1 - 2.5 = -1.5, rounded to -2; 0.4 gives 2 - 2.5 = -0.5, rounded to 0;
    // 0.8 gives 4 - 2.5 = 1.5, rounded to 2.
    EXPECT_EQ(dxs, (std::set<int>{-2, 0, 2}));
    EXPECT_EQ(dys, (std::set<int>{-2, 0, 2}));
}

TEST_F(Tools, SmudgeBlendsWithItsMemoryAndPrimesFiveEntries)
{
    // Blending: two thirds of the colour under the pointer and a third of the remembered one.
    QImage halves = filled(64, 48, RGB(30, 30, 30));
    for (int y = 0; y < 48; ++y)
        for (int x = 32; x < 64; ++x) halves.setPixel(x, y, qRgb(90, 60, 30));
    open(halves);
    frmRisProbe probe(*doc);
    use(Tool::iRazm, 1);
    Pointer ptr(im());
    ptr.press(Qt::LeftButton, QPointF(10, 10));
    // The press lies in the left half, away from the border, so all primed entries have its grey
    // of 30.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(probe.smR()[i], 30) << i;
    ptr.move(QPointF(50, 10));
    // This is the first sample, one pixel up and left of the pointer. Red is 2/3 x 90 + 1/3 x 30 =
    // 70, green 2/3 x 60 + 1/3 x 30 = 50, and blue is 30 on both sides.
    EXPECT_EQ(colourAt(picture(), 49, 9), RGB(70, 50, 30));
    EXPECT_EQ(probe.smR()[0], 90); // the memory keeps the colour before blending
    EXPECT_EQ(probe.smG()[0], 60);
    EXPECT_EQ(im().DrawWidth(), 1); // the pen width again
    ptr.release(Qt::LeftButton, QPointF(50, 10));
    EXPECT_EQ(probe.lastOp(), 6);

    // The five primed entries, and outside the secondary colour.
    struct Case { QPoint at; QPoint entries[5]; };
    const Case cases[] = {
        {{20, 20}, {{17, 17}, {17, 20}, {17, 23}, {20, 23}, {23, 23}}},
        {{1, 1}, {{-2, -2}, {-2, 1}, {-2, 4}, {1, 4}, {4, 4}}},
    };
    for (const Case& c : cases) {
        open(uniqueColours());
        frmRisProbe p(*doc);
        use(Tool::iRazm, 3);
        // With width 3 the samples lie three pixels apart: down the left side of the square around
        // the pointer, then along its bottom to the right. The colours tell which pixel each entry
        // came from.
        Pointer(im()).click(Qt::LeftButton, c.at);
        for (int i = 0; i < 5; ++i) {
            const QPoint e = c.entries[i];
            // Both points lie near the top left, so only negative coordinates can fall outside the
            // picture.
            const bool inside = e.x() >= 0 && e.y() >= 0;
            // For the entry at (17, 23) this expects red 3 x 17 = 51 and green 5 x 23 = 115.
            EXPECT_EQ(p.smR()[i], inside ? 3 * e.x() : 0x00) << i;
            EXPECT_EQ(p.smG()[i], inside ? 5 * e.y() : 0xFF) << i;
            EXPECT_EQ(p.smB()[i], inside ? 77 : 0xFF) << i;
        }
    }

    // Pen width 6: the last sample has index 12; it takes the colour of the sample before it
    // and remembers nothing (the entry after the last would be smG(0)).
    open(uniqueColours());
    frmRisProbe wide(*doc);
    use(Tool::iRazm, 6);
    Pointer w(im());
    w.press(Qt::LeftButton, QPointF(20, 20));
    w.move(QPointF(30, 24));
    const QImage img = picture();
    // The last sample lies six pixels right of and below the pointer at (30, 24), which is (36,
    // 30); the one before it is at (34, 30).
    EXPECT_EQ(colourAt(img, 36, 30), colourAt(img, 34, 30));
    // Were the entry after the last written, it would land here and replace the value of the first
    // sample, 5 x 18 = 90.
    EXPECT_EQ(wide.smG()[0], 5 * 18); // the first sample, at (24, 18)
    EXPECT_EQ(wide.smR()[0], 3 * 24);
    w.release(Qt::LeftButton, QPointF(30, 24));
}

TEST_F(Tools, TheStampBlendsAtEightTimesItsCountAndLeavesItsMagentaOut)
{
    // The stamp: 8 x 8, its left half magenta, its right half green.
    QImage face(8, 8, QImage::Format_RGB32);
    face.fill(QColor(0, 255, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) face.setPixel(x, y, qRgb(255, 0, 255));
    host.stamp->setBorderStyle(0);
    host.stamp->setScaleMode(forms::vbPixels);
    host.stamp->setAutoRedraw(true);
    // Set before the picture, so that the stamp takes the face's 8 x 8 size and its centre falls
    // where the checks below expect it.
    host.stamp->setAutoSize(true);
    host.stamp->setPicture(face);

    // What the drawing layer's AlphaBlend makes of the picture's colour under green at 160.
    const uint32_t base = RGB(90, 60, 30);
    forms::PictureBox dst, src;
    for (forms::PictureBox* b : {&dst, &src}) {
        b->setBorderStyle(0);
        b->setScaleMode(forms::vbPixels);
        b->setInnerSize(1, 1);
        b->setAutoRedraw(true);
    }
    dst.setBackColor(base);
    src.setBackColor(0x00FF00);
    // The strength 160 is the tool's count times eight, 20 x 8, with the count set on the host
    // below.
    API::AlphaBlendPic(dst.hDC(), 0, 0, 1, 1, src.hDC(), 0, 0, 1, 1, 160);
    const uint32_t blended = colourAt(dst.Image(), 0, 0);
    // If blending left the colour as it was, the checks below could not tell a stamped pixel from
    // an untouched one.
    ASSERT_NE(blended, base);

    host.sprayDots = 20;
    open(filled(64, 48, base));
    frmRisProbe probe(*doc);
    use(Tool::iStamp);
    Pointer(im()).click(Qt::LeftButton, QPointF(32, 24));
    QImage img = picture();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Centred on (32, 24), the stamp covers columns 28 to 35 and rows 20 to 27; its
            // magenta half, columns 28 to 31, must leave the picture alone.
            const bool green = x >= 32 && x < 36 && y >= 20 && y < 28;
            ASSERT_EQ(colourAt(img, x, y), green ? blended : base) << x << "," << y;
        }
    EXPECT_EQ(probe.lastOp(), 6);

    // Partly outside: only the inside changes.
    open(filled(64, 48, base));
    Pointer(im()).click(Qt::LeftButton, QPointF(2, 2)); // the stamp covers (-2..5, -2..5)
    img = picture();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // The magenta half falls on columns -2 to 1 and the green one on 2 to 5; of its rows,
            // 0 to 5 are inside the picture.
            const bool green = x >= 2 && x < 6 && y < 6;
            ASSERT_EQ(colourAt(img, x, y), green ? blended : base) << x << "," << y;
        }
}

TEST_F(Tools, ASmudgeSprayOrStampClickWithoutMovementIsUndoneByOneUndo)
{
    QImage face(6, 6, QImage::Format_RGB32);
    face.fill(QColor(0, 0, 0));
    host.stamp->setBorderStyle(0);
    host.stamp->setAutoSize(true);
    host.stamp->setPicture(face);
    // These three tools share record kind 6, which is kept as a finished picture.
    for (Tool t : {Tool::iRazm, Tool::iBrizg, Tool::iStamp}) {
        SCOPED_TRACE(static_cast<int>(t));
        open(threeAreas());
        frmRisProbe probe(*doc);
        use(Tool::iPenc, 2);
        // An earlier change of another kind: the undo below must stop at this stroke and not go
        // back to the empty start.
        Pointer(im()).drag(Qt::LeftButton, {{2, 2}, {2, 40}});
        const QImage stroked = picture();
        use(t, 4);
        Pointer(im()).click(Qt::LeftButton, QPointF(21, 20)); // on the edge of two areas
        EXPECT_EQ(probe.lastOp(), 6);
        const QImage clicked = picture();
        // The smudge press only primes its memory; spray and stamp draw.
        EXPECT_EQ(differingPixels(clicked, stroked) > 0, t != Tool::iRazm);
        // The smudge click drew nothing but still took its checkpoint, so this undo is used up by
        // it and the stroke stays.
        doc->subUndo();
        EXPECT_EQ(differingPixels(picture(), stroked), 0);
        doc->subRedo();
        EXPECT_EQ(differingPixels(picture(), clicked), 0);
        close();
    }
}

// ---- marquee --------------------------------------------------------------------------------

TEST_F(Tools, TheMarqueeMakesTheSameSelectionEitherWayAndChangesNothing)
{
    struct Case {
        QPointF from, to;
        QRect box;
        // The corners are inclusive, unlike the box's size: x1 = 10 with a width of 20 gives x2 =
        // 29, and a height of 0 puts y2 one above y1, at 7.
        vb::Long x1, y1, x2, y2;
    };
    const Case cases[] = {
        {{10, 8}, {30, 20}, {10, 8, 20, 12}, 10, 8, 29, 19},
        {{30, 20}, {10, 8}, {10, 8, 20, 12}, 10, 8, 29, 19},
        {{10, 8}, {30, 8}, {10, 8, 20, 0}, 10, 8, 29, 7}, // along a line: height 0
    };
    for (const Case& c : cases) {
        open(threeAreas());
        frmRisProbe probe(*doc);
        use(Tool::iPenc, 1);
        // Gives the document a record, so that the checks at the end can tell whether the marquee
        // replaced it.
        Pointer(im()).drag(Qt::LeftButton, {{60, 40}, {62, 44}});
        const QImage drawn = picture();
        const vb::Long count = probe.opCount();
        use(Tool::iSel);
        Pointer ptr(im());
        ptr.press(Qt::LeftButton, c.from);
        // The pointer goes beyond the final corner first; the selection has to follow the last
        // position and not the farthest one.
        ptr.move(QPointF(40, 40));
        ptr.move(c.to);
        ptr.release(Qt::LeftButton, c.to);
        EXPECT_FALSE(doc->oblast().isHidden());
        EXPECT_EQ(doc->oblast().geometry(), c.box);
        EXPECT_EQ(probe.selX1(), c.x1);
        EXPECT_EQ(probe.selY1(), c.y1);
        EXPECT_EQ(probe.selX2(), c.x2);
        EXPECT_EQ(probe.selY2(), c.y2);
        // A box of height 0 has no pixels to compare.
        if (!c.box.isEmpty()) {
            EXPECT_EQ(differingPixels(doc->oblast().Image(), drawn.copy(c.box)), 0);
        }
        EXPECT_EQ(differingPixels(picture(), drawn), 0);
        EXPECT_EQ(probe.lastOp(), 0);
        EXPECT_EQ(probe.opCount(), count);
        close();
    }

    // Released at the anchor: no selection.
    open(threeAreas());
    frmRisProbe probe(*doc);
    use(Tool::iSel);
    Pointer(im()).drag(Qt::LeftButton, {{10, 8}, {30, 20}, {10, 8}});
    EXPECT_TRUE(doc->oblast().isHidden());
    EXPECT_EQ(probe.selX1(), -10);
    // The marquee takes no checkpoint, so undo stays unavailable.
    EXPECT_FALSE(doc->CANU);
}

TEST_F(Tools, TheMarqueePreviewIsOnTheWindowOnly)
{
    open(threeAreas());
    use(Tool::iSel);
    Pointer ptr(im());
    ptr.press(Qt::LeftButton, QPointF(10, 8));
    ptr.move(QPointF(30, 20));
    // The window image includes what was drawn with AutoRedraw off, whereas picture() returns only
    // the kept image.
    const QImage shown = im().canvas().windowImage();
    EXPECT_NE(colourAt(shown, 10, 8), kA); // the inverted frame
    EXPECT_EQ(differingPixels(picture(), threeAreas()), 0);
    ptr.move(QPointF(20, 15));
    // (30, 20) was the corner of the first frame and lies outside the second, which ends at (20,
    // 15), so its colour must have come back.
    EXPECT_EQ(colourAt(im().canvas().windowImage(), 30, 20), kB); // the old frame is wiped
    // The inverted frame needs another draw mode, which must not remain for the next tool.
    EXPECT_EQ(im().DrawMode(), 13);
    EXPECT_EQ(im().DrawStyle(), 0);
    ptr.release(Qt::LeftButton, QPointF(20, 15));
}

TEST_F(Tools, TheTextClickPlacesTheBoxAtThePointer)
{
    open(threeAreas());
    use(Tool::iText);
    Pointer(im()).click(Qt::LeftButton, QPointF(12, 9));
    EXPECT_TRUE(doc->txtPole().isVisible());
    EXPECT_EQ(doc->txtPole().pos(), QPoint(12, 9));
    // Opening the box alone changes nothing; the checkpoint comes with Enter.
    EXPECT_FALSE(doc->CANU);
    EXPECT_EQ(document::lastX, -10);
    use(Tool::iPenc);
    // A press with another tool closes the box, even though nothing was typed or printed.
    Pointer(im()).click(Qt::LeftButton, QPointF(40, 9));
    EXPECT_FALSE(doc->txtPole().isVisible());
}

// ---- the tool cursor ------------------------------------------------------------------------

TEST_F(Tools, EachToolSetsItsCursorOnceWhenThePointerMoves)
{
    // The cursor id order and the picture of each tool.
    struct Case { Tool tool; int id; document::CursorImage cursor; };
    const Case cases[] = {
        {Tool::iPenc, 1, document::CursorImage::Karand},     {Tool::iLastik, 2, document::CursorImage::Lastik},
        {Tool::iRazm, 3, document::CursorImage::krest},      {Tool::iFlood, 4, document::CursorImage::flood},
        {Tool::iBrizg, 5, document::CursorImage::brizg},     {Tool::iStamp, 6, document::CursorImage::StampAdd},
        {Tool::iText, 7, document::CursorImage::TextAdd},    {Tool::iRamka, 8, document::CursorImage::pramoug},
        {Tool::iLine, 9, document::CursorImage::linii},      {Tool::iPipetka, 10, document::CursorImage::pipetka},
        {Tool::iSel, 11, document::CursorImage::vydelenie},  {Tool::iCirc, 12, document::CursorImage::krug},
    };
    // The tool is chosen before the document is opened, because opening already requests the
    // cursor of the current tool.
    use(Tool::iPenc);
    open(threeAreas());
    frmRisProbe probe(*doc);
    EXPECT_EQ(host.cursorRequests, (std::vector<document::CursorImage>{document::CursorImage::Karand}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Only the host's tool changes and the document is not told; it has to notice the
        // difference at the next pointer move.
        host.tool = c.tool;
        host.cursorRequests.clear();
        Pointer ptr(im());
        // Three moves and at most one request: the stored cursor id keeps the cursor from being
        // loaded again on every move.
        ptr.move(QPointF(5, 5));
        ptr.move(QPointF(6, 5));
        ptr.move(QPointF(7, 5));
        const size_t expected = c.tool == Tool::iPenc ? 0 : 1; // the pencil's is set already
        ASSERT_EQ(host.cursorRequests.size(), expected);
        if (expected) {
            EXPECT_EQ(host.cursorRequests[0], c.cursor);
        }
        EXPECT_EQ(probe.cursorId(), c.id);
        // The fake host gives each cursor picture a grey of its own, so one pixel shows which
        // picture the control really received.
        EXPECT_EQ(im().MouseIcon().pixel(0, 0), FakeDocumentHost::cursorGrey(c.cursor));
    }
}
