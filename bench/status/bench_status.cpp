// The cost of an idle Grabbo: one tick of the status line (the pointer read, the window under
// it, one screen pixel, the hint table, the label) with the pointer over a picture and over a
// toolbar button, beside a bare XQueryPointer round trip to the same X server. The ratios are
// printed last, with the share of one core the tick takes at one tick per 15 ms.
#include "app/Main.h"
#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "platform/forms/Handles.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/forms/Timer.h"
#include "platform/sound/Sound.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/OwnXServer.h" // Xlib inside: after the Qt headers
#include <X11/Xlib.h>

namespace {

Main* gMain = nullptr;

void settle(int rounds)
{
    for (int i = 0; i < rounds; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void pointerAt(QPoint global)
{
    QCursor::setPos(global);
    settle(5);
}

void tickOverPicture(benchmark::State& st)
{
    document::frmRis* doc = gMain->ActiveDocument();
    pointerAt(doc->im().mapToGlobal(QPoint(40, 30)));
    gMain->Timer1_Timer();
    if (!gMain->inf->text().startsWith(modLanguage::LngText(43, gMain->langSection))) st.SkipWithError("not over the picture");
    for (auto _ : st) gMain->Timer1_Timer();
}

void tickOverToolbar(benchmark::State& st)
{
    pointerAt(gMain->TBFile->mapToGlobal(gMain->TBFile->slotRect(2).center()));
    gMain->Timer1_Timer();
    if (gMain->inf->text() != gMain->TBFile->TextN(3)) st.SkipWithError("not over the toolbar button");
    for (auto _ : st) gMain->Timer1_Timer();
}

// The tick's three calls to the X server on their own: the pointer, the window under it, the
// pixel of the screen.
void cursorPos(benchmark::State& st)
{
    POINT p{};
    for (auto _ : st) {
        GetCursorPos(&p);
        benchmark::DoNotOptimize(p);
    }
}

void windowFromPoint(benchmark::State& st)
{
    const QPoint at = gMain->ActiveDocument()->im().mapToGlobal(QPoint(40, 30));
    for (auto _ : st) benchmark::DoNotOptimize(WindowFromPoint(POINT{at.x(), at.y()}));
}

void screenPixel(benchmark::State& st)
{
    const QPoint at = gMain->ActiveDocument()->im().mapToGlobal(QPoint(40, 30));
    for (auto _ : st) benchmark::DoNotOptimize(GetPixel(gMain->desktopDC, at.x(), at.y()));
}

void queryPointer(benchmark::State& st)
{
    Display* d = XOpenDisplay(nullptr);
    Window root = DefaultRootWindow(d), rootRet = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    for (auto _ : st) {
        XQueryPointer(d, root, &rootRet, &child, &rx, &ry, &wx, &wy, &mask);
        benchmark::DoNotOptimize(rx);
    }
    XCloseDisplay(d);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.GetAdjustedRealTime(); // microseconds, the unit of all three
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const char* ticks[] = {"Timer1_tick_over_picture", "Timer1_tick_over_toolbar", "GetCursorPos",
                               "WindowFromPoint", "GetPixel_desktop"};
        std::printf("\n%-28s %-16s %12s %24s\n", "grabbo", "peer", "grabbo/peer", "share of a core at 15 ms");
        for (const char* t : ticks)
            if (times_.count(t) && times_.count("XQueryPointer"))
                std::printf("%-28s %-16s %12.2f %23.3f%%\n", t, "XQueryPointer", times_[t] / times_["XQueryPointer"],
                            100.0 * times_[t] / (1000.0 * forms::kTimerResolutionMs));
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    // An X server of the benchmark's own unless one is named.
    bench_support::OwnXServer xserver(":147", "1280x1024x24");
    QTemporaryDir home, store;
    setenv("GRABBO_HOME", QFile::encodeName(home.path()).constData(), 1);
    setenv("GRABBO_REGISTRY", QFile::encodeName(store.path() + QStringLiteral("/registry")).constData(), 1);
    QFile::copy(QStringLiteral(GRABBO_PROGRAM_DIR "/Russian.lng"), home.filePath(QStringLiteral("Russian.lng")));
    auto app = std::make_unique<QApplication>(argc, argv);
    sound::setOutput(sound::Output::Silent);
    {
        // The real main window with a picture, its own timers held so that only the
        // benchmark ticks.
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(qRgb(40, 120, 200));
        const QString path = home.filePath(QStringLiteral("picture.bmp"));
        picture.save(path);
        Main m;
        m.endProgram = [] {};
        m.Form_Load({path});
        m.Timer1.setEnabled(false);
        m.Timer3.setEnabled(false);
        m.tmrKeys.setEnabled(false);
        m.move(0, 0);
        m.resize(900, 700);
        settle(50);
        gMain = &m;
        benchmark::Initialize(&argc, argv);
        benchmark::RegisterBenchmark("Timer1_tick_over_picture", tickOverPicture)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Timer1_tick_over_toolbar", tickOverToolbar)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("GetCursorPos", cursorPos)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("WindowFromPoint", windowFromPoint)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("GetPixel_desktop", screenPixel)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("XQueryPointer", queryPointer)->Unit(benchmark::kMicrosecond);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        gMain = nullptr;
    }
    xserver.finish();
}
