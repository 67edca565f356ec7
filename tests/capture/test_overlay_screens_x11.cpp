// The overlays on X servers of the test's own: two monitors of unequal size on one root, and a
// screen whose resources ask for 192 DPI with a scale factor in the environment. Each case
// starts its Xvfb, prepares it, and runs this program again on it (the disabled Child tests),
// so that Qt reads the monitors and the scale when it starts.
#include "base/modLanguage.h"
#include "capture/CaptureOverlay.h"
#include "capture/Captures.h"
#include "capture/Overlays.h"
#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/FakeCaptureHost.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include "tests/support/X11Pattern.h"

using testing_support::pump;

namespace {

uint32_t pattern(int x, int y) { return ((x * 7) & 255) << 16 | ((y * 5) & 255) << 8 | ((x + y * 3) & 255); }

// An Xvfb of this test's own on a free display number (another run may take the same number
// at the same moment: then the next is tried). It keeps what clients set (-noreset).
class OwnXvfb {
public:
    explicit OwnXvfb(const char* screen)
    {
        for (int n = 310; n < 400 && !display_; ++n) {
            const QString name = QStringLiteral(":%1").arg(n);
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            server_.start(QStringLiteral("Xvfb"), {name, QStringLiteral("-screen"), QStringLiteral("0"), QString::fromLatin1(screen),
                                                   QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            for (int i = 0; i < 100 && server_.state() != QProcess::NotRunning; ++i) {
                if ((display_ = XOpenDisplay(name.toLatin1().constData()))) break;
                QThread::msleep(50);
            }
            if (display_) name_ = name;
            else server_.kill(), server_.waitForFinished();
        }
    }
    ~OwnXvfb()
    {
        if (display_) XCloseDisplay(display_);
        server_.terminate();
        server_.waitForFinished(3000);
    }
    Display* display() const { return display_; }
    QString name() const { return name_; }

    // This program again on the server, running one child test; its exit code and output.
    int runChild(const char* test, const QStringList& env, QString* output)
    {
        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), name_);
        for (const QString& kv : env) e.insert(kv.section('=', 0, 0), kv.section('=', 1));
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QLatin1String(test)});
        child.waitForFinished(120000);
        *output = QString::fromLocal8Bit(child.readAll());
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }

private:
    QProcess server_;
    Display* display_ = nullptr;
    QString name_;
};

TEST(OverlayScreens, TwoMonitorsOfUnequalSize)
{
    OwnXvfb x("1600x900x24");
    ASSERT_TRUE(x.display()) << "no free display number";
    Display* d = x.display();
    const Window root = DefaultRootWindow(d);
    // The root split into a monitor of 1000 x 900 and one of 600 x 500 beside it.
    struct M {
        const char* name;
        int x, y, w, h;
    } monitors[] = {{"LEFT", 0, 0, 1000, 900}, {"RIGHT", 1000, 0, 600, 500}};
    // The first holds the server's one output, so that it stands in for the output's own
    // monitor; the second holds none.
    XRRScreenResources* res = XRRGetScreenResources(d, root);
    ASSERT_TRUE(res && res->noutput >= 1);
    bool first = true;
    for (const M& m : monitors) {
        XRRMonitorInfo* info = XRRAllocateMonitor(d, first ? 1 : 0);
        if (first) info->outputs[0] = res->outputs[0];
        first = false;
        info->name = XInternAtom(d, m.name, False);
        info->x = m.x;
        info->y = m.y;
        info->width = m.w;
        info->height = m.h;
        info->mwidth = m.w / 4;
        info->mheight = m.h / 4;
        XRRSetMonitor(d, root, info);
        XRRFreeMonitors(info);
    }
    XRRFreeScreenResources(res);
    XSync(d, False);
    // A pattern window across the seam, from this (other) client.
    testing_support::makePatternWindow(d, root, 800, 100, 400, 300, pattern, true);
    QString out;
    const int rc = x.runChild("OverlayScreensChild.DISABLED_Monitors", {}, &out);
    EXPECT_EQ(rc, 0) << out.toStdString();
}

