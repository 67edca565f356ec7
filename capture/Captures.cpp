#include "capture/Captures.h"

#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Instance.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <QImage>
#include <array>
#include <utility>

namespace capture {
namespace {

// The screen's size in pixels (the clamps treat it as the area from (0, 0)).
int screenWidth()
{
    const RECT r = desktop::VirtualScreen();
    return r.right - r.left;
}
int screenHeight()
{
    const RECT r = desktop::VirtualScreen();
    return r.bottom - r.top;
}

bool allZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// A device context released on every path.
class HeldDC {
public:
    HeldDC(HWND wnd, HDC dc) : wnd_(wnd), dc_(dc) {}
    ~HeldDC()
    {
        if (dc_) ReleaseDC(wnd_, dc_);
    }
    HeldDC(const HeldDC&) = delete;
    HeldDC& operator=(const HeldDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND wnd_;
    HDC dc_;
};

// Empties tempPic and sizes it to w x h pixels (its container measures in twips).
void prepareTemp(forms::PictureBox& tp, int w, int h)
{
    tp.setPicture(QImage());
    tp.setWidth(static_cast<double>(w) * forms::Screen::TwipsPerPixelX);
    tp.setHeight(static_cast<double>(h) * forms::Screen::TwipsPerPixelY);
}

// The rewrite rows, in order.
const std::array<std::pair<const char*, const char*>, 23> kRewrite = {{
    {"+17+", "+Ctrl+"}, {"+16+", "+Shift+"}, {"+18+", "+Alt+"},  {"+160+", "+"},  {"+161+", "+"},
    {"+162+", "+"},     {"+163+", "+"},      {"+164+", "+"},     {"+165+", "+"},  {"+97+", "+49+"},
    {"+98+", "+50+"},   {"+99+", "+51+"},    {"+100+", "+52+"},  {"+101+", "+53+"}, {"+102+", "+54+"},
    {"+103+", "+55+"},  {"+104+", "+56+"},   {"+105+", "+57+"},  {"+96+", "+48+"},  {"+109+", "+189+"},
    {"+107+", "+187+"}, {"+1+", "+"},        {"+2+", "+"},
}};

// The tool chords (only while Main is in front) and their Tools menu items.
const std::array<std::pair<const char*, const char*>, 12> kToolChords = {{
    {"+Ctrl+49+", "mInstrKar"},   {"+Ctrl+50+", "mInstrLastik"}, {"+Ctrl+51+", "mInstrPipet"},
    {"+Ctrl+52+", "mInstrLin"},   {"+Ctrl+53+", "mInstrElips"},  {"+Ctrl+54+", "mInstrPram"},
    {"+Ctrl+55+", "mInstrSel"},   {"+Ctrl+56+", "mInstrText"},   {"+Ctrl+57+", "mInstrZaliv"},
    {"+Ctrl+48+", "mInstrRazm"},  {"+Ctrl+189+", "mInstrSpray"}, {"+Ctrl+187+", "mInstrShtamp"},
}};

// The capture chords (whatever window is in front).
const std::array<std::pair<const char*, int>, 6> kCaptureChords = {{
    {"+Shift+Ctrl+70+", kAllScreen}, {"+Shift+Ctrl+65+", kActWindow}, {"+Shift+Ctrl+87+", kWindow},
    {"+Shift+Ctrl+82+", kRegion},    {"+Shift+Ctrl+67+", kActWClient}, {"+Shift+Ctrl+66+", kFreeReg},
}};

// Runs a step of the poller; what it throws is dropped and the next step runs.
template <class F> void ignoring(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace

// ---- direct captures ----------------------------------------------------------------------

void Captures::DrawCursor(HDC target, int originX, int originY)
{
    if (!host_.optCursor()) return;
    const desktop::PointerShot p = desktop::captureSource().Pointer();
    if (!p.showing || p.picture.isNull()) return;
    HICON icon = gdi::createIcon(p.picture, p.hotX, p.hotY, true);
    if (!icon) return;
    DrawIcon(target, p.position.x - originX - p.hotX, p.position.y - originY - p.hotY, icon);
    DestroyCursor(icon);
}

document::frmRis* Captures::NewDocFromTemp(bool allScreenOrder)
{
    document::frmRis* doc = document::frmRis::NewDocFromTemp(host_.documents());
    auto restoredSize = [doc] {
        if (doc->WindowState() == forms::vbMinimized) {
            doc->setHeight(3375);
            doc->setWidth(3750);
        }
    };
    if (allScreenOrder) restoredSize();
    doc->setcX = 0;
    doc->Show();
    if (!allScreenOrder) restoredSize();
    return doc;
}

void Captures::subAllScr()
{
    try {
        desktop::captureSource().SettleScreen();
        const HWND desk = desktop::GetDesktopWindow();
        HeldDC dc(desk, GetWindowDC(desk));
        const int w = screenWidth(), h = screenHeight();
        if (!dc.get() || w <= 0 || h <= 0) return;
        host_.PlaySound(2);
        forms::PictureBox& tp = host_.documents().tempPic();
        tp.setBackColor(static_cast<uint32_t>(host_.documents().Clr2()));
        tp.setWidth(static_cast<double>(w) * forms::Screen::TwipsPerPixelX);
        tp.setHeight(static_cast<double>(h) * forms::Screen::TwipsPerPixelY);
        tp.setPicture(QImage());
        BitBlt(tp.hDC(), 0, 0, w, h, dc.get(), 0, 0, SRCCOPY);
        DrawCursor(tp.hDC(), 0, 0);
        NewDocFromTemp(true);
    } catch (...) {
        // the whole-screen capture ends silently
    }
}

void Captures::changeForeground(HWND previous)
{
    const HWND second = desktop::GetWindow(desktop::GetWindow(desktop::GetDesktopWindow(), desktop::GW_CHILD),
                                           desktop::GW_HWNDNEXT);
    desktop::ForceForeground(second);
    desktop::captureSource().waitForegroundChange(previous, 500);
}

void Captures::subActWindow()
{
    desktop::CaptureSource& src = desktop::captureSource();
    src.SettleScreen();
    HWND w = src.GetForegroundWindow();
    RECT r = src.GetWindowRect(w);
    if (allZero(r)) {
        changeForeground(w);
        w = src.GetForegroundWindow();
        r = src.GetWindowRect(w);
    }
    const HWND desk = desktop::GetDesktopWindow();
    HeldDC dc(desk, GetDC(desk));
    if (!dc.get()) vb::Raise(vb::errInvalidCall, QStringLiteral("subActWindow"));
    // Clamped to the screen. The 4-pixel trim of a maximised window is left out: the window
    // manager's frame does not reach past the screen, and the trim would cut real pixels.
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > screenWidth()) r.right = screenWidth();
    if (r.bottom > screenHeight()) r.bottom = screenHeight();
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return; // nothing of it on the screen: no document
    host_.PlaySound(2);
    forms::PictureBox& tp = host_.documents().tempPic();
    tp.setPicture(QImage());
    tp.setHeight(static_cast<double>(height) * forms::Screen::TwipsPerPixelY);
    tp.setWidth(static_cast<double>(width) * forms::Screen::TwipsPerPixelX);
    tp.setBackColor(static_cast<uint32_t>(host_.documents().Clr2()));
    BitBlt(tp.hDC(), 0, 0, width, height, dc.get(), r.left, r.top, SRCCOPY);
    DrawCursor(tp.hDC(), r.left, r.top);
    NewDocFromTemp();
}

void Captures::subActWindowClient()
{
    desktop::CaptureSource& src = desktop::captureSource();
    src.SettleScreen();
    HWND w = src.GetForegroundWindow();
    RECT c = src.GetClientRect(w);
    if (allZero(c)) {
        changeForeground(w);
        w = src.GetForegroundWindow();
        c = src.GetClientRect(w);
    }
    if (!w) return;
    HeldDC dc(w, GetDC(w));
    if (!dc.get()) vb::Raise(vb::errInvalidCall, QStringLiteral("subActWindowClient"));
    POINT o{0, 0};
    GetDCOrgEx(dc.get(), &o);
    int width = c.right, height = c.bottom;
    if (o.x + width > screenWidth()) width = screenWidth() - o.x;
    if (o.y + height > screenHeight()) height = screenHeight() - o.y;
    // Left of or above the screen: only the part on the screen is taken.
    const int offX = o.x < 0 ? -o.x : 0, offY = o.y < 0 ? -o.y : 0;
    width -= offX;
    height -= offY;
    if (width <= 0 || height <= 0) return;
    host_.PlaySound(2);
    forms::PictureBox& tp = host_.documents().tempPic();
    prepareTemp(tp, width, height);
    BitBlt(tp.hDC(), 0, 0, width, height, dc.get(), offX, offY, SRCCOPY);
    DrawCursor(tp.hDC(), o.x + offX, o.y + offY);
    NewDocFromTemp();
}

// ---- commands -----------------------------------------------------------------------------

void Captures::runKind(int kind)
{
    switch (kind) {
    case kAllScreen: subAllScr(); break;
    case kActWindow: subActWindow(); break;
    case kActWClient: subActWindowClient(); break;
    case kRegion:
    case kWindow:
    case kFreeReg: host_.ShowOverlay(kind); break;
    default: break;
    }
}

void Captures::command(int kind)
{
    if (host_.optMinimize()) {
        host_.MinimizeMain();
        if (kind == kActWindow || kind == kActWClient) {
            const HWND before = desktop::captureSource().GetForegroundWindow();
            desktop::ForceForeground(desktop::GetWindow(desktop::GetDesktopWindow(), desktop::GW_CHILD));
            desktop::captureSource().waitForegroundChange(before, 500);
        }
    }
    forms::Timer& tim = host_.Tim();
    tim.setEnabled(false);
    const double delay = vb::CDbl(host_.DelayText());
    if (delay != 0) {
        captureKind = static_cast<vb::Integer>(kind);
        tim.setInterval(static_cast<int>(host_.CaptureDelay()));
        tim.setEnabled(true);
    } else {
        runKind(kind);
    }
}

void Captures::TBCapture_BtnClick(int nom)
{
    host_.PlaySound(3);
    static const int byButton[7] = {0, kAllScreen, kActWindow, kWindow, kRegion, kActWClient, kFreeReg};
    if (nom >= 1 && nom <= 6) command(byButton[nom]);
}

void Captures::Tim_Timer()
{
    // A picture being opened holds tempPic while its box is up: the delayed capture comes a
    // moment after the open has finished.
    if (host_.PictureBeingOpened()) {
        host_.Tim().setInterval(kBusyRetryMs);
        return;
    }
    struct Off {
        forms::Timer& t;
        ~Off() { t.setEnabled(false); }
    } off{host_.Tim()};
    runKind(captureKind);
}

void Captures::txtTime_Change(QString& text)
{
    if (vb::Val(text) < 0) text = QStringLiteral("0");
    if (host_.optMilSec() == 1) {
        if (vb::Val(text) > 60000) text = QStringLiteral("60000");
        host_.CaptureDelay() = vb::CLng(vb::Val(text));
    } else {
        if (vb::Val(text) > 60) text = QStringLiteral("60");
        host_.CaptureDelay() = vb::CLng(vb::Val(text) * 1000);
    }
}

// ---- the hotkey poller --------------------------------------------------------------------

QString Captures::BuildChord()
{
    desktop::CaptureSource& src = desktop::captureSource();
    QString chord;
    for (int k = 1; k <= 255; ++k)
        if (src.GetAsyncKeyState(k) != 0) chord += QLatin1Char('+') + QString::number(k);
    return chord + QLatin1Char('+');
}

QString Captures::RewriteChord(QString chord)
{
    for (const auto& [from, to] : kRewrite) {
        // Every occurrence, left to right; a replacement's closing "+" starts no new match of
        // the same row (as a plain replace-all does).
        chord.replace(QLatin1String(from), QLatin1String(to));
    }
    return chord;
}

void Captures::printScreen()
{
    desktop::CaptureSource& src = desktop::captureSource();
    const vb::Integer state = static_cast<vb::Integer>(src.GetKeyState(desktop::VK_SNAPSHOT));
    if (state == host_.snapKeyState() || src.GetAsyncKeyState(desktop::VK_SNAPSHOT) == 0) return;
    host_.snapKeyState() = state;
    // While a picture is being opened, tempPic is its: the press is dropped.
    if (host_.PictureBeingOpened()) return;
    const QImage picture = forms::Clipboard::GetData();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return; // no picture: no document
    host_.PlaySound(2);
    forms::PictureBox& tp = host_.documents().tempPic();
    tp.setAutoSize(true);
    tp.setPicture(picture);
    tp.setAutoSize(false);
    document::frmRis* doc = document::frmRis::NewDocFromTemp(host_.documents());
    doc->IndividName = QString();
    doc->setcX = static_cast<vb::Long>(tp.Width() / forms::Screen::TwipsPerPixelX);
    doc->setcY = static_cast<vb::Long>(tp.Height() / forms::Screen::TwipsPerPixelY);
    doc->Show();
}

void Captures::tmrKeys_Timer()
{
    // A sound's message box runs a nested loop while the timer keeps firing: no tick inside a
    // tick.
    if (polling_) return;
    polling_ = true;
    struct Done {
        bool& b;
        ~Done() { b = false; }
    } done{polling_};

    QString chord = QStringLiteral("+");
    ignoring([&] { chord = RewriteChord(BuildChord()); });
    if (chord == lastChord) return;
    lastChord = chord;
    ignoring([&] { printScreen(); });
    bool front = false;
    ignoring([&] { front = host_.MainIsForeground(); });
    if (front) {
        ignoring([&] {
            for (const auto& [keys, item] : kToolChords)
                if (chord == QLatin1String(keys)) host_.ClickMenu(QString::fromLatin1(item));
            if (chord == QLatin1String("+Ctrl+219+")) {
                const int v = host_.PenWidthValue() - 1;
                host_.setPenWidthValue(v >= host_.PenWidthMin() ? v : host_.PenWidthValue());
            } else if (chord == QLatin1String("+Ctrl+221+")) {
                const int v = host_.PenWidthValue() + 1;
                host_.setPenWidthValue(v <= host_.PenWidthMax() ? v : host_.PenWidthValue());
            }
        });
    }
    // A capture chord that comes while a picture is being opened is dropped: tempPic is the
    // open's until its document has taken the picture.
    ignoring([&] {
        if (host_.PictureBeingOpened()) return;
        for (const auto& [keys, kind] : kCaptureChords)
            if (chord == QLatin1String(keys)) command(kind);
    });
    ignoring([&] { host_.SelMnu(); });
}

} // namespace capture
