#pragma once
// One item of a property of an X window, read on a display connection of its own. Include
// after GoogleTest and Qt (Xlib's macros clash with them).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testing_support {

// The first 32-bit item of the property `name` of type `type` on the window (0: the root
// window); 0 when the display, the window or the property is missing.
inline unsigned long windowProperty(unsigned long window, const char* name, Atom type)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    Atom got;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long result = 0;
    const Window w = window ? static_cast<Window>(window) : DefaultRootWindow(d);
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, type, &got, &format, &n, &after, &data) ==
            Success &&
        data && n == 1)
        result = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    XCloseDisplay(d);
    return result;
}

} // namespace testing_support
