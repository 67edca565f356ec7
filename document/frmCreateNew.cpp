/*
 * Asks for two side lengths and then either builds a blank document or resizes an existing
 * picture. Form_Load picks the mode from NewIndex and fills the controls; btnOK_Click reads the
 * sizes back through readSizes and sends a bad pair to refuse(), which leaves the dialog up. In
 * set-size mode the picture and its document are held from load to OK in guarded pointers, and OK
 * hands the sizes to that document. In new-image mode createDocument finds a free slot, empties
 * the host's hand-off picture and sets the size before anything loads the new window, because
 * loading reads both.
 */
#include "document/frmCreateNew.h"

#include "base/API.h"
#include "base/Art.h"
#include "base/ModOPC.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "document/DocumentHost.h"
#include "document/PictureParams.h"
#include "document/frmRis.h"
#include "imaging/API.h"
#include "platform/forms/Events.h"
#include "platform/forms/Font.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/WindowFrame.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace document {

namespace {

const QString kFormName = QStringLiteral("frmCreateNew");
constexpr int kDesignHeightTw = 1275;
constexpr int kCheckHeightTw = 195;

int px(double twips) { return forms::twipsToPixels(twips); }

// A typed size as a whole number (halves to even), or 0 when it is not a number or not one
// that makes a side.
vb::Long wholeSize(const QString& text)
{
    // Text that is not a number stops here, before the conversion. Halves go to the even side:
    // "2.5" gives 2, "3.5" gives 4, and "0.5" gives 0, which the range test then refuses.
    if (!vb::IsNumeric(text)) return 0;
    const double v = vb::roundHalfEven(vb::CDbl(text));
    // Written as a negated test so that a NaN fails it too. The upper bound must be checked before
    // the cast, since converting a double that does not fit the integer type is undefined.
    if (!(v >= 1 && v <= std::numeric_limits<vb::Long>::max())) return 0;
    return static_cast<vb::Long>(v);
}

} // namespace

struct frmCreateNew::Ui {
    QPointer<QLabel> Image1, Label1;
    QPointer<QLineEdit> cX, cY;
    QPointer<QCheckBox> chkScale;
    QPointer<controls::TarvelinBtn> btnOK, btnCancel;
};

frmCreateNew::frmCreateNew(QWidget* parent) : forms::Form(parent), ui_(std::make_unique<Ui>())
{
    setObjectName(kFormName);
    setKeyPreview(true);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Размер рисунка"));
}

frmCreateNew::~frmCreateNew() = default;

// touch() comes first in these accessors: the controls exist only once the form is loaded, and
// before that the pointer returned would be null.
QLineEdit* frmCreateNew::cX() { touch(); return ui_->cX; }
QLineEdit* frmCreateNew::cY() { touch(); return ui_->cY; }
QCheckBox* frmCreateNew::chkScale() { touch(); return ui_->chkScale; }
controls::TarvelinBtn* frmCreateNew::btnOK() { touch(); return ui_->btnOK; }
controls::TarvelinBtn* frmCreateNew::btnCancel() { touch(); return ui_->btnCancel; }

