// The x11 label's fixture: the test command started an X server (Xvfb, depth 24) with a
// window manager, and it answers.
#include <gtest/gtest.h>
// Xlib after GoogleTest: its macros (None, Bool) clash with names inside GoogleTest.
#include <X11/Xlib.h>

TEST(X11Fixture, TheServerAnswersAtDepth24WithAWindowManager)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "no X server at DISPLAY";
    const int screen = DefaultScreen(d);
    EXPECT_EQ(DefaultDepth(d, screen), 24);
    EXPECT_GT(DisplayWidth(d, screen), 0);
    EXPECT_GT(DisplayHeight(d, screen), 0);
    // A window manager announces itself through _NET_SUPPORTING_WM_CHECK on the root.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    EXPECT_NE(check, static_cast<Atom>(None));
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (check != None)
        XGetWindowProperty(d, RootWindow(d, screen), check, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &after, &data);
    EXPECT_EQ(count, 1u) << "no window manager on the display";
    if (data) XFree(data);
    XCloseDisplay(d);
}
