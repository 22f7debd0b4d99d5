// The renderer's own share of a full-size frame, apart from decoding and
// encoding: the blurred background and the backdrop with its shadow for a
// 6000 x 4000 photo (framed 8600 x 5700 and 6960 x 5560), produced row by row
// as the encoder takes them.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_photo.h"
#include "framing/layout.h"
#include "framing/surroundings.h"

namespace ovanta {
namespace {

const Image& photo() {
    static const Image image = bench::photo_like(6000, 4000, 3);
    return image;
}

void BM_BlurredBackgroundRows(benchmark::State& state) {
    constexpr int WIDTH = 8600, HEIGHT = 5700;
    std::vector<std::uint8_t> row(WIDTH * 4);
    photo();  // made before the clock starts
    for (auto _ : state) {
        BlurredBackgroundRows rows(photo(), WIDTH, HEIGHT, 64);
        for (int y = 0; y < HEIGHT; ++y) rows.row(y, row.data(), ColumnSpan{});
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_BlurredBackgroundRows)->Unit(benchmark::kMillisecond);

void BM_BackdropRows(benchmark::State& state) {
    const FrameLayout layout = compute_layout(6000, 4000, "classic", std::nullopt);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(layout.framed_width) * 4);
    for (auto _ : state) {
        // As the renderer asks: nothing under the opaque paper.
        BackdropRows rows(std::get<BackdropLayout>(layout.surroundings), layout.framed_width,
                          layout.framed_height);
        for (int y = 0; y < layout.framed_height; ++y) {
            rows.row(y, row.data(), covered_columns(layout, y));
        }
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_BackdropRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovanta
