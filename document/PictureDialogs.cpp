// The shared values of the picture commands, and the default way their dialogs are shown.
#include "document/PictureParams.h"

#include "document/frmBC.h"
#include "document/frmCreateNew.h"
#include "document/frmScale.h"
#include "document/frmRis.h"
#include "document/frmRotate.h"
#include "document/frmZaliv.h"
#include "imaging/API.h"
#include "platform/forms/PictureBox.h"

#include <memory>

namespace document {

vb::Integer NewIndex = 0;
vb::Integer ScaleResult = -10;
vb::Single ScalePicWidth = 5930;
vb::Single ScalePicHeight = 3770;
GradParamsRecord GradParams;
RotParamsRecord RotParams;

namespace {

// While this is empty, ShowPictureDialog uses the real dialogs.
PictureDialogShow g_show;
DocumentHost* g_host = nullptr;

// The dialog is destroyed as soon as Show returns, so its results have to be left in the shared
// records by then.
template <class Dialog> void showModal()
{
    auto dialog = std::make_unique<Dialog>();
    dialog->Show(forms::vbModal);
}

void showReal(PictureDialog which, vb::Integer tip)
{
    switch (which) {
    case PictureDialog::BrightnessContrast:
        showModal<frmBC>();
        break;
    case PictureDialog::Rotate:
        showModal<frmRotate>();
        break;
    case PictureDialog::CreateNew:
        showModal<frmCreateNew>();
        break;
    case PictureDialog::Scale: {
        // Reset before the test for a picture, so that a call without one reads as cancelled and
        // not as the percentage of an earlier run.
        ScaleResult = -10;
        if (!curPic) break;
        auto dialog = std::make_unique<frmScale>();
        // The tip and the preview size have to be in place before Run, which works with them.
        dialog->tip = tip;
        dialog->SizePic(ScalePicWidth, ScalePicHeight);
        dialog->Run();
        dialog->Show(forms::vbModal);
        break;
    }
    case PictureDialog::Gradient:
        showModal<frmZaliv>();
        break;
    }
}

} // namespace

void ShowPictureDialog(PictureDialog which, vb::Integer tip)
{
    if (g_show)
        g_show(which, tip);
    else
        showReal(which, tip);
}

void setPictureDialogShow(PictureDialogShow show) { g_show = std::move(show); }

frmRis* DocumentOf(QWidget* w)
{
    // The search starts at w itself and takes the nearest document window; a null w falls straight
    // through to null.
    for (; w; w = w->parentWidget())
        if (auto* d = dynamic_cast<frmRis*>(w)) return d;
    return nullptr;
}

// The key is cleared before the callback runs, as that may close the dialog. Enter while OK is
// disabled is left untouched for others to handle.
void DialogKeys(int& KeyCode, int Shift, bool okEnabled, const std::function<void()>& ok, const std::function<void()>& cancel)
{
    constexpr int kReturn = 13, kEscape = 27;
    if (Shift != 0) return;
    if (KeyCode == kEscape) {
        KeyCode = 0;
        cancel();
    } else if (KeyCode == kReturn && okEnabled) {
        KeyCode = 0;
        ok();
    }
}

void setPictureHost(DocumentHost* host) { g_host = host; }
DocumentHost* pictureHost() { return g_host; }

} // namespace document
