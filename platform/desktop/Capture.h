#pragma once
// What a screen capture reads of the desktop: the foreground window and its rectangles, the
// pointer's picture, and the state of every key. The real source reads the X server of
// $DISPLAY; tests put their own with setCaptureSource. Window handles of foreign windows are
// X window ids; key codes are the virtual-key codes 1..255 (letters, digits and the OEM keys by
// their place on a US keyboard, so a chord does not depend on the layout).
//
// Key states are read only to compare chords in memory: nothing here logs or keeps them.
#include "platform/gdi/gdi.h"

#include <QImage>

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
};

// The source in use (the X server's unless a test put its own); never null.
CaptureSource& captureSource();
void setCaptureSource(CaptureSource* source); // nullptr: the X server's again

// Installs the screen for the drawing layer: a gdi::ScreenSource on the root window (XShm,
// XGetImage where the extension is missing) when a display exists and no other source is set,
// and device contexts for foreign windows: GetWindowDC / GetDC of the root window read the
// whole screen, GetDC of another window reads the screen at its client area. Once is enough.
void installScreen();

// The number of requests the desktop layer's X connection has sent so far (tests and
// benchmarks count what a step asks of the server); 0 without a display.
unsigned long requestsSent();

} // namespace desktop
