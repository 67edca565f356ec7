/*
 * Lets the user change brightness and contrast with a live preview. Form_Load takes the current
 * picture, puts its top-left part into the preview box and builds two buffers: src_ keeps the
 * unchanged pixels and dst_ receives the mapped ones. A scroll bar change runs RefreshPreview,
 * which maps src_ into dst_ again, so that changes never pile up, and Pic_Paint draws dst_. OK
 * rebuilds the buffers from the whole target, takes a checkpoint and draws the result into the
 * target.
 */
#include "document/frmBC.h"

#include "base/API.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "controls/picLogo.h"
#include "document/PictureParams.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/Events.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <QLabel>
#include <QScrollBar>

namespace document {

namespace {

const QString kFormName = QStringLiteral("frmBC");

int px(double twips) { return forms::twipsToPixels(twips); }

// One hook shared by all forms of this class; it is empty until setBufferFault fills it. When it
// returns true for a size, makeBuffers fails as if the memory had run out.
std::function<bool(vb::Long, vb::Long)>& bufferFault()
{
    static std::function<bool(vb::Long, vb::Long)> f;
    return f;
}

// The hook is tested first because calling an empty std::function throws.
bool faulted(vb::Long w, vb::Long h) { return bufferFault() && bufferFault()(w, h); }

// Reports the error instead of throwing it, so that the caller can go on to unload or stay open.
void showOutOfMemory() { forms::reportEventError(vb::errOutOfMemory, vb::errorDescription(vb::errOutOfMemory)); }

} // namespace

// The controls are children of the form, which owns them; a QPointer turns null when its control
// is deleted.
struct frmBC::Ui {
    QPointer<QScrollBar> hscContrast, hscBrightness;
    QPointer<QLabel> lblContrastAmount, lblBrightnessAmount;
    QPointer<forms::PictureBox> Pic;
    QPointer<controls::TarvelinBtn> btnOK, btnCancel, BtnDefault;
    QPointer<controls::picLogo> picLogo1;
};

frmBC::frmBC(QWidget* parent) : forms::Form(parent), ui_(std::make_unique<Ui>())
{
    setObjectName(kFormName);
    setKeyPreview(true);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Изменить яркость и контраст картинки."));
}

frmBC::~frmBC() = default;

// In these accessors touch() has to come before the pointer is read, as it can load the form and
// so fill ui_. The form's own methods read ui_ directly.
QScrollBar* frmBC::hscContrast() { touch(); return ui_->hscContrast; }
QScrollBar* frmBC::hscBrightness() { touch(); return ui_->hscBrightness; }
QLabel* frmBC::lblContrastAmount() { touch(); return ui_->lblContrastAmount; }
QLabel* frmBC::lblBrightnessAmount() { touch(); return ui_->lblBrightnessAmount; }
forms::PictureBox* frmBC::Pic() { touch(); return ui_->Pic; }
controls::TarvelinBtn* frmBC::btnOK() { touch(); return ui_->btnOK; }
controls::TarvelinBtn* frmBC::btnCancel() { touch(); return ui_->btnCancel; }
controls::TarvelinBtn* frmBC::BtnDefault() { touch(); return ui_->BtnDefault; }
controls::picLogo* frmBC::picLogo1() { touch(); return ui_->picLogo1; }

void frmBC::setBufferFault(std::function<bool(vb::Long, vb::Long)> fault) { bufferFault() = std::move(fault); }

void frmBC::InitializeComponent()
{
    Ui& u = *ui_;
    setFixedSize(px(6165), px(3150));

    auto bar = [this](int left, int max, int large, int value) {
        auto* b = new QScrollBar(Qt::Horizontal, this);
        forms::placeTwips(b, left, 360, 2535, 255);
        // The range comes before the value: a new bar ends at 99 and would cut a start value of
        // 255 down to that.
        b->setRange(0, max);
        b->setPageStep(large);
        b->setSingleStep(1);
        // Set before the signal is connected, so that the start value triggers no refresh.
        b->setValue(value);
        // Tracking is on: every step of a dragged thumb is a change as well.
        connect(b, &QScrollBar::valueChanged, this, [this](int) { forms::dispatchEvent([this] { RefreshPreview(); }); });
        return b;
    };
    // The neutral positions are 100 for contrast and 255 for brightness; BtnDefault_Click and the
    // texts in mkFace rely on the same values.
    u.hscContrast = bar(600, 200, 40, 100);
    u.hscContrast->setObjectName(QStringLiteral("hscContrast"));
    u.hscBrightness = bar(3240, 510, 64, 255);
    u.hscBrightness->setObjectName(QStringLiteral("hscBrightness"));

    u.lblContrastAmount = new QLabel(this);
    u.lblContrastAmount->setObjectName(QStringLiteral("lblContrastAmount"));
    forms::placeTwips(u.lblContrastAmount, 630, 45, 2415, 255);
    u.lblBrightnessAmount = new QLabel(this);
    u.lblBrightnessAmount->setObjectName(QStringLiteral("lblBrightnessAmount"));
    forms::placeTwips(u.lblBrightnessAmount, 3285, 45, 2055, 255);

    u.Pic = new forms::PictureBox(this);
    u.Pic->setObjectName(QStringLiteral("Pic"));
    u.Pic->setBorderStyle(1);
    u.Pic->Move(600, 840, 4095, 2175);
    u.Pic->onPaint = [this] { Pic_Paint(); };

    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new controls::TarvelinBtn(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        forms::placeTwips(b, 4815, top, 1275, 465);
        return b;
    };
    u.btnOK = button("btnOK", QStringLiteral("OK"), 855);
    u.btnCancel = button("btnCancel", QStringLiteral("Отмена"), 1350);
    u.BtnDefault = button("BtnDefault", QStringLiteral("По умолчанию"), 2070);
    connect(u.btnOK, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { btnOK_Click(); }); });
    connect(u.btnCancel, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { btnCancel_Click(); }); });
    connect(u.BtnDefault, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { BtnDefault_Click(); }); });

    u.picLogo1 = new controls::picLogo(this);
    u.picLogo1->setObjectName(QStringLiteral("picLogo1"));
    forms::placeTwips(u.picLogo1, 0, 0, 375, 3135);
    // A COLORREF holds blue in its high byte, so the strip runs from its default black at the
    // bottom to blue at the top.
    u.picLogo1->setEndColor(0x00FF0000);
    u.picLogo1->setTextColor(0x00FFFFFF);
    u.picLogo1->setCaption(QStringLiteral("Яркость и контраст"));
}

