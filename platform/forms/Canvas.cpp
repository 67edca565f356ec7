/*
 * Implements a drawing surface with two bitmaps: a kept image that lasts, and a window image that
 * can carry transient drawing on top. While nothing transient exists the window bitmap follows the
 * kept one; once it has pixels of its own, windowDiff_ records where the two may differ. Drawing
 * goes through device contexts whose callbacks, keptDrawn() and windowDrawn(), update that region
 * and report changes. With an owner widget, reports are merged and reach onChanged in a later turn
 * of the event loop; without one they go out at once. The drawing methods convert scale units to
 * pixels, select temporary pens and brushes, and put the old ones back before returning.
 */
#include "platform/forms/Canvas.h"

#include "platform/forms/Handles.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiUser.h"
#include "platform/gdi/PixelMemory.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>


namespace forms {

namespace {

// Holds the replaceable source of system colours. While it is empty, translateColor() asks
// GetSysColor instead.
std::function<COLORREF(int)>& systemColorSource()
{
    static std::function<COLORREF(int)> s;
    return s;
}

// The top byte is set to 0xFF so that the stored pixel also reads as opaque in a 32-bit image.
inline uint32_t bgrxOf(COLORREF c) { return gdi::bgrx(c) | 0xFF000000u; }

// The ROP2 draw modes as four-entry truth tables of pen and destination bits.
uint32_t rop2(int mode, uint32_t pen, uint32_t dst)
{
    // Mode minus one is the truth table, one bit for each pen and destination pair. Mode 13 gives
    // 12, bits 4 and 8, which add up to the pen itself; mode 7 gives 6, bits 2 and 4, which is pen
    // XOR destination.
    const unsigned k = static_cast<unsigned>(std::clamp(mode, 1, 16) - 1);
    uint32_t r = 0;
    if (k & 1) r |= ~pen & ~dst;
    if (k & 2) r |= ~pen & dst;
    if (k & 4) r |= pen & ~dst;
    if (k & 8) r |= pen & dst;
    // The inverted terms set bits in the top byte, which is no part of a colour.
    return r & 0xFFFFFF;
}

} // namespace

void setSystemColorSource(std::function<COLORREF(int)> source) { systemColorSource() = std::move(source); }

// A top byte of exactly 0x80 marks a system colour with its index in the low byte: 0x8000000F asks
// for index 15. Other values are plain colours and just lose their top byte.
COLORREF translateColor(uint32_t color)
{
    if ((color & 0xFF000000u) == 0x80000000u) {
        const int index = static_cast<int>(color & 0xFF);
        if (systemColorSource()) return systemColorSource()(index) & 0xFFFFFF;
        return GetSysColor(index) & 0xFFFFFF;
    }
    return color & 0xFFFFFF;
}

// What one drawing call has put into a context and what it displaced there. restore() uses it to
// undo the selection and delete the pen and brush, so a null member means there is nothing to
// undo.
struct Canvas::Tools {
    HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    int oldRop = 13;
};

namespace {
std::function<void(const QWidget*, const QRect&)>& repaintObserver()
{
    static std::function<void(const QWidget*, const QRect&)> o;
    return o;
}
// Past this many rectangles the changes of a turn are told as their bounding rectangle.
constexpr int kMaxPendingRects = 8;
} // namespace

void setRepaintObserver(std::function<void(const QWidget*, const QRect&)> observer)
{
    repaintObserver() = std::move(observer);
}

// An empty rectangle stands for the whole widget, while one lying wholly outside it does nothing.
// The observer is told the clipped rectangle before the update is requested.
void repaintWidget(QWidget* widget, const QRect& rect)
{
    if (!widget || !widget->isVisible()) return; // a hidden widget paints all of itself when shown
    const QRect r = rect.isEmpty() ? widget->rect() : rect.intersected(widget->rect());
    if (r.isEmpty()) return;
    if (repaintObserver()) repaintObserver()(widget, r);
    if (r == widget->rect())
        widget->update();
    else
        widget->update(r);
}

void installWindowDCProvider()
{
    // The initialiser of this static runs once per process, so each Canvas can call the function
    // without adding another provider or timer.
    static const bool installed = [] {
        gdi::setWindowDCProvider([](HWND wnd, bool) -> HDC {
            // A handle without a widget, or with a widget that is no DrawSurface, yields a null
            // context.
            auto* s = dynamic_cast<DrawSurface*>(widgetOf(wnd));
            return s ? s->getWindowDC() : nullptr;
        });
        // Freed frame buffers that waited too long for reuse go back to the system.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // The timer belongs to the application object and goes with it. It is created only if
            // that object exists at the first call.
            auto* t = new QTimer(app);
            QObject::connect(t, &QTimer::timeout, [] { gdi::releaseIdlePixels(); });
            t->start(10000);
        }
        return true;
    }();
    (void)installed;
}

