#pragma once
// A test pattern of known pixels as an X pixmap, for windows whose contents a capture must
// reproduce pixel for pixel. Include after GoogleTest (Xlib's macros clash with it).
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

} // namespace testing_support
