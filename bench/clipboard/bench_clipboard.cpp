// The clipboard and the floating selection of a document holding a 3840 x 2160 screenshot-like
// picture, on an X server of its own, with xclip as the other program on the clipboard:
// - Copy of the whole picture until xclip has read it back as image/png, and Paste of the
//   picture offered by xclip as image/png or image/bmp, beside Qt writing and reading that
//   picture as an in-memory PNG (what the clipboard's PNG costs at the least);
// - Select all, the first drag step of the selection (checkpoint, origin filled, moved) and one
//   tick of its moving frame (drawn on the window only), beside memcpy of the picture.
// Prints the ratios.
#include "bench/PairRatios.h"
#include "bench/ScreenshotDocument.h"
#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "tests/support/DocumentProbe.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/FakeTimers.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench/OwnXServer.h" // Xlib inside: after the Qt headers

using document::Tool;
using testing_support::Pointer;

namespace {

constexpr int W = bench_support::kShotWidth, H = bench_support::kShotHeight;

QImage screenshot() { return bench_support::screenshotImage(); }

void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// Runs until `done` holds, delivering events meanwhile (the clipboard's owner answers here).
template <class Done>
void deliverUntil(Done done)
{
    while (!done()) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Desk {
    testing_support::FakeTimers clock; // the document's timers tick only when a benchmark says so
    testing_support::FakeMsgBox boxes;
    testing_support::FakeDocumentHost host;
    document::frmRis* doc = nullptr;
    QImage picture = screenshot();
    QTemporaryDir dir;
    QString png, bmp;
    Desk()
    {
        host.main.resize(1600, 1000);
        host.main.show();
        host.tool = Tool::iSel;
        doc = host.newDocument(picture);
        if (auto* sub = qobject_cast<QWidget*>(doc->parentWidget())) sub->resize(1500, 950);
        settle();
        png = dir.filePath(QStringLiteral("screen.png"));
        bmp = dir.filePath(QStringLiteral("screen.bmp"));
        picture.save(png, "PNG");
        picture.save(bmp, "BMP");
    }
    forms::PictureBox& sel() { return doc->oblast(); }
    // No selection, the picture as it was and nothing recorded.
    void reset()
    {
        if (!sel().isHidden()) doc->subDel();
        doc->im().setPicture(picture);
        document::frmRisProbe(*doc).lastOp() = -1;
        settle();
    }
};

std::unique_ptr<Desk> theDesk;
Desk& desk()
{
    if (!theDesk) theDesk = std::make_unique<Desk>();
    return *theDesk;
}

// ---- Copy and Paste through the X clipboard -------------------------------------------------

void copyReadByXclip(benchmark::State& st)
{
    Desk& d = desk();
    qint64 bytes = 0;
    for (auto _ : st) {
        st.PauseTiming();
        d.reset();
        d.doc->subSelAll();
        settle();
        st.ResumeTiming();
        d.doc->subCopy();
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                              QStringLiteral("image/png"), QStringLiteral("-o")});
        QByteArray out;
        QObject::connect(&xclip, &QProcess::readyReadStandardOutput, [&] { out += xclip.readAllStandardOutput(); });
        deliverUntil([&] { return xclip.state() == QProcess::NotRunning; });
        out += xclip.readAllStandardOutput();
        bytes = out.size();
        st.PauseTiming();
        if (QImage::fromData(out, "PNG").size() != QSize(W, H)) st.SkipWithError("xclip did not read the picture back");
        st.ResumeTiming();
    }
    st.counters["png_MiB"] = double(bytes) / (1024.0 * 1024.0);
}

void qtWritePng(benchmark::State& st)
{
    const QImage& img = desk().picture;
    for (auto _ : st) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        benchmark::DoNotOptimize(bytes.data());
    }
}

