#include "platform/forms/Canvas.h"

#include "platform/forms/Handles.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/RuntimeError.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>


namespace forms {

namespace {

std::function<COLORREF(int)>& systemColorSource()
{
    static std::function<COLORREF(int)> s;
    return s;
}

inline uint32_t bgrxOf(COLORREF c) { return gdi::bgrx(c) | 0xFF000000u; }

// The ROP2 draw modes as four-entry truth tables of pen and destination bits.
uint32_t rop2(int mode, uint32_t pen, uint32_t dst)
{
    const unsigned k = static_cast<unsigned>(std::clamp(mode, 1, 16) - 1);
    uint32_t r = 0;
    if (k & 1) r |= ~pen & ~dst;
    if (k & 2) r |= ~pen & dst;
    if (k & 4) r |= pen & ~dst;
    if (k & 8) r |= pen & dst;
    return r & 0xFFFFFF;
}

} // namespace

void setSystemColorSource(std::function<COLORREF(int)> source) { systemColorSource() = std::move(source); }

COLORREF translateColor(uint32_t color)
{
    if ((color & 0xFF000000u) == 0x80000000u) {
        const int index = static_cast<int>(color & 0xFF);
        if (systemColorSource()) return systemColorSource()(index) & 0xFFFFFF;
        return GetSysColor(index) & 0xFFFFFF;
    }
    return color & 0xFFFFFF;
}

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
    static const bool installed = [] {
        gdi::setWindowDCProvider([](HWND wnd, bool) -> HDC {
            auto* s = dynamic_cast<DrawSurface*>(widgetOf(wnd));
            return s ? s->getWindowDC() : nullptr;
        });
        return true;
    }();
    (void)installed;
}

HDC Canvas::newWindowDC()
{
    // Contexts released already leave the list here.
    lent_.erase(std::remove_if(lent_.begin(), lent_.end(),
                               [this](HDC h) {
                                   gdi::DC* d = gdi::lookupDC(h);
                                   return !d || d->bitmapHandle != windowBmp_;
                               }),
                lent_.end());
    HDC h = gdi::createWindowDC(hwndOf(owner_), windowBmp_, [this](const RECT& r) { windowChanged(r); });
    if (h) lent_.push_back(h);
    return h;
}

Canvas::Canvas(QWidget* owner, int scaleMode) : owner_(owner), scaleMode_(scaleMode)
{
    installWindowDCProvider();
    keptBmp_ = gdi::createBitmap(1, 1, 32, false);
    windowBmp_ = gdi::createBitmap(1, 1, 32, false);
    const HWND wnd = hwndOf(owner_);
    keptDC_ = gdi::createWindowDC(wnd, keptBmp_, [this](const RECT& r) {
        if (autoRedraw_) syncWindow(r);
    });
    windowDC_ = gdi::createWindowDC(wnd, windowBmp_, [this](const RECT& r) { windowChanged(r); });
    if (owner_) owner_->setProperty("grabboScaleMode", scaleMode_);
    fillBackground(*gdi::lookupBitmap(keptBmp_), 0, 0, 1, 1);
    fillBackground(*gdi::lookupBitmap(windowBmp_), 0, 0, 1, 1);
}

Canvas::~Canvas()
{
    // A context someone still holds would point at this window's pixels: it goes too.
    for (HDC h : lent_)
        if (gdi::DC* d = gdi::lookupDC(h); d && d->bitmapHandle == windowBmp_) DeleteDC(h);
    DeleteDC(keptDC_);
    DeleteDC(windowDC_);
    DeleteObject(keptBmp_);
    DeleteObject(windowBmp_);
}

// ---- surface -------------------------------------------------------------------------------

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
    const int px1 = std::min(x1, picture_.width()), py1 = std::min(y1, picture_.height());
    if (picture_.hasAlphaChannel()) {
        if (x0 >= px1 || y0 >= py1) return;
        QImage img = b.image();
        QPainter p(&img);
        p.drawImage(QPoint(x0, y0), picture_, QRect(x0, y0, px1 - x0, py1 - y0));
        return;
    }
    for (int y = y0; y < py1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(b.row(y));
        const auto* src = reinterpret_cast<const uint32_t*>(picture_.constScanLine(y));
        for (int x = x0; x < px1; ++x) row[x] = src[x] | 0xFF000000u;
    }
}

