// The document window: loading, the viewport layout, the caption, slots in `docs`, the close
// question, the key tail and dropped files, against a fake main window.
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/PixelMemory.h"
#include "platform/runtime/Random.h"
#include "platform/sound/Sound.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

using document::frmRis;
using testing_support::FakeDocumentHost;
using testing_support::FakeMsgBox;
using testing_support::TempHome;

namespace {

// Gives the document window an inner (client) size of w x h pixels.
void setInnerSize(frmRis& doc, int w, int h)
{
    // The MDI frame is the document's parent, and only the frame can be resized from outside. The
    // assertions need a function returning void, and a failing one leaves this helper but not the
    // calling test.
    auto* sub = qobject_cast<QMdiSubWindow*>(doc.parentWidget());
    ASSERT_NE(sub, nullptr);
    // The title bar and borders are measured rather than assumed, because their size depends on
    // the widget style.
    const QSize extra = sub->size() - doc.size();
    sub->resize(w + extra.width(), h + extra.height());
    // Lets the resize and the layout that follows it run before the size is checked.
    QApplication::processEvents();
    ASSERT_EQ(doc.width(), w);
    ASSERT_EQ(doc.height(), h);
}

// A fresh program folder with the program's own language file loaded.
using testing_support::LanguageHome;

// A generator that gives the same number every time.
class FixedRandom final : public vb::RandomSource {
public:
    explicit FixedRandom(float v) : v_(v) {}
    float next() override { return v_; }
    float last() override { return v_; }
    // The seed value is ignored, so seeding can't alter the number given; only the calls are
    // counted.
    void seed(double) override { ++seeds; }
    int seeds = 0;

private:
    float v_;
};

void typeInto(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // The key code is 0 and only the text carries the character, so the receiver has to read
        // the text. sendEvent delivers at once and needs no focus on the widget.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Every test runs with the program's language file and scripted message boxes.
class DocumentTest : public ::testing::Test {
protected:
    LanguageHome lang;
    FakeMsgBox boxes;
};

} // namespace

// The empty classes only give each group of tests its own suite name; they share the members of
// DocumentTest.
class DocumentLayout : public DocumentTest {};
class DocumentLoad : public DocumentTest {};
class DocumentCaption : public DocumentTest {};
class DocumentSlots : public DocumentTest {};
class DocumentKeys : public DocumentTest {};
class DocumentDrops : public DocumentTest {};

// ---- layout --------------------------------------------------------------------------------

TEST_F(DocumentLayout, FrameAndBarsFollowThePictureAndTheWindow)
{
    struct Case {
        int innerW, innerH, picW, picH;
        int picFrameW, picFrameH; // outer size of Pic
        bool hs, vs;
        int hsMax, vsMax;
    };
    // The frame loses 17 pixels for a bar and 8 more in each direction, even when no bar shows:
    // 300 x 200 leaves 275 x 175. Less the border of 4, 271 x 171 pixels of the picture are
    // visible, so 640 x 480 scrolls by 640 - 271 = 369 and 480 - 171 = 309. A smaller picture
    // shrinks the frame to its own size plus 4. A bar appears in a direction as soon as one pixel
    // is hidden there.
    const Case cases[] = {
        {300, 200, 640, 480, 275, 175, true, true, 369, 309},
        {300, 200, 100, 80, 104, 84, false, false, 0, 0},
        {300, 200, 640, 100, 275, 104, true, false, 369, 0},
        {300, 200, 200, 480, 204, 175, false, true, 0, 309},
        {300, 200, 271, 171, 275, 175, false, false, 0, 0}, // exactly the inner size: no bars
        {300, 200, 272, 172, 275, 175, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 picture %3x%4").arg(c.innerW).arg(c.innerH).arg(c.picW).arg(c.picH).toStdString());
        FakeDocumentHost host;
        host.main.show();
        frmRis* doc = host.newDocument(c.picW, c.picH);
        setInnerSize(*doc, c.innerW, c.innerH);
        EXPECT_EQ(doc->Pic().x(), 0);
        EXPECT_EQ(doc->Pic().y(), 0);
        EXPECT_EQ(doc->Pic().width(), c.picFrameW);
        EXPECT_EQ(doc->Pic().height(), c.picFrameH);
        EXPECT_EQ(doc->Pic().ScaleWidth(), c.picFrameW - 4);
        EXPECT_EQ(doc->Hs().isVisible(), c.hs);
        EXPECT_EQ(doc->Vs().isVisible(), c.vs);
        // The maximum of a hidden bar is not part of the contract, so it is checked only where the
        // bar shows.
        if (c.hs) { EXPECT_EQ(doc->Hs().maximum(), c.hsMax); }
        if (c.vs) { EXPECT_EQ(doc->Vs().maximum(), c.vsMax); }
        // The bars sit beside the full frame, also when the frame shrank to the picture.
        const int fullW = c.innerW - 17 - 8, fullH = c.innerH - 17 - 8;
        if (c.hs) { EXPECT_EQ(doc->Hs().geometry(), QRect(0, fullH + 5, fullW, 17)); }
        if (c.vs) { EXPECT_EQ(doc->Vs().geometry(), QRect(fullW + 5, 0, 17, fullH)); }
        // Every layout leaves this flag set; the test of the minimised window relies on that.
        EXPECT_TRUE(doc->ignoreMouse);
    }
}

TEST_F(DocumentLayout, ScrollingMovesThePictureAndAWiderWindowLowersTheMaximum)
{
    FakeDocumentHost host;
    host.main.show();
    frmRis* doc = host.newDocument(640, 480);
    setInnerSize(*doc, 300, 200);
    // 369 is the end of the bar; the picture moves the same distance to the left, while the frame
    // stays where it is.
    doc->Hs().setValue(369);
    doc->Vs().setValue(100);
    EXPECT_EQ(doc->im().x(), -369);
    EXPECT_EQ(doc->im().y(), -100);

    setInnerSize(*doc, 400, 200);
    // The frame is now 400 - 25 = 375 wide and shows 371 pixels, so 640 - 371 = 269 remain. The
    // bar's value of 369 is cut to the new maximum, and the picture has to follow it, or an empty
    // strip would show at the right.
    EXPECT_EQ(doc->Hs().maximum(), 269);
    EXPECT_EQ(doc->Hs().value(), 269);
    EXPECT_EQ(doc->im().x(), -269);
    EXPECT_EQ(doc->im().y(), -100);

    // Wide enough for the whole picture: the bar goes and the picture returns to the left.
    setInnerSize(*doc, 700, 200);
    EXPECT_FALSE(doc->Hs().isVisible());
    EXPECT_EQ(doc->im().x(), 0);
    // The frame could be 700 - 25 = 675 wide but stops at the picture and its border, 640 + 4.
    EXPECT_EQ(doc->Pic().width(), 644);
}

TEST_F(DocumentLayout, AMinimisedWindowIsNotLaidOut)
{
    FakeDocumentHost host;
    host.main.show();
    frmRis* doc = host.newDocument(640, 480);
    setInnerSize(*doc, 300, 200);
    const QRect before = doc->Pic().geometry();
    // Cleared as a marker: a layout would set it again, so its staying false shows that
    // Form_Resize returned early.
    doc->ignoreMouse = false;
    // An inner height of 0 is what a minimised window has. The handler is then also called
    // directly, so the test doesn't depend on when the resize event arrives.
    doc->resize(300, 0);
    doc->Form_Resize();
    EXPECT_FALSE(doc->ignoreMouse);
    EXPECT_EQ(doc->Pic().geometry(), before);
}

// ---- loading -------------------------------------------------------------------------------

TEST_F(DocumentLoad, RunsAtTheFirstTouchWithTheValuesSetBeforeIt)
{
    FakeDocumentHost host;
    host.main.show();
    host.putTemp(640, 480, 0x0000FF);
    host.clr2 = 0x00FF00;
    // Starts as true so that the check after the load shows that loading turns it off.
    host.redoEnabled = true;
    frmRis* doc = frmRis::NewDocFromTemp(host);
    // Sizes and name are given between creation and first touch, the only time at which the load
    // can pick them up.
    doc->setcX = 700;
    doc->setcY = 500;
    doc->IndividName = QStringLiteral("/home/u/pictures/photo.png");
    EXPECT_FALSE(doc->isLoaded());

    // The first touch of a control loads the window.
    forms::PictureBox& im = doc->im();
    EXPECT_TRUE(doc->isLoaded());
    EXPECT_EQ(im.innerWidth(), 700);
    EXPECT_EQ(im.innerHeight(), 500);
    EXPECT_EQ(doc->setcX, 700);
    EXPECT_EQ(doc->setcY, 500);
    // The picture is tempPic's; the added area is the secondary colour.
    EXPECT_EQ(im.Point(10, 10), 0x0000FF);
    // Column 650 lies beyond the 640 handed over, and row 490 below beyond the 480, so both points
    // fall in the added area.
    EXPECT_EQ(im.Point(650, 10), 0x00FF00);
    EXPECT_EQ(im.Point(10, 490), 0x00FF00);
    // The history picture is brought to the same size as the document at load, not at the first
    // change.
    EXPECT_EQ(doc->tmp().innerWidth(), 700);
    EXPECT_EQ(doc->Caption(), QStringLiteral("photo.png - [700 x 500]"));
    EXPECT_FALSE(doc->CANU);
    EXPECT_FALSE(doc->CANR);
    EXPECT_FALSE(host.redoEnabled);
    EXPECT_EQ(doc->slot(), 1);

    // Values set after the load do not reach it.
    doc->setcX = 10;
    doc->Show();
    EXPECT_EQ(doc->im().innerWidth(), 700);
}

TEST_F(DocumentLoad, ZeroKeepsTheHandOffSizeAndASmallerSizeCrops)
{
    struct Case { vb::Long cx, cy; int w, h; };
    // The requested size counts only if both values are above zero. With 0 x 300 or -5 x 50 the
    // valid half is dropped as well, and the picture keeps 640 x 480.
    const Case cases[] = {{0, 0, 640, 480}, {0, 300, 640, 480}, {100, 50, 100, 50}, {-5, 50, 640, 480}};
    for (const Case& c : cases) {
        FakeDocumentHost host;
        host.main.show();
        frmRis* doc = host.newDocument(640, 480, c.cx, c.cy);
        EXPECT_EQ(doc->im().innerWidth(), c.w);
        EXPECT_EQ(doc->im().innerHeight(), c.h);
        // The load writes the size it really used back into setcX and setcY, so 0 x 0 reads 640 x
        // 480 afterwards.
        EXPECT_EQ(doc->setcX, c.w);
        EXPECT_EQ(doc->setcY, c.h);
        EXPECT_EQ(doc->Caption(), QStringLiteral("[%1 x %2]").arg(c.w).arg(c.h));
    }
}

TEST_F(DocumentLoad, ClearsTheDrawingOfTheHandOffPictureButKeepsItsPicture)
{
    FakeDocumentHost host;
    host.main.show();
    host.putTemp(50, 40, 0xFF0000);
    host.temp->setBackColor(0xFFFFFF);
    host.putTemp(50, 40, 0xFF0000);
    host.temp->Line(0, 0, 49, 39, 0x00FF00, true, true); // drawn into the kept image
    frmRis* doc = frmRis::NewDocFromTemp(host);
    doc->Show();
    // The point lies inside the box drawn over the picture, so its colour tells whether the
    // drawing or the plain picture was taken.
    EXPECT_EQ(doc->im().Point(5, 5), 0x00FF00); // the document took the drawing
    EXPECT_EQ(host.temp->Point(5, 5), 0xFF0000); // tempPic shows its picture again
}

TEST_F(DocumentLoad, TheDocumentItsHistoryAndTheHandOffPictureHoldOneFrame)
{
    constexpr int W = 800, H = 600;
    // One frame is 800 x 600 pixels of 4 bytes, 1,920,000 bytes.
    constexpr size_t frame = size_t(W) * H * 4;
    FakeDocumentHost host;
    host.main.show();
    // The counter covers the whole process, so everything below is measured against this starting
    // value.
    const size_t before = gdi::pixelMemoryStats().liveBytes;
    // tempPic as a capture leaves it: sized, cleared, its kept image written over whole.
    host.temp->setBackColor(0xFFFFFF);
    host.temp->setInnerSize(W, H);
    host.temp->setPicture(QImage());
    PatBlt(host.temp->hDC(), 0, 0, W, H, BLACKNESS);
    // A single marked pixel shows in which pictures the captured content has arrived.
    SetPixel(host.temp->hDC(), 7, 7, 0x0000FF);
    EXPECT_EQ(gdi::pixelMemoryStats().liveBytes, before + frame);
    frmRis* doc = frmRis::NewDocFromTemp(host);
    doc->Show();
    EXPECT_EQ(doc->im().Point(7, 7), 0x0000FF);
    EXPECT_EQ(doc->tmp().Point(7, 7), 0x0000FF);
    EXPECT_EQ(host.temp->Point(7, 7), 0xFFFFFF); // cleared
    EXPECT_EQ(gdi::pixelMemoryStats().liveBytes, before + frame) << "im, its Picture, tmp and tempPic share one frame";
    // The first change gives the document a copy; the history keeps the frame it had.
    doc->im().PSet(7, 7, 0x00FF00);
    EXPECT_EQ(doc->tmp().Point(7, 7), 0x0000FF);
    EXPECT_EQ(gdi::pixelMemoryStats().liveBytes, before + 2 * frame);
    doc->Unload();
    // The window is deleted later, through the event loop. Without running those deletions the
    // count would still include its frames.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(gdi::pixelMemoryStats().liveBytes, before) << "closing gives every frame back";
}

TEST_F(DocumentLoad, ATinyWindowGetsTheDefaultSizeAndAMinimisedMainWindowIsRestored)
{
    FakeDocumentHost host;
    host.main.show();
    host.mainState = forms::vbMinimized;
    host.restore = true;
    host.putTemp(20, 20, 0);
    frmRis* doc = frmRis::NewDocFromTemp(host);
    auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    // The frame is made too small before Show, because the load decides then whether the default
    // size is needed.
    sub->resize(60, 30);
    doc->Show();
    // At 15 twips to the pixel these are 253.5 and 232.5 pixels; halves go to the even number,
    // giving 254 and 232.
    EXPECT_EQ(sub->size(), QSize(254, 232)); // 3802.5 x 3487.5 twips
    EXPECT_EQ(host.mainState, forms::vbNormal);

    FakeDocumentHost host2;
    host2.main.show();
    host2.mainState = forms::vbMinimized;
    // With the `restore` setting off, the load leaves the main window minimised.
    host2.restore = false;
    host2.newDocument(20, 20);
    EXPECT_EQ(host2.mainState, forms::vbMinimized);
}

TEST_F(DocumentLoad, ReloadTakesTheNewPictureDropsTheSelectionAndKeepsTheModifiedFlag)
{
    FakeDocumentHost host;
    host.main.show();
    frmRis* doc = host.newDocument(640, 480);
    // Small enough for both bars to show, so that the check further down proves that Reload lays
    // the window out again.
    setInnerSize(*doc, 300, 200);
    doc->oblast().show();
    doc->bIsEdit = true;
    host.putTemp(100, 80, 0x112233);
    // The first load left 640 x 480 in these fields, so the new size has to be set before Reload
    // or the new picture would be widened to the old one.
    doc->setcX = 100;
    doc->setcY = 80;
    doc->Reload();
    EXPECT_TRUE(doc->oblast().isHidden());
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_EQ(doc->im().innerWidth(), 100);
    EXPECT_EQ(doc->Caption(), QStringLiteral("[100 x 80]"));
    EXPECT_FALSE(doc->Hs().isVisible());
    EXPECT_EQ(doc->Pic().width(), 104);
    // Reload keeps the slot and does not enter the window in the list a second time.
    EXPECT_EQ(doc->slot(), 1);
}

// ---- caption -------------------------------------------------------------------------------

TEST_F(DocumentCaption, TitleOfThePathThenTheSize)
{
    struct Case { const char* name; const char* caption; };
    // The title is what follows the last slash. A dot in a folder name does no harm, and a path
    // ending in a slash gives an empty title but keeps the separator; only an empty path drops it.
    const Case cases[] = {
        {"", "[64 x 48]"},
        {"/tmp/photo.png", "photo.png - [64 x 48]"},
        {"/tmp/dir.v1/file", "file - [64 x 48]"},
        {"/tmp/folder/", " - [64 x 48]"},
    };
    FakeDocumentHost host;
    host.main.show();
    frmRis* doc = host.newDocument(64, 48);
    for (const Case& c : cases) {
        doc->IndividName = QString::fromUtf8(c.name);
        doc->mkCapt();
        EXPECT_EQ(doc->Caption(), QString::fromUtf8(c.caption));
    }
}

// ---- slots ---------------------------------------------------------------------------------

TEST_F(DocumentSlots, AreNeverReusedAndTheListNeverShrinks)
{
    FakeDocumentHost host;
    host.main.show();
    frmRis* a = host.newDocument(30, 30);
    frmRis* b = host.newDocument(30, 30);
    frmRis* c = host.newDocument(30, 30);
    EXPECT_EQ(a->slot(), 1);
    EXPECT_EQ(b->slot(), 2);
    EXPECT_EQ(c->slot(), 3);
    // Slots start at 1 and entry 0 stays unused, so three documents need four entries.
    ASSERT_EQ(host.docList.size(), 4u);

    EXPECT_TRUE(b->Unload());
    // The entry is emptied but not removed; removing it would shift the later windows away from
    // their slot numbers.
    EXPECT_EQ(host.docList[2], nullptr);
    EXPECT_EQ(host.docList.size(), 4u);

    frmRis* d = host.newDocument(30, 30);
    // The free slot 2 is passed over: the next number follows the highest one given so far.
    EXPECT_EQ(d->slot(), 4);
    EXPECT_EQ(host.DocTop(), 4);
    EXPECT_EQ(host.docList.size(), 5u);

    // A list that is already longer keeps its entries.
    host.docList.resize(9);
    frmRis* e = host.newDocument(30, 30);
    // The number comes from DocTop and not from the length of the list, so the spare entries don't
    // push it to 9.
    EXPECT_EQ(e->slot(), 5);
    EXPECT_EQ(host.docList.size(), 9u);

    // Reloaded after others were made, a window still empties its own slot.
    host.putTemp(10, 10, 0);
    // Reload runs after other windows were made, so a window that took the latest slot for its own
    // would empty the wrong entry.
    a->Reload();
    EXPECT_TRUE(a->Unload());
    EXPECT_EQ(host.docList[1], nullptr);
    EXPECT_EQ(host.docList[4], d);
    EXPECT_EQ(host.docList[5], e);
}

// ---- closing -------------------------------------------------------------------------------

class DocumentClose : public DocumentTest {
protected:
    void SetUp() override
    {
        sound::setOutput(sound::Output::Silent);
        // The closing sound is recognised by the commands sent to the sound layer. The observer
        // holds `this`, so TearDown has to remove it before the fixture goes.
        sound::setCommandObserver([this](const sound::Command& c, const sound::Reply&) { log.push_back(c.text()); });
        wav = lang.file(QStringLiteral("close.wav"));
        testing_support::writeBytes(wav, testing_support::makeWav(8000, 1, 16, 80));
        // The sound table is shared by the whole program, so the old entry is kept and put back
        // for the tests that follow.
        oldSound = modSounds::Sounds[1];
        modSounds::Sounds[1] = wav;
        host.main.show();
    }
    void TearDown() override
    {
        sound::setCommandObserver({});
        modSounds::Sounds[1] = oldSound;
    }
    bool closeSoundPlayed() const
    {
        // Looks for a play command in whatever case it is written; other sound commands don't
        // count.
        for (const QString& l : log)
            if (l.contains(QStringLiteral("play"), Qt::CaseInsensitive)) return true;
        return false;
    }

    FakeDocumentHost host;
    std::vector<QString> log;
    QString wav, oldSound;
};

TEST_F(DocumentClose, AnUnmodifiedWindowAsksNothing)
{
    frmRis* doc = host.newDocument(30, 30);
    EXPECT_TRUE(doc->Unload());
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(host.saved.empty());
    EXPECT_EQ(host.docList[1], nullptr);
    EXPECT_TRUE(closeSoundPlayed());
}

// The picture commands' target goes with its document; another document's stays.
TEST_F(DocumentClose, TheCommandTargetGoesWithItsDocument)
{
    frmRis* a = host.newDocument(30, 30);
    frmRis* b = host.newDocument(20, 20);
    // Both the picture and the selection box of `a` can be the target, and closing some other
    // window must not clear either of them.
    for (forms::PictureBox* target : {&a->im(), &a->oblast()}) {
        curPic = target;
        frmRis* other = host.newDocument(10, 10);
        EXPECT_TRUE(other->Unload());
        EXPECT_EQ(curPic, target);
    }
    curPic = &b->im();
    EXPECT_TRUE(b->Unload());
    EXPECT_EQ(curPic, nullptr);
    curPic = &a->oblast();
    // The target is the selection box this time, so closing has to compare curPic with both boxes,
    // or it would point into a deleted window.
    EXPECT_TRUE(a->Unload());
    EXPECT_EQ(curPic, nullptr);
}

TEST_F(DocumentClose, CancelKeepsWindowSlotAndHistory)
{
    frmRis* doc = host.newDocument(30, 20, 0, 0, QStringLiteral("/tmp/a.png"));
    doc->bIsEdit = true;
    // Set by hand to show that a refused close does not clear the undo state.
    doc->CANU = true;
    boxes.answer({forms::vbCancel});
    EXPECT_FALSE(doc->Unload());
    ASSERT_EQ(boxes.count(), 1u);
    // The question quotes the whole caption, with file name and size, so the user can tell which
    // window is meant.
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Сохранить изменения в рисунке \"a.png - [30 x 20]\"?"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Grabbo!"));
    EXPECT_EQ(boxes.last().style, forms::vbYesNoCancel | forms::vbQuestion);
    EXPECT_TRUE(doc->isLoaded());
    EXPECT_EQ(host.docList[1], doc);
    EXPECT_TRUE(doc->CANU);
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_EQ(doc->IndividName, QStringLiteral("/tmp/a.png"));
    EXPECT_TRUE(host.saved.empty());
    // The sound belongs to a close that really happens, so it must come after the answer to the
    // question.
    EXPECT_FALSE(closeSoundPlayed());
}

TEST_F(DocumentClose, YesSavesThatWindowEvenWhenAnotherIsActive)
{
    frmRis* first = host.newDocument(30, 30, 0, 0, QStringLiteral("/tmp/first.png"));
    frmRis* second = host.newDocument(40, 40);
    // The other window is made active, so a save that went to the active document would store the
    // wrong picture.
    host.area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    first->bIsEdit = true;
    host.saveResults = {true};
    boxes.answer({forms::vbYes});
    EXPECT_TRUE(first->Unload());
    ASSERT_EQ(host.saved.size(), 1u);
    EXPECT_EQ(host.saved[0], first);
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("first.png - [30 x 30]")));
    EXPECT_EQ(host.docList[1], nullptr);
    EXPECT_EQ(host.docList[2], second);
    EXPECT_TRUE(closeSoundPlayed());
}

