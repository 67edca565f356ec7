/*
 * Runs the modal save dialog for one picture in GIF, JPG, TGA or PNG form. The caller passes its
 * input in globals: saveExt picks the format, curPic the picture and strTmp the target path; on
 * return strTmp holds a result marker instead of the path. Loading copies the picture into a
 * hidden box, shows the frame of the chosen format and restores its stored options. OK then writes
 * the file from that copy or from the shared g_oDIB32, g_oDIBXor and g_oPal8bpp, and stores the
 * options before the dialog closes.
 */
#include "imaging/frmOutput.h"

#include "base/API.h"
#include "base/Globals.h"
#include "base/ModOPC.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "controls/picLogo.h"
#include "imaging/API.h"
#include "imaging/ModPNG.h"
#include "imaging/PicSaveCalls.h"
#include "imaging/mDither8bpp.h"
#include "imaging/mGIFSave.h"
#include "imaging/modTGA.h"
#include "platform/forms/DigitFilter.h"
#include "platform/forms/Events.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/WindowFrame.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/SafeFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {
// The two results left in strTmp. They overwrite the target path, so the path must be used before
// either is assigned.
const QString kOk = QStringLiteral("OK!");
const QString kFailed = QStringLiteral("\\-*-/");
const QString kFormName = QStringLiteral("frmOutput");
constexpr int kHourglass = 11;
constexpr int kDefaultPointer = 0;

int px(double twips) { return forms::twipsToPixels(twips); }
} // namespace

// The widgets belong to their Qt parents. QPointer turns null when its widget is destroyed, so
// this struct never deletes anything and never keeps a dangling pointer.
struct frmOutput::Ui {
    QPointer<forms::PictureBox> tmp;
    QPointer<QFrame> fGIF;
    QPointer<QGroupBox> Frame1, Frame2, fJPG, fTGA, fPNG;
    QPointer<QFrame> Frame3;
    QPointer<QRadioButton> optPalette[2];
    QPointer<QRadioButton> optDitherMethod[3];
    QPointer<QRadioButton> clr[7]; // 1 to 6
    QPointer<QCheckBox> chkTransparent;
    QPointer<QLineEdit> ind;
    QPointer<QLabel> Label1, Label2, Label3, lblOtn;
    QPointer<QPlainTextEdit> txtComment;
    QPointer<QScrollBar> svbQ;
    QPointer<controls::picLogo> Logo;
    QPointer<controls::TarvelinBtn> btnCancel, btnOK;
};

frmOutput::frmOutput(QWidget* parent) : forms::Form(parent), ui_(std::make_unique<Ui>())
{
    setObjectName(kFormName);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Сохранение"));
}

frmOutput::~frmOutput() = default;

QRadioButton* frmOutput::optPalette(int i) { touch(); return ui_->optPalette[i]; }
QRadioButton* frmOutput::optDitherMethod(int i) { touch(); return ui_->optDitherMethod[i]; }
QRadioButton* frmOutput::clr(int i) { touch(); return ui_->clr[i]; }
QCheckBox* frmOutput::chkTransparent() { touch(); return ui_->chkTransparent; }
QLineEdit* frmOutput::ind() { touch(); return ui_->ind; }
QPlainTextEdit* frmOutput::txtComment() { touch(); return ui_->txtComment; }
QScrollBar* frmOutput::svbQ() { touch(); return ui_->svbQ; }
QLabel* frmOutput::lblOtn() { touch(); return ui_->lblOtn; }
controls::TarvelinBtn* frmOutput::btnOK() { touch(); return ui_->btnOK; }
controls::TarvelinBtn* frmOutput::btnCancel() { touch(); return ui_->btnCancel; }

// Gives null for an extension other than these four lower-case ones. The comparison is
// case-sensitive.
QWidget* frmOutput::frameOf(const QString& ext)
{
    touch();
    if (ext == QLatin1String("gif")) return ui_->fGIF;
    if (ext == QLatin1String("jpg")) return ui_->fJPG;
    if (ext == QLatin1String("tga")) return ui_->fTGA;
    if (ext == QLatin1String("png")) return ui_->fPNG;
    return nullptr;
}

