// Documents of a 4K screen in the real main window, on a 3840 x 2160 Xvfb of their own:
// - opening a 4K PNG (what the command line and Open do) until its document is shown, beside
//   QImageReader reading the same file plus one copy of its pixels;
// - what one pointer event repaints: a pencil move and a line tool's preview step (the picture's
//   pointer handlers with the tool chosen in the palette; the preview a line of about 20 x 20
//   pixels) and an overlay frame line (a wipe and a 20 x 20 frame on a screen-sized form), as
//   area per event beside a whole-frame repaint, and their time beside a repaint of the whole
//   frame.
// The figures and ratios are printed last.
#include "app/Main.h"
#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "platform/forms/Canvas.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/gdi/gdi.h"
#include "platform/sound/Sound.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/OwnXServer.h" // Xlib inside: after the Qt headers

namespace {

constexpr int W = 3840, H = 2160;

Main* gMain = nullptr;
QString gPng;

void settle(int rounds)
{
    for (int i = 0; i < rounds; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A screenshot-like 4K picture: flat areas, text-like detail, a gradient.
QImage screenshotLike()
{
    QImage img(W, H, QImage::Format_RGB32);
    QRandomGenerator rng(14);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const bool window = (x / 640 + y / 540) % 2 == 0;
            QRgb c = window ? qRgb(236, 236, 236) : qRgb(40 + x * 60 / W, 90, 160 + y * 60 / H);
            if (window && (y % 18) < 11 && (x % 9) < 6 && (rng.generate() & 3) == 0) c = qRgb(30, 30, 30);
            row[x] = c;
        }
    }
    return img;
}

void closeDocument(document::frmRis* d)
{
    if (d) {
        d->bIsEdit = false;
        d->Unload();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle(3);
}

// ---- opening a picture ------------------------------------------------------------------------

void openPng(benchmark::State& st)
{
    for (auto _ : st) {
        const int before = gMain->DocTop();
        gMain->OpenPic(gPng);
        auto shown = [&] {
            const int top = gMain->DocTop();
            return top > before && gMain->docs().at(size_t(top)) && gMain->docs().at(size_t(top))->isVisible();
        };
        while (!shown()) QApplication::processEvents(QEventLoop::AllEvents, 1);
        QApplication::processEvents(); // its first paint
        st.PauseTiming();
        closeDocument(gMain->docs().at(size_t(gMain->DocTop())));
        st.ResumeTiming();
    }
}

void readerPlusCopy(benchmark::State& st)
{
    for (auto _ : st) {
        QImageReader r(gPng);
        QImage img = r.read();
        QImage copy = img.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}

// ---- what one event repaints ------------------------------------------------------------------

// Counts what Qt repaints of a widget: the area of each paint event's region.
class PaintMeter : public QObject {
public:
    explicit PaintMeter(QWidget* w) : w_(w) { w->installEventFilter(this); }
    ~PaintMeter() override { w_->removeEventFilter(this); }
    long long take()
    {
        const long long a = area_;
        area_ = 0;
        return a;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == w_ && e->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) area_ += static_cast<long long>(r.width()) * r.height();
        return false;
    }

private:
    QWidget* w_;
    long long area_ = 0;
};

struct EventFigures {
    std::vector<long long> areas;
};
std::map<std::string, EventFigures> gAreas;

// One pointer event's drawing followed by the repaint it asks for; `step` counts the events.
using EventDraw = std::function<void(int step)>;

void perEvent(benchmark::State& st, const char* name, QWidget* widget, const EventDraw& draw)
{
    PaintMeter meter(widget);
    settle(5);
    meter.take();
    int step = 0;
    for (auto _ : st) {
        draw(step++);
        QApplication::processEvents(); // the merged repaint of the event's turn
        QApplication::processEvents();
        st.PauseTiming();
        gAreas[name].areas.push_back(meter.take());
        st.ResumeTiming();
    }
}

document::frmRis* gDoc = nullptr;

// The 4K document, filling the main window.
document::frmRis& bigDocument()
{
    if (!gDoc) {
        gMain->OpenPic(gPng);
        settle(20);
        gDoc = gMain->docs().at(size_t(gMain->DocTop()));
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(gDoc->parentWidget())) {
        sub->showMaximized();
        sub->mdiArea()->setActiveSubWindow(sub);
    }
    settle(20);
    return *gDoc;
}

// The pencil and the line tool as a user drives them: the picture's pointer handlers, a button
// held, one move an event.
void pencilMove(benchmark::State& st)
{
    document::frmRis& doc = bigDocument();
    forms::PictureBox& im = doc.im();
    gMain->iPenc->setChecked(true);
    im.onMouseDown(forms::vbLeftButton, 0, 400, 300);
    perEvent(st, "pencil_move", &im, [&im](int i) {
        const float x = 400 + float((i * 3) % 2000), y = 300 + float((i / 600) % 1200);
        im.onMouseMove(forms::vbLeftButton, 0, x + 3, y + 2);
    });
    im.onMouseUp(forms::vbLeftButton, 0, 400, 300);
}

void shapePreview(benchmark::State& st)
{
    document::frmRis& doc = bigDocument();
    forms::PictureBox& im = doc.im();
    gMain->iLine->setChecked(true);
    im.onMouseDown(forms::vbLeftButton, 0, 500, 400);
    perEvent(st, "shape_preview_step", &im, [&im](int i) {
        // The line's end follows the pointer: each move wipes the last preview and draws the new.
        im.onMouseMove(forms::vbLeftButton, 0, 500 + 14 + float(i % 6), 400 + 14 + float((i / 6) % 6));
    });
    im.onMouseUp(forms::vbLeftButton, 0, 500, 400); // at the anchor: nothing is drawn
    gMain->iPenc->setChecked(true);
}

void overlayFrame(benchmark::State& st)
{
    // A form over the whole screen that draws a frame on its window, as the capture overlays do.
    forms::Form f;
    f.setGeometry(0, 0, W, H);
    f.canvas().setScaleMode(forms::vbPixels);
    f.setAutoRedraw(false);
    f.Show();
    settle(20);
    perEvent(st, "overlay_frame_line", &f, [&f](int i) {
        const int x = 300 + (i % 2500), y = 200 + (i / 2500) % 1500;
        f.canvas().Cls();
        f.canvas().Line(x, y, x + 19, y + 19, 0, true);
    });
    f.Hide();
    settle(5);
}

// The peer: the whole frame of the document repainted, as every event did before.
void wholeRepaint(benchmark::State& st)
{
    forms::PictureBox& im = bigDocument().im();
    perEvent(st, "whole_frame_repaint", &im, [&im](int) { forms::repaintWidget(&im); });
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %-28s %12s\n", "grabbo", "peer", "grabbo/peer");
        const std::pair<const char*, const char*> pairs[] = {
            {"Open_4K_PNG_to_document_shown", "QImageReader_read_plus_copy"},
            {"pencil_move", "whole_frame_repaint"},
            {"shape_preview_step", "whole_frame_repaint"},
            {"overlay_frame_line", "whole_frame_repaint"},
        };
        for (const auto& [a, b] : pairs)
            if (times_.count(a) && times_.count(b)) std::printf("%-28s %-28s %12.3f\n", a, b, times_[a] / times_[b]);
        const double full = double(W) * H;
        std::printf("\nRepainted area per event (pixels; a whole frame is %.0f)\n", full);
        std::printf("%-22s %8s %10s %10s %10s %12s\n", "event", "events", "min", "median", "max", "median/frame");
        for (auto& [name, f] : gAreas) {
            std::vector<long long> v = f.areas;
            if (v.empty()) continue;
            std::sort(v.begin(), v.end());
            std::printf("%-22s %8zu %10lld %10lld %10lld %11.4f%%\n", name.c_str(), v.size(), v.front(), v[v.size() / 2], v.back(),
                        100.0 * double(v[v.size() / 2]) / full);
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    bench_support::OwnXServer xserver(":148", "3840x2160x24");
    QTemporaryDir home, store;
    setenv("GRABBO_HOME", QFile::encodeName(home.path()).constData(), 1);
    setenv("GRABBO_REGISTRY", QFile::encodeName(store.path() + QStringLiteral("/registry")).constData(), 1);
    for (const char* f : {"Russian.lng", "libmpng.so"})
        QFile::copy(QStringLiteral(GRABBO_PROGRAM_DIR "/") + QLatin1String(f), home.filePath(QLatin1String(f)));
    auto app = std::make_unique<QApplication>(argc, argv);
    sound::setOutput(sound::Output::Silent);
    gPng = home.filePath(QStringLiteral("screen.png"));
    screenshotLike().save(gPng, "PNG", 50);
    {
        Main m;
        m.endProgram = [] {};
        m.Form_Load({});
        m.Timer1.setEnabled(false);
        m.Timer3.setEnabled(false);
        m.tmrKeys.setEnabled(false);
        m.move(0, 0);
        m.resize(W, H);
        settle(50);
        gMain = &m;
        benchmark::Initialize(&argc, argv);
        benchmark::RegisterBenchmark("Open_4K_PNG_to_document_shown", openPng)->Unit(benchmark::kMillisecond)->Iterations(10);
        benchmark::RegisterBenchmark("QImageReader_read_plus_copy", readerPlusCopy)->Unit(benchmark::kMillisecond)->Iterations(10);
        benchmark::RegisterBenchmark("pencil_move", pencilMove)->Unit(benchmark::kMicrosecond)->Iterations(300);
        benchmark::RegisterBenchmark("shape_preview_step", shapePreview)->Unit(benchmark::kMicrosecond)->Iterations(300);
        benchmark::RegisterBenchmark("overlay_frame_line", overlayFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);
        benchmark::RegisterBenchmark("whole_frame_repaint", wholeRepaint)->Unit(benchmark::kMicrosecond)->Iterations(30);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        gMain = nullptr;
    }
    xserver.finish();
}