TEST_F(DocumentClose, ASaveThatDidNotHappenKeepsTheWindow)
{
    frmRis* doc = host.newDocument(30, 30);
    doc->bIsEdit = true;
    // The host reports that nothing was saved, as after a cancelled file dialog. Yes alone must
    // not close the window, or the changes would be lost.
    host.saveResults = {false};
    boxes.answer({forms::vbYes});
    EXPECT_FALSE(doc->Unload());
    EXPECT_EQ(host.saved.size(), 1u);
    EXPECT_EQ(host.docList[1], doc);
    EXPECT_TRUE(doc->bIsEdit);
    EXPECT_EQ(doc->im().innerWidth(), 30);
    EXPECT_FALSE(closeSoundPlayed());
}

TEST_F(DocumentClose, NoClosesWithoutSaving)
{
    frmRis* doc = host.newDocument(30, 30);
    doc->bIsEdit = true;
    boxes.answer({forms::vbNo});
    EXPECT_TRUE(doc->Unload());
    EXPECT_TRUE(host.saved.empty());
    EXPECT_EQ(host.docList[1], nullptr);
    // The frame leaves the MDI area only when the pending deletions run.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.area->subWindowList().isEmpty());
}

TEST_F(DocumentClose, TheCloseBoxAsksTooAndCancelKeepsTheFrame)
{
    frmRis* doc = host.newDocument(30, 30);
    doc->bIsEdit = true;
    boxes.answer({forms::vbCancel});
    auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    // close() returns false when the close event was refused, so the answer Cancel has to travel
    // from the document up to its frame.
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(boxes.count(), 1u);
    // Runs pending deletions to show that the frame was not already marked for deletion when the
    // question was asked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.area->subWindowList().size(), 1);
    EXPECT_EQ(host.docList[1], doc);
}

