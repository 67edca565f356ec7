// BitBlt SRCCOPY / SRCINVERT against memcpy of the same bytes, StretchBlt against
// QImage::scaled, ExtFloodFill against ImageMagick's flood fill, all on a 3840 x 2160
// screenshot-like picture. Each pair runs in the same process; the ratios are printed last.
#include "bench/MagickFlood.h"
#include "bench/PairRatios.h"
#include "bench/ScreenshotPicture.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/gdi.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// Times each GDI call and its peer over the same pixels. The picture is generated once and copied
// into one source surface, which the copy and scaling benchmarks read and never write, so they all
// see the same input. The flood fill changes its own surface and restores it, untimed, before each
// pass. main registers the benchmarks by name and gives the reporter pairs of those names, the GDI
// call first and its peer second.
constexpr int W = 3840, H = 2160;

// A 32-bit bitmap selected into a memory DC of its own. There is no destructor, so copying a
// Surface copies the handles, and whoever creates a short-lived one deletes them.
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
    // Static, because the library may call a benchmark several times while it settles the
    // iteration count. SRCCOPY and SRCINVERT share this surface. SRCINVERT XORs into what the last
    // pass left, so two passes cancel out, but each one reads and writes every pixel.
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
    // COLORONCOLOR drops or repeats pixels without averaging, which matches Qt::FastTransformation
    // in qtScaled.
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    for (auto _ : st) {
        StretchBlt(dst.dc, 0, 0, w, h, source().dc, 0, 0, W, H, SRCCOPY);
        benchmark::DoNotOptimize(dst.b->bits);
    }
    // The DC goes first, so the bitmap is no longer selected anywhere when it is deleted.
    DeleteDC(dst.dc);
    DeleteObject(dst.bmp);
}

void qtScaled(benchmark::State& st, int w, int h)
{
    // Wraps the source bits without copying them, with W * 4 = 15360 bytes a row. The static
    // surface outlives the image.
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
    // A COLORREF is 0x00BBGGRR, so this is pure red.
    HBRUSH brush = CreateSolidBrush(0x0000FF);
    SelectObject(work.dc, brush);
    for (auto _ : st) {
        st.PauseTiming();
        // After a fill the seed pixel is red, and a second fill looking for kDesktop would find
        // nothing there.
        std::memcpy(work.b->bits, picture().data(), picture().size() * 4);
        st.ResumeTiming();
        if (!ExtFloodFill(work.dc, 5, 5, kDesktop, FLOODFILLSURFACE))
            st.SkipWithError("nothing filled");
        benchmark::DoNotOptimize(work.b->bits);
    }
}

void floodMagick(benchmark::State& st) { bench_support::magickFloodFill(st, picture(), W, H, 5, 5); }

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
    bench_support::PairRatioReporter reporter({
        {"BitBlt_SRCCOPY", "memcpy"},
        {"BitBlt_SRCINVERT", "memcpy"},
        {"StretchBlt_half", "QImage_scaled_half"},
        {"StretchBlt_double", "QImage_scaled_double"},
        {"ExtFloodFill", "Magick_floodFillColor"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