// Leaves a fresh Ui with null pointers, because InitializeComponent dereferences ui_ when the form
// is loaded again.
void frmBC::ReleaseComponent()
{
    releaseBuffers();
    forms::Form::ReleaseComponent();
    ui_ = std::make_unique<Ui>();
}

// Needs section_, so Form_Load looks that up first. The values 1 and 0 in the labels belong to the
// neutral bar positions.
void frmBC::mkFace()
{
    Ui& u = *ui_;
    auto t = [this](int n) { return modLanguage::LngText(static_cast<vb::Integer>(n), section_); };
    setWindowTitle(t(1));
    u.picLogo1->setCaption(t(2));
    u.btnOK->setCaption(t(3));
    u.btnCancel->setCaption(t(4));
    u.BtnDefault->setCaption(t(5));
    u.lblContrastAmount->setText(t(6) + QStringLiteral(": 1"));
    u.lblBrightnessAmount->setText(t(7) + QStringLiteral(": 0"));
}

void frmBC::Form_Load()
{
    Ui& u = *ui_;
    modLanguage::LngApplyFont(this);
    section_ = modLanguage::LngFormIndex(kFormName);
    mkFace();

    // Kept for the life of the dialog, since curPic may point to another picture by the time OK is
    // pressed.
    target_ = curPic;
    document_ = DocumentOf(curPic);
    if (!target_) {
        Unload();
        return;
    }
    forms::PictureBox& target = *target_;
    // The preview box: its design size, or the target's size and its border when smaller.
    u.Pic->setWidth(4095);
    u.Pic->setHeight(2175);
    const double tw = forms::Screen::TwipsPerPixelX;
    // Compares in twips, while the inner size is in pixels. At 15 twips a pixel, a target 100
    // pixels high gives 1500 < 2175, and the box becomes (100 + 4) * 15 = 1560 high.
    if (target.innerHeight() * tw < u.Pic->Height()) u.Pic->setHeight((target.innerHeight() + 4) * tw);
    if (target.innerWidth() * tw < u.Pic->Width()) u.Pic->setWidth((target.innerWidth() + 4) * tw);
    // The preview's source: the target's top-left part, cut to the inside of the box.
    u.Pic->setPicture(target.Image());
    // Makes the box's own image its picture, so the buffers below are no larger than the preview
    // and a scroll step stays cheap even for a huge target.
    u.Pic->setPicture(u.Pic->Image());
    if (!makeBuffers(u.Pic->PictureObject())) {
        showOutOfMemory();
        Unload();
        return;
    }
    RefreshPreview();
}

void frmBC::Form_Activate() { API::PaintBack(*this); }

// Also covers closing by the title bar. The buttons have released the buffers already, and a
// second release does nothing.
void frmBC::Form_Unload(int& Cancel)
{
    (void)Cancel;
    releaseBuffers();
}

