/*
 * Gives widgets numeric window handles and answers window calls such as GetWindowRect() on top of
 * Qt. hwndOf() hands out a handle at the first request and records it in the shared table, where
 * widgetOf() finds the widget again. Windowless widgets have no handle, so windowedAncestor() lets
 * a container stand for them. When gForeign is set, some calls ask it about handles that lead to
 * no widget, and WindowFromPoint() leaves the whole answer to it.
 */
#include "platform/forms/Handles.h"

#include "platform/forms/Form.h"
#include "platform/gdi/GdiDraw.h"

#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace forms {
namespace {

const char* const kHandleProperty = "grabboHwnd";
const char* const kWindowlessProperty = "grabboWindowless";

struct Table {
    QHash<HWND, QPointer<QWidget>> widgets;
    HWND next = kFirstHandle;
};

Table& table()
{
    static Table t;
    return t;
}

ForeignWindows* gForeign = nullptr;

// QRect::right() is left + width - 1, while a RECT's right edge lies one past the last pixel, so
// the sum is used.
RECT toRECT(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

} // namespace

HWND hwndOf(const QWidget* w)
{
    // Tested before the stored handle, so a widget marked windowless after it got one answers 0 as
    // well.
    if (!w || isWindowless(w))
        return 0;
    const QVariant v = w->property(kHandleProperty);
    if (v.isValid())
        return static_cast<HWND>(v.toULongLong());
    Table& t = table();
    // Numbers only count up, so a handle kept after its widget is gone does not come to mean
    // another widget.
    const HWND h = t.next++;
    auto* mw = const_cast<QWidget*>(w);
    t.widgets.insert(h, QPointer<QWidget>(mw));
    mw->setProperty(kHandleProperty, QVariant::fromValue<qulonglong>(h));
    QObject::connect(mw, &QObject::destroyed, [h] { table().widgets.remove(h); });
    return h;
}

QWidget* widgetOf(HWND h)
{
    if (!isFormsHandle(h))
        return nullptr;
    auto it = table().widgets.constFind(h);
    return it == table().widgets.constEnd() ? nullptr : it->data();
}

bool isFormsHandle(HWND h) { return h >= kFirstHandle && h < 0x80000000u; }

void setWindowless(QWidget* w, bool windowless)
{
    if (w) w->setProperty(kWindowlessProperty, windowless);
}

bool isWindowless(const QWidget* w) { return w && w->property(kWindowlessProperty).toBool(); }

void setClientInset(QWidget* w, int pixels)
{
    if (w) w->setProperty("grabboClientInset", pixels);
}

int clientInset(const QWidget* w) { return w ? w->property("grabboClientInset").toInt() : 0; }

QWidget* windowedAncestor(QWidget* w)
{
    while (w && isWindowless(w))
        w = w->parentWidget();
    return w;
}

RECT screenRect(const QWidget* w)
{
    if (!w)
        return RECT{0, 0, 0, 0};
    return toRECT(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

// The object is kept by pointer and not owned here; null turns the foreign lookups off.
void setForeignWindows(ForeignWindows* f) { gForeign = f; }

HWND childWindowFromPoint(HWND topHandle, POINT pt)
{
    QWidget* top = widgetOf(topHandle);
    if (!top) return 0;
    QWidget* w = top->childAt(top->mapFromGlobal(QPoint(pt.x, pt.y)));
    // Windowless widgets and the insides of owner-drawn controls belong to their container.
    QWidget* hit = windowedAncestor(w ? w : top);
    return hwndOf(hit ? hit : top);
}

} // namespace forms

using namespace forms;

extern "C" {

HWND WindowFromPoint(POINT pt)
{
    if (gForeign) return gForeign->windowFromPoint(pt.x, pt.y);
    // Only our own windows are known: the topmost of them under the point.
    QWidget* top = QApplication::topLevelAt(QPoint(pt.x, pt.y));
    return top ? childWindowFromPoint(hwndOf(top), pt) : 0;
}

BOOL GetCursorPos(POINT* pt)
{
    if (!pt) return 0;
    const QPoint p = QCursor::pos();
    pt->x = p.x();
    pt->y = p.y();
    return 1;
}

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    return 1;
}

BOOL GetWindowRect(HWND wnd, RECT* rc)
{
    if (!rc) return 0;
    if (QWidget* w = widgetOf(wnd)) {
        if (w->isWindow()) {
            const QRect f = w->frameGeometry();
            *rc = RECT{f.left(), f.top(), f.left() + f.width(), f.top() + f.height()};
        } else {
            *rc = screenRect(w);
        }
        return 1;
    }
    return gForeign && gForeign->windowRect(wnd, rc) ? 1 : 0;
}

BOOL GetClientRect(HWND wnd, RECT* rc)
{
    if (!rc) return 0;
    if (QWidget* w = widgetOf(wnd)) {
        // The inset comes off both sides: a width of 100 with an inset of 2 gives 96.
        // ScreenToClient() and ClientToScreen() shift by the same inset, so the three have to
        // agree on it.
        const int b = clientInset(w);
        *rc = RECT{0, 0, std::max(0, w->width() - 2 * b), std::max(0, w->height() - 2 * b)};
        return 1;
    }
    return gForeign && gForeign->clientRect(wnd, rc) ? 1 : 0;
}

HWND GetParent(HWND wnd)
{
    if (QWidget* w = widgetOf(wnd))
        return w->isWindow() ? 0 : hwndOf(windowedAncestor(w->parentWidget()));
    return gForeign ? gForeign->parent(wnd) : 0;
}

BOOL IsWindow(HWND wnd)
{
    if (widgetOf(wnd)) return 1;
    RECT rc;
    // A handle in the forms range whose widget is gone is not put to gForeign; rc only receives a
    // result that nobody reads.
    return gForeign && wnd != 0 && !isFormsHandle(wnd) && gForeign->clientRect(wnd, &rc) ? 1 : 0;
}

BOOL IsWindowVisible(HWND wnd)
{
    QWidget* w = widgetOf(wnd);
    // isVisible() also holds for a window that is covered by others or minimised.
    return w && w->isVisible() ? 1 : 0;
}

BOOL ScreenToClient(HWND wnd, POINT* pt)
{
    QWidget* w = widgetOf(wnd);
    if (!w || !pt) return 0;
    const QPoint p = w->mapFromGlobal(QPoint(pt->x, pt->y)) - QPoint(clientInset(w), clientInset(w));
    pt->x = p.x();
    pt->y = p.y();
    return 1;
}

BOOL ClientToScreen(HWND wnd, POINT* pt)
{
    QWidget* w = widgetOf(wnd);
    if (!w || !pt) return 0;
    const QPoint p = w->mapToGlobal(QPoint(pt->x + clientInset(w), pt->y + clientInset(w)));
    pt->x = p.x();
    pt->y = p.y();
    return 1;
}

BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint)
{
    QWidget* w = widgetOf(wnd);
    if (!w || width < 0 || height < 0) return 0;
    if (w->isWindow()) {
        // The rectangle is the outer one; Qt sizes the client area.
        const QRect f = w->frameGeometry(), g = w->geometry();
        // With an outer size of 208 by 238 and an inner one of 200 by 200, dw is 8 and dh 38, so a
        // request for 300 by 300 makes the inner area 292 by 262.
        const int dw = f.width() - g.width(), dh = f.height() - g.height();
        w->move(x, y);
        w->resize(std::max(0, width - dw), std::max(0, height - dh));
    } else {
        w->setGeometry(x, y, width, height);
    }
    if (repaint) w->update();
    return 1;
}

BOOL RedrawWindow(HWND wnd, const RECT* rc, HRGN rgn, UINT flags)
{
    QWidget* w = widgetOf(wnd);
    if (!w) return 0;
    RECT box{};
    const RECT* area = rc;
    // rc wins over rgn, and a region counts only by its bounding box. With neither, or when
    // GetRgnBox() gives 0, area stays null and stands for the whole window.
    if (!area && rgn && GetRgnBox(rgn, &box) != 0) area = &box;
    if (!(flags & (RDW_INVALIDATE | RDW_UPDATENOW))) return 1;
    // A form goes through invalidate(), which can raise Form_Paint; update() alone would repaint
    // without it.
    if (auto* f = dynamic_cast<Form*>(w)) {
        f->invalidate(area, (flags & RDW_UPDATENOW) != 0);
        return 1;
    }
    if (area)
        w->update(QRect(QPoint(area->left, area->top), QPoint(area->right - 1, area->bottom - 1)).normalized());
    else
        w->update();
    return 1;
}

} // extern "C"
