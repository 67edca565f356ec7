/*
 * Runs the window of one picture document: its controls, its loading and reloading, its layout and
 * scrolling, and the question asked on closing. A static creator puts the window object in a slot
 * of the host's docs list; the controls come into being only on the first touch(), which the
 * accessors make. Loading then takes the picture from the host's tempPic() and clears that, so
 * tempPic() must be filled before the first touch. Scrolling moves im_ inside Pic_, and
 * Form_Resize sets the bars from the sizes of the two. Unloading empties the slot and schedules
 * the object's deletion.
 */
#include "document/frmRis.h"

#include "base/API.h"
#include "base/CommonDialog.h"
#include "base/Sounds.h"
#include "base/modLanguage.h"
#include "imaging/API.h"
#include "platform/forms/Events.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "platform/gdi/PixelMemory.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/ResumeNext.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace document {

vb::Long lastX = 0;
vb::Long lastY = 0;

const char16_t* const kZeptoJokes[18] = {
    u"Перевод сообщения Abort, Retry, Ignore: Попытку аборта игнорировать.",
    u"Для пеpехода к следующей ошибке нажмите кнопку ДАЛЕЕ.",
    u"Хакер! Помни: нельзя все ломать - на чем-то и сидеть надо.",
    u"Чем отличается релиз от демы? Все баги обозваны фичами.",
    u"Hаши баги мы для совместимости сохраним в следующих версиях",
    u"Тpи кнопки, котоpые потpясли DOS ",
    u"Старый глюк лучше новых двух!",
    u"А баги бегали и нагло шевелили усами...",
    u"Теперь питание компьютера можно съесть",
    u"Теперь мы отключаем питание вашего компьютера. Налоговая служба.",
    u"Grabbo! не глючит? Вероятно, вирус!",
    u"Кому не нравится моя прога - пусть первый кинет в свой монитор камнем!",
    u"Подождите, идет подготовка к зависанию компьютера.",
    u"Большой программе - большие глюки.",
    u"Диск фpагментиpован всего на 5%. Фpагментиpовать диск ещe? (Y/N)",
    u"Баг - это клоп. Таpакан - это, видимо, фича…",
    u"Ищу pаботу пpезидента коpпоpации Микpософт!",
    u"Мои программы не зацикливаются... не зацикливаются… не зацикливаются… не зацикливаются…",
};

namespace {

// Design size of the window (outer, twips) and of its scroll bars.
constexpr int kDesignWidthTw = 4950;
constexpr int kDesignHeightTw = 3240;
constexpr int kBarTw = 255;

int px(double twips) { return forms::twipsToPixels(twips); }

// A picture box of the document: pixels, no border, persistent, white.
void setUpHistoryBox(forms::PictureBox& b)
{
    b.setScaleMode(forms::vbPixels);
    b.setBorderStyle(0);
    b.setAutoRedraw(true);
    b.setBackColor(0xFFFFFF);
}

} // namespace

frmRis::frmRis(DocumentHost& host, QWidget* parent) : forms::Form(parent), host_(host)
{
    setObjectName(QStringLiteral("frmRis"));
    setAcceptDrops(true);
    setKeyPreview(true);
}

frmRis::~frmRis() = default;

// Uses the slot just above the current top: with DocTop at 3 it becomes 4 and the document goes to
// docs(4). The picture is not read here but when the window first loads.
frmRis* frmRis::NewDocFromTemp(DocumentHost& host)
{
    int& top = host.DocTop();
    top += 1;
    return NewDocAt(host, top);
}

