#pragma once
// The tests' view of a document window's private state (the drawing tools' and the history's
// members), and a pointer that sends Qt mouse events to a picture box, as the window system
// does, so the forms layer's mapping of buttons, modifiers and coordinates is in the path.
#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

namespace document {

class frmRisProbe {
public:
    explicit frmRisProbe(frmRis& d) : doc(d) {}
    frmRis& doc;

    vb::Integer& lastOp() { return doc.lastOp; }
    vb::Long& opCount() { return doc.opCount; }
    frmRis::OpPoint opPt(int i) { return doc.opPts.at(static_cast<size_t>(i)); }
    vb::Long& opColor() { return doc.opColor; }
    vb::Integer& opWidth() { return doc.opWidth; }
    vb::Long& opParam() { return doc.opParam; }
    vb::Integer& opFillStyle() { return doc.opFillStyle; }
    vb::Long& opFillColor() { return doc.opFillColor; }
    double& opAspect() { return doc.opAspect; }
    vb::Long& opX1() { return doc.opX1; }
    vb::Long& opY1() { return doc.opY1; }
    vb::Long& opX2() { return doc.opX2; }
    vb::Long& opY2() { return doc.opY2; }
    bool& sizeChanged() { return doc.sizeChanged; }
    bool& wasClean() { return doc.wasClean; }
    bool& redoPending() { return doc.redoPending; }
    bool& dragging() { return doc.dragging; }
    bool& toolMenuShown() { return doc.toolMenuShown; }
    vb::Integer& cursorId() { return doc.cursorId; }
    vb::Long& curColor() { return doc.curColor; }
    vb::Long& dragRadius() { return doc.dragRadius; }
    double& dragAspect() { return doc.dragAspect; }
    vb::Long& selX1() { return doc.selX1; }
    vb::Long& selY1() { return doc.selY1; }
    vb::Long& selX2() { return doc.selX2; }
    vb::Long& selY2() { return doc.selY2; }
    vb::Integer* smR() { return doc.smR; }
    vb::Integer* smG() { return doc.smG; }
    vb::Integer* smB() { return doc.smB; }
};

} // namespace document

namespace testing_support {

// Presses, moves and releases on a widget at points of its own (fractions allowed); the
// buttons held are tracked as the window system reports them.
class Pointer {
public:
    explicit Pointer(QWidget& target) : w_(target) {}

    void press(Qt::MouseButton b, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        held_ |= b;
        send(QEvent::MouseButtonPress, p, b, m);
    }
    void move(QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier) { send(QEvent::MouseMove, p, Qt::NoButton, m); }
    void release(Qt::MouseButton b, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        held_ &= ~Qt::MouseButtons(b);
        send(QEvent::MouseButtonRelease, p, b, m);
    }
    // The second press of a double click (Qt sends it in place of a press).
    void doubleClick(Qt::MouseButton b, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        held_ |= b;
        send(QEvent::MouseButtonDblClick, p, b, m);
    }
    // Press, moves through the points, release at the last one.
    void drag(Qt::MouseButton b, std::initializer_list<QPointF> pts, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        auto it = pts.begin();
        press(b, *it, m);
        QPointF last = *it;
        for (++it; it != pts.end(); ++it) {
            move(*it, m);
            last = *it;
        }
        release(b, last, m);
    }
    void click(Qt::MouseButton b, QPointF p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        press(b, p, m);
        release(b, p, m);
    }

private:
    void send(QEvent::Type type, QPointF p, Qt::MouseButton b, Qt::KeyboardModifiers m)
    {
        QMouseEvent e(type, p, w_.mapToGlobal(p), b, held_, m);
        QApplication::sendEvent(&w_, &e);
    }
    QWidget& w_;
    Qt::MouseButtons held_ = Qt::NoButton;
};

// The colour of a pixel of an image as a COLORREF (red in the low byte).
inline uint32_t colourAt(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return static_cast<uint32_t>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

// The pixels of two images of one size that differ (colours only; the fourth byte is ignored).
inline int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) ++n;
    return n;
}

} // namespace testing_support
