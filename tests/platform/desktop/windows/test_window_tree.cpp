// The hit test of a window snapshot: which window and rectangle a point gives, for trees that
// the tests describe (no X server).
#include "platform/desktop/WindowTree.h"
#include "platform/forms/Handles.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using desktop::WindowNode;

// Builds window trees by hand and checks which window and rectangle a hit test gives for a point.
// The small builders nest: node makes a viewable window, client marks it as an application's
// window, and tree puts the top-level ones under a desktop with id 1. Rectangles are in screen
// coordinates at every depth, not relative to the parent. The first test walks a table of points
// over one tree; the second mixes in a real Qt window, whose hits must come back as widget
// handles.
WindowNode node(HWND id, RECT r, std::vector<WindowNode> kids = {})
{
    WindowNode n;
    n.id = id;
    n.rect = r;
    n.viewable = true;
    n.children = std::move(kids);
    return n;
}
WindowNode client(WindowNode n)
{
    n.client = true;
    return n;
}

// Siblings are listed from bottom to top, so the last one covers those before it.
desktop::WindowTree tree(std::vector<WindowNode> tops)
{
    desktop::WindowTree t;
    t.root = node(1, RECT{0, 0, 800, 600}, std::move(tops));
    return t;
}

bool same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WindowTree, PointsGiveTheRightWindowAndRectangle)
{
    // A window manager's frame (title bar 20 pixels) around an application window with a
    // child control, which holds a bordered child of its own.
    const RECT frameRect{100, 100, 400, 320};
    WindowNode frame = node(0x10, frameRect,
                            {node(0x11, RECT{100, 100, 400, 120}),
                             client(node(0x20, RECT{100, 120, 400, 320},
                                         {node(0x21, RECT{110, 130, 210, 230}, {node(0x22, RECT{120, 140, 150, 160})})}))});
    // Lies above the frame and covers the point 200,200, yet that point must still give the child
    // control 0x21.
    WindowNode inputOnly = node(0x30, RECT{105, 125, 300, 300});
    inputOnly.inputOnly = true;
    WindowNode unmapped = node(0x31, RECT{0, 0, 800, 600});
    // Covers the whole desktop, so if it counted, the points meant for the frame and for the
    // desktop would all give 0x31.
    unmapped.viewable = false;
    WindowNode shaped = node(0x40, RECT{500, 100, 700, 300});
    // The point 650,250 is inside the window's rectangle but outside this shape, so it falls
    // through to the desktop. A hit inside the shape still reports the full rectangle.
    shaped.shape = {RECT{500, 100, 600, 200}}; // only its top-left quarter is there
    WindowNode menu = node(0x50, RECT{600, 400, 700, 500}); // unmanaged, no client: itself
    const desktop::WindowTree t = tree({frame, inputOnly, unmapped, shaped, menu});
    struct Case {
        const char* what;
        POINT at;
        HWND window;
        RECT rect;
    } cases[] = {
        {"the title bar gives the client with the frame", {200, 110}, 0x20, frameRect},
        {"the client itself gives the frame", {350, 300}, 0x20, frameRect},
        {"a child control its own rectangle", {180, 200}, 0x21, RECT{110, 130, 210, 230}},
        {"a grandchild", {130, 150}, 0x22, RECT{120, 140, 150, 160}},
        {"under the InputOnly and the unmapped window", {200, 200}, 0x21, RECT{110, 130, 210, 230}},
        {"inside the shape", {550, 150}, 0x40, RECT{500, 100, 700, 300}},
        {"outside the shape: the desktop", {650, 250}, 1, RECT{0, 0, 800, 600}},
        {"an unmanaged window", {650, 450}, 0x50, RECT{600, 400, 700, 500}},
        {"no window: the desktop", {50, 550}, 1, RECT{0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const desktop::WindowHit h = t.hit(c.at.x, c.at.y);
        EXPECT_EQ(h.window, c.window);
        EXPECT_TRUE(same(h.rect, c.rect)) << h.rect.left << "," << h.rect.top << "," << h.rect.right << "," << h.rect.bottom;
    }
}

TEST(WindowTree, ForeignWindowAboveOursWinsAndOursGivesItsWidget)
{
    QWidget ours;
    ours.setGeometry(0, 0, 400, 300);
    auto* inner = new QWidget(&ours);
    inner->setGeometry(50, 50, 100, 100);
    ours.show();
    QApplication::processEvents();
    // The window may not end up at 0,0, so the described rectangles and the tested points are all
    // offset from its real position.
    const QPoint o = ours.mapToGlobal(QPoint(0, 0));
    WindowNode mine = client(node(0x60, RECT{o.x(), o.y(), o.x() + 400, o.y() + 300}));
    mine.own = forms::hwndOf(&ours);
    // Covers only the right half, from x 200 to 400: the point at 300 is contested, while those at
    // 80 and 20 belong to our window alone.
    const WindowNode foreign = client(node(0x70, RECT{o.x() + 200, o.y(), o.x() + 400, o.y() + 300}));
    const desktop::WindowTree t = tree({mine, foreign});
    EXPECT_EQ(t.hit(o.x() + 300, o.y() + 100).window, 0x70u) << "the foreign window lies above";
    EXPECT_EQ(t.hit(o.x() + 80, o.y() + 80).window, forms::hwndOf(inner)) << "our deepest widget";
    EXPECT_EQ(t.hit(o.x() + 20, o.y() + 20).window, forms::hwndOf(&ours));
    const desktop::WindowTree below = tree({foreign, mine});
    EXPECT_EQ(below.hit(o.x() + 300, o.y() + 100).window, forms::hwndOf(&ours)) << "ours above";
}

} // namespace
