// The controls under a real pointer on an X server: the push button's hover poll, the spin
// edit's UnderMouse and the toolbar's hover hit test read the window under the pointer.
#include "controls/EasyToolBar.h"
#include "controls/TarvelinBtn.h"
#include "controls/TextScr.h"
#include "platform/forms/Handles.h"

#include <QCursor>
#include <QTest>
#include <gtest/gtest.h>
// Xlib after GoogleTest: its macros clash with names inside GoogleTest.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace controls;

namespace {
void pointTo(QWidget* w, QPoint local)
{
    QCursor::setPos(w->mapToGlobal(local));
    QTest::qWait(50);
}
} // namespace

TEST(ControlsX11, HoverFollowsTheWindowUnderThePointer)
{
    QWidget win;
    win.resize(400, 200);
    auto* b = new TarvelinBtn(&win);
    b->setGeometry(10, 10, 97, 29);
    auto* t = new TextScr(&win);
    t->move(10, 60);
    t->setSizeTw(2205, 255);
    auto* tb = new EasyToolBar(&win);
    tb->move(10, 100);
    tb->setMax(6);
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));

    pointTo(b, QPoint(40, 12));
    b->Timer1_Timer();
    EXPECT_TRUE(b->InFocus());
    EXPECT_EQ(b->currentBack(), b->ActColor());
    pointTo(&win, QPoint(300, 180));
    b->Timer1_Timer();
    EXPECT_FALSE(b->InFocus());

    pointTo(t->Te(), QPoint(5, 5));
    EXPECT_TRUE(t->UnderMouse());
    pointTo(t, QPoint(t->width() - 5, 8)); // the step buttons are the control's own surface
    EXPECT_TRUE(t->UnderMouse());
    pointTo(&win, QPoint(300, 70));
    EXPECT_FALSE(t->UnderMouse());

    pointTo(tb, tb->slotRect(2).center());
    EXPECT_EQ(tb->GetActiveBTN(), 3);
    EXPECT_EQ(WindowFromPoint(POINT{QCursor::pos().x(), QCursor::pos().y()}), tb->hwnd());
    pointTo(tb, QPoint(3, 3)); // the grip
    EXPECT_EQ(tb->GetActiveBTN(), -1);
    EXPECT_TRUE(tb->GetActiveBtnText().isEmpty());
}

TEST(ControlsX11, RepeatStopsWhenTheButtonIsReleasedOutsideTheWindow)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    QWidget win;
    win.resize(300, 100);
    auto* t = new TextScr(&win);
    t->move(10, 10);
    t->setSizeTw(2205, 255);
    t->setText("100");
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    // A real press on the up button, held past the first repeat.
    const int e = (t->teLeftTw() + t->teWidthTw() + 30) / 15;
    const QPoint up = t->mapToGlobal(QPoint(e + 4, 8));
    XTestFakeMotionEvent(d, -1, up.x(), up.y(), 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XFlush(d);
    QTest::qWait(800);
    EXPECT_TRUE(t->Timer1()->running());
    // Away from the control and the window, then the release.
    XTestFakeMotionEvent(d, -1, up.x() + 600, up.y() + 500, 0);
    XFlush(d);
    QTest::qWait(100);
    XTestFakeButtonEvent(d, 1, False, 0);
    XFlush(d);
    QTest::qWait(150);
    EXPECT_FALSE(t->Timer1()->running());
    const QString stopped = t->Text();
    EXPECT_GT(t->Text().toInt(), 101);
    QTest::qWait(500);
    EXPECT_EQ(t->Text(), stopped);
    // No grab is left behind: another client can grab the pointer.
    const int grab = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                  0, 0, CurrentTime);
    EXPECT_EQ(grab, GrabSuccess);
    XUngrabPointer(d, CurrentTime);
    XCloseDisplay(d);
}