// A paste of the picture that xclip offers as `type` (a new xclip each round, so nothing of an
// earlier read is kept).
void pasteFromXclip(benchmark::State& st, const char* type, const QString& file)
{
    Desk& d = desk();
    for (auto _ : st) {
        st.PauseTiming();
        d.reset();
        // Our own picture leaves the clipboard first, so what is pasted comes from xclip.
        forms::Clipboard::Clear();
        deliverUntil([] { return !forms::Clipboard::GetFormat(forms::Clipboard::vbCFBitmap); });
        QProcess owner;
        owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-t"), QString::fromLatin1(type), QStringLiteral("-i"), file});
        owner.waitForStarted();
        deliverUntil([] {
            return forms::Clipboard::GetFormat(forms::Clipboard::vbCFBitmap) && !QGuiApplication::clipboard()->ownsClipboard();
        });
        st.ResumeTiming();
        d.doc->subPaste();
        st.PauseTiming();
        if (d.sel().isHidden() || d.sel().innerWidth() != W) st.SkipWithError("nothing was pasted");
        owner.terminate();
        owner.waitForFinished();
        st.ResumeTiming();
    }
}
void pastePng(benchmark::State& st) { pasteFromXclip(st, "image/png", desk().png); }
void pasteBmp(benchmark::State& st) { pasteFromXclip(st, "image/bmp", desk().bmp); }

void qtReadPng(benchmark::State& st)
{
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        desk().picture.save(&buf, "PNG");
    }
    for (auto _ : st) {
        QImage img = QImage::fromData(bytes, "PNG");
        benchmark::DoNotOptimize(img.constBits());
    }
}

// ---- the selection ---------------------------------------------------------------------------

void selectAll(benchmark::State& st)
{
    Desk& d = desk();
    for (auto _ : st) {
        st.PauseTiming();
        d.reset();
        st.ResumeTiming();
        d.doc->subSelAll();
        settle();
    }
}

void firstDragStep(benchmark::State& st)
{
    Desk& d = desk();
    for (auto _ : st) {
        st.PauseTiming();
        d.reset();
        d.doc->subSelAll();
        settle();
        Pointer p(d.sel());
        p.press(Qt::LeftButton, QPointF(100, 100));
        st.ResumeTiming();
        p.move(QPointF(130, 120));
        settle();
        st.PauseTiming();
        p.release(Qt::LeftButton, QPointF(130, 120));
        if (d.sel().pos() != QPoint(30, 20)) st.SkipWithError("the selection did not move");
        st.ResumeTiming();
    }
}

void frameTick(benchmark::State& st)
{
    Desk& d = desk();
    d.reset();
    d.doc->subSelAll();
    settle();
    d.clock.advance(300); // the first tick gives the selection's window pixels of its own
    settle();
    for (auto _ : st) {
        d.clock.advance(300);
        settle(); // the repaint of what the tick drew
    }
}

void memcpyPicture(benchmark::State& st)
{
    const size_t n = size_t(W) * H * 4;
    std::vector<uint8_t> from(n, 1), to(n);
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), n);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench_support::OwnXServer xserver(":151", "3840x2160x24");
    auto app = std::make_unique<QApplication>(argc, argv);
    {
        benchmark::Initialize(&argc, argv);
        using benchmark::kMillisecond;
        benchmark::RegisterBenchmark("Copy_4K_read_by_xclip", copyReadByXclip)->Unit(kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("Qt_PNG_write_4K", qtWritePng)->Unit(kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("Paste_4K_PNG_from_xclip", pastePng)->Unit(kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("Paste_4K_BMP_from_xclip", pasteBmp)->Unit(kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("Qt_PNG_read_4K", qtReadPng)->Unit(kMillisecond)->Iterations(5);
        benchmark::RegisterBenchmark("Select_all_4K", selectAll)->Unit(kMillisecond)->Iterations(20);
        benchmark::RegisterBenchmark("First_drag_step_4K", firstDragStep)->Unit(kMillisecond)->Iterations(20);
        benchmark::RegisterBenchmark("Frame_tick_4K", frameTick)->Unit(kMillisecond)->Iterations(50);
        benchmark::RegisterBenchmark("memcpy_4K_picture", memcpyPicture)->Unit(kMillisecond)->Iterations(50);
        bench_support::PairRatioReporter reporter({
            {"Copy_4K_read_by_xclip", "Qt_PNG_write_4K"},
            {"Paste_4K_PNG_from_xclip", "Qt_PNG_read_4K"},
            {"Paste_4K_BMP_from_xclip", "Qt_PNG_read_4K"},
            {"Select_all_4K", "memcpy_4K_picture"},
            {"First_drag_step_4K", "memcpy_4K_picture"},
            {"Frame_tick_4K", "memcpy_4K_picture"},
        });
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        theDesk.reset();
    }
    xserver.finish();
}
