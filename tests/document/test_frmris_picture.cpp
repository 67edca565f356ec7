// The picture commands of a document against a fake main window: each command on the picture,
// on a lifted selection and on a pasted one (pixels, size, the origin of a lifted selection,
// the flags and the history), the sizes the drawing layer cannot hold, the canvas colour after
// a Clear, a selection larger than its picture, and the gradient fill with scripted dialog
// results.
#include "document/PictureParams.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "tests/support/DrawingFixture.h"
#include "tests/support/Errors.h"
#include "tests/support/MemoryCap.h"

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using document::frmRisProbe;
using testing_support::colourAt;
using testing_support::differingPixels;
using testing_support::errorOf;
using testing_support::filled;
using testing_support::kSecondary;
using testing_support::qcolor;

namespace {

// 5 x 3, fifteen different colours (COLORREF), row by row.
constexpr uint32_t kFixture[15] = {
    0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, //
    0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, //
    0x123456, 0x654321, 0xABCDEF, 0x7F7F7F, 0x010203,
};
QImage fixture()
{
    QImage img(5, 3, QImage::Format_RGB32);
    // Index 7, for example, goes to column 7 % 5 = 2 and row 7 / 5 = 1, the inverse of what fix
    // computes.
    for (int i = 0; i < 15; ++i) img.setPixelColor(i % 5, i / 5, qcolor(kFixture[i]));
    return img;
}

// The fixture's colour at (x, y).
uint32_t fix(int x, int y) { return kFixture[y * 5 + x]; }

// The secondary colour after the documents were opened (the canvas colour of `im` stays the
// one of the load).
constexpr uint32_t kLaterSecondary = 0x3366CC;
// Where the lifted selection comes from in its 12 x 8 picture, and that picture's own colour.
constexpr int kOriginX = 2, kOriginY = 1;
// Not one of the fixture's fifteen colours, so a pixel taken from outside the selection is
// noticed.
constexpr uint32_t kAround = 0x0A0B0C;

// Picture is the document's own `im`. Lifted is a selection that still has an origin in the
// picture, and Pasted one that came from the clipboard and has none; the size commands treat the
// two differently.
enum class Target { Picture, Lifted, Pasted };
const char* name(Target t)
{
    switch (t) {
    case Target::Picture: return "im";
    case Target::Lifted: return "lifted selection";
    case Target::Pasted: return "pasted selection";
    }
    return "?";
}

// The commands take no target as an argument but work on the box curPic points at, so a test has
// to set it, through prepare or by hand, before it runs one.
class PictureCommands : public testing_support::DrawingTest {
protected:
    forms::PictureBox& sel() { return doc->oblast(); }

    // Opens a document whose target holds the fixture and points curPic at it.
    forms::PictureBox& prepare(Target t)
    {
        if (t == Target::Picture) {
            open(fixture());
            curPic = &im();
        } else {
            QImage around = filled(12, 8, kAround);
            if (t == Target::Lifted)
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 5; ++x) around.setPixelColor(kOriginX + x, kOriginY + y, qcolor(fix(x, y)));
            open(around);
            if (t == Target::Lifted) {
                // The end point is exclusive: from (2, 1) to (7, 4) takes exactly the 5 x 3 pixels
                // of the fixture.
                select(QPointF(kOriginX, kOriginY), QPointF(kOriginX + 5, kOriginY + 3));
                EXPECT_EQ(sel().Tag, QString());
            } else {
                forms::Clipboard::SetData(fixture());
                doc->subPaste();
                EXPECT_EQ(sel().Tag, QStringLiteral("2"));
                // The paste itself is a change; the command's own comes after it.
                doc->bIsEdit = false;
            }
            EXPECT_FALSE(sel().isHidden());
            EXPECT_EQ(differingPixels(sel().Image(), fixture()), 0);
            curPic = &sel();
        }
        // Changed only after the document is open, so two colours that would otherwise be equal
        // can be told apart: a Clear takes the secondary colour of now, canvas growth the back
        // colour set at load.
        host.clr2 = kLaterSecondary;
        return *curPic;
    }
    void TearDown() override
    {
        // Reset before the base class takes the documents down, so curPic does not outlive the box
        // it points at. The dialog hook has to go too, since Gradient installs one that holds a
        // pointer to the fixture.
        curPic = nullptr;
        document::setPictureDialogShow({});
        DrawingTest::TearDown();
    }
};

