// The capture source and the screen on the X server: XShm / XGetImage of the root window,
// XFixes for the pointer, XQueryKeymap with the XKB key names for the keys.
#include "platform/desktop/Capture.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/Instance.h"
#include "platform/desktop/InstanceDisplay.h"
#include "platform/forms/Handles.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/GdiCore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace desktop {
namespace {

bool qtOnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

Window xWindowOf(HWND wnd)
{
    if (forms::isFormsHandle(wnd)) {
        QWidget* w = forms::widgetOf(wnd);
        if (!w || !qtOnX11()) return 0;
        return static_cast<Window>(w->window()->winId());
    }
    return static_cast<Window>(wnd);
}

std::vector<Atom> atomList(Display* d, Window w, const char* name)
{
    std::vector<Atom> out;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 64, False, AnyPropertyType, &type, &format, &n,
                           &after, &data) == Success && data) {
        if (format == 32) {
            const long* v = reinterpret_cast<const long*>(data); // format 32 comes as long
            for (unsigned long i = 0; i < n; ++i) out.push_back(static_cast<Atom>(v[i]));
        }
        XFree(data);
    }
    return out;
}

// Qt's own connection to the server (its requests, its events).
Display* qtDisplay()
{
    if (!qtOnX11() || !qGuiApp) return nullptr;
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x ? x->display() : nullptr;
}

// What Qt has asked of the server is done (a map, an unmap, a paint), and the events it
// caused are in Qt's queue.
void syncQt()
{
    if (Display* d = qtDisplay()) XSync(d, False);
}

QWindow* qWindowOf(HWND wnd)
{
    QWidget* w = forms::widgetOf(wnd);
    if (!w || !qtOnX11()) return nullptr;
    return w->window()->windowHandle();
}

bool hasWmState(Display* d, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const int r = XGetWindowProperty(d, w, XInternAtom(d, "WM_STATE", False), 0, 0, False, AnyPropertyType, &type,
                                     &format, &n, &after, &data);
    if (data) XFree(data);
    return r == Success && type != None;
}

Window parentOf(Display* d, Window w)
{
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
    if (kids) XFree(kids);
    return parent;
}

bool viewable(Display* d, Window w)
{
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    const Atom hidden = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
    for (Atom s : atomList(d, w, "_NET_WM_STATE"))
        if (s == hidden) return false;
    return true;
}

// The ancestor of w that is a child of the root (w itself when it is one).
Window frameOf(Display* d, Window w)
{
    Window cur = w, root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    while (XQueryTree(d, cur, &root, &parent, &kids, &n)) {
        if (kids) XFree(kids);
        if (parent == root || parent == 0) break;
        cur = parent;
    }
    return cur;
}

// ---- the keys -------------------------------------------------------------------------------

// Virtual-key codes by XKB key name (the place on the keyboard).
const std::map<std::string, int>& vkByName()
{
    static const std::map<std::string, int> m = [] {
        std::map<std::string, int> t;
        const char* row1 = "1234567890";
        for (int i = 0; i < 10; ++i) {
            char n[5];
            snprintf(n, sizeof n, "AE%02d", i + 1);
            t[n] = row1[i];
        }
        t["AE11"] = 189; t["AE12"] = 187; t["TLDE"] = 192; t["BKSL"] = 220; t["AC12"] = 220; t["LSGT"] = 226;
        const char* q = "QWERTYUIOP";
        for (int i = 0; i < 10; ++i) { char n[5]; snprintf(n, sizeof n, "AD%02d", i + 1); t[n] = q[i]; }
        t["AD11"] = 219; t["AD12"] = 221;
        const char* a = "ASDFGHJKL";
        for (int i = 0; i < 9; ++i) { char n[5]; snprintf(n, sizeof n, "AC%02d", i + 1); t[n] = a[i]; }
        t["AC10"] = 186; t["AC11"] = 222;
        const char* z = "ZXCVBNM";
        for (int i = 0; i < 7; ++i) { char n[5]; snprintf(n, sizeof n, "AB%02d", i + 1); t[n] = z[i]; }
        t["AB08"] = 188; t["AB09"] = 190; t["AB10"] = 191;
        for (int i = 0; i < 24; ++i) { char n[5]; snprintf(n, sizeof n, "FK%02d", i + 1); t[n] = 112 + i; }
        t["LFSH"] = 160; t["RTSH"] = 161; t["LCTL"] = 162; t["RCTL"] = 163; t["LALT"] = 164; t["RALT"] = 165;
        t["ALGR"] = 165; t["LWIN"] = 91; t["RWIN"] = 92; t["MENU"] = 93; t["COMP"] = 93;
        t["ESC"] = 27; t["SPCE"] = 32; t["RTRN"] = 13; t["TAB"] = 9; t["BKSP"] = 8; t["CAPS"] = 20;
        t["PRSC"] = 44; t["SYRQ"] = 44; t["SCLK"] = 145; t["PAUS"] = 19; t["INS"] = 45; t["DELE"] = 46;
        t["HOME"] = 36; t["END"] = 35; t["PGUP"] = 33; t["PGDN"] = 34; t["UP"] = 38; t["DOWN"] = 40;
        t["LEFT"] = 37; t["RGHT"] = 39; t["NMLK"] = 144;
        t["KPMU"] = 106; t["KPAD"] = 107; t["KPSU"] = 109; t["KPDV"] = 111; t["KPEN"] = 13;
        return t;
    }();
    return m;
}

