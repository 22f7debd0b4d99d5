#include "pixels/composite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ovanta {
namespace {

// The part of `bottom` that `top` covers when placed at (x, y). Computed in
// 64 bits so that offsets near INT_MAX cannot overflow.
struct Overlap {
    int dst_x = 0, dst_y = 0;  // first covered pixel of bottom
    int src_x = 0, src_y = 0;  // matching pixel of top
    int width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

Overlap overlap(const Image& bottom, const Image& top, int x, int y) {
    const std::int64_t x0 = std::max<std::int64_t>(x, 0);
    const std::int64_t y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + top.width(), bottom.width());
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + top.height(), bottom.height());
    Overlap o;
    if (x1 <= x0 || y1 <= y0) return o;
    o.dst_x = static_cast<int>(x0);
    o.dst_y = static_cast<int>(y0);
    o.src_x = static_cast<int>(x0 - x);
    o.src_y = static_cast<int>(y0 - y);
    o.width = static_cast<int>(x1 - x0);
    o.height = static_cast<int>(y1 - y0);
    return o;
}

// numerator / denominator to the nearest whole number, ties to even.
// REQUIRES: denominator > 0, numerator >= 0.
inline std::uint32_t divide_rounded(std::uint32_t numerator, std::uint32_t denominator) {
    std::uint32_t quotient = numerator / denominator;
    const std::uint32_t twice_rest = 2 * (numerator % denominator);
    if (twice_rest > denominator || (twice_rest == denominator && (quotient & 1) != 0)) ++quotient;
    return quotient;
}

// One pixel of 'over'. With opacities scaled to 0..255 the formulas
//   out_a = a_t + a_b (1 - a_t),  out_c = (c_t a_t + c_b a_b (1 - a_t)) / out_a
// become ratios of whole numbers (times 255), so the rounding is exact rather
// than at the mercy of the last bit of a double.
inline void over_pixel(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t top_a) {
    if (top_a == 255) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = 255;
        return;
    }
    if (top_a == 0) return;
    const std::uint32_t bottom_weight = dst[3] * (255 - top_a);   // a_b (1 - a_t), times 255^2
    const std::uint32_t alpha_255 = top_a * 255 + bottom_weight;  // out_a times 255^2
    for (int c = 0; c < 3; ++c) {
        dst[c] = static_cast<std::uint8_t>(
            divide_rounded(src[c] * top_a * 255 + dst[c] * bottom_weight, alpha_255));
    }
    dst[3] = static_cast<std::uint8_t>(divide_rounded(alpha_255, 255));
}

}  // namespace

void composite_over(Image& bottom, const Image& top, int x, int y) {
    if (bottom.empty() || top.empty()) return;
    const Overlap o = overlap(bottom, top, x, y);
    if (o.empty()) return;
    if (top.channels() == 3) {
        paste(bottom, top, x, y);
        return;
    }
    for (int row = 0; row < o.height; ++row) {
        std::uint8_t* dst = bottom.pixel(o.dst_x, o.dst_y + row);
        const std::uint8_t* src = top.pixel(o.src_x, o.src_y + row);
        for (int i = 0; i < o.width; ++i, dst += 4, src += 4) over_pixel(dst, src, src[3]);
    }
}

void paste(Image& bottom, const Image& top, int x, int y) {
    if (bottom.empty() || top.empty()) return;
    const Overlap o = overlap(bottom, top, x, y);
    if (o.empty()) return;
    const int dst_channels = bottom.channels();
    const int src_channels = top.channels();
    for (int row = 0; row < o.height; ++row) {
        std::uint8_t* dst = bottom.pixel(o.dst_x, o.dst_y + row);
        const std::uint8_t* src = top.pixel(o.src_x, o.src_y + row);
        if (dst_channels == src_channels) {
            std::memcpy(dst, src, static_cast<std::size_t>(o.width) * dst_channels);
            continue;
        }
        for (int i = 0; i < o.width; ++i, dst += dst_channels, src += src_channels) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            if (dst_channels == 4) dst[3] = 255;
        }
    }
}

void fill(Image& image, Rgba value) {
    if (image.empty()) return;
    const int channels = image.channels();
    const std::uint8_t pixel[4] = {value.r, value.g, value.b, value.a};
    std::uint8_t* first = image.row(0);
    for (int x = 0; x < image.width(); ++x) std::memcpy(first + x * channels, pixel, channels);
    for (int y = 1; y < image.height(); ++y) std::memcpy(image.row(y), first, image.stride());
}

}  // namespace ovanta
