// The rotate command of a document on the offscreen platform: the dialog's choice scripted
// through the picture dialogs' show, or the real dialog driven by its buttons. A quarter turn
// of the picture swaps its size and lays the viewport out again, and undoes in one step; a
// half turn keeps the size; a lifted selection turns with its origin cleared and no snapshot,
// a pasted one leaves the picture alone; Cancel and the close box change nothing; a window
// made active while the dialog is up does not take the turn.
#include "controls/TarvelinBtn.h"
#include "document/PictureParams.h"
#include "document/frmRis.h"
#include "document/frmRotate.h"
#include "imaging/API.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/DrawingFixture.h"
#include "tests/support/Errors.h"
#include "tests/support/MemoryCap.h"
#include "tests/support/TurnedPicture.h"

#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using document::frmRisProbe;
using document::PictureDialog;
using document::RotCancelled;
using document::RotParams;
using testing_support::differingPixels;
using testing_support::turned;

namespace {

// Every pixel its own colour.
QImage distinct(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256) * 64 + 7));
    return img;
}

class RotateCommand : public testing_support::DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        RotParams = {};
    }
    void TearDown() override
    {
        document::setPictureDialogShow({});
        curPic = nullptr;
        RotParams = {};
        DrawingTest::TearDown();
    }
    // The dialog confirms `angle` (smoothing as told); `during` runs while it is up.
    void confirm(double angle, bool smoothing = false, std::function<void()> during = {})
    {
        document::setPictureDialogShow([=, this](PictureDialog which, vb::Integer) {
            ++shown;
            EXPECT_EQ(which, PictureDialog::Rotate);
            if (during) during();
            RotParams.Angle = angle;
            RotParams.AntiAlias = smoothing ? 1 : 0;
        });
    }
    void rotate(forms::PictureBox& target)
    {
        curPic = &target;
        doc->subRotate();
    }
    int shown = 0;
};

} // namespace

TEST_F(RotateCommand, AQuarterTurnOfThePictureSwapsItsSizeAndUndoesInOneStep)
{
    const QImage pic = distinct(300, 200);
    for (double angle : {90.0, -90.0}) {
        shown = 0;
        open(pic);
        frmRisProbe probe(*doc);
        ASSERT_FALSE(doc->Hs().isHidden()) << "300 pixels do not fit the window's width";
        confirm(angle, true);
        rotate(im());
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(im().innerWidth(), 200) << angle;
        EXPECT_EQ(im().innerHeight(), 300) << angle;
        EXPECT_EQ(differingPixels(picture(), turned(pic, int(angle))), 0) << angle;
        EXPECT_TRUE(probe.sizeChanged()) << angle;
        EXPECT_EQ(probe.lastOp(), 6) << "the snapshot; " << angle;
        EXPECT_TRUE(doc->bIsEdit);
        EXPECT_TRUE(doc->CANU);
        // The viewport laid out for the new size: all 300 rows scroll, the 200 columns fit.
        EXPECT_TRUE(doc->Hs().isHidden()) << angle;
        EXPECT_FALSE(doc->Vs().isHidden()) << angle;
        EXPECT_EQ(doc->Vs().maximum(), int(std::lround(im().Height() - doc->Pic().ScaleHeight()))) << angle;

        doc->subUndo();
        EXPECT_EQ(im().innerWidth(), 300) << angle;
        EXPECT_EQ(im().innerHeight(), 200) << angle;
        EXPECT_EQ(differingPixels(picture(), pic), 0) << angle;
        EXPECT_FALSE(doc->Hs().isHidden()) << angle;
        doc->subRedo();
        EXPECT_EQ(differingPixels(picture(), turned(pic, int(angle))), 0) << "redo; " << angle;
        close();
    }
}