// What a command should leave in its target, from the target's back colour (canvas growth).
using Expected = std::function<QImage(uint32_t back)>;

// The callback returns a COLORREF, red in the low byte, which qcolor turns into Qt's order.
QImage build(int w, int h, const std::function<uint32_t(int x, int y)>& colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixelColor(x, y, qcolor(colour(x, y)));
    return img;
}

// One row of the table. A null `expected` together with `changes` means that the command takes its
// checkpoint and then rejects the size; with `changes` off, the document has to stay unmodified as
// well.
struct Command {
    const char* what;
    std::function<void(document::frmRis&)> run;
    Expected expected;      // null: the picture stays as it was
    bool changes = true;    // takes a checkpoint (modified, Undo)
    bool resizes = false;   // a size command (sizeChanged on im)
    // Set for commands that fill the place a lifted selection came from before they change its
    // size.
    bool clearsOrigin = false;
    // The error number the command has to raise, 0 for none. An error goes with `changes` off,
    // because it has to come before the checkpoint.
    int error = 0;
};

std::vector<Command> commands()
{
    // The zero sizes differ on purpose: a stretch to 0 x 3 leaves the document unmodified, while a
    // canvas of 0 x 3 marks it modified though its pixels stay. A stretch to 100 % counts as a
    // change too. At 4 bytes a pixel, 100000 x 100000 needs 40 GB and 50000 x 50000 needs 10 GB,
    // both over the limit, whereas 40000 x 1 is long but small and has to work.
    return {
        {"flip", [](document::frmRis& d) { d.subTorm(); },
         [](uint32_t) { return build(5, 3, [](int x, int y) { return fix(x, 2 - y); }); }},
        {"mirror", [](document::frmRis& d) { d.subZerk(); },
         [](uint32_t) { return build(5, 3, [](int x, int y) { return fix(4 - x, y); }); }},
        {"invert", [](document::frmRis& d) { d.subInvert(); },
         [](uint32_t) { return build(5, 3, [](int x, int y) { return fix(x, y) ^ 0xFFFFFFu; }); }},
        {"clear", [](document::frmRis& d) { d.subClearAll(); },
         [](uint32_t) { return filled(5, 3, kLaterSecondary); }},
        {"stretch to 10 x 6", [](document::frmRis& d) { d.subScaleXY(10, 6); },
         [](uint32_t) { return build(10, 6, [](int x, int y) { return fix(x / 2, y / 2); }); }, true, true, true},
        {"stretch to 100 %", [](document::frmRis& d) { d.subScaleXY(5, 3); },
         [](uint32_t) { return fixture(); }, true, true, true},
        {"stretch to 0 x 3", [](document::frmRis& d) { d.subScaleXY(0, 3); }, nullptr, false},
        {"stretch to 3 x -1", [](document::frmRis& d) { d.subScaleXY(3, -1); }, nullptr, false},
        {"stretch to 100000 x 100000", [](document::frmRis& d) { d.subScaleXY(100000, 100000); }, nullptr, false,
         false, false, vb::errOutOfMemory},
        {"canvas 7 x 4", [](document::frmRis& d) { d.subRAZM(7, 4); },
         [](uint32_t back) { return build(7, 4, [back](int x, int y) { return x < 5 && y < 3 ? fix(x, y) : back; }); },
         true, true, true},
        {"canvas 3 x 2", [](document::frmRis& d) { d.subRAZM(3, 2); },
         [](uint32_t) { return build(3, 2, fix); }, true, true, true},
        {"canvas 0 x 3", [](document::frmRis& d) { d.subRAZM(0, 3); }, nullptr},
        {"canvas 40000 x 1", [](document::frmRis& d) { d.subRAZM(40000, 1); },
         [](uint32_t back) { return build(40000, 1, [back](int x, int) { return x < 5 ? fix(x, 0) : back; }); },
         true, true, true},
        {"canvas 50000 x 50000", [](document::frmRis& d) { d.subRAZM(50000, 50000); }, nullptr, false, false, false,
         vb::errOutOfMemory},
    };
}

} // namespace

