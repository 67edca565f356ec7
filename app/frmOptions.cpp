/*
 * Runs the settings dialog: four pages of controls filled from the stored settings and written
 * back on Apply. InitializeComponent builds the controls into Ui, Form_Load then sets fonts,
 * captions, values and the language list in that order, and ReleaseComponent empties Ui again.
 * Check boxes are known by their index in kCheckKeys, which ties together their creation, layout,
 * captions, loading and saving. Two actions do not wait for Apply: a chosen sound file goes into
 * modSounds::Sounds at once, and a language switch stores its setting, closes the main window and
 * starts the program again.
 */
#include "app/frmOptions.h"

#include "app/Main.h"
#include "base/API.h"
#include "base/Art.h"
#include "base/CommonDialog.h"
#include "base/File_OPen_module.h"
#include "base/Globals.h"
#include "base/ModOPC.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "controls/TarvelinBtn.h"
#include "controls/picLogo.h"
#include "platform/desktop/Instance.h"
#include "platform/forms/Events.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Webdings.h"
#include "platform/forms/WindowFrame.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/ResumeNext.h"
#include "platform/runtime/RuntimeError.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Serves both as the object name and as the key by which mkFace finds this window's section of the
// language texts.
const QString kFormName = QStringLiteral("frmOptions");
// switchLanguage leaves this in the shared strTmp while the main window closes.
const QString kNoEnd = QStringLiteral("No End!");
// Handed to ShowOpen and compared with its result; a match means that no file was chosen.
const QString kOpenCancel = QStringLiteral("\\/");
// What ReadOpt can never return: a lone CR ends a line of the settings file.
const QString kNoValue = QStringLiteral("\r");
constexpr vb::Long kOpenFlags = 4100; // the file must exist, no read-only box

int px(double twips) { return forms::twipsToPixels(twips); }

// A push button whose caption in the face "Webdings" shows the shapes that face stands for.
class WebdingsButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Any other face is left to the base class, so the button also works before Form_Load has set
    // its font.
    void paintEvent(QPaintEvent* e) override
    {
        if (!forms::isWebdingsFace(font().family())) {
            QPushButton::paintEvent(e);
            return;
        }
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        // The style draws only the button's body; with the text left in, the plain character would
        // show under the shape.
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        const QColor c = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        // Qt reports -1 as the point size of a font set in pixels, hence the fallback.
        const double pt = font().pointSizeF() > 0 ? font().pointSizeF() : 8.25;
        QRectF r = rect();
        if (isDown()) r.translate(1, 1);
        forms::drawWebdings(p, r, text(), pt, c);
    }
};

// An event filter made of a function (the window's own filter is its key preview).
class Hook : public QObject {
public:
    Hook(QObject* parent, std::function<bool(QObject*, QEvent*)> f) : QObject(parent), f_(std::move(f)) {}
    // A true result stops the event before it reaches the watched control. The hooks here have
    // that control as parent, so they go with it.
    bool eventFilter(QObject* o, QEvent* e) override { return f_(o, e); }

private:
    std::function<bool(QObject*, QEvent*)> f_;
};

// Strips only the space character; tabs and line ends stay, unlike with QString::trimmed.
QString trimBlanks(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

} // namespace

// The position is the check box's index everywhere in this dialog, so a new order here needs the
// same order in the checks table, mkFace, loadSettings and layoutGeneralPage. The texts are the
// names under which values are stored; respelling one would lose the user's saved value.
const std::array<const char*, frmOptions::kChecks> frmOptions::kCheckKeys = {
    "ColorsShow",      "Svorachivat",         "MilSec",             "StatusBar",          "TB File Visible",
    "TB Edit Visible", "TB Zadergka Visible", "TB Capture Visible", "TB Picture Visible", "PSD Msg",
    "Restore",         "Cursor",              "Associatons"};

// The QPointers turn null when Qt deletes a control, and a fresh Ui holds only nulls, which is
// what the null tests in the timer and the hooks rely on.
struct frmOptions::Ui {
    QPointer<controls::picLogo> picLogo1;
    QPointer<QButtonGroup> pages;
    std::array<QPointer<QToolButton>, 4> optTip;
    std::array<QPointer<QGroupBox>, 4> frame; // Osn, pan, Sound, Lang
    std::array<QPointer<QCheckBox>, kChecks> check;
    QPointer<QLabel> Label1;
    QPointer<QLineEdit> txtKolvoRec;
    std::array<QPointer<QLabel>, 5> LabInfo;
    std::array<QPointer<QLineEdit>, 5> txtFile;
    std::array<QPointer<QPushButton>, 5> btnSel, btnPl, btnStop;
    QPointer<QListWidget> L;
    QPointer<QPlainTextEdit> txtInf;
    QPointer<QLabel> lblLangNow;
    QPointer<QPushButton> btnSetLang;
    QPointer<controls::TarvelinBtn> btnOK, btnCancel, btnApply;
};

