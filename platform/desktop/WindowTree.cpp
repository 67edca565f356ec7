// The hit test of a window snapshot (no X server involved).
#include "platform/desktop/WindowTree.h"

#include "platform/forms/Handles.h"

namespace desktop {
namespace {

bool inRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The topmost child that takes the point, or null.
const WindowNode* topmostAt(const std::vector<WindowNode>& kids, int x, int y)
{
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (it->viewable && !it->inputOnly && nodeHolds(*it, x, y)) return &*it;
    return nullptr;
}

const WindowNode* deepestAt(const WindowNode& n, int x, int y)
{
    const WindowNode* cur = &n;
    while (const WindowNode* c = topmostAt(cur->children, x, y)) cur = c;
    return cur;
}

// The application window a top-level window stands for: itself, or the client inside a
// window manager's frame (or inside a virtual root), topmost first.
const WindowNode* clientOf(const WindowNode& n, int depth)
{
    if (n.client || n.own) return &n;
    if (depth >= 4) return nullptr;
    for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
        if (it->viewable)
            if (const WindowNode* c = clientOf(*it, depth + 1)) return c;
    return nullptr;
}

WindowHit ownHit(HWND top, int x, int y)
{
    WindowHit h;
    h.window = forms::childWindowFromPoint(top, POINT{x, y});
    if (!h.window) h.window = top;
    ::GetWindowRect(h.window, &h.rect);
    return h;
}

} // namespace

bool nodeHolds(const WindowNode& n, int x, int y)
{
    if (!inRect(n.rect, x, y)) return false;
    if (n.shape.empty()) return true;
    for (const RECT& r : n.shape)
        if (inRect(r, x, y)) return true;
    return false;
}

WindowHit WindowTree::hit(int x, int y) const
{
    const WindowNode* top = topmostAt(root.children, x, y);
    if (!top) return WindowHit{root.id, root.rect};
    if (const WindowNode* c = clientOf(*top, 0)) {
        if (c->own) return ownHit(c->own, x, y);
        if (c->viewable && !c->inputOnly && nodeHolds(*c, x, y)) {
            const WindowNode* d = deepestAt(*c, x, y);
            if (d != c) return WindowHit{d->id, d->rect};
        }
        // The application's window itself or its decoration: the whole frame.
        return WindowHit{c->id, top->rect};
    }
    const WindowNode* d = deepestAt(*top, x, y);
    return WindowHit{d->id, d->rect};
}

} // namespace desktop