frmRis* frmRis::NewDocAt(DocumentHost& host, int slot)
{
    auto& docs = host.docs();
    // The list grows to reach the slot and the added entries are empty: slot 4 in a list of 3
    // makes it 5 long. An entry already in the slot is replaced without a test, so the caller has
    // to pass a free one.
    if (static_cast<int>(docs.size()) < slot + 1) docs.resize(static_cast<size_t>(slot) + 1);
    auto* doc = new frmRis(host);
    docs[static_cast<size_t>(slot)] = doc;
    if (QMdiArea* area = host.MdiArea()) {
        QMdiSubWindow* sub = area->addSubWindow(doc);
        sub->resize(px(kDesignWidthTw), px(kDesignHeightTw));
        // The frame's own Close would take the close keys (Ctrl+F4, Ctrl+W) from the main
        // window's items while a document has the focus, and then neither would fire. The
        // main window's Close keeps Ctrl+F4, with its question.
        if (QMenu* system = sub->systemMenu())
            for (QAction* a : system->actions())
                if (a->shortcuts() == QKeySequence::keyBindings(QKeySequence::Close)) a->setShortcuts({});
    } else {
        doc->resize(px(kDesignWidthTw), px(kDesignHeightTw));
    }
    return doc;
}

// ---- controls ------------------------------------------------------------------------------

forms::PictureBox& frmRis::Pic() { touch(); return *Pic_; }
forms::PictureBox& frmRis::im() { touch(); return *im_; }
forms::PictureBox& frmRis::oblast() { touch(); return *oblast_; }
QPlainTextEdit& frmRis::txtPole() { touch(); return *txtPole_; }
forms::PictureBox& frmRis::tmp() { touch(); return *tmp_; }
forms::PictureBox& frmRis::tmp2() { touch(); return *tmp2_; }
QScrollBar& frmRis::Hs() { touch(); return *Hs_; }
QScrollBar& frmRis::Vs() { touch(); return *Vs_; }
forms::Timer& frmRis::Timer1() { touch(); return *Timer1_; }
forms::Timer& frmRis::Timer2() { touch(); return *Timer2_; }

void frmRis::ReleaseComponent()
{
    // curPic may point at a box of this window, so it is cleared while im_ and oblast_ can still
    // be compared with it; this has to come before the base call, which releases the controls.
    if (curPic && (curPic == im_.data() || curPic == oblast_.data())) curPic = nullptr;
    forms::Form::ReleaseComponent();
}

