// Reading PCX files (24-bit three-plane and 8-bit with palette) of a screenshot-like
// 1920 x 1080 picture: the reader's decoder against ImageMagick's, in the same process.
#include "bench/MagickFiles.h"
#include "imaging/codec/PcxCodec.h"

// Encodes one picture as two PCX files in memory, then times both decoders on the same bytes, so
// no disk access is measured. Each file gives a grabbo and a magick benchmark whose names share
// the part before the slash. The registered lambdas run later, inside RunSpecifiedBenchmarks,
// after the loop that created them has ended.
int main(int argc, char** argv)
{
    Magick::InitializeMagick(*argv);
    benchmark::Initialize(&argc, argv);
    struct File { const char* name; std::vector<uint8_t> bytes; };
    // Filled completely before the loop below takes references to its elements; a later push_back
    // could move them and leave the lambdas dangling.
    static std::vector<File> files;
    const int w = 1920, h = 1080;
    files.push_back({"pcx24", bench_support::magickFile("PCX", w, h)});
    files.push_back({"pcx8", bench_support::magickFile("PCX", w, h, {}, true)});
    for (const File& f : files) {
        const std::string g = f.name;
        benchmark::RegisterBenchmark((g + "/grabbo").c_str(), [&f](benchmark::State& st) {
            for (auto _ : st) {
                codec::PcxImage img = codec::decodePcx(f.bytes.data(), f.bytes.size());
                if (img.status != codec::PcxImage::Ok) st.SkipWithError("not decoded");
                benchmark::DoNotOptimize(img.bgrx.data());
                benchmark::DoNotOptimize(img.indexes.data());
            }
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((g + "/magick").c_str(), [&f](benchmark::State& st) {
            bench_support::magickRead(st, f.bytes, "PCX");
        })->Unit(benchmark::kMillisecond);
    }
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
