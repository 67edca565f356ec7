// The wallpaper: the desktop's own tool, or the X root window's background.
#include "platform/desktop/Wallpaper.h"

#include "platform/desktop/InstanceDisplay.h"
#include "platform/shell/Shell.h"

#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <bit>
#include <cstdint>
#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desktop {
namespace {

// The slot is built on first use and handed out by reference: setRootSetter writes through it and
// SetDeskWallpaper reads it. While it is empty, the root window is painted by SetRootWallpaper.
std::function<bool(const QString&)>& rootSetter()
{
    static std::function<bool(const QString&)> s;
    return s;
}

// A GVariant string literal: single quotes, with backslash and quote escaped.
QString variantString(const QString& s)
{
    QString out = QStringLiteral("'");
    for (const QChar c : s) {
        // The escape goes in before the character itself, so a path such as /a/it's.bmp becomes
        // '/a/it\'s.bmp' and its own quote cannot end the literal early.
        if (c == u'\\' || c == u'\'') out += u'\\';
        out += c;
    }
    return out + u'\'';
}

bool runs(const QString& program, const QStringList& args)
{
    return shell::RunAndWait(program, args, kWallpaperToolTimeout).succeeded();
}

// Only the value is quoted as a literal; schema and key go as plain arguments, so they must be
// Latin-1 names.
bool gsettingsSet(const char* schema, const char* key, const QString& value)
{
    return runs(QStringLiteral("gsettings"),
                {QStringLiteral("set"), QString::fromLatin1(schema), QString::fromLatin1(key), variantString(value)});
}

// Every last-image property of the XFCE desktop (one per monitor and workspace) gets the path.
bool xfceSet(const QString& path)
{
    const QString tool = QStringLiteral("xfconf-query");
    const QString channel = QStringLiteral("xfce4-desktop");
    const shell::RunResult list =
        shell::RunAndWait(tool, {QStringLiteral("-c"), channel, QStringLiteral("-l")}, kWallpaperToolTimeout);
    if (!list.succeeded()) return false;
    int set = 0;
    for (const QByteArray& line : list.output.split('\n')) {
        // The empty piece after the last newline fails the test for a leading slash, so it needs
        // no case of its own.
        const QString property = QString::fromUtf8(line).trimmed();
        if (!property.startsWith(u'/') || !property.endsWith(QLatin1String("/last-image"))) continue;
        // The first failing property ends the loop; those set before it keep the new path.
        if (!runs(tool, {QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-s"), path}))
            return false;
        ++set;
    }
    // A channel that lists no matching property counts as failure, since nothing was changed.
    return set > 0;
}

// Xlib sends requests in batches and errors come back later, so this count means something only
// after an XSync. SetRootWallpaper zeroes it, syncs and then reads it.
int xErrors = 0;
int countXError(Display*, XErrorEvent*)
{
    // Counting replaces Xlib's default handler, which would end the process on a protocol error.
    // Xlib ignores the value returned.
    ++xErrors;
    return 0;
}

// The one pixmap a root property names, 0 when it names none.
Pixmap pixmapProperty(Display* d, Window root, Atom name)
{
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap pm = 0;
    // The length 1 is one 32-bit unit. Xlib hands format 32 items over as unsigned long, even
    // where that is 64 bits wide, hence the cast. A property of another type still returns
    // Success, so type, format and count are checked as well.
    if (XGetWindowProperty(d, root, name, 0, 1, False, XA_PIXMAP, &type, &format, &n, &after, &data) == Success &&
        data && type == XA_PIXMAP && format == 32 && n == 1)
        pm = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pm;
}

// A channel of a TrueColor visual: where its bits are and how many.
struct Channel {
    // The mask must be one unbroken run of bits: 0xFF0000 gives shift 16 and bits 8, and put(0x80)
    // then gives 0x800000.
    int shift = 0;
    int bits = 0;
    explicit Channel(unsigned long mask) : shift(std::countr_zero(mask)), bits(std::popcount(mask)) {}
    unsigned long put(unsigned v) const
    {
        // An 8-bit value is fitted to the channel's width: 255 becomes 31 in 5 bits (255 >> 3) and
        // 1020 in 10 bits (255 << 2).
        const unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(v) << (bits - 8) : v >> (8 - bits);
        return scaled << shift;
    }
};

// The picture centred on black in a w x h image of the visual; null when it cannot be made.
XImage* centredImage(Display* d, Visual* v, int depth, int w, int h, const QImage& pic)
{
    // With 0 as the last argument Xlib works out bytes_per_line itself, so the buffer can be sized
    // only after this call.
    XImage* img = XCreateImage(d, v, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, static_cast<unsigned>(w),
                               static_cast<unsigned>(h), 32, 0);
    if (!img) return nullptr;
    // The buffer must come from malloc, because XDestroyImage releases it with the image. The
    // caller therefore frees both with that one call.
    img->data = static_cast<char*>(std::malloc(static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(h)));
    if (!img->data) {
        XDestroyImage(img);
        return nullptr;
    }
    const Channel r(v->red_mask), g(v->green_mask), b(v->blue_mask);
    // Bits of the depth that no colour uses (the alpha of a 32-bit visual) are set: opaque.
    const unsigned long depthBits = depth >= 32 ? 0xFFFFFFFFul : (1ul << depth) - 1;
    // With colour masks that cover the low 24 bits, this is 0 at depth 24 and 0xFF000000 at depth
    // 32.
    const unsigned long extra = depthBits & ~(v->red_mask | v->green_mask | v->blue_mask);
    // The offsets turn negative for a larger picture: 3000 wide on a 1920 screen gives ox = -540,
    // so x = 0 reads column 540 and both sides are cut evenly.
    const int ox = (w - pic.width()) / 2, oy = (h - pic.height()) / 2;
    for (int y = 0; y < h; ++y) {
        const int sy = y - oy;
        // Rows above or below the picture get a null src and come out black. Reading a row as QRgb
        // relies on the caller having converted the picture to Format_RGB32.
        const auto* src = sy >= 0 && sy < pic.height() ? reinterpret_cast<const QRgb*>(pic.constScanLine(sy)) : nullptr;
        for (int x = 0; x < w; ++x) {
            const int sx = x - ox;
            const QRgb c = src && sx >= 0 && sx < pic.width() ? src[sx] : 0;
            // XPutPixel follows the image's own byte order and pixel size, which may differ from
            // this machine's.
            XPutPixel(img, x, y, extra | r.put(qRed(c)) | g.put(qGreen(c)) | b.put(qBlue(c)));
        }
    }
    return img;
}

} // namespace

WallpaperDesktop wallpaperDesktopOf(const QString& xdgCurrentDesktop)
{
    static const struct {
        const char* name;
        WallpaperDesktop desktop;
    } known[] = {
        {"GNOME", WallpaperDesktop::Gnome}, {"Unity", WallpaperDesktop::Gnome},
        {"Budgie", WallpaperDesktop::Gnome}, {"Pantheon", WallpaperDesktop::Gnome},
        {"X-Cinnamon", WallpaperDesktop::Cinnamon}, {"MATE", WallpaperDesktop::Mate},
        {"XFCE", WallpaperDesktop::Xfce}, {"KDE", WallpaperDesktop::Kde},
        {"LXQt", WallpaperDesktop::Lxqt}, {"LXDE", WallpaperDesktop::Lxde},
    };
    // The order of the value decides, not that of the table: for "ubuntu:GNOME" the first entry
    // matches nothing and the second gives Gnome. An empty value has no entries and falls through
    // to Root.
    for (const QString& entry : xdgCurrentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString e = entry.trimmed();
        for (const auto& k : known)
            if (e.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) return k.desktop;
    }
    return WallpaperDesktop::Root;
}

bool SetDeskWallpaper(const QString& path)
{
    if (path.isEmpty()) return false;
    // Other processes read the setting later, so it must not depend on this program's working
    // directory.
    const QString file = QFileInfo(path).absoluteFilePath();
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    switch (wallpaperDesktopOf(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
    case WallpaperDesktop::Gnome:
        if (!gsettingsSet("org.gnome.desktop.background", "picture-uri", uri)) return false;
        gsettingsSet("org.gnome.desktop.background", "picture-uri-dark", uri);
        return true;
    case WallpaperDesktop::Cinnamon:
        return gsettingsSet("org.cinnamon.desktop.background", "picture-uri", uri);
    case WallpaperDesktop::Mate:
        return gsettingsSet("org.mate.background", "picture-filename", file);
    case WallpaperDesktop::Xfce:
        return xfceSet(file);
    case WallpaperDesktop::Kde:
        return runs(QStringLiteral("plasma-apply-wallpaperimage"), {file});
    case WallpaperDesktop::Lxqt:
        return runs(QStringLiteral("pcmanfm-qt"), {QStringLiteral("--set-wallpaper=") + file});
    case WallpaperDesktop::Lxde:
        return runs(QStringLiteral("pcmanfm"), {QStringLiteral("--set-wallpaper=") + file});
    case WallpaperDesktop::Root:
        break;
    }
    const auto& setter = rootSetter();
    return setter ? setter(file) : SetRootWallpaper(file);
}

void setRootSetter(std::function<bool(const QString& path)> setter) { rootSetter() = std::move(setter); }

bool SetRootWallpaper(const QString& path)
{
    QImage pic(path);
    if (pic.isNull()) return false;
    pic = pic.convertToFormat(QImage::Format_RGB32);

    // The error handler is the process's: the window walk's lock keeps it ours meanwhile.
    InstanceXLock lock;
    // The close-down mode set at the end covers everything a connection owns. On a shared
    // connection it would keep unrelated resources alive too.
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    // From here on there is no early return, so the old handler is put back and the display closed
    // whatever fails.
    int (*held)(Display*, XErrorEvent*) = XSetErrorHandler(countXError);
    xErrors = 0;
    bool ok = false;
    const Window root = DefaultRootWindow(d);
    XWindowAttributes ra{};
    if (XGetWindowAttributes(d, root, &ra) && ra.visual && ra.visual->c_class == TrueColor &&
        (ra.depth == 24 || ra.depth == 32) && ra.width > 0 && ra.height > 0) {
        if (XImage* img = centredImage(d, ra.visual, ra.depth, ra.width, ra.height, pic)) {
            // The pixmap takes the root's depth, as a window background must. The id is valid on
            // this side at once; a refusal by the server shows only as a counted error after the
            // sync.
            const Pixmap pm = XCreatePixmap(d, root, static_cast<unsigned>(ra.width), static_cast<unsigned>(ra.height),
                                            static_cast<unsigned>(ra.depth));
            GC gc = XCreateGC(d, pm, 0, nullptr);
            XPutImage(d, pm, gc, img, 0, 0, 0, 0, static_cast<unsigned>(ra.width), static_cast<unsigned>(ra.height));
            XFreeGC(d, gc);
            XDestroyImage(img);
            // The errors of creating and filling the pixmap must be in before anything on the root
            // changes. If there are any, the previous wallpaper and its properties stay untouched.
            XSync(d, False);
            if (xErrors == 0) {
                const Atom rootPmap = XInternAtom(d, "_XROOTPMAP_ID", False);
                const Atom esetroot = XInternAtom(d, "ESETROOT_PMAP_ID", False);
                // The pixmap an earlier setter left: only when both name the same one is it
                // a setter's own (a desktop's pixmap is left alone).
                const Pixmap old = pixmapProperty(d, root, rootPmap);
                if (old && old != pm && old == pixmapProperty(d, root, esetroot)) {
                    // This frees what a closed client left behind under RetainPermanent; otherwise
                    // each change of wallpaper would leave another screen-sized pixmap in the
                    // server.
                    XKillClient(d, old);
                    // Without this sync an error from the kill could arrive after the reset below
                    // and be taken for a failure of the new wallpaper.
                    XSync(d, False);
                    xErrors = 0; // one already gone is no fault
                }
                // Format 32 data is passed to Xlib as an array of longs, whatever the size of
                // long.
                const unsigned long id = pm;
                XChangeProperty(d, root, rootPmap, XA_PIXMAP, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&id), 1);
                XChangeProperty(d, root, esetroot, XA_PIXMAP, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&id), 1);
                XSetWindowBackgroundPixmap(d, root, pm);
                // Setting a background does not repaint what is already on screen; clearing the
                // window does.
                XClearWindow(d, root);
                XSync(d, False);
                ok = xErrors == 0;
                if (!ok) {
                    // The pixmap goes with this connection: no property may name it then.
                    XDeleteProperty(d, root, rootPmap);
                    XDeleteProperty(d, root, esetroot);
                    XSync(d, False);
                }
            }
        }
    }
    // Kept after this connection closes: the root and the properties go on naming the pixmap.
    if (ok) XSetCloseDownMode(d, RetainPermanent);
    // When ok is false the server frees the pixmap as the connection closes, so no failure path
    // needs to free it.
    XCloseDisplay(d);
    // The handler goes back only after the close, which can still bring in late errors.
    XSetErrorHandler(held);
    return ok;
}

} // namespace desktop
