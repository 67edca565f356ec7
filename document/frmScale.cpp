/*
 * Lets the user choose a percentage on a scroll bar and shows its effect at once. Run takes a
 * snapshot of the target and its size, resets ScaleResult and starts the first preview; it relies
 * on the language section found in Form_Load. From then on each move of the bar goes through
 * Ch_Change, which recomputes the size, allows or refuses OK and draws by one of two methods
 * according to `tip`. The answer travels back in ScaleResult, written before the dialog unloads.
 */
#include "document/frmScale.h"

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
#include "platform/forms/Timer.h"
#include "platform/forms/WindowFrame.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Conv.h"

#include <QLabel>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace document {

namespace {

const QString kFormName = QStringLiteral("frmScale");
// A COLORREF keeps red in its lowest byte, so both of these are reds: 0x000080 has a red part of
// 128, 0x0000FF one of 255.
constexpr uint32_t kErrDark = 0x000080; // COLORREF
constexpr uint32_t kErrRed = 0x0000FF;

int px(double twips) { return forms::twipsToPixels(twips); }

// Takes the COLORREF apart from the low byte up, red, green, blue. QColor packs its own integers
// the other way round, so passing `ref` straight in would swap red and blue.
void setTextColour(QLabel& label, uint32_t ref)
{
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF));
    label.setPalette(p);
}

// W / 100 x percent in single precision, as the size and its check take it.
float scaled(vb::Long side, int percent) { return static_cast<float>(side) / 100.0f * static_cast<float>(percent); }

} // namespace

// The widgets are owned by their Qt parent and only watched here. The timer is owned by this
// struct and goes when the struct is replaced.
struct frmScale::Ui {
    QPointer<QScrollBar> Ch;
    QPointer<QLabel> rez, NewSize, ErrSize, Image1;
    QPointer<forms::PictureBox> Pic, tmp;
    QPointer<controls::TarvelinBtn> btnOK, btnCancel;
    QPointer<controls::picLogo> picLogo1;
    std::unique_ptr<forms::Timer> Timer1;
};

frmScale::frmScale(QWidget* parent) : forms::Form(parent), ui_(std::make_unique<Ui>())
{
    setObjectName(kFormName);
    setKeyPreview(true);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
}

frmScale::~frmScale() = default;

QScrollBar* frmScale::Ch() { touch(); return ui_->Ch; }
QLabel* frmScale::rez() { touch(); return ui_->rez; }
QLabel* frmScale::NewSize() { touch(); return ui_->NewSize; }
QLabel* frmScale::ErrSize() { touch(); return ui_->ErrSize; }
forms::PictureBox* frmScale::Pic() { touch(); return ui_->Pic; }
forms::PictureBox* frmScale::tmp() { touch(); return ui_->tmp; }
controls::TarvelinBtn* frmScale::btnOK() { touch(); return ui_->btnOK; }
controls::TarvelinBtn* frmScale::btnCancel() { touch(); return ui_->btnCancel; }
controls::picLogo* frmScale::picLogo1() { touch(); return ui_->picLogo1; }
forms::Timer* frmScale::Timer1() { touch(); return ui_->Timer1.get(); }