HDC Canvas::newWindowDC()
{
    // Contexts released already leave the list here.
    lent_.erase(std::remove_if(lent_.begin(), lent_.end(),
                               [this](HDC h) {
                                   // Handles that no longer name a context leave the list, and so
                                   // do those whose context now has another bitmap selected.
                                   gdi::DC* d = gdi::peekDC(h);
                                   return !d || d->bitmapHandle != windowBmp_;
                               }),
                lent_.end());
    // Drawing through a lent context reports to windowDrawn() like the canvas's own window
    // context. The handle is remembered so that the destructor can delete it if it is still held.
    HDC h = gdi::createWindowDC(hwndOf(owner_), windowBmp_, [this](const RECT& r) { windowDrawn(r); });
    if (h) lent_.push_back(h);
    return h;
}

Canvas::Canvas(QWidget* owner, int scaleMode) : owner_(owner), scaleMode_(scaleMode)
{
    installWindowDCProvider();
    // Both bitmaps start as a single pixel, since a bitmap cannot be empty; resize() keeps the
    // same minimum. The true size, which may be zero, is in width_ and height_.
    keptBmp_ = gdi::createBitmap(1, 1, 32, false);
    windowBmp_ = gdi::createBitmap(1, 1, 32, false);
    const HWND wnd = hwndOf(owner_);
    // The callbacks capture this, so the contexts must not outlive the canvas; the destructor
    // deletes them.
    keptDC_ = gdi::createWindowDC(wnd, keptBmp_, [this](const RECT& r) { keptDrawn(r); });
    windowDC_ = gdi::createWindowDC(wnd, windowBmp_, [this](const RECT& r) { windowDrawn(r); });
    if (owner_) owner_->setProperty("grabboScaleMode", scaleMode_);
    renewKept();
    win().follow(&kept());
    // Needs both contexts to exist, because the brush is selected into each.
    selectFillBrush();
}

Canvas::~Canvas()
{
    // A context someone still holds would point at this window's pixels: it goes too.
    for (HDC h : lent_)
        if (gdi::DC* d = gdi::peekDC(h); d && d->bitmapHandle == windowBmp_) DeleteDC(h);
    // Contexts go before the bitmaps and the fill brush, which are still selected in them.
    DeleteDC(keptDC_);
    DeleteDC(windowDC_);
    DeleteObject(windowBmp_);
    DeleteObject(keptBmp_);
    if (fillBrush_) DeleteObject(fillBrush_);
}

// ---- surface -------------------------------------------------------------------------------
//
// The window bitmap follows the kept bitmap (it shows the kept pixels and has none of its own)
// until transient drawing lands on it; from then on it has pixels of its own, equal to the kept
// image outside `windowDiff_`. Showing the kept image again copies back only that region, and
// the window's own pixels go as soon as nothing transient is left and AutoRedraw is on (or at
// Refresh). The kept bitmap shares its pixels with the Picture while nothing has been drawn on
// it, and is a pending colour while it is only the background.

gdi::Bitmap& Canvas::kept() const { return *gdi::peekBitmap(keptBmp_); }
gdi::Bitmap& Canvas::win() const { return *gdi::peekBitmap(windowBmp_); }
// A bitmap that follows another has no pixels of its own, so a null link means transient drawing
// has given the window its own memory.
bool Canvas::windowOwn() const { return win().follows == nullptr; }

// Repaints the half-open rectangle x0..x1, y0..y1 with the back colour and then the Picture,
// clipped to the bitmap. It writes to row memory directly, so callers first make the pixels
// writable with forOverwrite() or adopt a fresh store.
void Canvas::fillBackground(gdi::Bitmap& b, int x0, int y0, int x1, int y1) const
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, b.width);
    y1 = std::min(y1, b.height);
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t back = bgrxOf(translateColor(backColor_));
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(b.row(y));
        std::fill(row + x0, row + x1, back);
    }
    if (picture_.isNull()) return;
    // The Picture lies unscaled at the top left. With a 100 by 80 picture in a 300 by 200 box,
    // everything from column 100 or row 80 on keeps the back colour.
    const int px1 = std::min(x1, picture_.width()), py1 = std::min(y1, picture_.height());
    if (x0 >= px1 || y0 >= py1) return;
    if (picture_.hasAlphaChannel()) {
        // Transparent parts have to blend with the back colour just filled in, so this goes
        // through a painter on the bitmap's image instead of a row copy.
        QImage img = b.image();
        QPainter p(&img);
        p.drawImage(QPoint(x0, y0), picture_, QRect(x0, y0, px1 - x0, py1 - y0));
        return;
    }
    for (int y = y0; y < py1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(b.row(y));
        const auto* src = reinterpret_cast<const uint32_t*>(picture_.constScanLine(y));
        // A plain copy works because setPicture() has turned a picture without alpha into 32-bit
        // RGB, four bytes a pixel like the bitmap.
        std::memcpy(row + x0, src + x0, static_cast<size_t>(px1 - x0) * 4);
    }
}

