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
// normalised: exactly the separable factor of the 2-D blur.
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
    const auto mass = [&](long from, long to) {  // offsets k in [from, to]
        from = std::max<long>(from, -radius);
        to = std::min<long>(to, radius);
        return from > to ? 0.0 : prefix[to + radius + 1] - prefix[from + radius];
    };
    std::vector<double> profile(length, 0.0);
    if (first > last) return profile;
    // Beyond an edge the edge pixel repeats, so an interval touching an edge
    // extends without bound past it.
    const bool touches_start = first <= 0;
    const bool touches_end = last >= length - 1;
    for (int x = 0; x < length; ++x) {
        // Source pixel x - k lies in [first, last] for k in [x - last, x - first].
        const long k_low = touches_end ? std::numeric_limits<int>::min() : long{x} - last;
        const long k_high = touches_start ? std::numeric_limits<int>::max() : long{x} - first;
        profile[x] = mass(k_low, k_high);
    }
    return profile;
}

// The first and one-past-last index where `profile` is not zero.
std::pair<int, int> support(const std::vector<double>& profile) {
    int first = 0;
    int end = static_cast<int>(profile.size());
    while (first < end && profile[first] == 0.0) ++first;
    while (end > first && profile[end - 1] == 0.0) --end;
    return {first, end};
}

// Enlarges the inner inner_width x inner_height pixels of `padded`, which start
// at (margin, margin), to width x height (opaque RGBA) by bilinear
// interpolation at pixel centres. The margin supplies the samples beyond the
// inner edge, so nothing is clamped. REQUIRES: margin >= 1.
Image enlarge_bilinear(const Image& padded, int margin, int inner_width, int inner_height,
                       int width, int height) {
    const int channels = padded.channels();
    constexpr int ONE = 256;  // weights in 1/256
    std::vector<int> x0(width), wx(width);
    for (int x = 0; x < width; ++x) {
        const double u = (x + 0.5) * inner_width / width - 0.5 + margin;
        x0[x] = static_cast<int>(std::floor(u));
        wx[x] = static_cast<int>(std::lround((u - x0[x]) * ONE));
    }
    // Rows of `padded` interpolated across, scaled by ONE; two kept at a time.
    std::vector<std::int32_t> upper(static_cast<std::size_t>(width) * 3);
    std::vector<std::int32_t> lower(static_cast<std::size_t>(width) * 3);
    int upper_row = -1;
    int lower_row = -1;
    const auto widen = [&](int row, std::vector<std::int32_t>& out) {
        const std::uint8_t* in = padded.row(row);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* a = in + x0[x] * channels;
            const std::uint8_t* b = a + channels;
            for (int c = 0; c < 3; ++c) out[3 * x + c] = a[c] * (ONE - wx[x]) + b[c] * wx[x];
        }
    };

    Image out(width, height, 4);
    for (int y = 0; y < height; ++y) {
        const double v = (y + 0.5) * inner_height / height - 0.5 + margin;
        const int r0 = static_cast<int>(std::floor(v));
        const int wy = static_cast<int>(std::lround((v - r0) * ONE));
        if (upper_row != r0) {
            if (lower_row == r0) {
                std::swap(upper, lower);
                std::swap(upper_row, lower_row);
            } else {
                widen(r0, upper);
                upper_row = r0;
            }
        }
        if (lower_row != r0 + 1) {
            widen(r0 + 1, lower);
            lower_row = r0 + 1;
        }
        std::uint8_t* row = out.row(y);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const std::int32_t value =
                    upper[3 * x + c] * (ONE - wy) + lower[3 * x + c] * wy + ONE * ONE / 2;
                row[4 * x + c] = static_cast<std::uint8_t>(value >> 16);
            }
            row[4 * x + 3] = 255;
        }
    }
    return out;
}

// Copies `image` (RGB or RGBA) into `target` at (left, top) as opaque RGBA,
// each source pixel repeated `repeat_x` times across and `repeat_y` down.
void place(Image& target, const Image& image, int left, int top, int repeat_x = 1,
           int repeat_y = 1) {
    const int channels = image.channels();
    for (int y = 0; y < image.height() * repeat_y; ++y) {
        const std::uint8_t* in = image.row(y / repeat_y);
        std::uint8_t* out = target.pixel(left, top + y);
        for (int x = 0; x < image.width() * repeat_x; ++x) {
            std::memcpy(out + 4 * x, in + channels * (x / repeat_x), 3);
            out[4 * x + 3] = 255;
        }
    }
}

Image opaque_rgba(const Image& image) {
    Image out(image.width(), image.height(), 4);
    const int channels = image.channels();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* in = image.row(y);
        std::uint8_t* row = out.row(y);
        for (int x = 0; x < image.width(); ++x) {
            std::memcpy(row + 4 * x, in + channels * x, 3);
            row[4 * x + 3] = 255;
        }
    }
    return out;
}

}  // namespace

