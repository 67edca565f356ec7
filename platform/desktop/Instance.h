#pragma once
// Top-level windows in z-order and the instance marker, on the X display of $DISPLAY.
// Window handles here are X window ids (0 is none). Without a display there are no windows:
// every call gives 0, an empty text or false.
//
// The walk over the top-level windows sees the windows of the applications, not the frames a
// window manager puts around them: a frame stands for the client window inside it. Windows
// that are not managed (never mapped, or override-redirect) are part of the walk as they are.
#include "platform/gdi/gdi.h"

#include <QString>

namespace desktop {

// The window class of the marker: every build creates its marker with it and looks for it.
inline constexpr const char* kMarkerClass = "GrabboTextBox";

inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_CHILD = 5;

// Whether an X display could be opened.
bool hasDisplay();

// The root window of the display (0 without a display).
HWND GetDesktopWindow();

// GetWindow(GetDesktopWindow(), GW_CHILD): the topmost top-level window; GetWindow(w,
// GW_HWNDNEXT): the top-level window below w. 0 at the end, for another command, or for a
// window that is not a top-level window. The order is the stacking order of the moment the
// walk began (GW_CHILD takes it anew).
HWND GetWindow(HWND wnd, UINT cmd);

// The first direct child of `parent` after `childAfter` (0: from the first), topmost first,
// whose class is `className` (case-insensitive) and, when `windowName` is given, whose text
// is that text.
HWND FindWindowEx(HWND parent, HWND childAfter, const QString& className, const QString* windowName = nullptr);

// The window's text, at most maxChars - 1 characters (WM_GETTEXT with a buffer of maxChars).
QString GetWindowText(HWND wnd, int maxChars);

// The window's parent (0 for a top-level window and without a display).
HWND GetParentWindow(HWND wnd);

// The instance marker: an unmapped child window of `parent` (an X window of this process's
// main window) with the class kMarkerClass and the text. It lives until it is destroyed, its
// parent goes, or the process ends. 0 when it cannot be made.
HWND CreateMarkerWindow(HWND parent, const QString& text);
void DestroyMarkerWindow(HWND marker);

} // namespace desktop