// The keypad keys: with NumLock the digit codes, without it the cursor keys.
const std::map<std::string, std::pair<int, int>>& keypad()
{
    static const std::map<std::string, std::pair<int, int>> m = {
        {"KP0", {96, 45}},  {"KP1", {97, 35}},  {"KP2", {98, 40}},  {"KP3", {99, 34}},
        {"KP4", {100, 37}}, {"KP5", {101, 12}}, {"KP6", {102, 39}}, {"KP7", {103, 36}},
        {"KP8", {104, 38}}, {"KP9", {105, 33}}, {"KPDL", {110, 46}},
    };
    return m;
}

// ---- the window tree ------------------------------------------------------------------------

// This program's top-level windows by their X window.
std::map<Window, HWND> ownTopLevels()
{
    std::map<Window, HWND> m;
    if (!qtOnX11()) return m;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (const WId id = w->internalWinId()) m[static_cast<Window>(id)] = forms::hwndOf(w);
    return m;
}

struct TreeWalk {
    Display* d;
    bool shapes;
    std::map<Window, HWND> own;
    const POINT* only; // just the windows that hold this point (the topmost one at each level)

    void children(WindowNode& parent, Window pw, int ox, int oy, bool inClient)
    {
        Window root = 0, up = 0, *kids = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, pw, &root, &up, &kids, &n)) return;
        std::vector<Window> list(kids, kids + n); // bottom to top
        if (kids) XFree(kids);
        if (only) {
            // From the top down to the first window that takes the point.
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                WindowNode node;
                if (!read(node, *it, ox, oy, inClient) || !nodeHolds(node, only->x, only->y)) continue;
                parent.children.push_back(std::move(node));
                return;
            }
            return;
        }
        parent.children.reserve(list.size());
        for (Window k : list) {
            WindowNode node;
            if (read(node, k, ox, oy, inClient)) parent.children.push_back(std::move(node));
        }
    }

    // One viewable window of input and output with its subtree; false for the others, which
    // pass the pointer through.
    bool read(WindowNode& node, Window w, int ox, int oy, bool inClient)
    {
        if (only) {
            // One round trip for the geometry passes over the many windows elsewhere.
            Window root = 0;
            int gx = 0, gy = 0;
            unsigned int gw = 0, gh = 0, gb = 0, depth = 0;
            if (!XGetGeometry(d, w, &root, &gx, &gy, &gw, &gh, &gb, &depth)) return false;
            const int l = ox + gx, t = oy + gy;
            if (only->x < l || only->y < t || only->x >= l + static_cast<int>(gw + 2 * gb) ||
                only->y >= t + static_cast<int>(gh + 2 * gb))
                return false;
        }
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.c_class == InputOnly) return false;
        node.id = static_cast<HWND>(w);
        node.viewable = true;
        const int b = a.border_width;
        node.rect = RECT{ox + a.x, oy + a.y, ox + a.x + a.width + 2 * b, oy + a.y + a.height + 2 * b};
        if (only && (only->x < node.rect.left || only->x >= node.rect.right || only->y < node.rect.top ||
                     only->y >= node.rect.bottom))
            return false;
        const int ix = ox + a.x + b, iy = oy + a.y + b; // the inside's origin
        if (auto o = own.find(w); o != own.end()) node.own = o->second;
        if (!inClient) node.client = hasWmState(d, w);
        if (shapes) {
            int count = 0, ordering = 0;
            // No rectangles (an error, or an empty shape): taken as the whole window.
            if (XRectangle* r = XShapeGetRectangles(d, w, ShapeBounding, &count, &ordering)) {
                const bool whole = count == 1 && r[0].x == -b && r[0].y == -b && r[0].width == a.width + 2 * b &&
                                   r[0].height == a.height + 2 * b;
                if (!whole)
                    for (int i = 0; i < count; ++i)
                        node.shape.push_back(
                            RECT{ix + r[i].x, iy + r[i].y, ix + r[i].x + r[i].width, iy + r[i].y + r[i].height});
                XFree(r);
            }
        }
        // Our own windows are looked into by the forms layer.
        if (!node.own) children(node, w, ix, iy, inClient || node.client);
        return true;
    }
};