Image render_backdrop(const FrameLayout& layout, std::optional<PixelRect> skip) {
    const FrameTemplate& frame = *layout.frame;
    const Rgb backdrop = frame.backdrop;
    const int width = layout.framed_width;
    const int height = layout.framed_height;
    Image framed = Image::filled(width, height, 4, Rgba{backdrop.r, backdrop.g, backdrop.b, 255});
    const Corners rect = *layout.shadow_rect;
    const double sigma = *layout.shadow_blur;
    const std::vector<double> across = blurred_interval(width, rect.x0, rect.x1, sigma);
    const std::vector<double> down = blurred_interval(height, rect.y0, rect.y1, sigma);
    const auto [x_begin, x_end] = support(across);
    const auto [y_begin, y_end] = support(down);
    const double opacity = frame.shadow_color.a;
    const int ink[3] = {frame.shadow_color.r, frame.shadow_color.g, frame.shadow_color.b};
    const int base[3] = {backdrop.r, backdrop.g, backdrop.b};

    // The blurred layer holds the shadow colour at opacity round(A * px * py)
    // (its colour channels blur to the shadow colour itself); 'over' an opaque
    // backdrop that is a straight mix of the two colours.
    for (int y = y_begin; y < y_end; ++y) {
        const bool skipped_row = skip && y >= skip->top && y < skip->top + skip->height;
        std::uint8_t* row = framed.row(y);
        for (int x = x_begin; x < x_end; ++x) {
            if (skipped_row && x >= skip->left && x < skip->left + skip->width) {
                x = skip->left + skip->width - 1;
                continue;
            }
            const int a = rounded(opacity * (across[x] * down[y]));
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c) {
                row[4 * x + c] = static_cast<std::uint8_t>((ink[c] * a + base[c] * (255 - a) + 127) / 255);
            }
        }
    }
    return framed;
}

Image exact_blurred_background(const Image& photo, int width, int height, double sigma) {
    Image background = opaque_rgba(cover_fit(photo, width, height));
    gaussian_blur(background, sigma);
    return background;
}

Image render_blurred_background(const Image& photo, int width, int height, double sigma) {
    // At a reduction of sigma / 8 the blurred picture still has eight samples
    // per standard deviation: bilinear enlargement is then exact to well under
    // a level, and the reduced edge pixels differ too little to show.
    const int factor = std::max(1, static_cast<int>(sigma / 8.0));
    if (factor == 1) return exact_blurred_background(photo, width, height, sigma);
    const int small_width = (width + factor - 1) / factor;
    const int small_height = (height + factor - 1) / factor;
    // The enlargement's triangle kernel adds a variance of 1/6 of a small pixel
    // squared; take it off the blur so that the two together match sigma.
    const double scale = 0.5 * (static_cast<double>(width) / small_width +
                                static_cast<double>(height) / small_height);
    const double small_sigma =
        std::sqrt(std::max(0.25, sigma * sigma / (scale * scale) - 1.0 / 6.0));

    // Beyond its edges the full-size blur repeats the outermost full-size
    // pixels, whose detail is not averaged away across the edge. So the margin
    // repeats the cover fit's exact edge lines (reduced only along the edge),
    // not the reduced picture's outer pixels.
    const Region r = cover_region(photo.width(), photo.height(), width, height);
    const double dx = (r.x1 - r.x0) / width;   // one framed pixel, in photo pixels
    const double dy = (r.y1 - r.y0) / height;
    const int margin = static_cast<int>(std::ceil(4.0 * small_sigma)) + 2;
    Image padded(small_width + 2 * margin, small_height + 2 * margin, 4);
    const int right = margin + small_width;
    const int bottom = margin + small_height;
    place(padded, resample_region(photo, r, small_width, small_height), margin, margin);
    place(padded, resample_region(photo, {r.x0, r.y0, r.x0 + dx, r.y1}, 1, small_height), 0, margin,
          margin, 1);
    place(padded, resample_region(photo, {r.x1 - dx, r.y0, r.x1, r.y1}, 1, small_height), right,
          margin, margin, 1);
    place(padded, resample_region(photo, {r.x0, r.y0, r.x1, r.y0 + dy}, small_width, 1), margin, 0,
          1, margin);
    place(padded, resample_region(photo, {r.x0, r.y1 - dy, r.x1, r.y1}, small_width, 1), margin,
          bottom, 1, margin);
    place(padded, resample_region(photo, {r.x0, r.y0, r.x0 + dx, r.y0 + dy}, 1, 1), 0, 0, margin,
          margin);
    place(padded, resample_region(photo, {r.x1 - dx, r.y0, r.x1, r.y0 + dy}, 1, 1), right, 0,
          margin, margin);
    place(padded, resample_region(photo, {r.x0, r.y1 - dy, r.x0 + dx, r.y1}, 1, 1), 0, bottom,
          margin, margin);
    place(padded, resample_region(photo, {r.x1 - dx, r.y1 - dy, r.x1, r.y1}, 1, 1), right, bottom,
          margin, margin);
    gaussian_blur(padded, small_sigma);
    return enlarge_bilinear(padded, margin, small_width, small_height, width, height);
}

Image render_surroundings(const Image& photo, const FrameLayout& layout) {
    if (layout.frame->surroundings == Surroundings::backdrop) {
        // Backdrop templates have opaque paper: what lies under it is never seen.
        return render_backdrop(layout, PixelRect{layout.paper_x, layout.paper_y,
                                                 layout.paper_width, layout.paper_height});
    }
    return render_blurred_background(photo, layout.framed_width, layout.framed_height,
                                     *layout.background_blur);
}

}  // namespace ovanta
