#pragma once
// The desktop, first piece: bringing a window to the front, keeping it above the others, and
// the size of the virtual screen. Handles are those of the forms layer (our windows) or X
// window ids (foreign windows). X types stay inside the .cpp files.
#include "platform/gdi/gdi.h"

namespace desktop {

// Makes the window the active one: _NET_ACTIVE_WINDOW to the window manager (as a pager
// would, so focus-stealing prevention lets it through), or, when no window manager runs,
// raise and focus. Our own windows are also raised and activated through Qt. A window that no
// window manager looks after (override-redirect) is only raised. A failure (a window that is
// gone, no display) changes nothing and reports nothing.
void ForceForeground(HWND wnd);

// Keeps the window above all others (_NET_WM_STATE_ABOVE) or takes that back; its position
// and size stay. Without a window manager, and for a window no window manager looks after, on
// top raises the window.
void SetTopMost(HWND wnd, bool onTop);
// What SetTopMost last asked for a window of ours.
bool IsTopMost(HWND wnd);

// The virtual screen (the bounding box of all monitors) in pixels: the root window's size on
// an X display, Qt's virtual geometry without one.
RECT VirtualScreen();
// Tests fix the virtual screen (nullptr: the real one again).
void setVirtualScreenOverride(const RECT* rc);

} // namespace desktop
