// Dominant colours of a full-size photo. The shrink of the 24 MP photo to the
// 420 x 420 analysis size dominates; selection works on at most 64 colours.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "bench/bench_photo.h"
#include "palette/dominant_colors.h"
#include "pixels/image.h"

namespace ovanta {
namespace {

const Image& photo_like() {
    static const Image image = bench::photo_like(6000, 4000, 3);
    return image;
}

void BM_DominantColors24MP(benchmark::State& state) {
    const Image& image = photo_like();
    for (auto _ : state) {
        Palette palette = dominant_colors(image);
        benchmark::DoNotOptimize(palette.data());
    }
}
BENCHMARK(BM_DominantColors24MP)->Unit(benchmark::kMillisecond);

void BM_SelectDominantColors64(benchmark::State& state) {
    std::vector<ColorCandidate> colors;
    for (int i = 0; i < 64; ++i) {
        colors.push_back({100 + 37 * i, Rgb{static_cast<std::uint8_t>(i * 4),
                                            static_cast<std::uint8_t>(255 - i * 3),
                                            static_cast<std::uint8_t>((i * 53) % 256)}});
    }
    for (auto _ : state) {
        Palette palette = select_dominant_colors(colors);
        benchmark::DoNotOptimize(palette.data());
    }
}
BENCHMARK(BM_SelectDominantColors64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ovanta