void Canvas::resizeBitmap(HBITMAP h, int w, int hgt, bool)
{
    gdi::Bitmap* b = gdi::lookupBitmap(h);
    const int bw = std::max(1, w), bh = std::max(1, hgt);
    if (!b || (b->width == bw && b->height == bh)) return;
    auto nb = gdi::makeBitmap(bw, bh, 32, false);
    if (!nb) vb::Raise(vb::errOutOfMemory, QStringLiteral("PictureBox"));
    const int cw = std::min(b->width, bw), ch = std::min(b->height, bh);
    for (int y = 0; y < ch; ++y) std::memcpy(nb->row(y), b->row(y), static_cast<size_t>(cw) * 4);
    const int oldW = b->width, oldH = b->height;
    // The bitmap object stays (contexts and handles keep pointing at it); its memory changes.
    b->storage.swap(nb->storage);
    b->bits = b->storage.data();
    b->width = bw;
    b->height = bh;
    b->stride = nb->stride;
    fillBackground(*b, oldW, 0, bw, bh);
    fillBackground(*b, 0, oldH, std::min(oldW, bw), bh);
}

void Canvas::resize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_) return;
    // A box grown from nothing starts from its background.
    const bool wasEmpty = width_ == 0 || height_ == 0;
    resizeBitmap(keptBmp_, width, height, true);
    resizeBitmap(windowBmp_, width, height, false);
    width_ = width;
    height_ = height;
    if (wasEmpty) {
        fillBackground(*gdi::lookupBitmap(keptBmp_), 0, 0, std::max(1, width), std::max(1, height));
        fillBackground(*gdi::lookupBitmap(windowBmp_), 0, 0, std::max(1, width), std::max(1, height));
    }
    windowChangedAll();
}

void Canvas::paint(QPainter& p, int atX, int atY) const
{
    if (width_ == 0 || height_ == 0) return;
    p.drawImage(atX, atY, windowImage(), 0, 0, width_, height_);
}

void Canvas::paint(QPainter& p, int atX, int atY, const QRect& exposed) const
{
    // The exposed part, in the canvas's own pixels.
    const QRect part = exposed.translated(-atX, -atY).intersected(QRect(0, 0, width_, height_));
    if (part.isEmpty()) return;
    p.drawImage(QPoint(atX + part.x(), atY + part.y()), windowImage(), part);
}

QImage Canvas::keptImage() const { return gdi::lookupBitmap(keptBmp_)->image(); }
QImage Canvas::windowImage() const { return gdi::lookupBitmap(windowBmp_)->image(); }

QImage Canvas::Image() const
{
    if (width_ == 0 || height_ == 0) return {};
    return keptImage().copy(0, 0, width_, height_);
}

void Canvas::syncWindow(const RECT& r)
{
    gdi::Bitmap* k = gdi::lookupBitmap(keptBmp_);
    gdi::Bitmap* w = gdi::lookupBitmap(windowBmp_);
    const int l = std::max<int>(0, r.left), t = std::max<int>(0, r.top);
    const int rr = std::min({static_cast<int>(r.right), k->width, w->width});
    const int bb = std::min({static_cast<int>(r.bottom), k->height, w->height});
    for (int y = t; y < bb; ++y)
        if (rr > l) std::memcpy(w->row(y) + l * 4, k->row(y) + l * 4, static_cast<size_t>(rr - l) * 4);
    if (rr > l && bb > t) windowChanged(RECT{l, t, rr, bb});
}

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
    if (flushPosted_) return;
    flushPosted_ = true;
    QMetaObject::invokeMethod(owner_, [this] { flushChanges(); }, Qt::QueuedConnection);
}

void Canvas::windowChangedAll()
{
    if (width_ > 0 && height_ > 0) windowChanged(RECT{0, 0, width_, height_});
}

void Canvas::flushChanges()
{
    flushPosted_ = false;
    const QRegion changed = pending_;
    pending_ = QRegion();
    if (!onChanged) return;
    for (const QRect& r : changed) onChanged(r);
}

void Canvas::changesShown() { pending_ = QRegion(); }

// ---- properties ----------------------------------------------------------------------------

void Canvas::setAutoRedraw(bool on) { autoRedraw_ = on; }

void Canvas::setBackColor(uint32_t color)
{
    backColor_ = color;
    fillBackground(*gdi::lookupBitmap(keptBmp_), 0, 0, INT_MAX, INT_MAX);
    syncWindow(RECT{0, 0, INT_MAX, INT_MAX});
}

void Canvas::setFillStyle(int style)
{
    if (style < 0 || style > 7) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("FillStyle"));
    fillStyle_ = style;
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
    if (!(std::fabs(p) < 1e9)) return p < 0 ? -1000000000 : 1000000000;
    return static_cast<int>(std::nearbyint(p));
}

double Canvas::toScale(double pixels) const { return pixels / pixelsPerUnit(); }