// Turns the bar position 0..200 into a factor from 0.2 to 5. Positions equally far from 100 give
// reciprocal factors: 150 gives 50 / 25 + 1 = 3, and 50 gives 1 / (5 - 2) = 1/3. Below 100 the
// divisor stays above 1, so it cannot reach zero.
double frmBC::GetContrast()
{
    const int v = ui_->hscContrast->value();
    if (v == 100) return 1.0;
    if (v > 100) return (v - 100) / 25.0 + 1.0;
    return 1.0 / (5.0 - v / 25.0);
}

// Shifts the bar's 0..510 to an offset of -255..255.
vb::Long frmBC::GetBrightness() { return ui_->hscBrightness->value() - 255; }

void frmBC::RefreshPreview()
{
    Ui& u = *ui_;
    if (!u.Pic) return; // a change while the controls are made
    const double c = GetContrast();
    // Rounded for display only; the mapping gets the full value, so position 50 shows 0.333 but
    // works with 1/3.
    u.lblContrastAmount->setText(modLanguage::LngText(6, section_) + QStringLiteral(": ") + vb::CStr(vb::Round(c, 3)));
    const vb::Long b = GetBrightness();
    u.lblBrightnessAmount->setText(modLanguage::LngText(7, section_) + QStringLiteral(": ") + vb::CStr(b));
    m_cBC.setContrast(c);
    m_cBC.setBrightness(b);
    // Contrast 2 and brightness 10 turn a byte of 100 into (100 - 128) * 2 + 128 + 10 = 82.
    // Without buffers just the labels change.
    if (src_ && dst_) m_cBC.process(*src_, *dst_);
    u.Pic->Refresh();
}

void frmBC::Pic_Paint()
{
    if (dst_ && dst_->DIBSectionBitsPtr()) dst_->PaintPicture(ui_->Pic->hDC(), 0, 0, -1, -1, 0, 0, SRCCOPY);
}

void frmBC::BtnDefault_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    ui_->hscContrast->setValue(100);
    ui_->hscBrightness->setValue(255);
    // Bars that already stand at their defaults send no signal, so the refresh is asked for here
    // as well.
    RefreshPreview();
}

void frmBC::btnOK_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    // The document the dialog was opened on; if it has closed (or closed and waits to go:
    // touching it would load it again), there is nothing to change.
    if (!target_ || !document_ || !document_->isLoaded()) {
        releaseBuffers();
        Unload();
        return;
    }
    forms::PictureBox& target = *target_;
    target.setAutoRedraw(true);
    // Turns the box's present image into its picture, so that makeBuffers reads what has been
    // drawn on it too, this time at full size.
    target.setPicture(target.ImageObject());
    // Both buffers before the checkpoint: a target too large for them changes nothing, and the
    // dialog stays open.
    if (!makeBuffers(target.PictureObject())) {
        showOutOfMemory();
        return;
    }
    // Has to come before the drawing below, while the target still shows the old pixels.
    document_->subPromSave();
    // m_cBC still holds the values of the last RefreshPreview, which runs on every bar change, so
    // the result matches the preview.
    m_cBC.process(*src_, *dst_);
    dst_->PaintPicture(target.hDC(), 0, 0, -1, -1, 0, 0, SRCCOPY);
    target.Refresh();
    // Skipped when the target is another box of the document, such as a selection.
    if (&document_->im() == &target) document_->subBC();
    releaseBuffers();
    Unload();
}

// Enter is OK while OK can be pressed, Escape is Cancel.
void frmBC::Form_KeyDown(int& KeyCode, int Shift)
{
    DialogKeys(KeyCode, Shift, ui_->btnOK && ui_->btnOK->Enabled(), [this] { btnOK_Click(); }, [this] { btnCancel_Click(); });
}

// Nothing has to be put back, because the target is changed in btnOK_Click alone.
void frmBC::btnCancel_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    releaseBuffers();
    Unload();
}

// Either sets both buffers or leaves both empty. The old pair is freed first, so that two pairs
// never take up memory together.
bool frmBC::makeBuffers(const gdi::PicturePtr& picture)
{
    releaseBuffers();
    if (!picture) return false;
    BITMAP bm{};
    GetObjectA(picture->Handle(), sizeof bm, &bm);
    auto src = std::make_unique<cDIBSection>();
    auto dst = std::make_unique<cDIBSection>();
    // The hook is asked twice: here with the bitmap's size before the source is made, and below
    // with the source's size before the result is made.
    if (faulted(bm.bmWidth, bm.bmHeight)) return false;
    src->CreateFromPicture(picture);
    if (src->Width() <= 0 || !src->DIBSectionBitsPtr()) return false;
    if (faulted(src->Width(), src->Height()) || !dst->Create(src->Width(), src->Height())) return false;
    // Handed over only after both exist; on an earlier return the local pointers free whatever was
    // made.
    src_ = std::move(src);
    dst_ = std::move(dst);
    return true;
}

void frmBC::releaseBuffers()
{
    src_.reset();
    dst_.reset();
}

} // namespace document
