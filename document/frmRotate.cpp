/*
 * Asks for a rotation and leaves the answer in RotParams. InitializeComponent makes the controls,
 * Form_Load then fills them from the stored settings, and optR_Click enables OK once a turn is on.
 * btnOK_Click writes angle and smoothing and raises `confirmed_` before it unloads.
 * Form_QueryUnload reads that flag: without it, AntiAlias is overwritten with RotCancelled, so the
 * caller must look at AntiAlias before it uses Angle.
 */
#include "document/frmRotate.h"

#include "base/API.h"
#include "base/ModOPC.h"
#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "controls/TextScr.h"
#include "document/PictureParams.h"
#include "platform/forms/Events.h"
#include "platform/forms/Screen.h"
#include "platform/forms/WindowFrame.h"
#include "platform/runtime/Conv.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>

#include <array>
#include <cmath>

namespace document {

namespace {

// Serves as the object name and as the key by which Form_Load finds the dialog's language section,
// so the two change together.
const QString kFormName = QStringLiteral("frmRotate");
const QString kAntiAliasKey = QStringLiteral("AntiAlias");
const QString kAngleKey = QStringLiteral("Gradusov");

int px(double twips) { return forms::twipsToPixels(twips); }

} // namespace

// The widgets belong to their Qt parent. A QPointer turns null when its widget is destroyed, which
// is what the null tests in chosen and Form_KeyDown rely on.
struct frmRotate::Ui {
    std::array<QPointer<QRadioButton>, 3> optR;
    QPointer<QButtonGroup> group;
    QPointer<controls::TextScr> ProizvR;
    QPointer<QCheckBox> chkObr, chkAntiAlias;
    QPointer<controls::TarvelinBtn> btnOK, btnCancel;
};

frmRotate::frmRotate(QWidget* parent) : forms::Form(parent), ui_(std::make_unique<Ui>())
{
    setObjectName(kFormName);
    setKeyPreview(true);
    // A fixed tool window: no minimise or maximise box, off the taskbar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Поворот"));
}

frmRotate::~frmRotate() = default;

// The range is tested before the cast to size_t, so -1 or 3 gives nullptr instead of indexing past
// the array.
QRadioButton* frmRotate::optR(int index)
{
    touch();
    return index >= 0 && index < 3 ? ui_->optR[size_t(index)] : nullptr;
}
controls::TextScr* frmRotate::ProizvR() { touch(); return ui_->ProizvR; }
QCheckBox* frmRotate::chkObr() { touch(); return ui_->chkObr; }
QCheckBox* frmRotate::chkAntiAlias() { touch(); return ui_->chkAntiAlias; }
controls::TarvelinBtn* frmRotate::btnOK() { touch(); return ui_->btnOK; }
controls::TarvelinBtn* frmRotate::btnCancel() { touch(); return ui_->btnCancel; }

// Only the exact text "0" turns smoothing off; an empty text or "00" counts as on.
vb::Integer frmRotate::storedAntiAlias(const QString& stored) { return stored == u"0" ? 0 : 1; }

// The limits are applied before the conversion to Long, so a huge number cannot overflow it: "-5"
// gives "0", "400" gives "359", and 12.6 becomes "13".
QString frmRotate::storedAngle(const QString& stored)
{
    if (!vb::IsNumeric(stored)) return QStringLiteral("45");
    const double v = vb::Val(stored);
    // NaN fails both comparisons with the limits and would reach the conversion, so it is caught
    // here. Infinity also ends as "0", not "359".
    if (!std::isfinite(v) || v < 0) return QStringLiteral("0");
    if (v > 359) return QStringLiteral("359");
    return vb::CStr(vb::Long(vb::Round(v)));
}

// Changes the text only when its value is out of range: "400" becomes "359", while "12.5" or an
// empty box stays as typed. Unlike storedAngle it does not round.
void frmRotate::clampAngle(QString& text)
{
    const double v = vb::Val(text);
    if (v < 0) text = QStringLiteral("0");
    else if (v > 359) text = QStringLiteral("359");
}

void frmRotate::InitializeComponent()
{
    Ui& u = *ui_;
    setFixedSize(px(3900), px(2010));
    forms::setFixedDialogFrame(this);

    // The three turns in one group; none is on when the dialog opens.
    u.group = new QButtonGroup(this);
    u.group->setExclusive(true);
    struct Option {
        const char* caption;
        int top, width, height;
    };
    // The position in this table is the option's index everywhere else: optR_Click, mkFace and the
    // switch in btnOK_Click all take 0 as 90°, 1 as 180° and 2 as the typed angle. The numbers are
    // twips.
    const Option options[3] = {{"Повернуть на 90°", 90, 2085, 240}, {"Повернуть на 180°", 360, 2085, 285}, {"Другой угол", 675, 1275, 285}};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(options[i].caption), this);
        o->setObjectName(QStringLiteral("optR_%1").arg(i));
        forms::placeTwips(o, 90, options[i].top, options[i].width, options[i].height);
        u.group->addButton(o, i);
        u.optR[size_t(i)] = o;
        // In an exclusive group one choice toggles two buttons, the new one on and the old one
        // off. Only the one going on is passed to optR_Click.
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) forms::dispatchEvent([this, i] { optR_Click(i); });
        });
    }

    u.ProizvR = new controls::TextScr(this);
    u.ProizvR->setObjectName(QStringLiteral("ProizvR"));
    u.ProizvR->move(px(1395), px(675));
    u.ProizvR->setSizeTw(1725, 255);
    u.ProizvR->setCaption(QStringLiteral("(0...359)"));
    u.ProizvR->setText(QStringLiteral("0"));
    // Direct, so that the clamped text is read back by the box.
    connect(u.ProizvR, &controls::TextScr::onChange, this,
            [](QString& t) { forms::dispatchEvent([&] { clampAngle(t); }); }, Qt::DirectConnection);

    u.chkObr = new QCheckBox(QStringLiteral("Против часовой стрелки"), this);
    u.chkObr->setObjectName(QStringLiteral("chkObr"));
    forms::placeTwips(u.chkObr, 45, 1080, 2310, 240);
    u.chkAntiAlias = new QCheckBox(QStringLiteral("Смягчение"), this);
    u.chkAntiAlias->setObjectName(QStringLiteral("chkAntiAlias"));
    forms::placeTwips(u.chkAntiAlias, 2475, 1080, 1275, 240);
    u.chkAntiAlias->setChecked(true);

    auto button = [this](const char* name, const QString& caption, int left) {
        auto* b = new controls::TarvelinBtn(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        forms::placeTwips(b, left, 1440, 1455, 420);
        return b;
    };
    u.btnOK = button("btnOK", QStringLiteral("OK"), 495);
    u.btnCancel = button("btnCancel", QStringLiteral("Отмена"), 2025);
    // Until a turn is chosen there is nothing to confirm.
    u.btnOK->setEnabledState(false);
    connect(u.btnOK, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { btnOK_Click(); }); });
    connect(u.btnCancel, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { btnCancel_Click(); }); });
}