frmOptions::frmOptions(Main& owner, QWidget* parent) : forms::Form(parent), main_(owner), ui_(std::make_unique<Ui>())
{
    setObjectName(kFormName);
    // A dialog of the main window: off the taskbar, title and close box only, a fixed size.
    setWindowFlags(Qt::Dialog);
    // At 15 twips a pixel (96 dpi) this is 419 by 281 pixels.
    resize(px(6285), px(4215));
    forms::setFixedDialogFrame(this);
    setWindowTitle(QStringLiteral("Настройки"));
    // Lets Form_KeyDown see Ctrl+Tab whichever control has the focus.
    setKeyPreview(true);
    timer1_.onTimer = [this] { Timer1_Timer(); };
}

// The timer's callback holds this, so it is stopped before the members go.
frmOptions::~frmOptions() { timer1_.setEnabled(false); }

// ---- controls --------------------------------------------------------------------------------

controls::picLogo* frmOptions::picLogo1() { touch(); return ui_->picLogo1; }
// An index outside the array throws std::out_of_range from at(); a negative one becomes a huge
// size_t and throws as well. The other indexed accessors do the same.
QToolButton* frmOptions::optTip(int i) { touch(); return ui_->optTip.at(size_t(i)); }
QGroupBox* frmOptions::page(int i) { touch(); return ui_->frame.at(size_t(i)); }
QCheckBox* frmOptions::check(int i) { touch(); return ui_->check.at(size_t(i)); }
QLabel* frmOptions::Label1() { touch(); return ui_->Label1; }
QLineEdit* frmOptions::txtKolvoRec() { touch(); return ui_->txtKolvoRec; }
QLabel* frmOptions::LabInfo(int i) { touch(); return ui_->LabInfo.at(size_t(i)); }
QLineEdit* frmOptions::txtFile(int i) { touch(); return ui_->txtFile.at(size_t(i)); }
QPushButton* frmOptions::btnSel(int i) { touch(); return ui_->btnSel.at(size_t(i)); }
QPushButton* frmOptions::btnPl(int i) { touch(); return ui_->btnPl.at(size_t(i)); }
QPushButton* frmOptions::btnStop(int i) { touch(); return ui_->btnStop.at(size_t(i)); }
QListWidget* frmOptions::L() { touch(); return ui_->L; }
QPlainTextEdit* frmOptions::txtInf() { touch(); return ui_->txtInf; }
QLabel* frmOptions::lblLangNow() { touch(); return ui_->lblLangNow; }
QPushButton* frmOptions::btnSetLang() { touch(); return ui_->btnSetLang; }
controls::TarvelinBtn* frmOptions::btnOK() { touch(); return ui_->btnOK; }
controls::TarvelinBtn* frmOptions::btnCancel() { touch(); return ui_->btnCancel; }
controls::TarvelinBtn* frmOptions::btnApply() { touch(); return ui_->btnApply; }

// Accepts 0, 1 and 2. Any other number raises an error before the box is touched, so a stored 7
// leaves the box as it was when loadSettings calls this.
void frmOptions::setCheckValue(QCheckBox& box, vb::Integer value)
{
    switch (value) {
    case 0: box.setTristate(false); box.setCheckState(Qt::Unchecked); break;
    case 1: box.setTristate(false); box.setCheckState(Qt::Checked); break;
    // Qt turns the third state on by itself here, while the two cases above switch it off so that
    // clicks go between ticked and unticked.
    case 2: box.setCheckState(Qt::PartiallyChecked); break; // greyed
    default: vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("CheckBox"));
    }
}

