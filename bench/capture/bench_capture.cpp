// The whole-screen grab on a 3840 x 2160 X server of its own: BitBlt from the screen's device
// context (XShm underneath) against a plain XGetImage, QScreen::grabWindow and memcpy of the
// same bytes; and the whole road of a hotkey capture in the real main window, from the poll that
// sees Ctrl+Shift+F to the new document being shown. The ratios are printed last.
#include "app/Main.h"
#include "base/modLanguage.h"
#include "capture/Captures.h"
#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/sound/Sound.h"
#include "platform/desktop/Instance.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/gdi.h"

#include "platform/forms/Screen.h"

#include <QApplication>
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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    xserver.finish();
}
