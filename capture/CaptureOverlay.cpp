#include "capture/CaptureOverlay.h"

#include "base/API.h"
#include "base/Art.h"
#include "base/modLanguage.h"
#include "capture/CaptureHost.h"
#include "capture/Captures.h"
#include "platform/desktop/Capture.h"
#include "platform/desktop/Instance.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/forms/Handles.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/GdiUser.h"

#include <QTimer>
#include <algorithm>
#include <climits>

namespace capture {
namespace {

int px(double twips) { return forms::twipsToPixels(twips); }

COLORREF rgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }

bool holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The squared distance from a point to a rectangle (0 inside).
long long distance2(const RECT& r, POINT p)
{
    const long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - (r.right - 1) : 0;
    const long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - (r.bottom - 1) : 0;
    return dx * dx + dy * dy;
}

} // namespace

// ---- the labels ---------------------------------------------------------------------------------

OverlayLabel::OverlayLabel(QWidget* parent, int leftTw, int topTw, int widthTw, int heightTw, bool border)
    : QLabel(parent)
{
    forms::setWindowless(this);
    setGeometry(px(leftTw), px(topTw), px(widthTw), px(heightTw));
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    if (border) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    }
}

void OverlayLabel::setCaption(const QString& c)
{
    caption_ = c;
    QString shown = c;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setText(shown);
}

// ---- the frame ----------------------------------------------------------------------------------

