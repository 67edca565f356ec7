// The whole-screen grab on a 3840 x 2160 X server of its own: BitBlt from the screen's device
// context (XShm underneath) against a plain XGetImage, QScreen::grabWindow and memcpy of the
// same bytes; the whole road of a hotkey capture in the real main window, from the poll that
// sees Ctrl+Shift+F to the new document being shown; and the overlays: from the command to the
// first paint on the server (the window overlay over 40 windows of 8 children each), one
// magnifier redraw per pointer move, one redraw of a 1000 x 600 frame grown by a pixel. The
// ratios are printed last.
#include "app/Main.h"
#include "base/modLanguage.h"
#include "capture/CaptureOverlay.h"
#include "capture/Captures.h"
#include "capture/Overlays.h"
#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/sound/Sound.h"
#include "platform/desktop/Instance.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/gdi.h"

#include "platform/forms/Screen.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <sys/types.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/OwnXServer.h" // Xlib inside: after the Qt headers
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int W = 3840, H = 2160;

void grabbo(benchmark::State& st)
{
    HBITMAP bmp = gdi::createBitmap(W, H, 32, false);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bmp);
    const HWND root = desktop::GetDesktopWindow();
    for (auto _ : st) {
        HDC scr = GetWindowDC(root);
        BitBlt(dc, 0, 0, W, H, scr, 0, 0, SRCCOPY);
        ReleaseDC(root, scr);
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
    DeleteDC(dc);
    DeleteObject(bmp);
}

