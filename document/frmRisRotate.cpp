// The turn of the document's picture or floating selection (the rotate command).
#include "document/PictureParams.h"
#include "document/frmRis.h"
#include "document/modRotate.h"
#include "imaging/API.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"

#include <QPointer>
#include <cmath>

namespace document {

void frmRis::subRotate()
{
    touch();
    // The target the command set, held across the dialog: timers keep running under it, and
    // whatever they do to the shared target must not move the turn onto another picture.
    const QPointer<forms::PictureBox> target = curPic;
    const QPointer<frmRis> self(this);
    // Only an OK of this showing confirms a turn.
    RotParams.AntiAlias = RotCancelled;
    ShowPictureDialog(PictureDialog::Rotate);
    if (!self || !isLoaded()) return;
    if (RotParams.AntiAlias == RotCancelled) return;
    if (!target || !(isPicture(*target) || isSelection(*target))) return;

    forms::PictureBox& box = *target;
    const double angle = RotParams.Angle;
    const bool smoothing = RotParams.AntiAlias != 0;
    const bool swapped = std::fabs(angle) == 90.0;
    const int w = box.innerWidth(), h = box.innerHeight();
    const int newW = h, newH = w;

    // Everything that can fail comes before the checkpoint: the two buffers of the turn and,
    // for a quarter turn, the scratch picture at the swapped size. A picture too large for
    // them raises error 7 with picture, size, selection and history as they were.
    modRotate::RotateBuffers buffers = modRotate::RotateBuffers::make(w, h, swapped ? newW : w, swapped ? newH : h);
    forms::PictureBox& scratch = host_.tempPic();
    if (swapped) {
        CheckPictureSize(newW, newH, "frmRis");
        scratch.setInnerSize(newW, newH);
        scratch.Cls();
        scratch.setPicture(QImage());
        scratch.setAutoRedraw(true);
    }

    box.setPicture(box.ImageObject());
    subPromSave();
    clearSelectionOrigin(box);
    if (swapped) {
        modRotate::RotatePic(box, scratch, angle, smoothing, &buffers);
        scratch.Refresh();
        box.setInnerSize(newW, newH);
        // Into the kept image, whether or not the target draws persistently now.
        forms::Canvas& to = box.canvas();
        BitBlt(to.keptDC(), 0, 0, newW, newH, scratch.canvas().keptDC(), 0, 0, SRCCOPY);
        Form_Resize();
    } else {
        modRotate::RotatePic(box, box, angle, smoothing, &buffers);
    }
    box.Refresh();
    if (isPicture(box)) {
        snapshotIfPicture(box);
        sizeChanged = swapped;
    }
}

} // namespace document