void frmCreateNew::InitializeComponent()
{
    Ui& u = *ui_;
    setFixedSize(px(2610), px(kDesignHeightTw));

    u.Image1 = new QLabel(this);
    u.Image1->setObjectName(QStringLiteral("Image1"));
    forms::placeTwips(u.Image1, 120, 0, 480, 480);
    u.Image1->setPixmap(QPixmap::fromImage(Art::LoadArt(QStringLiteral("CreateNew"))));

    auto edit = [this](const char* name, const QString& text, int left, int top) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(4);
        forms::placeTwips(e, left, top, 735, 285);
        return e;
    };
    u.cX = edit("cX", QStringLiteral("640"), 720, 135);
    u.cY = edit("cY", QStringLiteral("480"), 1800, 120);
    u.Label1 = new QLabel(QStringLiteral("x"), this);
    u.Label1->setObjectName(QStringLiteral("Label1"));
    forms::placeTwips(u.Label1, 1560, 120, 135, 255);

    u.chkScale = new QCheckBox(QStringLiteral("Растянуть изображение"), this);
    u.chkScale->setObjectName(QStringLiteral("chkScale"));
    forms::placeTwips(u.chkScale, 360, 540, 2175, 195);
    forms::Font f;
    f.Name = QStringLiteral("Arial");
    f.Size = 8.25f;
    f.Charset = 204;
    forms::setFont(u.chkScale, f);

    auto button = [this](const char* name, const QString& caption, int left, int width) {
        auto* b = new controls::TarvelinBtn(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        forms::placeTwips(b, left, 810, width, 420);
        return b;
    };
    u.btnOK = button("btnOK", QStringLiteral("OK"), 90, 1095);
    u.btnCancel = button("btnCancel", QStringLiteral("Отмена"), 1305, 1230);
    connect(u.btnOK, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { btnOK_Click(); }); });
    connect(u.btnCancel, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([this] { btnCancel_Click(); }); });
}

void frmCreateNew::ReleaseComponent()
{
    forms::Form::ReleaseComponent();
    ui_ = std::make_unique<Ui>();
}

void frmCreateNew::Form_Load()
{
    Ui& u = *ui_;
    modLanguage::LngApplyFont(this);
    section_ = modLanguage::LngFormIndex(kFormName);
    setWindowTitle(modLanguage::LngText(1, section_));
    u.chkScale->setText(modLanguage::LngText(2, section_));
    u.btnOK->setCaption(modLanguage::LngText(3, section_));
    u.btnCancel->setCaption(modLanguage::LngText(4, section_));

    // The mode is fixed here until the next load, so NewIndex has to be set before the form loads.
    // createDocument reads NewIndex once more for the slot.
    setSize_ = NewIndex == -1;
    if (setSize_) {
        target_ = curPic;
        document_ = DocumentOf(curPic);
        if (target_) {
            u.cX->setText(vb::CStr(static_cast<vb::Long>(target_->innerWidth())));
            u.cY->setText(vb::CStr(static_cast<vb::Long>(target_->innerHeight())));
        }
        u.chkScale->setChecked(false);
        u.chkScale->show();
    } else {
        u.cX->setText(ModOPC::ReadOpt(QStringLiteral("cX"), QStringLiteral("640")));
        u.cY->setText(ModOPC::ReadOpt(QStringLiteral("cY"), QStringLiteral("480")));
        u.chkScale->hide();
        // Without the check box the buttons move up by its 195 twips, from 810 to 615, and the
        // window shrinks by the same amount, from 1275 to 1080.
        u.btnOK->move(u.btnOK->x(), u.btnOK->y() - px(kCheckHeightTw));
        u.btnCancel->move(u.btnCancel->x(), u.btnCancel->y() - px(kCheckHeightTw));
        setFixedHeight(px(kDesignHeightTw - kCheckHeightTw));
    }
    // Read once, because placement runs again after framing and the pointer may have moved by
    // then; both runs must centre on the same point.
    pointer_ = QCursor::pos();
    placeOnPointer();
    forms::placeOnceFramed(*this, [this] { placeOnPointer(); });
}

// Centred on the pointer and whole on the virtual screen, by the outer frame (placed again once
// the window manager has framed the window).
void frmCreateNew::placeOnPointer()
{
    // All in twips. At 15 twips per pixel a pointer at x = 50 is 750; a dialog 2700 wide would
    // start at 750 - 1350 = -600, which the clamp turns into 0.
    const vb::Long w = static_cast<vb::Long>(std::lround(Width())), h = static_cast<vb::Long>(std::lround(Height()));
    const vb::Long left = ModOPC::ClampVal(pointer_.x() * forms::Screen::TwipsPerPixelX - w / 2, 0, API::VirtScreenWidth(1) - w);
    const vb::Long top = ModOPC::ClampVal(pointer_.y() * forms::Screen::TwipsPerPixelY - h / 2, 0, API::VirtScreenHeight(1) - h);
    // At the left or top edge when the dialog is larger than the screen.
    Move(std::max<vb::Long>(left, 0), std::max<vb::Long>(top, 0));
}

