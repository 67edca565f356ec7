/*
 * Runs the life of a form and turns Qt events into the Form_ handlers. touch() builds the controls
 * and runs Form_Load once per load; requestUnload() asks the handlers, hides the window and drops
 * the controls, so a later touch() starts afresh. Drawing lives in canvas_, which fit() matches to
 * the widget's size; paintEvent() shows it, while invalidate() and firePaint() gather areas and
 * raise Form_Paint. Keys come in through eventFilter() or the key event methods and meet in
 * keyDown(). A modal Show() waits in a local event loop that hiding the form ends.
 */
#include "platform/forms/Form.h"

#include "platform/forms/Events.h"
#include "platform/forms/Handles.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <climits>
#include <cmath>

namespace forms {

// Qt's codes for A to Z and 0 to 9 equal the runtime's and pass unchanged; function keys are
// shifted, so F5 gives 112 + 4 = 116. A key with no entry gives 0, which keyDown() has to tell
// apart from a handler's 0.
int vbKeyCode(int k)
{
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
    }
}

Form::Form(QWidget* parent) : QWidget(parent), canvas_(this, vbTwips)
{
    canvas_.onChanged = [this](const QRect& r) { repaintWidget(this, r); };
    // Qt no longer clears the background before a paint, so paintEvent() has to cover the area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

Form::~Form()
{
    if (keyPreview_) qApp->removeEventFilter(this);
    if (modalLoop_) modalLoop_->exit(0);
}

HWND Form::hWnd() const { return hwndOf(this); }

void Form::fit() { canvas_.resize(width(), height()); }

void Form::touch()
{
    // loading_ stops the recursion when InitializeComponent() uses a member that calls touch().
    // loaded_ is set before Form_Load for the same reason: the handler can use the form's
    // properties without loading it twice.
    if (loaded_ || loading_) return;
    loading_ = true;
    dispatchEvent([this] { InitializeComponent(); });
    loaded_ = true;
    loading_ = false;
    fit();
    dispatchEvent([this] { Form_Load(); });
}

// The widget that is moved, sized and shown for this form: the MDI sub-window around it, or else
// the form itself.
QWidget* Form::frame()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return this;
}

void Form::Show(int modal, QWidget* owner)
{
    touch();
    if (!loaded_) return; // unloaded again by its own load handler
    // setParent() hides a window, so it has to come before show(). A form that already has a
    // parent keeps it.
    if (owner && isWindow() && !parentWidget()) setParent(owner, windowFlags() | Qt::Window);
    if (modal == vbModal) {
        if (modalLoop_) vb::Raise(400, QStringLiteral("Form"), QStringLiteral("Form already displayed; can't show modally"));
        // Set before show(), since Qt does not apply a new modality to a window that is already
        // visible.
        setWindowModality(Qt::ApplicationModal);
        frame()->show();
        raise();
        activateWindow();
        dispatchEvent([this] { Form_Activate(); });
        QEventLoop loop;
        modalLoop_ = &loop;
        // Form_Activate may have hidden the form while modalLoop_ was still null; entering the
        // loop then would leave it waiting for a hide that has already happened.
        if (isVisible()) loop.exec(QEventLoop::DialogExec);
        modalLoop_ = nullptr;
        setWindowModality(Qt::NonModal);
        return;
    }
    const bool wasVisible = isVisible();
    frame()->show();
    if (!wasVisible) dispatchEvent([this] { Form_Activate(); });
}

void Form::Hide()
{
    frame()->hide();
    if (modalLoop_) modalLoop_->exit(0);
}

void Form::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // A modal window ends when the program hides it; one the window manager minimises (a
    // spontaneous hide) stays open and comes back with its application.
    if (modalLoop_ && !e->spontaneous()) modalLoop_->exit(0);
}

void Form::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The window system's exposures of a window of its own become Paint events.
    if (!exposeWatched_ && isWindow() && windowHandle()) {
        windowHandle()->installEventFilter(this);
        exposeWatched_ = true;
    }
}

bool Form::Unload() { return requestUnload(vbFormCode); }