// Throws away whatever was drawn and rebuilds the kept image in the cheapest form that fits: a
// pending colour without a Picture, the Picture's own pixels when size and layout match exactly,
// or else a composed background.
void Canvas::renewKept()
{
    gdi::Bitmap& k = kept();
    if (picture_.isNull()) {
        k.fillPending(bgrxOf(translateColor(backColor_)));
    } else if (!picture_.hasAlphaChannel() && picture_.format() == QImage::Format_RGB32 && picture_.width() == k.width &&
               picture_.height() == k.height && picture_.bytesPerLine() == k.stride) {
        // The picture covers the box: its pixels are the kept image until something is drawn.
        if (gdi::PixelStorePtr s = gdi::imageStore(picture_)) k.adopt(std::move(s));
        else if (k.forOverwrite()) fillBackground(k, 0, 0, k.width, k.height);
    } else if (k.forOverwrite()) {
        fillBackground(k, 0, 0, k.width, k.height);
    }
    // Taken after the rebuild, so its own writes are not counted. resize() compares the counter
    // with this mark: a different value means something has been drawn since.
    keptPlainAt_ = k.writes;
}

void Canvas::showKeptAgain(bool dropOwn)
{
    gdi::Bitmap& w = win();
    if (windowOwn()) {
        // Copied before the member is cleared, because the restored parts must still be reported
        // below, and a report without an owner runs the onChanged handler at once.
        const QRegion diff = windowDiff_;
        windowDiff_ = QRegion();
        if (dropOwn) {
            w.follow(&kept());
        } else {
            for (const QRect& r : diff) copyKeptToWindow(r);
        }
        // QRect's right and bottom are the last pixel inside while RECT's are one past it, hence
        // the + 1: a right edge of 9 becomes 10.
        for (const QRect& r : diff) windowChanged(RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
}

void Canvas::copyKeptToWindow(const QRect& r)
{
    gdi::Bitmap& k = kept();
    gdi::Bitmap& w = win();
    // If either side cannot provide its memory the window is left as it was.
    if (!k.forRead() || !w.forWrite()) return;
    const QRect c = r.intersected(QRect(0, 0, std::min(k.width, w.width), std::min(k.height, w.height)));
    for (int y = c.top(); y <= c.bottom(); ++y)
        std::memcpy(w.row(y) + c.left() * 4, k.row(y) + c.left() * 4, static_cast<size_t>(c.width()) * 4);
}

void Canvas::keptDrawn(const RECT& r)
{
    const QRect rect = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    if (!windowOwn()) {
        windowChanged(r); // the window shows the kept pixels
        return;
    }
    if (autoRedraw_) {
        // With AutoRedraw on, a drawing on the kept image replaces transient pixels under it. That
        // area then matches again, and once no difference is left the window gives up its own
        // pixels.
        copyKeptToWindow(rect);
        windowDiff_ -= rect;
        if (windowDiff_.isEmpty()) win().follow(&kept());
        windowChanged(r);
    } else {
        windowDiff_ += rect; // the kept image changed behind what the window shows
    }
}

void Canvas::windowDrawn(const RECT& r)
{
    windowDiff_ += QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    // A bounding rectangle may take in pixels that are equal already, which costs only some extra
    // copying. Too small a region would leave transient pixels behind when the kept image is shown
    // again.
    if (windowDiff_.rectCount() > kMaxPendingRects) windowDiff_ = QRegion(windowDiff_.boundingRect());
    windowChanged(r);
}

void Canvas::resize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_) return;
    // True when there was no area to draw on, or when the write counter still equals the mark set
    // by renewKept(). The image can then be rebuilt instead of copied.
    const bool plain = width_ == 0 || height_ == 0 || kept().writes == keptPlainAt_;
    const int bw = std::max(1, width), bh = std::max(1, height);
    // Transient drawing does not survive a new size.
    win().follow(&kept());
    windowDiff_ = QRegion();
    gdi::Bitmap& k = kept();
    if (plain) {
        // Nothing was drawn: the background and the Picture at the new size.
        k.width = bw;
        k.height = bh;
        k.stride = bw * 4;
        // Replaces the old pixels, laid out for the old stride, by a pending colour before
        // renewKept() puts in the real background.
        k.fillPending(0);
        width_ = width;
        height_ = height;
        renewKept();
    } else {
        // The bitmap object stays (contexts and handles keep pointing at it); its memory changes.
        if (!k.forRead()) vb::Raise(vb::errOutOfMemory, QStringLiteral("PictureBox"));
        // The new memory is obtained before the bitmap's fields change, so running out of it
        // raises an error with the kept image still at its old size.
        const size_t stride = static_cast<size_t>(bw) * 4;
        gdi::PixelStorePtr s = gdi::newPixelStore(stride * static_cast<size_t>(bh));
        if (!s) vb::Raise(vb::errOutOfMemory, QStringLiteral("PictureBox"));
        // Only the part common to both sizes is carried over. Going from 100 by 50 to 120 by 70
        // copies 100 columns of 50 rows.
        const int cw = std::min(k.width, bw), ch = std::min(k.height, bh);
        for (int y = 0; y < ch; ++y) std::memcpy(s->data() + y * stride, k.row(y), static_cast<size_t>(cw) * 4);
        const int oldW = k.width, oldH = k.height;
        // The new size must be in place before the fills below, as fillBackground() clips to it.
        // In the 100 by 50 to 120 by 70 case the first fill covers columns 100 to 119 over all 70
        // rows, the second columns 0 to 99 of rows 50 to 69.
        k.width = bw;
        k.height = bh;
        k.stride = static_cast<int>(stride);
        k.adopt(std::move(s));
        fillBackground(k, oldW, 0, bw, bh);
        fillBackground(k, 0, oldH, std::min(oldW, bw), bh);
        width_ = width;
        height_ = height;
    }
    // The window bitmap follows the kept one here and has to take over its new size and memory
    // before the change is reported.
    k.updateFollowers();
    windowChangedAll();
}

