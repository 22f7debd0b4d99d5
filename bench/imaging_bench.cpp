// Resampling, blur and quantisation at the sizes a 24 MP photo brings:
// the 420 x 420 palette sample, the blurred-background canvas, and the
// quantiser on that sample.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "imaging/blur.h"
#include "imaging/image.h"
#include "imaging/quantize.h"
#include "imaging/resample.h"

namespace ovanta {
namespace {

// A 24 MP photo stand-in: smooth gradients with some texture, so neither the
// resampler nor the quantiser meets a degenerate (flat) input.
Image photo(int width, int height, int channels) {
    Image image(width, height, channels);
    std::uint32_t seed = 7;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += channels) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 28);
            p[0] = static_cast<std::uint8_t>((x * 255 / width + noise) & 0xFF);
            p[1] = static_cast<std::uint8_t>((y * 255 / height + noise) & 0xFF);
            p[2] = static_cast<std::uint8_t>(((x ^ y) >> 4) & 0xFF);
            if (channels == 4) p[3] = 255;
        }
    }
    return image;
}

const Image& photo_rgb() {
    static const Image image = photo(6000, 4000, 3);
    return image;
}

void BM_ShrinkToFit420(benchmark::State& state) {
    const Image& source = photo_rgb();
    for (auto _ : state) {
        Image small = shrink_to_fit(source, 420, 420);
        benchmark::DoNotOptimize(small.data());
    }
}
BENCHMARK(BM_ShrinkToFit420)->Unit(benchmark::kMillisecond);

void BM_ShrinkToFit1200(benchmark::State& state) {
    const Image& source = photo_rgb();
    for (auto _ : state) {
        Image small = shrink_to_fit(source, 1200, 1200);
        benchmark::DoNotOptimize(small.data());
    }
}
BENCHMARK(BM_ShrinkToFit1200)->Unit(benchmark::kMillisecond);

void BM_CoverFitCanvas(benchmark::State& state) {
    const Image& source = photo_rgb();
    for (auto _ : state) {
        Image canvas = cover_fit(source, 8600, 5700);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_CoverFitCanvas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GaussianBlur64Rgba(benchmark::State& state) {
    Image canvas = photo(8600, 5700, 4);
    for (auto _ : state) {
        gaussian_blur(canvas, 64.0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GaussianBlur64Rgba)->Unit(benchmark::kMillisecond)->Iterations(3);

// The blurred background at full canvas size, as a renderer that did not
// blur at low resolution would make it.
void BM_CoverFitThenBlur64Rgba(benchmark::State& state) {
    const Image rgba = photo(6000, 4000, 4);
    for (auto _ : state) {
        Image canvas = cover_fit(rgba, 8600, 5700);
        gaussian_blur(canvas, 64.0);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_CoverFitThenBlur64Rgba)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GaussianBlurSigma(benchmark::State& state) {
    Image image = photo(1400, 1000, 4);
    const double sigma = static_cast<double>(state.range(0));
    for (auto _ : state) {
        gaussian_blur(image, sigma);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GaussianBlurSigma)->Arg(2)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_MedianCut64(benchmark::State& state) {
    const Image sample = shrink_to_fit(photo_rgb(), 420, 420);
    for (auto _ : state) {
        benchmark::DoNotOptimize(median_cut(sample, 64));
    }
}
BENCHMARK(BM_MedianCut64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovanta
