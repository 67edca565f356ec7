// The five filters as OK runs them: on a 1920 x 1080 screenshot-like picture in a memory
// context compatible with the screen (as the host's copy is), with the progress captions going
// to a string. Beside each, the nearest ImageMagick operation on the same picture:
//   Colors 135/100/50 %   per-channel -evaluate multiply
//   Button 10, 50         -raise 10x10
//   Blurmix 10 passes     -blur 0x2
//   Diffuse 10            -spread 10
//   Diagblur              -motion-blur 0x2+45
// and the host's copy in and out (the plug-in's copy made from the picture and first drawn on,
// the result copied back) beside memcpy of the picture's bytes. Every run starts from the
// same picture; restoring it is not timed.
#include "bench/PairRatios.h"
#include "bench/ScreenshotPicture.h"
#include "document/workPlug.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/Random.h"
#include "plugins/Blurmix/BlurmixFilter.h"
#include "plugins/Button/ButtonFilter.h"
#include "plugins/Colors/ColorsFilter.h"
#include "plugins/Diagblur/DiagblurFilter.h"
#include "plugins/Diffuse/DiffuseFilter.h"

#include <Magick++.h>
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kW = 1920, kH = 1080;

const std::vector<uint32_t>& picture()
{
    static const std::vector<uint32_t> px = bench_support::screenshotPicture(kW, kH);
    return px;
}

// The picture in a memory context, put back before each run.
class Context {
public:
    Context()
    {
        HDC screen = GetDC(0);
        dc_ = CreateCompatibleDC(screen);
        bmp_ = CreateCompatibleBitmap(screen, kW, kH);
        ReleaseDC(0, screen);
        old_ = SelectObject(dc_, bmp_);
        restore();
    }
    ~Context()
    {
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
    }
    void restore()
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = kW;
        bi.bmiHeader.biHeight = -kH;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        SetDIBits(dc_, bmp_, 0, kH, picture().data(), &bi, DIB_RGB_COLORS);
    }
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bmp_;
    HGDIOBJ old_;
};

frame::FilterHooks captionHooks()
{
    static QString last;
    frame::FilterHooks h;
    h.caption = [](const QString& c) { last = c; };
    return h;
}

void grabbo(benchmark::State& st, const std::function<void(HDC)>& filter)
{
    Context ctx;
    for (auto _ : st) {
        filter(ctx.dc());
        st.PauseTiming();
        ctx.restore();
        st.ResumeTiming();
    }
}

void magick(benchmark::State& st, const std::function<void(Magick::Image&)>& op)
{
    std::vector<uint8_t> rgb(picture().size() * 3);
    for (size_t i = 0; i < picture().size(); ++i) {
        rgb[3 * i] = uint8_t(picture()[i] >> 16);
        rgb[3 * i + 1] = uint8_t(picture()[i] >> 8);
        rgb[3 * i + 2] = uint8_t(picture()[i]);
    }
    const Magick::Image base(kW, kH, "RGB", Magick::CharPixel, rgb.data());
    for (auto _ : st) {
        st.PauseTiming();
        Magick::Image img = base;
        img.modifyImage(); // its own pixels, as the filter has
        st.ResumeTiming();
        op(img);
        benchmark::DoNotOptimize(img);
    }
}

// The host's copies: the plug-in's copy made from the document's picture and drawn on once
// (the first drawing takes the picture's pixels for the copy), then the result copied back.
void hostCopy(benchmark::State& st)
{
    forms::PictureBox target;
    target.hide();
    target.setBorderStyle(0);
    target.setScaleMode(forms::vbPixels);
    target.setAutoRedraw(true);
    target.setAutoSize(true);
    const QImage img(reinterpret_cast<const uchar*>(picture().data()), kW, kH, QImage::Format_RGB32);
    target.setPicture(img.copy());
    for (auto _ : st) {
        forms::PictureBox copy;
        workPlug::MakeCopy(target, copy);
        SetPixel(copy.hDC(), 0, 0, 0x123456);
        workPlug::CopyBack(copy, target, kW, kH);
    }
}

void memcpyPicture(benchmark::State& st)
{
    std::vector<uint32_t> a = picture(), b(picture().size());
    for (auto _ : st) {
        std::memcpy(b.data(), a.data(), a.size() * 4); // in
        std::memcpy(a.data(), b.data(), a.size() * 4); // and out
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
}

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
    reg("Colors/grabbo", [](benchmark::State& st) {
        grabbo(st, [](HDC dc) { colors::Filter(dc, kW, kH, 135, 100, 50, captionHooks()); });
    });
    reg("Colors/magick", [](benchmark::State& st) {
        magick(st, [](Magick::Image& i) {
            i.quantumOperator(Magick::RedChannel, MagickCore::MultiplyEvaluateOperator, 1.35);
            i.quantumOperator(Magick::GreenChannel, MagickCore::MultiplyEvaluateOperator, 1.0);
            i.quantumOperator(Magick::BlueChannel, MagickCore::MultiplyEvaluateOperator, 0.5);
        });
    });
    reg("Button/grabbo", [](benchmark::State& st) {
        grabbo(st, [](HDC dc) { button::Filter(dc, kW, kH, 10, 50, captionHooks()); });
    });
    reg("Button/magick", [](benchmark::State& st) {
        magick(st, [](Magick::Image& i) { i.raise(Magick::Geometry(10, 10), true); });
    });
    reg("Blurmix/grabbo", [](benchmark::State& st) {
        grabbo(st, [](HDC dc) { blurmix::Filter(dc, kW, kH, 10, captionHooks()); });
    });
    reg("Blurmix/magick", [](benchmark::State& st) { magick(st, [](Magick::Image& i) { i.blur(0, 2); }); });
    reg("Diffuse/grabbo", [](benchmark::State& st) {
        grabbo(st, [](HDC dc) { diffuse::Filter(dc, kW, kH, 10, diffuse::Mode::Sluch, captionHooks()); });
    });
    reg("Diffuse/magick", [](benchmark::State& st) { magick(st, [](Magick::Image& i) { i.spread(10); }); });
    reg("Diagblur/grabbo", [](benchmark::State& st) { grabbo(st, [](HDC dc) { diagblur::Filter(dc, kW, kH); }); });
    reg("Diagblur/magick", [](benchmark::State& st) {
        magick(st, [](Magick::Image& i) { i.motionBlur(0, 2, 45); });
    });
    reg("copy/host", hostCopy);
    reg("copy/memcpy", memcpyPicture);
    bench_support::PairRatioReporter reporter({{"Colors/grabbo", "Colors/magick"},
                                               {"Button/grabbo", "Button/magick"},
                                               {"Blurmix/grabbo", "Blurmix/magick"},
                                               {"Diffuse/grabbo", "Diffuse/magick"},
                                               {"Diagblur/grabbo", "Diagblur/magick"},
                                               {"copy/host", "copy/memcpy"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
