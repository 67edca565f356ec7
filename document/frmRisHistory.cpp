// The one-step history of a document: the checkpoint that brings `tmp` up to the picture
// before a change by replaying the record of the previous one, the snapshot of a change that
// cannot be replayed, Undo and Redo.
#include "document/frmRis.h"

#include "document/DrawingSteps.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/ResumeNext.h"

#include <cmath>

namespace document {

namespace {

// `to` takes the size and the picture (kept image) of `from`.
void takeSizeAndImage(forms::PictureBox& to, forms::PictureBox& from)
{
    to.setInnerSize(from.innerWidth(), from.innerHeight());
    to.setPicture(from.Image());
}

bool sameSize(forms::PictureBox& a, forms::PictureBox& b)
{
    return a.innerWidth() == b.innerWidth() && a.innerHeight() == b.innerHeight();
}

} // namespace

void frmRis::takeSnapshot()
{
    touch();
    takeSizeAndImage(*tmp2_, *im_);
    lastOp = 6;
}

void frmRis::markSaved()
{
    bIsEdit = false;
    wasClean = false;
}

void frmRis::subPromSave()
{
    touch();
    vb::ResumeNext next;
    next([&] {
        if (bIsEdit) wasClean = false;
        bIsEdit = true;
    });
    next([&] { host_.setUndoEnabled(true); });
    next([&] { host_.setRedoEnabled(false); });
    CANU = true;
    CANR = false;
    next([&] { im_->Refresh(); });
    next([&] {
        if (redoPending) {
            takeSizeAndImage(*tmp_, *tmp2_);
            redoPending = false;
        }
    });
    next([&] { replayOntoTmp(); });
    next([&] { im_->Refresh(); });
    next([&] {
        setcX = static_cast<vb::Long>(std::lround(im_->Width()));
        setcY = static_cast<vb::Long>(std::lround(im_->Height()));
    });
}

void frmRis::replayOntoTmp()
{
    forms::PictureBox& t = *tmp_;
    vb::ResumeNext next;
    switch (lastOp) {
    case 0: // stroke
        next([&] { t.setDrawWidth(opWidth); });
        next([&] { t.PSet(opPts[0].X, opPts[0].Y, ink(opColor)); });
        for (vb::Long i = 0; i < opCount; ++i)
            next([&] { t.Line(opPts[i].X, opPts[i].Y, opPts[i + 1].X, opPts[i + 1].Y, ink(opColor)); });
        break;
    case 1: // ellipse
        next([&] { t.setDrawWidth(opWidth); });
        next([&] { t.setFillStyle(opFillStyle); });
        next([&] { t.setFillColor(static_cast<uint32_t>(opFillColor)); });
        next([&] { t.Circle(opX1, opY1, opParam, ink(opColor), NAN, NAN, opAspect); });
        next([&] { t.setFillStyle(forms::vbFSTransparent); });
        break;
    case 2: // rectangle
        next([&] { t.setDrawWidth(opWidth); });
        next([&] { t.setFillStyle(opFillStyle); });
        next([&] { t.setFillColor(static_cast<uint32_t>(opFillColor)); });
        next([&] { t.Line(opX1, opY1, opX2, opY2, ink(opColor), true); });
        next([&] { t.setFillStyle(forms::vbFSTransparent); });
        break;
    case 4: // line
        next([&] { t.setDrawWidth(opWidth); });
        next([&] { t.Line(opX1, opY1, opX2, opY2, ink(opColor)); });
        break;
    case 5: // text, in tmp's font (the text tool gave it the font it printed in)
        next([&] { t.setForeColor(static_cast<uint32_t>(opColor)); });
        next([&] { printLines(t, opText, opX1, opY1); });
        break;
    case 6: // snapshot
        next([&] { takeSizeAndImage(t, *tmp2_); });
        break;
    case 7: // fill series
        next([&] { t.setFillStyle(forms::vbFSSolid); });
        next([&] { t.setFillColor(static_cast<uint32_t>(opColor)); });
        for (vb::Long i = 0; i <= opCount; ++i) next([&] { floodArea(t, opPts[i].X, opPts[i].Y); });
        next([&] { t.setFillStyle(forms::vbFSTransparent); });
        break;
    default: // -1: nothing to replay
        break;
    }
}

void frmRis::subUndo()
{
    touch();
    host_.setUndoEnabled(false);
    host_.setRedoEnabled(true);
    CANR = true;
    CANU = false;
    redoPending = false;
    // A document whose history starts at a saved file is modified by any step back or forth.
    bIsEdit = !wasClean;
    takeSizeAndImage(*tmp2_, *im_);
    undoSizeChanged = sizeChanged;
    im_->setAutoRedraw(true);
    // The picture brings its own size back whenever it differs, whatever the flags say.
    if (!sameSize(*im_, *tmp_)) {
        im_->setInnerSize(tmp_->innerWidth(), tmp_->innerHeight());
        im_->setPicture(tmp_->Image());
        lastOp = -1;
        Form_Resize();
    } else {
        im_->setPicture(tmp_->Image());
        lastOp = -1;
    }
    im_->setDrawWidth(host_.PenWidth());
    dropSelection();
    im_->Refresh();
}

void frmRis::subRedo()
{
    touch();
    // Nothing undone here (the menu item serves every document): a Redo would bring back a
    // picture that is not this document's next state.
    if (!CANR) return;
    host_.setUndoEnabled(true);
    host_.setRedoEnabled(false);
    CANU = true;
    CANR = false;
    redoPending = true;
    bIsEdit = true;
    if (!sameSize(*im_, *tmp2_)) {
        im_->setInnerSize(tmp2_->innerWidth(), tmp2_->innerHeight());
        Form_Resize();
    }
    im_->setPicture(tmp2_->Image());
    dropSelection();
    im_->Refresh();
}

} // namespace document