WindowTree takeWindowTree(const POINT* only)
{
    WindowTree t;
    InstanceXLock x;
    if (!x) return t;
    Display* d = x.display();
    const Window root = DefaultRootWindow(d);
    t.root.id = static_cast<HWND>(root);
    t.root.rect = VirtualScreen();
    t.root.viewable = true;
    int ev = 0, er = 0;
    TreeWalk walk{d, static_cast<bool>(XShapeQueryExtension(d, &ev, &er)), ownTopLevels(), only};
    walk.children(t.root, root, 0, 0, false);
    return t;
}

// The other programs' windows for the forms layer.
class XForeignWindows final : public forms::ForeignWindows {
public:
    HWND windowFromPoint(int x, int y) override
    {
        const POINT p{x, y};
        return takeWindowTree(&p).hit(x, y).window;
    }
    bool windowRect(HWND h, RECT* rc) override
    {
        if (!exists(h)) return false;
        *rc = captureSource().GetWindowRect(h);
        return true;
    }
    bool clientRect(HWND h, RECT* rc) override
    {
        if (!exists(h)) return false;
        *rc = captureSource().GetClientRect(h);
        return true;
    }
    HWND parent(HWND h) override { return GetParentWindow(h); }

private:
    static bool exists(HWND h)
    {
        InstanceXLock x;
        XWindowAttributes a{};
        return x && h && XGetWindowAttributes(x.display(), static_cast<Window>(h), &a);
    }
};