TEST_F(PictureCommands, EachCommandOnEachTarget)
{
    for (const Target target : {Target::Picture, Target::Lifted, Target::Pasted}) {
        // A new document is prepared for every pair of target and command, so no result depends on
        // the row before it.
        for (const Command& c : commands()) {
            SCOPED_TRACE(std::string(c.what) + " on the " + name(target));
            forms::PictureBox& box = prepare(target);
            frmRisProbe probe(*doc);
            const QImage pictureBefore = picture();
            const vb::Integer lastOpBefore = probe.lastOp();
            // Read before the command runs, because a Clear changes the back colour of the
            // picture.
            const uint32_t back = forms::translateColor(box.BackColor());
            // Undo may be on already (the paste is a change of its own).
            const bool undoBefore = doc->CANU;
            // The menu item belongs to the main window and may still show the state of an earlier
            // document, so it is first brought into line with this one.
            host.undoEnabled = undoBefore;
            EXPECT_EQ(errorOf([&] { c.run(*doc); }), c.error);

            const QImage result = box.Image();
            const QImage expected = c.expected ? c.expected(back) : fixture();
            EXPECT_EQ(result.size(), expected.size());
            EXPECT_EQ(differingPixels(result, expected), 0);
            // What the window shows is the new picture too.
            EXPECT_EQ(differingPixels(box.canvas().windowImage(), expected), 0);
            // prepare has reset the flag after a paste, so what is seen here is the command's own
            // doing.
            EXPECT_EQ(doc->bIsEdit, c.changes);
            EXPECT_EQ(doc->CANU, c.changes || undoBefore);
            EXPECT_EQ(host.undoEnabled, c.changes || undoBefore);

            if (target == Target::Picture) {
                // The snapshot holds the result (a rejected canvas size has none); sizeChanged
                // only after a size command.
                const bool snapshot = c.changes && c.expected;
                // 6 is the value lastOp has once a snapshot is stored in tmp2. The canvas of 0 x 3
                // takes a checkpoint but stores none, so the old value stays.
                EXPECT_EQ(probe.lastOp(), snapshot ? 6 : lastOpBefore);
                if (snapshot) {
                    EXPECT_EQ(differingPixels(doc->tmp2().Image(), expected), 0);
                }
                // The rejected canvas size has `resizes` off: it is a change, but the size did not
                // move.
                EXPECT_EQ(probe.sizeChanged(), c.changes && c.resizes);
            } else {
                EXPECT_FALSE(sel().isHidden());
                // A command on a selection leaves the picture's own history record alone, even
                // when it turns Undo on.
                EXPECT_EQ(probe.lastOp(), lastOpBefore);
                EXPECT_FALSE(probe.sizeChanged());
                EXPECT_EQ(sel().Tag, target == Target::Lifted ? QString() : QStringLiteral("2"));
                // The picture under it changes only where a lifted selection came from, and
                // only when the selection's size is about to change.
                QImage picExpected = pictureBefore;
                if (target == Target::Lifted && c.clearsOrigin && c.changes)
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < 5; ++x)
                            picExpected.setPixelColor(kOriginX + x, kOriginY + y, qcolor(kLaterSecondary));
                // The origin is filled with the secondary colour of now. A stretch to 100 % fills
                // it as well, although the selection ends up with the size it had.
                EXPECT_EQ(differingPixels(picture(), picExpected), 0);
            }
            close();
        }
    }
}

TEST_F(PictureCommands, FlipMirrorAndInvertTwiceGiveThePixelsBack)
{
    for (const Target target : {Target::Picture, Target::Lifted, Target::Pasted}) {
        // Functions of the document, not member pointers of an initializer list: GCC's vptr
        // check takes a call through those for an access of the fixture.
        const std::function<void(document::frmRis&)> commands[] = {[](document::frmRis& d) { d.subTorm(); },
                                                                   [](document::frmRis& d) { d.subZerk(); },
                                                                   [](document::frmRis& d) { d.subInvert(); }};
        for (const auto& run : commands) {
            SCOPED_TRACE(name(target));
            forms::PictureBox& box = prepare(target);
            run(*doc);
            // Without this check, a command that did nothing would pass the comparison after the
            // second run.
            EXPECT_GT(differingPixels(box.Image(), fixture()), 0);
            run(*doc);
            EXPECT_EQ(differingPixels(box.Image(), fixture()), 0);
            close();
        }
    }
}

