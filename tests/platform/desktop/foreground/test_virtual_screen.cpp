// Without an X display the virtual screen is Qt's virtual geometry.
#include "platform/desktop/Desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

TEST(VirtualScreenWithoutDisplay, IsQtsVirtualGeometry)
{
    qunsetenv("DISPLAY"); // before the desktop layer's first use of the display
    const RECT r = desktop::VirtualScreen();
    const QRect q = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_EQ(r.left, q.left());
    EXPECT_EQ(r.right - r.left, q.width());
    EXPECT_EQ(r.bottom - r.top, q.height());
    EXPECT_GT(q.width(), 0);
}
