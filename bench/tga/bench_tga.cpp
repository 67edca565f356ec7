// Reading TGA files (true colour raw and run-length, colour-mapped) of a screenshot-like
// 1920 x 1080 picture: the reader's decoder against ImageMagick's, in the same process.
#include "bench/MagickFiles.h"
#include "imaging/codec/TgaCodec.h"

// Prepares three TGA files in memory and times two decoders on the very same bytes, the codec's
// and ImageMagick's. Each file registers a pair of benchmarks with a common prefix, ending in
// /grabbo and /magick, and the shared reporter receives the results.
int main(int argc, char** argv)
{
    Magick::InitializeMagick(*argv);
    benchmark::Initialize(&argc, argv);
    struct File { const char* name; std::vector<uint8_t> bytes; };
    static std::vector<File> files;
    const int w = 1920, h = 1080;
    files.push_back({"tga24-raw", bench_support::magickFile("TGA", w, h, {{"compress", "None"}})});
    files.push_back({"tga24-rle", bench_support::magickFile("TGA", w, h, {{"compress", "RLE"}})});
    files.push_back({"tga8-map-rle", bench_support::magickFile("TGA", w, h, {{"compress", "RLE"}}, true)});
    // The lambdas keep references to the vector's elements, so all files must be added before this
    // loop: a later push_back could move them and leave the references dangling.
    for (const File& f : files) {
        const std::string g = f.name;
        benchmark::RegisterBenchmark((g + "/grabbo").c_str(), [&f](benchmark::State& st) {
            for (auto _ : st) {
                codec::TgaImage img = codec::decodeTga(f.bytes.data(), f.bytes.size());
                if (img.status != codec::TgaImage::Drawn) st.SkipWithError("not decoded");
                benchmark::DoNotOptimize(img.pixels.data());
            }
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((g + "/magick").c_str(), [&f](benchmark::State& st) {
            bench_support::magickRead(st, f.bytes, "TGA");
        })->Unit(benchmark::kMillisecond);
    }
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
