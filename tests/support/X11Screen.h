#pragma once
// The X server's own pixels of the screen (the root window), read on a display connection of
// its own after everything sent before has been drawn: what the user sees, not what Qt would
// render. Include after GoogleTest and Qt (Xlib's macros clash with them).
#include <QImage>
#include <QRect>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

// The screen's pixels in `rect` (global coordinates) as RGB32; a null image without a display
// or outside the screen.
inline QImage screenPixels(const QRect& rect)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return {};
    const int s = DefaultScreen(d);
    const QRect screen(0, 0, DisplayWidth(d, s), DisplayHeight(d, s));
    const QRect r = rect.isNull() ? screen : rect;
    QImage out;
    if (screen.contains(r) && !r.isEmpty()) {
        XSync(d, False);
        if (XImage* img = XGetImage(d, RootWindow(d, s), r.x(), r.y(), static_cast<unsigned>(r.width()),
                                    static_cast<unsigned>(r.height()), AllPlanes, ZPixmap)) {
            out = QImage(r.size(), QImage::Format_RGB32);
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x)
                    out.setPixel(x, y, 0xFF000000u | static_cast<QRgb>(XGetPixel(img, x, y) & 0xFFFFFF));
            XDestroyImage(img);
        }
    }
    XCloseDisplay(d);
    return out;
}

// The whole screen.
inline QImage screenPixels() { return screenPixels(QRect()); }

} // namespace testing_support