void Canvas::paint(QPainter& p, int atX, int atY) const { paint(p, atX, atY, QRect(atX, atY, width_, height_)); }

void Canvas::paint(QPainter& p, int atX, int atY, const QRect& exposed) const
{
    // The exposed part, in the canvas's own pixels.
    const QRect part = exposed.translated(-atX, -atY).intersected(QRect(0, 0, width_, height_));
    if (part.isEmpty()) return;
    gdi::Bitmap& w = win();
    if (w.pending) {
        // One colour: painted without making the pixels.
        p.fillRect(part.translated(atX, atY), QColor::fromRgb(w.pendingRaw & 0xFFFFFF));
        return;
    }
    p.drawImage(QPoint(atX + part.x(), atY + part.y()), windowImage(), part);
}

QImage Canvas::keptImage() const { return kept().image(); }
QImage Canvas::windowImage() const { return win().image(); }

QImage Canvas::Image() const
{
    // The bitmap still has one pixel at zero size, so the empty case is decided by the canvas's
    // own size.
    if (width_ == 0 || height_ == 0) return {};
    return kept().sharedImage();
}

void Canvas::syncWindow(const RECT& r)
{
    // The kept image shows on the window again inside r; a whole change lets the window follow it.
    if (r.left <= 0 && r.top <= 0 && r.right >= width_ && r.bottom >= height_) {
        // Callers ask for this with INT_MAX as right and bottom, which covers a canvas of whatever
        // size without looking it up.
        win().follow(&kept());
        windowDiff_ = QRegion();
        windowChangedAll();
        return;
    }
    keptDrawn(r);
}

// Clips the change to the canvas and passes it on. Without an owner there is no object to queue
// on, so onChanged runs inside the drawing call.
void Canvas::windowChanged(const RECT& r)
{
    const QRect rect = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).intersected(QRect(0, 0, width_, height_));
    if (rect.isEmpty()) return;
    if (!owner_) {
        if (onChanged) onChanged(rect);
        return;
    }
    // Merged until the turn of the event loop is over; past a few rectangles as one.
    if (!(pending_.rectCount() == 1 && pending_.boundingRect().contains(rect))) {
        pending_ += rect;
        if (pending_.rectCount() > kMaxPendingRects) pending_ = QRegion(pending_.boundingRect());
    }
    // One queued flush serves all the changes that arrive before it runs.
    if (flushPosted_) return;
    flushPosted_ = true;
    // The owner is the context object of the queued call, so Qt drops the call if the owner is
    // destroyed first.
    QMetaObject::invokeMethod(owner_, [this] { flushChanges(); }, Qt::QueuedConnection);
}

void Canvas::windowChangedAll()
{
    if (width_ > 0 && height_ > 0) windowChanged(RECT{0, 0, width_, height_});
}

void Canvas::flushChanges()
{
    // Flag and region are reset before the handler runs. A handler that draws then queues a new
    // flush, and its changes are not lost.
    flushPosted_ = false;
    const QRegion changed = pending_;
    pending_ = QRegion();
    if (!onChanged) return;
    for (const QRect& r : changed) onChanged(r);
}

// Forgets changes that are already on screen. A flush queued earlier still runs and reports just
// what has been added since.
void Canvas::changesShown() { pending_ = QRegion(); }

// ---- properties ----------------------------------------------------------------------------

void Canvas::setAutoRedraw(bool on)
{
    // Transient drawing is not erased here: while a difference remains the window keeps its own
    // pixels, and with AutoRedraw on later kept drawing wears that difference away.
    autoRedraw_ = on;
    // Nothing transient left: the window shows the kept image without pixels of its own.
    if (on && windowOwn() && windowDiff_.isEmpty()) win().follow(&kept());
}

void Canvas::setBackColor(uint32_t color)
{
    backColor_ = color;
    // A new back colour clears everything drawn, on the kept image here and on the window by the
    // sync that follows.
    renewKept();
    syncWindow(RECT{0, 0, INT_MAX, INT_MAX});
}

void Canvas::setFillStyle(int style)
{
    // Checked before anything is stored, so a rejected value leaves the property and the selected
    // brush unchanged. The other setters with a range work the same way.
    if (style < 0 || style > 7) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("FillStyle"));
    fillStyle_ = style;
    selectFillBrush();
}

