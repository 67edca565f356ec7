/*
 * Collects the settings of a gradient fill: colour, direction, starting side and an optional
 * transparency. The controls hold the choice while the dialog is open, and btnOK_Click copies it
 * to GradParams in one go. GradParams.Top doubles as the answer: Form_Load sets it to -10 and only
 * OK replaces it with 0 or 1. The document is fixed at load, so OK acts on the one the dialog was
 * opened for.
 */
#include "document/frmZaliv.h"

#include "base/API.h"
#include "base/Art.h"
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
#include "platform/runtime/Conv.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

namespace document {

namespace {

const QString kFormName = QStringLiteral("frmZaliv");

int px(double twips) { return forms::twipsToPixels(twips); }

} // namespace

// Pointers to widgets that their Qt parents own; they are null until InitializeComponent has run
// and again after ReleaseComponent.
struct frmZaliv::Ui {
    QPointer<QGroupBox> Frame1, Frame2, Frame3;
    QPointer<forms::PictureBox> SelClr, clr;
    QPointer<QRadioButton> Option1, Option2, Option5, Option6;
    QPointer<QCheckBox> Check1;
    QPointer<QScrollBar> stepenProz;
    QPointer<QLabel> lblInf, lblVid;
    QPointer<controls::TarvelinBtn> btnOK, btnCancel;
    QPointer<controls::picLogo> picLogo1;
};

frmZaliv::frmZaliv(QWidget* parent) : forms::Form(parent), ui_(std::make_unique<Ui>())
{
    setObjectName(kFormName);
    setKeyPreview(true);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Градиентная заливка"));
}

frmZaliv::~frmZaliv() = default;

QGroupBox* frmZaliv::Frame1() { touch(); return ui_->Frame1; }
QGroupBox* frmZaliv::Frame2() { touch(); return ui_->Frame2; }
QGroupBox* frmZaliv::Frame3() { touch(); return ui_->Frame3; }
forms::PictureBox* frmZaliv::SelClr() { touch(); return ui_->SelClr; }
forms::PictureBox* frmZaliv::clr() { touch(); return ui_->clr; }
QRadioButton* frmZaliv::Option1() { touch(); return ui_->Option1; }
QRadioButton* frmZaliv::Option2() { touch(); return ui_->Option2; }
QRadioButton* frmZaliv::Option5() { touch(); return ui_->Option5; }
QRadioButton* frmZaliv::Option6() { touch(); return ui_->Option6; }
QCheckBox* frmZaliv::Check1() { touch(); return ui_->Check1; }
QScrollBar* frmZaliv::stepenProz() { touch(); return ui_->stepenProz; }
QLabel* frmZaliv::lblInf() { touch(); return ui_->lblInf; }
QLabel* frmZaliv::lblVid() { touch(); return ui_->lblVid; }
controls::TarvelinBtn* frmZaliv::btnOK() { touch(); return ui_->btnOK; }
controls::TarvelinBtn* frmZaliv::btnCancel() { touch(); return ui_->btnCancel; }
controls::picLogo* frmZaliv::picLogo1() { touch(); return ui_->picLogo1; }

void frmZaliv::InitializeComponent()
{
    Ui& u = *ui_;
    setFixedSize(px(5805), px(3840));
    // Turns a member function without parameters into a slot run through forms::dispatchEvent. Qt
    // lets a slot take fewer arguments than its signal sends, so the same wrapper fits
    // toggled(bool), valueChanged(int) and Click.
    auto on = [this](auto fn) { return [this, fn] { forms::dispatchEvent([this, fn] { (this->*fn)(); }); }; };

    auto frame = [this](const char* name, const QString& caption, int top, int height) {
        auto* f = new QGroupBox(caption, this);
        f->setObjectName(QString::fromLatin1(name));
        forms::placeTwips(f, 870, top, 4455, height);
        return f;
    };
    u.Frame2 = frame("Frame2", QStringLiteral("Цвет заливки"), 120, 855);
    u.Frame3 = frame("Frame3", QStringLiteral("Направление"), 1080, 615);
    u.Frame1 = frame("Frame1", QStringLiteral("Начинать заливку"), 1800, 615);

    // The strip of seven colours, sized to its picture; a press with any button picks.
    u.SelClr = new forms::PictureBox(u.Frame2);
    u.SelClr->setObjectName(QStringLiteral("SelClr"));
    u.SelClr->setScaleMode(forms::vbPixels);
    u.SelClr->setBorderStyle(0);
    u.SelClr->setAutoRedraw(true);
    // Set before the picture is loaded, so the box takes the picture's size. The limits in
    // SelClr_MouseDown follow from that size.
    u.SelClr->setAutoSize(true);
    u.SelClr->move(px(120), px(240));
    u.SelClr->setPicture(Art::LoadArt(QStringLiteral("SelClr")));
    u.SelClr->onMouseDown = [this](int, int, float x, float y) { SelClr_MouseDown(x, y); };

    u.clr = new forms::PictureBox(u.Frame2);
    u.clr->setObjectName(QStringLiteral("clr"));
    u.clr->setScaleMode(forms::vbPixels);
    u.clr->setBorderStyle(1);
    u.clr->setAutoRedraw(true);
    forms::placeTwips(u.clr, 2640, 240, 375, 375);
    // White is the fill colour if the user presses OK without picking one.
    u.clr->setBackColor(0xFFFFFF);

    // Radio buttons with the same parent exclude each other. Giving each pair its own frame as
    // parent therefore makes direction and starting side two separate choices, with no button
    // group needed.
    auto option = [](QGroupBox* parent, const char* name, const QString& caption, int left, int width) {
        auto* o = new QRadioButton(caption, parent);
        o->setObjectName(QString::fromLatin1(name));
        forms::placeTwips(o, left, 240, width, 255);
        return o;
    };
    u.Option6 = option(u.Frame3, "Option6", QStringLiteral("Вертикально"), 600, 1695);
    u.Option5 = option(u.Frame3, "Option5", QStringLiteral("Горизонтально "), 2400, 1575);
    u.Option1 = option(u.Frame1, "Option1", QStringLiteral("Сверху"), 600, 1455);
    u.Option2 = option(u.Frame1, "Option2", QStringLiteral("Снизу"), 2400, 1455);
    // Both are checked before the signals are connected: Option6_Click would otherwise fetch
    // language texts before Form_Load has found the section.
    u.Option6->setChecked(true);
    u.Option1->setChecked(true);
    connect(u.Option5, &QRadioButton::toggled, this, on(&frmZaliv::Option5_Click));
    connect(u.Option6, &QRadioButton::toggled, this, on(&frmZaliv::Option6_Click));

    u.Check1 = new QCheckBox(QStringLiteral("Полупрозрачно"), this);
    u.Check1->setObjectName(QStringLiteral("Check1"));
    forms::placeTwips(u.Check1, 990, 2520, 1575, 255);
    // Uses clicked, not toggled, so the handler answers the user only; a setChecked from code
    // would not show or hide the bar.
    connect(u.Check1, &QCheckBox::clicked, this, on(&frmZaliv::Check1_Click));

    u.stepenProz = new QScrollBar(Qt::Horizontal, this);
    u.stepenProz->setObjectName(QStringLiteral("stepenProz"));
    forms::placeTwips(u.stepenProz, 2790, 2520, 2535, 255);
    // The range goes first, since setValue holds a value to the range in force. 30 is the lowest
    // setting and the one used if the bar is never moved.
    u.stepenProz->setRange(30, 200);
    u.stepenProz->setValue(30);
    u.stepenProz->hide();
    // Tracking is on: a dragged thumb writes every step (the scroll events).
    connect(u.stepenProz, &QScrollBar::valueChanged, this, on(&frmZaliv::stepenProz_Change));

    u.lblInf = new QLabel(QStringLiteral("Видимость старого рисунка:"), this);
    u.lblInf->setObjectName(QStringLiteral("lblInf"));
    forms::placeTwips(u.lblInf, 990, 2790, 2310, 240);
    u.lblInf->hide();
    // Has no text yet; Check1_Click fills it when it is first shown.
    u.lblVid = new QLabel(this);
    u.lblVid->setObjectName(QStringLiteral("lblVid"));
    forms::placeTwips(u.lblVid, 3330, 2790, 645, 240);
    u.lblVid->hide();

    auto button = [this](const char* name, const QString& caption, int left, int width) {
        auto* b = new controls::TarvelinBtn(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        forms::placeTwips(b, left, 3150, width, 420);
        return b;
    };
    u.btnOK = button("btnOK", QStringLiteral("OK"), 855, 1860);
    u.btnCancel = button("btnCancel", QStringLiteral("Отмена"), 2925, 2040);
    connect(u.btnOK, &controls::TarvelinBtn::Click, this, on(&frmZaliv::btnOK_Click));
    connect(u.btnCancel, &controls::TarvelinBtn::Click, this, on(&frmZaliv::btnCancel_Click));

    u.picLogo1 = new controls::picLogo(this);
    u.picLogo1->setObjectName(QStringLiteral("picLogo1"));
    forms::placeTwips(u.picLogo1, 0, 0, 375, 3855);
    u.picLogo1->setEndColor(0x00FF0000);
    u.picLogo1->setTextColor(0x00FFFFFF);
    u.picLogo1->setCaption(QStringLiteral("Градиентная заливка"));
}

// The empty Ui keeps `ui_` valid after the controls have gone, so the test of btnOK in
// Form_KeyDown still works.
void frmZaliv::ReleaseComponent()
{
    forms::Form::ReleaseComponent();
    ui_ = std::make_unique<Ui>();
}

// Puts the texts of the current language over the built-in ones. `section_` must be known. Texts 8
// and 9 name the starting sides for the vertical direction, which matches Option6 being on when
// the controls are new.
void frmZaliv::mkFace()
{
    Ui& u = *ui_;
    auto t = [this](int n) { return modLanguage::LngText(static_cast<vb::Integer>(n), section_); };
    setWindowTitle(t(1));
    u.Check1->setText(t(2));
    u.Frame3->setTitle(t(3));
    u.Option5->setText(t(4));
    u.Option6->setText(t(5));
    u.Frame2->setTitle(t(6));
    u.Frame1->setTitle(t(7));
    u.Option1->setText(t(8));
    u.Option2->setText(t(9));
    u.picLogo1->setCaption(t(10));
    u.btnCancel->setCaption(t(11));
    u.btnOK->setCaption(t(12));
    u.lblInf->setText(t(13));
}

void frmZaliv::Form_Load()
{
    modLanguage::LngApplyFont(this);
    section_ = modLanguage::LngFormIndex(kFormName);
    mkFace();
    // Marks the dialog as not confirmed from the start. Cancel and the close box write nothing to
    // GradParams, so this value is what tells the caller that they were used.
    GradParams.Top = -10;
    // Taken once here, so a later change of `curPic` does not move the effect of OK to another
    // document.
    document_ = DocumentOf(curPic);
}

void frmZaliv::Form_Activate() { API::PaintBack(*this); }

// Reads the colour from the strip's own pixel under the mouse, so there is no colour table to keep
// in step with the picture. A press outside the inner area is ignored and the earlier colour
// stays: with a width of 70, x may run from 0 to 69.
void frmZaliv::SelClr_MouseDown(float X, float Y)
{
    forms::PictureBox& strip = *ui_->SelClr;
    const int x = static_cast<int>(X), y = static_cast<int>(Y);
    if (x < 0 || y < 0 || x >= strip.innerWidth() || y >= strip.innerHeight()) return;
    ui_->clr->setBackColor(static_cast<uint32_t>(strip.Point(x, y)));
}

// The starting sides have other names in the horizontal direction, texts 14 and 15 in place of 8
// and 9. The test is needed because toggled also fires when this option goes off, and then the
// other handler sets the names.
void frmZaliv::Option5_Click()
{
    if (!ui_->Option5->isChecked()) return;
    ui_->Option1->setText(modLanguage::LngText(14, section_));
    ui_->Option2->setText(modLanguage::LngText(15, section_));
}

// The counterpart of Option5_Click. Only the captions change, so the side chosen in Frame1 stays
// chosen when the direction is switched.
void frmZaliv::Option6_Click()
{
    if (!ui_->Option6->isChecked()) return;
    ui_->Option1->setText(modLanguage::LngText(8, section_));
    ui_->Option2->setText(modLanguage::LngText(9, section_));
}

// Shows the bar and its two labels together with the tick. The last call writes the number at
// once, as the bar may not have moved yet and so has sent no signal. Hiding the bar keeps its
// value for the next tick.
void frmZaliv::Check1_Click()
{
    Ui& u = *ui_;
    const bool shown = u.Check1->isChecked();
    u.stepenProz->setVisible(shown);
    u.lblInf->setVisible(shown);
    u.lblVid->setVisible(shown);
    stepenProz_Change();
}

// The bar is connected before the label is made, hence the test of the pointer.
void frmZaliv::stepenProz_Change()
{
    if (ui_->lblVid) ui_->lblVid->setText(vb::CStr(static_cast<vb::Long>(ui_->stepenProz->value())));
}

// Top is 1 for Option1 and 0 for Option2, whatever their captions say at the time. Vertical uses
// -1 for true, Transparent uses 1. Alpha is written even when Transparent is 0 and then holds
// whatever the hidden bar was left at, 30 if untouched.
void frmZaliv::btnOK_Click()
{
    Ui& u = *ui_;
    modSounds::PlaySnd(modSounds::Sounds[3]);
    GradParams.Top = u.Option1->isChecked() ? 1 : 0;
    GradParams.Color = static_cast<vb::Long>(u.clr->BackColor());
    GradParams.Vertical = u.Option6->isChecked() ? -1 : 0;
    GradParams.Transparent = u.Check1->isChecked() ? 1 : 0;
    GradParams.Alpha = u.stepenProz->value();
    // The document the command started on; one that closed meanwhile gets nothing.
    if (document_ && document_->isLoaded()) document_->ignoreMouse = true;
    Unload();
}

void frmZaliv::Form_KeyDown(int& KeyCode, int Shift)
{
    // Enter reaches btnOK_Click only with a button that exists and is enabled; the pointer test
    // stands first so that a missing one is not called.
    DialogKeys(KeyCode, Shift, ui_->btnOK && ui_->btnOK->Enabled(), [this] { btnOK_Click(); }, [this] { btnCancel_Click(); });
}

// Leaves GradParams as it is, so Top keeps the -10 from Form_Load, and the document's
// `ignoreMouse` is not touched.
void frmZaliv::btnCancel_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    Unload();
}

} // namespace document
