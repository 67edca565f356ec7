#include "app/frmPrint.h"

#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "controls/TextScr.h"
#include "imaging/API.h"
#include "platform/forms/Events.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Printer.h"
#include "platform/forms/Screen.h"
#include "platform/forms/WindowFrame.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/ResumeNext.h"
#include "platform/runtime/RuntimeError.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

namespace {
const QString kFormName = QStringLiteral("frmPrint");
int px(double twips) { return forms::twipsToPixels(twips); }
QString whole(double v) { return QString::number(static_cast<long long>(std::nearbyint(v))); }
} // namespace

struct frmPrint::Ui {
    QPointer<QGroupBox> Frame1, Frame2;
    QPointer<QLabel> Label1, Label2, Label3, lblSize;
    QPointer<controls::TextScr> pW, pH, Copies;
    QPointer<QCheckBox> chkProp;
    QPointer<QRadioButton> opcPortr, opcPeiz;
    QPointer<forms::PictureBox> PicSampl;
    QPointer<controls::TarvelinBtn> btnPrint, btnExit;
};

frmPrint::frmPrint(QWidget* parent) : forms::Form(parent), ui_(std::make_unique<Ui>())
{
    setObjectName(kFormName);
    // A fixed tool window: no minimise or maximise box, off the taskbar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Печать"));
}

frmPrint::~frmPrint() = default;

QGroupBox* frmPrint::Frame1() { touch(); return ui_->Frame1; }
QGroupBox* frmPrint::Frame2() { touch(); return ui_->Frame2; }
QLabel* frmPrint::Label1() { touch(); return ui_->Label1; }
QLabel* frmPrint::Label2() { touch(); return ui_->Label2; }
QLabel* frmPrint::Label3() { touch(); return ui_->Label3; }
controls::TextScr* frmPrint::pW() { touch(); return ui_->pW; }
controls::TextScr* frmPrint::pH() { touch(); return ui_->pH; }
controls::TextScr* frmPrint::Copies() { touch(); return ui_->Copies; }
QCheckBox* frmPrint::chkProp() { touch(); return ui_->chkProp; }
QRadioButton* frmPrint::opcPortr() { touch(); return ui_->opcPortr; }
QRadioButton* frmPrint::opcPeiz() { touch(); return ui_->opcPeiz; }
forms::PictureBox* frmPrint::PicSampl() { touch(); return ui_->PicSampl; }
QLabel* frmPrint::lblSize() { touch(); return ui_->lblSize; }
controls::TarvelinBtn* frmPrint::btnPrint() { touch(); return ui_->btnPrint; }
controls::TarvelinBtn* frmPrint::btnExit() { touch(); return ui_->btnExit; }

