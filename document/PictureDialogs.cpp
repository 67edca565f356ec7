// The shared values of the picture commands, and the default way their dialogs are shown.
#include "document/PictureParams.h"

#include "document/frmBC.h"
#include "document/frmRis.h"
#include "document/frmRotate.h"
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

PictureDialogShow g_show;

template <class Dialog> void showModal()
{
    auto dialog = std::make_unique<Dialog>();
    dialog->Show(forms::vbModal);
}

void showReal(PictureDialog which, vb::Integer /*tip*/)
{
    switch (which) {
    case PictureDialog::BrightnessContrast:
        showModal<frmBC>();
        break;
    case PictureDialog::Rotate:
        showModal<frmRotate>();
        break;
    // The dialogs that have not landed yet leave their cancel values.
    case PictureDialog::CreateNew:
        break;
    case PictureDialog::Scale:
        ScaleResult = -10;
        break;
    case PictureDialog::Gradient:
        GradParams.Top = -10;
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

} // namespace document
