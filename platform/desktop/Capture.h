#pragma once
// What a screen capture reads of the desktop: the foreground window and its rectangles, the
// pointer's picture, and the state of every key. The real source reads the X server of
// $DISPLAY; tests put their own with setCaptureSource. Window handles of foreign windows are
// X window ids; key codes are the virtual-key codes 1..255 (letters, digits and the OEM keys by
// their place on a US keyboard, so a chord does not depend on the layout).
//
// Key states are read only to compare chords in memory: nothing here logs or keeps them.
//
// The overlays add what a full-screen window of this program needs that no window manager
// looks after: grabs of the keyboard and the pointer, staying the topmost window, the pointer's
// place (read and moved), the monitors, and one snapshot of the window tree.
#include "platform/desktop/WindowTree.h"
#include "platform/gdi/gdi.h"

#include <QImage>
#include <vector>

namespace desktop {

inline constexpr int VK_SNAPSHOT = 44;

// The pointer as a capture draws it.
struct PointerShot {
    bool showing = false; // false: no picture could be read
    POINT position{0, 0}; // screen position of the hot spot
    int hotX = 0, hotY = 0;
    QImage picture; // straight ARGB32
};

class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    // The active window (0 when there is none).
    virtual HWND GetForegroundWindow() = 0;
    // The window's rectangle on the screen, frame included; all 0 for a hidden or iconified
    // window or one that is gone.
    virtual RECT GetWindowRect(HWND wnd) = 0;
    // The size of the client area as (0, 0, width, height); all 0 as above.
    virtual RECT GetClientRect(HWND wnd) = 0;
    // The screen position of the client area's top-left pixel.
    virtual POINT ClientOrigin(HWND wnd) = 0;
    // Whether the window is maximised.
    virtual bool IsMaximized(HWND wnd) = 0;
    virtual PointerShot Pointer() = 0;
    // Bit 15 set while the key is down (any bit: down), as GetAsyncKeyState.
    virtual short GetAsyncKeyState(int vk) = 0;
    // Bit 0 the key's toggle (PrintScreen flips on every press), bit 15 down, as GetKeyState.
    virtual short GetKeyState(int vk) = 0;
    // Waits, at most about `maxMs`, until the window is no longer on the screen (the window
    // manager minimises asynchronously).
    virtual void waitUntilHidden(HWND wnd, int maxMs) = 0;
    // Waits, at most about `maxMs`, until the foreground window is no longer `previous`.
    virtual void waitForegroundChange(HWND previous, int maxMs) = 0;

    // Lets the screen catch up before it is read: the paints that wait (the place of a menu
    // that just closed) are done and drawn by the server.
    virtual void SettleScreen() = 0;

    // The pointer's position in screen pixels, and moving it there (as the user would); the
    // X server's are the forms layer's GetCursorPos and SetCursorPos.
    virtual POINT GetCursorPos() = 0;
    virtual void SetCursorPos(int x, int y) = 0;

    // Grabs of the keyboard and the pointer for one of this program's top-level windows (the
    // pointer at window level: the window's widgets keep their own clicks). false while the
    // server refuses: another program holds it, it is frozen, the window is not viewable yet.
    // A grab ends when the window unmaps; ReleaseGrabs ends both at once.
    virtual bool GrabKeyboard(HWND wnd) = 0;
    virtual bool GrabPointer(HWND wnd) = 0;
    virtual void ReleaseGrabs(HWND wnd) = 0;
    // Whether the window is the topmost mapped window of the screen; raising it to the top.
    virtual bool IsTopmost(HWND wnd) = 0;
    virtual void RaiseWindow(HWND wnd) = 0;

    // The window system's time now, in the clock of its input events (a key event with an
    // earlier time happened before this moment); 0 where there is no such clock.
    virtual unsigned long long ServerTime() = 0;

    // The monitors' rectangles in screen pixels (at least the virtual screen itself).
    virtual std::vector<RECT> Monitors() = 0;
    // The virtual-key code of the key with this native scan code (by its place, as above); 0
    // for none.
    virtual int VirtualKeyOfScanCode(unsigned scanCode) = 0;

    // The window tree as it stands: every top-level window in stacking order with its
    // children, rectangles, shapes and map states.
    virtual WindowTree SnapshotWindows() = 0;
};

// The source in use (the X server's unless a test put its own); never null.
CaptureSource& captureSource();
void setCaptureSource(CaptureSource* source); // nullptr: the X server's again

// Installs the screen for the drawing layer: a gdi::ScreenSource on the root window (XShm,
// XGetImage where the extension is missing) when a display exists and no other source is set,
// and device contexts for foreign windows: GetWindowDC / GetDC of the root window read the
// whole screen, GetDC of another window reads the screen at its client area. With a display
// it also gives the forms layer the other programs' windows and the stacking order
// (forms::setForeignWindows): WindowFromPoint then finds the window that lies on top. Once
// is enough.
void installScreen();

// The number of requests the desktop layer's X connection has sent so far (tests and
// benchmarks count what a step asks of the server); 0 without a display.
unsigned long requestsSent();

} // namespace desktop