// The inverse of setCheckValue: a greyed box is saved as 2 and comes back greyed.
vb::Integer frmOptions::checkValue(const QCheckBox& box)
{
    switch (box.checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

// Skips the first nine characters and takes the rest of that line. With "English" from position 9
// the line end is found at 16, and mid(9, 7) returns the name. If no CR LF follows position 9, the
// whole text is returned trimmed; an empty text gives an empty name.
QString frmOptions::displayName(const QString& fileText)
{
    const qsizetype end = fileText.indexOf(QStringLiteral("\r\n"), 9);
    if (end < 0) return trimBlanks(fileText);
    return trimBlanks(fileText.mid(9, end - 9));
}

// ---- layout ------------------------------------------------------------------------------------

void frmOptions::InitializeComponent()
{
    Ui& u = *ui_;

    u.picLogo1 = new controls::picLogo(this);
    u.picLogo1->setObjectName(QStringLiteral("picLogo1"));
    u.picLogo1->setGeometry(0, 0, px(375), px(4215));
    u.picLogo1->setEndColor(16711680);
    u.picLogo1->setTextColor(16777215);
    u.picLogo1->setCaption(QStringLiteral("Настройки программы"));

    // The page buttons: option buttons drawn as push buttons with a picture.
    static const char* const tipCaptions[4] = {"Основные", "Панели инструментов", "Звуки", "Языки"};
    u.pages = new QButtonGroup(this);
    // Exclusive, so checking one page button, by click or from Form_KeyDown, releases the one
    // before.
    u.pages->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("optTip%1").arg(i));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(QPixmap::fromImage(Art::LoadArt(QStringLiteral("optTip%1").arg(i))));
        b->setIconSize(QSize(32, 32));
        b->setText(QString::fromUtf8(tipCaptions[i]));
        // The step of 990 is 15 less than the height, so neighbouring buttons overlap by that
        // much.
        forms::placeTwips(b, 450, 990 * i, 1245, 1005);
        u.pages->addButton(b, i);
        // The index is captured by value, since the loop variable is gone when the click comes. Qt
        // sends clicked for a user's click but not for setChecked.
        connect(b, &QToolButton::clicked, this, [this, i] { forms::dispatchEvent([&] { optTip_Click(i); }); });
        // The page buttons never keep the focus: it moves on to OK.
        b->installEventFilter(new Hook(b, [this](QObject*, QEvent* e) {
            // btnOK is created after these buttons, so it may still be null. The hook returns
            // false, which lets the button handle the event too.
            if (e->type() == QEvent::FocusIn && ui_->btnOK) ui_->btnOK->setFocus(Qt::OtherFocusReason);
            return false;
        }));
        u.optTip[size_t(i)] = b;
    }
    u.optTip[0]->setChecked(true);
    // The chosen page's button stays down.
    for (const auto& b : u.optTip)
        b->setStyleSheet(QStringLiteral("QToolButton { border: 1px outset #a0a0a0; background: #d4d0c8; padding: 0px; }"
                                        "QToolButton:checked { border: 2px inset #808080; background: #f4f4f4; }"));

    static const char* const frameCaptions[4] = {"Основные настройки:", "Панели инструментов", "Настройка звуков",
                                                 "Языки"};
    static const char* const frameNames[4] = {"Osn", "pan", "Sound", "Lang"};
    for (int i = 0; i < 4; ++i) {
        auto* f = new QGroupBox(QString::fromUtf8(frameCaptions[i]), this);
        f->setObjectName(QString::fromLatin1(frameNames[i]));
        forms::placeTwips(f, 1755, 0, 4320, 3600);
        // Matches the page button that is checked at the start.
        f->setVisible(i == 0);
        u.frame[size_t(i)] = f;
    }

    // The check boxes, by their place in kCheckKeys: name, page, design caption, design state.
    struct CheckDef {
        const char* name;
        int page;
        const char* caption;
        bool ticked;
    };
    // Rows follow kCheckKeys and not the pages: 4 to 8 belong to the toolbars page, the rest to
    // the general page. The order on screen comes from layoutGeneralPage.
    static const CheckDef checks[kChecks] = {
        {"clrsShow", 0, "Показывать панель выбора цветов", true},
        {"Svorach", 0, "Сворачивать перед съёмкой", true},
        {"SecMiliSec", 0, "Отображать время в миллисекундах", true},
        {"StatusBar", 0, "Показывать строку состояния", true},
        {"chkFile", 1, "Файл", true},
        {"chkEdit", 1, "Правка", true},
        {"chkZadergka", 1, "Задержка", true},
        {"chkCapture", 1, "Cкриншот", true},
        {"chkPicture", 1, "Рисунок", true},
        {"PSDMsg", 0, "Показывать информацию о извлечённых из PSD файла слоях", true},
        {"chkRest", 0, "Востанавливать после съёмки (если окно свёрнуто)", false},
        {"chkCur", 0, "Захват вместе с курсором", false},
        {"chkAddToMenu", 0, "Добавить в меню поддерживаемых файлов \"Открыть в Grabbo!\"", false},
    };
    for (int i = 0; i < kChecks; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(checks[i].caption), u.frame[size_t(checks[i].page)]);
        c->setObjectName(QString::fromLatin1(checks[i].name));
        // This state remains if the stored value cannot be used, as each box is loaded in a step
        // of its own.
        c->setChecked(checks[i].ticked);
        // A greyed box becomes an ordinary one at the user's first click.
        connect(c, &QCheckBox::clicked, c, [c] { c->setTristate(false); });
        u.check[size_t(i)] = c;
    }

    u.Label1 = new QLabel(QStringLiteral("Количество запоминаемых недавних файлов:"), u.frame[0]);
    u.Label1->setObjectName(QStringLiteral("Label1"));
    u.Label1->setWordWrap(true);
    u.txtKolvoRec = new QLineEdit(u.frame[0]);
    u.txtKolvoRec->setObjectName(QStringLiteral("txtKolvoRec"));
    u.txtKolvoRec->setAcceptDrops(false);
    setRecentText(QStringLiteral("10"));
    connect(u.txtKolvoRec, &QLineEdit::textChanged, this, [this](const QString& t) {
        // At most two characters from the keyboard or a paste; a longer stored text is shown
        // whole until it is edited down.
        if (ui_->txtKolvoRec) ui_->txtKolvoRec->setMaxLength(std::max<int>(2, int(t.size())));
    });
    // Keys without text, such as the arrows, pass through. For the others the handler may set the
    // code to 0, and the filter then swallows the key.
    u.txtKolvoRec->installEventFilter(new Hook(u.txtKolvoRec, [this](QObject*, QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        const QString t = static_cast<QKeyEvent*>(e)->text();
        if (t.isEmpty() || t.at(0).unicode() == 0) return false;
        int ascii = t.at(0).unicode();
        forms::dispatchEvent([&] { txtKolvoRec_KeyPress(ascii); });
        return ascii == 0;
    }));
    // Needs all the check boxes, Label1 and txtKolvoRec to exist, since it uses them without a
    // test.
    layoutGeneralPage();

    // The sounds page: one row per slot.
    static const char* const labels[5] = {"Запуск программы:", "Закрытие окна рисунка:", "Скриншот:",
                                          "Нажатие кнопки:", "Закрытие программы:"};
    for (int i = 0; i < 5; ++i) {
        QGroupBox* f = u.frame[2];
        // Rows start at 495, 1080, 1665, 2250 and 2835 twips, each label 225 above its box; the
        // last row ends at 3120, inside the frame's 3600.
        const int y = 495 + 585 * i;
        auto* l = new QLabel(QString::fromUtf8(labels[i]), f);
        l->setObjectName(QStringLiteral("LabInfo%1").arg(i));
        forms::placeTwips(l, 90, y - 225, 3030, 225);
        auto* t = new QLineEdit(f);
        t->setObjectName(QStringLiteral("txtFile%1").arg(i));
        forms::placeTwips(t, 90, y, 3030, 285);
        auto* sel = new QPushButton(QStringLiteral("..."), f);
        sel->setObjectName(QStringLiteral("btnSel%1").arg(i));
        forms::placeTwips(sel, 3195, y, 330, 285);
        // The caption is a character whose shape the Webdings face supplies. That face is set in
        // Form_Load; until then the button paints the character itself.
        auto* pl = new WebdingsButton(QStringLiteral("4"), f);
        pl->setObjectName(QStringLiteral("btnPl%1").arg(i));
        forms::placeTwips(pl, 3600, y, 285, 285);
        auto* st = new WebdingsButton(QStringLiteral("<"), f);
        st->setObjectName(QStringLiteral("btnStop%1").arg(i));
        forms::placeTwips(st, 3960, y, 285, 285);
        connect(sel, &QPushButton::clicked, this, [this, i] { forms::dispatchEvent([&] { btnSel_Click(i); }); });
        connect(pl, &QPushButton::clicked, this, [this, i] { forms::dispatchEvent([&] { btnPl_Click(i); }); });
        connect(st, &QPushButton::clicked, this, [this, i] { forms::dispatchEvent([&] { btnStop_Click(i); }); });
        u.LabInfo[size_t(i)] = l;
        u.txtFile[size_t(i)] = t;
        u.btnSel[size_t(i)] = sel;
        u.btnPl[size_t(i)] = pl;
        u.btnStop[size_t(i)] = st;
    }

    // The languages page.
    QGroupBox* lang = u.frame[3];
    u.L = new QListWidget(lang);
    u.L->setObjectName(QStringLiteral("L"));
    u.L->setSelectionMode(QAbstractItemView::SingleSelection);
    forms::placeTwips(u.L, 135, 270, 3975, 1035);
    // The signal also comes when the selection becomes empty, as when the list is cleared, and
    // then there is no file to show.
    connect(u.L, &QListWidget::itemSelectionChanged, this, [this] {
        if (ui_->L && !ui_->L->selectedItems().isEmpty()) forms::dispatchEvent([&] { L_Click(); });
    });
    u.txtInf = new QPlainTextEdit(lang);
    u.txtInf->setObjectName(QStringLiteral("txtInf"));
    u.txtInf->setReadOnly(true);
    QPalette pal = u.txtInf->palette();
    // The button colour as background shows that the text cannot be edited.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    u.txtInf->setPalette(pal);
    forms::placeTwips(u.txtInf, 135, 1350, 3975, 1455);
    u.lblLangNow = new QLabel(QStringLiteral("Текущий:"), lang);
    u.lblLangNow->setObjectName(QStringLiteral("lblLangNow"));
    forms::placeTwips(u.lblLangNow, 135, 2880, 3975, 225);
    u.btnSetLang = new QPushButton(QStringLiteral("Установить текущим"), lang);
    u.btnSetLang->setObjectName(QStringLiteral("btnSetLang"));
    forms::placeTwips(u.btnSetLang, 135, 3105, 2175, 330);
    connect(u.btnSetLang, &QPushButton::clicked, this, [this] { forms::dispatchEvent([&] { btnSetLang_Click(); }); });

    // OK, Cancel and Apply along the bottom.
    auto button = [this](const char* name, const QString& caption, int left, int width) {
        auto* b = new controls::TarvelinBtn(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setCaption(caption);
        forms::placeTwips(b, left, 3690, width, 420);
        return b;
    };
    u.btnOK = button("btnOK", QStringLiteral("OK"), 1755, 1275);
    u.btnCancel = button("btnCancel", QStringLiteral("Отмена"), 3150, 1320);
    u.btnApply = button("btnApply", QStringLiteral("Применить"), 4590, 1455);
    connect(u.btnOK, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([&] { btnOK_Click(); }); });
    connect(u.btnCancel, &controls::TarvelinBtn::Click, this,
            [this] { forms::dispatchEvent([&] { btnCancel_Click(); }); });
    connect(u.btnApply, &controls::TarvelinBtn::Click, this, [this] { forms::dispatchEvent([&] { btnApply_Click(); }); });
}

