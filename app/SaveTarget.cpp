/*
 * The constructor settles what curPic points at and the destructor lets go of it; the QPointer
 * members notice when the document has deleted its widgets in between.
 */
#include "app/SaveTarget.h"

#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/PictureBox.h"

#include <QPainter>

SaveTarget::SaveTarget(document::frmRis& doc)
{
    forms::PictureBox& im = doc.im();
    im.setAutoRedraw(true);
    im.setPicture(im.ImageObject());
    forms::PictureBox& sel = doc.oblast();
    if (sel.isHidden()) {
        target_ = &im;
        curPic = &im;
        return;
    }
    QImage shown = im.Image();
    {
        QPainter p(&shown);
        p.drawImage(sel.x(), sel.y(), sel.Image());
    }
    // A child of the document's viewport, so it goes with the document at the latest.
    scratch_ = new forms::PictureBox(&doc.Pic());
    scratch_->hide();
    scratch_->setBorderStyle(0);
    scratch_->setScaleMode(forms::vbPixels);
    scratch_->setAutoRedraw(true);
    scratch_->setInnerSize(shown.width(), shown.height());
    scratch_->setPicture(shown);
    scratch_->setPicture(scratch_->ImageObject());
    target_ = scratch_.data();
    curPic = scratch_.data();
}

SaveTarget::~SaveTarget()
{
    // While the target lives, a curPic that has been turned to another picture is kept; once the
    // target has gone, curPic is cleared whatever it holds.
    if (curPic == target_.data() || !target_) curPic = nullptr;
    delete scratch_.data();
}