void frmRis::InitializeComponent()
{
    canvas().setScaleMode(forms::vbPixels);
    // The background texture is tiled into the kept image at every layout, so a repaint
    // shows it without drawing again.
    setAutoRedraw(true);

    Pic_ = new forms::PictureBox(this);
    Pic_->setObjectName(QStringLiteral("Pic"));
    Pic_->setScaleMode(forms::vbPixels);
    Pic_->setBorderStyle(1);
    Pic_->setFocusPolicy(Qt::StrongFocus);
    Pic_->move(0, 0);

    // The nesting does the scrolling work: Pic_ clips im_, and oblast_ and txtPole_ are children
    // of im_, so they move with the picture when im_ gets a negative position.
    im_ = new forms::PictureBox(Pic_);
    im_->setObjectName(QStringLiteral("im"));
    setUpHistoryBox(*im_);
    im_->setDrawWidth(2);
    im_->setMousePointer(forms::vbCustom);
    im_->setOLEDropMode(true);
    im_->move(0, 0);

    oblast_ = new forms::PictureBox(im_);
    oblast_->setObjectName(QStringLiteral("oblast"));
    oblast_->setScaleMode(forms::vbPixels);
    oblast_->setBorderStyle(0);
    oblast_->setAutoRedraw(true);
    oblast_->setBackColor(0x80000005);
    oblast_->setForeColor(0x80000008);
    oblast_->setMousePointer(forms::vbCustom);
    oblast_->setOLEDropMode(true);
    oblast_->hide();

    txtPole_ = new QPlainTextEdit(im_);
    setUpTextBox();

    tmp_ = new forms::PictureBox(Pic_);
    tmp_->setObjectName(QStringLiteral("tmp"));
    setUpHistoryBox(*tmp_);
    tmp_->hide();
    tmp2_ = new forms::PictureBox(Pic_);
    tmp2_->setObjectName(QStringLiteral("tmp2"));
    setUpHistoryBox(*tmp2_);
    tmp2_->hide();

    const int bar = px(kBarTw);
    Hs_ = new QScrollBar(Qt::Horizontal, this);
    Hs_->setObjectName(QStringLiteral("Hs"));
    Hs_->setRange(0, 500);
    Hs_->setSingleStep(25);
    Hs_->setPageStep(200);
    Hs_->setGeometry(0, 0, 100, bar);
    Vs_ = new QScrollBar(Qt::Vertical, this);
    Vs_->setObjectName(QStringLiteral("Vs"));
    Vs_->setRange(0, 500);
    Vs_->setSingleStep(25);
    Vs_->setPageStep(200);
    Vs_->setGeometry(0, 0, bar, 100);
    // A change, and every step of a dragged thumb, moves the picture.
    QObject::connect(Hs_, &QScrollBar::valueChanged, this, [this](int v) {
        // The bar's value is the hidden part at the left: at 120 the picture stands at -120. The
        // test of im_ covers a change that comes when the box is gone.
        forms::dispatchEvent([&] { if (im_) im_->setLeft(-v); });
    });
    QObject::connect(Vs_, &QScrollBar::valueChanged, this, [this](int v) {
        forms::dispatchEvent([&] { if (im_) im_->setTop(-v); });
    });

    im_->onMouseDown = [this](int b, int s, float x, float y) { im_MouseDown(b, s, x, y); };
    im_->onMouseMove = [this](int b, int s, float x, float y) { im_MouseMove(b, s, x, y); };
    im_->onMouseUp = [this](int b, int s, float x, float y) { im_MouseUp(b, s, x, y); };
    im_->onFilesDropped = [this](const QStringList& f) { OLEDragDrop(f); };
    oblast_->onMouseDown = [this](int b, int s, float x, float y) { oblast_MouseDown(b, s, x, y); };
    oblast_->onMouseMove = [this](int b, int s, float x, float y) { oblast_MouseMove(b, s, x, y); };
    oblast_->onFilesDropped = [this](const QStringList& f) { OLEDragDrop(f); };

    Timer1_ = std::make_unique<forms::Timer>(300);
    Timer1_->onTimer = [this] { Timer1_Timer(); };
    Timer2_ = std::make_unique<forms::Timer>(20);
    Timer2_->onTimer = [this] { Timer2_Timer(); };
}

// ---- loading -------------------------------------------------------------------------------

void frmRis::Form_Load()
{
    if (!slotTaken_) {
        // The slot that holds this window; a creator that filled docs(DocTop) finds it there.
        vb::ignoreErrors([&] {
            auto& docs = host_.docs();
            // DocTop is only the fallback. When the window was placed elsewhere, say in slot 2
            // with DocTop at 5, the search corrects docIndex to 2, and Form_Unload then empties
            // the right entry.
            docIndex = host_.DocTop();
            for (size_t i = 0; i < docs.size(); ++i)
                if (docs[i] == this) docIndex = static_cast<int>(i);
        });
        slotTaken_ = true;
    }
    loadSteps();
}

