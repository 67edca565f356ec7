// BitBlt SRCCOPY / SRCINVERT against memcpy of the same bytes, StretchBlt against
// QImage::scaled, ExtFloodFill against ImageMagick's flood fill, all on a 3840 x 2160
// screenshot-like picture. Each pair runs in the same process; the ratios are printed last.
#include "bench/ScreenshotPicture.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/gdi.h"

#include <Magick++.h>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int W = 3840, H = 2160;

struct Surface {
    HDC dc;
    HBITMAP bmp;
    gdi::Bitmap* b;
    Surface(int w, int h)
    {
        bmp = gdi::createBitmap(w, h, 32, false);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bmp);
        b = gdi::lookupBitmap(bmp);
    }
};

const std::vector<uint32_t>& picture()
{
    static const std::vector<uint32_t> p = bench_support::screenshotPicture(W, H);
    return p;
}

Surface& source()
{
    static Surface s = [] {
        Surface t(W, H);
        std::memcpy(t.b->bits, picture().data(), picture().size() * 4);
        return t;
    }();
    return s;
}

void blit(benchmark::State& st, DWORD rop)
{
    static Surface dst(W, H);
    for (auto _ : st) {
        BitBlt(dst.dc, 0, 0, W, H, source().dc, 0, 0, rop);
        benchmark::DoNotOptimize(dst.b->bits);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
}

void copyLimit(benchmark::State& st)
{
    static std::vector<uint32_t> dst(size_t(W) * H);
    for (auto _ : st) {
        std::memcpy(dst.data(), source().b->bits, size_t(W) * H * 4);
        benchmark::DoNotOptimize(dst.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
}

void stretch(benchmark::State& st, int w, int h)
{
    Surface dst(w, h);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    for (auto _ : st) {
        StretchBlt(dst.dc, 0, 0, w, h, source().dc, 0, 0, W, H, SRCCOPY);
        benchmark::DoNotOptimize(dst.b->bits);
    }
    DeleteDC(dst.dc);
    DeleteObject(dst.bmp);
}

void qtScaled(benchmark::State& st, int w, int h)
{
    const QImage img(reinterpret_cast<const uchar*>(source().b->bits), W, H, W * 4, QImage::Format_RGB32);
    for (auto _ : st) {
        QImage out = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
}

// The desktop colour around the windows: one large connected area.
constexpr COLORREF kDesktop = 0xA56E3A; // BGRX 0x3A6EA5 as a COLORREF

void floodGrabbo(benchmark::State& st)
{
    Surface work(W, H);
    HBRUSH brush = CreateSolidBrush(0x0000FF);
    SelectObject(work.dc, brush);
    for (auto _ : st) {
        st.PauseTiming();
        std::memcpy(work.b->bits, picture().data(), picture().size() * 4);
        st.ResumeTiming();
        if (!ExtFloodFill(work.dc, 5, 5, kDesktop, FLOODFILLSURFACE))
            st.SkipWithError("nothing filled");
        benchmark::DoNotOptimize(work.b->bits);
    }
}

void floodMagick(benchmark::State& st)
{
    static const Magick::Image base = [] {
        Magick::Image img(W, H, "BGRA", Magick::CharPixel, picture().data());
        img.type(Magick::TrueColorType);
        return img;
    }();
    for (auto _ : st) {
        st.PauseTiming();
        Magick::Image img(base);
        img.modifyImage();
        img.colorFuzz(0);
        st.ResumeTiming();
        img.floodFillColor(5, 5, Magick::Color("red"));
        benchmark::DoNotOptimize(img.getConstPixels(0, 0, 1, 1));
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::pair<const char*, const char*> pairs[] = {
            {"BitBlt_SRCCOPY", "memcpy"},
            {"BitBlt_SRCINVERT", "memcpy"},
            {"StretchBlt_half", "QImage_scaled_half"},
            {"StretchBlt_double", "QImage_scaled_double"},
            {"ExtFloodFill", "Magick_floodFillColor"},
        };
        std::printf("\n%-22s %-24s %12s\n", "grabbo", "peer", "grabbo/peer");
        for (const auto& [a, b] : pairs) {
            const auto ia = find(a), ib = find(b);
            if (ia > 0 && ib > 0)
                std::printf("%-22s %-24s %12.3f\n", a, b, ia / ib);
        }
    }

private:
    double find(const std::string& prefix) const
    {
        for (const auto& [name, t] : times_)
            if (name.rfind(prefix, 0) == 0 && (name.size() == prefix.size() || name[prefix.size()] == '/'))
                return t;
        return -1;
    }
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    Magick::InitializeMagick(*argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BitBlt_SRCCOPY", [](benchmark::State& st) { blit(st, SRCCOPY); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BitBlt_SRCINVERT", [](benchmark::State& st) { blit(st, SRCINVERT); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("memcpy", copyLimit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StretchBlt_half", [](benchmark::State& st) { stretch(st, W / 2, H / 2); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QImage_scaled_half", [](benchmark::State& st) { qtScaled(st, W / 2, H / 2); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StretchBlt_double", [](benchmark::State& st) { stretch(st, W * 2, H * 2); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QImage_scaled_double", [](benchmark::State& st) { qtScaled(st, W * 2, H * 2); })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ExtFloodFill", floodGrabbo)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Magick_floodFillColor", floodMagick)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
