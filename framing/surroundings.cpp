#include "framing/surroundings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

#include "imaging/blur.h"
#include "imaging/pixel_loops.h"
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

// out[i] = upper[i] and lower[i] mixed by wy / 256, for i in [begin, end):
// one flat loop over every channel that vectorises.
OVANTA_PIXEL_LOOP void blend_rows(const std::int32_t* upper, const std::int32_t* lower,
                                  std::int32_t wy, std::uint8_t* out, std::size_t begin,
                                  std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        out[i] = static_cast<std::uint8_t>((upper[i] * (256 - wy) + lower[i] * wy + 32768) >> 16);
    }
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

BackdropRows::BackdropRows(const FrameLayout& layout, std::optional<PixelRect> skip)
    : width_(layout.framed_width), skip_(skip) {
    const FrameTemplate& frame = *layout.frame;
    const Rgb backdrop = frame.backdrop;
    const Corners rect = *layout.shadow_rect;
    const double sigma = *layout.shadow_blur;
    across_ = blurred_interval(layout.framed_width, rect.x0, rect.x1, sigma);
    down_ = blurred_interval(layout.framed_height, rect.y0, rect.y1, sigma);
    std::tie(x_begin_, x_end_) = support(across_);
    plain_row_.resize(static_cast<std::size_t>(width_) * 4);
    for (int x = 0; x < width_; ++x) {
        plain_row_[4 * x] = backdrop.r;
        plain_row_[4 * x + 1] = backdrop.g;
        plain_row_[4 * x + 2] = backdrop.b;
        plain_row_[4 * x + 3] = 255;
    }
    opacity_ = frame.shadow_color.a;
    ink_ = {frame.shadow_color.r, frame.shadow_color.g, frame.shadow_color.b};
    base_ = {backdrop.r, backdrop.g, backdrop.b};
}

void BackdropRows::row(int y, std::uint8_t* out) const {
    std::memcpy(out, plain_row_.data(), plain_row_.size());
    if (down_[y] == 0.0) return;
    const bool skipped_row = skip_ && y >= skip_->top && y < skip_->top + skip_->height;
    // The blurred layer holds the shadow colour at opacity round(A * px * py)
    // (its colour channels blur to the shadow colour itself); 'over' an opaque
    // backdrop that is a straight mix of the two colours.
    for (int x = x_begin_; x < x_end_; ++x) {
        if (skipped_row && x >= skip_->left && x < skip_->left + skip_->width) {
            x = skip_->left + skip_->width - 1;
            continue;
        }
        const int a = rounded(opacity_ * (across_[x] * down_[y]));
        if (a == 0) continue;
        for (int c = 0; c < 3; ++c) {
            out[4 * x + c] =
                static_cast<std::uint8_t>((ink_[c] * a + base_[c] * (255 - a) + 127) / 255);
        }
    }
}