// A call on a form that is not loaded, or from within its own unload, does nothing and returns
// true. A non-zero Cancel from Form_QueryUnload skips Form_Unload; from either handler it leaves
// the form loaded.
bool Form::requestUnload(int mode)
{
    if (!loaded_ || unloading_) return true;
    unloading_ = true;
    int cancel = 0;
    dispatchEvent([&] { Form_QueryUnload(cancel, mode); });
    if (cancel == 0) dispatchEvent([&] { Form_Unload(cancel); });
    if (cancel != 0) {
        unloading_ = false;
        return false;
    }
    // loaded_ stays true until the controls are released, so a touch() during Hide() or
    // ReleaseComponent() does not start a new load.
    Hide();
    ReleaseComponent();
    loaded_ = false;
    unloading_ = false;
    return true;
}

void Form::ReleaseComponent()
{
    // A window often unloads from a handler of one of its own controls (OK pressed with
    // Enter or Space): that control must outlive its handler. Inside a handler the controls
    // only leave (hidden and nameless, so a load that follows finds only its own) and are
    // deleted once control is back in the event loop.
    const bool deferred = inEventHandler();
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!deferred) {
            delete w;
            continue;
        }
        w->hide();
        w->setObjectName(QString());
        w->deleteLater();
    }
}

void Form::closeEvent(QCloseEvent* e)
{
    if (!loaded_) {
        e->accept();
        return;
    }
    if (requestUnload(vbFormControlMenu))
        e->accept();
    else
        e->ignore();
}

// ---- geometry --------------------------------------------------------------------------------

double Form::Left()
{
    touch();
    return pixelsToTwips(frame()->isWindow() ? frame()->frameGeometry().x() : frame()->x());
}

double Form::Top()
{
    touch();
    return pixelsToTwips(frame()->isWindow() ? frame()->frameGeometry().y() : frame()->y());
}

double Form::Width()
{
    touch();
    return pixelsToTwips(frame()->isWindow() ? frame()->frameGeometry().width() : frame()->width());
}

double Form::Height()
{
    touch();
    return pixelsToTwips(frame()->isWindow() ? frame()->frameGeometry().height() : frame()->height());
}

static int px(double twips)
{
    // Written as a negated "less than" so that NaN, for which the comparison is false, raises as
    // well. The check has to come before the conversion to whole pixels.
    if (!(std::fabs(twips) < 1e9)) vb::Raise(vb::errOverflow, QStringLiteral("Form"));
    return twipsToPixels(twips);
}

void Form::setLeft(double v)
{
    touch();
    QWidget* f = frame();
    f->move(px(v), f->isWindow() ? f->frameGeometry().y() : f->y());
}

void Form::setTop(double v)
{
    touch();
    QWidget* f = frame();
    f->move(f->isWindow() ? f->frameGeometry().x() : f->x(), px(v));
}

void Form::setWidth(double v)
{
    touch();
    if (v < 0) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("Form"));
    QWidget* f = frame();
    // resize() takes the inner size, so the borders come off first: if v is 200 pixels and the
    // borders take 8, the widget gets 192.
    const int extra = f->isWindow() ? f->frameGeometry().width() - f->width() : 0;
    f->resize(std::max(0, px(v) - extra), f->height());
}

void Form::setHeight(double v)
{
    touch();
    if (v < 0) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("Form"));
    QWidget* f = frame();
    const int extra = f->isWindow() ? f->frameGeometry().height() - f->height() : 0;
    f->resize(f->width(), std::max(0, px(v) - extra));
}

// A negative top, width or height leaves that value as it is, which is how the defaults of -1
// work; left is applied whatever its sign.
void Form::Move(double left, double top, double w, double h)
{
    setLeft(left);
    if (top >= 0) setTop(top);
    if (w >= 0) setWidth(w);
    if (h >= 0) setHeight(h);
}

void Form::setIcon(const QImage& icon)
{
    touch();
    setWindowIcon(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)));
}