void frmScale::InitializeComponent()
{
    Ui& u = *ui_;
    setFixedSize(px(7185), px(5535));

    u.Ch = new QScrollBar(Qt::Horizontal, this);
    u.Ch->setObjectName(QStringLiteral("Ch"));
    forms::placeTwips(u.Ch, 1440, 120, 2535, 255);
    // The range comes before the value: a new QScrollBar ends at 99 and would cut 100 down to
    // that. The signal is connected after both, so setting them up does not start a preview.
    u.Ch->setRange(1, 200);
    u.Ch->setPageStep(10);
    u.Ch->setSingleStep(1);
    u.Ch->setValue(100);
    // A change, and every step of a dragged thumb.
    connect(u.Ch, &QScrollBar::valueChanged, this, [this](int) { forms::dispatchEvent([this] { Ch_Change(); }); });

    u.rez = new QLabel(QStringLiteral("100%"), this);
    u.rez->setObjectName(QStringLiteral("rez"));
    forms::placeTwips(u.rez, 4080, 120, 495, 210);
    u.NewSize = new QLabel(this);
    u.NewSize->setObjectName(QStringLiteral("NewSize"));
    u.NewSize->setFrameShape(QFrame::Box);
    forms::placeTwips(u.NewSize, 1440, 480, 1095, 255);
    u.ErrSize = new QLabel(this);
    u.ErrSize->setObjectName(QStringLiteral("ErrSize"));
    forms::placeTwips(u.ErrSize, 2640, 480, 4455, 375);
    u.ErrSize->setWordWrap(true);
    setTextColour(*u.ErrSize, kErrDark);
    u.ErrSize->hide();

    // Both boxes measure in pixels and keep what is drawn on them, since the previews are painted
    // through their device contexts.
    auto box = [this](const char* name) {
        auto* b = new forms::PictureBox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setScaleMode(forms::vbPixels);
        b->setAutoRedraw(true);
        b->setBackColor(0x000000);
        return b;
    };
    u.Pic = box("Pic");
    u.Pic->setBorderStyle(1);
    u.Pic->Move(600, 960, 6525, 4545);
    // Never shown: it stores the small copy of the picture that Run makes once and canvasPreview
    // copies from at each change.
    u.tmp = box("tmp");
    u.tmp->setBorderStyle(0);
    u.tmp->hide();

    auto button = [this](const char* name, const QString& caption, int left, int width) {
        auto* b = new controls::TarvelinBtn(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        forms::placeTwips(b, left, 45, width, 375);
        return b;
    };
    u.btnOK = button("btnOK", QStringLiteral("OK"), 4725, 960);
    u.btnCancel = button("btnCancel", QStringLiteral("Отмена"), 5760, 1365);
    connect(u.btnOK, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { btnOK_Click(); }); });
    connect(u.btnCancel, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { btnCancel_Click(); }); });

    u.picLogo1 = new controls::picLogo(this);
    u.picLogo1->setObjectName(QStringLiteral("picLogo1"));
    forms::placeTwips(u.picLogo1, 0, 0, 375, 5535);
    u.picLogo1->setEndColor(0x00FF0000);
    u.picLogo1->setTextColor(0x00FFFFFF);

    u.Image1 = new QLabel(this);
    u.Image1->setObjectName(QStringLiteral("Image1"));
    forms::placeTwips(u.Image1, 480, 120, 720, 720);
    u.Image1->setPixmap(QPixmap::fromImage(Art::LoadArt(QStringLiteral("Scale"))));

    // Created stopped; Run starts it when the captions and the first preview are ready.
    u.Timer1 = std::make_unique<forms::Timer>(100, false);
    u.Timer1->onTimer = [this] { Timer1_Timer(); };
}

// The timer is stopped before the controls are released, so that no tick works on a label that is
// going away.
void frmScale::ReleaseComponent()
{
    if (ui_->Timer1) ui_->Timer1->setEnabled(false);
    forms::Form::ReleaseComponent();
    ui_ = std::make_unique<Ui>();
}

// Sets only the captions that are the same for both kinds of use. The title and the logo text
// depend on `tip` and are left to Run.
void frmScale::Form_Load()
{
    modLanguage::LngApplyFont(this);
    section_ = modLanguage::LngFormIndex(kFormName);
    ui_->btnCancel->setCaption(modLanguage::LngText(1, section_));
    ui_->btnOK->setCaption(modLanguage::LngText(2, section_));
}

// In the middle of the virtual screen, by the outer frame (placed again once the window manager
// has framed the window).
void frmScale::centre() { Move((API::VirtScreenWidth(1) - Width()) / 2, (API::VirtScreenHeight(1) - Height()) / 2); }

void frmScale::Form_Activate() { API::PaintBack(*this); }

