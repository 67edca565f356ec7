#pragma once
// The root window's wallpaper in the tests: how many pixels of a screen are not a picture
// placed on black, and the root as the tests leave it (the server's default background, no
// property naming a pixmap). Include after GoogleTest and Qt (Xlib's macros clash with them).
#include <QImage>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "tests/support/X11Props.h"

namespace testing_support {

// The pixels of `screen` that differ from `pic` with its top-left corner at (ox, oy) (negative:
// cut) on black; the fourth byte is not compared.
inline int pixelsOffPicture(const QImage& screen, const QImage& pic, int ox, int oy)
{
    int wrong = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const int px = x - ox, py = y - oy;
            const bool inside = px >= 0 && py >= 0 && px < pic.width() && py < pic.height();
            const QRgb want = inside ? pic.pixel(px, py) : 0;
            wrong += (screen.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF);
        }
    return wrong;
}

// The same for the picture centred (as the wallpaper places it: halves rounded towards 0).
inline int pixelsOffCentredPicture(const QImage& screen, const QImage& pic)
{
    return pixelsOffPicture(screen, pic, (screen.width() - pic.width()) / 2, (screen.height() - pic.height()) / 2);
}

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