QImage Canvas::pictureImage(const gdi::PicturePtr& picture)
{
    if (!picture || !picture->Handle()) return {};
    switch (picture->Type()) {
    case PICTYPE_BITMAP: {
        gdi::Bitmap* b = gdi::lookupBitmap(picture->Handle());
        return b ? b->image().convertToFormat(QImage::Format_RGB32) : QImage();
    }
    case PICTYPE_ICON: return gdi::iconImage(picture->Handle()).convertToFormat(QImage::Format_ARGB32);
    default: return {};
    }
}

void Canvas::setPicture(const gdi::PicturePtr& picture)
{
    setPicture(pictureImage(picture));
    if (!picture_.isNull()) pictureObject_ = picture;
}

gdi::PicturePtr Canvas::PictureObject()
{
    if (picture_.isNull()) return nullptr;
    if (!pictureObject_) {
        const QImage img = picture_.hasAlphaChannel() ? picture_.convertToFormat(QImage::Format_RGB32) : picture_;
        HBITMAP bmp = gdi::createBitmap(img.width(), img.height(), 32, false, true);
        if (!bmp) return nullptr;
        gdi::Bitmap* b = gdi::lookupBitmap(bmp);
        for (int y = 0; y < img.height(); ++y) std::memcpy(b->row(y), img.constScanLine(y), static_cast<size_t>(img.width()) * 4);
        PICTDESC d{};
        d.cbSizeofstruct = sizeof(PICTDESC);
        d.picType = PICTYPE_BITMAP;
        d.bmp.hbitmap = bmp;
        if (OleCreatePictureIndirect(&d, 1, &pictureObject_) != S_OK) {
            DeleteObject(bmp);
            return nullptr;
        }
    }
    return pictureObject_;
}

gdi::PicturePtr Canvas::ImageObject() const
{
    if (width_ == 0 || height_ == 0) return nullptr;
    HBITMAP bmp = gdi::createBitmap(width_, height_, 32, false, true);
    if (!bmp) return nullptr;
    const gdi::Bitmap* k = gdi::lookupBitmap(keptBmp_);
    gdi::Bitmap* b = gdi::lookupBitmap(bmp);
    for (int y = 0; y < height_; ++y) std::memcpy(b->row(y), k->row(y), static_cast<size_t>(width_) * 4);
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

void Canvas::setPicture(const QImage& picture)
{
    pictureObject_.reset();
    if (picture.isNull())
        picture_ = QImage();
    else if (picture.hasAlphaChannel())
        picture_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else
        picture_ = picture.convertToFormat(QImage::Format_RGB32);
    fillBackground(*gdi::lookupBitmap(keptBmp_), 0, 0, INT_MAX, INT_MAX);
    syncWindow(RECT{0, 0, INT_MAX, INT_MAX});
}

// ---- methods -------------------------------------------------------------------------------

void Canvas::Cls()
{
    if (autoRedraw_) fillBackground(*gdi::lookupBitmap(keptBmp_), 0, 0, INT_MAX, INT_MAX);
    syncWindow(RECT{0, 0, INT_MAX, INT_MAX});
    currentX_ = currentY_ = 0;
}

void Canvas::Refresh() { syncWindow(RECT{0, 0, INT_MAX, INT_MAX}); }

COLORREF Canvas::pick(int64_t color) const
{
    return translateColor(color < 0 ? foreColor_ : static_cast<uint32_t>(color));
}

void Canvas::preparePen(HDC dc, COLORREF c, Tools& t, bool forceSolid) const
{
    int style = PS_SOLID;
    if (!forceSolid) {
        // Broken styles only exist for one-pixel pens.
        if (drawStyle_ == vbInvisible) style = PS_NULL;
        else if (drawWidth_ == 1 && drawStyle_ >= 1 && drawStyle_ <= 4) style = drawStyle_;
        else if (drawStyle_ == vbInsideSolid) style = PS_INSIDEFRAME;
    }
    t.pen = CreatePen(style, drawWidth_, c);
    t.oldPen = SelectObject(dc, t.pen);
    t.oldRop = SetROP2(dc, drawMode_);
}

void Canvas::restore(HDC dc, Tools& t) const
{
    SetROP2(dc, t.oldRop);
    if (t.oldPen) SelectObject(dc, t.oldPen);
    if (t.oldBrush) SelectObject(dc, t.oldBrush);
    if (t.pen) DeleteObject(t.pen);
    if (t.brush) DeleteObject(t.brush);
}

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
        if (fill)
            t.brush = CreateSolidBrush(c);
        else if (fillStyle_ == vbFSSolid)
            t.brush = CreateSolidBrush(translateColor(fillColor_));
        else if (fillStyle_ >= 2)
            t.brush = CreateHatchBrush(fillStyle_ == 4 ? HS_BDIAGONAL : fillStyle_ == 5 ? HS_FDIAGONAL : fillStyle_ - 2,
                                       translateColor(fillColor_));
        t.oldBrush = SelectObject(dc, t.brush ? t.brush : GetStockObject(NULL_BRUSH));
        const int l = std::min(ax, bx), r = std::max(ax, bx), tp = std::min(ay, by), b = std::max(ay, by);
        Rectangle(dc, l, tp, r + 1, b + 1);
    }
    restore(dc, t);
}