TEST(OverlayScreens, HighDpiAndAScaleFactorLeaveOnePixelAPixel)
{
    OwnXvfb x("1280x1024x24");
    ASSERT_TRUE(x.display()) << "no free display number";
    Display* d = x.display();
    const QByteArray resources = "Xft.dpi:\t192\n";
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.constData()), resources.size());
    testing_support::makePatternWindow(d, DefaultRootWindow(d), 100, 100, 400, 300, pattern, true);
    XSync(d, False);
    QString out;
    const int rc = x.runChild("OverlayScreensChild.DISABLED_Scale", {QStringLiteral("QT_SCALE_FACTOR=2")}, &out);
    EXPECT_EQ(rc, 0) << out.toStdString();
}

// ---- the children, run on the servers above ---------------------------------------------------

class OverlayScreensChild : public ::testing::Test {
protected:
    OverlayScreensChild() : cap(host), overlays(host, cap)
    {
        desktop::installScreen();
        host.docs.top = -1;
        host.docs.docList.clear();
        host.docs.main.hide();
    }
    ~OverlayScreensChild() override { overlays.UnloadAll(); }

    capture::CaptureOverlay& openRegion()
    {
        overlays.Show(capture::kRegion);
        capture::CaptureOverlay& o = *overlays.of(capture::kRegion);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000 && !o.holdsInput()) pump(20);
        return o;
    }
    // A drag from `from` to `to` and Return, step by step as a user makes them.
    void takeRegion(capture::CaptureOverlay& o, QPoint from, QPoint to)
    {
        const QStringList steps[] = {
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(from.x()), QString::number(from.y())},
            {QStringLiteral("mousedown"), QStringLiteral("1")},
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(to.x() - 5), QString::number(to.y() - 5)},
            {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(to.x()), QString::number(to.y())},
            {QStringLiteral("mouseup"), QStringLiteral("1")},
            {QStringLiteral("key"), QStringLiteral("Return")},
        };
        for (const QStringList& step : steps) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), step), 0);
            pump(80);
        }
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000 && o.isLoaded()) pump(20);
    }
    QImage lastPicture() { return host.docs.docList.at(host.docs.top)->im().Image().convertToFormat(QImage::Format_RGB32); }

    ::testing::AssertionResult showsPattern(const QImage& pic, int ox, int oy)
    {
        for (int r = 0; r < pic.height(); ++r)
            for (int c = 0; c < pic.width(); ++c)
                if ((pic.pixel(c, r) & 0xFFFFFF) != pattern(ox + c, oy + r))
                    return ::testing::AssertionFailure() << "pixel " << c << "," << r;
        return ::testing::AssertionSuccess();
    }

    testing_support::LanguageHome home;
    testing_support::FakeMsgBox boxes;
    testing_support::FakeCaptureHost host;
    capture::Captures cap;
    capture::Overlays overlays;
};

TEST_F(OverlayScreensChild, DISABLED_Monitors)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "Qt lists both monitors";
    capture::CaptureOverlay& o = openRegion();
    ASSERT_TRUE(o.holdsInput());
    EXPECT_EQ(o.geometry(), QRect(0, 0, 1600, 900)) << "over both monitors";
    // The panel's bottom-right corner lies where no monitor is: it goes to the right monitor's.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("20"), QStringLiteral("20")}), 0);
    pump(300);
    const QRect panel = o.Helpa().geometry();
    EXPECT_TRUE(QRect(1000, 0, 600, 500).contains(panel)) << panel.x() << "," << panel.y();
    takeRegion(o, QPoint(900, 150), QPoint(1100, 350));
    ASSERT_EQ(host.docs.top, 0);
    EXPECT_EQ(lastPicture().size(), QSize(200, 200));
    EXPECT_TRUE(showsPattern(lastPicture(), 101, 51)) << "across the seam";
}

TEST_F(OverlayScreensChild, DISABLED_Scale)
{
    capture::CaptureOverlay& o = openRegion();
    ASSERT_TRUE(o.holdsInput());
    ASSERT_TRUE(o.windowHandle());
    EXPECT_EQ(o.windowHandle()->devicePixelRatio(), 1.0);
    EXPECT_EQ(qApp->devicePixelRatio(), 1.0);
    EXPECT_EQ(o.geometry(), QRect(0, 0, 1280, 1024));
    takeRegion(o, QPoint(150, 150), QPoint(350, 300));
    ASSERT_EQ(host.docs.top, 0);
    EXPECT_EQ(lastPicture().size(), QSize(200, 150));
    EXPECT_TRUE(showsPattern(lastPicture(), 51, 51));
}

} // namespace