TEST_F(RotateCommand, AHalfTurnAndOtherAnglesKeepTheSize)
{
    const QImage pic = distinct(300, 200);
    open(pic);
    frmRisProbe probe(*doc);
    probe.sizeChanged() = true;
    confirm(180);
    rotate(im());
    EXPECT_EQ(differingPixels(picture(), turned(pic, 180)), 0);
    EXPECT_FALSE(probe.sizeChanged());
    EXPECT_EQ(probe.lastOp(), 6);
    // 270 typed as another angle: the same rectangle, black bands at the left and right.
    confirm(270);
    rotate(im());
    EXPECT_EQ(im().innerWidth(), 300);
    EXPECT_EQ(im().innerHeight(), 200);
    const QImage got = picture();
    EXPECT_EQ(got.pixel(0, 100) & 0xFFFFFF, 0u);
    EXPECT_EQ(got.pixel(299, 100) & 0xFFFFFF, 0u);
    EXPECT_NE(got.pixel(150, 100) & 0xFFFFFF, 0u);
    EXPECT_FALSE(probe.sizeChanged());
    // Undo goes back one step only: to the half turn.
    doc->subUndo();
    EXPECT_EQ(differingPixels(picture(), turned(pic, 180)), 0);
}

TEST_F(RotateCommand, ALiftedSelectionTurnsWithItsOriginClearedAndNoSnapshot)
{
    const QImage pic = distinct(64, 48);
    open(pic);
    select(QPointF(10, 8), QPointF(30, 20));
    forms::PictureBox& sel = doc->oblast();
    ASSERT_FALSE(sel.isHidden());
    ASSERT_EQ(sel.Tag, QString());
    frmRisProbe probe(*doc);
    const QRect origin(QPoint(probe.selX1(), probe.selY1()), QPoint(probe.selX2(), probe.selY2()));
    const QImage content = sel.Image();
    const int w = sel.innerWidth(), h = sel.innerHeight();
    ASSERT_NE(w, h);
    const vb::Integer opBefore = probe.lastOp();
    confirm(90);
    rotate(sel);
    EXPECT_EQ(sel.innerWidth(), h);
    EXPECT_EQ(sel.innerHeight(), w);
    EXPECT_EQ(differingPixels(sel.Image(), turned(content, 90)), 0);
    EXPECT_EQ(sel.Tag, QString()) << "the state stays";
    EXPECT_TRUE(doc->CANU) << "the checkpoint";
    EXPECT_EQ(probe.lastOp(), opBefore) << "no snapshot for a selection";
    EXPECT_EQ(im().innerWidth(), 64) << "the picture keeps its size";
    EXPECT_FALSE(probe.sizeChanged());
    QImage expected = pic;
    for (int y = origin.top(); y <= origin.bottom(); ++y)
        for (int x = origin.left(); x <= origin.right(); ++x) expected.setPixelColor(x, y, testing_support::qcolor(testing_support::kSecondary));
    EXPECT_EQ(differingPixels(picture(), expected), 0) << "the origin in the secondary colour, the rest as it was";
}

TEST_F(RotateCommand, APastedSelectionTurnsAndThePictureStays)
{
    const QImage pic = distinct(64, 48);
    open(pic);
    select(QPointF(5, 5), QPointF(40, 22));
    forms::PictureBox& sel = doc->oblast();
    sel.Tag = QStringLiteral("2"); // no origin in the picture
    const QImage content = sel.Image();
    confirm(-90);
    rotate(sel);
    EXPECT_EQ(differingPixels(sel.Image(), turned(content, -90)), 0);
    EXPECT_EQ(sel.Tag, QStringLiteral("2"));
    EXPECT_EQ(differingPixels(picture(), pic), 0);
    // A half turn of the same selection keeps its size.
    const QImage quarter = sel.Image();
    confirm(180);
    rotate(sel);
    EXPECT_EQ(differingPixels(sel.Image(), turned(quarter, 180)), 0);
}

TEST_F(RotateCommand, ASelectionTooLargeToTurnRaisesOutOfMemoryAndChangesNothing)
{
    const QImage pic = distinct(64, 48);
    open(pic);
    select(QPointF(5, 5), QPointF(40, 22));
    forms::PictureBox& sel = doc->oblast();
    ASSERT_EQ(sel.Tag, QString());
    frmRisProbe probe(*doc);
    const vb::Long x1 = probe.selX1();
    // More than 2 GB of pixels, never drawn on (so never made).
    sel.setPicture(QImage());
    sel.setInnerSize(23200, 23200);
    host.tempPic().setInnerSize(7, 5);
    for (double angle : {90.0, 45.0}) {
        confirm(angle);
        curPic = &sel;
        EXPECT_EQ(testing_support::errorOf([&] { doc->subRotate(); }), 7) << angle;
        EXPECT_EQ(sel.innerWidth(), 23200) << angle;
        EXPECT_EQ(sel.Tag, QString()) << angle;
        EXPECT_EQ(probe.selX1(), x1) << angle;
        EXPECT_FALSE(doc->CANU) << "no checkpoint; " << angle;
        EXPECT_FALSE(doc->bIsEdit) << angle;
        EXPECT_EQ(differingPixels(picture(), pic), 0) << "the origin is not cleared; " << angle;
        EXPECT_EQ(host.tempPic().innerWidth(), 7) << "the scratch picture is untouched; " << angle;
    }
}

