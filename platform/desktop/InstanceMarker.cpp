// The X connection of the instance marker and the marker window itself.
#include "platform/desktop/Instance.h"
#include "platform/desktop/InstanceDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <mutex>

namespace desktop {

namespace {

std::recursive_mutex& xMutex()
{
    static std::recursive_mutex m;
    return m;
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

Display* connection()
{
    static Display* d = XOpenDisplay(nullptr);
    return d;
}

thread_local int lockDepth = 0;
thread_local int (*savedHandler)(Display*, XErrorEvent*) = nullptr;

} // namespace

InstanceXLock::InstanceXLock(bool syncAtEnd) : sync_(syncAtEnd)
{
    xMutex().lock();
    display_ = connection();
    if (display_ && lockDepth++ == 0) savedHandler = XSetErrorHandler(ignoreXError);
}

InstanceXLock::~InstanceXLock()
{
    if (display_ && --lockDepth == 0) {
        if (sync_) XSync(display_, False);
        XSetErrorHandler(savedHandler);
    }
    xMutex().unlock();
}

bool hasDisplay()
{
    InstanceXLock x;
    return static_cast<bool>(x);
}

HWND CreateMarkerWindow(HWND parent, const QString& text)
{
    InstanceXLock x;
    if (!x || !parent) return 0;
    Display* d = x.display();
    XWindowAttributes pa{};
    if (!XGetWindowAttributes(d, static_cast<Window>(parent), &pa)) return 0;
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True; // never managed, never mapped
    const Window w = XCreateWindow(d, static_cast<Window>(parent), 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                                   CopyFromParent, CWOverrideRedirect, &attrs);
    if (!w) return 0;
    XClassHint hint{};
    QByteArray name = QByteArrayLiteral("indit"), cls(kMarkerClass);
    hint.res_name = name.data();
    hint.res_class = cls.data();
    XSetClassHint(d, w, &hint);
    const QByteArray utf8 = text.toUtf8();
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<int>(utf8.size()));
    const QByteArray latin = text.toLatin1();
    XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin.constData()), static_cast<int>(latin.size()));
    XSync(d, False);
    // The parent may have gone meanwhile; the errors were ignored, so check.
    XWindowAttributes wa{};
    if (!XGetWindowAttributes(d, w, &wa)) return 0;
    return static_cast<HWND>(w);
}

void DestroyMarkerWindow(HWND marker)
{
    InstanceXLock x;
    if (!x || !marker) return;
    XDestroyWindow(x.display(), static_cast<Window>(marker));
}

} // namespace desktop
