// Saving and loading a screenshot-like 3840 x 2160 picture as PNG: the kit with several
// compression settings, libpng at its defaults (its simplified API) and Qt's PNG handler, all
// on the same picture in the same run. The table at the end gives time and size against Qt.
#include "bench/ScreenshotPicture.h"
#include "imaging/kits/mpng/PngCodec.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Times PNG writers and readers on one shared picture and prints their time and size relative to
// Qt. The fixture holds the same pixels in the layouts that the writers take; the save benchmarks
// encode them in memory, and the load benchmarks decode a file prepared before their loop. Save
// runs leave byte counts in a global map while the reporter gathers times, and the final table
// joins the two by benchmark name. So the name registered and the name handed to the save function
// must be the same string.
constexpr int W = 3840, H = 2160;

struct Fixture {
    std::vector<uint32_t> bgrx = bench_support::screenshotPicture(W, H);
    std::vector<uint8_t> bgr; // 24-bit DIB rows as the save path gives them
    std::vector<uint8_t> rgb; // for libpng's simplified API
    QImage qimage;
    Fixture()
    {
        // DIB rows are padded to a multiple of 4 bytes. At this width 3840 * 3 = 11520 already is
        // one, but indexing through the stride keeps the rows right if W changes; the RGB copy is
        // packed without padding.
        const size_t stride = mpng::dibStride(W, 24);
        bgr.assign(stride * H, 0);
        rgb.resize(static_cast<size_t>(W) * H * 3);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // A pixel is 0x00RRGGBB: 0x00112233 becomes 33 22 11 in the BGR rows and 11 22 33
                // in the RGB ones.
                const uint32_t p = bgrx[static_cast<size_t>(y) * W + x];
                uint8_t* d = &bgr[stride * y + 3 * x];
                d[0] = p & 0xFF;
                d[1] = (p >> 8) & 0xFF;
                d[2] = (p >> 16) & 0xFF;
                uint8_t* r = &rgb[(static_cast<size_t>(y) * W + x) * 3];
                r[0] = d[2];
                r[1] = d[1];
                r[2] = d[0];
            }
        // A QImage built over foreign memory only borrows it; copy() gives the image pixels of its
        // own.
        qimage = QImage(reinterpret_cast<const uchar*>(bgrx.data()), W, H, W * 4, QImage::Format_RGB32).copy();
    }
};

Fixture& fixture()
{
    // Built on the first call and then kept. The kit and libpng writers ask for it ahead of their
    // loop, so that building it is not timed there.
    static Fixture f;
    return f;
}

// Keyed by the full name, such as save/qt-defaults; a later run under the same name overwrites the
// entry.
std::map<std::string, double> g_sizes; // bytes written by each writer

void kitSave(benchmark::State& st, mpng::Compression c, const std::string& name)
{
    Fixture& f = fixture();
    std::vector<uint8_t> out;
    for (auto _ : st) {
        mpng::encode(W, H, 24, f.bgr.data(), mpng::dibStride(W, 24), nullptr, 0, c, out);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["bytes"] = static_cast<double>(out.size());
    g_sizes[name] = static_cast<double>(out.size());
}

void libpngSave(benchmark::State& st, const std::string& name)
{
    Fixture& f = fixture();
    std::vector<uint8_t> out;
    for (auto _ : st) {
        // The simplified API wants the structure zeroed and its version set before the first call.
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        img.width = W;
        img.height = H;
        img.format = PNG_FORMAT_RGB;
        png_alloc_size_t size = 0;
        // With a null buffer the call only reports the size needed; the second call writes the
        // file. The row stride of 0 means packed rows, which is how the fixture lays out rgb.
        png_image_write_to_memory(&img, nullptr, &size, 0, f.rgb.data(), 0, nullptr);
        out.resize(size);
        png_image_write_to_memory(&img, out.data(), &size, 0, f.rgb.data(), 0, nullptr);
        out.resize(size);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["bytes"] = static_cast<double>(out.size());
    g_sizes[name] = static_cast<double>(out.size());
}

// Sets no quality or compression, so the handler's defaults apply. Besides being the timed save,
// it supplies the file that both libpngLoad and qtLoad read, so those two decode the same bytes.
QByteArray qtFile()
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "png");
    w.write(fixture().qimage);
    return data;
}

void qtSave(benchmark::State& st, const std::string& name)
{
    QByteArray data;
    for (auto _ : st) {
        data = qtFile();
        benchmark::DoNotOptimize(data.data());
    }
    st.counters["bytes"] = static_cast<double>(data.size());
    g_sizes[name] = static_cast<double>(data.size());
}

void kitLoad(benchmark::State& st)
{
    Fixture& f = fixture();
    std::vector<uint8_t> file;
    // Prepared outside the loop with the settings of save/kit-chosen, so the kit reads a file of
    // its own making, not Qt's.
    mpng::encode(W, H, 24, f.bgr.data(), mpng::dibStride(W, 24), nullptr, 0, mpng::screenshotCompression(), file);
    for (auto _ : st) {
        mpng::Picture p;
        mpng::decode(file.data(), file.size(), p);
        benchmark::DoNotOptimize(p.rows.data());
    }
}

void libpngLoad(benchmark::State& st)
{
    const QByteArray file = qtFile();
    std::vector<uint8_t> out(static_cast<size_t>(W) * H * 3);
    for (auto _ : st) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&img, file.constData(), static_cast<size_t>(file.size()));
        // Must follow the begin call, which fills in the format of the file; changing it
        // afterwards asks libpng to convert to 3-byte BGR, the size out was given.
        img.format = PNG_FORMAT_BGR;
        png_image_finish_read(&img, nullptr, out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}