void Canvas::setFillColor(uint32_t color)
{
    fillColor_ = color;
    selectFillBrush();
}

// Returns a new brush the caller must delete, or null for the transparent style 1. Hatch styles
// map to style minus 2, so 2 is horizontal (0) and 6 is the cross (4); the two diagonals, 4 and 5,
// are numbered the other way round in GDI and are swapped.
HBRUSH Canvas::newFillBrush() const
{
    if (fillStyle_ == vbFSSolid) return CreateSolidBrush(translateColor(fillColor_));
    if (fillStyle_ >= 2)
        return CreateHatchBrush(fillStyle_ == 4 ? HS_BDIAGONAL : fillStyle_ == 5 ? HS_FDIAGONAL : fillStyle_ - 2,
                                translateColor(fillColor_));
    return nullptr;
}

void Canvas::selectFillBrush()
{
    // The new brush goes in before the old one is deleted: a context never holds a dead brush.
    HBRUSH next = newFillBrush();
    // The stock brush stands in for a null one in the contexts but is not stored in fillBrush_,
    // which holds just brushes that have to be deleted.
    HGDIOBJ chosen = next ? next : GetStockObject(NULL_BRUSH);
    SelectObject(keptDC_, chosen);
    SelectObject(windowDC_, chosen);
    if (fillBrush_) DeleteObject(fillBrush_);
    fillBrush_ = next;
}

void Canvas::setDrawWidth(int width)
{
    if (width < 1 || width > 32767) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("DrawWidth"));
    drawWidth_ = width;
}

void Canvas::setDrawMode(int mode)
{
    if (mode < 1 || mode > 16) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("DrawMode"));
    drawMode_ = mode;
}

void Canvas::setDrawStyle(int style)
{
    if (style < 0 || style > 6) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("DrawStyle"));
    drawStyle_ = style;
}

void Canvas::setScaleMode(int mode)
{
    if (mode < 0 || mode > 7) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("ScaleMode"));
    scaleMode_ = mode;
    if (owner_) owner_->setProperty("grabboScaleMode", scaleMode_);
}

// A point is 20 twips, so at 15 twips to a pixel it is 20 / 15, about 1.33 pixels. Modes other
// than twips and points count as pixels.
double Canvas::pixelsPerUnit() const
{
    switch (scaleMode_) {
    case vbTwips: return 1.0 / kTwipsPerPixel;
    case vbPoints: return 20.0 / kTwipsPerPixel;
    default: return 1.0;
    }
}

int Canvas::toPixelsX(double v) const
{
    const double p = v * pixelsPerUnit();
    // Written as a negation so that NaN is caught too and ends at the positive limit. The limit
    // keeps the cast within int and leaves room to add pen widths.
    if (!(std::fabs(p) < 1e9)) return p < 0 ? -1000000000 : 1000000000;
    // Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes
    // 4.
    return static_cast<int>(std::nearbyint(p));
}

double Canvas::toScale(double pixels) const { return pixels / pixelsPerUnit(); }

QImage Canvas::pictureImage(const gdi::PicturePtr& picture)
{
    if (!picture || !picture->Handle()) return {};
    switch (picture->Type()) {
    case PICTYPE_BITMAP: {
        // The picture's pixels, shared until one side is drawn on.
        gdi::Bitmap* b = gdi::peekBitmap(picture->Handle());
        return b ? b->sharedImage() : QImage();
    }
    case PICTYPE_ICON: return gdi::iconImage(picture->Handle()).convertToFormat(QImage::Format_ARGB32);
    default: return {};
    }
}

void Canvas::setPicture(const gdi::PicturePtr& picture)
{
    // The image overload resets pictureObject_, so the object can only be remembered after it. A
    // picture that yields no image leaves none remembered.
    setPicture(pictureImage(picture));
    if (!picture_.isNull()) pictureObject_ = picture;
}

namespace {
// Takes over the bitmap in every case: the picture object owns it on success, and it is deleted
// here on failure.
gdi::PicturePtr bitmapObject(HBITMAP bmp)
{
    if (!bmp) return nullptr;
    PICTDESC d{};
    d.cbSizeofstruct = sizeof(PICTDESC);
    d.picType = PICTYPE_BITMAP;
    d.bmp.hbitmap = bmp;
    gdi::PicturePtr out;
    if (OleCreatePictureIndirect(&d, 1, &out) != S_OK) {
        DeleteObject(bmp);
        return nullptr;
    }
    return out;
}
} // namespace

gdi::PicturePtr Canvas::PictureObject()
{
    if (picture_.isNull()) return nullptr;
    // Made on first request and kept until the Picture changes, so repeated calls return the same
    // object.
    if (!pictureObject_) {
        const QImage img = picture_.hasAlphaChannel() ? picture_.convertToFormat(QImage::Format_RGB32) : picture_;
        pictureObject_ = bitmapObject(gdi::bitmapFromImage(img, true));
    }
    return pictureObject_;
}