BlurredBackgroundRows::BlurredBackgroundRows(const Image& photo, int width, int height,
                                             double sigma)
    : width_(width), height_(height) {
    // At a reduction of sigma / 8 the blurred picture still has eight samples
    // per standard deviation: bilinear enlargement is then exact to well under
    // a level, and the reduced edge pixels differ too little to show.
    const int factor = std::max(1, static_cast<int>(sigma / 8.0));
    if (factor == 1) {
        // Nothing to gain: blur at full size, and hand its rows out as they are.
        padded_ = exact_blurred_background(photo, width, height, sigma);
        inner_width_ = width;
        inner_height_ = height;
        return;
    }
    inner_width_ = (width + factor - 1) / factor;
    inner_height_ = (height + factor - 1) / factor;
    // The enlargement's triangle kernel adds a variance of 1/6 of a small pixel
    // squared; take it off the blur so that the two together match sigma.
    const double scale = 0.5 * (static_cast<double>(width) / inner_width_ +
                                static_cast<double>(height) / inner_height_);
    const double small_sigma =
        std::sqrt(std::max(0.25, sigma * sigma / (scale * scale) - 1.0 / 6.0));

    // Beyond its edges the full-size blur repeats the outermost full-size
    // pixels, whose detail is not averaged away across the edge. So the margin
    // repeats the cover fit's exact edge lines (reduced only along the edge),
    // not the reduced picture's outer pixels.
    const Region r = cover_region(photo.width(), photo.height(), width, height);
    const double dx = (r.x1 - r.x0) / width;  // one framed pixel, in photo pixels
    const double dy = (r.y1 - r.y0) / height;
    const int m = static_cast<int>(std::ceil(4.0 * small_sigma)) + 2;
    const int sw = inner_width_;
    const int sh = inner_height_;
    margin_ = m;
    padded_ = Image(sw + 2 * m, sh + 2 * m, 4);
    const int right = m + sw;
    const int bottom = m + sh;
    // The reduced picture is blurred by eight of its pixels next, so one
    // source sample per pixel is plenty for its Lanczos pass.
    place(padded_, resample_region(photo, r, sw, sh, 1), m, m);
    place(padded_, resample_region(photo, {r.x0, r.y0, r.x0 + dx, r.y1}, 1, sh), 0, m, m, 1);
    place(padded_, resample_region(photo, {r.x1 - dx, r.y0, r.x1, r.y1}, 1, sh), right, m, m, 1);
    place(padded_, resample_region(photo, {r.x0, r.y0, r.x1, r.y0 + dy}, sw, 1), m, 0, 1, m);
    place(padded_, resample_region(photo, {r.x0, r.y1 - dy, r.x1, r.y1}, sw, 1), m, bottom, 1, m);
    place(padded_, resample_region(photo, {r.x0, r.y0, r.x0 + dx, r.y0 + dy}, 1, 1), 0, 0, m, m);
    place(padded_, resample_region(photo, {r.x1 - dx, r.y0, r.x1, r.y0 + dy}, 1, 1), right, 0, m, m);
    place(padded_, resample_region(photo, {r.x0, r.y1 - dy, r.x0 + dx, r.y1}, 1, 1), 0, bottom, m, m);
    place(padded_, resample_region(photo, {r.x1 - dx, r.y1 - dy, r.x1, r.y1}, 1, 1), right, bottom,
          m, m);
    gaussian_blur(padded_, small_sigma);

    x0_.resize(width);
    wx_.resize(width);
    for (int x = 0; x < width; ++x) {
        const double u = (x + 0.5) * inner_width_ / width - 0.5 + margin_;
        x0_[x] = static_cast<int>(std::floor(u));
        wx_[x] = static_cast<int>(std::lround((u - x0_[x]) * ONE));
    }
    upper_.resize(static_cast<std::size_t>(width) * 4);
    lower_.resize(static_cast<std::size_t>(width) * 4);
}

void BlurredBackgroundRows::widen(int padded_row, std::vector<std::int32_t>& out) const {
    const std::uint8_t* in = padded_.row(padded_row);
    for (int x = 0; x < width_; ++x) {
        const std::uint8_t* a = in + x0_[x] * 4;
        const std::uint8_t* b = a + 4;
        for (int c = 0; c < 4; ++c) out[4 * x + c] = a[c] * (ONE - wx_[x]) + b[c] * wx_[x];
    }
}

void BlurredBackgroundRows::row(int y, std::uint8_t* out, int skip_begin, int skip_end) {
    if (margin_ == 0) {
        std::memcpy(out, padded_.row(y), padded_.stride());
        return;
    }
    // Bilinear between two rows of the reduced picture, each first
    // interpolated across; rows come in order, so each is widened once.
    const double v = (y + 0.5) * inner_height_ / height_ - 0.5 + margin_;
    const int r0 = static_cast<int>(std::floor(v));
    const std::int32_t wy = static_cast<std::int32_t>(std::lround((v - r0) * ONE));
    if (upper_row_ != r0) {
        if (lower_row_ == r0) {
            std::swap(upper_, lower_);
            std::swap(upper_row_, lower_row_);
        } else {
            widen(r0, upper_);
            upper_row_ = r0;
        }
    }
    if (lower_row_ != r0 + 1) {
        widen(r0 + 1, lower_);
        lower_row_ = r0 + 1;
    }
    // One flat loop over every channel (the padded picture is opaque, so the
    // opacity lanes come out 255) lets the compiler vectorise it.
    skip_begin = std::clamp(skip_begin, 0, width_);
    skip_end = std::clamp(skip_end, skip_begin, width_);
    blend_rows(upper_.data(), lower_.data(), wy, out, 0, std::size_t{4} * skip_begin);
    blend_rows(upper_.data(), lower_.data(), wy, out, std::size_t{4} * skip_end,
               std::size_t{4} * width_);
}

Image render_backdrop(const FrameLayout& layout, std::optional<PixelRect> skip) {
    const BackdropRows rows(layout, skip);
    Image framed(layout.framed_width, layout.framed_height, 4);
    for (int y = 0; y < layout.framed_height; ++y) rows.row(y, framed.row(y));
    return framed;
}

Image exact_blurred_background(const Image& photo, int width, int height, double sigma) {
    Image background = opaque_rgba(cover_fit(photo, width, height));
    gaussian_blur(background, sigma);
    return background;
}

Image render_blurred_background(const Image& photo, int width, int height, double sigma) {
    BlurredBackgroundRows rows(photo, width, height, sigma);
    Image background(width, height, 4);
    for (int y = 0; y < height; ++y) rows.row(y, background.row(y), 0, 0);
    return background;
}

}  // namespace ovanta
