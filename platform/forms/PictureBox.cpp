/*
 * Couples a QWidget to a Canvas that holds the drawing, and converts between Qt's pixels and the
 * scales of the container and the canvas. Drawing goes into the canvas, whose change callback
 * repaints the matching part of the widget; paintEvent then draws the border and the canvas inside
 * it. fit brings the canvas to the widget's inner size, so it has to run before the canvas is
 * used. Input events are translated and passed to the callbacks through dispatchEvent.
 */
#include "platform/forms/PictureBox.h"

#include "platform/forms/Events.h"
#include "platform/forms/Handles.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/RuntimeError.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QUrl>
#include <cmath>
#include <utility>

namespace forms {

// The mode travels as a dynamic property, so the container's class need not be known here. A
// container without the property, or no container at all, counts as twips.
int containerScaleMode(const QWidget* container)
{
    if (!container) return vbTwips;
    const QVariant v = container->property("grabboScaleMode");
    return v.isValid() ? v.toInt() : vbTwips;
}

// Pixels for one unit: a point is 20 twips, hence the factor 20. Modes other than twips and points
// are treated as pixels. Getters divide by this value and setters multiply by it.
double containerPixelsPerUnit(const QWidget* container)
{
    switch (containerScaleMode(container)) {
    case vbTwips: return 1.0 / kTwipsPerPixel;
    case vbPoints: return 20.0 / kTwipsPerPixel;
    default: return 1.0;
    }
}

int buttonMask(Qt::MouseButtons b)
{
    int m = 0;
    if (b & Qt::LeftButton) m |= vbLeftButton;
    if (b & Qt::RightButton) m |= vbRightButton;
    if (b & Qt::MiddleButton) m |= vbMiddleButton;
    return m;
}

int shiftMask(Qt::KeyboardModifiers mods)
{
    int m = 0;
    if (mods & Qt::ShiftModifier) m |= vbShiftMask;
    if (mods & Qt::ControlModifier) m |= vbCtrlMask;
    if (mods & Qt::AltModifier) m |= vbAltMask;
    return m;
}

QCursor cursorFor(int pointer, const QImage& icon, QPoint hot)
{
    switch (pointer) {
    case vbArrow: return QCursor(Qt::ArrowCursor);
    case vbCrosshair: return QCursor(Qt::CrossCursor);
    case vbIbeam: return QCursor(Qt::IBeamCursor);
    case vbSizePointer:
    case vbSizeAll: return QCursor(Qt::SizeAllCursor);
    case vbSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case vbSizeNS: return QCursor(Qt::SizeVerCursor);
    case vbSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case vbSizeWE: return QCursor(Qt::SizeHorCursor);
    case vbUpArrow: return QCursor(Qt::UpArrowCursor);
    case vbHourglass: return QCursor(Qt::WaitCursor);
    case vbNoDrop: return QCursor(Qt::ForbiddenCursor);
    case vbArrowHourglass: return QCursor(Qt::BusyCursor);
    case vbArrowQuestion: return QCursor(Qt::WhatsThisCursor);
    case vbCustom:
        // A hot spot of -1, -1, the default, makes Qt use the centre of the pixmap.
        if (!icon.isNull()) return QCursor(QPixmap::fromImage(icon), hot.x(), hot.y());
        return QCursor(Qt::ArrowCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), canvas_(this, vbTwips)
{
    setClientInset(this, borderPixels());
    // The canvas reports changes in its own coordinates, so the rectangle is moved by the border
    // into widget coordinates. The border is read on each call because setBorderStyle can change
    // it.
    canvas_.onChanged = [this](const QRect& r) {
        const int b = borderPixels();
        repaintWidget(this, r.translated(b, b));
    };
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // widget: the frame and the canvas together.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // MouseMove comes with no button held as well (the tools set their cursor on it).
    setMouseTracking(true);
}

PictureBox::~PictureBox() = default;

// Const so that getters can call it too, which is why canvas_ is mutable. With the border, a
// widget of 104 by 54 pixels gives a canvas of 100 by 50.
void PictureBox::fit() const
{
    const int b = borderPixels();
    canvas_.resize(width() - 2 * b, height() - 2 * b);
}

HWND PictureBox::hWnd() const { return hwndOf(this); }

// The Paint handler runs before the repaint so that what it draws is on the canvas when the widget
// is painted. It is raised here just for a box without AutoRedraw; paintEvent itself does not
// raise it.
void PictureBox::Refresh()
{
    fit();
    canvas_.Refresh();
    if (!canvas_.AutoRedraw() && onPaint) dispatchEvent(onPaint);
    repaint();
    if (isVisible()) canvas_.changesShown();
}

// ---- geometry --------------------------------------------------------------------------------

static int toPx(double v, const QWidget* container)
{
    const double p = v * containerPixelsPerUnit(container);
    // Written as a negated comparison so that NaN, for which every comparison is false, raises the
    // overflow too. The limit also keeps the cast to int below in range.
    if (!(std::fabs(p) < 1e8)) vb::Raise(vb::errOverflow, QStringLiteral("PictureBox"));
    // Under the default rounding mode halves go to the even neighbour: 2.5 pixels become 2, and
    // 3.5 become 4.
    return static_cast<int>(std::nearbyint(p));
}

double PictureBox::Left() const { return x() / containerPixelsPerUnit(parentWidget()); }
double PictureBox::Top() const { return y() / containerPixelsPerUnit(parentWidget()); }
double PictureBox::Width() const { return width() / containerPixelsPerUnit(parentWidget()); }
double PictureBox::Height() const { return height() / containerPixelsPerUnit(parentWidget()); }

void PictureBox::setLeft(double v) { move(toPx(v, parentWidget()), y()); }
void PictureBox::setTop(double v) { move(x(), toPx(v, parentWidget())); }

void PictureBox::setWidth(double v)
{
    if (v < 0) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("PictureBox"));
    resize(toPx(v, parentWidget()), height());
}

void PictureBox::setHeight(double v)
{
    if (v < 0) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("PictureBox"));
    resize(width(), toPx(v, parentWidget()));
}

// A negative width or height, such as the default -1, keeps the current one instead of raising the
// error that setWidth and setHeight give.
void PictureBox::Move(double left, double top, double w, double h)
{
    setLeft(left);
    setTop(top);
    if (w >= 0) setWidth(w);
    if (h >= 0) setHeight(h);
}

// The border is added to the inner size, so 100 by 50 makes the widget 104 by 54 with a border.
// Negative sizes count as 0.
void PictureBox::setInnerSize(int w, int h)
{
    const int b = 2 * borderPixels();
    resize(std::max(0, w) + b, std::max(0, h) + b);
}

void PictureBox::setBorderStyle(int style)
{
    if (style != 0 && style != 1) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("BorderStyle"));
    // The outer size stays; the inner area grows or shrinks by the border.
    border_ = style;
    setClientInset(this, borderPixels());
    fit();
    update();
}

