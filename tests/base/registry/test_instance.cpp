// Two real processes on the X display: a holder with the marker as a child of its main
// window, and this test, which finds it through the window manager's frames and never finds
// itself.
#include "base/Registry.h"
#include "platform/desktop/Instance.h"
#include "tests/support/Pump.h"
#include "tests/support/TempRegistry.h"

#include <QMainWindow>
#include <QDir>
#include <QProcess>
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>
// Xlib last: its macros (None, Bool) clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace Registry;

using testing_support::pump;

namespace {

bool shownAndExposed(QWidget* w)
{
    w->show();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        QApplication::processEvents();
        if (w->windowHandle() && w->windowHandle()->isExposed()) {
            pump(100);
            return true;
        }
        QThread::msleep(5);
    }
    return false;
}

struct Holder {
    QProcess proc;
    HWND marker = 0, top = 0;

    bool start(const QStringList& args = {})
    {
        // A holder outside a hand-over test reads a store that holds nothing, never the user's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("GRABBO_REGISTRY")))
            env.insert(QStringLiteral("GRABBO_REGISTRY"), QStringLiteral("/nonexistent/grabbo-test/registry"));
        proc.setProcessEnvironment(env);
        proc.start(QStringLiteral(INSTANCE_HOLDER), args);
        if (!proc.waitForStarted(10000) || !proc.waitForReadyRead(20000)) return false;
        const QList<QByteArray> ids = proc.readLine().trimmed().split(' ');
        if (ids.size() != 2) return false;
        marker = ids[0].toULong();
        top = ids[1].toULong();
        return marker != 0;
    }
    ~Holder()
    {
        proc.closeWriteChannel();
        if (!proc.waitForFinished(5000)) proc.kill();
        proc.waitForFinished(2000);
    }
};

} // namespace

TEST(FindPrevInstance, FindsAnotherProcessesMarkerAndNeverItself)
{
    ASSERT_TRUE(desktop::hasDisplay()) << "needs an X display";
    // Before any marker: nothing, though this process has a window of its own.
    QMainWindow own;
    ASSERT_TRUE(shownAndExposed(&own));
    HWND found = 0;
    EXPECT_EQ(FindPrevInstance(found), -1);
    EXPECT_EQ(found, 0u);

    Holder holder;
    ASSERT_TRUE(holder.start());
    EXPECT_EQ(desktop::GetParentWindow(holder.marker), holder.top);
    EXPECT_NE(desktop::GetParentWindow(holder.top), 0u) << "the window manager put a frame around it";
    EXPECT_EQ(desktop::GetWindowText(holder.marker, 100), kMarkerText);
    EXPECT_EQ(desktop::GetWindowText(holder.marker, 10), kMarkerText.left(9));
    EXPECT_EQ(FindPrevInstance(found), 0);
    EXPECT_EQ(found, holder.marker);
    EXPECT_EQ(desktop::GetParentWindow(found), holder.top) << "the main window to bring to the front";
    // Another marker text is another program.
    HWND other = 0;
    EXPECT_EQ(FindPrevInstance(other, QStringLiteral("<*=-other-*>")), -1);

    // The walk sees the holder's main window, not the frame around it.
    bool seen = false;
    for (HWND w = desktop::GetWindow(desktop::GetDesktopWindow(), desktop::GW_CHILD); w;
         w = desktop::GetWindow(w, desktop::GW_HWNDNEXT))
        seen = seen || w == holder.top;
    EXPECT_TRUE(seen);
}

TEST(FindPrevInstance, FindsTheMarkerOfAHiddenMainWindow)
{
    Holder holder;
    ASSERT_TRUE(holder.start({QStringLiteral("hidden")}));
    HWND found = 0;
    EXPECT_EQ(FindPrevInstance(found), 0);
    EXPECT_EQ(found, holder.marker);
}

// A frame that the window manager is filling at this moment: a window of the root without a
// class that holds the client before the client gets its WM_STATE. The marker inside the
// client is found in that moment too, so a start that looks then does not take itself for the
// first instance.
TEST(FindPrevInstance, FindsTheMarkerOfAClientBeingFramed)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    const Window frame = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &attrs);
    const Window client = XCreateSimpleWindow(d, frame, 0, 0, 40, 40, 0, 0, 0);
    XClassHint hint{};
    char name[] = "client", cls[] = "FramedClient";
    hint.res_name = name;
    hint.res_class = cls;
    XSetClassHint(d, client, &hint);
    XSync(d, False);
    HWND none = 0;
    EXPECT_EQ(FindPrevInstance(none), -1) << "another instance runs on this display";
    const HWND marker = desktop::CreateMarkerWindow(static_cast<HWND>(client), kMarkerText);
    ASSERT_NE(marker, 0u);
    HWND found = 0;
    EXPECT_EQ(FindPrevInstance(found), 0);
    EXPECT_EQ(found, marker);
    desktop::DestroyMarkerWindow(marker);
    XDestroyWindow(d, frame);
    XCloseDisplay(d);
}

TEST(FindPrevInstance, AnInstanceThatEndedIsNotFound)
{
    HWND marker = 0;
    {
        Holder holder;
        ASSERT_TRUE(holder.start());
        marker = holder.marker;
    }
    HWND found = 0;
    EXPECT_EQ(FindPrevInstance(found), -1);
    EXPECT_NE(found, marker);
}

TEST(WindowOrder, TheRaisedWindowComesFirst)
{
    QMainWindow a, b;
    a.setWindowTitle(QStringLiteral("order a"));
    b.setWindowTitle(QStringLiteral("order b"));
    ASSERT_TRUE(shownAndExposed(&a));
    ASSERT_TRUE(shownAndExposed(&b));
    auto order = [] {
        std::vector<HWND> v;
        for (HWND w = desktop::GetWindow(desktop::GetDesktopWindow(), desktop::GW_CHILD); w;
             w = desktop::GetWindow(w, desktop::GW_HWNDNEXT))
            v.push_back(w);
        return v;
    };
    auto index = [](const std::vector<HWND>& v, HWND w) { return std::find(v.begin(), v.end(), w) - v.begin(); };
    for (QMainWindow* top : {&a, &b}) {
        top->raise();
        top->activateWindow();
        pump(300);
        const std::vector<HWND> v = order();
        QMainWindow* below = top == &a ? &b : &a;
        EXPECT_LT(index(v, top->winId()), index(v, below->winId())) << top->windowTitle().toStdString();
    }
}

TEST(HandOver, SecondStartHandsAnAbsolutePathToTheRunningInstance)
{
    testing_support::TempRegistry reg; // shared with the holder through the environment
    Holder holder;
    ASSERT_TRUE(holder.start());
    HWND found = 0;
    ASSERT_EQ(FindPrevInstance(found), 0);
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(reg.folder()));
    EXPECT_TRUE(HandOverFile(QStringLiteral("picture.png")));
    EXPECT_TRUE(HandOverFile(QStringLiteral("second.png"))) << "waits until the first was taken";
    QDir::setCurrent(old);
    QStringList opened;
    QElapsedTimer t;
    t.start();
    while (opened.size() < 2 && t.elapsed() < 10000) {
        if (holder.proc.waitForReadyRead(200))
            while (holder.proc.canReadLine()) opened << QString::fromUtf8(holder.proc.readLine().trimmed());
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("opened ") + reg.folder() + QStringLiteral("/picture.png"),
                                   QStringLiteral("opened ") + reg.folder() + QStringLiteral("/second.png")}));
    EXPECT_EQ(RegGetStr(HKEY_CURRENT_USER, kHandOverKey, kHandOverValue), QString());
}