void frmOutput::InitializeComponent()
{
    Ui& u = *ui_;
    setFixedSize(px(4515), px(3585));

    // A hidden copy of the picture. The savers work on it, so reducing it to 256 colours leaves
    // the caller's curPic as it was.
    u.tmp = new forms::PictureBox(this);
    u.tmp->setScaleMode(3);
    u.tmp->setAutoRedraw(true);
    u.tmp->setAutoSize(true);
    u.tmp->setBorderStyle(0);
    u.tmp->hide();

    const int left = px(375) + 4, width = px(4515) - left - 4, frameH = px(2700);
    u.Logo = new controls::picLogo(this);
    u.Logo->setGeometry(0, 0, px(375), px(3585));
    u.Logo->setEndColor(0x00FF0000);
    u.Logo->setTextColor(0x00FFFFFF);
    u.Logo->setCaption(QStringLiteral("Сохранение в "));

    // GIF: palette, method, transparency and comment.
    u.fGIF = new QFrame(this);
    u.fGIF->setFrameShape(QFrame::NoFrame);
    u.fGIF->setGeometry(left, 4, width, frameH);
    const int half = (width - 4) / 2;
    u.Frame1 = new QGroupBox(QStringLiteral("Палитра"), u.fGIF);
    u.Frame1->setGeometry(0, 0, half, 78);
    u.optPalette[0] = new QRadioButton(QStringLiteral("Браузера"), u.Frame1);
    u.optPalette[1] = new QRadioButton(QStringLiteral("Оптимальная"), u.Frame1);
    u.Frame2 = new QGroupBox(QStringLiteral("Метод смягчения"), u.fGIF);
    u.Frame2->setGeometry(half + 4, 0, half, 78);
    u.optDitherMethod[0] = new QRadioButton(QStringLiteral("Нет"), u.Frame2);
    u.optDitherMethod[1] = new QRadioButton(QStringLiteral("Равномерный"), u.Frame2);
    u.optDitherMethod[2] = new QRadioButton(QStringLiteral("Рассчётный"), u.Frame2);
    for (int i = 0; i < 2; ++i)
        u.optPalette[i]->setGeometry(6, 16 + 20 * i, half - 10, 18);
    for (int i = 0; i < 3; ++i)
        u.optDitherMethod[i]->setGeometry(6, 16 + 20 * i, half - 10, 18);
    u.optPalette[1]->setChecked(true);
    u.optDitherMethod[2]->setChecked(true);
    u.Frame3 = new QFrame(u.fGIF);
    u.Frame3->setGeometry(0, 80, width, frameH - 80);
    u.chkTransparent = new QCheckBox(u.Frame3);
    u.chkTransparent->setGeometry(0, 0, width, 30);
    u.chkTransparent->setText(QStringLiteral("Сохранять прозрачный цвет, используя индекс в палитре (0-255):"));
    u.ind = new QLineEdit(QStringLiteral("0"), u.Frame3);
    forms::setDigitsOnly(u.ind, 3);
    u.ind->setEnabled(false);
    u.ind->installEventFilter(this);
    // The raw pointer lets eventFilter recognise its sender by address alone.
    indFiltered_ = u.ind;
    u.Label1 = new QLabel(QStringLiteral("Комментарий:"), u.Frame3);
    u.txtComment = new QPlainTextEdit(u.Frame3);
    // Must come after the index box, the label and the comment box exist and Frame3 has its size,
    // because it places all of them by the frame's width and height.
    layoutTransparency();
    u.txtComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    u.txtComment->installEventFilter(this);
    commentFiltered_ = u.txtComment;
    connect(u.txtComment, &QPlainTextEdit::textChanged, this, [this] {
        // At most 255 characters, also for pasted text.
        QPlainTextEdit* t = ui_->txtComment;
        const QString s = t->toPlainText();
        if (s.size() > 255) {
            QTextCursor c = t->textCursor();
            // This emits textChanged again. The nested call finds 255 characters and does nothing,
            // so the recursion ends there. Replacing the text also resets the cursor, hence the
            // move to position 255.
            t->setPlainText(s.left(255));
            c.setPosition(255);
            t->setTextCursor(c);
        }
    });
    connect(u.chkTransparent, &QCheckBox::toggled, this, [this](bool on) {
        forms::dispatchEvent([&] { ui_->ind->setEnabled(on); });
    });

    // JPEG: quality.
    u.fJPG = new QGroupBox(QStringLiteral("Качество JPG"), this);
    u.fJPG->setGeometry(left, 4, width, frameH);
    u.svbQ = new QScrollBar(Qt::Horizontal, u.fJPG);
    u.svbQ->setGeometry(8, 60, width - 16, 18);
    u.svbQ->setRange(0, 100);
    u.svbQ->setPageStep(10);
    // Set before valueChanged is connected, so the percentage label stays empty until loadOptions
    // fills it.
    u.svbQ->setValue(100);
    u.lblOtn = new QLabel(u.fJPG);
    u.lblOtn->setGeometry(8, 24, width - 16, 28);
    u.lblOtn->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(12);
    f.setBold(true);
    u.lblOtn->setFont(f);
    u.Label2 = new QLabel(QStringLiteral("Низкое качество\nМалый размер"), u.fJPG);
    u.Label2->setGeometry(8, 84, (width - 16) / 2, 34);
    u.Label3 = new QLabel(QStringLiteral("Высокое качество\nБольшой размер"), u.fJPG);
    u.Label3->setGeometry(8 + (width - 16) / 2, 84, (width - 16) / 2, 34);
    u.Label3->setAlignment(Qt::AlignRight | Qt::AlignTop);
    connect(u.svbQ, &QScrollBar::valueChanged, this, [this](int) { forms::dispatchEvent([&] { updateQuality(); }); });

    // TGA and PNG: colour modes, each frame one group of the control array clr(1..6).
    u.fTGA = new QGroupBox(QStringLiteral("Режим сохранения цветов:"), this);
    u.fTGA->setGeometry(left, 4, width, frameH);
    u.clr[4] = new QRadioButton(QStringLiteral("Полноцветный"), u.fTGA);
    u.clr[6] = new QRadioButton(QStringLiteral("256 цветов"), u.fTGA);
    u.clr[5] = new QRadioButton(QStringLiteral("Оттенки серого"), u.fTGA);
    u.fPNG = new QGroupBox(QStringLiteral("Режим сохранения цветов:"), this);
    u.fPNG->setGeometry(left, 4, width, frameH);
    u.clr[3] = new QRadioButton(QStringLiteral("RGB альфа 32 бита"), u.fPNG);
    u.clr[1] = new QRadioButton(QStringLiteral("Палитра 8 бит"), u.fPNG);
    u.clr[2] = new QRadioButton(QStringLiteral("RGB 24 бита"), u.fPNG);
    // The first three buttons belong to the TGA frame and the last three to the PNG frame. k % 3
    // restarts the rows, so each frame gets its buttons at heights 28, 54 and 80.
    const int order[6] = {4, 6, 5, 3, 1, 2};
    for (int k = 0; k < 6; ++k)
        u.clr[order[k]]->setGeometry(12, 28 + 26 * (k % 3), width - 24, 20);
    // Radio buttons exclude each other only within one parent, so clr[4] in the TGA frame and
    // clr[2] in the PNG frame can both be checked.
    u.clr[4]->setChecked(true);
    u.clr[2]->setChecked(true);

    u.btnCancel = new controls::TarvelinBtn(this);
    u.btnOK = new controls::TarvelinBtn(this);
    const int bw = (width - 8) / 2, by = 4 + frameH + 6, bh = px(3585) - by - 6;
    u.btnCancel->setGeometry(left, by, bw, bh);
    u.btnOK->setGeometry(left + bw + 8, by, bw, bh);
    u.btnCancel->setCaption(QStringLiteral("Отмена"));
    u.btnOK->setCaption(QStringLiteral("OK"));
    connect(u.btnOK, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([&] { btnOK_Click(); }); });
    connect(u.btnCancel, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([&] { btnCancel_Click(); }); });
}

