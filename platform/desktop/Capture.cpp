// The capture source and the screen on the X server: XShm / XGetImage of the root window,
// XFixes for the pointer, XQueryKeymap with the XKB key names for the keys.
#include "platform/desktop/Capture.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/Instance.h"
#include "platform/desktop/InstanceDisplay.h"
#include "platform/forms/Handles.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/GdiCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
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