void xGetImage(benchmark::State& st)
{
    Display* d = XOpenDisplay(nullptr);
    for (auto _ : st) {
        XImage* img = XGetImage(d, DefaultRootWindow(d), 0, 0, W, H, AllPlanes, ZPixmap);
        benchmark::DoNotOptimize(img->data);
        XDestroyImage(img);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
    XCloseDisplay(d);
}

void qtGrab(benchmark::State& st)
{
    QScreen* s = QGuiApplication::primaryScreen();
    for (auto _ : st) {
        QPixmap p = s->grabWindow(0);
        benchmark::DoNotOptimize(p.cacheKey());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
}

void copyLimit(benchmark::State& st)
{
    std::vector<uint8_t> a(size_t(W) * H * 4, 7), b(a.size());
    for (auto _ : st) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
}

// The X server's own desktop, with Ctrl+Shift+F held down while `down` is set (the generic and
// the left-hand codes, as the layer reports a real key press).
class ChordSource : public desktop::CaptureSource {
public:
    explicit ChordSource(desktop::CaptureSource& real) : real_(real) {}
    bool down = false;
    HWND GetForegroundWindow() override { return real_.GetForegroundWindow(); }
    RECT GetWindowRect(HWND w) override { return real_.GetWindowRect(w); }
    RECT GetClientRect(HWND w) override { return real_.GetClientRect(w); }
    POINT ClientOrigin(HWND w) override { return real_.ClientOrigin(w); }
    bool IsMaximized(HWND w) override { return real_.IsMaximized(w); }
    desktop::PointerShot Pointer() override { return real_.Pointer(); }
    short GetAsyncKeyState(int vk) override
    {
        const bool chord = vk == 16 || vk == 160 || vk == 17 || vk == 162 || vk == 'F';
        return down && chord ? short(0x8000) : short(0);
    }
    short GetKeyState(int vk) override { return real_.GetKeyState(vk); }
    void waitUntilHidden(HWND w, int ms) override { real_.waitUntilHidden(w, ms); }
    void waitForegroundChange(HWND p, int ms) override { real_.waitForegroundChange(p, ms); }
    void SettleScreen() override { real_.SettleScreen(); }
    POINT GetCursorPos() override { return real_.GetCursorPos(); }
    void SetCursorPos(int x, int y) override { real_.SetCursorPos(x, y); }
    bool GrabKeyboard(HWND w) override { return real_.GrabKeyboard(w); }
    bool GrabPointer(HWND w) override { return real_.GrabPointer(w); }
    void ReleaseGrabs(HWND w) override { real_.ReleaseGrabs(w); }
    bool IsTopmost(HWND w) override { return real_.IsTopmost(w); }
    void RaiseWindow(HWND w) override { real_.RaiseWindow(w); }
    std::vector<RECT> Monitors() override { return real_.Monitors(); }
    unsigned long long ServerTime() override { return real_.ServerTime(); }
    int VirtualKeyOfScanCode(unsigned c) override { return real_.VirtualKeyOfScanCode(c); }
    desktop::WindowTree SnapshotWindows() override { return real_.SnapshotWindows(); }

private:
    desktop::CaptureSource& real_;
};

void chordToDocument(benchmark::State& st)
{
    QTemporaryDir home;
    qputenv("GRABBO_HOME", QFile::encodeName(home.path()));
    QFile::copy(QStringLiteral(GRABBO_PROGRAM_DIR "/Russian.lng"), home.filePath(QStringLiteral("Russian.lng")));
    modLanguage::langFile = QStringLiteral("Russian.lng");
    modLanguage::LoadLanguage();
    sound::setOutput(sound::Output::Silent);
    ChordSource keys(desktop::captureSource());
    desktop::setCaptureSource(&keys);
    app::optCursor = false;
    app::optMinimize = false;
    app::CaptureDelay = 0;
    {
        Main m;
        m.resize(700, 500);
        m.show();
        for (int i = 0; i < 30; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
        m.DocTop() = -1;
        m.txtTime->setText(QStringLiteral("0"));
        for (auto _ : st) {
            const int before = m.DocTop();
            keys.down = true;
            m.captures->tmrKeys_Timer(); // the poll that sees the chord
            auto shown = [&] {
                const int top = m.DocTop();
                return top > before && m.docs().at(size_t(top)) && m.docs().at(size_t(top))->isVisible();
            };
            while (!shown()) QApplication::processEvents(QEventLoop::AllEvents, 1);
            st.PauseTiming();
            keys.down = false;
            m.captures->tmrKeys_Timer();
            document::frmRis* d = m.docs().at(size_t(m.DocTop()));
            d->bIsEdit = false;
            d->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            st.ResumeTiming();
        }
    }
    desktop::setCaptureSource(nullptr);
}

// ---- the overlays ---------------------------------------------------------------------------

// One main window for the overlay benchmarks, in a program folder of its own.
Main& overlayMain()
{
    static std::unique_ptr<QTemporaryDir> home;
    static std::unique_ptr<Main> m;
    if (!m) {
        home = std::make_unique<QTemporaryDir>();
        qputenv("GRABBO_HOME", QFile::encodeName(home->path()));
        QFile::copy(QStringLiteral(GRABBO_PROGRAM_DIR "/Russian.lng"), home->filePath(QStringLiteral("Russian.lng")));
        modLanguage::langFile = QStringLiteral("Russian.lng");
        modLanguage::LoadLanguage();
        sound::setOutput(sound::Output::Silent);
        app::optCursor = false;
        app::optMinimize = false;
        app::CaptureDelay = 0;
        m = std::make_unique<Main>();
        m->resize(700, 500);
        m->show();
        for (int i = 0; i < 30; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
        m->DocTop() = -1;
        m->txtTime->setText(QStringLiteral("0"));
    }
    return *m;
}

// The overlay's window is exposed and what it painted has reached the server.
void waitShown(capture::CaptureOverlay& o)
{
    while (!(o.windowHandle() && o.windowHandle()->isExposed())) QApplication::processEvents(QEventLoop::AllEvents, 1);
    desktop::captureSource().SettleScreen();
}

// Its repaints of the last change are done and drawn by the server.
void waitRepainted()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    desktop::captureSource().SettleScreen();
}

capture::CaptureOverlay& openOverlay(int kind)
{
    Main& m = overlayMain();
    m.captures->command(kind);
    capture::CaptureOverlay& o = *m.overlays->of(kind);
    waitShown(o);
    return o;
}

// 40 windows of another client with 8 children each, for the window overlay's snapshot.
class ManyWindows {
public:
    ManyWindows()
    {
        d_ = XOpenDisplay(nullptr);
        const int s = DefaultScreen(d_);
        for (int i = 0; i < 40; ++i) {
            XSetWindowAttributes a{};
            a.override_redirect = True;
            a.background_pixel = 0x102030u * static_cast<unsigned>(i + 1);
            const Window top = XCreateWindow(d_, RootWindow(d_, s), 60 + (i % 8) * 440, 60 + (i / 8) * 400, 400, 360, 0,
                                             CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
            for (int k = 0; k < 8; ++k) {
                const Window c = XCreateSimpleWindow(d_, top, 10 + (k % 4) * 95, 10 + (k / 4) * 170, 90, 160, 1, 0,
                                                     0x405060u * static_cast<unsigned>(k + 1));
                XMapWindow(d_, c);
            }
            XMapWindow(d_, top);
            tops_.push_back(top);
        }
        XSync(d_, False);
    }
    ~ManyWindows()
    {
        for (Window w : tops_) XDestroyWindow(d_, w);
        XCloseDisplay(d_);
    }

private:
    Display* d_ = nullptr;
    std::vector<Window> tops_;
};

void commandToShown(benchmark::State& st, int kind)
{
    std::unique_ptr<ManyWindows> windows;
    if (kind == capture::kWindow) windows = std::make_unique<ManyWindows>();
    Main& m = overlayMain();
    for (auto _ : st) {
        m.captures->command(kind);
        capture::CaptureOverlay& o = *m.overlays->of(kind);
        waitShown(o);
        st.PauseTiming();
        o.Unload();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        st.ResumeTiming();
    }
}

void magnifierMove(benchmark::State& st)
{
    capture::CaptureOverlay& o = openOverlay(capture::kRegion);
    o.Timer1.setEnabled(false); // the ticks are run here, one a move
    int x = 1500;
    for (auto _ : st) {
        x = x == 1500 ? 1501 : 1500;
        desktop::captureSource().SetCursorPos(x, 1200);
        o.Timer1_Timer();
        waitRepainted();
    }
    o.Unload();
}

void dragGrow(benchmark::State& st)
{
    capture::CaptureOverlay& o = openOverlay(capture::kRegion);
    o.Timer1.setEnabled(false);
    auto send = [&](QEvent::Type type, int x, int y, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(x, y), QPointF(x, y), b, held, Qt::NoModifier);
        QApplication::sendEvent(&o, &e);
    };
    send(QEvent::MouseButtonPress, 1000, 800, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 2000, 1400, Qt::NoButton, Qt::LeftButton);
    waitRepainted();
    int right = 2000;
    for (auto _ : st) {
        right = right == 2000 ? 2001 : 2000; // a 1000 x 600 frame, a pixel wider and back
        send(QEvent::MouseMove, right, 1400, Qt::NoButton, Qt::LeftButton);
        waitRepainted();
    }
    send(QEvent::MouseButtonRelease, right, 1400, Qt::LeftButton, Qt::NoButton);
    o.Unload();
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::pair<const char*, const char*> pairs[] = {
            {"Grabbo_screen_BitBlt", "memcpy"},
            {"Grabbo_screen_BitBlt", "XGetImage"},
            {"Grabbo_screen_BitBlt", "QScreen_grabWindow"},
            {"Hotkey_chord_to_document_shown", "Grabbo_screen_BitBlt"},
            {"Hotkey_chord_to_document_shown", "memcpy"},
            {"Region_overlay_command_to_shown", "memcpy"},
            {"Region_overlay_command_to_shown", "Grabbo_screen_BitBlt"},
            {"Window_overlay_command_to_shown", "memcpy"},
            {"Window_overlay_command_to_shown", "Grabbo_screen_BitBlt"},
            {"Freeform_overlay_command_to_shown", "memcpy"},
            {"Freeform_overlay_command_to_shown", "Grabbo_screen_BitBlt"},
            {"Magnifier_redraw_per_move", "memcpy"},
            {"Drag_redraw_1000x600_frame", "memcpy"},
        };
        std::printf("\n%-32s %-20s %12s\n", "grabbo", "peer", "grabbo/peer");
        for (const auto& [a, b] : pairs)
            if (times_.count(a) && times_.count(b)) std::printf("%-32s %-20s %12.3f\n", a, b, times_[a] / times_[b]);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    // An X server of the benchmark's own size unless one is named.
    bench_support::OwnXServer xserver(":149", "3840x2160x24");
    forms::fixPixelScale();
    auto app = std::make_unique<QApplication>(argc, argv);
    desktop::installScreen();
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Grabbo_screen_BitBlt", grabbo)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("XGetImage", xGetImage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QScreen_grabWindow", qtGrab)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("memcpy", copyLimit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Hotkey_chord_to_document_shown", chordToDocument)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Region_overlay_command_to_shown", commandToShown, int(capture::kRegion))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Window_overlay_command_to_shown", commandToShown, int(capture::kWindow))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Freeform_overlay_command_to_shown", commandToShown, int(capture::kFreeReg))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Magnifier_redraw_per_move", magnifierMove)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Drag_redraw_1000x600_frame", dragGrow)->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    xserver.finish();
}