void frmPrint::InitializeComponent()
{
    Ui& u = *ui_;
    setFixedSize(px(5145), px(2535));
    forms::setFixedDialogFrame(this);
    auto spin = [](QWidget* parent, const char* name, const QString& text, int left, int top) {
        auto* s = new controls::TextScr(parent);
        s->setObjectName(QString::fromLatin1(name));
        s->setCaption(QString());
        s->move(px(left), px(top));
        s->setSizeTw(1335, 255);
        s->setText(text);
        return s;
    };
    auto label = [](QWidget* parent, const char* name, const QString& caption, int left, int top, int width) {
        auto* l = new QLabel(caption, parent);
        l->setObjectName(QString::fromLatin1(name));
        forms::placeTwips(l, left, top, width, 255);
        return l;
    };

    u.Frame1 = new QGroupBox(QStringLiteral("Размер"), this);
    u.Frame1->setObjectName(QStringLiteral("Frame1"));
    forms::placeTwips(u.Frame1, 120, 120, 2415, 1335);
    u.Label1 = label(u.Frame1, "Label1", QStringLiteral("Ширина:"), 120, 330, 780);
    u.pW = spin(u.Frame1, "pW", QStringLiteral("0"), 960, 315);
    u.Label2 = label(u.Frame1, "Label2", QStringLiteral("Высота:"), 120, 660, 780);
    u.pH = spin(u.Frame1, "pH", QStringLiteral("0"), 960, 645);
    u.chkProp = new QCheckBox(QStringLiteral("Пропорционально"), u.Frame1);
    u.chkProp->setObjectName(QStringLiteral("chkProp"));
    forms::placeTwips(u.chkProp, 120, 990, 2175, 255);
    u.chkProp->setChecked(true);

    u.Frame2 = new QGroupBox(QStringLiteral("Ориентация изображения"), this);
    u.Frame2->setObjectName(QStringLiteral("Frame2"));
    forms::placeTwips(u.Frame2, 2640, 120, 2415, 855);
    u.opcPortr = new QRadioButton(QStringLiteral("Портретная"), u.Frame2);
    u.opcPortr->setObjectName(QStringLiteral("opcPortr"));
    forms::placeTwips(u.opcPortr, 120, 270, 1650, 255);
    u.opcPortr->setChecked(true);
    u.opcPeiz = new QRadioButton(QStringLiteral("Пейзажная"), u.Frame2);
    u.opcPeiz->setObjectName(QStringLiteral("opcPeiz"));
    forms::placeTwips(u.opcPeiz, 120, 540, 1650, 255);
    u.PicSampl = new forms::PictureBox(u.Frame2);
    u.PicSampl->setObjectName(QStringLiteral("PicSampl"));
    u.PicSampl->setBorderStyle(0);
    u.PicSampl->setBackColor(0x80000008); // the window-text colour
    u.PicSampl->Move(1845, 270, 330, 510);

    u.Label3 = label(this, "Label3", QStringLiteral("Количество копий:"), 2640, 1095, 1470);
    u.Copies = spin(this, "Copies", QStringLiteral("1"), 4140, 1080);
    u.Copies->setSizeTw(915, 255);
    u.lblSize = label(this, "lblSize", QString(), 135, 1530, 4875);

    u.btnPrint = new controls::TarvelinBtn(this);
    u.btnPrint->setObjectName(QStringLiteral("btnPrint"));
    u.btnPrint->setCaption(QStringLiteral("Печатать"));
    forms::placeTwips(u.btnPrint, 135, 1890, 2955, 495);
    u.btnExit = new controls::TarvelinBtn(this);
    u.btnExit->setObjectName(QStringLiteral("btnExit"));
    u.btnExit->setCaption(QStringLiteral("Закрыть"));
    forms::placeTwips(u.btnExit, 3240, 1890, 1785, 495);

    QObject::connect(u.opcPortr, &QRadioButton::clicked, this, [this] { forms::dispatchEvent([this] { opcPortr_Click(); }); });
    QObject::connect(u.opcPeiz, &QRadioButton::clicked, this, [this] { forms::dispatchEvent([this] { opcPeiz_Click(); }); });
    // Direct, so that a rewritten text is read back by the box.
    QObject::connect(u.pW, &controls::TextScr::onChange, this,
                     [this](QString& t) { forms::dispatchEvent([&] { pW_onChange(t); }); }, Qt::DirectConnection);
    QObject::connect(u.pH, &controls::TextScr::onChange, this,
                     [this](QString& t) { forms::dispatchEvent([&] { pH_onChange(t); }); }, Qt::DirectConnection);
    QObject::connect(u.Copies, &controls::TextScr::onChange, this,
                     [this](QString& t) { forms::dispatchEvent([&] { Copies_onChange(t); }); }, Qt::DirectConnection);
    QObject::connect(u.btnPrint, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { btnPrint_Click(); }); });
    QObject::connect(u.btnExit, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { btnExit_Click(); }); });
}