// ---- keys ----------------------------------------------------------------------------------

TEST_F(DocumentKeys, ZeptoInAnyCaseShowsTheJokeOfTheGenerator)
{
    struct Case { float rnd; int joke; };
    // n is the nearest whole number to rnd x 17, halves to even.
    const Case cases[] = {{0.0f, 0}, {0.5f, 8}, {0.53f, 9}, {0.99f, 17}, {1.5f / 17.0f, 2}};
    for (const Case& c : cases) {
        FakeDocumentHost host;
        host.main.show();
        frmRis* doc = host.newDocument(30, 30);
        FixedRandom rnd(c.rnd);
        vb::setRandomSource(&rnd);
        // The leading x shows that only the last five characters are compared, so the word may
        // follow other typing.
        typeInto(&doc->Pic(), QStringLiteral("xZePtO"));
        // The generator is a local object, so it is taken out before the assertions, which may
        // leave the test early.
        vb::setRandomSource(nullptr);
        ASSERT_EQ(host.captions.size(), 1u);
        EXPECT_EQ(host.captions[0], QString::fromUtf16(document::kZeptoJokes[c.joke]));
        EXPECT_EQ(rnd.seeds, 6); // seeded at every key press
    }
}

TEST_F(DocumentKeys, TheTailHoldsFiveAndTheVisibleTextBoxSilencesIt)
{
    FakeDocumentHost host;
    host.main.show();
    frmRis* doc = host.newDocument(30, 30);
    typeInto(&doc->Pic(), QStringLiteral("ABCDEFG"));
    // Seven keys leave the last five, stored in lower case; that is what makes the comparison
    // independent of case.
    EXPECT_EQ(doc->typedTail(), QStringLiteral("cdefg"));
    // Four letters turn the tail into "gzept", which is not yet the word.
    typeInto(&doc->Pic(), QStringLiteral("zept"));
    EXPECT_TRUE(host.captions.empty());

    doc->txtPole().show();
    typeInto(&doc->txtPole(), QStringLiteral("zepto"));
    // While the text box shows, the same five letters are ordinary text and must not set off the
    // joke.
    EXPECT_TRUE(host.captions.empty());
    EXPECT_EQ(doc->txtPole().toPlainText(), QStringLiteral("zepto")); // the key goes on to the box

    doc->txtPole().hide();
    typeInto(&doc->Pic(), QStringLiteral("ZEPTO"));
    EXPECT_EQ(host.captions.size(), 1u);
}

