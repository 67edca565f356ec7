#pragma once
// A snapshot of the desktop's windows in stacking order, and the window under a point found in
// it without asking the X server again. The window overlay takes one snapshot when it opens
// and looks up hundreds of thousands of points in it; WindowFromPoint takes a snapshot of just
// the windows around one point.
//
// What a point gives (the rules of the hit test):
// - the topmost viewable top-level window whose shape holds the point, down to its deepest
//   viewable child there; InputOnly windows, unmapped windows and points outside a window's
//   shape pass through to what lies below;
// - a child window gives its own rectangle, border included;
// - an application's top-level window (and the window manager's decoration around it, the
//   title bar included) gives the application's window with the frame's rectangle;
// - one of this program's own top-level windows gives its deepest windowed widget at the
//   point, from the forms layer, with that widget's rectangle;
// - a point on no window gives the root, which stands for the desktop, with its rectangle.
#include "platform/gdi/gdi.h"

#include <vector>

namespace desktop {

struct WindowNode {
    HWND id = 0;
    RECT rect{};           // the outer rectangle (border included), root coordinates
    bool viewable = false; // mapped, and every ancestor mapped
    bool inputOnly = false;
    bool client = false;   // an application's top-level window (it has WM_STATE)
    HWND own = 0;          // this program's top-level window: its handle of the forms layer
    // The bounding shape in root coordinates; empty when the window is not shaped.
    std::vector<RECT> shape;
    std::vector<WindowNode> children; // bottom to top, as the server stacks them
};

struct WindowHit {
    HWND window = 0;
    RECT rect{};
};

class WindowTree {
public:
    WindowNode root; // its rectangle is the virtual screen

    // The window under the screen point and its rectangle (the rules above).
    WindowHit hit(int x, int y) const;
};

// Whether the node's shape (its rectangle when it has none) holds the point.
bool nodeHolds(const WindowNode& n, int x, int y);

} // namespace desktop