// A fresh, empty Ui keeps ui_ non-null after the controls are released. Clearing the two watched
// pointers stops eventFilter from matching a later object that happens to get the same address.
void frmOutput::ReleaseComponent()
{
    forms::Form::ReleaseComponent();
    ui_ = std::make_unique<Ui>();
    indFiltered_ = commentFiltered_ = nullptr;
}

// Fills the controls from language texts 1 to 23. It also sets section_, which failure() and the
// window caption need for texts 24 to 26, so it has to run before either of them.
void frmOutput::mkFace()
{
    touch();
    Ui& u = *ui_;
    section_ = modLanguage::LngFormIndex(kFormName);
    auto t = [this](int n) { return modLanguage::LngText(static_cast<vb::Integer>(n), section_); };
    u.Frame1->setTitle(t(1));
    u.optPalette[0]->setText(t(2));
    u.optPalette[1]->setText(t(3));
    u.Frame2->setTitle(t(4));
    for (int i = 0; i < 3; ++i)
        u.optDitherMethod[i]->setText(t(5 + i));
    u.chkTransparent->setText(t(8));
    u.Label1->setText(t(9));
    // The new caption may wrap to a different number of lines, so the row is placed again.
    layoutTransparency();
    u.fJPG->setTitle(t(10));
    u.Label2->setText(t(11));
    u.Label3->setText(t(12));
    u.fTGA->setTitle(t(13));
    u.clr[4]->setText(t(14));
    u.clr[6]->setText(t(15));
    u.clr[5]->setText(t(16));
    u.fPNG->setTitle(t(17));
    u.clr[3]->setText(t(18));
    u.clr[1]->setText(t(19));
    u.clr[2]->setText(t(20));
    // loadOptions replaces this caption with one that names the format.
    u.Logo->setCaption(t(21));
    u.btnCancel->setCaption(t(22));
    u.btnOK->setCaption(t(23));
}

