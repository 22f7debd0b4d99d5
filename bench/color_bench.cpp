// Dominant colours of a full-size photo. The shrink of the 24 MP photo to the
// 420 x 420 analysis size dominates; selection works on at most 64 colours.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "color/dominant_colors.h"
#include "imaging/image.h"

namespace ovanta {
namespace {

// A 6000 x 4000 picture with the structure of a photo: a sky gradient over a
// darker ground, a few coloured shapes and fine sensor-like noise, so that
// the quantiser meets many distinct colours.
const Image& photo_like() {
    static const Image image = [] {
        constexpr int WIDTH = 6000, HEIGHT = 4000;
        Image out(WIDTH, HEIGHT, 3);
        std::uint32_t noise = 2463534242u;
        for (int y = 0; y < HEIGHT; ++y) {
            std::uint8_t* p = out.row(y);
            const double v = static_cast<double>(y) / HEIGHT;
            for (int x = 0; x < WIDTH; ++x, p += 3) {
                const double u = static_cast<double>(x) / WIDTH;
                double r, g, b;
                if (v < 0.55) {  // sky
                    r = 90 + 120 * v;
                    g = 150 + 80 * v;
                    b = 230 - 30 * v;
                } else {  // ground with a slow texture
                    const double t = 0.5 + 0.5 * std::sin(u * 37.0 + v * 11.0);
                    r = 60 + 50 * t;
                    g = 80 + 40 * t;
                    b = 40 + 20 * t;
                }
                const double dx = u - 0.3, dy = v - 0.6;
                if (dx * dx + dy * dy < 0.01) {  // a red coat
                    r = 200;
                    g = 40;
                    b = 40;
                }
                if (u > 0.7 && u < 0.85 && v > 0.35 && v < 0.8) {  // a white wall
                    r = g = b = 240;
                }
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                const int n = static_cast<int>(noise % 9) - 4;
                const auto clamp = [](double c) {
                    return static_cast<std::uint8_t>(c < 0 ? 0 : (c > 255 ? 255 : c));
                };
                p[0] = clamp(r + n);
                p[1] = clamp(g + n);
                p[2] = clamp(b + n);
            }
        }
        return out;
    }();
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
        colors.push_back({100 + 37 * i, Rgb{static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i * 3),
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