// The smallest box is one pixel plus the border on both sides; a border of 1 pixel makes that 3
// pixels. The first access goes through Pic(), and so through touch(), before `ui_->Pic` is used
// directly.
void frmScale::SizePic(double width, double height)
{
    // A 1 x 5000 picture would give a box with nothing inside its border.
    const double least = forms::pixelsToTwips(1 + 2 * Pic()->borderPixels());
    ui_->Pic->setWidth(std::max(width, least));
    ui_->Pic->setHeight(std::max(height, least));
}

void frmScale::Run()
{
    touch();
    Ui& u = *ui_;
    // Set before the dialog is shown, so closing it by the close box needs no handler of its own:
    // the cancel value is already there.
    ScaleResult = -10;
    const QString t4 = modLanguage::LngText(tip == 0 ? 4 : 6, section_);
    setWindowTitle(t4);
    u.picLogo1->setCaption(modLanguage::LngText(tip == 0 ? 5 : 6, section_));

    // Both pointers turn null if their object is destroyed while the dialog is open, hence the
    // tests before each use. With no target the size is 0 by 0, and Ch_Change then refuses every
    // percentage.
    target_ = curPic;
    document_ = DocumentOf(curPic);
    W_ = target_ ? target_->innerWidth() : 0;
    H_ = target_ ? target_->innerHeight() : 0;

    // Half the box stands for the canvas at 100%, so the largest choice, 200%, still about fills
    // the preview and no more.
    if (tip == 1) {
        // The thumbnail: half the preview box each way, one pixel at least.
        u.tmp->setWidth(std::max(u.Pic->Width() / 2, forms::pixelsToTwips(1)));
        u.tmp->setHeight(std::max(u.Pic->Height() / 2, forms::pixelsToTwips(1)));
        u.tmp->Cls();
        if (target_ && W_ > 0 && H_ > 0) {
            target_->setAutoRedraw(true);
            target_->Refresh();
            const HDC dc = u.tmp->hDC();
            // COLORONCOLOR drops the surplus rows and columns when shrinking. The default GDI mode
            // combines them with a logical AND, which darkens a colour picture.
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchBlt(dc, 0, 0, u.tmp->innerWidth(), u.tmp->innerHeight(), target_->hDC(), 0, 0, W_, H_, SRCCOPY);
        }
        u.tmp->Refresh();
    }

    errTag_ = 4;
    centre();
    forms::placeOnceFramed(*this, [this] { centre(); });
    // Called directly because the bar has not moved: without a change of value there is no signal,
    // and the size and preview would stay empty.
    Ch_Change();
    u.Timer1->setEnabled(true);
}

// Brings the texts, the state of OK and the preview into line with the bar. Percentages are
// counted from the size taken in Run, not from the target's present size.
void frmScale::Ch_Change()
{
    Ui& u = *ui_;
    if (!u.Pic) return; // a change while the controls are made
    const int ch = u.Ch->value();
    const QString percent = QString::number(ch) + u'%';
    if (u.rez->text() != percent) u.rez->setText(percent);
    // Built in a text of its own: the shared scratch text may belong to the command waiting on
    // this dialog.
    const QString size = vb::CStr(static_cast<vb::Long>(vb::roundHalfEven(scaled(W_, ch)))) + QStringLiteral(" x ") +
                         vb::CStr(static_cast<vb::Long>(vb::roundHalfEven(scaled(H_, ch))));
    if (u.NewSize->text() != size) u.NewSize->setText(size);

    // The label rounds but this test cuts down. A side of 60 pixels at 1% is 0.6: the label shows
    // 1, yet the floor is 0 and OK is refused. A side of 100 gives exactly 1 and passes. The early
    // return leaves the last good preview in the box.
    if (std::floor(scaled(W_, ch)) == 0 || std::floor(scaled(H_, ch)) == 0) {
        u.btnOK->setEnabledState(false);
        u.ErrSize->setText(modLanguage::LngText(3, section_));
        u.ErrSize->show();
        return;
    }
    u.btnOK->setEnabledState(true);
    u.ErrSize->hide();
    if (tip == 0)
        stretchPreview(ch);
    else
        canvasPreview(ch);
}

