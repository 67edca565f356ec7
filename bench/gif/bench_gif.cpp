// Saving a 1920 x 1080 picture as GIF: the reduction to 8 bits with its palette and the GIF
// writer, against ImageMagick's quantiser and GIF coder in the same process. Two pictures:
// the screenshot-like one and a photo-like one (smooth gradients with grain). For each pair
// the reporter prints the time, the file size and the mean squared error of the decoded
// file against the source (decoded by giflib for both), as grabbo / magick.
#include "bench/ScreenshotPicture.h"
#include "imaging/cDib.h"
#include "imaging/cPal8bpp.h"
#include "imaging/mDither8bpp.h"
#include "imaging/mGIFSave.h"

#include <Magick++.h>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Saves two generated pictures as GIF through both programs with three palette and dithering
// methods, then compares time, size and error. main keeps each picture twice, as plain pixels and
// as a cDib, and registers a grabbo and a magick benchmark for every picture and method under a
// common group name. Each benchmark writes its own file in a temporary directory and, after its
// timed loop, measures that file into counters. The reporter collects the counters by name and
// joins the two halves of a group once all runs are over.
constexpr int kW = 1920, kH = 1080;

// Each channel is a slow sine or cosine wave with noise added. The seed is fixed, so every run
// gets the same picture and the errors can be compared between runs.
std::vector<uint32_t> photoPicture(int w, int h)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    uint32_t seed = 777;
    // Takes the top byte, since the low bits of such a generator repeat quickly, and maps it to
    // -8..8: 200 % 17 = 13 gives 5.
    auto rnd = [&seed]() { seed = seed * 1664525u + 1013904223u; return static_cast<int>((seed >> 24) % 17) - 8; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            // The clamp guards the packing below, where a value outside 0..255 would spill into
            // the next channel. With the present waves it never bites: red, the highest, stays
            // within 128 + 110 + 8 = 246.
            auto ch = [&](double v) { return static_cast<uint32_t>(std::clamp(static_cast<int>(v) + rnd(), 0, 255)); };
            const uint32_t r = ch(128 + 110 * std::sin(6.0 * fx + 2.0 * fy));
            const uint32_t g = ch(120 + 100 * std::cos(4.0 * fy - 3.0 * fx * fy));
            const uint32_t b = ch(90 + 80 * std::sin(9.0 * fx * fx + 5.0 * fy));
            px[static_cast<size_t>(y) * w + x] = (r << 16) | (g << 8) | b;
        }
    return px;
}

// The decoded RGB of a GIF file against the source pixels (0x00RRGGBB).
double gifError(const std::string& path, const std::vector<uint32_t>& src)
{
    int err = 0;
    GifFileType* g = DGifOpenFileName(path.c_str(), &err);
    if (!g || DGifSlurp(g) != GIF_OK || g->ImageCount < 1) {
        // A file that cannot be opened or decoded gives -1, which no mean of squares can be.
        if (g) DGifCloseFile(g, &err);
        return -1;
    }
    const SavedImage& im = g->SavedImages[0];
    // A frame's own colour table takes precedence over the file's global one.
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : g->SColorMap;
    double sum = 0;
    const size_t n = static_cast<size_t>(im.ImageDesc.Width) * im.ImageDesc.Height;
    for (size_t i = 0; i < n && i < src.size(); ++i) {
        const GifColorType c = map->Colors[im.RasterBits[i]];
        // The source channels are made int first, because an unsigned difference such as 10 - 12
        // would wrap around.
        const int dr = c.Red - int((src[i] >> 16) & 255), dg = c.Green - int((src[i] >> 8) & 255),
                  db = c.Blue - int(src[i] & 255);
        sum += dr * dr + dg * dg + db * db;
    }
    DGifCloseFile(g, &err);
    // Averages over channels, not pixels: a file that is off by 2 in every channel scores 4.
    return sum / (3.0 * static_cast<double>(n));
}

long fileSize(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.exists() ? static_cast<long>(f.size()) : -1;
}

// px is the reference for the error and the input of magickSave; dib holds the same pixels for
// grabboSave.
struct Picture {
    std::string name;
    std::vector<uint32_t> px;
    cDib dib;
};

void grabboSave(benchmark::State& st, Picture& p, int kind, int method, const std::string& path)
{
    // The tables are prepared before the loop, so their cost is not timed.
    mGIFSave::InitMasks();
    mDither8bpp::InitDitherTables();
    for (auto _ : st) {
        cDib dst;
        cPal8bpp pal;
        // The palette type and the dither method are not arguments of DitherDib, so they have to
        // be set before it is called.
        mDither8bpp::SetPaletteType(kind);
        mDither8bpp::SetDitherMethod(method);
        mDither8bpp::DitherDib(p.dib, dst, pal);
        if (!mGIFSave::SaveGIF(QString::fromStdString(path), dst, pal, -1, true, {}))
            st.SkipWithError("not written");
    }
    // Measured after the loop, so decoding costs no timed work. Each pass overwrites the file, so
    // the figures are those of the last one.
    st.counters["bytes"] = static_cast<double>(fileSize(path));
    st.counters["mse"] = gifError(path, p.px);
}

