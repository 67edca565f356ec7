#pragma once
// The PictureBox control: a window with a kept image and transient drawing (Canvas.h), a
// Picture, AutoSize, a border, a scale of its own, the mouse pointer, and its events.
//
// Geometry: Left, Top, Width and Height are in the container's scale (twips unless the
// container is a form or picture box whose ScaleMode says otherwise); ScaleWidth and
// ScaleHeight are the inner size in the box's own scale. A fixed single border
// (BorderStyle 1) adds 2 pixels on each side, 4 pixels to the width and height.
//
// Mouse events: Button is the mask 1 left, 2 right, 4 middle (for MouseMove: the buttons
// held, 0 for a move without one); Shift the mask 1 Shift, 2 Ctrl, 4 Alt; X and Y are Singles in scale units. While a
// button is held, moves and the release keep coming to the box, also outside it. A double
// click gives MouseDown, MouseUp, Click, DblClick, MouseUp: its second press raises no
// MouseDown and its release no Click.
#include "platform/forms/Canvas.h"

#include <QCursor>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace forms {

enum MousePointerConstants : int {
    vbDefault = 0, vbArrow = 1, vbCrosshair = 2, vbIbeam = 3, vbSizePointer = 5, vbSizeNESW = 6,
    vbSizeNS = 7, vbSizeNWSE = 8, vbSizeWE = 9, vbUpArrow = 10, vbHourglass = 11, vbNoDrop = 12,
    vbArrowHourglass = 13, vbArrowQuestion = 14, vbSizeAll = 15, vbCustom = 99,
};
enum MouseButtonConstants : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
enum ShiftConstants : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// The units of a container's scale: a form or picture box tells its ScaleMode, anything
// else measures in twips.
int containerScaleMode(const QWidget* container);
double containerPixelsPerUnit(const QWidget* container);

class PictureBox : public QWidget, public DrawSurface {
public:
    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    Canvas& canvas() { fit(); return canvas_; }
    const Canvas& canvas() const { fit(); return canvas_; }

    // DrawSurface
    HWND hWnd() const override;
    bool AutoRedraw() const override { fit(); return canvas_.AutoRedraw(); }
    void setAutoRedraw(bool on) override { fit(); canvas_.setAutoRedraw(on); }
    HDC hDC() override { fit(); return canvas_.hDC(); }
    void Refresh() override;
    HDC getWindowDC() override { fit(); return canvas_.newWindowDC(); }

    // Geometry in the container's scale.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);   // negative: error 380
    void setHeight(double v);
    void Move(double left, double top, double width = -1, double height = -1);
    double ScaleWidth() const { fit(); return canvas_.ScaleWidth(); }
    double ScaleHeight() const { fit(); return canvas_.ScaleHeight(); }
    int ScaleMode() const { fit(); return canvas_.ScaleMode(); }
    void setScaleMode(int mode) { fit(); canvas_.setScaleMode(mode); }

    int BorderStyle() const { return border_; }
    void setBorderStyle(int style); // 0 none, 1 fixed single (2 px each side)
    int borderPixels() const { return border_ ? 2 : 0; }
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    // Picture: AutoSize sizes the box to it. Image: the kept image.
    const QImage& Picture() const { fit(); return canvas_.Picture(); }
    void setPicture(const QImage& picture);
    void setPicture(const gdi::PicturePtr& picture);
    gdi::PicturePtr PictureObject() { fit(); return canvas_.PictureObject(); }
    QImage Image() const { fit(); return canvas_.Image(); }
    gdi::PicturePtr ImageObject() const { fit(); return canvas_.ImageObject(); }

