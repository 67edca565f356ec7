/*
 * Fills a borderless window with a copy of the active document's picture and handles its dragging
 * and closing. Form_Load sizes the window, takes the copy, places it and starts Timer1. Presses
 * seen by the form or the picture collect in latched_; on a tick chord() joins them with the
 * polled key states, and Timer1_Timer decides from that text whether to unload. Mouse events on
 * the picture pass through raiseMouse to the pic_ handlers, which share the drag anchor in dragX
 * and dragY.
 */
#include "app/frmFulScr.h"

#include "app/SaveTarget.h"
#include "base/API.h"
#include "document/DocumentHost.h"
#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/forms/Events.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Halves go to the even neighbour under the default rounding mode: 560.5 gives 560, 561.5 gives
// 562.
int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

int buttonOf(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }

// A press or release passes the one button that changed, a move the mask of buttons held, so
// pic_MouseMove tests a bit where the others compare values.
void raiseMouse(const std::function<void(int, int, float, float)>& h, QMouseEvent* e, int buttons)
{
    if (!h) return;
    const QPointF at = e->position();
    forms::dispatchEvent([&] { h(buttons, forms::shiftMask(e->modifiers()), float(at.x()), float(at.y())); });
}

} // namespace

void FullScreenPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, picture);
}

void FullScreenPicture::mousePressEvent(QMouseEvent* e) { raiseMouse(onMouseDown, e, buttonOf(e->button())); }
void FullScreenPicture::mouseMoveEvent(QMouseEvent* e) { raiseMouse(onMouseMove, e, forms::buttonMask(e->buttons())); }
void FullScreenPicture::mouseReleaseEvent(QMouseEvent* e) { raiseMouse(onMouseUp, e, buttonOf(e->button())); }

frmFulScr::frmFulScr(document::DocumentHost& host, QWidget* parent) : forms::Form(parent), host_(host)
{
    setObjectName(QStringLiteral("frmFulScr"));
    // No border, off the taskbar, and not placed by the window manager: it covers the root.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

frmFulScr::~frmFulScr() { Timer1.setEnabled(false); }

FullScreenPicture* frmFulScr::pic() { touch(); return pic_; }

void frmFulScr::InitializeComponent()
{
    canvas().setScaleMode(forms::vbPixels);
    canvas().setAutoRedraw(true);
    pic_ = new FullScreenPicture(this);
    pic_->setObjectName(QStringLiteral("pic"));
    pic_->onMouseDown = [this](int b, int s, float x, float y) { pic_MouseDown(b, s, x, y); };
    pic_->onMouseMove = [this](int b, int s, float x, float y) { pic_MouseMove(b, s, x, y); };
    pic_->onMouseUp = [this](int b, int s, float x, float y) { pic_MouseUp(b, s, x, y); };
}

int frmFulScr::innerW() const { return width(); }
int frmFulScr::innerH() const { return height(); }
bool frmFulScr::larger() const
{
    // One side is enough: a picture wider than the window but lower can be dragged, though only
    // sideways.
    return pic_ && (pic_->picture.width() > innerW() || pic_->picture.height() > innerH());
}

void frmFulScr::Form_Load()
{
    canvas().setBackColor(uint32_t(host_.Clr2()));
    // The size comes first, because the centring below reads it through innerW and innerH.
    Move(0, 0, API::VirtScreenWidth(1), API::VirtScreenHeight(1));
    // The picture as the user sees it (a floating selection at its place), copied once.
    if (document::frmRis* doc = host_.ActiveDocument()) {
        SaveTarget target(*doc);
        if (forms::PictureBox* shown = target.picture()) pic_->picture = shown->Image();
    }
    const int w = pic_->picture.width(), h = pic_->picture.height();
    offX = 0;
    offY = 0;
    // A side that fits is centred: 800 in 1920 gives 560. A larger side starts at 0, showing the
    // left or top edge.
    if (w <= innerW()) offX = roundHalfEven((innerW() - w) / 2.0);
    if (h <= innerH()) offY = roundHalfEven((innerH() - h) / 2.0);
    pic_->setGeometry(offX, offY, w, h);
    // Presses kept from before the load must not close the view at its first tick.
    latched_.clear();
    Timer1.setEnabled(true);
}

void frmFulScr::Form_Unload(int& Cancel)
{
    (void)Cancel;
    Timer1.setEnabled(false);
}

// The view's own presses stand for "pressed since the last query".
void frmFulScr::Form_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode > 0 && KeyCode < 256) latch(KeyCode);
}

void frmFulScr::Form_MouseDown(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    (void)X;
    (void)Y;
    // These button numbers equal the virtual-key codes of the same buttons, so they share latched_
    // with the keys.
    if (Button == 1 || Button == 2 || Button == 4) latch(Button);
}

QString frmFulScr::chord()
{
    desktop::CaptureSource& keys = desktop::captureSource();
    QString c;
    // The rising scan fixes the order of the text, so left button with F4 gives "+1+115", which
    // matches neither exception and closes the view.
    for (int vk = 1; vk <= 255; ++vk)
        if (keys.GetAsyncKeyState(vk) != 0 || latched_.count(vk)) c += u'+' + QString::number(vk);
    latched_.clear();
    return c;
}

void frmFulScr::Timer1_Timer()
{
    const QString c = chord();
    if (c.isEmpty() || c == QLatin1String("+1") || c == QLatin1String("+115")) return;
    Unload();
}

void frmFulScr::pic_MouseDown(int Button, int Shift, float X, float Y)
{
    Form_MouseDown(Button, Shift, X, Y);
    if (Button == 1 && larger()) {
        // The anchor is in the picture's own coordinates.
        dragX = roundHalfEven(X);
        dragY = roundHalfEven(Y);
    }
}

void frmFulScr::pic_MouseMove(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    if (larger()) pic_->setCursor(Qt::SizeAllCursor);
    // A dragX of -10 means no drag is under way.
    if (!(Button & 1) || dragX == -10) return;
    const int w = pic_->picture.width(), h = pic_->picture.height();
    // With the picture at -100, the anchor at 50 and the pointer at 70, the new left edge is -80.
    int newX = roundHalfEven(pic_->x() + X - dragX);
    int newY = roundHalfEven(pic_->y() + Y - dragY);
    if (newX > 0) newX = 0;
    if (newY > 0) newY = 0;
    if (w + newX < innerW()) newX = innerW() - w;
    if (h + newY < innerH()) newY = innerH() - h;
    // This must follow the limits above, which suit only a side larger than the window: 3000 in
    // 1920 moves between -1080 and 0, while a smaller side returns to its centre.
    if (w <= innerW()) newX = roundHalfEven((innerW() - w) / 2.0);
    if (h <= innerH()) newY = roundHalfEven((innerH() - h) / 2.0);
    pic_->move(newX, newY);
    offX = newX;
    offY = newY;
    pic_->update();
}

void frmFulScr::pic_MouseUp(int Button, int Shift, float X, float Y)
{
    (void)Button;
    (void)Shift;
    (void)X;
    (void)Y;
    dragX = -10;
}