void frmOptions::ReleaseComponent()
{
    // The controls go once the event that unloaded the window has finished: the switch and
    // OK run inside the click of one of them.
    for (QObject* o : children()) {
        // Hidden at once, because the deletion waits for the event loop.
        if (auto* w = qobject_cast<QWidget*>(o)) w->hide();
        o->deleteLater();
    }
    // Drops the pointers now and not when the widgets are deleted, so a late tick or focus event
    // finds null instead of a control on its way out.
    ui_ = std::make_unique<Ui>();
}

// The general page, top to bottom: each check box as tall as its caption needs at the page's
// width, then the recent count with its box at the right end of the label's line; the
// toolbars page's boxes and the page buttons' captions wrapped the same way.
void frmOptions::layoutGeneralPage()
{
    Ui& u = *ui_;
    QGroupBox* f = u.frame[0];
    if (!f) return;
    const int left = px(120), width = f->width() - 2 * left;
    // Captions wrap at word breaks to the page's width (also the toolbars page's boxes).
    auto fit = [](QCheckBox* c, int x, int y, int w) {
        // Line breaks from an earlier wrap become spaces first, so a second run, as after mkFace,
        // wraps the caption afresh.
        QString text = c->text();
        text.replace(u'\n', u' ');
        c->setText(text);
        // Gives the box its width before the caption is wrapped; the height of 20 is provisional
        // until the lines are counted.
        c->setGeometry(x, y, w, 20);
        forms::wrapButtonCaption(c);
        const int lines = int(c->text().count(u'\n')) + 1;
        QStyleOptionButton opt;
        opt.initFrom(c);
        const int indicator = c->style()->pixelMetric(QStyle::PM_IndicatorHeight, &opt, c);
        // Two lines of 13 pixels beside a 13 pixel indicator give 28. The indicator's height is
        // the least, so a short caption in a small font does not cut it off.
        const int h = std::max(lines * c->fontMetrics().lineSpacing(), indicator) + 2;
        c->setGeometry(x, y, w, h);
        return h;
    };
    // Indexes into kCheckKeys of all eight boxes on this page, from top to bottom; 10 stands after
    // 1 because the order on screen differs from the table's. A new box on this page needs a place
    // here, or it gets no geometry.
    static const int order[8] = {0, 1, 10, 2, 3, 9, 11, 12};
    int y = px(270);
    for (int k : order) y += fit(u.check[size_t(k)], left, y, width) + 2;
    const int boxW = px(450), boxH = px(285);
    const int labelW = width - boxW - 4;
    // The label may wrap to several lines, but the row is never lower than the edit box beside it.
    const int labelH = std::max(boxH, u.Label1->heightForWidth(labelW));
    u.Label1->setGeometry(left, y + 2, labelW, labelH);
    // Centres the box on the label: with a label of 30 and a box of 19 pixels it starts 5 lower.
    u.txtKolvoRec->setGeometry(left + width - boxW, y + 2 + (labelH - boxH) / 2, boxW, boxH);
    // Boxes 4 to 8 stand at a fixed step of 360 twips, whatever the height of their captions.
    for (int i = 0; i < 5; ++i) fit(u.check[size_t(4 + i)], px(120), px(330 + 360 * i), px(4080));
    // The page buttons: the picture above the caption, the caption on as many lines as it needs.
    for (const auto& b : u.optTip) {
        QString text = b->text();
        text.replace(u'\n', u' ');
        // Eight pixels are kept back from the button's width for its border.
        b->setText(forms::wrapCaption(text, b->fontMetrics(), b->width() - 8));
    }
}