    uint32_t BackColor() const { fit(); return canvas_.BackColor(); }
    void setBackColor(uint32_t c);
    uint32_t ForeColor() const { fit(); return canvas_.ForeColor(); }
    void setForeColor(uint32_t c) { fit(); canvas_.setForeColor(c); }
    uint32_t FillColor() const { fit(); return canvas_.FillColor(); }
    void setFillColor(uint32_t c) { fit(); canvas_.setFillColor(c); }
    int FillStyle() const { fit(); return canvas_.FillStyle(); }
    void setFillStyle(int s) { fit(); canvas_.setFillStyle(s); }
    int DrawWidth() const { fit(); return canvas_.DrawWidth(); }
    void setDrawWidth(int w) { fit(); canvas_.setDrawWidth(w); }
    int DrawMode() const { fit(); return canvas_.DrawMode(); }
    void setDrawMode(int m) { fit(); canvas_.setDrawMode(m); }
    int DrawStyle() const { fit(); return canvas_.DrawStyle(); }
    void setDrawStyle(int s) { fit(); canvas_.setDrawStyle(s); }
    double CurrentX() const { fit(); return canvas_.CurrentX(); }
    double CurrentY() const { fit(); return canvas_.CurrentY(); }
    void setCurrentX(double x) { fit(); canvas_.setCurrentX(x); }
    void setCurrentY(double y) { fit(); canvas_.setCurrentY(y); }

    void Cls() { fit(); canvas_.Cls(); }
    void PSet(double x, double y, int64_t color = -1) { fit(); canvas_.PSet(x, y, color); }
    void Line(double x1, double y1, double x2, double y2, int64_t color = -1, bool box = false, bool fill = false)
    {
        fit();
        canvas_.Line(x1, y1, x2, y2, color, box, fill);
    }
    void Circle(double x, double y, double r, int64_t color = -1, double start = std::numeric_limits<double>::quiet_NaN(),
                double end = std::numeric_limits<double>::quiet_NaN(), double aspect = 1.0)
    {
        fit();
        canvas_.Circle(x, y, r, color, start, end, aspect);
    }
    int32_t Point(double x, double y) const { fit(); return canvas_.Point(x, y); }
    void Print(const QString& text, bool newLine = true) { fit(); canvas_.Print(text, newLine); }
    void PaintPicture(const QImage& pic, double x, double y, double w = 0, double h = 0, double sx = 0, double sy = 0,
                      double sw = 0, double sh = 0, DWORD rop = SRCCOPY)
    {
        fit();
        canvas_.PaintPicture(pic, x, y, w, h, sx, sy, sw, sh, rop);
    }

    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);
    const QImage& MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QImage& icon, int hotX = -1, int hotY = -1);

    // The control's free text (the program keeps a state in it).
    QString Tag;

    bool OLEDropMode() const { return acceptDrops(); }
    void setOLEDropMode(bool on) { setAcceptDrops(on); }

    // The inner size in pixels (the size of the kept image).
    int innerWidth() const { fit(); return canvas_.pixelWidth(); }
    int innerHeight() const { fit(); return canvas_.pixelHeight(); }
    // Sets the size from inner pixels.
    void setInnerSize(int w, int h);

    // Events. Errors of a handler are reported; they never leave the event.
    std::function<void(int button, int shift, float x, float y)> onMouseDown, onMouseMove, onMouseUp;
    std::function<void()> onClick, onDblClick, onPaint, onResize;
    std::function<void(const QStringList& files)> onFilesDropped;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    // Qt tells a hidden widget nothing about its new size, so the kept image follows the
    // widget's size before every use.
    void fit() const;
    void mouseEvent(QMouseEvent* e, const std::function<void(int, int, float, float)>& handler, int buttons);
    void applyCursor();
    mutable Canvas canvas_;
    int border_ = 1;
    bool autoSize_ = false;
    int mousePointer_ = 0;
    QImage mouseIcon_;
    QPoint mouseHot_{-1, -1};
    bool pressedInside_ = false;
    bool dblClickPending_ = false; // the next release ends a double click
};

// Mouse helpers shared by forms and controls.
int buttonMask(Qt::MouseButtons b);
int shiftMask(Qt::KeyboardModifiers m);
QCursor cursorFor(int pointer, const QImage& icon = QImage(), QPoint hot = QPoint(-1, -1));

} // namespace forms
