#pragma once
// Files of the screenshot-like picture in a format ImageMagick writes, and a reporter that
// prints each reader's time against ImageMagick's.
#include "bench/ScreenshotPicture.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace bench_support {

// The picture (scaled down to w x h) written by ImageMagick with the given options.
inline std::vector<uint8_t> magickFile(const char* magick, int w, int h, const std::map<std::string, std::string>& opts = {},
                                       bool palette = false)
{
    const std::vector<uint32_t> px = screenshotPicture(w, h);
    std::vector<uint8_t> rgb(px.size() * 3);
    for (std::size_t i = 0; i < px.size(); ++i) {
        rgb[3 * i] = static_cast<uint8_t>(px[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(px[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(px[i]);
    }
    Magick::Image img(static_cast<std::size_t>(w), static_cast<std::size_t>(h), "RGB", Magick::CharPixel, rgb.data());
    if (palette) {
        img.quantizeColors(256);
        img.quantizeDither(false);
        img.quantize();
        img.type(Magick::PaletteType);
    }
    for (const auto& [k, v] : opts) {
        if (k == "compress") img.compressType(v == "RLE" ? Magick::RLECompression : Magick::NoCompression);
        else img.defineValue(magick, k, v);
    }
    img.magick(magick);
    Magick::Blob blob;
    img.write(&blob);
    const auto* d = static_cast<const uint8_t*>(blob.data());
    return std::vector<uint8_t>(d, d + blob.length());
}

// Prints, after the runs, each benchmark's time against the ImageMagick one of its group
// (names "<group>/grabbo" and "<group>/magick").
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) {
                std::string name = r.benchmark_name();
                times_[name.substr(0, name.find("/iterations"))] = r.GetAdjustedRealTime();
            }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %10s %10s %12s\n", "file", "grabbo ms", "magick ms", "grabbo/magick");
        for (const auto& [name, t] : times_) {
            const auto slash = name.rfind('/');
            if (name.substr(slash + 1) != "grabbo") continue;
            const std::string group = name.substr(0, slash);
            const auto m = times_.find(group + "/magick");
            if (m == times_.end()) continue;
            std::printf("%-28s %10.2f %10.2f %12.3f\n", group.c_str(), t, m->second, t / m->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

inline void magickRead(benchmark::State& st, const std::vector<uint8_t>& file, const char* magick)
{
    for (auto _ : st) {
        Magick::Blob blob(file.data(), file.size());
        Magick::Image img;
        img.magick(magick);
        img.read(blob);
        benchmark::DoNotOptimize(img.getConstPixels(0, 0, 1, 1));
    }
}

// Times `op` on ImageMagick's picture `base`: each run on a copy with pixels of its own (as
// ours has), the copy made outside the timing.
inline void magickOnCopies(benchmark::State& st, const Magick::Image& base, const std::function<void(Magick::Image&)>& op)
{
    for (auto _ : st) {
        st.PauseTiming();
        Magick::Image img = base;
        img.modifyImage();
        st.ResumeTiming();
        op(img);
        benchmark::DoNotOptimize(img);
    }
}

} // namespace bench_support