// The transparency row: the check box's caption wraps at word breaks to the frame's width, the
// index box follows the caption's last line (or goes below it when the line leaves no room),
// and the comment's label and box take the rest of the frame.
void frmOutput::layoutTransparency()
{
    Ui& u = *ui_;
    const int width = u.Frame3->width(), indW = 38, indH = 20;
    QCheckBox* cb = u.chkTransparent;
    cb->setFixedWidth(width);
    QString text = cb->text();
    // Turns the breaks of an earlier wrap back into spaces. Without this a second layout would
    // keep the old line ends and wrap inside them.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    cb->setText(text);
    forms::wrapButtonCaption(cb);
    const QFontMetrics fm = cb->fontMetrics();
    const QStringList lines = cb->text().split(QLatin1Char('\n'));
    const int lineH = fm.lineSpacing(), textH = int(lines.size()) * lineH;
    const int cbH = std::max(textH + 2, cb->sizeHint().height());
    cb->setFixedHeight(cbH);
    // Where the caption's last line ends: the style puts the text beside the indicator, the
    // block of lines centred in the control.
    const int textLeft = cb->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, cb) +
                         cb->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, cb);
    const int lastEnd = textLeft + fm.horizontalAdvance(lines.last()) + 6;
    // With two lines of 13 pixels and a box height of 28, the last line starts at (28 - 26) / 2 +
    // 13 = 14. The 20-pixel index box is centred on it at 14 + (13 - 20) / 2 = 11, as the division
    // drops the half.
    const int lastTop = (cbH - textH) / 2 + (int(lines.size()) - 1) * lineH;
    int indX = width - indW - 2, indY = lastTop + (lineH - indH) / 2;
    if (lastEnd > indX) indY = cbH + 2; // no room beside the last line: below it
    // A single 13-pixel line in a box 15 high would give 1 - 3 = -2, which would cut off the top
    // of the index box.
    indY = std::max(indY, 0);
    u.ind->setGeometry(indX, indY, indW, indH);
    // The label starts below whichever reaches lower. In the example above the index box ends at
    // 31 and the check box at 28, so the label goes to 33.
    const int labelTop = std::max(cbH, indY + indH) + 2;
    u.Label1->setGeometry(0, labelTop, width, fm.height() + 2);
    const int boxTop = labelTop + fm.height() + 4;
    // The comment box keeps at least 20 pixels of height, even if a long caption has used up the
    // frame.
    u.txtComment->setGeometry(0, boxTop, width, std::max(20, u.Frame3->height() - boxTop));
}

