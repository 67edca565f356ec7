// Brightness and contrast, and the turn of a picture, on the 3840 x 2160 screenshot-like
// picture, each beside a peer on the same picture in the same run:
//   process (contrast 1.4, brightness +20) on 24-bit buffers   Magick++ brightnessContrast and
//                                                              level; memcpy of the buffer
//   the whole OK: the buffers made from the picture, process,  (printed beside process)
//   the result painted onto the picture box
//   RotatePic at 90 (exact), 180, 45 nearest, 45 smoothed       Magick++ rotate(90), (180),
//                                                              (45); QImage::transformed fast
//                                                              and smooth
// ImageMagick and Qt turn 45 degrees onto a grown canvas (4243 x 4243 pixels here) where ours
// keeps 3840 x 2160, so those pairs are also printed per output pixel.
#include "bench/MagickFiles.h"
#include "bench/PairRatios.h"
#include "bench/ScreenshotPicture.h"
#include "document/cBrightnessContrast.h"
#include "document/modRotate.h"
#include "imaging/cDIBSection.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"

#include <Magick++.h>
#include <QApplication>
#include <QImage>
#include <QTransform>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kW = 3840, kH = 2160;
constexpr double kContrast = 1.4;
constexpr int kBrightness = 20;
using MagickCore::Quantum; // for QuantumRange
const double kQuantum = QuantumRange;

const std::vector<uint32_t>& picture()
{
    static const std::vector<uint32_t> px = bench_support::screenshotPicture(kW, kH);
    return px;
}

QImage pictureImage() { return QImage(reinterpret_cast<const uchar*>(picture().data()), kW, kH, QImage::Format_RGB32).copy(); }

// A picture box of the picture, as a document's picture is.
std::unique_ptr<forms::PictureBox> pictureBox(int w = kW, int h = kH, bool withPicture = true)
{
    auto b = std::make_unique<forms::PictureBox>();
    b->hide();
    b->setBorderStyle(0);
    b->setScaleMode(forms::vbPixels);
    b->setAutoRedraw(true);
    b->setInnerSize(w, h);
    if (withPicture) {
        b->setPicture(pictureImage());
        b->setPicture(b->ImageObject());
        SetPixel(b->hDC(), 0, 0, 0x123456); // its own pixels, as a drawn-on picture has
    }
    return b;
}

cBrightnessContrast adjuster()
{
    cBrightnessContrast bc;
    bc.setContrast(kContrast);
    bc.setBrightness(kBrightness);
    return bc;
}

void process(benchmark::State& st)
{
    auto box = pictureBox();
    cDIBSection src, dst;
    src.CreateFromPicture(box->PictureObject());
    dst.Create(src.Width(), src.Height());
    const cBrightnessContrast bc = adjuster();
    for (auto _ : st) {
        bc.process(src, dst);
        benchmark::DoNotOptimize(dst.DIBSectionBitsPtr());
        benchmark::ClobberMemory();
    }
}