// A fresh empty Ui replaces the old one, not a null pointer, so code that reads `ui_` after the
// release finds null widgets and can test for them.
void frmRotate::ReleaseComponent()
{
    forms::Form::ReleaseComponent();
    ui_ = std::make_unique<Ui>();
}

// Replaces the captions given in InitializeComponent with those of the current language.
// `section_` must be set first. The options are numbered backwards: text 5 belongs to optR[2],
// text 7 to optR[0].
void frmRotate::mkFace()
{
    Ui& u = *ui_;
    auto t = [this](int n) { return modLanguage::LngText(static_cast<vb::Integer>(n), section_); };
    setWindowTitle(t(1));
    u.chkObr->setText(t(2));
    u.ProizvR->setCaption(t(3));
    u.chkAntiAlias->setText(t(4));
    u.optR[2]->setText(t(5));
    u.optR[1]->setText(t(6));
    u.optR[0]->setText(t(7));
    u.btnCancel->setCaption(t(8));
    u.btnOK->setCaption(t(9));
}

void frmRotate::Form_Load()
{
    Ui& u = *ui_;
    confirmed_ = false;
    modLanguage::LngApplyFont(this);
    section_ = modLanguage::LngFormIndex(kFormName);
    mkFace();
    // The defaults "1" and "45" pass through the same filters as stored text, so a damaged setting
    // cannot put the controls out of range.
    u.chkAntiAlias->setChecked(storedAntiAlias(ModOPC::ReadOpt(kAntiAliasKey, QStringLiteral("1"))) == 1);
    u.ProizvR->setText(storedAngle(ModOPC::ReadOpt(kAngleKey, QStringLiteral("45"))));
}

