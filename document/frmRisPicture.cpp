// The picture commands of the document window: stretch, canvas size, flip, mirror, invert,
// clear and gradient fill of `curPic` (the floating selection when it is visible, else `im`),
// and the bookkeeping after a change made by someone else (brightness and contrast, plug-ins).
#include "document/frmRis.h"

#include "base/API.h"
#include "document/PictureParams.h"
#include "imaging/API.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/MsImg.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/RuntimeError.h"

#include <QPointer>
#include <climits>
#include <initializer_list>
#include <utility>
#include <vector>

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

namespace {

// The command's target: `curPic` when it is this document's picture or selection, else none.
forms::PictureBox* targetOf(frmRis& doc)
{
    forms::PictureBox* t = curPic;
    if (!t || !(doc.isPicture(*t) || doc.isSelection(*t))) return nullptr;
    return t;
}

// The pictures a command is about to make, each width x height: they must fit the drawing layer
// and their memory must be there now, all at once (error 7 when not). The memory is taken and
// given back at once (the layer keeps it for the pictures made next), so that a command fails
// before it changes anything rather than half-way.
void reservePictures(std::initializer_list<std::pair<int, int>> sizes)
{
    std::vector<gdi::PixelStorePtr> held;
    for (const auto& [w, h] : sizes) {
        CheckPictureSize(w, h);
        if (w <= 0 || h <= 0) continue;
        gdi::PixelStorePtr store = gdi::newPixelStore(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        if (!store) vb::Raise(vb::errOutOfMemory, QStringLiteral("frmRis"));
        held.push_back(std::move(store));
    }
}

// Copy to scratch: `tempPic` takes the target's size and its W x H pixels at (0, 0).
forms::PictureBox& copyToScratch(DocumentHost& host, forms::PictureBox& target)
{
    forms::PictureBox& scratch = host.tempPic();
    scratch.setAutoRedraw(true);
    scratch.setInnerSize(target.innerWidth(), target.innerHeight());
    BitBlt(scratch.hDC(), 0, 0, target.innerWidth(), target.innerHeight(), target.hDC(), 0, 0, SRCCOPY);
    return scratch;
}

// Surface reset: no background picture, the whole kept image in the back colour.
void resetSurface(forms::PictureBox& target)
{
    target.setAutoRedraw(true);
    target.setPicture(QImage());
    target.Cls();
}

// Draws the W x H scratch onto the target of W x H, one source pixel for each target pixel;
// a negative source size runs back from its last row or column (a mirror).
void pickFromScratch(forms::PictureBox& target, int w, int h, forms::PictureBox& scratch, int sx, int sy, int sw,
                     int sh)
{
    const HDC dc = target.hDC();
    const int mode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, w, h, scratch.hDC(), sx, sy, sw, sh, SRCCOPY);
    SetStretchBltMode(dc, mode);
}

} // namespace

void frmRis::subScaleXY(int width, int height)
{
    touch();
    forms::PictureBox* t = targetOf(*this);
    // A side below 1 pixel leaves everything as it was.
    if (!t || width < 1 || height < 1) return;
    forms::PictureBox& target = *t;
    const int oldW = target.innerWidth(), oldH = target.innerHeight();
    reservePictures({{width, height}, {oldW, oldH}}); // the new picture and the scratch copy
    target.setAutoRedraw(true);
    clearSelectionOrigin(target);
    subPromSave();
    forms::PictureBox& scratch = copyToScratch(host_, target);
    // The surface is reset before the new size is set: the result is the same, and a picture of
    // one colour takes its new size without its old pixels being copied.
    resetSurface(target);
    target.setInnerSize(width, height);
    pickFromScratch(target, width, height, scratch, 0, 0, oldW, oldH);
    target.Refresh();
    if (isPicture(target)) {
        takeSnapshot();
        sizeChanged = true;
        Form_Resize();
    }
}

void frmRis::subRAZM(int width, int height)
{
    touch();
    forms::PictureBox* t = targetOf(*this);
    if (!t) return;
    forms::PictureBox& target = *t;
    const bool usable = width > 0 && height > 0;
    if (usable) reservePictures({{width, height}});
    // A rejected size still counts as a change of the document.
    subPromSave();
    if (!usable) return;
    clearSelectionOrigin(target);
    target.setInnerSize(width, height);
    // The picture as it now stands becomes the box's background picture: a box that was not
    // drawn on since its picture was set draws that picture again at each new size, which
    // would bring back what this cut off when the canvas grows later.
    target.setPicture(target.Image());
    target.setAutoRedraw(true);
    target.Refresh();
    if (isPicture(target)) {
        Form_Resize();
        sizeChanged = true;
        takeSnapshot();
    }
}