void frmOptions::setRecentText(const QString& text)
{
    // The limit is raised before the text is set, because QLineEdit cuts a text to its maximum
    // length: a stored "125" would otherwise show as "12".
    ui_->txtKolvoRec->setMaxLength(std::max<int>(2, int(text.size())));
    ui_->txtKolvoRec->setText(text);
}

void frmOptions::mkFace()
{
    // The controls must exist first, as ui_ is used directly below and not through the accessors.
    touch();
    Ui& u = *ui_;
    // Kept in a member because the file dialog, the language question and the current language
    // label fetch their texts from the same section later.
    langSection = modLanguage::LngFormIndex(kFormName);
    auto t = [this](int n) { return modLanguage::LngText(vb::Integer(n), langSection); };
    u.btnApply->setCaption(t(1));
    u.frame[2]->setTitle(t(2));
    // Texts 3 to 7 run from the bottom row up: 3 goes to LabInfo[4], 7 to LabInfo[0].
    for (int i = 0; i < 5; ++i) u.LabInfo[size_t(4 - i)]->setText(t(3 + i));
    u.optTip[2]->setText(t(8));
    u.frame[1]->setTitle(t(9));
    u.check[8]->setText(t(10));  // chkPicture
    u.check[7]->setText(t(11));  // chkCapture
    u.check[6]->setText(t(12));  // chkZadergka
    u.check[5]->setText(t(13));  // chkEdit
    u.check[4]->setText(t(14));  // chkFile
    u.optTip[0]->setText(t(15));
    u.optTip[1]->setText(t(16));
    u.picLogo1->setCaption(t(17));
    u.frame[0]->setTitle(t(18));
    u.check[12]->setText(t(19)); // chkAddToMenu
    u.check[11]->setText(t(20)); // chkCur
    u.check[10]->setText(t(21)); // chkRest
    u.check[9]->setText(t(22));  // PSDMsg
    u.check[3]->setText(t(23));  // StatusBar
    u.check[2]->setText(t(24));  // SecMiliSec
    u.check[1]->setText(t(25));  // Svorach
    u.check[0]->setText(t(26));  // clrsShow
    u.Label1->setText(t(27));
    u.btnCancel->setCaption(t(28));
    u.btnOK->setCaption(t(29));
    setWindowTitle(t(32));
    u.frame[3]->setTitle(t(35));
    u.optTip[3]->setText(t(35));
    u.btnSetLang->setText(t(36));
    // Only the leading words; Form_Load adds the name of the language in use, or clears the label.
    u.lblLangNow->setText(t(37));
    // The new captions differ in length from the old, so the wrapping and the heights are worked
    // out again.
    layoutGeneralPage();
}

