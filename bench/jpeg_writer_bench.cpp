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

#include "imaging/image.h"
#include "imaging/jpeg_writer.h"

namespace {

constexpr int WIDTH = 8600;
constexpr int HEIGHT = 5700;

// Photo-like content: broad gradients and soft shapes with fine grain, so the
// encoder sees the mix of smooth and busy blocks a real photo gives it (a flat
// image would make the entropy coder look far too fast).
const ovanta::Image& photo_like_canvas() {
    static const ovanta::Image canvas = [] {
        ovanta::Image image(WIDTH, HEIGHT, 4);
        std::vector<double> wave_x(WIDTH), wave_y(HEIGHT);
        for (int x = 0; x < WIDTH; ++x) wave_x[x] = std::sin(x * 0.0031) + 0.35 * std::sin(x * 0.047);
        for (int y = 0; y < HEIGHT; ++y) wave_y[y] = std::cos(y * 0.0023) + 0.35 * std::sin(y * 0.061);
        std::uint32_t grain = 2463534242u;
        for (int y = 0; y < HEIGHT; ++y) {
            std::uint8_t* p = image.row(y);
            for (int x = 0; x < WIDTH; ++x, p += 4) {
                grain ^= grain << 13;
                grain ^= grain >> 17;
                grain ^= grain << 5;
                const double noise = static_cast<double>(grain & 15) - 7.5;
                const double shape = 40.0 * wave_x[x] * wave_y[y];
                const double r = 90.0 + 100.0 * x / WIDTH + shape + noise;
                const double g = 120.0 + 60.0 * y / HEIGHT - shape * 0.5 + noise;
                const double b = 160.0 - 90.0 * x / WIDTH + shape * 0.3 + noise;
                p[0] = static_cast<std::uint8_t>(std::fmin(255.0, std::fmax(0.0, r)));
                p[1] = static_cast<std::uint8_t>(std::fmin(255.0, std::fmax(0.0, g)));
                p[2] = static_cast<std::uint8_t>(std::fmin(255.0, std::fmax(0.0, b)));
                p[3] = 255;
            }
        }
        return image;
    }();
    return canvas;
}

void BM_WriteJpegFramedSize(benchmark::State& state) {
    const ovanta::Image& canvas = photo_like_canvas();
    const std::vector<std::uint8_t> exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "ovanta-bench-framed.jpg";
    for (auto _ : state) {
        ovanta::write_jpeg(path, canvas, exif);
    }
    state.counters["megapixels"] = WIDTH * HEIGHT / 1e6;
    state.counters["output_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_WriteJpegFramedSize)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