void frmOutput::updateQuality()
{
    ui_->lblOtn->setText(QString::number(ui_->svbQ->value()) + QLatin1Char('%'));
}

void frmOutput::Form_Load()
{
    // An error of the load step goes to whoever showed the dialog (ShowModal raises it again).
    try {
        loadOptions();
    } catch (const vb::RuntimeError& e) {
        // Keeps a copy, because the caught error ends with this handler while ShowModal needs it
        // after the modal loop. The marker is set as well, so strTmp no longer holds a path when
        // the dialog closes.
        loadError_ = std::make_unique<vb::RuntimeError>(e);
        strTmp = kFailed;
        closeDialog();
    }
}

void frmOutput::loadOptions()
{
    Ui& u = *ui_;
    // The font comes first: mkFace measures the transparency caption with it.
    modLanguage::LngApplyFont(this);
    mkFace();
    const QString caption = modLanguage::LngText(26, section_) + saveExt.toUpper();
    setWindowTitle(caption);
    u.Logo->setCaption(caption);

    // Error 91 is the runtime's code for an object variable that is not set.
    if (!curPic)
        vb::Raise(91, kFormName);
    curPic->setAutoRedraw(true);
    u.tmp->setPicture(curPic->ImageObject());

    // Shows the frame whose extension matches and hides the other three, which share the same
    // place in the window.
    for (const char* ext : {"gif", "jpg", "tga", "png"})
        frameOf(QLatin1String(ext))->setVisible(saveExt == QLatin1String(ext));

    // A stored value that is not a number raises here, to the caller.
    auto number = [](const char* key, const char* def) {
        return vb::CInt(ModOPC::ReadOpt(QLatin1String(key), QLatin1String(def)));
    };
    if (saveExt == QLatin1String("jpg")) {
        const int q = number("JPEG", "100");
        // A quality outside 0 to 100 ends the load with error 380, an invalid property value. The
        // dither, palette and colour mode numbers are treated more gently: out of range, they
        // leave the default button checked.
        if (q < 0 || q > 100)
            vb::Raise(380, kFormName);
        u.svbQ->setValue(q);
        // Called directly because the scroll bar signals only a change. A stored 100 equals the
        // starting value and would leave the label empty.
        updateQuality();
    } else if (saveExt == QLatin1String("gif")) {
        const int dm = number("GIF DitherMethod", "3");
        // Stored numbers count from 1 and the buttons from 0, so the default 3 checks
        // optDitherMethod[2].
        if (dm >= 1 && dm <= 3)
            u.optDitherMethod[dm - 1]->setChecked(true);
        const int pk = number("GIF Palette", "2");
        if (pk >= 1 && pk <= 2)
            u.optPalette[pk - 1]->setChecked(true);
        u.ind->setText(ModOPC::ReadOpt(QStringLiteral("GIF INDEX"), QStringLiteral("0")));
        const int tr = number("GIF Save Transparent", "0");
        // 0 is off, and both 1 and 2 switch the option on. SaveOptions writes back only 0 or 1.
        if (tr < 0 || tr > 2)
            vb::Raise(380, kFormName);
        u.chkTransparent->setChecked(tr != 0);
        u.ind->setEnabled(tr != 0);
        mGIFSave::InitMasks();
        mDither8bpp::InitDitherTables();
        // The GIF source bitmap is made here and not at OK: btnOK_Click goes straight to
        // DitherTo8bpp, which reads g_oDIB32. A result of 0 means there is no bitmap, and the
        // dialog closes as failed.
        if (g_oDIB32.CreateFromStdPicture(u.tmp->PictureObject(), true) == 0) {
            failure();
            strTmp = kFailed;
            closeDialog();
            return;
        }
        // strTmp still holds the path at this point; after a result marker is assigned this call
        // would have no file name.
        u.txtComment->setPlainText(mGIFSave::ReadGIFComment(strTmp));
    } else if (saveExt == QLatin1String("tga")) {
        const int m = number("TGA CLR", "1");
        // The stored number follows the index order clr[4], clr[5], clr[6], not the order on
        // screen, where clr[6] stands second. SaveOptions lists the buttons in the same order.
        if (m == 1) u.clr[4]->setChecked(true);
        else if (m == 2) u.clr[5]->setChecked(true);
        else if (m == 3) u.clr[6]->setChecked(true);
    } else if (saveExt == QLatin1String("png")) {
        const int m = number("PNG CLR", "2");
        if (m >= 1 && m <= 3)
            u.clr[m]->setChecked(true);
    }
}