TEST_F(RotateCommand, ATurnThatFindsNoMemoryForItsBuffersChangesNothing)
{
    // 1500 x 1000: 6 MB a buffer. Under a cap of 8 MB the second buffer cannot be had.
    const QImage pic = distinct(1500, 1000);
    open(pic);
    for (double angle : {90.0, 30.0}) {
        confirm(angle);
        curPic = &im();
        const int end = testing_support::underMemoryCap(8, [&] {
            if (testing_support::errorOf([&] { doc->subRotate(); }) != 7) return 1;
            if (im().innerWidth() != 1500 || im().innerHeight() != 1000) return 2;
            if (doc->CANU || doc->bIsEdit) return 3;
            if (frmRisProbe(*doc).lastOp() == 6) return 4;
            return 0;
        });
        EXPECT_EQ(end, 0) << angle << " (1: no error 7, 2: the size changed, 3: a checkpoint, 4: a snapshot, 126/127: out of memory elsewhere)";
    }
    EXPECT_EQ(differingPixels(picture(), pic), 0);
}

TEST_F(RotateCommand, CancelAndTheCloseBoxOfTheRealDialogChangeNothing)
{
    const QImage pic = distinct(40, 30);
    for (bool closeBox : {false, true}) {
        open(pic);
        RotParams = {90.0, 1.0}; // a turn confirmed before
        document::setPictureDialogShow([&](PictureDialog, vb::Integer) {
            document::frmRotate d;
            d.Show(forms::vbModeless);
            QRadioButton* o = d.optR(0);
            QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
            if (closeBox) d.close();
            else QTest::mouseClick(d.btnCancel(), Qt::LeftButton);
            EXPECT_FALSE(d.isLoaded());
        });
        rotate(im());
        EXPECT_EQ(differingPixels(picture(), pic), 0) << closeBox;
        EXPECT_EQ(im().innerWidth(), 40) << closeBox;
        EXPECT_FALSE(doc->bIsEdit) << "no checkpoint; " << closeBox;
        EXPECT_FALSE(doc->CANU) << closeBox;
        close();
    }
    // The real dialog's OK does turn.
    open(pic);
    document::setPictureDialogShow([&](PictureDialog, vb::Integer) {
        document::frmRotate d;
        d.Show(forms::vbModeless);
        QRadioButton* o = d.optR(1);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
        QTest::mouseClick(d.btnOK(), Qt::LeftButton);
    });
    rotate(im());
    EXPECT_EQ(differingPixels(picture(), turned(pic, 180)), 0);
    EXPECT_TRUE(doc->CANU);
}

TEST_F(RotateCommand, ADialogLeftWithoutAChoiceTurnsNothing)
{
    const QImage pic = distinct(30, 20);
    open(pic);
    RotParams = {90.0, 1.0};
    document::setPictureDialogShow([&](PictureDialog, vb::Integer) { ++shown; });
    rotate(im());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(differingPixels(picture(), pic), 0);
    EXPECT_FALSE(doc->CANU);
}

TEST_F(RotateCommand, AWindowMadeActiveMeanwhileDoesNotTakeTheTurn)
{
    const QImage first = distinct(50, 30), second = distinct(20, 60);
    document::frmRis* a = &open(first);
    document::frmRis* b = nullptr;
    // A capture opens a document while the dialog is up, and curPic moves on to it.
    confirm(90, false, [&] {
        b = host.newDocument(second);
        curPic = &b->im();
    });
    rotate(a->im());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(differingPixels(a->im().Image(), turned(first, 90)), 0);
    EXPECT_EQ(differingPixels(b->im().Image(), second), 0);
    EXPECT_FALSE(b->CANU);
}