gdi::PicturePtr Canvas::ImageObject() const
{
    if (width_ == 0 || height_ == 0) return nullptr;
    // A copy of the kept image that shares its pixels until one of the two is drawn on.
    return bitmapObject(gdi::shareBitmap(keptBmp_, true));
}

void Canvas::setPicture(const QImage& picture)
{
    pictureObject_.reset();
    // Leaves picture_ null or in one of two formats, premultiplied ARGB or plain RGB32.
    // renewKept() and fillBackground() choose between blending and raw copying on that basis.
    if (picture.isNull())
        picture_ = QImage();
    else if (picture.hasAlphaChannel())
        picture_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else
        picture_ = picture.convertToFormat(QImage::Format_RGB32);
    renewKept();
    syncWindow(RECT{0, 0, INT_MAX, INT_MAX});
}

// ---- methods -------------------------------------------------------------------------------

void Canvas::Cls()
{
    // With AutoRedraw on, the kept image goes back to background and Picture and the window with
    // it. With it off, just the transient drawing is removed and the kept image stays.
    if (autoRedraw_) {
        renewKept();
        syncWindow(RECT{0, 0, INT_MAX, INT_MAX});
    } else {
        showKeptAgain(false);
    }
    currentX_ = currentY_ = 0;
}

// Unlike Cls() without AutoRedraw, this also gives up the window's own pixels, so the next
// transient drawing needs new ones.
void Canvas::Refresh() { showKeptAgain(true); }

void Canvas::RefreshRect(const RECT& r)
{
    const QRect rect = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).intersected(QRect(0, 0, width_, height_));
    if (rect.isEmpty()) return;
    if (windowOwn()) {
        // The window keeps pixels of its own: the next transient drawing (a frame drawn again
        // at once) then costs no copy of the whole kept image.
        copyKeptToWindow(rect);
        windowDiff_ -= rect;
    }
    windowChanged(RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
}

// A negative value means no colour was given. The 64-bit parameter lets a system colour such as
// 0x8000000F arrive as a positive number and not be mistaken for that.
COLORREF Canvas::pick(int64_t color) const
{
    return translateColor(color < 0 ? foreColor_ : static_cast<uint32_t>(color));
}

void Canvas::preparePen(HDC dc, COLORREF c, Tools& t, bool forceSolid) const
{
    // A wide pen falls back to solid: width 3 with a dashed style draws an unbroken line.
    int style = PS_SOLID;
    if (!forceSolid) {
        // Broken styles only exist for one-pixel pens.
        if (drawStyle_ == vbInvisible) style = PS_NULL;
        else if (drawWidth_ == 1 && drawStyle_ >= 1 && drawStyle_ <= 4) style = drawStyle_;
        else if (drawStyle_ == vbInsideSolid) style = PS_INSIDEFRAME;
    }
    // Pen and draw mode stay in the context until restore() is called with the same Tools.
    t.pen = CreatePen(style, drawWidth_, c);
    t.oldPen = SelectObject(dc, t.pen);
    t.oldRop = SetROP2(dc, drawMode_);
}

void Canvas::restore(HDC dc, Tools& t) const
{
    // The old objects are selected back before the deletes, so the context does not hold a deleted
    // pen or brush.
    SetROP2(dc, t.oldRop);
    if (t.oldPen) SelectObject(dc, t.oldPen);
    if (t.oldBrush) SelectObject(dc, t.oldBrush);
    if (t.pen) DeleteObject(t.pen);
    if (t.brush) DeleteObject(t.brush);
}

