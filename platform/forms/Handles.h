#pragma once
// Window handles of forms and controls. Every form and every windowed control gets a handle
// that maps to its widget; windowless controls (labels, images, lines, shapes, and the inner
// parts of owner-drawn controls) have none: a point over them belongs to their container.
// Handles of this layer are numbers from 0x40000000 up, apart from the X ids that the
// desktop layer hands out for foreign windows (those stay below 0x20000000).
#include "platform/gdi/gdi.h"

class QWidget;

namespace forms {

constexpr HWND kFirstHandle = 0x40000000;

// The handle of a widget (given on first request, kept for the widget's life); 0 for null
// and for a windowless widget.
HWND hwndOf(const QWidget* w);
// The widget of a handle of this layer; nullptr for 0, a dead widget or a foreign handle.
QWidget* widgetOf(HWND h);
bool isFormsHandle(HWND h);

// Marks a widget windowless: it gets no handle, and WindowFromPoint passes over it to the
// nearest windowed ancestor. Owner-drawn controls mark their inner captions and pictures.
void setWindowless(QWidget* w, bool windowless = true);
bool isWindowless(const QWidget* w);

// The width of a widget's border in pixels: its client area is the widget less the border
// on each side (a picture box's fixed single border is 2).
void setClientInset(QWidget* w, int pixels);
int clientInset(const QWidget* w);

// The nearest windowed widget at or above w (w itself when it has a handle).
QWidget* windowedAncestor(QWidget* w);

// The widget's rectangle on the screen (frame excluded: Qt does not own the frame).
RECT screenRect(const QWidget* w);

// The deepest visible windowed widget of the top-level window `top` at the screen point;
// `top` itself where none of its children is (its frame included); 0 for no such window.
HWND childWindowFromPoint(HWND top, POINT pt);

// Foreign windows: the desktop layer installs the source of the handles this layer does not
// know (X windows of other programs) and of the stacking order of all windows on the screen.
// Without one, handles of other programs fail and only this program's windows are found.
struct ForeignWindows {
    virtual ~ForeignWindows() = default;
    // The window under the point in the stacking order of the screen: another program's window
    // (or the desktop), or where one of this program's top-level windows lies topmost, the
    // deepest windowed widget there (childWindowFromPoint).
    virtual HWND windowFromPoint(int x, int y) = 0;
    virtual bool windowRect(HWND h, RECT* rc) = 0;
    virtual bool clientRect(HWND h, RECT* rc) = 0;
    virtual HWND parent(HWND h) = 0;
};
void setForeignWindows(ForeignWindows* f);

} // namespace forms

extern "C" {
// The point is in screen pixels. The topmost window there in the stacking order: over one of
// this program's windows the deepest windowed widget, over another program's window that
// window (from the foreign-window source). Without the source only this program's windows are
// found (0 elsewhere).
HWND WindowFromPoint(POINT pt);
// The pointer's place on the screen in pixels (on X11 a round trip to the server; the
// offscreen platform keeps the place QCursor::setPos gave it), and moving it there on the
// server as if the user had (not synthetic input).
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
BOOL GetWindowRect(HWND wnd, RECT* rc);
BOOL GetClientRect(HWND wnd, RECT* rc);
HWND GetParent(HWND wnd);
BOOL IsWindow(HWND wnd);
BOOL IsWindowVisible(HWND wnd);
BOOL ScreenToClient(HWND wnd, POINT* pt);
BOOL ClientToScreen(HWND wnd, POINT* pt);
// x, y relative to the parent's client area (the screen for a top-level window).
BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint);

// RedrawWindow of a form: RDW_INVALIDATE marks the rectangle (client pixels; with neither a
// rectangle nor a region, the whole window) for repainting: it shows the kept image again and
// a Paint follows; RDW_UPDATENOW paints at once. Other windows of this program repaint.
enum : UINT { RDW_INVALIDATE = 0x1, RDW_UPDATENOW = 0x100 };
BOOL RedrawWindow(HWND wnd, const RECT* rc, HRGN rgn, UINT flags);
}