// ---- load ----------------------------------------------------------------------------------------

void frmOptions::Form_Load()
{
    // Each step given to next stands alone: if one fails, the window still opens with the results
    // of the others.
    vb::ResumeNext next;
    next([&] {
        // Centred on the screen of the main window.
        QScreen* s = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen();
        // On a free area of 1920 by 1040 the centre is (959, 519), and a window of 419 by 281 goes
        // to (750, 379).
        if (s) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    });
    // Comes before the two font steps below, which change the size or face for a few controls and
    // would be overridden if it ran after them.
    next([&] { modLanguage::LngApplyFont(this); });
    next([&] {
        // The page buttons' captions in the dialog font's small size, so that a long word
        // ("инструментов") fits the button's width.
        for (const auto& b : ui_->optTip) {
            QFont f = b->font();
            f.setPointSizeF(8);
            b->setFont(f);
        }
    });
    next([&] {
        for (int i = 0; i < 5; ++i) {
            for (QPushButton* b : {ui_->btnPl[size_t(i)].data(), ui_->btnStop[size_t(i)].data()}) {
                QFont f = b->font();
                f.setFamily(QStringLiteral("Webdings"));
                b->setFont(f);
            }
        }
    });
    // Runs after the fonts are set, because its layout measures the captions in them.
    next([&] { mkFace(); });
    loadSettings();
    for (int i = 0; i < 5; ++i)
        next([&] {
            // A slot without a stored setting shows the default file for that slot.
            ui_->txtFile[size_t(i)]->setText(
                ModOPC::ReadOpt(QStringLiteral("Sound ") + QString::number(i), modSounds::DefSounds[i]));
        });
    next([&] { listLanguages(); });
    next([&] {
        const QString current = vb::programPath(modLanguage::langFile);
        // With no language file set, or with the file gone, the label is emptied, since there is
        // no name to read.
        if (modLanguage::langFile.isEmpty() || !QFileInfo(current).isFile())
            ui_->lblLangNow->clear();
        else
            ui_->lblLangNow->setText(modLanguage::LngText(37, langSection) + u' ' + displayName(ReadTextFile(current)));
    });
    // Started last, once the list and langFiles, which the tick compares, are filled.
    timer1_.setEnabled(true);
}

void frmOptions::loadSettings()
{
    vb::ResumeNext next;
    // "Number": the text's leading number, 0 for none. "Whole number": a conversion that
    // fails on a text that is no number, leaving the box as designed.
    auto number = [this](int i, const char* def) {
        const QString v = ModOPC::ReadOpt(QString::fromLatin1(kCheckKeys[size_t(i)]), QString::fromLatin1(def));
        // Val reads the number at the start of a text, so "1 x" ticks the box and "x" counts as 0
        // and unticks it.
        setCheckValue(*ui_->check[size_t(i)], vb::CInt(vb::Val(v)));
    };
    auto whole = [this](int i, const char* def) {
        const QString v = ModOPC::ReadOpt(QString::fromLatin1(kCheckKeys[size_t(i)]), QString::fromLatin1(def));
        // CInt fails on "x" before setCheckValue is reached, so the box is not touched.
        setCheckValue(*ui_->check[size_t(i)], vb::CInt(v));
    };
    // Every box has its own step, so one bad value does not keep the following boxes from loading.
    for (int i = 0; i < 4; ++i) next([&] { number(i, "1"); }); // ColorsShow, Svorachivat, MilSec, StatusBar
    next([&] { setRecentText(ModOPC::ReadOpt(QStringLiteral("Kol-vo Recent"), QStringLiteral("10"))); });
    for (int i = 4; i <= 9; ++i) next([&] { whole(i, "1"); }); // the toolbars, "PSD Msg"
    next([&] { whole(10, "0"); });                              // Restore
    next([&] { whole(11, "0"); });                              // Cursor
    next([&] { whole(12, "1"); });                              // Associatons
}