// A stretch has to pick existing pixels and not mix them: averaging neighbours would give a colour
// outside the fixture's fifteen. Which pixel is picked is left open.
TEST_F(PictureCommands, ShrinkingTakesOnlyColoursOfThePicture)
{
    for (const Target target : {Target::Picture, Target::Lifted, Target::Pasted}) {
        SCOPED_TRACE(name(target));
        forms::PictureBox& box = prepare(target);
        doc->subScaleXY(2, 2);
        const QImage result = box.Image();
        ASSERT_EQ(result.size(), QSize(2, 2));
        const std::set<uint32_t> colours(std::begin(kFixture), std::end(kFixture));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_TRUE(colours.count(colourAt(result, x, y))) << x << "," << y;
        close();
    }
}

TEST_F(PictureCommands, UndoOnThePictureGivesBackPixelsAndSizeAndRedoTheResult)
{
    const std::vector<Command> all = commands();
    for (const Command& c : all) {
        // Skips the rows without a result to compare: the rejected sizes, the errors and the
        // canvas of 0 x 3.
        if (!c.changes || !c.expected) continue;
        SCOPED_TRACE(c.what);
        prepare(Target::Picture);
        // Worked out before the command runs, while the back colour is still the one the document
        // was opened with.
        const QImage expected = c.expected(forms::translateColor(im().BackColor()));
        c.run(*doc);
        doc->subUndo();
        EXPECT_EQ(picture().size(), QSize(5, 3));
        EXPECT_EQ(differingPixels(picture(), fixture()), 0);
        doc->subRedo();
        EXPECT_EQ(picture().size(), expected.size());
        EXPECT_EQ(differingPixels(picture(), expected), 0);
        close();
    }
}

TEST_F(PictureCommands, APastedSelectionLargerThanThePictureIsInvertedWhole)
{
    open(filled(4, 3, kSecondary));
    // The fixture repeated to 9 x 7, so the parts beyond the 4 x 3 picture have known colours too.
    // An inversion limited to the picture's size would leave columns 4 to 8 as they were.
    const QImage large = build(9, 7, [](int x, int y) { return fix(x % 5, y % 3); });
    forms::Clipboard::SetData(large);
    boxes.answer({forms::vbNo}); // the picture keeps its size
    doc->subPaste();
    ASSERT_EQ(picture().size(), QSize(4, 3));
    // The paste alone does not direct the commands at the selection here; the test points curPic
    // at it.
    curPic = &sel();
    doc->subInvert();
    const QImage inverted = build(9, 7, [](int x, int y) { return fix(x % 5, y % 3) ^ 0xFFFFFFu; });
    EXPECT_EQ(differingPixels(sel().Image(), inverted), 0);
    EXPECT_EQ(differingPixels(picture(), filled(4, 3, kSecondary)), 0);
}

TEST_F(PictureCommands, CanvasGrowthTakesTheColourOfTheLastClear)
{
    prepare(Target::Picture);
    // The load's secondary colour, not the swatch of now.
    doc->subRAZM(6, 3);
    // Column 5 is the one added by growing from 5 to 6. prepare has already set another secondary
    // colour, so kSecondary can come only from the load.
    EXPECT_EQ(colourAt(picture(), 5, 1), kSecondary);
    host.clr2 = 0x00AA55;
    doc->subClearAll();
    // Changed once more after the Clear, so the growth below has to take the colour that was
    // cleared with and not the current one.
    host.clr2 = 0x5500AA;
    doc->subRAZM(8, 4);
    // (7, 3) lies in the area just added, (2, 1) in the part the Clear itself filled; both have to
    // show the same colour.
    EXPECT_EQ(colourAt(picture(), 7, 3), 0x00AA55u);
    EXPECT_EQ(colourAt(picture(), 2, 1), 0x00AA55u);
}

