#pragma once
// One item of a property of an X window, read on a display connection of its own. Include
// after GoogleTest and Qt (Xlib's macros clash with them).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <QByteArray>
#include <QString>
#include <vector>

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

// The text of an 8-bit property of the window (a name: "_NET_WM_NAME", of type
// "UTF8_STRING"), read as UTF-8; empty when it is missing.
inline QString windowText(unsigned long window, const char* name, const char* type = "UTF8_STRING")
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return {};
    Atom got;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    QString text;
    if (XGetWindowProperty(d, static_cast<Window>(window), XInternAtom(d, name, False), 0, 4096, False,
                           XInternAtom(d, type, False), &got, &format, &n, &after, &data) == Success &&
        data && format == 8)
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
    if (data) XFree(data);
    XCloseDisplay(d);
    return text;
}

// The windows the window manager manages (_NET_CLIENT_LIST) whose _NET_WM_PID is `pid`.
inline std::vector<unsigned long> clientWindowsOf(long long pid)
{
    std::vector<unsigned long> out;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return out;
    Atom got;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 4096, False,
                           XA_WINDOW, &got, &format, &n, &after, &data) == Success &&
        data && format == 32) {
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < n; ++i) {
            Atom pt;
            int pf;
            unsigned long pn = 0, pa = 0;
            unsigned char* p = nullptr;
            if (XGetWindowProperty(d, ids[i], XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &pt, &pf,
                                   &pn, &pa, &p) == Success &&
                p && pn == 1 && static_cast<long long>(*reinterpret_cast<unsigned long*>(p)) == pid)
                out.push_back(ids[i]);
            if (p) XFree(p);
        }
    }
    if (data) XFree(data);
    XCloseDisplay(d);
    return out;
}

// Asks the window manager to close the window as its close button does (_NET_CLOSE_WINDOW):
// the program gets its ordinary close request.
inline void askToClose(unsigned long window)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<Window>(window);
    e.xclient.message_type = XInternAtom(d, "_NET_CLOSE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2; // a pager: the user's own request
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XCloseDisplay(d);
}

} // namespace testing_support
