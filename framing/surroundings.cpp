#include "framing/surroundings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "core/rounding.h"
#include "pixels/blur.h"
#include "pixels/pixel_loops.h"
#include "pixels/resample.h"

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

// out[i] = the upper and lower rows mixed by wy / 256 and rounded, for i in
// [begin, end), from base = upper x 256 + 32768 and delta = lower - upper:
// upper x (256 - wy) + lower x wy is base - 32768 + delta x wy, never
// negative. One flat loop over every channel that vectorises.
OVANTA_PIXEL_LOOP void blend_rows(const std::int32_t* __restrict base,
                                  const std::int32_t* __restrict delta, std::int32_t wy,
                                  std::uint8_t* __restrict out, std::size_t begin,
                                  std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        out[i] = static_cast<std::uint8_t>((base[i] + delta[i] * wy) >> 16);
    }
}

// The base and delta of blend_rows for lanes [begin, end).
OVANTA_PIXEL_LOOP void pair_rows(const std::int32_t* __restrict upper,
                                 const std::int32_t* __restrict lower,
                                 std::int32_t* __restrict base, std::int32_t* __restrict delta,
                                 std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        base[i] = upper[i] * 256 + 32768;
        delta[i] = lower[i] - upper[i];
    }
}

// Pixels [from, to) of a reduced RGB row interpolated across: each output
// pixel mixes source pixels x0[x] and x0[x] + 1 by wx[x] / 256.
OVANTA_PIXEL_LOOP void widen_span(const std::uint8_t* __restrict in, const int* __restrict x0,
                                  const int* __restrict wx, std::int32_t* __restrict out, int from,
                                  int to) {
    for (int x = from; x < to; ++x) {
        const std::uint8_t* a = in + 3 * x0[x];
        const std::int32_t w = wx[x];
        for (int c = 0; c < 3; ++c) out[3 * x + c] = a[c] * (256 - w) + a[3 + c] * w;
    }
}

// The shadow layer's opacity round(opacity x across[x] x down) laid 'over' an
// opaque base colour, for pixels [from, to): a straight mix of ink and base.
// x / 255 of a whole x never ends in one half, so rounding half up is exact.
OVANTA_PIXEL_LOOP void shade_span(const double* __restrict across, double down, double opacity,
                                  const int* __restrict ink, const int* __restrict base,
                                  std::uint8_t* __restrict out, int from, int to) {
    for (int x = from; x < to; ++x) {
        const int a = static_cast<int>(std::nearbyint(opacity * (across[x] * down)));
        for (int c = 0; c < 3; ++c) {
            out[3 * x + c] =
                static_cast<std::uint8_t>((ink[c] * a + base[c] * (255 - a) + 127) / 255);
        }
    }
}

// [0, width) less `covered`: at most two spans, either may be empty.
std::array<ColumnSpan, 2> uncovered(int width, ColumnSpan covered) {
    const int begin = std::clamp(covered.begin, 0, width);
    const int end = std::clamp(covered.end, begin, width);
    if (begin == end) return {ColumnSpan{0, width}, ColumnSpan{}};
    return {ColumnSpan{0, begin}, ColumnSpan{end, width}};
}

// Makes the columns of `hole` (those of a cached row not made yet) that lie
// outside `covered`, by make(begin, end), and shrinks the hole to what is
// left: the part inside `covered`, which a later row may still ask for.
template <class Make>
void fill_hole(ColumnSpan& hole, ColumnSpan covered, Make make) {
    const int covered_begin = std::clamp(covered.begin, hole.begin, hole.end);
    const int covered_end = std::clamp(covered.end, covered_begin, hole.end);
    if (covered_begin == covered_end) {
        if (hole.begin < hole.end) make(hole.begin, hole.end);
        hole = ColumnSpan{};
        return;
    }
    if (hole.begin < covered_begin) make(hole.begin, covered_begin);
    if (covered_end < hole.end) make(covered_end, hole.end);
    hole = ColumnSpan{covered_begin, covered_end};
}

