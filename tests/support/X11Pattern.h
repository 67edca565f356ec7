#pragma once
// A test pattern of known pixels as an X pixmap, for windows whose contents a capture must
// reproduce pixel for pixel, and the windows and grabs of a second client. Include after
// GoogleTest (Xlib's macros clash with it).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>

namespace testing_support {

// Sets the window's background to a w x h pixmap of pattern(x, y) (0xRRGGBB).
template <class Pattern>
void setPatternBackground(Display* d, Window win, int w, int h, Pattern pattern)
{
    const int s = DefaultScreen(d);
    Pixmap pm = XCreatePixmap(d, win, static_cast<unsigned>(w), static_cast<unsigned>(h), DefaultDepth(d, s));
    XImage* img = XCreateImage(d, DefaultVisual(d, s), DefaultDepth(d, s), ZPixmap, 0,
                               static_cast<char*>(std::malloc(static_cast<size_t>(w) * h * 4)), w, h, 32, 0);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) XPutPixel(img, c, r, pattern(c, r));
    GC gc = XCreateGC(d, pm, 0, nullptr);
    XPutImage(d, pm, gc, img, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(d, gc);
    XDestroyImage(img);
    XSetWindowBackgroundPixmap(d, win, pm);
    XFreePixmap(d, pm);
}

// A window of another client (the test's second connection) with a pattern background: at
// (x, y) of `parent`, override-redirect when asked (then no window manager moves it), with a
// border, or InputOnly (no pattern). Mapped unless told; the server has it when this returns.
template <class Pattern>
Window makePatternWindow(Display* d, Window parent, int x, int y, int w, int h, Pattern pattern,
                         bool overrideRedirect = false, int border = 0, bool map = true)
{
    XSetWindowAttributes a{};
    a.override_redirect = overrideRedirect ? True : False;
    a.border_pixel = 0x808080;
    const Window win = XCreateWindow(d, parent, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                     static_cast<unsigned>(border), CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBorderPixel, &a);
    setPatternBackground(d, win, w, h, pattern);
    if (map) XMapRaised(d, win);
    XSync(d, False);
    return win;
}

inline Window makeInputOnlyWindow(Display* d, Window parent, int x, int y, int w, int h)
{
    XSetWindowAttributes a{};
    const Window win = XCreateWindow(d, parent, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 0,
                                     InputOnly, CopyFromParent, 0, &a);
    XMapRaised(d, win);
    XSync(d, False);
    return win;
}

// Whether some other client holds the keyboard: this connection's own grab of it is refused.
// (When it is not, the grab just made is let go again at once.)
inline bool keyboardHeldElsewhere(Display* d)
{
    const int r = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (r == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    return r == AlreadyGrabbed || r == GrabFrozen;
}

inline bool pointerHeldElsewhere(Display* d)
{
    const int r = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                               None, CurrentTime);
    if (r == GrabSuccess) XUngrabPointer(d, CurrentTime);
    XSync(d, False);
    return r == AlreadyGrabbed || r == GrabFrozen;
}

} // namespace testing_support
