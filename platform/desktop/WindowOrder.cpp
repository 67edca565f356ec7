// The walk over the top-level windows and the reading of window classes and texts.
#include "platform/desktop/Instance.h"
#include "platform/desktop/InstanceDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace desktop {

namespace {

std::vector<Window> children(Display* d, Window w)
{
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(d, w, &root, &parent, &kids, &n) && kids) {
        out.assign(kids, kids + n); // bottom to top
        XFree(kids);
    }
    return out;
}

bool hasWmState(Display* d, Window w)
{
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int r = XGetWindowProperty(d, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items, &after, &data);
    if (data) XFree(data);
    return r == Success && type != None;
}

// The application windows that a child of the root stands for, topmost first: itself when
// the window manager marks it as a client (WM_STATE); else the clients inside it (a frame
// holds one, a virtual root of some window managers holds many); else itself.
void clientsInside(Display* d, Window w, int depth, std::vector<Window>& out)
{
    if (hasWmState(d, w)) {
        out.push_back(w);
        return;
    }
    if (depth >= 4) return;
    const std::vector<Window> kids = children(d, w);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) clientsInside(d, *it, depth + 1, out);
}

std::vector<Window>& snapshot()
{
    static std::vector<Window> list;
    return list;
}

bool hasClass(Display* d, Window w)
{
    XClassHint hint{};
    if (!XGetClassHint(d, w, &hint)) return false;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return true;
}

// The outermost window below `w` (breadth first, topmost first) that names its class, as
// every application window does; 0 when none does within a few levels.
Window classedInside(Display* d, Window w)
{
    std::vector<Window> level = children(d, w);
    for (int depth = 1; depth <= 4 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (auto it = level.rbegin(); it != level.rend(); ++it) {
            if (hasClass(d, *it)) return *it;
            const std::vector<Window> kids = children(d, *it);
            next.insert(next.end(), kids.begin(), kids.end());
        }
        level = std::move(next);
    }
    return 0;
}

void takeSnapshot(Display* d)
{
    std::vector<Window>& list = snapshot();
    list.clear();
    const std::vector<Window> tops = children(d, DefaultRootWindow(d));
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        const size_t before = list.size();
        clientsInside(d, *it, 0, list);
        if (list.size() != before) continue;
        // A frame whose client the window manager is taking in at this moment holds the client
        // before the client gets its mark (WM_STATE comes last): the client stands for it then,
        // so that what the client holds (an instance's marker) is found in that moment too.
        const Window client = hasClass(d, *it) ? 0 : classedInside(d, *it);
        list.push_back(client ? client : *it);
    }
}

QString property(Display* d, Window w, Atom prop, Atom& type)
{
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    type = None;
    // At most 16 KiB of text: a window's title, never a hostile megabyte.
    if (XGetWindowProperty(d, w, prop, 0, 4096, False, AnyPropertyType, &type, &format, &items, &after, &data) !=
            Success ||
        !data) {
        type = None;
        return {};
    }
    QString text;
    if (format == 8) {
        const char* bytes = reinterpret_cast<const char*>(data);
        if (type == XInternAtom(d, "UTF8_STRING", False)) text = QString::fromUtf8(bytes, static_cast<qsizetype>(items));
        else text = QString::fromLatin1(bytes, static_cast<qsizetype>(items));
    }
    XFree(data);
    return text;
}

QString windowText(Display* d, Window w, int maxChars)
{
    if (maxChars <= 1) return {};
    Atom type = None;
    QString text = property(d, w, XInternAtom(d, "_NET_WM_NAME", False), type);
    if (type == None) text = property(d, w, XA_WM_NAME, type);
    if (text.size() > maxChars - 1) text.truncate(maxChars - 1);
    return text;
}

} // namespace

HWND GetDesktopWindow()
{
    InstanceXLock x;
    return x ? static_cast<HWND>(DefaultRootWindow(x.display())) : 0;
}

HWND GetWindow(HWND wnd, UINT cmd)
{
    InstanceXLock x;
    if (!x || !wnd) return 0;
    Display* d = x.display();
    if (cmd == GW_CHILD) {
        if (wnd != DefaultRootWindow(d)) {
            const std::vector<Window> kids = children(d, static_cast<Window>(wnd));
            return kids.empty() ? 0 : static_cast<HWND>(kids.back());
        }
        takeSnapshot(d);
        return snapshot().empty() ? 0 : static_cast<HWND>(snapshot().front());
    }
    if (cmd != GW_HWNDNEXT) return 0;
    std::vector<Window>& list = snapshot();
    auto it = std::find(list.begin(), list.end(), static_cast<Window>(wnd));
    if (it == list.end()) {
        takeSnapshot(d);
        it = std::find(list.begin(), list.end(), static_cast<Window>(wnd));
        if (it == list.end()) return 0;
    }
    ++it;
    return it == list.end() ? 0 : static_cast<HWND>(*it);
}

HWND FindWindowEx(HWND parent, HWND childAfter, const QString& className, const QString* windowName)
{
    InstanceXLock x;
    if (!x || !parent) return 0;
    Display* d = x.display();
    const std::vector<Window> kids = children(d, static_cast<Window>(parent));
    bool started = childAfter == 0;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (!started) {
            started = *it == static_cast<Window>(childAfter);
            continue;
        }
        XClassHint hint{};
        if (!XGetClassHint(d, *it, &hint)) continue;
        const QString cls = QString::fromLatin1(hint.res_class ? hint.res_class : "");
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        if (cls.compare(className, Qt::CaseInsensitive) != 0) continue;
        if (windowName && windowText(d, *it, 0x7fffffff) != *windowName) continue;
        return static_cast<HWND>(*it);
    }
    return 0;
}

QString GetWindowText(HWND wnd, int maxChars)
{
    InstanceXLock x;
    if (!x || !wnd) return {};
    return windowText(x.display(), static_cast<Window>(wnd), maxChars);
}

HWND GetParentWindow(HWND wnd)
{
    InstanceXLock x;
    if (!x || !wnd) return 0;
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(x.display(), static_cast<Window>(wnd), &root, &parent, &kids, &n)) return 0;
    if (kids) XFree(kids);
    return parent == root ? 0 : static_cast<HWND>(parent);
}

} // namespace desktop