TEST_F(PictureCommands, WhatACanvasCutOffStaysGoneWhenItGrowsAgain)
{
    for (const Target target : {Target::Picture, Target::Lifted, Target::Pasted}) {
        SCOPED_TRACE(name(target));
        forms::PictureBox& box = prepare(target);
        const uint32_t back = forms::translateColor(box.BackColor());
        // Cutting to 3 x 2 has to discard the rest for good. If the box kept the old pixels behind
        // its edge, growing back to 5 x 3 would show them again instead of the back colour.
        doc->subRAZM(3, 2);
        doc->subRAZM(5, 3);
        const QImage expected = build(5, 3, [back](int x, int y) { return x < 3 && y < 2 ? fix(x, y) : back; });
        EXPECT_EQ(differingPixels(box.Image(), expected), 0);
        // A stretch after the cut shows only what is left.
        doc->subScaleXY(10, 6);
        // Doubling maps pixel (7, 1) to (3, 0), which was cut off, so it has to be the back
        // colour. A stretch working from a stored older picture would show the fixture there.
        EXPECT_EQ(differingPixels(box.Image(), build(10, 6, [&](int x, int y) { return colourAt(expected, x / 2, y / 2); })),
                  0);
        close();
    }
}

TEST_F(PictureCommands, TheOriginIsClearedOnlyForALiftedSelectionThatHasOne)
{
    // A lifted selection that has lost its origin, and one detached already.
    for (const char* how : {"no origin", "detached"}) {
        SCOPED_TRACE(how);
        prepare(Target::Lifted);
        frmRisProbe probe(*doc);
        if (std::string(how) == "no origin")
            probe.selX1() = -10;
        else
            sel().Tag = QStringLiteral("1");
        const QImage before = picture();
        doc->subRAZM(6, 4);
        EXPECT_EQ(differingPixels(picture(), before), 0);
        // The command itself still runs; just the filling of the origin is left out.
        EXPECT_EQ(sel().Image().size(), QSize(6, 4));
        close();
    }
}

TEST_F(PictureCommands, NothingHappensWhenCurPicIsNotThisDocuments)
{
    prepare(Target::Picture);
    // Kept because `doc` and im() mean the second document once it is open.
    document::frmRis* first = doc;
    forms::PictureBox& firstIm = im();
    open(filled(4, 4, kSecondary));
    // curPic is the first document's picture: the second document leaves both alone.
    curPic = &firstIm;
    doc->subInvert();
    doc->subScaleXY(8, 8);
    EXPECT_FALSE(doc->bIsEdit);
    EXPECT_FALSE(first->bIsEdit);
    EXPECT_EQ(differingPixels(firstIm.Image(), fixture()), 0);
    EXPECT_EQ(differingPixels(picture(), filled(4, 4, kSecondary)), 0);
    curPic = nullptr;
    doc->subClearAll();
    EXPECT_FALSE(doc->bIsEdit);
}

TEST_F(PictureCommands, MemoryThatCannotBeHadFailsBeforeAnythingChanges)
{
    // Sizes the drawing layer could hold, but not within the memory left.
    const QImage pic = build(1500, 1000, [](int x, int y) { return fix(x % 5, y % 3); });
    struct Case {
        const char* what;
        std::function<void(document::frmRis&)> run;
    } cases[] = {
        {"stretch to 3000 x 2000", [](document::frmRis& d) { d.subScaleXY(3000, 2000); }},
        {"canvas 3000 x 2000", [](document::frmRis& d) { d.subRAZM(3000, 2000); }},
        {"flip", [](document::frmRis& d) { d.subTorm(); }},
    };
    // The flip keeps the size, yet it has to report the error as well, so the memory it needs must
    // be had before the checkpoint is taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(pic);
        curPic = &im();
        // The checks return a number instead of using the test macros, and the first one that
        // fails decides the value of `end`.
        const int end = testing_support::underMemoryCap(4, [&] {
            if (errorOf([&] { c.run(*doc); }) != vb::errOutOfMemory) return 1;
            if (im().innerWidth() != 1500 || im().innerHeight() != 1000) return 2;
            // Undo or the modified flag being set would mean that the checkpoint came before the
            // memory was secured.
            if (doc->CANU || doc->bIsEdit) return 3;
            if (differingPixels(im().Image(), pic) != 0) return 4;
            return 0;
        });
        EXPECT_EQ(end, 0) << "1: no error 7, 2: the size changed, 3: a checkpoint, 4: the pixels changed, 126/127: out "
                             "of memory elsewhere";
        close();
    }
}