void memcpyBuffer(benchmark::State& st)
{
    const size_t bytes = size_t((kW * 3 + 3) & ~3) * kH;
    std::vector<uint8_t> a(bytes, 7), b(bytes);
    for (auto _ : st) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

// OK as the dialog runs it on the picture: both buffers from the picture, the mapping, the
// result painted back.
void wholeOk(benchmark::State& st)
{
    auto box = pictureBox();
    const cBrightnessContrast bc = adjuster();
    for (auto _ : st) {
        cDIBSection src, dst;
        src.CreateFromPicture(box->PictureObject());
        dst.Create(src.Width(), src.Height());
        bc.process(src, dst);
        dst.PaintPicture(box->hDC(), 0, 0, -1, -1, 0, 0, SRCCOPY);
    }
}

Magick::Image magickPicture()
{
    Magick::Image img(kW, kH, "BGRP", Magick::CharPixel, picture().data());
    return img;
}

void magick(benchmark::State& st, const std::function<void(Magick::Image&)>& op)
{
    bench_support::magickOnCopies(st, magickPicture(), op);
}

void rotate(benchmark::State& st, double angle, bool smoothing)
{
    auto src = pictureBox();
    const bool swapped = std::fabs(angle) == 90;
    auto dst = pictureBox(swapped ? kH : kW, swapped ? kW : kH, false);
    for (auto _ : st) modRotate::RotatePic(*src, *dst, angle, smoothing);
}

void qtRotate(benchmark::State& st, double angle, Qt::TransformationMode mode)
{
    const QImage img = pictureImage();
    for (auto _ : st) {
        QImage out = img.transformed(QTransform().rotate(angle), mode);
        benchmark::DoNotOptimize(out.constBits());
    }
}

// The time ratios, and per output pixel for the pairs whose peer makes a larger picture.
class Reporter : public bench_support::PairRatioReporter {
public:
    using PairRatioReporter::PairRatioReporter;
    struct PerPixel {
        std::string ours, peer;
        double ourPixels, peerPixels;
    };
    std::vector<PerPixel> perPixel;
    void Finalize() override
    {
        PairRatioReporter::Finalize();
        std::printf("\nper output pixel (ns)\n%-26s %-26s %11s %11s %12s\n", "grabbo", "peer", "grabbo", "peer", "grabbo/peer");
        for (const PerPixel& p : perPixel) {
            const double a = find(p.ours), b = find(p.peer);
            if (a <= 0 || b <= 0) continue;
            const double na = a * 1e6 / p.ourPixels, nb = b * 1e6 / p.peerPixels; // ms -> ns
            std::printf("%-26s %-26s %11.3f %11.3f %12.3f\n", p.ours.c_str(), p.peer.c_str(), na, nb, na / nb);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Magick::InitializeMagick(*argv);
    benchmark::Initialize(&argc, argv);
    auto reg = [](const char* name, std::function<void(benchmark::State&)> f) {
        benchmark::RegisterBenchmark(name, f)->Unit(benchmark::kMillisecond);
    };
    // ImageMagick's brightness and contrast in percent: the brightness offset of 255, the
    // contrast as the slope tan(pi (c + 100) / 400) = 1.4. Its level: black and white points
    // where (v - 128) x 1.4 + 148 reaches 0 and 255.
    const double imBrightness = 100.0 * kBrightness / 255.0;
    const double imContrast = 400.0 * std::atan(kContrast) / M_PI - 100.0;
    const double black = (128.0 - (128.0 + kBrightness) / kContrast) / 255.0;
    const double white = (128.0 + (127.0 - kBrightness) / kContrast) / 255.0;
    reg("process/grabbo", process);
    reg("process/magick-bc", [=](benchmark::State& st) {
        magick(st, [=](Magick::Image& i) { i.brightnessContrast(imBrightness, imContrast); });
    });
    reg("process/magick-level", [=](benchmark::State& st) {
        magick(st, [=](Magick::Image& i) { i.level(black * kQuantum, white * kQuantum); });
    });
    reg("process/memcpy", memcpyBuffer);
    reg("ok/grabbo", wholeOk);
    reg("rotate90/grabbo", [](benchmark::State& st) { rotate(st, 90, true); });
    reg("rotate90/magick", [](benchmark::State& st) { magick(st, [](Magick::Image& i) { i.rotate(90); }); });
    reg("rotate90/qt", [](benchmark::State& st) { qtRotate(st, 90, Qt::FastTransformation); });
    reg("rotate180/grabbo", [](benchmark::State& st) { rotate(st, 180, true); });
    reg("rotate180/magick", [](benchmark::State& st) { magick(st, [](Magick::Image& i) { i.rotate(180); }); });
    reg("rotate180/qt", [](benchmark::State& st) { qtRotate(st, 180, Qt::FastTransformation); });
    reg("rotate45/grabbo-nearest", [](benchmark::State& st) { rotate(st, 45, false); });
    reg("rotate45/grabbo-smooth", [](benchmark::State& st) { rotate(st, 45, true); });
    reg("rotate45/magick", [](benchmark::State& st) { magick(st, [](Magick::Image& i) { i.rotate(45); }); });
    reg("rotate45/qt-fast", [](benchmark::State& st) { qtRotate(st, 45, Qt::FastTransformation); });
    reg("rotate45/qt-smooth", [](benchmark::State& st) { qtRotate(st, 45, Qt::SmoothTransformation); });

    Reporter reporter({{"process/grabbo", "process/magick-bc"},
                       {"process/grabbo", "process/magick-level"},
                       {"process/grabbo", "process/memcpy"},
                       {"ok/grabbo", "process/grabbo"},
                       {"ok/grabbo", "process/magick-bc"},
                       {"rotate90/grabbo", "rotate90/magick"},
                       {"rotate90/grabbo", "rotate90/qt"},
                       {"rotate180/grabbo", "rotate180/magick"},
                       {"rotate180/grabbo", "rotate180/qt"},
                       {"rotate45/grabbo-nearest", "rotate45/magick"},
                       {"rotate45/grabbo-nearest", "rotate45/qt-fast"},
                       {"rotate45/grabbo-smooth", "rotate45/magick"},
                       {"rotate45/grabbo-smooth", "rotate45/qt-smooth"}});
    // The grown canvas of the peers at 45 degrees.
    const double ours = double(kW) * kH;
    Magick::Image probe = magickPicture();
    probe.rotate(45);
    const double imPixels = double(probe.columns()) * probe.rows();
    const QImage qtProbe = pictureImage().transformed(QTransform().rotate(45), Qt::FastTransformation);
    const double qtPixels = double(qtProbe.width()) * qtProbe.height();
    reporter.perPixel = {{"rotate45/grabbo-nearest", "rotate45/magick", ours, imPixels},
                         {"rotate45/grabbo-nearest", "rotate45/qt-fast", ours, qtPixels},
                         {"rotate45/grabbo-smooth", "rotate45/magick", ours, imPixels},
                         {"rotate45/grabbo-smooth", "rotate45/qt-smooth", ours, qtPixels}};
    std::printf("45 degrees: ours %d x %d, ImageMagick %zu x %zu, Qt %d x %d\n", kW, kH, probe.columns(), probe.rows(),
                qtProbe.width(), qtProbe.height());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
