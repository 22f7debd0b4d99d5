// The renderer's own share of a full-size frame, apart from decoding and
// encoding: for a 6000 x 4000 photo (framed 8581 x 5698 blurred, 6960 x 5560
// on a backdrop), the surroundings alone and the whole frame from the decoded
// photo to its last row, produced row by row as the encoder takes them.

#include <benchmark/benchmark.h>

#include <string>
#include <variant>
#include <vector>

#include "bench/bench_photo.h"
#include "framing/frame_assets.h"
#include "framing/frame_template.h"
#include "framing/layout.h"
#include "framing/render.h"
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

// Everything render_framed_image does after decoding, for one template: the
// automatic palette, the background's reduction, the elements with the
// shipped logo, and every framed row. The decoded photo is copied into fresh
// memory before each run, as a decode leaves it.
void BM_FramedRows(benchmark::State& state) {
    const FrameTemplate& frame = TEMPLATES[state.range(0)];
    state.SetLabel(std::string(frame.id));
    const FrameAssets assets = frame_assets(frame.id);
    RenderOptions options;
    options.choices.template_id = std::string(frame.id);
    photo();
    for (auto _ : state) {
        state.PauseTiming();
        Image decoded = photo().clone();
        state.ResumeTiming();
        PreparedFrame framed = prepare_decoded_photo(std::move(decoded),
                                                     "35mm  f/2.8  1/250  ISO100", options, assets);
        for (int y = 0; y < framed.height(); ++y) benchmark::DoNotOptimize(framed.row(y));
    }
}
BENCHMARK(BM_FramedRows)->DenseRange(0, std::size(TEMPLATES) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovanta
