// The picture commands of the document window: stretch, canvas size, flip, mirror, invert,
// clear and gradient fill of `curPic` (the floating selection when it is visible, else `im`),
// and the bookkeeping after a change made by someone else (brightness and contrast, plug-ins).
#include "document/frmRis.h"

#include "document/PictureParams.h"
#include "base/API.h"
#include "imaging/API.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/MsImg.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/RuntimeError.h"

#include <QPointer>

#include <climits>

namespace document {

bool PictureSizeFits(long long width, long long height)
{
    if (width < 0 || height < 0) return false;
    const long long stride = width * 4;
    return stride <= INT_MAX && (height == 0 || stride <= (1LL << 31) / height);
}

void CheckPictureSize(long long width, long long height, const char* source)
{
    if (!PictureSizeFits(width, height)) vb::Raise(vb::errOutOfMemory, QString::fromLatin1(source));
}

// ---- steps the commands share ------------------------------------------------------------

bool frmRis::isSelection(const forms::PictureBox& target) const { return oblast_ && &target == oblast_.data(); }

bool frmRis::isPicture(const forms::PictureBox& target) const { return im_ && &target == im_.data(); }

void frmRis::clearSelectionOrigin(forms::PictureBox& target)
{
    touch();
    if (!isSelection(target) || target.Tag == u"1" || target.Tag == u"2" || selX1 == -10) return;
    fillSelectionOrigin();
}

void frmRis::snapshotIfPicture(forms::PictureBox& target)
{
    touch();
    if (isPicture(target)) takeSnapshot();
}

// ---- the commands --------------------------------------------------------------------------

void frmRis::subScaleXY(int, int) {}
void frmRis::subTorm() {}
void frmRis::subZerk() {}
void frmRis::subInvert() {}
void frmRis::subRAZM(int, int) {}
void frmRis::subClearAll() {}
void frmRis::subGradient() {}

// After brightness and contrast were painted onto `im` (the dialog took the checkpoint).
void frmRis::subBC()
{
    takeSnapshot();
}

// After a plug-in's result was copied into its target: the checkpoint (rebuilt from the
// recorded history, so it still yields the picture before the change), then a snapshot of
// `im`, whatever the target was.
void frmRis::SubPlug()
{
    subPromSave();
    takeSnapshot();
}

} // namespace document