void frmOutput::Form_Paint()
{
    API::PaintBack(*this);
}

void frmOutput::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    // closing_ lets closeDialog through, since it is called while saving_ is still set. An unload
    // from elsewhere during a save is refused.
    if (saving_ && !closing_) {
        Cancel = 1; // a save is running: the dialog stays until it ends
        return;
    }
    // Closing by the title bar counts as cancelling, so the caller sees the failure marker and not
    // the untouched path.
    if (UnloadMode == forms::vbFormControlMenu)
        strTmp = kFailed;
}

bool frmOutput::eventFilter(QObject* watched, QEvent* e)
{
    if (ui_ && watched == indFiltered_) {
        // On key release the typed digit is already in the box, so 300 can be seen and cut to 255.
        // An empty box does not convert and is left alone; btnOK_Click turns it into 0.
        if (e->type() == QEvent::KeyRelease) {
            forms::dispatchEvent([&] {
                const QString s = ui_->ind->text();
                bool ok = false;
                const int v = s.toInt(&ok);
                if (ok && v > 255) ui_->ind->setText(QStringLiteral("255"));
                else if (ok && v < 0) ui_->ind->setText(QStringLiteral("0"));
            });
        }
    } else if (ui_ && watched == commentFiltered_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            return true; // the comment stays on one line
    }
    return forms::Form::eventFilter(watched, e);
}

// Drops the shared bitmaps and palette. SaveOptions calls it for GIF, so nothing after that call
// may read them.
void frmOutput::FreeAll()
{
    g_oDIB32.Destroy();
    g_oDIBXor.Destroy();
    g_oPal8bpp.Destroy();
}

// Needs g_oDIB32 filled and the palette type and dither method chosen beforehand. The 8-bit result
// replaces the contents of g_oDIBXor, with its colours in g_oPal8bpp.
void frmOutput::DitherTo8bpp()
{
    g_oDIBXor.Create(g_oDIB32.Width(), g_oDIB32.Height(), 8);
    forms::Screen::setMousePointer(kHourglass);
    try {
        mDither8bpp::DitherDib(g_oDIB32, g_oDIBXor, g_oPal8bpp);
    } catch (...) {
        // An exception passes through here to btnOK_Click, so the pointer is restored first and
        // the hourglass does not stay on screen.
        forms::Screen::setMousePointer(kDefaultPointer);
        throw;
    }
    forms::Screen::setMousePointer(kDefaultPointer);
}

void frmOutput::failure()
{
    forms::MsgBox(modLanguage::LngText(24, section_), forms::vbCritical | forms::vbOKOnly,
                  modLanguage::LngText(25, section_));
}

// closing_ is raised only around Unload, which tells Form_QueryUnload that the dialog itself asked
// to close, even in the middle of a save.
void frmOutput::closeDialog()
{
    closing_ = true;
    Unload();
    closing_ = false;
}