// Clears first, as a smaller percentage would otherwise leave the edges of the larger picture
// around it. Halves round to the even number: 301 pixels at 50% are 150.5 and give 150.
void frmScale::stretchPreview(int ch)
{
    forms::PictureBox& pic = *ui_->Pic;
    pic.Cls();
    if (target_) {
        // Asked for at each change: the selection's frame timer, ticking under the dialog,
        // leaves a shown selection drawing on the window only, and its DC is then not the
        // kept image.
        target_->setAutoRedraw(true);
        target_->Refresh();
        // Each pixel of the preview is one pixel of the picture; only what the box shows is made.
        const HDC dc = pic.hDC();
        SetStretchBltMode(dc, COLORONCOLOR);
        const auto w = static_cast<int>(vb::roundHalfEven(static_cast<double>(ch) * W_ / 100));
        const auto h = static_cast<int>(vb::roundHalfEven(static_cast<double>(ch) * H_ / 100));
        StretchBlt(dc, 0, 0, w, h, target_->hDC(), 0, 0, W_, H_, SRCCOPY);
    }
    pic.Refresh();
}

// Draws the new canvas as a filled box, then the thumbnail over its top left. With a thumbnail 150
// high, 200% gives a canvas of 300 with the picture in the upper 150; at 50% the canvas is 75 and
// the picture is cut to that.
void frmScale::canvasPreview(int ch)
{
    forms::PictureBox& pic = *ui_->Pic;
    forms::PictureBox& thumb = *ui_->tmp;
    pic.Cls();
    const int tw = thumb.innerWidth(), th = thumb.innerHeight();
    const auto cx = static_cast<int>(vb::roundHalfEven(static_cast<double>(tw - 1) * ch / 100));
    const auto cy = static_cast<int>(vb::roundHalfEven(static_cast<double>(ch) * th / 100));
    // White stands in when there is no document to ask for its colour, for instance because it was
    // closed under the dialog.
    const vb::Long back = document_ ? document_->host().Clr2() : 0xFFFFFF;
    pic.Line(0, 0, cx, cy, back, true, true);
    // The old picture only as far as the thumbnail goes: beyond it the new canvas shows.
    BitBlt(pic.hDC(), 0, 0, std::min(cx, tw), std::min(cy, th), thumb.hDC(), 0, 0, SRCCOPY);
    pic.Refresh();
}

// One round takes five ticks. From 4 the counter falls through 3, 2 and 1 to 0 with the text dark;
// the tick that finds 0 paints it red and sets 4 again. It runs on while the label is hidden.
void frmScale::Timer1_Timer()
{
    QLabel* err = ui_->ErrSize;
    if (!err) return;
    if (errTag_ <= 0) {
        setTextColour(*err, kErrRed);
        errTag_ += 4;
        // Paints at once instead of waiting for the event loop, as the red lasts for one tick
        // only.
        err->repaint();
    } else {
        setTextColour(*err, kErrDark);
        errTag_ -= 1;
    }
}

// Does not check the size again. It relies on Ch_Change having disabled the button, and on
// Form_KeyDown passing that state on for the Enter key. The bar is read before Unload, while it
// surely exists.
void frmScale::btnOK_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    ScaleResult = static_cast<vb::Integer>(ui_->Ch->value());
    Unload();
}

void frmScale::Form_KeyDown(int& KeyCode, int Shift)
{
    DialogKeys(KeyCode, Shift, ui_->btnOK && ui_->btnOK->Enabled(), [this] { btnOK_Click(); }, [this] { btnCancel_Click(); });
}

// -10 lies outside the bar's range of 1 to 200, so it cannot be mistaken for a chosen percentage.
void frmScale::btnCancel_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    ScaleResult = -10;
    Unload();
}

} // namespace document