void frmOptions::listLanguages()
{
    Ui& u = *ui_;
    // Row i of the list and langFiles[i] must name the same file, so both are emptied and filled
    // together.
    u.L->clear();
    langFiles.clear();
    // Regular files only (no dot-files, folders, pipes or devices), by name as a user reads them.
    const QDir dir(vb::programFolder());
    const QStringList names =
        dir.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString& name : names) {
        vb::ignoreErrors([&] {
            // The file is read before anything is added; if reading fails, neither the list nor
            // langFiles gets an entry and the two stay in step.
            const QString text = ReadTextFile(dir.filePath(name));
            u.L->addItem(displayName(text));
            langFiles << name;
        });
    }
    // Makes langFiles one longer than the list: two language files give three entries, the last
    // one empty.
    langFiles << QString(); // the spare entry
}

void frmOptions::Form_Activate() { vb::ignoreErrors([&] { API::PaintBack(*this); }); }

void frmOptions::Form_Unload(int& Cancel)
{
    (void)Cancel;
    // The tick must not run on while the window is unloaded and its controls are released.
    timer1_.setEnabled(false);
}

// ---- pages ---------------------------------------------------------------------------------------

void frmOptions::optTip_Click(int index)
{
    for (int i = 0; i < 4; ++i) page(i)->setVisible(i == index);
    // Slot 3 is the button press sound, the fourth row of the sounds page.
    modSounds::PlaySnd(modSounds::Sounds[3]);
}

void frmOptions::Form_KeyDown(int& KeyCode, int Shift)
{
    if (KeyCode != 9 || Shift != 2) return; // Ctrl+Tab and nothing else
    // From 2 the sum is 4 and the page becomes 3; from 3 it is 5 and the count returns to 0.
    if (tabPage + 2 > 4)
        tabPage = 0;
    else
        ++tabPage;
    // setChecked raises no click, so the page change is called explicitly on the next line.
    optTip(tabPage)->setChecked(true);
    optTip_Click(tabPage);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* e) { return forms::Form::eventFilter(watched, e); }

void frmOptions::txtKolvoRec_KeyPress(int& KeyAscii)
{
    // Lets through backspace (8) and the digits; 0 tells the key filter to swallow the key.
    if (KeyAscii != 8 && (KeyAscii < '0' || KeyAscii > '9')) KeyAscii = 0;
}

// ---- sounds --------------------------------------------------------------------------------------

void frmOptions::btnSel_Click(int index)
{
    const QString chosen = CommonDialog::ShowOpen(kOpenCancel, modLanguage::LngText(30, langSection),
                                                  vb::programPath(QStringLiteral("sounds")),
                                                  modLanguage::LngText(31, langSection), kOpenFlags, this);
    // The shared string receives the result even when the dialog was cancelled.
    strTmp = chosen;
    if (chosen == kOpenCancel) return;
    // For the running program at once; the setting changes only on Apply.
    modSounds::Sounds[index] = chosen;
    // Apply stores what this box holds, so the choice must be shown here to be saved.
    txtFile(index)->setText(chosen);
}

// Plays the path in the box, so a file can be heard before it is applied.
void frmOptions::btnPl_Click(int index) { modSounds::PlaySnd(txtFile(index)->text()); }

void frmOptions::btnStop_Click(int index)
{
    (void)index;
    // All five rows share one player, so any stop button ends whatever is playing and the index
    // does not matter.
    cMusic& player = modSounds::MusicPlayer();
    if (player.musicIsPl()) {
        player.musicStop();
        player.musicClose();
    }
}

// ---- languages -----------------------------------------------------------------------------------

void frmOptions::L_Click()
{
    const int row = L()->currentRow();
    // currentRow is -1 when the list has no current item.
    if (row < 0 || row >= langFiles.size()) return;
    const QStringList lines =
        ReadTextFile(vb::programPath(langFiles[row])).split(QStringLiteral("\r\n"), Qt::KeepEmptyParts);
    // Shows the first six lines of the file. Empty lines were kept by the split and count among
    // the six; a shorter file is shown whole.
    txtInf()->setPlainText(lines.mid(0, 6).join(u'\n'));
}