// Prepares the 256-colour modes of PNG and TGA. On false the user has been told, strTmp holds the
// failure marker and the dialog has been closed, so the caller must simply return.
bool frmOutput::reduceTo8bpp()
{
    mDither8bpp::InitDitherTables();
    // Type 1 and method 2 are the indexes of the choices that the GIF frame checks by default.
    mDither8bpp::SetPaletteType(1);
    mDither8bpp::SetDitherMethod(2);
    if (g_oDIB32.CreateFromStdPicture(ui_->tmp->PictureObject(), true) == 0) {
        failure();
        strTmp = kFailed;
        closeDialog();
        return false;
    }
    DitherTo8bpp();
    // The writers take their pixels from tmp, so the reduced picture has to be put there before
    // they run.
    ui_->tmp->setPicture(g_oDIBXor.Image());
    return true;
}

// Each format branch ends with a marker in strTmp and a closed dialog. An exception from a saver
// is caught here and handled as a failed save, so it does not reach the event loop.
void frmOutput::btnOK_Click()
{
    if (saving_)
        return;
    saving_ = true;
    // While the save runs the dialog takes no input: the messages the GIF branch lets
    // through must not start a second save or close the dialog under it.
    setEnabled(false);
    // Resets the flag and enables the dialog on every way out, including the early returns.
    // Declared before the try block, it is destroyed only after the catch handler has shown its
    // message and closed the dialog.
    struct Done {
        frmOutput* f;
        ~Done()
        {
            f->saving_ = false;
            f->setEnabled(true);
        }
    } done{this};
    Ui& u = *ui_;
    try {
        modSounds::PlaySnd(modSounds::Sounds[3]);
        if (saveExt == QLatin1String("png")) {
            const int bits = u.clr[3]->isChecked() ? 32 : u.clr[2]->isChecked() ? 24 : u.clr[1]->isChecked() ? 8 : 0;
            if (bits == 8 && !reduceTo8bpp())
                return;
            const bool ok = ModPNG::SavePNG(u.tmp->PictureObject(), strTmp, bits, 0);
            // The file must also exist, and the check has to come before strTmp loses the path.
            if (ok && vb::regularFileExists(strTmp)) {
                strTmp = kOk;
            } else {
                strTmp = kFailed;
                failure();
            }
            // Runs before closeDialog because it reads the controls. PNG and GIF store the options
            // even after a failed save, TGA and JPG only after a good one.
            SaveOptions();
            closeDialog();
        } else if (saveExt == QLatin1String("tga")) {
            // Modes as encodeTga numbers them: clr[6] gives 2, the colour map, clr[5] gives 1,
            // grey, and otherwise 0, true colour.
            const int mode = u.clr[6]->isChecked() ? 2 : u.clr[5]->isChecked() ? 1 : 0;
            if (mode == 2 && !reduceTo8bpp())
                return;
            // Done only when the writer reports the whole file written.
            if (modTGA::SaveTGA(strTmp, *u.tmp, mode)) {
                strTmp = kOk;
                SaveOptions();
            } else {
                strTmp = kFailed;
                failure();
            }
            closeDialog();
        } else if (saveExt == QLatin1String("jpg")) {
            const int status = PicSave::ConvertToJpeg(u.tmp->hDC(), strTmp, u.svbQ->value(),
                                                      static_cast<int32_t>(u.tmp->ScaleWidth()),
                                                      static_cast<int32_t>(u.tmp->ScaleHeight()));
            // For this writer 0 means success, unlike the boolean results of the other three.
            if (status == 0 && vb::regularFileExists(strTmp)) {
                strTmp = kOk;
                SaveOptions();
            } else {
                strTmp = kFailed;
                failure();
            }
            closeDialog();
        } else if (saveExt == QLatin1String("gif")) {
            // Handles waiting messages before the long work. This is where a second click or a
            // close request could arrive, which saving_ and the disabled dialog hold off.
            forms::DoEvents();
            modSounds::PlaySnd(modSounds::Sounds[3]);
            // The dialog itself is disabled while the save runs: ask the box of its own state.
            const bool indEnabled = u.ind->isEnabledTo(this);
            if (u.ind->text().isEmpty() && indEnabled)
                u.ind->setText(QStringLiteral("0"));
            if (indEnabled)
                g_TransparentIdx = vb::CByte(u.ind->text());
            forms::Screen::setMousePointer(kHourglass);
            for (int i = 0; i < 3; ++i)
                if (u.optDitherMethod[i]->isChecked())
                    mDither8bpp::SetDitherMethod(i);
            for (int i = 0; i < 2; ++i)
                if (u.optPalette[i]->isChecked())
                    mDither8bpp::SetPaletteType(i);
            DitherTo8bpp();
            // -1 stands for no transparent colour, as every value from 0 to 255 is a valid index.
            const vb::Integer t = u.chkTransparent->isChecked() ? vb::Integer(g_TransparentIdx) : vb::Integer(-1);
            const bool ok = mGIFSave::SaveGIF(strTmp, g_oDIBXor, g_oPal8bpp, t, true, u.txtComment->toPlainText());
            forms::Screen::setMousePointer(kDefaultPointer);
            if (ok) {
                strTmp = kOk;
            } else {
                failure();
                strTmp = kFailed;
            }
            // For GIF this also frees the bitmaps and the palette, so it must follow SaveGIF.
            SaveOptions();
            closeDialog();
        }
    } catch (const std::exception&) {
        // The exception may have come while the GIF branch had the hourglass on.
        forms::Screen::setMousePointer(kDefaultPointer);
        strTmp = kFailed;
        failure();
        closeDialog();
    }
}