bool paper_is_opaque(const FrameTemplate& frame) {
    return frame.paper_fill.a == 255 && (!frame.outline || frame.outline->color.a == 255);
}

// Copies the colour of `image` (RGB or RGBA) into the RGB `target` at
// (left, top), each source pixel repeated `repeat_x` times across and
// `repeat_y` down.
void place(Image& target, const Image& image, int left, int top, int repeat_x = 1,
           int repeat_y = 1) {
    const int channels = image.channels();
    for (int y = 0; y < image.height() * repeat_y; ++y) {
        const std::uint8_t* in = image.row(y / repeat_y);
        std::uint8_t* out = target.pixel(left, top + y);
        for (int x = 0; x < image.width() * repeat_x; ++x) {
            std::memcpy(out + 3 * x, in + channels * (x / repeat_x), 3);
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

ColumnSpan covered_columns(const FrameLayout& layout, int y) {
    const int paper_row = y - layout.paper_y;
    if (paper_row < 0 || paper_row >= layout.paper_height) return {};
    if (paper_is_opaque(*layout.frame))
        return {layout.paper_x, layout.paper_x + layout.paper_width};
    // The outline ring lies over the photo where it would reach it.
    const int ring = layout.outline_width.value_or(0);
    const PixelRect photo = layout.photo_on_paper();
    if (paper_row < std::max(photo.top, ring) ||
        paper_row >= std::min(photo.bottom(), layout.paper_height - ring)) {
        return {};
    }
    return {layout.paper_x + std::max(photo.left, ring),
            layout.paper_x + std::min(photo.right(), layout.paper_width - ring)};
}

BackdropRows::BackdropRows(const BackdropLayout& backdrop, int width, int height) : width_(width) {
    const Corners rect = backdrop.shadow;
    const double sigma = backdrop.shadow_blur;
    across_ = blurred_interval(width, rect.x0, rect.x1, sigma);
    down_ = blurred_interval(height, rect.y0, rect.y1, sigma);
    std::tie(x_begin_, x_end_) = support(across_);
    plain_row_.resize(static_cast<std::size_t>(width_) * 3);
    shaded_row_.resize(plain_row_.size());
    for (int x = 0; x < width_; ++x) {
        plain_row_[3 * x] = backdrop.color.r;
        plain_row_[3 * x + 1] = backdrop.color.g;
        plain_row_[3 * x + 2] = backdrop.color.b;
    }
    opacity_ = backdrop.shadow_color.a;
    ink_ = {backdrop.shadow_color.r, backdrop.shadow_color.g, backdrop.shadow_color.b};
    base_ = {backdrop.color.r, backdrop.color.g, backdrop.color.b};
}

void BackdropRows::row(int y, std::uint8_t* out, ColumnSpan covered) {
    const std::uint8_t* source = plain_row_.data();
    if (down_[y] != 0.0) {
        // The blurred layer holds the shadow colour at opacity
        // round(A * px * py) (its colour channels blur to the shadow colour
        // itself); 'over' an opaque backdrop that is a straight mix of the two
        // colours. Rows with the same vertical profile value are the same row
        // (all those well inside the shadow), so it is made once.
        if (down_[y] != shaded_down_) {
            shaded_down_ = down_[y];
            shaded_hole_ = ColumnSpan{0, width_};
        }
        fill_hole(shaded_hole_, covered, [&](int from, int to) {
            std::memcpy(shaded_row_.data() + 3 * static_cast<std::size_t>(from),
                        plain_row_.data() + 3 * static_cast<std::size_t>(from),
                        3 * static_cast<std::size_t>(to - from));
            from = std::max(from, x_begin_);
            to = std::min(to, x_end_);
            if (from < to) {
                shade_span(across_.data(), shaded_down_, opacity_, ink_.data(), base_.data(),
                           shaded_row_.data(), from, to);
            }
        });
        source = shaded_row_.data();
    }
    for (const ColumnSpan span : uncovered(width_, covered)) {
        std::memcpy(out + 3 * static_cast<std::size_t>(span.begin),
                    source + 3 * static_cast<std::size_t>(span.begin),
                    3 * static_cast<std::size_t>(span.end - span.begin));
    }
}

std::optional<ResampleJob> BlurredBackgroundRows::reduction(int photo_width, int photo_height,
                                                            int width, int height, double sigma) {
    const int factor = std::max(1, static_cast<int>(sigma / 8.0));
    if (factor == 1) return std::nullopt;
    const int inner_width = (width + factor - 1) / factor;
    const int inner_height = (height + factor - 1) / factor;
    // The reduced picture is blurred by eight of its pixels next, so one
    // source sample per pixel is plenty for its Lanczos pass.
    return ResampleJob{cover_region(photo_width, photo_height, width, height), inner_width,
                       inner_height, 1};
}

BlurredBackgroundRows::BlurredBackgroundRows(const Image& photo, int width, int height,
                                             double sigma, std::optional<Image> reduced)
    : width_(width), height_(height) {
    // At a reduction of sigma / 8 the blurred picture still has eight samples
    // per standard deviation: bilinear enlargement is then exact to well under
    // a level, and the reduced edge pixels differ too little to show.
    const std::optional<ResampleJob> job =
        reduction(photo.width(), photo.height(), width, height, sigma);
    if (!job) {
        // Nothing to gain: blur at full size, and hand its rows out as they are.
        padded_ = cover_fit(photo, width, height);
        gaussian_blur(padded_, sigma);
        inner_width_ = width;
        inner_height_ = height;
        return;
    }
    inner_width_ = job->width;
    inner_height_ = job->height;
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
    const Region r = job->region;
    const double dx = (r.x1 - r.x0) / width;  // one framed pixel, in photo pixels
    const double dy = (r.y1 - r.y0) / height;
    const int m = static_cast<int>(std::ceil(4.0 * small_sigma)) + 2;
    const int sw = inner_width_;
    const int sh = inner_height_;
    margin_ = m;
    padded_ = Image(sw + 2 * m, sh + 2 * m, 3);
    const int right = m + sw;
    const int bottom = m + sh;
    const Image picture =
        reduced ? std::move(*reduced) : resample_region(photo, r, sw, sh, job->oversampling);
    place(padded_, picture, m, m);
    place(padded_, resample_region(photo, {r.x0, r.y0, r.x0 + dx, r.y1}, 1, sh), 0, m, m, 1);
    place(padded_, resample_region(photo, {r.x1 - dx, r.y0, r.x1, r.y1}, 1, sh), right, m, m, 1);
    place(padded_, resample_region(photo, {r.x0, r.y0, r.x1, r.y0 + dy}, sw, 1), m, 0, 1, m);
    place(padded_, resample_region(photo, {r.x0, r.y1 - dy, r.x1, r.y1}, sw, 1), m, bottom, 1, m);
    place(padded_, resample_region(photo, {r.x0, r.y0, r.x0 + dx, r.y0 + dy}, 1, 1), 0, 0, m, m);
    place(padded_, resample_region(photo, {r.x1 - dx, r.y0, r.x1, r.y0 + dy}, 1, 1), right, 0, m,
          m);
    place(padded_, resample_region(photo, {r.x0, r.y1 - dy, r.x0 + dx, r.y1}, 1, 1), 0, bottom, m,
          m);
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
    upper_.values.resize(static_cast<std::size_t>(width) * 3);
    lower_.values.resize(static_cast<std::size_t>(width) * 3);
    base_.resize(static_cast<std::size_t>(width) * 3);
    delta_.resize(static_cast<std::size_t>(width) * 3);
}

void BlurredBackgroundRows::widen(WideRow& row, int source_row, ColumnSpan covered) const {
    if (row.source != source_row) {
        row.source = source_row;
        row.hole = ColumnSpan{0, width_};
    }
    const std::uint8_t* in = padded_.row(source_row);
    fill_hole(row.hole, covered, [&](int from, int to) {
        widen_span(in, x0_.data(), wx_.data(), row.values.data(), from, to);
    });
}

void BlurredBackgroundRows::row(int y, std::uint8_t* out, ColumnSpan covered) {
    const std::array<ColumnSpan, 2> spans = uncovered(width_, covered);
    if (margin_ == 0) {
        for (const ColumnSpan span : spans) {
            std::memcpy(out + 3 * static_cast<std::size_t>(span.begin),
                        padded_.pixel(span.begin, y),
                        3 * static_cast<std::size_t>(span.end - span.begin));
        }
        return;
    }
    // Bilinear between two rows of the reduced picture, each first
    // interpolated across; rows come in order, so each is widened once.
    const double v = (y + 0.5) * inner_height_ / height_ - 0.5 + margin_;
    const int r0 = static_cast<int>(std::floor(v));
    const std::int32_t wy = static_cast<std::int32_t>(std::lround((v - r0) * ONE));
    if (upper_.source != r0 && lower_.source == r0) std::swap(upper_, lower_);
    widen(upper_, r0, covered);
    widen(lower_, r0 + 1, covered);
    // About sigma / 8 framed rows share one pair of reduced rows: what the
    // pair gives every row is made once.
    if (pair_source_ != r0) {
        pair_source_ = r0;
        pair_hole_ = ColumnSpan{0, width_};
    }
    fill_hole(pair_hole_, covered, [&](int from, int to) {
        pair_rows(upper_.values.data(), lower_.values.data(), base_.data(), delta_.data(),
                  std::size_t{3} * from, std::size_t{3} * to);
    });
    // One flat loop over every channel lets the compiler vectorise it.
    for (const ColumnSpan span : spans) {
        blend_rows(base_.data(), delta_.data(), wy, out, std::size_t{3} * span.begin,
                   std::size_t{3} * span.end);
    }
}

std::optional<ResampleJob> surroundings_reduction(const FrameLayout& layout) {
    const auto* blurred = std::get_if<BlurredLayout>(&layout.surroundings);
    if (blurred == nullptr) return std::nullopt;
    return BlurredBackgroundRows::reduction(layout.photo_width, layout.photo_height,
                                            layout.framed_width, layout.framed_height,
                                            blurred->blur);
}

std::unique_ptr<SurroundingsRows> make_surroundings_rows(const FrameLayout& layout,
                                                         const Image& photo,
                                                         std::optional<Image> reduced) {
    if (const auto* blurred = std::get_if<BlurredLayout>(&layout.surroundings)) {
        return std::make_unique<BlurredBackgroundRows>(
            photo, layout.framed_width, layout.framed_height, blurred->blur, std::move(reduced));
    }
    return std::make_unique<BackdropRows>(std::get<BackdropLayout>(layout.surroundings),
                                          layout.framed_width, layout.framed_height);
}

Image render_surroundings(const FrameLayout& layout, const Image& photo) {
    const std::unique_ptr<SurroundingsRows> rows = make_surroundings_rows(layout, photo);
    Image framed(layout.framed_width, layout.framed_height, 3);
    for (int y = 0; y < layout.framed_height; ++y) rows->row(y, framed.row(y), ColumnSpan{});
    return framed;
}

Image exact_blurred_background(const Image& photo, int width, int height, double sigma) {
    Image background = opaque_rgba(cover_fit(photo, width, height));
    gaussian_blur(background, sigma);
    return background;
}

Image render_blurred_background(const Image& photo, int width, int height, double sigma) {
    BlurredBackgroundRows rows(photo, width, height, sigma);
    Image background(width, height, 3);
    for (int y = 0; y < height; ++y) rows.row(y, background.row(y), ColumnSpan{});
    return background;
}

}  // namespace ovanta
