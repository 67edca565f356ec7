// Foreground, topmost and the virtual screen on a real X server with a window manager.
#include "platform/desktop/Desktop.h"
#include "platform/forms/Handles.h"
#include "tests/support/Pump.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using testing_support::pumpUntil;

// Runs the desktop layer's foreground and topmost calls against live windows and compares the
// outcome with what Qt, xprop and xdotool report. The fixture shows two windows that do not
// overlap, and each of its tests starts once both are exposed. Requests go out through window
// handles and the effect is polled with pumpUntil, because the window manager answers in its own
// time. The last test needs no window and compares the virtual screen's size with Qt's.
QString netWmState(const QWidget& w)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w.winId()), QStringLiteral("_NET_WM_STATE")});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct TwoWindows : ::testing::Test {
    QWidget a, b;
    void SetUp() override
    {
        a.setWindowTitle(QStringLiteral("A"));
        b.setWindowTitle(QStringLiteral("B"));
        a.setGeometry(100, 100, 200, 150);
        b.setGeometry(400, 200, 200, 150);
        a.show();
        b.show();
        // A fatal failure here skips the test body, so the tests never ask for the activation of a
        // window that is not yet on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    }
};

} // namespace

TEST_F(TwoWindows, ForceForegroundActivatesTheWindow)
{
    desktop::ForceForeground(forms::hwndOf(&b));
    ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &b; }));
    desktop::ForceForeground(forms::hwndOf(&a));
    EXPECT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &a; }));
    // A handle that is no window changes nothing and does not fail.
    desktop::ForceForeground(0x1FFFFFF0);
    desktop::ForceForeground(0);
    // Nothing is expected to happen, so there is no condition to poll; the pause gives a wrong
    // activation time to show.
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeWindow(), &a);
}

// A window of another program: its handle is its X id.
TEST_F(TwoWindows, ForceForegroundActivatesAForeignWindow)
{
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), QStringLiteral("grabbo-foreign-window"),
                                              QStringLiteral("-geometry"), QStringLiteral("+700+500"), QStringLiteral("hello")});
    ASSERT_TRUE(other.waitForStarted(5000));
    auto xdotool = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    QString id;
    ASSERT_TRUE(pumpUntil([&] {
        // The search can print several ids, one per line, and the first is kept. It is empty until
        // the other program has mapped its window, hence the polling.
        id = xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("grabbo-foreign-window")}).section(u'\n', 0, 0);
        return !id.isEmpty();
    }));
    desktop::ForceForeground(forms::hwndOf(&a));
    ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &a; }));
    QTest::qWait(200);
    // Proves that the foreign window is not active beforehand, so the later match must come from
    // the call.
    ASSERT_NE(xdotool({QStringLiteral("getactivewindow")}), id);
    desktop::ForceForeground(static_cast<HWND>(id.toULongLong()));
    EXPECT_TRUE(pumpUntil([&] { return xdotool({QStringLiteral("getactivewindow")}) == id; }))
        << xdotool({QStringLiteral("getactivewindow")}).toStdString() << " vs " << id.toStdString();
    // The message window would otherwise wait for a click.
    other.kill();
    other.waitForFinished(2000);
}

TEST_F(TwoWindows, SetTopMostSetsAndClearsTheAboveStateAndKeepsTheGeometry)
{
    // Taken with the window manager's frame, so a shift caused by toggling the state would show in
    // the final comparison.
    const QRect before = a.frameGeometry();
    desktop::SetTopMost(forms::hwndOf(&a), true);
    EXPECT_TRUE(pumpUntil([&] { return netWmState(a).contains(u"_NET_WM_STATE_ABOVE"); })) << netWmState(a).toStdString();
    EXPECT_TRUE(desktop::IsTopMost(forms::hwndOf(&a)));
    desktop::SetTopMost(forms::hwndOf(&a), false);
    EXPECT_TRUE(pumpUntil([&] { return !netWmState(a).contains(u"_NET_WM_STATE_ABOVE"); }));
    EXPECT_FALSE(desktop::IsTopMost(forms::hwndOf(&a)));
    QTest::qWait(100);
    EXPECT_EQ(a.frameGeometry(), before);
}

TEST(VirtualScreenX11, IsTheRootWindowsSize)
{
    const RECT r = desktop::VirtualScreen();
    const QRect q = QGuiApplication::primaryScreen()->virtualGeometry();
    // The right and bottom edges are exclusive, so a plain difference is the width or height.
    EXPECT_EQ(r.right - r.left, q.width());
    EXPECT_EQ(r.bottom - r.top, q.height());
}
