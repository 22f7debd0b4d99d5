/*
 * Checks gaussian_blur against a slow separable convolution in double precision, run on a
 * generated picture with gradients, hard edges, a transparent region and noise. The helpers build
 * the source, compute the reference blur and measure the largest per-byte difference. The main
 * test allows 2 levels across RGB and RGBA images, extreme sigmas, and one-row, one-column and
 * one-pixel images. Further tests require flat images to come back exactly, and an image to stay
 * untouched for a non-positive or NaN sigma or when it is empty.
 */
#include "pixels/blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace ovanta {
namespace {

// A photo-like test picture: a diagonal gradient, hard-edged blocks of full
// contrast (including a one-pixel line and a block touching the border), and
// deterministic noise of +-40 levels over the lower half.
Image photo_like(int width, int height, int channels) {
    Image image(width, height, channels);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            // max(1, size - 1) keeps one-pixel-wide or one-pixel-tall images from dividing by
            // zero; alpha starts opaque.
            int v[4] = {x * 255 / std::max(1, width - 1), (x + y) * 255 / (width + height),
                        255 - y * 255 / std::max(1, height - 1), 255};
            if (x > width / 4 && x < width / 2 && y > height / 5 && y < height / 2) {
                v[0] = 255, v[1] = 0, v[2] = 0;
            }
            if (x < width / 6 && y > height * 2 / 3) v[0] = v[1] = v[2] = 0;  // on the border
            if (x == width * 3 / 4) v[0] = v[1] = v[2] = 255;                 // thin line
            // The reference blurs alpha like the colour channels, without weighting colours by it,
            // so this transparent corner makes gaussian_blur match that plain per-channel
            // treatment.
            if (x > width / 2 && y < height / 3) v[3] = 0;                    // see-through corner
            if (y > height / 2) {
                for (int c = 0; c < 4; ++c) {
                    // A fixed-seed linear congruential step; the top byte modulo 81, minus 40,
                    // gives noise from -40 to +40. The seed advances for four channels even when
                    // only three are stored.
                    seed = seed * 1664525u + 1013904223u;
                    v[c] = std::clamp(v[c] + static_cast<int>(seed >> 24) % 81 - 40, 0, 255);
                }
            }
            for (int c = 0; c < channels; ++c) p[c] = static_cast<std::uint8_t>(v[c]);
        }
    }
    return image;
}

// Direct convolution with the sampled Gaussian truncated at 4 sigma and
// normalised, pixels beyond an edge repeating the edge, all in double.
Image reference_blur(const Image& image, double sigma) {
    // The radius is ceil(4 sigma), so sigma 1.5 gives radius 6 and 13 taps. Dividing by the sum
    // makes the weights add to 1, so a flat image stays flat.
    const int radius = static_cast<int>(std::ceil(4.0 * sigma));
    std::vector<double> kernel(2 * radius + 1);
    double total = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = std::exp(-(i * i) / (2.0 * sigma * sigma));
        total += kernel[i + radius];
    }
    for (double& k : kernel) k /= total;

    const int w = image.width(), h = image.height(), ch = image.channels();
    // The horizontal pass keeps unrounded doubles, so the result is rounded once, with lround,
    // after the vertical pass.
    std::vector<double> rows(static_cast<std::size_t>(w) * h * ch);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < ch; ++c) {
                double s = 0.0;
                for (int i = -radius; i <= radius; ++i) {
                    // Clamping the sample index repeats the edge pixel, which also handles radii
                    // wider than the image, such as sigma 400 on a 61-pixel width.
                    s += kernel[i + radius] * image.pixel(std::clamp(x + i, 0, w - 1), y)[c];
                }
                rows[(static_cast<std::size_t>(y) * w + x) * ch + c] = s;
            }
        }
    }
    Image out(w, h, ch);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < ch; ++c) {
                double s = 0.0;
                for (int i = -radius; i <= radius; ++i) {
                    const int sy = std::clamp(y + i, 0, h - 1);
                    s += kernel[i + radius] * rows[(static_cast<std::size_t>(sy) * w + x) * ch + c];
                }
                out.pixel(x, y)[c] = static_cast<std::uint8_t>(std::lround(s));
            }
        }
    }
    return out;
}

int max_difference(const Image& a, const Image& b) {
    int worst = 0;
    // Compares raw bytes, so both images must share width, height and channel count.
    for (std::size_t i = 0; i < a.size_bytes(); ++i) {
        worst = std::max(worst, std::abs(a.data()[i] - b.data()[i]));
    }
    return worst;
}

struct BlurCase {
    const char* name;
    int width, height, channels;
    double sigma;
};

TEST(GaussianBlur, StaysWithinTwoLevelsOfTheExactGaussian) {
    // Sizes are chosen so that neither the column strips nor the row bands
    // divide them evenly.
    const BlurCase cases[] = {
        {"rgba sigma 1.5", 131, 97, 4, 1.5},
        {"rgba sigma 8", 131, 97, 4, 8.0},
        {"rgba sigma 14", 131, 97, 4, 14.0},
        {"rgba sigma 64, wider than the image", 131, 97, 4, 64.0},
        {"rgba sigma 150", 131, 97, 4, 150.0},
        {"rgb sigma 400", 61, 43, 3, 400.0},
        {"rgb sigma 0.8", 75, 51, 3, 0.8},
        {"rgb sigma 3.3", 75, 51, 3, 3.3},
        {"rgb sigma 20", 75, 51, 3, 20.0},
        {"one row", 90, 1, 4, 5.0},
        {"one column", 1, 70, 3, 5.0},
        {"single pixel", 1, 1, 4, 30.0},
    };
    for (const BlurCase& c : cases) {
        const Image source = photo_like(c.width, c.height, c.channels);
        Image blurred = source.clone();
        gaussian_blur(blurred, c.sigma);
        // The reference is built from the untouched source, since gaussian_blur works in place on
        // the clone.
        EXPECT_LE(max_difference(blurred, reference_blur(source, c.sigma)), 2) << c.name;
    }
}

TEST(GaussianBlur, FlatImageStaysFlat) {
    const Rgba value{3, 128, 254, 77};
    Image image = Image::filled(70, 45, 4, value);
    gaussian_blur(image, 25.0);
    // A flat image must come back exactly, with no rounding drift in any channel.
    EXPECT_EQ(max_difference(image, Image::filled(70, 45, 4, value)), 0);
}

TEST(GaussianBlur, SigmaOfZeroOrLessLeavesTheImageAlone) {
    const double sigmas[] = {0.0, -3.0, std::nan("")};
    for (const double sigma : sigmas) {
        const Image source = photo_like(40, 30, 3);
        Image image = source.clone();
        gaussian_blur(image, sigma);
        EXPECT_EQ(max_difference(image, source), 0) << sigma;
    }
    // A default-constructed image is empty and must stay so after blurring.
    Image empty;
    gaussian_blur(empty, 4.0);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace ovanta