void frmRis::loadSteps()
{
    // Each step runs by itself: an error ends that step and the next one still runs, so the window
    // comes up even when, for example, the icon cannot be set.
    vb::ResumeNext next;
    next([&] { langSection = modLanguage::LngFormIndex(QStringLiteral("frmRis")); });
    next([&] { setIcon(host_.MainIcon()); });
    next([&] {
        const auto back = static_cast<uint32_t>(host_.Clr2());
        im_->setBackColor(back);
        tmp_->setBackColor(back);
        tmp2_->setBackColor(back);
    });
    next([&] {
        // With AutoSize on, the box takes the size of the picture it is given. Switching it off is
        // a step of its own, so that this happens even when taking the picture failed.
        im_->setAutoSize(true);
        im_->setPicture(host_.tempPic().Image());
    });
    next([&] { im_->setAutoSize(false); });
    CANR = false;
    CANU = false;
    next([&] {
        // A window under 80 pixels wide or 40 high gets a larger default size. The raised error
        // leaves the step before the two setters, and next swallows it.
        if (Width() < 80 * forms::Screen::TwipsPerPixelX || Height() < 40 * forms::Screen::TwipsPerPixelY) {
            // A minimised or maximised window cannot be resized.
            if (WindowState() != forms::vbNormal) vb::Raise(384);
            setWidth(3802.5);
            setHeight(3487.5);
        }
    });
    next([&] { host_.tempPic().Cls(); });
    selX1 = -10;
    next([&] { host_.setRedoEnabled(false); });
    next([&] {
        // A size set by the creator wins over that of the picture; with 0 in either, the box keeps
        // the picture's size. The next step overwrites both with the size the box ended up with,
        // so a Reload starts from these values unless they are set again.
        if (setcX > 0 && setcY > 0) im_->setInnerSize(setcX, setcY);
    });
    next([&] {
        setcX = static_cast<vb::Long>(std::lround(im_->Width()));
        setcY = static_cast<vb::Long>(std::lround(im_->Height()));
    });
    next([&] {
        tmp_->setInnerSize(im_->innerWidth(), im_->innerHeight());
        tmp_->setPicture(im_->Picture());
    });
    lastOp = -1;
    next([&] { mkCapt(); });
    wasClean = true;
    next([&] { selCur(); });
    next([&] {
        if (host_.MainWindowState() == forms::vbMinimized && host_.optRestore())
            host_.setMainWindowState(forms::vbNormal);
    });
}

void frmRis::Reload()
{
    // Repeats the load steps on the existing controls, without looking for a slot again. The
    // layout is run by hand at the end, since a new picture size changes the scroll ranges without
    // any resize of the window.
    touch();
    loadSteps();
    vb::ignoreErrors([&] { oblast_->hide(); });
    Form_Resize();
}

// ---- layout --------------------------------------------------------------------------------

void frmRis::Form_Resize()
{
    touch();
    if (!im_) return;
    if (height() == 0) return; // minimised
    ignoreMouse = true;
    vb::ResumeNext next;
    next([&] { im_->setAutoRedraw(true); });
    next([&] { API::PaintBack(*this); });
    next([&] { im_->Refresh(); });
    next([&] { mkCapt(); });
    const int innerW = width();
    const int innerH = height();
    next([&] {
        // Pic_ is first given the largest size that leaves room for the bar, which undoes an
        // earlier shrink to a small picture; only then can the tests below tell whether the
        // picture fits. With 300 inside and a bar of 17, Pic_ is 275 high and the bar starts at
        // 280.
        Pic_->setHeight(innerH - Hs_->height() - 8);
        Hs_->move(Hs_->x(), static_cast<int>(Pic_->Height()) + 5);
    });
    next([&] {
        Pic_->setWidth(innerW - Vs_->width() - 8);
        Vs_->move(static_cast<int>(Pic_->Width()) + 5, Vs_->y());
    });
    next([&] {
        Hs_->resize(static_cast<int>(Pic_->Width()), Hs_->height());
        Vs_->resize(Vs_->width(), static_cast<int>(Pic_->Height()));
    });
    // Lowering a maximum below the value moves the value (and with it the picture) down.
    next([&] { Hs_->setRange(0, std::max(0, static_cast<int>(std::lround(im_->Width() - Pic_->ScaleWidth())))); });
    // The range is the part that does not fit: a picture 900 high in a view of 500 gives 0 to 400,
    // and 400 brings its lower edge to the edge of the view. A picture that fits gives 0, never a
    // negative maximum.
    next([&] { Vs_->setRange(0, std::max(0, static_cast<int>(std::lround(im_->Height() - Pic_->ScaleHeight())))); });
    next([&] {
        if (im_->Width() > Pic_->ScaleWidth()) {
            Hs_->show();
        } else {
            Hs_->hide();
            im_->setLeft(0);
            // The box closes up around a narrow picture, 100 wide giving 104. The bars were placed
            // before this and keep their position.
            Pic_->setWidth(im_->Width() + 4);
        }
    });
    next([&] {
        if (im_->Height() > Pic_->ScaleHeight()) {
            Vs_->show();
        } else {
            Vs_->hide();
            im_->setTop(0);
            Pic_->setHeight(im_->Height() + 4);
        }
    });
    next([&] { Pic_->setFocus(); });
}