void frmPrint::mkFace()
{
    Ui& u = *ui_;
    auto t = [this](int n) { return modLanguage::LngText(n, langSection); };
    u.Frame2->setTitle(t(1));
    u.opcPortr->setText(t(2));
    u.opcPeiz->setText(t(3));
    u.Frame1->setTitle(t(4));
    u.chkProp->setText(t(5));
    u.Label1->setText(t(6));
    u.Label2->setText(t(7));
    u.btnPrint->setCaption(t(8));
    u.btnExit->setCaption(t(9));
    u.Label3->setText(t(10));
    setCaption(t(14));
}

void frmPrint::Form_Load()
{
    Ui& u = *ui_;
    vb::ignoreErrors([&] { modLanguage::LngApplyFont(this); });
    vb::ignoreErrors([&] { langSection = modLanguage::LngFormIndex(kFormName); });
    vb::ignoreErrors([&] { mkFace(); });
    forms::Printer& printer = forms::printer();
    const bool scaled = vb::ignoreErrors([&] { printer.setScaleMode(forms::vbPixels); });
    picture_ = curPic;
    if (picture_) {
        const int w = picture_->innerWidth(), h = picture_->innerHeight();
        u.pW->setText(QString::number(w));
        u.pH->setText(QString::number(h));
        aspect = h != 0 ? double(w) / h : 1.0;
    }
    QString size;
    // No printer: the words alone.
    if (scaled)
        vb::ignoreErrors([&] {
            const auto w = static_cast<long long>(std::floor(printer.ScaleWidth()));
            const auto h = static_cast<long long>(std::floor(printer.ScaleHeight()));
            size = QString::number(w) + QStringLiteral(" x ") + QString::number(h);
        });
    QString words;
    vb::ignoreErrors([&] { words = modLanguage::LngText(13, langSection); });
    u.lblSize->setText(words + size);
}

void frmPrint::opcPortr_Click() { ui_->PicSampl->Move(1845, ui_->PicSampl->Top(), 330, 510); }
void frmPrint::opcPeiz_Click() { ui_->PicSampl->Move(1600, ui_->PicSampl->Top(), 510, 330); }

void frmPrint::pW_onChange(QString& Text)
{
    if (ui_->chkProp->isChecked() && aspect != 0) ui_->pH->setText(whole(vb::Val(Text) / aspect));
}

void frmPrint::pH_onChange(QString& Text)
{
    if (ui_->chkProp->isChecked()) ui_->pW->setText(whole(vb::Val(Text) * aspect));
}

void frmPrint::Copies_onChange(QString& Text)
{
    if (vb::Val(Text) > 300) Text = QStringLiteral("300");
    if (vb::Val(Text) < 1) Text = QStringLiteral("1");
}

void frmPrint::btnPrint_Click()
{
    Ui& u = *ui_;
    forms::Printer& printer = forms::printer();
    try {
        const double w = vb::Val(u.pW->Text()), h = vb::Val(u.pH->Text());
        // A picture drawn at no size would send a blank job, reported as printed.
        if (w < 1 || h < 1 || !picture_) vb::Raise(vb::errInvalidPropertyValue, kFormName);
        const QImage picture = picture_->Picture().isNull() ? picture_->Image() : picture_->Picture();
        printer.NewPage();
        printer.setOrientation(u.opcPortr->isChecked() ? forms::vbPRORPortrait : forms::vbPRORLandscape);
        printer.setCopies(vb::CInt(u.Copies->Text()));
        printer.setPrintQuality(forms::vbPRPQHigh);
        printer.setColorMode(forms::vbPRCMColor);
        printer.PaintPicture(picture, 0, 0, w, h, SRCCOPY);
        printer.EndDoc();
    } catch (const vb::RuntimeError& e) {
        vb::Err().Set(e);
        vb::ignoreErrors([&] { printer.KillDoc(); });
        forms::MsgBox(modLanguage::LngText(11, langSection), forms::vbCritical, modLanguage::LngText(12, langSection));
    }
}

void frmPrint::btnExit_Click() { Unload(); }
