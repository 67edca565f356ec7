#pragma once
// The root window's wallpaper as the tests leave it: after a test that set one, the root gets
// the server's default background back and no property names a pixmap. Include after
// GoogleTest and Qt (Xlib's macros clash with them).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "tests/support/X11Props.h"

namespace testing_support {

// Frees a pixmap that both _XROOTPMAP_ID and ESETROOT_PMAP_ID name (with the client kept for
// it), deletes both properties and gives the root its default background.
inline void restoreRootBackground(Display* d)
{
    const Window root = DefaultRootWindow(d);
    int (*held)(Display*, XErrorEvent*) = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (const unsigned long pm = windowProperty(0, "ESETROOT_PMAP_ID", XA_PIXMAP);
        pm && pm == windowProperty(0, "_XROOTPMAP_ID", XA_PIXMAP))
        XKillClient(d, pm);
    XDeleteProperty(d, root, XInternAtom(d, "_XROOTPMAP_ID", False));
    XDeleteProperty(d, root, XInternAtom(d, "ESETROOT_PMAP_ID", False));
    XSetWindowBackgroundPixmap(d, root, None);
    XClearWindow(d, root);
    XSync(d, False);
    XSetErrorHandler(held);
}

} // namespace testing_support