// ---- drops ---------------------------------------------------------------------------------

TEST_F(DocumentDrops, OnlyAnExistingFirstFileIsOpened)
{
    // The language fixture is also the temporary folder, so the files are created next to the
    // language file.
    TempHome& home = lang;
    home.write(QStringLiteral("a.png"), "x");
    home.write(QStringLiteral("b.png"), "y");
    home.write(QStringLiteral(".hidden.png"), "z");
    QDir(home.path()).mkdir(QStringLiteral("folder"));
    const QString a = home.file(QStringLiteral("a.png")), b = home.file(QStringLiteral("b.png"));
    const QString hidden = home.file(QStringLiteral(".hidden.png"));
    const QString folder = home.file(QStringLiteral("folder"));
    const QString missing = home.file(QStringLiteral("missing.png"));

    struct Case { QStringList files; QStringList opened; };
    // Only the first name counts. A folder or a missing file in first place opens nothing, even
    // with a usable file behind it; a hidden file opens like any other, and an empty list is
    // ignored.
    const Case cases[] = {
        {{a, b}, {a}},
        {{folder, a}, {}},
        {{missing, a}, {}},
        {{hidden}, {hidden}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        FakeDocumentHost host;
        host.main.show();
        frmRis* doc = host.newDocument(30, 30);
        // The window, the picture and the selection take drops alike.
        doc->OLEDragDrop(c.files);
        doc->im().onFilesDropped(c.files);
        doc->oblast().onFilesDropped(c.files);
        QStringList expected;
        // Three receivers got the same list, so an accepted file is expected three times and a
        // refused one not at all.
        for (int i = 0; i < 3; ++i) expected += c.opened;
        EXPECT_EQ(QStringList(host.opened.begin(), host.opened.end()), expected);
    }
}