void frmRis::Form_Paint()
{
    vb::ignoreErrors([&] { API::PaintBack(*this); });
}

// ---- caption -------------------------------------------------------------------------------

void frmRis::mkCapt()
{
    touch();
    QString caption;
    // An unnamed document shows only its size, as in "[640 x 480]"; a named one has its title and
    // a dash in front. Fractions of a size are cut off, not rounded.
    if (!IndividName.isEmpty()) caption = CommonDialog::GetTitle(IndividName, QString()) + QStringLiteral(" - ");
    const auto w = static_cast<long long>(std::trunc(im_->Width()));
    const auto h = static_cast<long long>(std::trunc(im_->Height()));
    caption += QStringLiteral("[%1 x %2]").arg(w).arg(h);
    setCaption(caption);
}

// ---- keys and drops ------------------------------------------------------------------------

void frmRis::Form_KeyPress(int& KeyAscii)
{
    vb::Randomize();
    // Keeps the last five characters: "azept" is cut to "zept" and the new "o" makes "zepto".
    if (keyTail.size() >= 5) keyTail.remove(0, keyTail.size() - 4);
    keyTail += QChar(static_cast<char16_t>(KeyAscii)).toLower();
    if (keyTail == u"zepto" && txtPole_ && txtPole_->isHidden()) {
        // CInt rounds halves to even, so a value just under 1 gives 17 and 0.5 gives 8. The ends 0
        // and 17 each get half the share of the others.
        const int n = vb::CInt(vb::Rnd() * 17.0f);
        if (n >= 0 && n < 18) host_.setMainCaption(QString::fromUtf16(kZeptoJokes[n]));
    }
}

void frmRis::OLEDragDrop(const QStringList& files)
{
    if (files.isEmpty()) return;
    const QFileInfo first(files.first());
    if (first.exists() && first.isFile()) host_.OpenPic(files.first());
}

void frmRis::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void frmRis::dropEvent(QDropEvent* e)
{
    QStringList files;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
    e->acceptProposedAction();
    forms::dispatchEvent([&] { OLEDragDrop(files); });
}

// ---- closing -------------------------------------------------------------------------------

void frmRis::Form_Unload(int& Cancel)
{
    // Nothing may be changed before this block is passed, because a cancelled unload has to leave
    // the document as it was. The answer No falls through and discards the edits.
    if (bIsEdit) {
        const QString prompt = modLanguage::LngText(1, langSection) + Caption() + modLanguage::LngText(2, langSection);
        const int answer = forms::MsgBox(prompt, forms::vbYesNoCancel | forms::vbQuestion, modLanguage::LngText(3, langSection));
        if (answer == forms::vbCancel) {
            Cancel = 1;
            return;
        }
        // A save that was cancelled or failed keeps the window and its picture.
        if (answer == forms::vbYes && !host_.Save(*this)) {
            Cancel = 1;
            return;
        }
    }
    IndividName.clear();
    vb::ignoreErrors([&] { im_->setPicture(QImage()); });
    vb::ignoreErrors([&] {
        // Emptied by hand because the object is deleted later: without this the guarded pointer
        // would still be set when the test for the last document runs below.
        auto& docs = host_.docs();
        if (docIndex >= 0 && docIndex < static_cast<int>(docs.size())) docs[static_cast<size_t>(docIndex)] = nullptr;
    });
    vb::ignoreErrors([&] { modSounds::PlaySnd(modSounds::Sounds[1]); });
    // The last document gone: the heap's free memory goes back to the system (the pixels of
    // the pictures are mapped memory of their own and went already).
    if (std::none_of(host_.docs().begin(), host_.docs().end(), [](const QPointer<frmRis>& d) { return !d.isNull(); }))
        gdi::returnFreeMemory();
    // The window object goes with its MDI frame once the unload has finished.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->deleteLater();
    else
        deleteLater();
}

} // namespace document