void Form::setKeyPreview(bool on)
{
    if (on == keyPreview_) return;
    keyPreview_ = on;
    // The filter sits on the application and so sees the events of other windows too;
    // eventFilter() picks out the keys of this form's children.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

int Form::WindowState()
{
    touch();
    const Qt::WindowStates s = frame()->windowState();
    // Qt's states are flags, and a window minimised while maximised can carry both, so minimised
    // is tested first.
    if (s & Qt::WindowMinimized) return vbMinimized;
    if (s & Qt::WindowMaximized) return vbMaximized;
    return vbNormal;
}

void Form::setWindowState(int state)
{
    touch();
    QWidget* f = frame();
    switch (state) {
    case vbMinimized: f->setWindowState((f->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); break;
    case vbMaximized: f->setWindowState((f->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); break;
    case vbNormal: f->setWindowState(f->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); break;
    default: vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("Form"));
    }
}

void Form::setMousePointer(int pointer)
{
    mousePointer_ = pointer;
    applyCursor();
}

void Form::setMouseIcon(const QImage& icon, int hotX, int hotY)
{
    mouseIcon_ = icon;
    mouseHot_ = QPoint(hotX, hotY);
    applyCursor();
}

void Form::applyCursor()
{
    if (mousePointer_ == vbDefault)
        unsetCursor();
    else
        setCursor(cursorFor(mousePointer_, mouseIcon_, mouseHot_));
}

void Form::invalidate(const RECT* area, bool now)
{
    const QRect all(0, 0, std::max(1, width()), std::max(1, height()));
    // A RECT leaves out its right and bottom edges while QRect's corner constructor includes them,
    // hence the -1: left 0 and right 10 give columns 0 to 9. The result is clipped to the form,
    // and an area wholly outside it is dropped.
    const QRect r = area ? QRect(QPoint(area->left, area->top), QPoint(area->right - 1, area->bottom - 1)).normalized() & all
                         : all;
    if (r.isEmpty()) return;
    invalid_ += r;
    // firePaint() takes all that was gathered so far, so a timer still pending does nothing unless
    // a new area has come in.
    if (now) {
        firePaint();
        return;
    }
    if (paintPending_) return;
    paintPending_ = true;
    QTimer::singleShot(0, this, [this] { firePaint(); });
}

void Form::firePaint()
{
    // Flag and region are reset before the handler runs, so an invalidate() from Form_Paint starts
    // a new round instead of being lost.
    paintPending_ = false;
    const QRegion region = invalid_;
    invalid_ = QRegion();
    // With AutoRedraw on the window shows the kept image already, and no Paint is raised.
    if (!loaded_ || region.isEmpty() || canvas_.AutoRedraw()) return;
    fit();
    for (const QRect& r : region) canvas_.RefreshRect(RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    dispatchEvent([this] { Form_Paint(); });
}

void Form::Refresh()
{
    touch();
    fit();
    canvas_.Refresh();
    // Form_Paint runs before repaint(), so what it draws shows in the same pass.
    if (!canvas_.AutoRedraw()) dispatchEvent([this] { Form_Paint(); });
    repaint();
    if (isVisible()) canvas_.changesShown();
}

// ---- events ----------------------------------------------------------------------------------

void Form::paintEvent(QPaintEvent* e)
{
    fit();
    QPainter p(this);
    // Part by part: a frame's four thin strips are not its whole box.
    for (const QRect& r : e->region()) canvas_.paint(p, 0, 0, r);
}

void Form::resizeEvent(QResizeEvent*)
{
    // fit() comes first so that the handler draws on a canvas of the new size. Sizes set by
    // InitializeComponent() raise no Form_Resize, as loaded_ is still false then.
    fit();
    if (loaded_) dispatchEvent([this] { Form_Resize(); });
}

void Form::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && loaded_) {
        if (isActiveWindow())
            dispatchEvent([this] { Form_Activate(); });
        else
            dispatchEvent([this] { Form_Deactivate(); });
    }
}

// Raises the key handlers and reports whether one of them swallowed the key. Typing a plain "a"
// raises Form_KeyDown with 65, then Form_KeyPress with 97; a KeyCode set to 0 ends the key before
// Form_KeyPress.
bool Form::keyDown(QKeyEvent* e, bool press)
{
    // Puts the former scan code and time back on every way out. If a handler runs an event loop
    // and another key arrives in it, the outer handler still reads its own key afterwards.
    struct KeyOfEvent {
        Form& f;
        unsigned scan;
        unsigned long long time;
        ~KeyOfEvent()
        {
            f.keyScanCode_ = scan;
            f.keyTimestamp_ = time;
        }
    } before{*this, keyScanCode_, keyTimestamp_};
    keyScanCode_ = e->nativeScanCode();
    keyTimestamp_ = e->timestamp();
    int code = vbKeyCode(e->key());
    const int shift = shiftMask(e->modifiers());
    if (press) {
        dispatchEvent([&] { Form_KeyDown(code, shift); });
        // A key that vbKeyCode() does not know starts at 0, so a 0 counts as swallowed only when
        // the mapping gave something else.
        if (code == 0 && vbKeyCode(e->key()) != 0) return true;
        const QString t = e->text();
        if (!t.isEmpty() && t.at(0).unicode() != 0 && !(e->modifiers() & Qt::AltModifier)) {
            int ascii = t.at(0).unicode();
            dispatchEvent([&] { Form_KeyPress(ascii); });
            if (ascii == 0) return true;
        }
        return false;
    }
    dispatchEvent([&] { Form_KeyUp(code, shift); });
    return code == 0 && vbKeyCode(e->key()) != 0;
}

// Tells whether e is the key recorded in seen_, now passed from the widget seen_.last to its
// parent w. The address of an event can be reused, so type, time and key have to match too. For a
// text box in a frame, the frame matches first and becomes seen_.last, then the form matches. e
// must be a key event.
bool Form::passedOn(const QEvent* e, const QWidget* w) const
{
    const auto* k = static_cast<const QKeyEvent*>(e);
    return e == seen_.event && e->type() == seen_.type && k->timestamp() == seen_.timestamp &&
           k->key() == seen_.key && seen_.last && seen_.last->parentWidget() == w;
}

bool Form::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Expose && watched == windowHandle()) {
        // Exposures are rare (the first showing, a window above that goes): the whole window.
        if (windowHandle()->isExposed() && !canvas_.AutoRedraw()) invalidate(nullptr);
        return false;
    }
    if (keyPreview_ && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && watched != this) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Only this form's descendants in the same window count; the form's own keys come through
        // keyPressEvent(). Returning true below keeps the key from the control.
        if (w && w != this && w->window() == window() && isAncestorOf(w)) {
            if (passedOn(e, w)) { // the same key, passed on by a child that left it
                seen_.last = w;
                return false;
            }
            const auto* k = static_cast<const QKeyEvent*>(e);
            seen_ = {e, e->type(), k->timestamp(), k->key(), w};
            return keyDown(static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress);
        }
    }
    return QWidget::eventFilter(watched, e);
}