class XCaptureSource final : public CaptureSource {
public:
    HWND GetForegroundWindow() override
    {
        InstanceXLock x;
        if (!x) return 0;
        Display* d = x.display();
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        Window active = 0;
        if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                               XA_WINDOW, &type, &format, &n, &after, &data) == Success && data) {
            if (n == 1 && format == 32) active = static_cast<Window>(*reinterpret_cast<const long*>(data));
            XFree(data);
            if (type == XA_WINDOW) return static_cast<HWND>(active);
        }
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        if (focus == PointerRoot || focus == None) return 0;
        return static_cast<HWND>(focus);
    }

    RECT GetWindowRect(HWND wnd) override
    {
        InstanceXLock x;
        const Window w = xWindowOf(wnd);
        if (!x || !w) return {};
        Display* d = x.display();
        XWindowAttributes a{};
        if (!viewable(d, w) || !XGetWindowAttributes(d, w, &a)) return {};
        int rx = 0, ry = 0;
        Window child = 0;
        const Window parent = parentOf(d, w);
        if (parent && parent != DefaultRootWindow(d) && !hasWmState(d, w)) {
            // A window inside an application's window (a control): its own rectangle with its
            // border.
            XTranslateCoordinates(d, parent, DefaultRootWindow(d), a.x, a.y, &rx, &ry, &child);
            return RECT{rx, ry, rx + a.width + 2 * a.border_width, ry + a.height + 2 * a.border_width};
        }
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
        long ext[4] = {0, 0, 0, 0}; // left, right, top, bottom
        bool haveExt = false;
        {
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                                   &type, &format, &n, &after, &data) == Success && data) {
                if (n == 4 && format == 32) {
                    std::memcpy(ext, data, sizeof ext);
                    haveExt = true;
                }
                XFree(data);
            }
        }
        if (!haveExt) {
            // The frame parent: the ancestor that is a child of the root.
            const Window cur = frameOf(d, w);
            if (cur != w) {
                XWindowAttributes fa{};
                if (XGetWindowAttributes(d, cur, &fa))
                    return RECT{fa.x, fa.y, fa.x + fa.width + 2 * fa.border_width, fa.y + fa.height + 2 * fa.border_width};
            }
        }
        return RECT{static_cast<LONG>(rx - ext[0]), static_cast<LONG>(ry - ext[2]),
                    static_cast<LONG>(rx + a.width + ext[1]), static_cast<LONG>(ry + a.height + ext[3])};
    }

    RECT GetClientRect(HWND wnd) override
    {
        InstanceXLock x;
        const Window w = xWindowOf(wnd);
        if (!x || !w) return {};
        XWindowAttributes a{};
        if (!viewable(x.display(), w) || !XGetWindowAttributes(x.display(), w, &a)) return {};
        return RECT{0, 0, a.width, a.height};
    }

    POINT ClientOrigin(HWND wnd) override
    {
        InstanceXLock x;
        const Window w = xWindowOf(wnd);
        if (!x || !w) return {};
        int rx = 0, ry = 0;
        Window child = 0;
        if (!XTranslateCoordinates(x.display(), w, DefaultRootWindow(x.display()), 0, 0, &rx, &ry, &child)) return {};
        return POINT{rx, ry};
    }

    bool IsMaximized(HWND wnd) override
    {
        InstanceXLock x;
        const Window w = xWindowOf(wnd);
        if (!x || !w) return false;
        Display* d = x.display();
        const Atom v = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
        const Atom h = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        bool hv = false, hh = false;
        for (Atom s : atomList(d, w, "_NET_WM_STATE")) {
            hv |= s == v;
            hh |= s == h;
        }
        return hv && hh;
    }

    PointerShot Pointer() override
    {
        PointerShot shot;
        InstanceXLock x;
        if (!x) return shot;
        int ev = 0, er = 0;
        if (!XFixesQueryExtension(x.display(), &ev, &er)) return shot;
        XFixesCursorImage* c = XFixesGetCursorImage(x.display());
        if (!c) return shot;
        // The pixels are premultiplied ARGB in unsigned long (64 bits here): repack to 32.
        QImage img(c->width, c->height, QImage::Format_ARGB32_Premultiplied);
        for (int r = 0; r < c->height; ++r) {
            uint32_t* row = reinterpret_cast<uint32_t*>(img.scanLine(r));
            for (int col = 0; col < c->width; ++col)
                row[col] = static_cast<uint32_t>(c->pixels[static_cast<size_t>(r) * c->width + col]);
        }
        shot.showing = c->width > 0 && c->height > 0;
        shot.position = POINT{c->x, c->y};
        shot.hotX = c->xhot;
        shot.hotY = c->yhot;
        shot.picture = img.convertToFormat(QImage::Format_ARGB32);
        XFree(c);
        return shot;
    }

    short GetAsyncKeyState(int vk) override
    {
        refresh();
        return vk > 0 && vk < 256 && down_[vk] ? static_cast<short>(0x8000) : 0;
    }

    short GetKeyState(int vk) override
    {
        refresh();
        short s = vk > 0 && vk < 256 && down_[vk] ? static_cast<short>(0x8000) : 0;
        if (vk == VK_SNAPSHOT && snapToggle_) s |= 1;
        if (vk == 144 && numLock_) s |= 1;
        return s;
    }

    void waitUntilHidden(HWND wnd, int maxMs) override
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < maxMs) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            {
                // The client and the window manager's frame around it (which may still be
                // animating towards its icon after the client went).
                InstanceXLock x;
                const Window w = xWindowOf(wnd);
                if (!x || !w) break;
                if (!viewable(x.display(), w) && !viewable(x.display(), frameOf(x.display(), w))) break;
            }
            QThread::msleep(10);
        }
        QThread::msleep(30); // the compositor-less server repaints what was below
    }

    void waitForegroundChange(HWND previous, int maxMs) override
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < maxMs && GetForegroundWindow() == previous) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(10);
        }
    }

    void SettleScreen() override
    {
        // The server carries out what Qt sent (a menu's unmap) and sends the exposures; Qt
        // paints them; the server draws what Qt painted.
        for (int i = 0; i < 2; ++i) {
            syncQt();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        syncQt();
    }

    POINT GetCursorPos() override
    {
        POINT p{0, 0};
        ::GetCursorPos(&p);
        return p;
    }

    void SetCursorPos(int px, int py) override { ::SetCursorPos(px, py); }

    bool GrabKeyboard(HWND wnd) override
    {
        QWindow* w = qWindowOf(wnd);
        if (!w) return false;
        syncQt(); // the window's map has reached the server
        return w->setKeyboardGrabEnabled(true);
    }

    bool GrabPointer(HWND wnd) override
    {
        QWindow* w = qWindowOf(wnd);
        if (!w) return false;
        syncQt();
        return w->setMouseGrabEnabled(true);
    }

    void ReleaseGrabs(HWND wnd) override
    {
        if (QWindow* w = qWindowOf(wnd)) {
            w->setKeyboardGrabEnabled(false);
            w->setMouseGrabEnabled(false);
        }
        syncQt();
    }

    bool IsTopmost(HWND wnd) override
    {
        const Window xw = xWindowOf(wnd);
        if (!xw) return false;
        syncQt();
        InstanceXLock x;
        if (!x) return false;
        Display* d = x.display();
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n) || !kids) return false;
        bool top = false;
        for (unsigned int i = n; i-- > 0;) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state == IsUnmapped) continue;
            top = kids[i] == xw;
            break;
        }
        XFree(kids);
        return top;
    }

    void RaiseWindow(HWND wnd) override
    {
        const Window xw = xWindowOf(wnd);
        if (!xw) return;
        InstanceXLock x;
        if (x) XRaiseWindow(x.display(), xw);
    }

    unsigned long long ServerTime() override
    {
        // A property change on a window of our own: its notification carries the time.
        InstanceXLock x;
        if (!x) return 0;
        Display* d = x.display();
        if (!clock_) {
            XSetWindowAttributes a{};
            a.event_mask = PropertyChangeMask;
            clock_ = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &a);
        }
        const Atom prop = XInternAtom(d, "GRABBO_TIME", False);
        XChangeProperty(d, clock_, prop, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent e{};
        XWindowEvent(d, clock_, PropertyChangeMask, &e);
        return e.xproperty.time;
    }

    std::vector<RECT> Monitors() override
    {
        std::vector<RECT> out;
        for (QScreen* s : QGuiApplication::screens()) {
            const QRect g = s->geometry();
            out.push_back(RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        }
        if (out.empty()) out.push_back(VirtualScreen());
        return out;
    }

    int VirtualKeyOfScanCode(unsigned code) override
    {
        refresh();
        if (code >= 256 || names_.empty()) return 0;
        const std::string& n = names_[code];
        if (auto k = keypad().find(n); k != keypad().end()) return numLock_ ? k->second.first : k->second.second;
        if (auto v = vkByName().find(n); v != vkByName().end()) return v->second;
        return 0;
    }

    WindowTree SnapshotWindows() override { return takeWindowTree(nullptr); }

private:
    // One keyboard reading serves a whole tick of 255 questions. While no key is down that is
    // the tick's only request: the NumLock state and the pointer's buttons are asked only when
    // a key is down (a chord of buttons alone matches nothing).
    void refresh()
    {
        if (read_.isValid() && read_.elapsed() < 4) return;
        read_.start();
        std::array<bool, 256> now{};
        InstanceXLock x(false); // every request here waits for its reply
        if (x) {
            Display* d = x.display();
            if (names_.empty()) loadNames(d);
            char keys[32];
            XQueryKeymap(d, keys);
            bool anyKey = false;
            for (int code = 8; code < 256 && !anyKey; ++code) anyKey = keys[code / 8] & (1 << (code % 8));
            if (anyKey) {
                XkbStateRec st{};
                numLock_ = XkbGetState(d, XkbUseCoreKbd, &st) == Success && (st.locked_mods & numLockMask(d));
                for (int code = 8; code < 256; ++code) {
                    if (!(keys[code / 8] & (1 << (code % 8)))) continue;
                    const std::string& n = names_[code];
                    if (n.empty()) continue;
                    if (auto k = keypad().find(n); k != keypad().end()) {
                        now[numLock_ ? k->second.first : k->second.second] = true;
                    } else if (auto v = vkByName().find(n); v != vkByName().end()) {
                        now[v->second] = true;
                    }
                }
                Window root = 0, child = 0;
                int rx, ry, wx, wy;
                unsigned int mask = 0;
                if (XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rx, &ry, &wx, &wy, &mask)) {
                    now[1] = mask & Button1Mask;
                    now[2] = mask & Button3Mask;
                    now[4] = mask & Button2Mask;
                }
            }
        }
        now[16] = now[160] || now[161];
        now[17] = now[162] || now[163];
        now[18] = now[164] || now[165];
        const bool pressed = now[VK_SNAPSHOT] && !down_[VK_SNAPSHOT];
        down_ = now;
        if (pressed) {
            snapToggle_ = !snapToggle_;
            putScreenOnClipboard(now[18]);
        }
    }

    // What the system does on PrintScreen elsewhere: the screen (Alt: the active window) on
    // the clipboard.
    void putScreenOnClipboard(bool activeOnly)
    {
        gdi::ScreenSource* s = gdi::screenSource();
        if (!s) return;
        RECT r{0, 0, s->width(), s->height()};
        if (activeOnly) {
            const RECT w = GetWindowRect(GetForegroundWindow());
            r = RECT{std::max<LONG>(w.left, 0), std::max<LONG>(w.top, 0), std::min<LONG>(w.right, r.right),
                     std::min<LONG>(w.bottom, r.bottom)};
        }
        if (r.right <= r.left || r.bottom <= r.top) return;
        QImage img(r.right - r.left, r.bottom - r.top, QImage::Format_RGB32);
        if (!s->grab(r.left, r.top, img.width(), img.height(), img.bits(), static_cast<int>(img.bytesPerLine())))
            return;
        forms::Clipboard::SetData(img);
    }

    void loadNames(Display* d)
    {
        names_.assign(256, std::string());
        XkbDescPtr kb = XkbGetMap(d, 0, XkbUseCoreKbd);
        if (!kb) return;
        if (XkbGetNames(d, XkbKeyNamesMask, kb) == Success && kb->names && kb->names->keys) {
            for (int code = kb->min_key_code; code <= kb->max_key_code && code < 256; ++code)
                names_[code] = std::string(kb->names->keys[code].name, strnlen(kb->names->keys[code].name, XkbKeyNameLength));
        }
        XkbFreeKeyboard(kb, 0, True);
    }

    unsigned int numLockMask(Display* d)
    {
        const unsigned int m = XkbKeysymToModifiers(d, XK_Num_Lock);
        return m ? m : Mod2Mask;
    }

    std::array<bool, 256> down_{};
    Window clock_ = 0;
    bool snapToggle_ = false;
    bool numLock_ = false;
    QElapsedTimer read_;
    std::vector<std::string> names_;
};