void frmRis::subTorm() { mirror(true); }

void frmRis::subZerk() { mirror(false); }

void frmRis::mirror(bool upsideDown)
{
    touch();
    forms::PictureBox* t = targetOf(*this);
    if (!t) return;
    forms::PictureBox& target = *t;
    const int w = target.innerWidth(), h = target.innerHeight();
    reservePictures({{w, h}, {w, h}}); // the scratch copy and the new pixels
    target.setAutoRedraw(true);
    subPromSave();
    forms::PictureBox& scratch = copyToScratch(host_, target);
    resetSurface(target);
    if (upsideDown)
        pickFromScratch(target, w, h, scratch, 0, h - 1, w, -h);
    else
        pickFromScratch(target, w, h, scratch, w - 1, 0, -w, h);
    target.Refresh();
    if (isPicture(target)) {
        takeSnapshot();
        Form_Resize();
    }
}

void frmRis::subInvert()
{
    touch();
    forms::PictureBox* t = targetOf(*this);
    if (!t) return;
    forms::PictureBox& target = *t;
    reservePictures({{target.innerWidth(), target.innerHeight()}}); // the new pixels
    target.setAutoRedraw(true);
    subPromSave();
    // Every pixel of the whole picture; the target's pen and draw mode stay as they are.
    PatBlt(target.hDC(), 0, 0, target.innerWidth(), target.innerHeight(), DSTINVERT);
    target.Refresh();
    snapshotIfPicture(target);
}

void frmRis::subClearAll()
{
    touch();
    forms::PictureBox* t = targetOf(*this);
    if (!t) return;
    forms::PictureBox& target = *t;
    subPromSave();
    target.setBackColor(static_cast<uint32_t>(host_.Clr2()));
    resetSurface(target);
    target.Refresh();
    snapshotIfPicture(target);
}

void frmRis::subGradient()
{
    touch();
    // The dialog is modal, but captures and handed-over files may open documents meanwhile,
    // and this one may close: the command keeps its document and target.
    QPointer<frmRis> self(this);
    QPointer<forms::PictureBox> kept(targetOf(*this));
    if (!kept) return;
    ShowPictureDialog(PictureDialog::Gradient);
    if (!self || !kept) return;
    const GradParamsRecord choice = GradParams;
    if (choice.Top == -10) return;
    forms::PictureBox& target = *kept;
    const int w = target.innerWidth(), h = target.innerHeight();
    // The new pixels, and the scratch copy of the old picture for the blend.
    if (choice.Transparent != 0)
        reservePictures({{w, h}, {w, h}});
    else
        reservePictures({{w, h}});
    target.setAutoRedraw(true);
    subPromSave();
    forms::PictureBox& scratch = host_.tempPic();
    if (choice.Transparent != 0) {
        scratch.setAutoRedraw(true);
        scratch.setAutoSize(true);
        scratch.setPicture(target.Image());
        scratch.setAutoSize(false);
    }
    const uint32_t colour = static_cast<uint32_t>(choice.Color);
    const COLOR16 r = static_cast<COLOR16>((colour & 0xFF) << 8);
    const COLOR16 g = static_cast<COLOR16>(((colour >> 8) & 0xFF) << 8);
    const COLOR16 b = static_cast<COLOR16>(((colour >> 16) & 0xFF) << 8);
    TRIVERTEX ends[2] = {{0, 0, 0, 0, 0, 0}, {w, h, 0, 0, 0, 0}};
    TRIVERTEX& chosen = choice.Top == 1 ? ends[0] : ends[1];
    chosen.Red = r;
    chosen.Green = g;
    chosen.Blue = b;
    GRADIENT_RECT rect{0, 1};
    GradientFill(target.hDC(), ends, 2, &rect, 1, choice.Vertical != 0 ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    if (choice.Transparent != 0) {
        API::AlphaBlendPic(target.hDC(), 0, 0, w, h, scratch.hDC(), 0, 0, w, h, choice.Alpha);
        scratch.setPicture(QImage());
        scratch.Cls();
    }
    target.Refresh();
    snapshotIfPicture(target);
}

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