void Form::keyPressEvent(QKeyEvent* e)
{
    // The preview has handled this key already, so it is ignored and Qt may offer it to the form's
    // parent. With KeyPreview off, a key that a child leaves arrives here for the first time and
    // goes to keyDown().
    if (passedOn(e, this)) {
        e->ignore();
        return;
    }
    if (!keyDown(e, true)) QWidget::keyPressEvent(e);
}

void Form::keyReleaseEvent(QKeyEvent* e)
{
    if (passedOn(e, this)) {
        e->ignore();
        return;
    }
    if (!keyDown(e, false)) QWidget::keyReleaseEvent(e);
}

void Form::mousePressEvent(QMouseEvent* e)
{
    const double k = canvas_.pixelsPerUnit();
    const QPointF p = e->position();
    // Pixels divided by pixels per unit give canvas units: with k at 0.5, pixel 20 reports 40.
    dispatchEvent([&] { Form_MouseDown(buttonMask(e->button()), shiftMask(e->modifiers()), float(p.x() / k), float(p.y() / k)); });
}

void Form::mouseMoveEvent(QMouseEvent* e)
{
    const double k = canvas_.pixelsPerUnit();
    const QPointF p = e->position();
    // A move has no button of its own, so buttons(), the ones held down, is passed.
    dispatchEvent([&] { Form_MouseMove(buttonMask(e->buttons()), shiftMask(e->modifiers()), float(p.x() / k), float(p.y() / k)); });
}

void Form::mouseReleaseEvent(QMouseEvent* e)
{
    const double k = canvas_.pixelsPerUnit();
    const QPointF p = e->position();
    dispatchEvent([&] { Form_MouseUp(buttonMask(e->button()), shiftMask(e->modifiers()), float(p.x() / k), float(p.y() / k)); });
}

} // namespace forms