void frmRotate::Form_Activate() { API::PaintBack(*this); }

int frmRotate::chosen() const
{
    for (int i = 0; i < 3; ++i)
        if (ui_->optR[size_t(i)] && ui_->optR[size_t(i)]->isChecked()) return i;
    return -1;
}

// The angle box is of use only for index 2. The direction box goes for index 1, since half a turn
// ends the same either way; its tick is kept and comes back with another option.
void frmRotate::optR_Click(int index)
{
    Ui& u = *ui_;
    u.ProizvR->setVisible(index == 2);
    u.chkObr->setVisible(index != 1);
    u.btnOK->setEnabledState(true);
}

// The sign of Angle carries the direction: a typed 30 gives 30, or -30 with `chkObr` ticked. For
// 180° the tick is ignored even if it was set earlier.
void frmRotate::btnOK_Click()
{
    Ui& u = *ui_;
    const int choice = chosen();
    if (choice < 0) return; // nothing chosen: OK stays greyed
    const bool counter = u.chkObr->isChecked();
    switch (choice) {
    case 0: RotParams.Angle = counter ? -90.0 : 90.0; break;
    case 1: RotParams.Angle = 180.0; break;
    default: {
        const double v = vb::Val(u.ProizvR->Text());
        RotParams.Angle = counter ? -v : v;
        break;
    }
    }
    RotParams.AntiAlias = u.chkAntiAlias->isChecked() ? 1.0 : 0.0;
    // Must come before Unload, or Form_QueryUnload would take this way out for a cancel and
    // overwrite the AntiAlias just written.
    confirmed_ = true;
    Unload();
}

// Enter is OK while OK can be pressed, Escape is Cancel.
void frmRotate::Form_KeyDown(int& KeyCode, int Shift)
{
    // The pointer is tested before Enabled(), so a key that comes while there are no controls
    // counts OK as unavailable.
    DialogKeys(KeyCode, Shift, ui_->btnOK && ui_->btnOK->Enabled(), [this] { btnOK_Click(); }, [this] { btnCancel_Click(); });
}

void frmRotate::btnCancel_Click()
{
    RotParams.AntiAlias = RotCancelled;
    Unload();
}

void frmRotate::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    (void)Cancel;
    // The close box is a Cancel; so is any other way out than OK (the dialog unloaded by code
    // or by the end of the program must not confirm a turn chosen earlier).
    if (UnloadMode == forms::vbFormControlMenu || !confirmed_) RotParams.AntiAlias = RotCancelled;
    // Lowered once it has been read, so one OK confirms one unloading only.
    confirmed_ = false;
    Ui& u = *ui_;
    // Taken from the check box and not from RotParams.AntiAlias, which may already hold the cancel
    // value here. The angle is saved as typed and is made whole by storedAngle at the next load.
    ModOPC::WriteOpt(kAntiAliasKey, vb::CStr(vb::Integer(u.chkAntiAlias->isChecked() ? 1 : 0)));
    ModOPC::WriteOpt(kAngleKey, u.ProizvR->Text());
}

} // namespace document
