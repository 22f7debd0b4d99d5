#ifndef OVANTA_BENCH_BENCH_PHOTO_H_
#define OVANTA_BENCH_BENCH_PHOTO_H_

// The stand-in photo every benchmark works on: broad gradients and soft shapes
// with fine grain, so resampler, quantiser, encoder and decoder all meet the
// mix of smooth and busy areas a real photo has (a flat or purely synthetic
// pattern makes entropy coding and colour analysis look far too cheap).

#include <cmath>
#include <cstdint>
#include <vector>

#include "pixels/image.h"

namespace ovanta::bench {

inline Image photo_like(int width, int height, int channels) {
    Image image(width, height, channels);
    std::vector<double> wave_x(width), wave_y(height);
    for (int x = 0; x < width; ++x) wave_x[x] = std::sin(x * 0.0031) + 0.35 * std::sin(x * 0.047);
    for (int y = 0; y < height; ++y) wave_y[y] = std::cos(y * 0.0023) + 0.35 * std::sin(y * 0.061);
    std::uint32_t grain = 2463534242u;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.row(y);
        for (int x = 0; x < width; ++x, p += channels) {
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            const double noise = static_cast<double>(grain & 15) - 7.5;
            const double shape = 40.0 * wave_x[x] * wave_y[y];
            const double sky = y < height / 3 ? 40.0 * (1.0 - 3.0 * y / height) : 0.0;
            const double r = 90.0 + 100.0 * x / width + shape + noise - sky;
            const double g = 120.0 + 60.0 * y / height - shape * 0.5 + noise;
            const double b = 160.0 - 90.0 * x / width + shape * 0.3 + noise + sky;
            p[0] = static_cast<std::uint8_t>(std::fmin(255.0, std::fmax(0.0, r)));
            p[1] = static_cast<std::uint8_t>(std::fmin(255.0, std::fmax(0.0, g)));
            p[2] = static_cast<std::uint8_t>(std::fmin(255.0, std::fmax(0.0, b)));
            if (channels == 4) p[3] = 255;
        }
    }
    return image;
}

}  // namespace ovanta::bench

#endif  // OVANTA_BENCH_BENCH_PHOTO_H_
