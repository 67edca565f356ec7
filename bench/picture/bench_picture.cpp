// The picture commands of a document on the 3840 x 2160 screenshot-like picture, whole: the
// checkpoint, the scratch copy, the change and the snapshot, each round from the screenshot
// (the reset outside the timing). Beside them, on the same picture in the same run:
//   stretch to 50 % and 200 %   Magick++ sample, QImage::scaled (fast)
//   flip, mirror                Magick++ flip, flop, QImage::mirrored
//   invert                      Magick++ negate, QImage::invertPixels
//   one stretch-preview change  (the dialog at 200 % in a preview of 6500 x 6500 twips)
//   memcpy of the picture's bytes, the floor of anything that touches every pixel
// The ratios are printed last.
#include "bench/MagickFiles.h"
#include "bench/PairRatios.h"
#include "bench/ScreenshotDocument.h"
#include "document/PictureParams.h"
#include "document/frmRis.h"
#include "document/frmScale.h"
#include "imaging/API.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/DocumentProbe.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/FakeMsgBox.h"

#include <Magick++.h>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int W = bench_support::kShotWidth, H = bench_support::kShotHeight;

const std::vector<uint32_t>& pixels() { return bench_support::screenshotPixels(); }

const QImage& screenshot()
{
    static const QImage img = bench_support::screenshotImage();
    return img;
}

// The main window and one document of the screenshot, made once.
struct Desk : bench_support::DocumentDesk {
    Desk() : DocumentDesk(screenshot()) {}
    // Back to the screenshot, nothing recorded, curPic on the picture.
    void reset()
    {
        im().setInnerSize(W, H);
        im().setPicture(screenshot());
        document::frmRisProbe(*doc).lastOp() = -1;
        curPic = &im();
    }
};

std::unique_ptr<Desk> theDesk;
Desk& desk()
{
    if (!theDesk) theDesk = std::make_unique<Desk>();
    return *theDesk;
}

// Rounds of one command, each from the screenshot.
void command(benchmark::State& st, const std::function<void(document::frmRis&)>& run)
{
    Desk& d = desk();
    for (auto _ : st) {
        st.PauseTiming();
        d.reset();
        st.ResumeTiming();
        run(*d.doc);
    }
    d.reset();
}

void scaleXY(benchmark::State& st)
{
    const int p = static_cast<int>(st.range(0));
    command(st, [p](document::frmRis& d) { d.subScaleXY(W * p / 100, H * p / 100); });
}

Magick::Image magickPicture()
{
    return Magick::Image(W, H, "BGRP", Magick::CharPixel, pixels().data());
}

void magick(benchmark::State& st, const std::function<void(Magick::Image&)>& op)
{
    bench_support::magickOnCopies(st, magickPicture(), op);
}

void magickSample(benchmark::State& st)
{
    const int p = static_cast<int>(st.range(0));
    magick(st, [p](Magick::Image& img) { img.sample(Magick::Geometry(W * p / 100, H * p / 100)); });
}

void qtScaled(benchmark::State& st)
{
    const int p = static_cast<int>(st.range(0));
    const QImage& img = screenshot();
    for (auto _ : st) {
        QImage out = img.scaled(W * p / 100, H * p / 100, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
}

void qtMirrored(benchmark::State& st, bool horizontal, bool vertical)
{
    const QImage& img = screenshot();
    for (auto _ : st) {
        QImage out = img.mirrored(horizontal, vertical);
        benchmark::DoNotOptimize(out.constBits());
    }
}

void qtInvert(benchmark::State& st)
{
    const QImage& base = screenshot();
    for (auto _ : st) {
        st.PauseTiming();
        QImage img = base.copy();
        st.ResumeTiming();
        img.invertPixels();
        benchmark::DoNotOptimize(img.constBits());
    }
}

// One change of the stretch preview at 200 %: the scroll bar between 199 and 200.
void stretchPreview(benchmark::State& st)
{
    Desk& d = desk();
    d.reset();
    document::frmScale dialog;
    dialog.tip = 0;
    dialog.SizePic(6500, 6500);
    dialog.Run();
    QScrollBar* ch = dialog.Ch();
    int v = 200;
    for (auto _ : st) {
        v = v == 200 ? 199 : 200;
        ch->setValue(v);
    }
    dialog.Unload();
}

void memcpyPicture(benchmark::State& st)
{
    const size_t bytes = size_t(W) * H * 4;
    std::vector<uint8_t> a(bytes, 7), b(bytes);
    for (auto _ : st) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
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
    benchmark::RegisterBenchmark("ScaleXY", scaleXY)->Arg(50)->Arg(200)->Unit(ms);
    benchmark::RegisterBenchmark("Magick_sample", magickSample)->Arg(50)->Arg(200)->Unit(ms);
    benchmark::RegisterBenchmark("QImage_scaled_fast", qtScaled)->Arg(50)->Arg(200)->Unit(ms);
    benchmark::RegisterBenchmark("Torm", [](benchmark::State& st) { command(st, [](document::frmRis& d) { d.subTorm(); }); })
        ->Unit(ms);
    benchmark::RegisterBenchmark("Magick_flip", [](benchmark::State& st) { magick(st, [](Magick::Image& i) { i.flip(); }); })
        ->Unit(ms);
    benchmark::RegisterBenchmark("QImage_mirrored_v", [](benchmark::State& st) { qtMirrored(st, false, true); })->Unit(ms);
    benchmark::RegisterBenchmark("Zerk", [](benchmark::State& st) { command(st, [](document::frmRis& d) { d.subZerk(); }); })
        ->Unit(ms);
    benchmark::RegisterBenchmark("Magick_flop", [](benchmark::State& st) { magick(st, [](Magick::Image& i) { i.flop(); }); })
        ->Unit(ms);
    benchmark::RegisterBenchmark("QImage_mirrored_h", [](benchmark::State& st) { qtMirrored(st, true, false); })->Unit(ms);
    benchmark::RegisterBenchmark("Invert",
                                 [](benchmark::State& st) { command(st, [](document::frmRis& d) { d.subInvert(); }); })
        ->Unit(ms);
    benchmark::RegisterBenchmark("Magick_negate",
                                 [](benchmark::State& st) { magick(st, [](Magick::Image& i) { i.negate(); }); })
        ->Unit(ms);
    benchmark::RegisterBenchmark("QImage_invertPixels", qtInvert)->Unit(ms);
    benchmark::RegisterBenchmark("StretchPreview_200", stretchPreview)->Unit(ms);
    benchmark::RegisterBenchmark("memcpy_picture", memcpyPicture)->Unit(ms);
    bench_support::PairRatioReporter reporter({
        {"ScaleXY/50", "Magick_sample/50"},
        {"ScaleXY/50", "QImage_scaled_fast/50"},
        {"ScaleXY/200", "Magick_sample/200"},
        {"ScaleXY/200", "QImage_scaled_fast/200"},
        {"Torm", "Magick_flip"},
        {"Torm", "QImage_mirrored_v"},
        {"Zerk", "Magick_flop"},
        {"Zerk", "QImage_mirrored_h"},
        {"Invert", "Magick_negate"},
        {"Invert", "QImage_invertPixels"},
        {"StretchPreview_200", "memcpy_picture"},
        {"ScaleXY/50", "memcpy_picture"},
        {"Torm", "memcpy_picture"},
        {"Invert", "memcpy_picture"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    theDesk.reset();
    benchmark::Shutdown();
    return 0;
}
