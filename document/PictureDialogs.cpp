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

#include <QEvent>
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
DocumentHost* g_host = nullptr;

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
        ScaleResult = -10;
        if (!curPic) break;
        auto dialog = std::make_unique<frmScale>();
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
    for (; w; w = w->parentWidget())
        if (auto* d = dynamic_cast<frmRis*>(w)) return d;
    return nullptr;
}

namespace {

// Watches a window's events until its frame is known, then places it once and goes.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& w, std::function<void()> place) : QObject(&w), window_(w), place_(std::move(place))
    {
        w.installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::ActivationChange:
        case QEvent::UpdateRequest:
            if (o == &window_ && window_.isVisible() && window_.frameGeometry().size() != window_.size()) {
                window_.removeEventFilter(this);
                const auto place = std::move(place_);
                deleteLater();
                place();
            }
            break;
        case QEvent::Hide:
            window_.removeEventFilter(this);
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> place_;
};

} // namespace

void PlaceAgainWhenFramed(QWidget& window, std::function<void()> place)
{
    if (window.isVisible() && window.frameGeometry().size() != window.size()) {
        place();
        return;
    }
    new FrameWatch(window, std::move(place));
}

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