TEST(PictureSize, TheDrawingLayerHoldsAtMostTwoGigabytes)
{
    // At 4 bytes a pixel, 32768 x 16384 is exactly 2^31 bytes and fits; one more row or column
    // does not. A row has a limit of its own: 536870911 pixels take 2147483644 bytes, which an int
    // still holds, while 536870912 x 1 is refused although its total is also 2^31. A side of zero
    // makes the other one irrelevant, and a negative side is refused although its product is below
    // the limit.
    struct Case {
        // Wider than int, since 1 << 40 and the products of large sides would overflow 32 bits.
        long long w, h;
        bool fits;
    } cases[] = {
        {0, 0, true},
        {0, 1LL << 40, true},
        {32768, 16384, true},       // exactly 2 GB
        {32768, 16385, false},
        {16384, 32769, false},
        {536870911, 1, true},       // the widest row
        {536870912, 1, false},
        {100000, 100000, false},
        {-1, 5, false},
        {5, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(document::PictureSizeFits(c.w, c.h), c.fits);
        EXPECT_EQ(errorOf([&] { document::CheckPictureSize(c.w, c.h); }), c.fits ? 0 : vb::errOutOfMemory);
    }
}

// ---- gradient fill ----------------------------------------------------------------------------

namespace {

// Plays the dialog through a hook: subGradient calls it in place of a window, the hook writes
// GradParams, and the command then works from that record.
class Gradient : public PictureCommands {
protected:
    // A 4 x 10 document in one colour, the dialog scripted to leave `choice`.
    void run(uint32_t colour, document::GradParamsRecord choice)
    {
        open(filled(4, 10, colour));
        curPic = &im();
        // Reset on each run, since a test may call this more than once and the count has to cover
        // the latest run.
        shown = 0;
        // `choice` is captured by value because the hook stays installed after this function
        // returns.
        document::setPictureDialogShow([this, choice](document::PictureDialog which, vb::Integer) {
            EXPECT_EQ(which, document::PictureDialog::Gradient);
            ++shown;
            document::GradParams = choice;
        });
        doc->subGradient();
    }
    int shown = 0;
};

// Index 0 is red, 1 green and 2 blue, because a COLORREF keeps red in the low byte.
int channel(uint32_t c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFF); }

} // namespace

TEST_F(Gradient, VerticalFromTheTopInWhite)
{
    // As the tests here use the record, 1 in the first field starts with the colour and fades
    // towards black, 0 starts with black and -10 cancels. The third is -1 for top to bottom and 0
    // for left to right, the fourth turns blending on, and the fifth is the weight of the old
    // picture out of 255.
    run(0x808080, {1, 0xFFFFFF, -1, 0, 30});
    EXPECT_EQ(shown, 1);
    const QImage p = picture();
    for (int y = 0; y < 10; ++y)
        for (int x = 1; x < 4; ++x) EXPECT_EQ(colourAt(p, x, y), colourAt(p, 0, y)) << x << "," << y;
    EXPECT_EQ(colourAt(p, 0, 0), 0xFFFFFFu);
    // The fade stops one step short of black: with ten rows the last is about 255 - 255 * 9 / 10 =
    // 25.
    for (int i = 0; i < 3; ++i) EXPECT_LT(channel(colourAt(p, 0, 9), i), 30);
    for (int y = 1; y < 10; ++y) EXPECT_LT(channel(colourAt(p, 0, y), 0), channel(colourAt(p, 0, y - 1), 0));
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_EQ(frmRisProbe(*doc).lastOp(), 6);
    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), filled(4, 10, 0x808080)), 0);
}

TEST_F(Gradient, HorizontalFromBlackToRed)
{
    run(0x808080, {0, 0x0000FF, 0, 0, 30});
    const QImage p = picture();
    for (int x = 0; x < 4; ++x)
        for (int y = 1; y < 10; ++y) EXPECT_EQ(colourAt(p, x, y), colourAt(p, x, 0)) << x << "," << y;
    EXPECT_EQ(colourAt(p, 0, 0), 0u);
    const uint32_t last = colourAt(p, 3, 0);
    // With four columns the last reaches about 255 * 3 / 4 = 191 and not full red, hence a lower
    // bound instead of an exact value.
    EXPECT_GT(channel(last, 0), 150);
    EXPECT_EQ(channel(last, 1), 0);
    EXPECT_EQ(channel(last, 2), 0);
}