CaptureOverlay::CaptureOverlay(CaptureHost& host, Captures& captures, const QString& name)
    : forms::Form(nullptr), host_(host), captures_(captures), name_(name)
{
    setObjectName(name);
    // A window of its own over the whole screen, not managed, without frame or task bar
    // entry, above the others; it never takes the focus (it grabs the keyboard instead).
    setWindowFlags(Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::Tool);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The panel's labels are laid out in fixed pixels for the design font (8 points of a
    // narrow face): the language's face ("Arial") at 10 pixels fits them.
    QFont f = font();
    f.setPixelSize(10);
    setFont(f);
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

CaptureOverlay::~CaptureOverlay()
{
    Timer1.setEnabled(false);
    releaseInput();
    if (screenDC_) ReleaseDC(screenWnd_, screenDC_);
}

forms::PictureBox& CaptureOverlay::Helpa()
{
    touch();
    return *Helpa_;
}

OverlayLabel& CaptureOverlay::polog()
{
    touch();
    return *polog_;
}

OverlayLabel* CaptureOverlay::Label(int n)
{
    touch();
    return n >= 1 && n <= 4 ? Label_[n].data() : nullptr;
}

void CaptureOverlay::InitializeComponent()
{
    canvas().setScaleMode(forms::vbPixels);
    canvas().setBackColor(0xFFFFFF);
    setKeyPreview(true);
    Helpa_ = new forms::PictureBox(this);
    Helpa_->setBorderStyle(0);
    const QSize panel = panelSize();
    Helpa_->setGeometry(0, 0, px(panel.width()), px(panel.height()));
    Helpa_->onPaint = [this] {
        // The bump edge around the panel's whole window.
        API::DrawEdgeRect(Helpa_->hDC(), EDGE_BUMP, BF_SOFT | BF_RECT, -1, 0, 0, 0);
    };
    buildPanel();
}

forms::PictureBox* CaptureOverlay::makeMagnifier(int leftTw, int topTw)
{
    auto* e = new forms::PictureBox(Helpa_);
    e->setGeometry(px(leftTw), px(topTw), px(1695), px(1695));
    e->setScaleMode(forms::vbPixels);
    e->setAutoRedraw(true);
    e->setBackColor(0);
    EKRAN_ = e;
    return e;
}

void CaptureOverlay::openTexts()
{
    modLanguage::LngApplyFont(this);
    mkFace();
}

void CaptureOverlay::Form_Load()
{
    guard([&] {
        openTexts();
        setAutoRedraw(true);
        screenWnd_ = desktop::GetDesktopWindow();
        screenDC_ = GetWindowDC(screenWnd_);
        Move(0, 0, API::VirtScreenWidth(1) - 1, API::VirtScreenHeight(1) - 1);
        startValues();
        Helpa_->move(0, 0);
        const QImage pointer = pointerPicture();
        const QPoint hot = Art::ArtHotspot(pointer);
        setMouseIcon(pointer, hot.x(), hot.y());
        setMousePointer(forms::vbCustom);
        // The frozen picture: the whole screen, its last column and row included, as the
        // screen shows it once the paints that wait are done (the place of a menu that just
        // closed), before this window maps.
        desktop::captureSource().SettleScreen();
        BitBlt(hDC(), 0, 0, API::VirtScreenWidth(0), API::VirtScreenHeight(0), screenDC_, 0, 0, SRCCOPY);
        captures_.DrawCursor(hDC(), 0, 0);
        canvas().setPicture(canvas().Image());
        setAutoRedraw(false);
        // The broken lines of the frames leave the frozen picture (and the red line below the
        // yellow one) in their gaps.
        SetBkMode(hDC(), TRANSPARENT);
        Helpa_->Refresh();
        grabTicks_ = 0;
        keysSince_ = 0;
        Timer1.setEnabled(true);
    });
}

void CaptureOverlay::showOverlay()
{
    const bool opening = !isLoaded();
    Show();
    if (!opening || !isLoaded()) return;
    guard([&] {
        API::SetTopMost(hWnd(), 1);
        API::ForceForeground(hWnd());
        keepInFront();
    });
}

void CaptureOverlay::Form_Unload(int&)
{
    Timer1.setEnabled(false);
    releaseInput();
    if (screenDC_) {
        ReleaseDC(screenWnd_, screenDC_);
        screenDC_ = nullptr;
    }
}

void CaptureOverlay::hideEvent(QHideEvent* e)
{
    forms::Form::hideEvent(e);
    Timer1.setEnabled(false);
    releaseInput();
    // Hidden by anything but its own unload: it closes, so that the next Show opens it anew.
    QTimer::singleShot(0, this, [this] {
        if (isLoaded() && !isVisible()) Unload();
    });
}

void CaptureOverlay::Form_Paint() { guard([&] { onPaint(); }); }

void CaptureOverlay::Form_KeyDown(int& KeyCode, int Shift)
{
    if (keyTimestamp() != 0 && keyTimestamp() < keysSince_) return;
    guard([&] {
        struct Key {
            int& held;
            ~Key() { held = 0; }
        } key{eventKey_};
        eventKey_ = desktop::captureSource().VirtualKeyOfScanCode(keyScanCode());
        onKeyDown(KeyCode, Shift);
    });
}

void CaptureOverlay::Form_MouseDown(int Button, int Shift, float X, float Y)
{
    guard([&] { onMouseDown(Button, Shift, X, Y); });
}

void CaptureOverlay::Form_MouseMove(int Button, int Shift, float X, float Y)
{
    guard([&] { onMouseMove(Button, Shift, X, Y); });
}

void CaptureOverlay::Form_MouseUp(int Button, int Shift, float X, float Y)
{
    guard([&] { onMouseUp(Button, Shift, X, Y); });
}

bool CaptureOverlay::keyIsDown(int vk)
{
    return eventKey_ == vk || desktop::captureSource().GetAsyncKeyState(vk) != 0;
}

void CaptureOverlay::cancel() { Unload(); }

// ---- the timer ----------------------------------------------------------------------------------

void CaptureOverlay::Timer1_Timer()
{
    guard([&] {
        if (!isLoaded()) return;
        cursorPos = desktop::captureSource().GetCursorPos();
        keepInFront();
        if (!holdsInput() && ++grabTicks_ >= kGrabTicks) {
            grabFailed();
            return;
        }
        if (EKRAN_) {
            if (pulse <= 0 || pulse >= 250) pulseUp = !pulseUp;
            pulse = static_cast<vb::Integer>(pulse + (pulseUp ? 10 : -10));
            drawPulse();
        }
        const bool moved = cursorPos.x != lastCursor.x || cursorPos.y != lastCursor.y;
        if (!moved && !(EKRAN_ && refreshPending)) return;
        lastCursor = cursorPos;
        refreshPending = false;
        if (!EKRAN_) keepInFront();
        positionText();
        if (EKRAN_) magnifier();
        panelJump();
    });
}

void CaptureOverlay::drawPulse()
{
    forms::PictureBox& e = *EKRAN_;
    e.setDrawWidth(std::max(1, zoomFactor / 2));
    e.PSet(e.ScaleWidth() / 2, e.ScaleHeight() / 2, rgb(0, 255 - pulse, pulse));
    e.setDrawWidth(1);
}

void CaptureOverlay::magnifier()
{
    forms::PictureBox& e = *EKRAN_;
    // Black, then the area around the pointer as the window shows it (the frame included).
    e.Line(0, 0, e.Width(), e.Height(), 0, true, true);
    const int iw = e.innerWidth(), ih = e.innerHeight();
    const int zoom = std::max<int>(1, zoomFactor);
    StretchBlt(e.hDC(), 0, 0, iw, ih, hDC(), cursorPos.x - zoom / 2, cursorPos.y - zoom / 2, iw / zoom, ih / zoom,
               SRCCOPY);
    drawPulse();
}

QPoint CaptureOverlay::panelPlace(bool bottomRight)
{
    const int w = API::VirtScreenWidth(0), h = API::VirtScreenHeight(0);
    const int pw = Helpa_->width(), ph = Helpa_->height();
    const POINT corner = bottomRight ? POINT{w - 1, h - 1} : POINT{0, 0};
    const std::vector<RECT> monitors = desktop::captureSource().Monitors();
    const bool onMonitor = std::any_of(monitors.begin(), monitors.end(), [&](const RECT& m) { return holds(m, corner); });
    if (onMonitor || monitors.empty())
        return bottomRight ? QPoint(w - pw - 1, h - ph - 1) : QPoint(0, 0);
    // The corner lies in a dead area between monitors of unequal size: the same corner of the
    // nearest monitor, so that the panel stays in sight.
    const RECT m = *std::min_element(monitors.begin(), monitors.end(),
                                     [&](const RECT& a, const RECT& b) { return distance2(a, corner) < distance2(b, corner); });
    return bottomRight ? QPoint(m.right - pw - 1, m.bottom - ph - 1) : QPoint(m.left, m.top);
}

void CaptureOverlay::panelJump()
{
    const HWND at = WindowFromPoint(cursorPos);
    if (!at || (at != Helpa_->hWnd() && !(EKRAN_ && at == EKRAN_->hWnd()))) return;
    const QPoint home = panelPlace(false);
    Helpa_->move(Helpa_->x() != home.x() ? home : panelPlace(true));
    redrawAfterJump();
}

// ---- staying in front, the grabs ----------------------------------------------------------------

void CaptureOverlay::keepInFront()
{
    desktop::CaptureSource& src = desktop::captureSource();
    const HWND me = hWnd();
    if (!src.IsTopmost(me)) {
        src.RaiseWindow(me);
        keyboardHeld_ = pointerHeld_ = false; // and grab again
    }
    if (!holdsInput()) tryGrab();
}

void CaptureOverlay::tryGrab()
{
    desktop::CaptureSource& src = desktop::captureSource();
    if (!keyboardHeld_) {
        keyboardHeld_ = src.GrabKeyboard(hWnd());
        if (keyboardHeld_) {
            // Keys pressed before the keyboard was ours (the chord that opened the overlay, still
            // on its way to the main window) are not the overlay's.
            if (!keysSince_) keysSince_ = src.ServerTime();
            grabKeyboard(); // Qt routes the keys to this window
        }
    }
    if (!pointerHeld_) pointerHeld_ = src.GrabPointer(hWnd());
}

void CaptureOverlay::releaseInput()
{
    if (QWidget::keyboardGrabber() == this) releaseKeyboard();
    desktop::captureSource().ReleaseGrabs(hWnd());
    keyboardHeld_ = pointerHeld_ = false;
}

void CaptureOverlay::abandon()
{
    Timer1.setEnabled(false);
    releaseInput();
    if (isLoaded()) Unload();
}

void CaptureOverlay::grabFailed()
{
    abandon();
    forms::MsgBox(modLanguage::LngText(8, modLanguage::LngFormIndex(QStringLiteral("FrmReg"))), forms::vbExclamation);
}

void CaptureOverlay::invalidateFrame(int l, int t, int r, int b)
{
    const HWND me = hWnd();
    const RECT strips[4] = {
        {l - 2, t - 2, r + 2, t + 2},
        {l - 2, t - 2, l + 2, b + 2},
        {r - 2, t - 2, r + 2, b + 2},
        {l - 2, b - 2, r + 2, b + 2},
    };
    for (const RECT& s : strips) RedrawWindow(me, &s, nullptr, RDW_INVALIDATE);
}

// ---- the shot -----------------------------------------------------------------------------------

void CaptureOverlay::playShotSound() { host_.PlaySound(2); }

void CaptureOverlay::clearForShot()
{
    Helpa_->hide();
    canvas().Cls();
}

forms::PictureBox& CaptureOverlay::sizeTempPic(int widthPx, int heightPx)
{
    forms::PictureBox& tp = host_.documents().tempPic();
    tp.setHeight(static_cast<double>(heightPx) * forms::Screen::TwipsPerPixelY);
    tp.setWidth(static_cast<double>(widthPx) * forms::Screen::TwipsPerPixelX);
    tp.setPicture(QImage());
    return tp;
}

void CaptureOverlay::finishShot()
{
    captures_.NewDocFromTemp(true);
    Helpa_->show();
    Unload();
}

} // namespace capture