void qtLoad(benchmark::State& st)
{
    QByteArray file = qtFile();
    for (auto _ : st) {
        // A new buffer on each pass starts reading at the beginning of the file again.
        QBuffer buf(&file);
        buf.open(QIODevice::ReadOnly);
        QImageReader r(&buf, "png");
        QImage img = r.read();
        benchmark::DoNotOptimize(img.constBits());
    }
}

// Keeps every run's time to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                std::string name = r.benchmark_name();
                // A fixed iteration count adds a suffix to the name: save/z1-rle-up/iterations:3
                // is cut back to save/z1-rle-up, the key used in g_sizes. A name without the
                // suffix stays whole, as find then gives npos.
                name = name.substr(0, name.find("/iterations"));
                times_[name] = r.GetAdjustedRealTime();
            }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Qt's save is the divisor of the first table, and without it neither table is printed.
        // The check also comes before operator[], which would insert a zero time for a name that
        // did not run.
        if (!times_.count("save/qt-defaults")) return;
        const double qtSaveTime = times_["save/qt-defaults"], qtSize = g_sizes["save/qt-defaults"];
        std::printf("\n%-34s %10s %10s %12s %10s\n", "writer", "ms", "time/Qt", "bytes", "size/Qt");
        for (const auto& [name, t] : times_) {
            if (name.rfind("save/", 0) != 0) continue;
            const double size = g_sizes[name];
            // Below 1 is faster or smaller than Qt: 50 ms against Qt's 200 ms prints 0.250. Rows
            // come in the map's alphabetical order, not in order of registration.
            std::printf("%-34s %10.1f %10.3f %12.0f %10.3f\n", name.c_str(), t, t / qtSaveTime, size, size / qtSize);
        }
        if (!times_.count("load/qt")) return;
        const double qtLoadTime = times_["load/qt"];
        std::printf("\n%-34s %10s %10s\n", "reader", "ms", "time/Qt");
        for (const auto& [name, t] : times_)
            if (name.rfind("load/", 0) == 0) std::printf("%-34s %10.1f %10.3f\n", name.c_str(), t, t / qtLoadTime);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    struct Candidate { const char* name; int level, strategy, filters; };
    // Level -2 lies outside zlib's range of -1 to 9 and marks the row that takes the kit's own
    // settings; its other two numbers are not read.
    const Candidate candidates[] = {
        {"kit-chosen", -2, 0, 0},
        {"z1-default-none", 1, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE},
        {"z1-default-sub", 1, Z_DEFAULT_STRATEGY, PNG_FILTER_SUB},
        {"z1-default-up", 1, Z_DEFAULT_STRATEGY, PNG_FILTER_UP},
        {"z1-default-paeth", 1, Z_DEFAULT_STRATEGY, PNG_FILTER_PAETH},
        {"z1-default-all", 1, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS},
        {"z1-rle-up", 1, Z_RLE, PNG_FILTER_UP},
        {"z1-rle-sub", 1, Z_RLE, PNG_FILTER_SUB},
        {"z1-rle-paeth", 1, Z_RLE, PNG_FILTER_PAETH},
        {"z2-default-up", 2, Z_DEFAULT_STRATEGY, PNG_FILTER_UP},
        {"z2-default-paeth", 2, Z_DEFAULT_STRATEGY, PNG_FILTER_PAETH},
        {"z2-default-sub", 2, Z_DEFAULT_STRATEGY, PNG_FILTER_SUB},
        {"z3-filtered-sub", 3, Z_FILTERED, PNG_FILTER_SUB},
        {"z4-default-sub", 4, Z_DEFAULT_STRATEGY, PNG_FILTER_SUB},
        {"z5-default-sub", 5, Z_DEFAULT_STRATEGY, PNG_FILTER_SUB},
        {"z3-default-up", 3, Z_DEFAULT_STRATEGY, PNG_FILTER_UP},
        {"z3-default-sub", 3, Z_DEFAULT_STRATEGY, PNG_FILTER_SUB},
        {"z3-default-paeth", 3, Z_DEFAULT_STRATEGY, PNG_FILTER_PAETH},
        {"z3-filtered-up", 3, Z_FILTERED, PNG_FILTER_UP},
        {"z4-default-up", 4, Z_DEFAULT_STRATEGY, PNG_FILTER_UP},
        {"z4-filtered-paeth", 4, Z_FILTERED, PNG_FILTER_PAETH},
        {"z6-default-all", 6, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS},
    };
    for (const Candidate& c : candidates) {
        mpng::Compression comp;
        if (c.level == -2) comp = mpng::screenshotCompression();
        else {
            comp.level = c.level;
            comp.strategy = c.strategy;
            comp.filters = c.filters;
        }
        const std::string name = std::string("save/") + c.name;
        // The lambda runs long after this pass of the loop has ended, so it holds comp and name by
        // value.
        benchmark::RegisterBenchmark(name.c_str(), [comp, name](benchmark::State& st) { kitSave(st, comp, name); })
            ->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    benchmark::RegisterBenchmark("save/libpng-defaults", [](benchmark::State& st) { libpngSave(st, "save/libpng-defaults"); })
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("save/qt-defaults", [](benchmark::State& st) { qtSave(st, "save/qt-defaults"); })
        ->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("load/kit", kitLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("load/libpng-defaults", libpngLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("load/qt", qtLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