TEST_F(Gradient, BlendedOverTheOldPicture)
{
    for (int alpha : {200, 30}) {
        SCOPED_TRACE(alpha);
        // The plain gradient first, then the blend over grey 128.
        run(0x808080, {1, 0xFFFFFF, -1, 0, alpha});
        const QImage plain = picture();
        // The blended run needs the grey picture again and not the gradient just drawn, so the
        // document is closed and a new one opened.
        close();
        run(0x808080, {1, 0xFFFFFF, -1, 1, alpha});
        const QImage blended = picture();
        for (int y = 0; y < 10; ++y) {
            const int g = channel(colourAt(plain, 0, y), 0);
            // The first term is the old grey, the second the gradient. In the top row, where the
            // gradient is 255, a weight of 200 gives 100 + 55 = 155 and a weight of 30 gives 15 +
            // 225 = 240, on either side of the bounds below.
            const double want = 128.0 * alpha / 255 + g * (255.0 - alpha) / 255;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(channel(colourAt(blended, 2, y), i), want, 1.0) << y;
        }
        // The old picture dominates at 200, the gradient at 30.
        const int top = channel(colourAt(blended, 0, 0), 0);
        if (alpha == 200)
            EXPECT_LT(top, 170);
        else
            EXPECT_GT(top, 230);
        // The scratch picture was given back.
        EXPECT_TRUE(host.tempPic().Picture().isNull());
        close();
    }
}

TEST_F(Gradient, CancelledChangesNothing)
{
    // The other fields hold a usable choice with blending on, so it is the -10 alone that has to
    // stop the command.
    run(0x808080, {-10, 0xFFFFFF, -1, 1, 100});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(differingPixels(picture(), filled(4, 10, 0x808080)), 0);
    EXPECT_FALSE(doc->bIsEdit);
    EXPECT_FALSE(doc->CANU);
}

TEST_F(Gradient, TheDocumentClosedUnderTheDialogGetsNothing)
{
    open(filled(4, 10, 0x808080));
    curPic = &im();
    QPointer<document::frmRis> gone(doc);
    document::setPictureDialogShow([&](document::PictureDialog, vb::Integer) {
        // A valid choice, not a cancelled one, so the command cannot get away by the path for
        // Cancel.
        document::GradParams = {1, 0xFFFFFF, -1, 0, 30};
        close();
        // Carries out the deferred deletion now, without waiting for the event loop, so the
        // document is gone before the dialog hook returns. subGradient then goes on in a destroyed
        // object and has to notice that before it touches a member.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(gone.isNull());
    });
    doc->subGradient();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(Gradient, OnASelectionOnlyTheSelectionChanges)
{
    for (const Target target : {Target::Lifted, Target::Pasted}) {
        SCOPED_TRACE(name(target));
        forms::PictureBox& box = prepare(target);
        const QImage pictureBefore = picture();
        const vb::Integer lastOpBefore = frmRisProbe(*doc).lastOp();
        document::setPictureDialogShow([](document::PictureDialog, vb::Integer) {
            document::GradParams = {1, 0xFFFFFF, 0, 1, 100};
        });
        doc->subGradient();
        const QImage result = box.Image();
        ASSERT_EQ(result.size(), QSize(5, 3));
        // Horizontal: each column one colour, the old pixels blended in.
        for (int x = 0; x < 5; ++x) {
            // The five columns give 255, 204, 153, 102 and 51.
            const int g = 255 - 255 * x / 5;
            for (int y = 0; y < 3; ++y)
                for (int i = 0; i < 3; ++i) {
                    const double want = channel(fix(x, y), i) * 100.0 / 255 + g * 155.0 / 255;
                    // For red at (0, 0) the old value 0x30 = 48 gives 48 * 100 / 255 = 19, plus
                    // 255 * 155 / 255 = 155, so about 174. The tolerance is wider than in the test
                    // on the whole picture because the gradient is computed here and not measured
                    // from a plain run.
                    EXPECT_NEAR(channel(colourAt(result, x, y), i), want, 4.0) << x << "," << y;
                }
        }
        // A gradient keeps the selection's size, so even the origin of a lifted one stays
        // unfilled.
        EXPECT_EQ(differingPixels(picture(), pictureBefore), 0);
        EXPECT_EQ(frmRisProbe(*doc).lastOp(), lastOpBefore);
        EXPECT_TRUE(doc->bIsEdit);
        close();
    }
}