// ---- the screen --------------------------------------------------------------------------

// The server writes a grab straight into shared memory. A segment of the exact size of a
// whole grab can become the pixels of the bitmap it was meant for (ScreenSource::grabStore):
// the bitmap then owns it, and when the last holder lets go it goes back here for the next
// grab of that size (or is detached and freed, past two waiting ones).
struct ShmSegment {
    XImage* image = nullptr;
    XShmSegmentInfo info{};
    Display* display = nullptr;
};

// The pixels of a grab are 32-bit B, G, R, X words in the server's image: rows are copied whole.
bool directLayout(const XImage* img)
{
    return img->bits_per_pixel == 32 && img->red_mask == 0xFF0000 && img->green_mask == 0xFF00 && img->blue_mask == 0xFF &&
           img->byte_order == LSBFirst;
}

class ShmSegments {
public:
    // A segment for a grab of w x h pixels: one that waits, or a new one attached to the server.
    ShmSegment* take(Display* d, const XWindowAttributes& ra, int w, int h)
    {
        {
            std::lock_guard<std::mutex> g(lock_);
            for (auto it = free_.begin(); it != free_.end(); ++it)
                if ((*it)->display == d && (*it)->image->width == w && (*it)->image->height == h) {
                    ShmSegment* s = *it;
                    free_.erase(it);
                    return s;
                }
        }
        if (broken_ || !XShmQueryExtension(d)) return nullptr;
        auto* seg = new ShmSegment;
        seg->display = d;
        seg->image = XShmCreateImage(d, ra.visual, static_cast<unsigned>(ra.depth), ZPixmap, nullptr, &seg->info,
                                     static_cast<unsigned>(w), static_cast<unsigned>(h));
        if (!seg->image) return fail(seg);
        seg->info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(seg->image->bytes_per_line) * h, IPC_CREAT | 0600);
        if (seg->info.shmid < 0) return fail(seg);
        seg->info.shmaddr = seg->image->data = static_cast<char*>(shmat(seg->info.shmid, nullptr, 0));
        seg->info.readOnly = False;
        const bool mapped = seg->info.shmaddr != reinterpret_cast<char*>(-1);
        const bool ok = mapped && XShmAttach(d, &seg->info);
        XSync(d, False);
        shmctl(seg->info.shmid, IPC_RMID, nullptr); // freed when both sides have let go
        if (!ok) {
            if (!mapped) seg->info.shmaddr = seg->image->data = nullptr;
            return fail(seg);
        }
        return seg;
    }

    // Whether a segment for a grab of w x h waits.
    bool waiting(Display* d, int w, int h)
    {
        std::lock_guard<std::mutex> g(lock_);
        for (const ShmSegment* s : free_)
            if (s->display == d && s->image->width == w && s->image->height == h) return true;
        return false;
    }

    // Back for the next grab of its size; past two waiting ones, freed. One waits for the next
    // capture for good; a second one goes after a while without use.
    void giveBack(ShmSegment* seg)
    {
        bool later = false;
        {
            std::lock_guard<std::mutex> g(lock_);
            free_.push_back(seg);
            later = free_.size() > 1 && !trimPending_;
            if (later) trimPending_ = true;
        }
        trimTo(2);
        if (later && QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this] {
                    QTimer::singleShot(30000, QCoreApplication::instance(), [this] {
                        {
                            std::lock_guard<std::mutex> g(lock_);
                            trimPending_ = false;
                        }
                        trimTo(1);
                    });
                },
                Qt::QueuedConnection);
    }

    void trimTo(size_t keep)
    {
        std::vector<ShmSegment*> gone;
        {
            std::lock_guard<std::mutex> g(lock_);
            while (free_.size() > keep) {
                gone.push_back(free_.front());
                free_.erase(free_.begin());
            }
        }
        for (ShmSegment* s : gone) destroy(s);
    }

