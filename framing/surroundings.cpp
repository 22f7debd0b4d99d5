#include "framing/surroundings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/blur.h"
#include "imaging/resample.h"
#include "imaging/rounding.h"

namespace ovanta {
namespace {

// The Gaussian blur (standard deviation sigma, edges copied beyond the border)
// of the indicator of [first, last] on a line of `length` pixels, sampled at
// every pixel. The kernel is the sampled Gaussian, cut at 4 sigma and
// normalised, so it is exactly the separable factor of the 2-D blur.
std::vector<double> blurred_interval(int length, int first, int last, double sigma) {
    const int radius = std::max(1, static_cast<int>(std::ceil(4.0 * sigma)));
    std::vector<double> kernel(2 * radius + 1);
    double total = 0.0;
    for (int k = -radius; k <= radius; ++k) {
        kernel[k + radius] = std::exp(-(static_cast<double>(k) * k) / (2.0 * sigma * sigma));
        total += kernel[k + radius];
    }
    // Prefix sums of the kernel make each sample O(1): the weight of the
    // indicator at x is the kernel mass over the offsets that land inside it.
    std::vector<double> prefix(kernel.size() + 1, 0.0);
    for (std::size_t i = 0; i < kernel.size(); ++i) prefix[i + 1] = prefix[i] + kernel[i] / total;
    const auto mass = [&](int from, int to) {  // offsets k in [from, to]
        from = std::max(from, -radius);
        to = std::min(to, radius);
        return from > to ? 0.0 : prefix[to + radius + 1] - prefix[from + radius];
    };
    const bool touches_start = first <= 0;
    const bool touches_end = last >= length - 1;
    std::vector<double> profile(length);
    for (int x = 0; x < length; ++x) {
        // Source pixel x - k lies in [first, last] for k in [x - last, x - first];
        // beyond the edges the edge pixel repeats, which widens the interval when
        // it touches an edge.
        const int k_low = touches_end ? std::numeric_limits<int>::min() / 2 : x - last;
        const int k_high = touches_start ? std::numeric_limits<int>::max() / 2 : x - first;
        profile[x] = (first > last) ? 0.0 : mass(k_low, k_high);
    }
    return profile;
}

}  // namespace

Image render_backdrop(const FrameLayout& layout) {
    const FrameTemplate& frame = *layout.frame;
    const Rgb backdrop = frame.backdrop;
    Image framed = Image::filled(layout.framed_width, layout.framed_height, 4,
                                 Rgba{backdrop.r, backdrop.g, backdrop.b, 255});
    const Corners rect = *layout.shadow_rect;
    const double sigma = *layout.shadow_blur;
    const std::vector<double> across = blurred_interval(layout.framed_width, rect.x0, rect.x1, sigma);
    const std::vector<double> down = blurred_interval(layout.framed_height, rect.y0, rect.y1, sigma);
    const double opacity = frame.shadow_color.a;
    const std::uint8_t ink[3] = {frame.shadow_color.r, frame.shadow_color.g, frame.shadow_color.b};
    const std::uint8_t base[3] = {backdrop.r, backdrop.g, backdrop.b};

    // The blurred layer holds the shadow colour at opacity round(A * px * py);
    // 'over' an opaque backdrop that is a straight mix of the two colours.
    std::vector<int> alpha(layout.framed_width);
    for (int y = 0; y < layout.framed_height; ++y) {
        if (down[y] == 0.0) continue;
        int first = -1;
        int last = -1;
        for (int x = 0; x < layout.framed_width; ++x) {
            alpha[x] = rounded(opacity * (across[x] * down[y]));
            if (alpha[x] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        std::uint8_t* row = framed.row(y);
        for (int x = first; first >= 0 && x <= last; ++x) {
            const int a = alpha[x];
            for (int c = 0; c < 3; ++c) {
                row[4 * x + c] =
                    static_cast<std::uint8_t>((ink[c] * a + base[c] * (255 - a) + 127) / 255);
            }
        }
    }
    return framed;
}

Image render_blurred_background(const Image& photo, int width, int height, double sigma) {
    Image cover = cover_fit(photo, width, height);
    Image background(width, height, 4);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = cover.row(y);
        std::uint8_t* out = background.row(y);
        const int channels = cover.channels();
        for (int x = 0; x < width; ++x) {
            out[4 * x] = in[channels * x];
            out[4 * x + 1] = in[channels * x + 1];
            out[4 * x + 2] = in[channels * x + 2];
            out[4 * x + 3] = 255;
        }
    }
    cover = Image();
    gaussian_blur(background, sigma);
    return background;
}

Image render_surroundings(const Image& photo, const FrameLayout& layout) {
    if (layout.frame->surroundings == Surroundings::backdrop) return render_backdrop(layout);
    return render_blurred_background(photo, layout.framed_width, layout.framed_height,
                                     *layout.background_blur);
}

}  // namespace ovanta