void Canvas::LineTo(double x2, double y2, int64_t color, bool box, bool fill)
{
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
    if (fillStyle_ == vbFSSolid)
        t.brush = CreateSolidBrush(translateColor(fillColor_));
    else if (fillStyle_ >= 2)
        t.brush = CreateHatchBrush(fillStyle_ == 4 ? HS_BDIAGONAL : fillStyle_ == 5 ? HS_FDIAGONAL : fillStyle_ - 2,
                                   translateColor(fillColor_));
    t.oldBrush = SelectObject(dc, t.brush ? t.brush : GetStockObject(NULL_BRUSH));
    const bool arc = !std::isnan(start) || !std::isnan(end);
    if (hx == 0 || hy == 0) {
        // A degenerate ellipse is the segment along its other axis, end points included.
        MoveToEx(dc, cx - hx, cy - hy, nullptr);
        ::LineTo(dc, cx + hx, cy + hy);
        ::LineTo(dc, cx + hx + (hy == 0 ? 1 : 0), cy + hy + (hx == 0 ? 1 : 0));
    } else if (!arc) {
        Ellipse(dc, cx - hx, cy - hy, cx + hx + 1, cy + hy + 1);
    } else {
        // Angles in radians counter-clockwise from the x axis; a negative angle also draws the
        // radius to that end.
        const double a0 = std::isnan(start) ? 0.0 : std::fabs(start);
        const double a1 = std::isnan(end) ? 2 * M_PI : std::fabs(end);
        auto onEllipse = [&](double a) {
            return POINT{cx + static_cast<LONG>(std::nearbyint(hx * std::cos(a))),
                         cy - static_cast<LONG>(std::nearbyint(hy * std::sin(a)))};
        };
        const POINT p0 = onEllipse(a0), p1 = onEllipse(a1);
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

int32_t Canvas::Point(double x, double y) const
{
    const int px = toPixelsX(x), py = toPixelsY(y);
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return -1;
    gdi::Bitmap* b = gdi::lookupBitmap(autoRedraw_ ? keptBmp_ : windowBmp_);
    return static_cast<int32_t>(gdi::readPixel(*b, px, py) & 0xFFFFFF);
}

// The owner's font; nothing is antialiased unless the font asks for it.
static QFont drawingFont(const QWidget* owner)
{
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
        p.drawText(QPointF(x, y + fm.ascent()), text);
        p.end();
        d->notify(x, y, x + static_cast<int>(std::ceil(w)) + 1, y + static_cast<int>(std::ceil(fm.height())) + 1);
    }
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
    for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    return toScale(std::ceil(w));
}

double Canvas::TextHeight(const QString& text) const
{
    const QFontMetricsF fm(drawingFont(owner_));
    return toScale(std::ceil(fm.height()) * (text.count(QLatin1Char('\n')) + 1));
}

void Canvas::PaintPicture(const QImage& picture, double x, double y, double w, double h, double sx, double sy,
                          double sw, double sh, DWORD rop)
{
    if (picture.isNull()) vb::Raise(vb::errInvalidPicture, QStringLiteral("PaintPicture"));
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    HBITMAP bmp = gdi::createBitmap(src.width(), src.height(), 32, false);
    if (!bmp) vb::Raise(vb::errOutOfMemory, QStringLiteral("PaintPicture"));
    gdi::Bitmap* b = gdi::lookupBitmap(bmp);
    for (int row = 0; row < src.height(); ++row)
        std::memcpy(b->row(row), src.constScanLine(row), static_cast<size_t>(src.width()) * 4);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Sizes in pixels of the picture when not given.
    const int dw = w == 0 ? src.width() : toPixelsX(w);
    const int dh = h == 0 ? src.height() : toPixelsY(h);
    const int psx = toPixelsX(sx), psy = toPixelsY(sy);
    const int psw = sw == 0 ? src.width() - psx : toPixelsX(sw);
    const int psh = sh == 0 ? src.height() - psy : toPixelsY(sh);
    StretchBlt(target(), toPixelsX(x), toPixelsY(y), dw, dh, mem, psx, psy, psw, psh, rop);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
}

} // namespace forms
