// Resampling, blur and quantisation at the sizes a 24 MP photo brings:
// the 420 x 420 palette sample, the blurred-background canvas, and the
// quantiser on that sample.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_photo.h"
#include "pixels/blur.h"
#include "pixels/image.h"
#include "pixels/quantize.h"
#include "pixels/resample.h"

namespace ovanta {
namespace {

// Built once on the first call and then shared; each benchmark calls it before its timed loop, so
// building the 24 MP photo is never timed.
const Image& photo_rgb() {
    static const Image image = bench::photo_like(6000, 4000, 3);
    return image;
}

void BM_ShrinkToFit420(benchmark::State& state) {
    const Image& source = photo_rgb();
    for (auto _ : state) {
        Image small = shrink_to_fit(source, 420, 420);
        // DoNotOptimize keeps the result observable, so the shrink cannot be optimised away.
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
// Three iterations only, since each run fills an 8600 x 5700 canvas of about 49 million pixels.
BENCHMARK(BM_CoverFitCanvas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GaussianBlur64Rgba(benchmark::State& state) {
    Image canvas = bench::photo_like(8600, 5700, 4);
    for (auto _ : state) {
        // The blur works in place, so each iteration blurs the previous result; ClobberMemory
        // keeps those writes from being discarded.
        gaussian_blur(canvas, 64.0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GaussianBlur64Rgba)->Unit(benchmark::kMillisecond)->Iterations(3);

// The blurred background at full canvas size, as a renderer that did not
// blur at low resolution would make it.
void BM_CoverFitThenBlur64Rgba(benchmark::State& state) {
    // Made outside the timed loop, so each iteration times the cover fit and the blur together.
    const Image rgba = bench::photo_like(6000, 4000, 4);
    for (auto _ : state) {
        Image canvas = cover_fit(rgba, 8600, 5700);
        gaussian_blur(canvas, 64.0);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_CoverFitThenBlur64Rgba)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GaussianBlurSigma(benchmark::State& state) {
    // The smaller 1400 x 1000 image keeps the widest sigma, 128, affordable; state.range(0)
    // carries each Arg value of 2, 16 and 128.
    Image image = bench::photo_like(1400, 1000, 4);
    const double sigma = static_cast<double>(state.range(0));
    for (auto _ : state) {
        gaussian_blur(image, sigma);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GaussianBlurSigma)->Arg(2)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_MedianCut64(benchmark::State& state) {
    // The 420 x 420 sample is made once, outside the loop, so only median_cut down to 64 colours
    // is timed.
    const Image sample = shrink_to_fit(photo_rgb(), 420, 420);
    for (auto _ : state) {
        benchmark::DoNotOptimize(median_cut(sample, 64));
    }
}
BENCHMARK(BM_MedianCut64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovanta
