#pragma once
// The captures of the main window: the whole screen, the active window and its client area,
// the six capture commands with the delay timer `Tim`, the delay box's handler, and the hotkey
// poller `tmrKeys` with the PrintScreen watcher. Every capture ends in NewDocFromTemp: the
// picture stands in tempPic and a new document window takes it when it loads.
//
// Each capture takes its own device context of the screen and releases it before it returns,
// on every path; nothing is shared with the overlays. Each lets the screen settle first (the
// place of a menu that just closed is painted again), so that what it reads is what shows.
#include "capture/CaptureHost.h"

#include <QString>

namespace document {
class frmRis;
}

namespace capture {

// captureKind values (the menu's commands).
enum Kind : int {
    kAllScreen = 1,
    kRegion = 2,
    kWindow = 3,
    kActWindow = 4,
    kActWClient = 5,
    kFreeReg = 6,
};

class Captures {
public:
    explicit Captures(CaptureHost& host) : host_(host) {}

    // ---- direct captures ------------------------------------------------------------------
    // The whole virtual screen from (0, 0). Errors end it without a message.
    void subAllScr();
    // The foreground window with its frame, clamped to the screen. Errors pass to the caller.
    void subActWindow();
    // The foreground window's client area, the part of it on the screen. Errors pass on.
    void subActWindowClient();
    // The pointer into a freshly captured picture whose top-left pixel is at screen (x, y);
    // only with the option "Cursor".
    void DrawCursor(HDC target, int originX, int originY);
    // A new document from tempPic. allScreenOrder: the window loads at the WindowState read,
    // before setcX is set and before Show (as the whole-screen capture does it).
    document::frmRis* NewDocFromTemp(bool allScreenOrder = false);

    // ---- commands -------------------------------------------------------------------------
    // The command of a kind: minimise when the option is on, cancel a waiting capture, then
    // capture at once (delay text 0) or arm Tim with CaptureDelay.
    void command(int kind);
    void mAllScreen_Click() { command(kAllScreen); }
    void mActWindow_Click() { command(kActWindow); }
    void mWindow_Click() { command(kWindow); }
    void mRegion_Click() { command(kRegion); }
    void mActWClient_Click() { command(kActWClient); }
    void mFreeReg_Click() { command(kFreeReg); }
    // The capture toolbar: the click sound, then the command of the button (1-based, in the
    // toolbar's order).
    void TBCapture_BtnClick(int nom);
    // The delayed capture: the stored kind, then Tim off, on every path.
    void Tim_Timer();
    // The delay box: clamps the text (0..60000 ms or 0..60 s) and sets CaptureDelay.
    void txtTime_Change(QString& text);
    // How soon a delayed capture that found a picture being opened tries again.
    static constexpr int kBusyRetryMs = 100;
    // Runs the capture of a kind now.
    void runKind(int kind);

    // ---- the hotkey poller ----------------------------------------------------------------
    void tmrKeys_Timer();
    // "+k1+k2+...+" of the keys held (ascending codes).
    static QString BuildChord();
    // The chord's final form after the rewrite table.
    static QString RewriteChord(QString chord);

    vb::Integer captureKind = 0;
    QString lastChord;

private:
    void changeForeground(HWND previous);
    void printScreen();
    CaptureHost& host_;
    bool polling_ = false;
};

} // namespace capture
