// Foreground, topmost and the virtual screen on X11 (EWMH) and Qt.
#include "platform/desktop/Desktop.h"

#include "platform/desktop/InstanceDisplay.h"
#include "platform/forms/Handles.h"
#include "platform/forms/WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <optional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace desktop {
namespace {

std::optional<RECT>& screenOverride()
{
    static std::optional<RECT> r;
    return r;
}

bool qtOnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Sends what Qt has queued for the X server (a new window title, say) without waiting for
// the event loop to do it.
void flushQtConnection()
{
    if (!qtOnX11()) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) xcb_flush(c);
}

[[maybe_unused]] const bool g_flushInstalled = (forms::setWindowSystemFlush(&flushQtConnection), true);

// The X window of a handle: our windows by their top-level widget (only when Qt runs on X),
// foreign windows as they are. 0 when there is none.
Window xWindowOf(HWND wnd)
{
    if (forms::isFormsHandle(wnd)) {
        QWidget* w = forms::widgetOf(wnd);
        if (!w || !qtOnX11()) return 0;
        return static_cast<Window>(w->window()->winId());
    }
    return static_cast<Window>(wnd);
}

bool windowManagerRuns(Display* d)
{
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                      &after, &data);
    const bool found = rc == Success && data && n == 1;
    if (data) XFree(data);
    return found;
}

void sendToRoot(Display* d, Window w, const char* message, long l0, long l1, long l2, long l3)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, message, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

bool isMapped(Display* d, Window w)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.map_state != IsUnmapped;
}

// A window no window manager looks after (override-redirect): it is kept in front by raising
// it; it never gets the focus.
bool unmanaged(Display* d, Window w)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(d, w, &a) && a.override_redirect;
}

} // namespace

void ForceForeground(HWND wnd)
{
    if (QWidget* w = forms::widgetOf(wnd)) {
        QWidget* top = w->window();
        if (top->isMinimized()) top->showNormal();
        top->raise();
        if (!(top->windowFlags() & Qt::X11BypassWindowManagerHint)) top->activateWindow();
    }
    const Window xw = xWindowOf(wnd);
    if (!xw) return;
    InstanceXLock x;
    if (!x) return;
    Display* d = x.display();
    if (unmanaged(d, xw)) {
        XRaiseWindow(d, xw);
    } else if (windowManagerRuns(d)) {
        sendToRoot(d, xw, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0);
    } else {
        XRaiseWindow(d, xw);
        if (isMapped(d, xw)) XSetInputFocus(d, xw, RevertToParent, CurrentTime);
    }
    XFlush(d);
}

void SetTopMost(HWND wnd, bool onTop)
{
    if (QWidget* w = forms::widgetOf(wnd)) w->window()->setProperty("grabboTopMost", onTop);
    const Window xw = xWindowOf(wnd);
    if (!xw) return;
    InstanceXLock x;
    if (!x) return;
    Display* d = x.display();
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
    if (unmanaged(d, xw)) {
        if (onTop) XRaiseWindow(d, xw);
    } else if (isMapped(d, xw)) {
        // _NET_WM_STATE_ADD 1, _NET_WM_STATE_REMOVE 0; source: a normal application.
        sendToRoot(d, xw, "_NET_WM_STATE", onTop ? 1 : 0, static_cast<long>(above), 0, 1);
        if (onTop && !windowManagerRuns(d)) XRaiseWindow(d, xw);
    } else if (onTop) {
        // Not mapped yet: the window manager reads the state when the window maps.
        XChangeProperty(d, xw, state, XA_ATOM, 32, PropModeAppend, reinterpret_cast<const unsigned char*>(&above), 1);
    } else {
        XDeleteProperty(d, xw, state);
    }
    XFlush(d);
}

bool IsTopMost(HWND wnd)
{
    QWidget* w = forms::widgetOf(wnd);
    return w && w->window()->property("grabboTopMost").toBool();
}

RECT VirtualScreen()
{
    if (screenOverride()) return *screenOverride();
    {
        InstanceXLock x;
        if (x) {
            Display* d = x.display();
            Window root = 0;
            int px = 0, py = 0;
            unsigned int w = 0, h = 0, border = 0, depth = 0;
            if (XGetGeometry(d, DefaultRootWindow(d), &root, &px, &py, &w, &h, &border, &depth))
                return RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
        }
    }
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return RECT{0, 0, 0, 0};
    const QRect g = s->virtualGeometry();
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void setVirtualScreenOverride(const RECT* rc)
{
    if (rc)
        screenOverride() = *rc;
    else
        screenOverride().reset();
}

} // namespace desktop