// Turning it on fits the box to the present picture at once; turning it off, or having no picture,
// leaves the size alone.
void PictureBox::setAutoSize(bool on)
{
    autoSize_ = on;
    if (on && !Picture().isNull()) setInnerSize(Picture().width(), Picture().height());
}

void PictureBox::setPicture(const QImage& picture)
{
    // The box is resized first and fit follows, so the canvas already has its new size when the
    // picture goes in. A null picture does not shrink the box.
    if (autoSize_ && !picture.isNull()) setInnerSize(picture.width(), picture.height());
    fit();
    canvas_.setPicture(picture);
}

void PictureBox::setPicture(const gdi::PicturePtr& picture)
{
    const QImage img = Canvas::pictureImage(picture);
    if (autoSize_ && !img.isNull()) setInnerSize(img.width(), img.height());
    fit();
    canvas_.setPicture(picture);
}

void PictureBox::setBackColor(uint32_t c)
{
    fit();
    canvas_.setBackColor(c);
}

void PictureBox::setMousePointer(int pointer)
{
    mousePointer_ = pointer;
    applyCursor();
}

void PictureBox::setMouseIcon(const QImage& icon, int hotX, int hotY)
{
    mouseIcon_ = icon;
    mouseHot_ = QPoint(hotX, hotY);
    applyCursor();
}