// Sets one pixel directly in the bitmap, applying the draw mode itself. The final notify reports a
// one-pixel half-open rectangle, as a drawing call would, so the kept and window images stay in
// step.
void Canvas::pixelOp(HDC dc, int x, int y, COLORREF c) const
{
    gdi::DC* d = gdi::lookupDC(dc);
    gdi::Bitmap* b = gdi::target(d);
    if (!b || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const COLORREF old = gdi::readPixel(*b, x, y);
    gdi::writePixel(*b, x, y, rop2(drawMode_, c, old));
    d->notify(x, y, x + 1, y + 1);
}

void Canvas::PSet(double x, double y, int64_t color)
{
    const COLORREF c = pick(color);
    const int px = toPixelsX(x), py = toPixelsY(y);
    currentX_ = x;
    currentY_ = y;
    HDC dc = target();
    if (drawWidth_ == 1) {
        pixelOp(dc, px, py, c);
        return;
    }
    // A round dot of the pen width, centred on the point.
    Tools t;
    t.pen = CreatePen(PS_SOLID, 1, c);
    t.oldPen = SelectObject(dc, t.pen);
    t.brush = CreateSolidBrush(c);
    t.oldBrush = SelectObject(dc, t.brush);
    t.oldRop = SetROP2(dc, drawMode_);
    const int w = drawWidth_;
    // For width 3 the dot spans px - 1 to px + 1, as the ellipse's right and bottom edges are
    // exclusive. For an even width the extra pixel lies to the left and above.
    const int l = px - w / 2, tp = py - w / 2;
    Ellipse(dc, l, tp, l + w, tp + w);
    restore(dc, t);
}

void Canvas::Line(double x1, double y1, double x2, double y2, int64_t color, bool box, bool fill)
{
    const COLORREF c = pick(color);
    HDC dc = target();
    const int ax = toPixelsX(x1), ay = toPixelsY(y1), bx = toPixelsX(x2), by = toPixelsY(y2);
    currentX_ = x2;
    currentY_ = y2;
    Tools t;
    preparePen(dc, c, t);
    if (!box) {
        MoveToEx(dc, ax, ay, nullptr);
        ::LineTo(dc, bx, by);
    } else {
        // A filled box takes the line's colour; otherwise the FillStyle brush is used. A null
        // t.brush selects the stock brush, which restore() then does not delete.
        t.brush = fill ? CreateSolidBrush(c) : newFillBrush();
        t.oldBrush = SelectObject(dc, t.brush ? t.brush : GetStockObject(NULL_BRUSH));
        // The corners may come in any order, and Rectangle leaves out its right and bottom edge.
        // Corners (10, 5) and (2, 8) become 2, 5, 11, 9, so both given corners are drawn.
        const int l = std::min(ax, bx), r = std::max(ax, bx), tp = std::min(ay, by), b = std::max(ay, by);
        Rectangle(dc, l, tp, r + 1, b + 1);
    }
    restore(dc, t);
}

void Canvas::LineTo(double x2, double y2, int64_t color, bool box, bool fill)
{
    // The position is passed by value, so Line() can move it to the new end point without
    // disturbing the start.
    Line(currentX_, currentY_, x2, y2, color, box, fill);
}

void Canvas::Circle(double x, double y, double radius, int64_t color, double start, double end, double aspect)
{
    const COLORREF c = pick(color);
    HDC dc = target();
    currentX_ = x;
    currentY_ = y;
    if (!(aspect > 0) && !(aspect < 0)) aspect = 1e-30; // 0 and NaN: a flat ellipse
    aspect = std::fabs(aspect);
    double rx, ry;
    // The radius is that of the longer axis: 100 with aspect 0.5 gives 100 across and 50 down,
    // with aspect 2 it gives 50 across and 100 down.
    if (aspect < 1) {
        rx = radius;
        ry = radius * aspect;
    } else {
        ry = radius;
        rx = radius / aspect;
    }
    const double rxp = std::fabs(rx) * pixelsPerUnit(), ryp = std::fabs(ry) * pixelsPerUnit();
    const int cx = toPixelsX(x), cy = toPixelsY(y);
    const int hx = static_cast<int>(std::nearbyint(rxp)), hy = static_cast<int>(std::nearbyint(ryp));
    Tools t;
    preparePen(dc, c, t);
    t.brush = newFillBrush();
    t.oldBrush = SelectObject(dc, t.brush ? t.brush : GetStockObject(NULL_BRUSH));
    // NaN marks an angle that was not given; one given angle is enough for an arc, with 0 or a
    // full turn for the other.
    const bool arc = !std::isnan(start) || !std::isnan(end);
    // GDI's LineTo omits its last pixel, so a further one-pixel step paints the end point. With hx
    // 5 and hy 0 the line runs from cx - 5 to cx + 5 and then towards cx + 6.
    if (hx == 0 || hy == 0) {
        // A degenerate ellipse is the segment along its other axis, end points included.
        MoveToEx(dc, cx - hx, cy - hy, nullptr);
        ::LineTo(dc, cx + hx, cy + hy);
        ::LineTo(dc, cx + hx + (hy == 0 ? 1 : 0), cy + hy + (hx == 0 ? 1 : 0));
    } else if (!arc) {
        // The + 1 makes up for the exclusive right and bottom edges: hx 5 covers 11 columns with
        // cx in the middle.
        Ellipse(dc, cx - hx, cy - hy, cx + hx + 1, cy + hy + 1);
    } else {
        // Angles in radians counter-clockwise from the x axis; a negative angle also draws the
        // radius to that end.
        const double a0 = std::isnan(start) ? 0.0 : std::fabs(start);
        const double a1 = std::isnan(end) ? 2 * M_PI : std::fabs(end);
        // The sine is subtracted because pixel rows count downwards while the angles run
        // counter-clockwise.
        auto onEllipse = [&](double a) {
            return POINT{cx + static_cast<LONG>(std::nearbyint(hx * std::cos(a))),
                         cy - static_cast<LONG>(std::nearbyint(hy * std::sin(a)))};
        };
        const POINT p0 = onEllipse(a0), p1 = onEllipse(a1);
        // Two negative angles close the figure, so it is a pie that the fill brush also fills.
        // With one, the arc stays open and a single radius is added; NaN is not below zero and
        // adds none.
        if (start < 0 && end < 0) {
            Pie(dc, cx - hx, cy - hy, cx + hx + 1, cy + hy + 1, p0.x, p0.y, p1.x, p1.y);
        } else {
            Arc(dc, cx - hx, cy - hy, cx + hx + 1, cy + hy + 1, p0.x, p0.y, p1.x, p1.y);
            for (const auto& [angle, pt] : {std::pair{start, p0}, std::pair{end, p1}})
                if (angle < 0) {
                    MoveToEx(dc, cx, cy, nullptr);
                    ::LineTo(dc, pt.x, pt.y);
                }
        }
    }
    restore(dc, t);
}

// Reads the kept image with AutoRedraw on and the window image otherwise. Returns -1 outside the
// canvas or when the pixels cannot be read.
int32_t Canvas::Point(double x, double y) const
{
    const int px = toPixelsX(x), py = toPixelsY(y);
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return -1;
    gdi::Bitmap& b = autoRedraw_ ? kept() : win();
    if (b.pending) return static_cast<int32_t>(gdi::colorref(b.pendingRaw) & 0xFFFFFF); // one colour, not made
    if (!b.forRead()) return -1;
    return static_cast<int32_t>(gdi::readPixel(b, px, py) & 0xFFFFFF);
}

// The owner's font; nothing is antialiased unless the font asks for it.
static QFont drawingFont(const QWidget* owner)
{
    // Print(), TextWidth() and TextHeight() share this font, so measured sizes agree with what is
    // drawn.
    QFont f = owner ? owner->font() : QApplication::font();
    if (!(f.styleStrategy() & QFont::PreferAntialias)) f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

void Canvas::Print(const QString& text, bool newLine)
{
    HDC dc = target();
    gdi::DC* d = gdi::lookupDC(dc);
    gdi::Bitmap* b = gdi::target(d);
    const QFont font = drawingFont(owner_);
    const QFontMetricsF fm(font);
    const int x = toPixelsX(currentX_), y = toPixelsY(currentY_);
    const double w = fm.horizontalAdvance(text);
    if (b && width_ > 0 && height_ > 0) {
        QImage img = b->image();
        QPainter p(&img);
        p.setFont(font);
        if (!fontTransparent_) p.fillRect(QRectF(x, y, w, fm.height()), QColor::fromRgb(gdi::bgrx(translateColor(backColor_))));
        p.setPen(QColor::fromRgb(gdi::bgrx(translateColor(foreColor_))));
        p.setRenderHint(QPainter::TextAntialiasing, bool(font.styleStrategy() & QFont::PreferAntialias));
        // drawText takes the baseline, so the ascent is added to make the current position the top
        // of the line.
        p.drawText(QPointF(x, y + fm.ascent()), text);
        // The painter is finished before the change is reported, as the callback may copy these
        // pixels to the window.
        p.end();
        // Fractional sizes are rounded up with one pixel to spare, so that the edge of the text is
        // included in the reported area.
        d->notify(x, y, x + static_cast<int>(std::ceil(w)) + 1, y + static_cast<int>(std::ceil(fm.height())) + 1);
    }
    // The position moves on even when there was nothing to draw on. A new line returns to x 0 and
    // goes down by the rounded-up line height.
    if (newLine) {
        currentX_ = 0;
        currentY_ += toScale(std::ceil(fm.height()));
    } else {
        currentX_ += toScale(std::ceil(w));
    }
}

double Canvas::TextWidth(const QString& text) const
{
    const QFontMetricsF fm(drawingFont(owner_));
    double w = 0;
    // The widest line counts, not the sum of them.
    for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    return toScale(std::ceil(w));
}

double Canvas::TextHeight(const QString& text) const
{
    const QFontMetricsF fm(drawingFont(owner_));
    // The height is rounded up before multiplying, matching the step Print() takes: at 12.3 pixels
    // a line, three lines give 39. Empty text counts as one line.
    return toScale(std::ceil(fm.height()) * (text.count(QLatin1Char('\n')) + 1));
}

void Canvas::PaintPicture(const QImage& picture, double x, double y, double w, double h, double sx, double sy,
                          double sw, double sh, DWORD rop)
{
    if (picture.isNull()) vb::Raise(vb::errInvalidPicture, QStringLiteral("PaintPicture"));
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    // The bitmap uses the memory of src, which therefore has to stay alive until the bitmap is
    // deleted below.
    HBITMAP bmp = gdi::bitmapFromImage(src, false); // over the picture's own pixels
    if (!bmp) vb::Raise(vb::errOutOfMemory, QStringLiteral("PaintPicture"));
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Sizes in pixels of the picture when not given.
    const int dw = w == 0 ? src.width() : toPixelsX(w);
    const int dh = h == 0 ? src.height() : toPixelsY(h);
    const int psx = toPixelsX(sx), psy = toPixelsY(sy);
    // A source size of zero means the rest of the picture from the source offset: 100 pixels wide
    // with an offset of 30 leaves 70.
    const int psw = sw == 0 ? src.width() - psx : toPixelsX(sw);
    const int psh = sh == 0 ? src.height() - psy : toPixelsY(sh);
    StretchBlt(target(), toPixelsX(x), toPixelsY(y), dw, dh, mem, psx, psy, psw, psh, rop);
    // The bitmap is taken out of the memory context before either of them is deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
}

} // namespace forms
