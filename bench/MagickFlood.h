#pragma once
// ImageMagick's flood fill of a 32-bit picture (B, G, R, X rows), the peer of the drawing
// layer's ExtFloodFill: the image is copied outside the timing, the fill is timed.
#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace bench_support {

inline void magickFloodFill(benchmark::State& st, const std::vector<uint32_t>& pixels, int w, int h, int x, int y)
{
    const Magick::Image base = [&] {
        Magick::Image img(static_cast<size_t>(w), static_cast<size_t>(h), "BGRA", Magick::CharPixel, pixels.data());
        img.type(Magick::TrueColorType);
        return img;
    }();
    for (auto _ : st) {
        st.PauseTiming();
        Magick::Image img(base);
        img.modifyImage();
        img.colorFuzz(0);
        st.ResumeTiming();
        img.floodFillColor(static_cast<size_t>(x), static_cast<size_t>(y), Magick::Color("red"));
        benchmark::DoNotOptimize(img.getConstPixels(0, 0, 1, 1));
    }
}

} // namespace bench_support