// Keeps the button enabled only while a language other than the current one is selected. It reads
// ui_ directly and tests for null, because a tick may find the controls released.
void frmOptions::Timer1_Timer()
{
    vb::ignoreErrors([&] {
        if (!ui_->L || !ui_->btnSetLang) return;
        const QList<QListWidgetItem*> sel = ui_->L->selectedItems();
        const int row = sel.isEmpty() ? -1 : ui_->L->row(sel.first());
        ui_->btnSetLang->setEnabled(row >= 0 && row < langFiles.size() && langFiles[row] != modLanguage::langFile);
    });
}

void frmOptions::btnSetLang_Click()
{
    const QList<QListWidgetItem*> sel = L()->selectedItems();
    // The selection is read again here, since the button's state is only as fresh as the last
    // tick.
    const int row = sel.isEmpty() ? -1 : L()->row(sel.first());
    if (row < 0 || row >= langFiles.size()) return;
    const QString file = langFiles[row]; // taken now: nothing may change it under the question
    if (forms::MsgBox(modLanguage::LngText(33, langSection), forms::vbYesNo | forms::vbQuestion,
                      modLanguage::LngText(34, langSection)) != forms::vbYes)
        return;
    switchLanguage(file);
}

// Stores the new language, unloads this dialog, closes the main window and starts the program
// again. Returns false, with the setting and langFile put back, if the main window refuses to
// close; the dialog stays unloaded then.
bool frmOptions::switchLanguage(const QString& file)
{
    const QString previousFile = modLanguage::langFile;
    // The impossible default tells a missing setting from a stored empty one, which the way back
    // needs in order to choose between deleting and rewriting.
    const QString storedBefore = ModOPC::ReadOpt(QStringLiteral("Language File"), kNoValue);
    modLanguage::langFile = file;
    ModOPC::WriteOpt(QStringLiteral("Language File"), file);
    Unload();

    // The main window closes without ending the program; its documents may refuse.
    strTmp = kNoEnd;
    // Below this point the code uses m, locals and globals, and no member of the unloaded dialog.
    Main& m = main_;
    // close() returns false when the close event is refused.
    if (!m.close()) {
        // Main stays with its remaining documents: everything as it was before the switch.
        strTmp.clear();
        if (storedBefore == kNoValue)
            ModOPC::DeleteOpt(QStringLiteral("Language File"));
        else
            ModOPC::WriteOpt(QStringLiteral("Language File"), storedBefore);
        // Undoes the assignment made above, so that the running program and its stored setting
        // agree again.
        modLanguage::langFile = previousFile;
        return false;
    }
    // The closed window lives until the process ends: its marker goes first, so that the new
    // start does not take this process for the running instance.
    if (m.markerWindow) {
        desktop::DestroyMarkerWindow(m.markerWindow);
        m.markerWindow = 0;
    }
    // Must come after the marker is destroyed and before endProgram ends this process.
    API::ShellOpen(vb::programPath(QStringLiteral("Grabbo.exe")), 1);
    if (m.endProgram) m.endProgram();
    // Removes the "No End!" mark from the shared string, as the refused path does too.
    strTmp.clear();
    return true;
}

// ---- apply, OK, Cancel ---------------------------------------------------------------------------

void frmOptions::btnApply_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    for (int i = 0; i < kChecks; ++i)
        ModOPC::WriteOpt(QString::fromLatin1(kCheckKeys[size_t(i)]), QString::number(checkValue(*check(i))));
    // The boxes' texts are stored as they stand; nothing checks here that the files exist.
    for (int i = 0; i < 5; ++i) ModOPC::WriteOpt(QStringLiteral("Sound ") + QString::number(i), txtFile(i)->text());
    // The recent count: a whole number from 0 to 99; a text that is no number becomes 10.
    QString count = QStringLiteral("10");
    const QString typed = txtKolvoRec()->text();
    // "7.5" is stored as 8, "6.5" as 6, "150" as 99 and "-3" as 0. An empty box, or a conversion
    // that fails, keeps the 10.
    if (vb::IsNumeric(typed)) {
        vb::ignoreErrors([&] {
            const double v = vb::roundHalfEven(vb::CDbl(typed));
            // Limited while still a double, because converting a value beyond the range of int is
            // undefined.
            count = QString::number(static_cast<int>(std::clamp(v, 0.0, 99.0)));
        });
    }
    // Puts the number actually stored back into the box, so the user sees what was made of the
    // entry.
    setRecentText(count);
    ModOPC::WriteOpt(QStringLiteral("Kol-vo Recent"), count);
    // Called last, when every setting of the dialog has been written.
    main_.subOpcChange();
}

void frmOptions::btnOK_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    // Must come before Unload, because it reads the values out of the controls.
    btnApply_Click();
    Unload();
}

void frmOptions::btnCancel_Click()
{
    modSounds::PlaySnd(modSounds::Sounds[3]);
    // Writes no settings; the edits in the boxes are dropped, and Form_Load reads the stored
    // values again the next time.
    Unload();
}