// Leaves the same marker as a failed save but shows no message, so the caller cannot tell the two
// apart by strTmp.
void frmOutput::btnCancel_Click()
{
    if (saving_)
        return;
    modSounds::PlaySnd(modSounds::Sounds[3]);
    strTmp = kFailed;
    closeDialog();
}

void frmOutput::SaveOptions()
{
    Ui& u = *ui_;
    // Gives the position of the checked button counted from 1, the form loadOptions expects: the
    // third dither button gives 3. With none checked the text is empty, and write then leaves the
    // stored value as it is.
    auto pick = [](std::initializer_list<QRadioButton*> options) {
        int n = 1;
        for (QRadioButton* o : options) {
            if (o->isChecked())
                return QString::number(n);
            ++n;
        }
        return QString();
    };
    auto write = [](const char* key, const QString& v) {
        if (!v.isEmpty())
            ModOPC::WriteOpt(QLatin1String(key), v);
    };
    if (saveExt == QLatin1String("jpg")) {
        ModOPC::WriteOpt(QStringLiteral("JPEG"), QString::number(u.svbQ->value()));
    } else if (saveExt == QLatin1String("gif")) {
        FreeAll();
        ModOPC::WriteOpt(QStringLiteral("GIF INDEX"), u.ind->text());
        write("GIF DitherMethod", pick({u.optDitherMethod[0], u.optDitherMethod[1], u.optDitherMethod[2]}));
        ModOPC::WriteOpt(QStringLiteral("GIF Save Transparent"), u.chkTransparent->isChecked() ? "1" : "0");
        write("GIF Palette", pick({u.optPalette[0], u.optPalette[1]}));
    } else if (saveExt == QLatin1String("png")) {
        write("PNG CLR", pick({u.clr[1], u.clr[2], u.clr[3]}));
    } else if (saveExt == QLatin1String("tga")) {
        write("TGA CLR", pick({u.clr[4], u.clr[5], u.clr[6]}));
    }
}

namespace frmOutputDialog {

// saveExt, strTmp and curPic must be set before the call, and strTmp is read afterwards for the
// result.
void ShowModal()
{
    frmOutput dialog;
    dialog.Show(forms::vbModal);
    if (const vb::RuntimeError* e = dialog.loadError())
        throw vb::RuntimeError(*e);
}

} // namespace frmOutputDialog
