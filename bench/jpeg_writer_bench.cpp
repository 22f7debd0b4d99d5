// Encoding the full-size framed image is one of the two irreducible costs of a
// framed photo. This measures write_jpeg on an 8600 x 5700 RGBA canvas (the
// size of a framed 24 MP photo) so that it can be set beside libjpeg-turbo's
// own `cjpeg -quality 95 -sample 1x1` on the same pixels: decode the file this
// writes with `djpeg -ppm` and time cjpeg on the result.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "bench/bench_photo.h"
#include "formats/jpeg_writer.h"
#include "pixels/image.h"

namespace {

constexpr int WIDTH = 8600;
constexpr int HEIGHT = 5700;

const ovanta::Image& photo_like_canvas() {
    static const ovanta::Image canvas = ovanta::bench::photo_like(WIDTH, HEIGHT, 4);
    return canvas;
}

void BM_WriteJpegFramedSize(benchmark::State& state) {
    const ovanta::Image& canvas = photo_like_canvas();
    const std::vector<std::uint8_t> exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "ovanta-bench-framed.jpg";
    for (auto _ : state) {
        ovanta::write_jpeg(path, canvas, exif);
    }
    state.counters["megapixels"] = WIDTH * HEIGHT / 1e6;
    state.counters["output_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_WriteJpegFramedSize)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