private:
    ShmSegment* fail(ShmSegment* seg)
    {
        broken_ = true;
        if (seg->image) {
            if (seg->info.shmaddr) shmdt(seg->info.shmaddr);
            seg->image->data = nullptr;
            XDestroyImage(seg->image);
        }
        delete seg;
        return nullptr;
    }
    static void destroy(ShmSegment* seg)
    {
        InstanceXLock x;
        if (x && x.display() == seg->display) XShmDetach(seg->display, &seg->info);
        if (x) XSync(x.display(), False);
        shmdt(seg->info.shmaddr);
        seg->image->data = nullptr;
        XDestroyImage(seg->image);
        delete seg;
    }

    std::mutex lock_;
    std::vector<ShmSegment*> free_;
    bool broken_ = false;
    bool trimPending_ = false;
};

ShmSegments& segments()
{
    static ShmSegments* s = new ShmSegments; // never destroyed: a picture may hold one at exit
    return *s;
}

// A grabbed segment as the pixels of a bitmap.
class ShmStore final : public gdi::PixelStore {
public:
    explicit ShmStore(ShmSegment* seg)
        : PixelStore(reinterpret_cast<uint8_t*>(seg->image->data),
                     static_cast<size_t>(seg->image->bytes_per_line) * static_cast<size_t>(seg->image->height)),
          seg_(seg)
    {
    }
    ~ShmStore() override { segments().giveBack(seg_); }

private:
    ShmSegment* seg_;
};

void prepareScreenSegment();

// Makes a screen-sized segment ready a little later, unless one waits already.
void prepareScreenSegmentSoon()
{
    static bool scheduled = false;
    if (scheduled || !QCoreApplication::instance()) return;
    scheduled = true;
    QTimer::singleShot(300, QCoreApplication::instance(), [] {
        scheduled = false;
        prepareScreenSegment();
    });
}

class XScreenSource final : public gdi::ScreenSource {
public:
    bool grab(int x, int y, int w, int h, uint8_t* out, int stride) override
    {
        if (w <= 0 || h <= 0) return true;
        InstanceXLock lx;
        if (!lx) return false;
        Display* d = lx.display();
        const Window root = DefaultRootWindow(d);
        XWindowAttributes ra{};
        if (!XGetWindowAttributes(d, root, &ra)) return false;
        // Only the part on the screen is read; what lies beside it is black (and only that is
        // cleared: the rest is written over).
        const int l = std::max(x, 0), t = std::max(y, 0);
        const int rr = std::min(x + w, ra.width), b = std::min(y + h, ra.height);
        auto clear = [&](int r, int c0, int c1) {
            if (c1 > c0) std::memset(out + static_cast<ptrdiff_t>(r) * stride + static_cast<ptrdiff_t>(c0) * 4, 0, static_cast<size_t>(c1 - c0) * 4);
        };
        for (int r = 0; r < h; ++r) {
            const int sy = y + r;
            if (sy < t || sy >= b || l >= rr) {
                clear(r, 0, w);
            } else {
                clear(r, 0, l - x);
                clear(r, rr - x, w);
            }
        }
        if (l >= rr || t >= b) return true;
        const int cw = rr - l, ch = b - t;
        XImage* img = nullptr;
        ShmSegment* seg = nullptr;
        if (cw * ch > 64 && (seg = segments().take(d, ra, cw, ch))) {
            if (XShmGetImage(d, root, seg->image, l, t, AllPlanes)) {
                img = seg->image;
            } else {
                segments().giveBack(seg);
                seg = nullptr;
            }
        }
        if (!img) img = XGetImage(d, root, l, t, static_cast<unsigned>(cw), static_cast<unsigned>(ch), AllPlanes, ZPixmap);
        if (!img) return false;
        const bool direct = directLayout(img);
        for (int r = 0; r < ch; ++r) {
            uint8_t* o = out + static_cast<ptrdiff_t>(t - y + r) * stride + static_cast<ptrdiff_t>(l - x) * 4;
            if (direct) {
                std::memcpy(o, img->data + static_cast<ptrdiff_t>(r) * img->bytes_per_line, static_cast<size_t>(cw) * 4);
            } else {
                for (int c = 0; c < cw; ++c) {
                    const unsigned long p = XGetPixel(img, c, r);
                    o[c * 4] = scale(p, img->blue_mask);
                    o[c * 4 + 1] = scale(p, img->green_mask);
                    o[c * 4 + 2] = scale(p, img->red_mask);
                    o[c * 4 + 3] = 0;
                }
            }
        }
        if (seg)
            segments().giveBack(seg);
        else
            XDestroyImage(img);
        return true;
    }

    gdi::PixelStorePtr grabStore(int x, int y, int w, int h) override
    {
        if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h <= 64) return nullptr;
        InstanceXLock lx;
        if (!lx) return nullptr;
        Display* d = lx.display();
        const Window root = DefaultRootWindow(d);
        XWindowAttributes ra{};
        if (!XGetWindowAttributes(d, root, &ra)) return nullptr;
        if (x < 0 || y < 0 || x + w > ra.width || y + h > ra.height) return nullptr; // not all on the screen
        ShmSegment* seg = segments().take(d, ra, w, h);
        if (!seg) return nullptr;
        if (!directLayout(seg->image) || seg->image->bytes_per_line != w * 4 || !XShmGetImage(d, root, seg->image, x, y, AllPlanes)) {
            segments().giveBack(seg);
            return nullptr;
        }
        // The segment now belongs to a picture: the next screen capture finds another one
        // ready, made while the program is idle.
        if (w == ra.width && h == ra.height) prepareScreenSegmentSoon();
        try {
            return std::make_shared<ShmStore>(seg);
        } catch (const std::bad_alloc&) {
            segments().giveBack(seg);
            return nullptr;
        }
    }

    int width() override { return VirtualScreen().right; }
    int height() override { return VirtualScreen().bottom; }

private:
    static uint8_t scale(unsigned long p, unsigned long mask)
    {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long m = mask >> shift;
        return static_cast<uint8_t>(((p >> shift) & m) * 255 / m);
    }
};

void prepareScreenSegment()
{
    InstanceXLock lx;
    if (!lx) return;
    Display* d = lx.display();
    XWindowAttributes ra{};
    if (!XGetWindowAttributes(d, DefaultRootWindow(d), &ra) || ra.width <= 0 || ra.height <= 0) return;
    if (segments().waiting(d, ra.width, ra.height)) return;
    if (ShmSegment* seg = segments().take(d, ra, ra.width, ra.height)) {
        XShmGetImage(d, DefaultRootWindow(d), seg->image, 0, 0, AllPlanes);
        segments().giveBack(seg);
    }
}

CaptureSource*& current()
{
    static CaptureSource* c = nullptr;
    return c;
}

} // namespace

CaptureSource& captureSource()
{
    static XCaptureSource real;
    return current() ? *current() : real;
}

void setCaptureSource(CaptureSource* source) { current() = source; }

unsigned long requestsSent()
{
    InstanceXLock x(false);
    return x ? NextRequest(x.display()) - 1 : 0;
}

void installScreen()
{
    static bool done = false;
    if (done) return;
    done = true;
    if (!gdi::screenSource() && hasDisplay()) {
        static XScreenSource screen;
        gdi::setScreenSource(&screen);
        // The first grab of a whole screen into fresh shared memory makes the server fault in
        // all its pages (tens of milliseconds at 4K): a segment of the screen's size is made
        // and written once soon after start, so the first capture finds one ready.
        if (QCoreApplication::instance()) QTimer::singleShot(400, [] { prepareScreenSegment(); });
    }
    if (hasDisplay()) {
        static XForeignWindows foreign;
        forms::setForeignWindows(&foreign);
    }
    // Foreign windows (X ids) and the root: a screen context at the window's place.
    gdi::setWindowDCProvider([](HWND wnd, bool whole) -> HDC {
        if (wnd == 0 || forms::isFormsHandle(wnd)) return nullptr;
        HDC h = GetDC(0);
        gdi::DC* dc = gdi::peekDC(h);
        if (!dc) return nullptr;
        dc->window = wnd;
        if (wnd != GetDesktopWindow()) {
            POINT o = captureSource().ClientOrigin(wnd);
            if (whole) {
                const RECT r = captureSource().GetWindowRect(wnd);
                o = POINT{r.left, r.top};
            }
            dc->origin = o;
            dc->screenOrigin = o;
        }
        return h;
    });
}

} // namespace desktop