void PictureBox::applyCursor()
{
    // For vbDefault the box gives up its own cursor, and Qt shows the one of the parent widget.
    if (mousePointer_ == vbDefault)
        unsetCursor();
    else
        setCursor(cursorFor(mousePointer_, mouseIcon_, mouseHot_));
}

// ---- events ----------------------------------------------------------------------------------

void PictureBox::paintEvent(QPaintEvent* e)
{
    fit();
    QPainter p(this);
    const int b = borderPixels();
    if (b) {
        // The fixed single border: a sunken 3-D frame of two pixels in the system colours.
        auto sys = [](int index) { return QColor::fromRgb(gdi::bgrx(GetSysColor(index))); };
        // The lines stop short so that the two rings do not overlap. At a width of 100 the dark
        // outer line covers x 0 to 98 and the light right edge is x 99; the inner ring uses 1 to
        // 97 and 98.
        const int w = width(), h = height();
        p.setPen(sys(COLOR_BTNSHADOW));
        p.drawLine(0, 0, w - 2, 0);
        p.drawLine(0, 0, 0, h - 2);
        p.setPen(sys(COLOR_3DDKSHADOW));
        p.drawLine(1, 1, w - 3, 1);
        p.drawLine(1, 1, 1, h - 3);
        p.setPen(sys(COLOR_BTNHIGHLIGHT));
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
        p.setPen(sys(COLOR_3DLIGHT));
        p.drawLine(1, h - 2, w - 2, h - 2);
        p.drawLine(w - 2, 1, w - 2, h - 2);
    }
    canvas_.paint(p, b, b, e->rect());
}

void PictureBox::resizeEvent(QResizeEvent*)
{
    fit();
    if (onResize) dispatchEvent(onResize);
}

// Positions are taken from the inner corner and divided by the canvas scale: x 32 with a border of
// 2, at 0.5 pixels per unit, arrives as 60. A point on the left or top border therefore comes out
// negative.
void PictureBox::mouseEvent(QMouseEvent* e, const std::function<void(int, int, float, float)>& handler, int buttons)
{
    if (!handler) return;
    const int b = borderPixels();
    const QPointF p = e->position() - QPointF(b, b);
    const double k = canvas_.pixelsPerUnit();
    const float x = static_cast<float>(p.x() / k), y = static_cast<float>(p.y() / k);
    const int shift = shiftMask(e->modifiers());
    dispatchEvent([&] { handler(buttons, shift, x, y); });
}

void PictureBox::mousePressEvent(QMouseEvent* e)
{
    // Qt keeps sending moves and the release to this widget while a button is held.
    mouseEvent(e, onMouseDown, buttonMask(e->button()));
}

// A move has no button of its own, so it passes the mask of all those held, while press and
// release pass the one that changed.
void PictureBox::mouseMoveEvent(QMouseEvent* e) { mouseEvent(e, onMouseMove, buttonMask(e->buttons())); }

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    // Read and cleared before the handlers run, and even when none is set, so that a double click
    // suppresses the Click of its own release and of no later one.
    const bool afterDblClick = std::exchange(dblClickPending_, false);
    mouseEvent(e, onMouseUp, buttonMask(e->button()));
    // Click follows MouseUp and needs the left button released over the widget, border included;
    // dragging out of the box cancels it.
    if (!afterDblClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
        dispatchEvent(onClick);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click raises DblClick only, and its release MouseUp only:
    // MouseDown, MouseUp, Click, DblClick, MouseUp.
    dblClickPending_ = true;
    if (onDblClick) dispatchEvent(onDblClick);
}

void PictureBox::dragEnterEvent(QDragEnterEvent* e)
{
    // Qt delivers a drop just to a widget that accepted the drag when it entered.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void PictureBox::dropEvent(QDropEvent* e)
{
    QStringList files;
    // URLs that are not local files are left out; when none remains, the handler is not called.
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
    if (!files.isEmpty() && onFilesDropped) dispatchEvent([&] { onFilesDropped(files); });
    e->acceptProposedAction();
}

} // namespace forms
