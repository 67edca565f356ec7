#pragma once
// The Form base of every window.
//
// - Load on first touch: creating the object loads nothing. The first touch of one of the
//   window's own properties or controls (subclasses call touch() in their control accessors),
//   or Show, builds the controls (InitializeComponent) and runs Form_Load. Setting a public
//   variable of a subclass is plain C++ and loads nothing.
// - Geometry in twips: Left, Top, Width and Height of the outer window, one rounding rule
//   (twipsToPixels: nearest, halves to even).
// - Show modal (returns when the window is hidden or unloaded) or modeless.
// - Unload: Form_QueryUnload(Cancel, UnloadMode) first, with the mode telling the close box
//   (vbFormControlMenu 0) from code (vbFormCode 1); then Form_Unload(Cancel); then the window
//   hides and its controls go (ReleaseComponent). The next touch loads it again.
// - KeyPreview: the form sees the key events of its controls before they do; a handler that
//   sets KeyCode (KeyAscii) to 0 swallows the key.
// - Like a picture box, a form has a kept image and the drawing methods (Canvas.h).
// - Paint: an invalidated area (RedrawWindow, or the window system exposing the window, its
//   first showing included) shows the kept image again, and one Form_Paint follows once the
//   events in hand are done, however many invalidations came before it. Only while
//   AutoRedraw is off, as the kept image stands for itself otherwise.
// - Mouse moves reach Form_MouseMove also with no button down.
#include "platform/forms/Canvas.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <memory>

class QEventLoop;

namespace forms {

enum QueryUnloadConstants : int {
    vbFormControlMenu = 0,
    vbFormCode = 1,
    vbAppWindows = 2,
    vbAppTaskManager = 3,
    vbFormMDIForm = 4,
    vbFormOwner = 5,
};
enum FormShowConstants : int { vbModeless = 0, vbModal = 1 };
enum FormWindowStateConstants : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

// Key codes of the runtime (vbKeyA = 65, vbKeyF1 = 112, vbKeyReturn = 13, ...) for a Qt key.
int vbKeyCode(int qtKey);

class Form : public QWidget, public DrawSurface {
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Loads the window if it is not loaded (see above).
    void touch();
    bool isLoaded() const { return loaded_; }

    void Show(int modal = vbModeless, QWidget* owner = nullptr);
    void Hide();
    // Unloads with QueryUnload mode vbFormCode; false when a handler cancelled.
    bool Unload();
    // The same with another mode (an MDI parent closing its children passes vbFormMDIForm).
    bool requestUnload(int mode);

    // Geometry of the outer window, in twips.
    double Left();
    double Top();
    double Width();
    double Height();
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);
    void setHeight(double v);
    void Move(double left, double top = -1, double width = -1, double height = -1);
    double ScaleWidth() { touch(); fit(); return canvas_.ScaleWidth(); }
    double ScaleHeight() { touch(); fit(); return canvas_.ScaleHeight(); }

    QString Caption() { touch(); return windowTitle(); }
    void setCaption(const QString& c) { touch(); setWindowTitle(c); }
    void setIcon(const QImage& icon);
    bool KeyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on);
    int WindowState();
    void setWindowState(int state);

    Canvas& canvas() { touch(); fit(); return canvas_; }

    // The mouse pointer over the form (the runtime's numbers; 99 custom with MouseIcon, whose
    // hot spot is given, or the picture's centre).
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);
    const QImage& MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QImage& icon, int hotX = -1, int hotY = -1);

    // RedrawWindow with RDW_INVALIDATE: the area (pixels of the inner area; null: all of it)
    // shows the kept image again and a Paint follows (see above). `now`: at once.
    void invalidate(const RECT* area, bool now = false);

    // The native scan code of the key event being handled (0 outside a key event, or when the
    // window system gives none).
    unsigned keyScanCode() const { return keyScanCode_; }
    // The window system's time of that key event (0 outside one).
    unsigned long long keyTimestamp() const { return keyTimestamp_; }

    // DrawSurface
    HWND hWnd() const override;
    bool AutoRedraw() const override { return canvas_.AutoRedraw(); }
    void setAutoRedraw(bool on) override { canvas_.setAutoRedraw(on); }
    HDC hDC() override { touch(); fit(); return canvas_.hDC(); }
    void Refresh() override;
    HDC getWindowDC() override { fit(); return canvas_.newWindowDC(); }

protected:
    // Builds the controls (called once per load, before Form_Load).
    virtual void InitializeComponent() {}
    // Drops the controls at unload (default: deletes every child widget).
    virtual void ReleaseComponent();

    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_Resize() {}
    virtual void Form_Paint() {}
    virtual void Form_QueryUnload(int& Cancel, int UnloadMode) { (void)Cancel; (void)UnloadMode; }
    virtual void Form_Unload(int& Cancel) { (void)Cancel; }
    virtual void Form_KeyDown(int& KeyCode, int Shift) { (void)KeyCode; (void)Shift; }
    virtual void Form_KeyUp(int& KeyCode, int Shift) { (void)KeyCode; (void)Shift; }
    virtual void Form_KeyPress(int& KeyAscii) { (void)KeyAscii; }
    virtual void Form_MouseDown(int Button, int Shift, float X, float Y) { (void)Button; (void)Shift; (void)X; (void)Y; }
    virtual void Form_MouseMove(int Button, int Shift, float X, float Y) { (void)Button; (void)Shift; (void)X; (void)Y; }
    virtual void Form_MouseUp(int Button, int Shift, float X, float Y) { (void)Button; (void)Shift; (void)X; (void)Y; }

    void closeEvent(QCloseEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void hideEvent(QHideEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void firePaint();
    void applyCursor();
    void fit();
    bool keyDown(QKeyEvent* e, bool press); // true: swallowed
    // The key event the preview saw last. A control that leaves a key makes Qt pass the same
    // event on to its parent, and so up to this form; the preview must not see it twice.
    struct SeenKey {
        const QEvent* event = nullptr;
        int type = 0;
        unsigned long long timestamp = 0;
        int key = 0;
        const QWidget* last = nullptr; // the widget it reached last
    } seen_;
    bool passedOn(const QEvent* e, const QWidget* w) const;
    QWidget* frame();
    Canvas canvas_;
    bool loaded_ = false;
    bool loading_ = false;
    bool keyPreview_ = false;
    bool unloading_ = false;
    QEventLoop* modalLoop_ = nullptr;
    int mousePointer_ = 0;
    QImage mouseIcon_;
    QPoint mouseHot_{-1, -1};
    QRegion invalid_;
    bool paintPending_ = false;
    bool exposeWatched_ = false;
    unsigned keyScanCode_ = 0;
    unsigned long long keyTimestamp_ = 0;
};

} // namespace forms