void magickSave(benchmark::State& st, Picture& p, bool dither, const std::string& path)
{
    // Unpacks 0x00RRGGBB into three bytes a pixel in the order R, G, B, as the "RGB" map below
    // expects. This conversion is not timed.
    std::vector<uint8_t> rgb(p.px.size() * 3);
    for (size_t i = 0; i < p.px.size(); ++i) {
        rgb[3 * i] = static_cast<uint8_t>(p.px[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(p.px[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(p.px[i]);
    }
    for (auto _ : st) {
        // Built anew in each pass, because quantize() changes the image in place. The colour count
        // and the dither flag must be set before that call.
        Magick::Image img(kW, kH, "RGB", Magick::CharPixel, rgb.data());
        img.quantizeColors(256);
        img.quantizeDither(dither);
        img.quantize();
        img.magick("GIF");
        img.write(path);
    }
    st.counters["bytes"] = static_cast<double>(fileSize(path));
    st.counters["mse"] = gifError(path, p.px);
}

// Prints, after the runs, each "<group>/grabbo" against "<group>/magick": time, size, error.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                std::string name = r.benchmark_name();
                // A fixed iteration count adds "/iterations:N" to the name. Without it find()
                // returns npos and substr() keeps the whole name.
                name = name.substr(0, name.find("/iterations"));
                auto value = [&](const char* k) {
                    const auto it = r.counters.find(k);
                    return it == r.counters.end() ? 0.0 : double(it->second);
                };
                results_[name] = {r.GetAdjustedRealTime(), value("bytes"), value("mse")};
            }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-36s %9s %9s %9s %9s %9s %9s %8s %8s %8s\n", "picture/method", "grabbo ms", "magick ms",
                    "g bytes", "m bytes", "g mse", "m mse", "time", "size", "mse");
        for (const auto& [name, g] : results_) {
            // Splits at the last slash, as the group holds one too: "photo/browser-ordered/grabbo"
            // gives the group "photo/browser-ordered".
            const auto slash = name.rfind('/');
            if (name.substr(slash + 1) != "grabbo") continue;
            const std::string group = name.substr(0, slash);
            const auto m = results_.find(group + "/magick");
            // A command line filter can leave out one half of a pair; then no row is printed.
            if (m == results_.end()) continue;
            const Result& mm = m->second;
            std::printf("%-36s %9.1f %9.1f %9.0f %9.0f %9.2f %9.2f %8.3f %8.3f %8.3f\n", group.c_str(), g.ms, mm.ms,
                        g.bytes, mm.bytes, g.mse, mm.mse, g.ms / mm.ms, g.bytes / mm.bytes, g.mse / mm.mse);
        }
        std::printf("(ratios are grabbo / magick; magick quantises to 256 colours, dithered or not)\n");
    }

private:
    struct Result { double ms, bytes, mse; };
    std::map<std::string, Result> results_;
};

} // namespace

int main(int argc, char** argv)
{
    Magick::InitializeMagick(*argv);
    benchmark::Initialize(&argc, argv);
    static QTemporaryDir dir;
    // Sized once and never resized, because the registered lambdas keep references to its elements
    // until the benchmarks run.
    static std::vector<Picture> pictures(2);
    pictures[0].name = "screenshot";
    pictures[0].px = bench_support::screenshotPicture(kW, kH);
    pictures[1].name = "photo";
    pictures[1].px = photoPicture(kW, kH);
    for (Picture& p : pictures) {
        p.dib.Create(kW, kH, 32);
        // Copied row by row, as the DIB states its own row length, while px is packed at 1920 * 4
        // = 7680 bytes a row.
        for (int y = 0; y < kH; ++y)
            std::memcpy(p.dib.lpBits() + static_cast<size_t>(y) * p.dib.BytesPerScanline(),
                        p.px.data() + static_cast<size_t>(y) * kW, static_cast<size_t>(kW) * 4);
    }
    struct Method { const char* name; int kind, method; bool magickDither; };
    static const Method methods[] = {{"optimal-diffusion", 1, 2, true},
                                     {"browser-ordered", 0, 1, true},
                                     {"optimal-nodither", 1, 0, false}};
    for (Picture& p : pictures)
        for (const Method& m : methods) {
            const std::string group = p.name + "/" + m.name;
            const std::string gPath = dir.filePath(QString::fromStdString(p.name + "-" + m.name + "-g.gif")).toStdString();
            const std::string mPath = dir.filePath(QString::fromStdString(p.name + "-" + m.name + "-m.gif")).toStdString();
            // The path is captured by value, since the local string is gone when the benchmark
            // runs; p and m are static and can be held by reference.
            benchmark::RegisterBenchmark((group + "/grabbo").c_str(), [&p, &m, gPath](benchmark::State& st) {
                grabboSave(st, p, m.kind, m.method, gPath);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((group + "/magick").c_str(), [&p, &m, mPath](benchmark::State& st) {
                magickSave(st, p, m.magickDither, mPath);
            })->Unit(benchmark::kMillisecond);
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