void frmCreateNew::Form_Paint() { API::PaintBack(*this); }

bool frmCreateNew::readSizes(vb::Long& width, vb::Long& height)
{
    width = wholeSize(ui_->cX->text());
    height = wholeSize(ui_->cY->text());
    if (width < 1 || height < 1) return false;
    // Set size: the document's members check what they make themselves.
    return setSize_ || PictureSizeFits(width, height);
}

void frmCreateNew::refuse()
{
    forms::MsgBox(modLanguage::LngText(5, section_), forms::vbCritical, modLanguage::LngText(6, section_));
}

void frmCreateNew::btnOK_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    vb::Long w = 0, h = 0;
    if (!readSizes(w, h)) {
        refuse();
        return;
    }
    const QString typedX = ui_->cX->text(), typedY = ui_->cY->text();
    try {
        ModOPC::WriteOpt(QStringLiteral("cX"), typedX);
        ModOPC::WriteOpt(QStringLiteral("cY"), typedY);
        if (setSize_) {
            // The picture the dialog was opened on, in the document it belongs to; when that
            // closed meanwhile, nothing changes.
            if (target_ && document_ && document_->isLoaded()) {
                // The calls below get only the sizes, so the picture is named again through
                // curPic, which may have moved to another one since the dialog loaded.
                curPic = target_;
                if (ui_->chkScale->isChecked())
                    document_->subScaleXY(w, h);
                else
                    document_->subRAZM(w, h);
            }
            Unload();
            return;
        }
    } catch (const vb::RuntimeError&) {
        refuse();
        return;
    }
    // Outside the try block: an error raised while the document is made goes on to the caller and
    // is not shown as a refused size.
    createDocument(w, h);
}

void frmCreateNew::createDocument(vb::Long width, vb::Long height)
{
    DocumentHost* host = pictureHost();
    if (!host) {
        Unload();
        return;
    }
    // The slot the main window kept for the new picture; a window that took it meanwhile keeps
    // it, and the new one goes to a slot of its own at the top.
    const auto& docs = host->docs();
    // A slot past the end of the list counts as free, as does one whose document is gone. If
    // NewIndex is 2 and taken while DocTop is 4, the loop raises DocTop to 5 and tries slot 5;
    // DocTop is never lowered here.
    auto taken = [&docs](int s) { return s < static_cast<int>(docs.size()) && docs[static_cast<size_t>(s)]; };
    int slot = std::max(NewIndex, vb::Integer(0));
    while (taken(slot)) {
        host->DocTop() = std::max(host->DocTop(), slot) + 1;
        slot = host->DocTop();
    }
    frmRis* doc = frmRis::NewDocAt(*host, slot);
    // Must be set before the first im() below: loading applies setcX and setcY to the picture box
    // only when both are above 0.
    doc->setcX = width;
    doc->setcY = height;
    host->tempPic().setPicture(QImage());
    Unload();
    // The first touch loads the window: it takes the empty hand-off picture and the size.
    doc->im().setPicture(QImage());
    doc->tmp().setPicture(QImage());
    doc->tmp2().setPicture(QImage());
    doc->im().Cls();
    doc->Show();
    // Stored after Unload(), so the dialog object has to outlive its own unloading. The guarded
    // pointer becomes null once the document is destroyed.
    created_ = doc;
}

void frmCreateNew::Form_KeyDown(int& KeyCode, int Shift)
{
    DialogKeys(KeyCode, Shift, ui_->btnOK && ui_->btnOK->Enabled(), [this] { btnOK_Click(); }, [this] { btnCancel_Click(); });
}

void frmCreateNew::btnCancel_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    Unload();
}

} // namespace document
