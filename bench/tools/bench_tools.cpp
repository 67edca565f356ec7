// The drawing tools and the history of a document holding a 3840 x 2160 screenshot-like
// picture, driven by Qt mouse events on its picture as a user drives them, beside a peer
// doing the same work on the same pixels: QPainter on a QImage for strokes, dots and stamps,
// ImageMagick's flood fill for fills, memcpy of the picture for the whole-picture steps.
// Prints the ratios, the per-move figures, and the memory of the document's boxes.
#include "bench/MagickFlood.h"
#include "bench/PairRatios.h"
#include "bench/ScreenshotDocument.h"
#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiCore.h"
#include "tests/support/DocumentProbe.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/FakeMsgBox.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <set>
#include <unistd.h>

using document::Tool;
using testing_support::Pointer;

namespace {

constexpr int W = bench_support::kShotWidth, H = bench_support::kShotHeight;
constexpr double kFrameMiB = double(W) * H * 4 / (1024.0 * 1024.0);

const std::vector<uint32_t>& pixels() { return bench_support::screenshotPixels(); }

QImage screenshot() { return bench_support::screenshotImage(); }

// The main window and one document of the screenshot, made once.
struct Desk : bench_support::DocumentDesk {
    Desk() : DocumentDesk(screenshot()) {}
    document::frmRisProbe probe() { return document::frmRisProbe(*doc); }
    // Back to the screenshot with nothing recorded.
    void reset()
    {
        im().setPicture(pixelsImage());
        probe().lastOp() = -1;
        doc->ignoreMouse = false;
    }
    static const QImage& pixelsImage()
    {
        static const QImage img = screenshot();
        return img;
    }
    void use(Tool t, int width)
    {
        host.tool = t;
        host.penWidth = width;
    }
};

// Made on first use, gone before the application.
std::unique_ptr<Desk> theDesk;
Desk& desk()
{
    if (!theDesk) theDesk = std::make_unique<Desk>();
    return *theDesk;
}

void settle() { QApplication::processEvents(); }

// Rounds with the tool, each from the screenshot with nothing recorded (the reset outside the
// timing).
template <class Round>
void fromTheScreenshot(benchmark::State& st, Tool tool, int width, Round round)
{
    Desk& d = desk();
    d.use(tool, width);
    for (auto _ : st) {
        st.PauseTiming();
        d.reset();
        st.ResumeTiming();
        round();
        settle();
    }
}

// A 1000-point path over the picture.
QPointF strokePoint(int i) { return QPointF(100 + i * 3.5, 1000 + 600 * std::sin(i / 40.0)); }

void stroke(benchmark::State& st)
{
    const int width = int(st.range(0));
    fromTheScreenshot(st, Tool::iPenc, width, [] {
        Pointer p(desk().im());
        p.press(Qt::LeftButton, strokePoint(0));
        for (int i = 1; i < 1000; ++i) p.move(strokePoint(i));
        p.release(Qt::LeftButton, strokePoint(999));
    });
}

void qtStroke(benchmark::State& st)
{
    QImage img = screenshot();
    QPolygonF poly;
    for (int i = 0; i < 1000; ++i) poly << strokePoint(i);
    const int width = int(st.range(0));
    for (auto _ : st) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(poly);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void memcpyPicture(benchmark::State& st)
{
    std::vector<uint32_t> dst(pixels().size());
    for (auto _ : st) {
        std::memcpy(dst.data(), pixels().data(), pixels().size() * 4);
        benchmark::DoNotOptimize(dst.data());
    }
}

// One move of a drag with the tool, the button held from before the loop.
template <class Before>
void dragEvents(benchmark::State& st, Tool tool, int width, Before before, QPointF a, QPointF b)
{
    Desk& d = desk();
    d.reset();
    d.use(tool, width);
    before();
    Pointer p(d.im());
    p.press(Qt::LeftButton, a);
    bool flip = false;
    for (auto _ : st) {
        p.move((flip = !flip) ? b : a);
        settle();
    }
    p.release(Qt::LeftButton, a + QPointF(1, 1));
    settle();
}

void rectanglePreview(benchmark::State& st)
{
    dragEvents(st, Tool::iRamka, 1, [] {}, QPointF(500, 500), QPointF(900, 800));
}

void spray(benchmark::State& st)
{
    dragEvents(st, Tool::iBrizg, 23, [] { desk().host.sprayDots = 20; desk().host.sprayArea = 260; },
               QPointF(1000, 700), QPointF(1010, 705));
}

void qtSpray(benchmark::State& st)
{
    QImage img = screenshot();
    uint32_t seed = 1;
    for (auto _ : st) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (int i = 0; i <= 20; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int dx = int(seed >> 8) % 260 - 130, dy = int(seed >> 16) % 260 - 130;
            p.drawEllipse(QRectF(1000 + dx - 11.5, 700 + dy - 11.5, 23, 23));
        }
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void smudge(benchmark::State& st)
{
    dragEvents(st, Tool::iRazm, 23, [] {}, QPointF(1200, 600), QPointF(1204, 602));
}

// The smudge's work with QImage: (w + 1)^2 samples, each a read, a blend and a 2-pixel dot.
void qtSmudge(benchmark::State& st)
{
    QImage img = screenshot();
    int mem[12][3] = {};
    for (auto _ : st) {
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        const int w = 23, X = 1200, Y = 600;
        QColor last;
        for (int j = 0; j <= 2 * w; j += 2)
            for (int k = 0; k <= 2 * w; k += 2) {
                const int x = X + k - w, y = Y + j - w, i = (k + j) / 2;
                const QRgb c = img.pixel(x, y);
                if (i <= 11) {
                    last = QColor(2 * qRed(c) / 3 + mem[i][0] / 3, 2 * qGreen(c) / 3 + mem[i][1] / 3,
                                  2 * qBlue(c) / 3 + mem[i][2] / 3);
                    mem[i][0] = qRed(c);
                    mem[i][1] = qGreen(c);
                    mem[i][2] = qBlue(c);
                }
                p.fillRect(x - 1, y - 1, 2, 2, last);
            }
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

// A stamp picture of n x n: a disc on magenta.
QImage stampPicture(int n)
{
    QImage s(n, n, QImage::Format_RGB32);
    s.fill(QColor(255, 0, 255));
    QPainter p(&s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 160, 60));
    p.drawEllipse(QRect(0, 0, n, n));
    return s;
}

void stamp(benchmark::State& st)
{
    const int n = int(st.range(0));
    dragEvents(st, Tool::iStamp, 1,
               [n] {
                   forms::PictureBox& s = *desk().host.stamp;
                   s.setBorderStyle(0);
                   s.setScaleMode(forms::vbPixels);
                   s.setAutoRedraw(true);
                   s.setAutoSize(true);
                   s.setPicture(stampPicture(n));
                   desk().host.sprayDots = 20;
               },
               QPointF(1500, 900), QPointF(1503, 901));
}

// The stamp's work with QPainter: the picture under it, the stamp without its magenta over
// that, the result blended at 160/255.
void qtStamp(benchmark::State& st)
{
    const int n = int(st.range(0));
    QImage img = screenshot();
    const QImage s = stampPicture(n);
    QImage keyed = s.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if ((keyed.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) keyed.setPixel(x, y, 0);
    for (auto _ : st) {
        const QRect at(1500 - n / 2, 900 - n / 2, n, n);
        QImage under = img.copy(at);
        QPainter u(&under);
        u.drawImage(0, 0, keyed);
        u.end();
        QPainter p(&img);
        p.setOpacity(160.0 / 255.0);
        p.drawImage(at.topLeft(), under);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}

// The desktop area around the windows: (5, 5) and the strip above the first window.
QPointF desktopPoint(int i) { return QPointF(5 + (i * 7) % 1800, 5 + (i % 5) * 6); }

void floodClick(benchmark::State& st)
{
    fromTheScreenshot(st, Tool::iFlood, 1, [] { Pointer(desk().im()).click(Qt::LeftButton, QPointF(5, 5)); });
}

void floodMagick(benchmark::State& st) { bench_support::magickFloodFill(st, pixels(), W, H, 5, 5); }

// A fill drag of n points in one area: the first fills it, the others find it filled.
void fillDrag(int n)
{
    Pointer p(desk().im());
    p.press(Qt::LeftButton, desktopPoint(0));
    for (int i = 1; i < n; ++i) p.move(desktopPoint(i));
    p.release(Qt::LeftButton, desktopPoint(n - 1) + QPointF(1, 0));
}

void floodDrag(benchmark::State& st)
{
    fromTheScreenshot(st, Tool::iFlood, 1, [] { fillDrag(200); });
}

// The next checkpoint's replay of an n-point fill series onto `tmp`.
void floodReplay(benchmark::State& st)
{
    const int n = int(st.range(0));
    Desk& d = desk();
    d.use(Tool::iFlood, 1);
    d.reset();
    fillDrag(n);
    if (d.probe().opCount() != n - 1) st.SkipWithError("the record does not hold the drag");
    for (auto _ : st) {
        st.PauseTiming();
        d.doc->tmp().setPicture(Desk::pixelsImage());
        d.probe().lastOp() = 7;
        st.ResumeTiming();
        d.doc->subPromSave();
    }
}

void snapshot(benchmark::State& st)
{
    Desk& d = desk();
    d.reset();
    for (auto _ : st) d.doc->takeSnapshot();
}

void replaySnapshot(benchmark::State& st)
{
    Desk& d = desk();
    d.reset();
    d.doc->takeSnapshot();
    for (auto _ : st) {
        d.probe().lastOp() = 6;
        d.doc->subPromSave();
    }
}

// Undo and Redo of a spray click (a snapshot change); the other step is outside the timing.
void history(benchmark::State& st, bool undo)
{
    Desk& d = desk();
    d.reset();
    d.use(Tool::iBrizg, 23);
    Pointer(d.im()).click(Qt::LeftButton, QPointF(2000, 1000));
    if (!undo) d.doc->subUndo();
    for (auto _ : st) {
        if (undo) d.doc->subUndo(); else d.doc->subRedo();
        settle();
        st.PauseTiming();
        if (undo) d.doc->subRedo(); else d.doc->subUndo();
        st.ResumeTiming();
    }
}

// ---- memory ------------------------------------------------------------------------------------

double residentMiB()
{
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The distinct pixel buffers of the picture's size that boxes hold: kept images, window
// pixels, Pictures.
int frameBuffers(std::initializer_list<forms::PictureBox*> boxes)
{
    std::set<const void*> seen;
    for (forms::PictureBox* b : boxes)
        for (const QImage& img : {b->canvas().keptImage(), b->canvas().windowImage(), b->Picture()})
            if (!img.isNull() && size_t(img.sizeInBytes()) >= size_t(W) * H * 4) seen.insert(img.constBits());
    return int(seen.size());
}

void printMemory()
{
    testing_support::FakeDocumentHost host;
    host.main.resize(1280, 900);
    host.main.show();
    settle();
    (void)pixels(); // the source of the picture is not the document's
    const double before = residentMiB();
    host.putTemp(screenshot());
    settle();
    struct Row { const char* what; double mib; int buffers; };
    std::vector<Row> rows;
    rows.push_back({"the hand-off picture", residentMiB() - before, frameBuffers({host.temp})});
    document::frmRis* doc = document::frmRis::NewDocFromTemp(host);
    doc->Show();
    settle();
    auto boxes = [&] { return frameBuffers({&doc->im(), &doc->tmp(), &doc->tmp2(), &doc->oblast(), host.temp}); };
    rows.push_back({"after load", residentMiB() - before, boxes()});
    host.tool = Tool::iBrizg;
    host.penWidth = 23;
    Pointer(doc->im()).click(Qt::LeftButton, QPointF(2000, 1000));
    settle();
    rows.push_back({"after a snapshot change", residentMiB() - before, boxes()});
    doc->subUndo();
    settle();
    rows.push_back({"after Undo", residentMiB() - before, boxes()});
    std::printf("\nMemory of one 3840 x 2160 document with tempPic (a bitmap of the picture is %.1f MiB), beside the\n"
                "process before the hand-off picture was made; buffers: distinct picture-size pixel buffers of\n"
                "im, tmp, tmp2, oblast and tempPic (kept images, window pixels, Pictures)\n",
                kFrameMiB);
    std::printf("%-26s %14s %18s %14s\n", "", "resident MiB", "in bitmaps", "buffers");
    for (const Row& r : rows) std::printf("%-26s %14.1f %18.1f %14d\n", r.what, r.mib, r.mib / kFrameMiB, r.buffers);
    doc->bIsEdit = false;
    doc->Unload();
}

// The per-move figures: a stroke's time over its 999 moves.
void printPerMove(const bench_support::PairRatioReporter& r)
{
    std::printf("\nPer move at 3840 x 2160 (target: under 16 ms)\n");
    for (const char* w : {"1", "5", "23"}) {
        const double t = r.find(std::string("Stroke/") + w);
        if (t > 0) std::printf("  stroke segment, width %-3s %10.3f ms\n", w, t / 999);
    }
    for (const char* n : {"RectanglePreview", "SprayEvent", "SmudgeEvent", "StampEvent/32", "StampEvent/512"}) {
        const double t = r.find(n);
        if (t > 0) std::printf("  %-24s %10.3f ms\n", n, t);
    }
    const double drag = r.find("FillDrag_200"), click = r.find("FillClick");
    if (drag > 0 && click > 0) std::printf("  fill step in a filled area %8.3f ms\n", (drag - click) / 199);
    const double replay = r.find("FillReplay/8001");
    if (replay > 0) std::printf("  replay of an 8001-point fill series: %.1f ms (target: under 100 ms)\n", replay);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No language file here: its message (and any other) is answered without showing.
    testing_support::FakeMsgBox boxes;
    Magick::InitializeMagick(*argv);
    benchmark::Initialize(&argc, argv);
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Stroke", stroke)->Arg(1)->Arg(5)->Arg(23)->Unit(ms);
    benchmark::RegisterBenchmark("QPainter_polyline", qtStroke)->Arg(1)->Arg(5)->Arg(23)->Unit(ms);
    benchmark::RegisterBenchmark("RectanglePreview", rectanglePreview)->Unit(ms);
    benchmark::RegisterBenchmark("memcpy_picture", memcpyPicture)->Unit(ms);
    benchmark::RegisterBenchmark("FillClick", floodClick)->Unit(ms);
    benchmark::RegisterBenchmark("FillDrag_200", floodDrag)->Unit(ms);
    benchmark::RegisterBenchmark("FillReplay", floodReplay)->Arg(200)->Arg(8001)->Unit(ms);
    benchmark::RegisterBenchmark("Magick_floodFillColor", floodMagick)->Unit(ms);
    benchmark::RegisterBenchmark("SprayEvent", spray)->Unit(ms);
    benchmark::RegisterBenchmark("QPainter_spray", qtSpray)->Unit(ms);
    benchmark::RegisterBenchmark("SmudgeEvent", smudge)->Unit(ms);
    benchmark::RegisterBenchmark("QImage_smudge", qtSmudge)->Unit(ms);
    benchmark::RegisterBenchmark("StampEvent", stamp)->Arg(32)->Arg(512)->Unit(ms);
    benchmark::RegisterBenchmark("QPainter_stamp", qtStamp)->Arg(32)->Arg(512)->Unit(ms);
    benchmark::RegisterBenchmark("Snapshot", snapshot)->Unit(ms);
    benchmark::RegisterBenchmark("ReplaySnapshot", replaySnapshot)->Unit(ms);
    benchmark::RegisterBenchmark("Undo", [](benchmark::State& st) { history(st, true); })->Unit(ms);
    benchmark::RegisterBenchmark("Redo", [](benchmark::State& st) { history(st, false); })->Unit(ms);
    // First, while no buffer of the picture's size has been made and freed.
    printMemory();
    bench_support::PairRatioReporter reporter({
        {"Stroke/1", "QPainter_polyline/1"},
        {"Stroke/5", "QPainter_polyline/5"},
        {"Stroke/23", "QPainter_polyline/23"},
        {"RectanglePreview", "memcpy_picture"},
        {"FillClick", "Magick_floodFillColor"},
        {"FillDrag_200", "Magick_floodFillColor"},
        {"FillReplay/200", "Magick_floodFillColor"},
        {"SprayEvent", "QPainter_spray"},
        {"SmudgeEvent", "QImage_smudge"},
        {"StampEvent/32", "QPainter_stamp/32"},
        {"StampEvent/512", "QPainter_stamp/512"},
        {"Snapshot", "memcpy_picture"},
        {"ReplaySnapshot", "memcpy_picture"},
        {"Undo", "memcpy_picture"},
        {"Redo", "memcpy_picture"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printPerMove(reporter);
    if (theDesk) {
        theDesk->doc->bIsEdit = false;
        theDesk.reset();
    }
    benchmark::Shutdown();
    return 0;
}
