#include "pixels/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/error.h"
#include "pixels/pixel_loops.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <immintrin.h>
#endif

namespace ovanta {
namespace {

// Working rows hold four floats per pixel whatever the image has: RGB images
// leave the fourth lane unused, which keeps every tap a whole 4-lane vector.
// Colours are premultiplied by opacity (c * a / 255) so that a transparent
// pixel adds nothing to its neighbours' colour.
constexpr int LANES = 4;

// Three-lobe Lanczos window: sinc(x) * sinc(x / 3) on [-3, 3)
// (Duchon 1979; same support convention as Pillow's Resample.c).
constexpr double LANCZOS_SUPPORT = 3.0;

double sinc(double x) {
    if (x == 0.0) return 1.0;
    const double px = x * std::numbers::pi;
    return std::sin(px) / px;
}

double lanczos3(double x) {
    if (x < -LANCZOS_SUPPORT || x >= LANCZOS_SUPPORT) return 0.0;
    return sinc(x) * sinc(x / LANCZOS_SUPPORT);
}

// Per output sample: the first input sample it reads and its normalised weights.
// Windows are clipped to the input and renormalised, so edge samples are not
// darkened by weights that fall outside the image.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;  // `stride` per output sample
    int stride = 0;
};

// Maps the input interval [in0, in1) (fractional) onto out_size samples.
Taps lanczos_taps(double in0, double in1, int in_size, int out_size) {
    const double scale = (in1 - in0) / out_size;
    const double filter_scale = std::max(scale, 1.0);
    const double support = LANCZOS_SUPPORT * filter_scale;
    Taps taps;
    taps.stride = static_cast<int>(std::ceil(support)) * 2 + 1;
    taps.first.resize(out_size);
    taps.count.resize(out_size);
    taps.weights.assign(static_cast<std::size_t>(out_size) * taps.stride, 0.0f);
    std::vector<double> w(taps.stride);
    for (int i = 0; i < out_size; ++i) {
        const double center = in0 + (i + 0.5) * scale;
        const int lo = std::max(0, static_cast<int>(std::floor(center - support + 0.5)));
        const int hi = std::min(in_size, static_cast<int>(std::floor(center + support + 0.5)));
        const int n = std::max(0, std::min(hi - lo, taps.stride));
        double total = 0.0;
        for (int k = 0; k < n; ++k) {
            w[k] = lanczos3((lo + k - center + 0.5) / filter_scale);
            total += w[k];
        }
        taps.first[i] = std::min(lo, in_size - 1);
        taps.count[i] = n;
        float* out = taps.weights.data() + static_cast<std::size_t>(i) * taps.stride;
        if (n == 0 || total == 0.0) {
            // Degenerate window: take the nearest sample as it stands.
            taps.count[i] = 1;
            taps.first[i] = std::clamp(static_cast<int>(std::floor(center)), 0, in_size - 1);
            out[0] = 1.0f;
            continue;
        }
        for (int k = 0; k < n; ++k) out[k] = static_cast<float>(w[k] / total);
    }
    return taps;
}

// Converts pixels [x0, x1) of an 8-bit row to premultiplied 4-lane floats.
void load_row(const std::uint8_t* row, int channels, int x0, int x1, float* out) {
    const std::uint8_t* p = row + static_cast<std::size_t>(x0) * channels;
    const int n = x1 - x0;
    if (channels == 3) {
        for (int x = 0; x < n; ++x) {
            out[4 * x + 0] = p[3 * x + 0];
            out[4 * x + 1] = p[3 * x + 1];
            out[4 * x + 2] = p[3 * x + 2];
            out[4 * x + 3] = 255.0f;
        }
    } else {
        constexpr float INV_255 = 1.0f / 255.0f;
        for (int x = 0; x < n; ++x) {
            const float a = p[4 * x + 3];
            const float k = a * INV_255;
            out[4 * x + 0] = p[4 * x + 0] * k;
            out[4 * x + 1] = p[4 * x + 1] * k;
            out[4 * x + 2] = p[4 * x + 2] * k;
            out[4 * x + 3] = a;
        }
    }
}

// Rows straight from the image.
class DirectRows {
public:
    explicit DirectRows(const Image& image) : image_(&image) {}
    int width() const { return image_->width(); }
    int height() const { return image_->height(); }
    int image_rows_end(int y) const { return y + 1; }
    void row(int y, int x0, int x1, float* out) {
        load_row(image_->row(y), image_->channels(), x0, x1, out);
    }

private:
    const Image* image_;
};

// Rows of the image averaged over fx x fy blocks (the last block of a row or
// column may be partial and is averaged over what it holds). Averages are taken
// of premultiplied colours and kept as floats, so the pre-reduction adds no
// rounding of its own.
class BoxReducedRows {
public:
    BoxReducedRows(const Image& image, int fx, int fy)
        : image_(image),
          fx_(fx),
          fy_(fy),
          width_((image.width() + fx - 1) / fx),
          height_((image.height() + fy - 1) / fy) {
        // Column sums of up to 257 rows of 8-bit colour fit 16 bits, which
        // halves their traffic and doubles the lanes of the adds.
        if (image.channels() == 3 && fy <= 65535 / 255) {
            narrow_sums_.resize(image.stride());
        } else {
            sums_.resize(image.stride());
        }
    }
    int width() const { return width_; }
    int height() const { return height_; }
    int image_rows_end(int y) const { return std::min(image_.height(), (y + 1) * fy_); }

    void row(int y, int x0, int x1, float* out) {
        const int channels = image_.channels();
        const int y_begin = y * fy_;
        const int y_end = std::min(image_.height(), y_begin + fy_);
        // Only the source columns under the requested blocks: a thin region
        // (an edge line) must not pay for whole rows.
        accumulate_rows(y_begin, y_end, x0 * fx_, std::min(image_.width(), x1 * fx_));
        const int rows = y_end - y_begin;
        const double inv_rows = 1.0 / rows;
        if (!narrow_sums_.empty()) {
            average_blocks<3>(narrow_sums_.data(), x0, x1, inv_rows, out);
        } else if (channels == 3) {
            average_blocks<3>(sums_.data(), x0, x1, inv_rows, out);
        } else {
            average_blocks<4>(sums_.data(), x0, x1, inv_rows, out);
        }
    }

private:
    // Column sums of rows [y_begin, y_end) over source columns [x_begin,
    // x_end); colours of RGBA rows weighted by opacity. Block area is capped by
    // the caller so the sums fit 32 bits.
    void accumulate_rows(int y_begin, int y_end, int x_begin, int x_end);

    // Block averages [x0, x1) of one row of blocks from the column sums.
    template <int CHANNELS, class Sum>
    void average_blocks(const Sum* sums, int x0, int x1, double inv_rows, float* out) const {
        // Only a partial last block has another width, so the division is
        // made once for the others, and the common widths get loops of their
        // own that the compiler unrolls.
        const double inv_full = inv_rows / fx_;
        const int full_end = std::min(x1, image_.width() / fx_);
        int x = x0;
        switch (fx_) {
            case 2:
                x = average_full<CHANNELS, 2>(sums, x0, full_end, inv_full, out);
                break;
            case 3:
                x = average_full<CHANNELS, 3>(sums, x0, full_end, inv_full, out);
                break;
            case 4:
                x = average_full<CHANNELS, 4>(sums, x0, full_end, inv_full, out);
                break;
            case 5:
                x = average_full<CHANNELS, 5>(sums, x0, full_end, inv_full, out);
                break;
            case 6:
                x = average_full<CHANNELS, 6>(sums, x0, full_end, inv_full, out);
                break;
            case 7:
                x = average_full<CHANNELS, 7>(sums, x0, full_end, inv_full, out);
                break;
            case 8:
                x = average_full<CHANNELS, 8>(sums, x0, full_end, inv_full, out);
                break;
            default:
                break;
        }
        for (; x < x1; ++x) {
            const int b = x * fx_;
            const int e = std::min(image_.width(), b + fx_);
            std::uint32_t s[CHANNELS] = {};
            const Sum* p = sums + static_cast<std::size_t>(b) * CHANNELS;
            for (int i = 0; i < e - b; ++i, p += CHANNELS) {
                for (int c = 0; c < CHANNELS; ++c) s[c] += p[c];
            }
            store_average<CHANNELS>(s, e - b == fx_ ? inv_full : inv_rows / (e - b),
                                    out + static_cast<std::size_t>(x - x0) * LANES);
        }
    }

    // Whole blocks [x0, end) of FX columns into `out` (block x0's lanes
    // first); returns where it stopped.
    template <int CHANNELS, int FX, class Sum>
    static int average_full(const Sum* sums, int x0, int end, double inv, float* out) {
        int x = x0;
        for (; x < end; ++x) {
            const Sum* p = sums + static_cast<std::size_t>(x) * FX * CHANNELS;
            std::uint32_t s[CHANNELS] = {};
            for (int i = 0; i < FX; ++i) {
                for (int c = 0; c < CHANNELS; ++c) s[c] += p[i * CHANNELS + c];
            }
            store_average<CHANNELS>(s, inv, out + static_cast<std::size_t>(x - x0) * LANES);
        }
        return x;
    }

    // One block's lanes: colour sums times `inv` (1 / the block's pixels);
    // RGBA colours were weighted by opacity, so they come out premultiplied.
    template <int CHANNELS>
    static void store_average(const std::uint32_t* s, double inv, float* o) {
        if constexpr (CHANNELS == 3) {
            o[0] = static_cast<float>(s[0] * inv);
            o[1] = static_cast<float>(s[1] * inv);
            o[2] = static_cast<float>(s[2] * inv);
            o[3] = 255.0f;
        } else {
            const double inv_premultiplied = inv / 255.0;
            o[0] = static_cast<float>(s[0] * inv_premultiplied);
            o[1] = static_cast<float>(s[1] * inv_premultiplied);
            o[2] = static_cast<float>(s[2] * inv_premultiplied);
            o[3] = static_cast<float>(s[3] * inv);
        }
    }

    const Image& image_;
    int fx_, fy_, width_, height_;
    std::vector<std::uint32_t> sums_;         // RGBA, or RGB with tall blocks
    std::vector<std::uint16_t> narrow_sums_;  // RGB with blocks up to 257 rows
};

OVANTA_PIXEL_LOOP
void add_row(const std::uint8_t* __restrict row, std::size_t n, std::uint32_t* __restrict sums) {
    for (std::size_t i = 0; i < n; ++i) sums[i] += row[i];
}

OVANTA_PIXEL_LOOP
void add_row(const std::uint8_t* __restrict row, std::size_t n, std::uint16_t* __restrict sums) {
    for (std::size_t i = 0; i < n; ++i) sums[i] = static_cast<std::uint16_t>(sums[i] + row[i]);
}

OVANTA_PIXEL_LOOP
void add_row_premultiplied(const std::uint8_t* row, std::size_t pixels, std::uint32_t* sums) {
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint32_t a = row[4 * i + 3];
        sums[4 * i + 0] += row[4 * i + 0] * a;
        sums[4 * i + 1] += row[4 * i + 1] * a;
        sums[4 * i + 2] += row[4 * i + 2] * a;
        sums[4 * i + 3] += a;
    }
}

void BoxReducedRows::accumulate_rows(int y_begin, int y_end, int x_begin, int x_end) {
    const int channels = image_.channels();
    const std::size_t first = static_cast<std::size_t>(x_begin) * channels;
    const std::size_t pixels = static_cast<std::size_t>(std::max(0, x_end - x_begin));
    if (!narrow_sums_.empty()) {
        std::uint16_t* sums = narrow_sums_.data() + first;
        std::fill(sums, sums + pixels * channels, std::uint16_t{0});
        for (int y = y_begin; y < y_end; ++y) add_row(image_.row(y) + first, pixels * 3, sums);
        return;
    }
    std::uint32_t* sums = sums_.data() + first;
    std::fill(sums, sums + pixels * channels, 0u);
    for (int y = y_begin; y < y_end; ++y) {
        if (channels == 3) {
            add_row(image_.row(y) + first, pixels * 3, sums);
        } else {
            add_row_premultiplied(image_.row(y) + first, pixels, sums);
        }
    }
}

// Every output pixel runs the full `stride` taps (weights past its window are
// zero and the source row is padded), so the tap loop has one trip count.
OVANTA_PIXEL_LOOP
void filter_row(const float* __restrict in, const Taps& taps, int in_offset, int out_width,
                float* __restrict out) {
    const int stride = taps.stride;
    const int* first = taps.first.data();
    const float* weights = taps.weights.data();
    for (int x = 0; x < out_width; ++x) {
        const float* __restrict w = weights + static_cast<std::size_t>(x) * stride;
        const float* __restrict p = in + static_cast<std::size_t>(first[x] - in_offset) * LANES;
#if defined(__SSE2__) || defined(_M_X64)
        __m128 sum = _mm_setzero_ps();
        for (int k = 0; k < stride; ++k) {
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(p + 4 * k)));
        }
        _mm_storeu_ps(out + 4 * x, sum);
#else
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
        for (int k = 0; k < stride; ++k) {
            s0 += w[k] * p[4 * k + 0];
            s1 += w[k] * p[4 * k + 1];
            s2 += w[k] * p[4 * k + 2];
            s3 += w[k] * p[4 * k + 3];
        }
        out[4 * x + 0] = s0;
        out[4 * x + 1] = s1;
        out[4 * x + 2] = s2;
        out[4 * x + 3] = s3;
#endif
    }
}

// out[i] = sum_k weights[k] * rows[k][i], summed in k order for every lane.
// Short windows (every enlargement, mild reductions) keep the whole sum in a
// register; longer ones accumulate chunk by chunk in L1.
template <int N>
OVANTA_ALWAYS_INLINE void combine_fixed(const float* const* rows, const float* weights,
                                        std::size_t length, float* __restrict out) {
    const float* r[N];
    float w[N];
    for (int k = 0; k < N; ++k) {
        r[k] = rows[k];
        w[k] = weights[k];
    }
    for (std::size_t i = 0; i < length; ++i) {
        float s = w[0] * r[0][i];
        for (int k = 1; k < N; ++k) s += w[k] * r[k][i];
        out[i] = s;
    }
}

OVANTA_PIXEL_LOOP
void combine_rows(const float* const* rows, const float* weights, int n, std::size_t length,
                  float* __restrict out) {
    switch (n) {
        case 1:
            return combine_fixed<1>(rows, weights, length, out);
        case 2:
            return combine_fixed<2>(rows, weights, length, out);
        case 3:
            return combine_fixed<3>(rows, weights, length, out);
        case 4:
            return combine_fixed<4>(rows, weights, length, out);
        case 5:
            return combine_fixed<5>(rows, weights, length, out);
        case 6:
            return combine_fixed<6>(rows, weights, length, out);
        case 7:
            return combine_fixed<7>(rows, weights, length, out);
        case 8:
            return combine_fixed<8>(rows, weights, length, out);
        default:
            break;
    }
    constexpr std::size_t CHUNK = 1024;
    for (std::size_t begin = 0; begin < length; begin += CHUNK) {
        const std::size_t end = std::min(length, begin + CHUNK);
        const float w0 = weights[0];
        const float* r0 = rows[0];
        for (std::size_t i = begin; i < end; ++i) out[i] = w0 * r0[i];
        for (int k = 1; k < n; ++k) {
            const float wk = weights[k];
            const float* rk = rows[k];
            for (std::size_t i = begin; i < end; ++i) out[i] += wk * rk[i];
        }
    }
}

// Back to 8 bits.
OVANTA_PIXEL_LOOP
void store_rgb(const float* __restrict in, int width, std::uint8_t* __restrict out) {
    for (int x = 0; x < width; ++x) {
        out[3 * x + 0] = to_sample(in[4 * x + 0]);
        out[3 * x + 1] = to_sample(in[4 * x + 1]);
        out[3 * x + 2] = to_sample(in[4 * x + 2]);
    }
}

// Colours are divided by their opacity again; a pixel whose opacity rounds to
// 0 has no colour to keep and becomes transparent black.
void store_rgba(const float* __restrict in, int width, std::uint8_t* __restrict out) {
    for (int x = 0; x < width; ++x) {
        const float a = std::clamp(in[4 * x + 3], 0.0f, 255.0f);
        const std::uint8_t alpha = to_sample(a);
        std::uint8_t* o = out + 4 * x;
        o[3] = alpha;
        if (alpha == 0) {
            o[0] = o[1] = o[2] = 0;
            continue;
        }
        const float k = 255.0f / a;
        o[0] = to_sample(in[4 * x + 0] * k);
        o[1] = to_sample(in[4 * x + 1] * k);
        o[2] = to_sample(in[4 * x + 2] * k);
    }
}

struct Box {
    double x0, y0, x1, y1;
};

// Separable Lanczos resampling of `box` (in the coordinates of `rows`) to
// out_width x out_height. Horizontally filtered rows live in a ring just large
// enough for one vertical window, so no full-size float intermediate exists.
// It runs in steps: advance(limit) makes every output row whose source rows
// all lie above image row `limit`, so several resamplings of one image can
// take turns over the same rows while those are still in the cache.
template <class Rows>
class RegionResampler {
public:
    RegionResampler(Rows rows, int channels, Box box, int out_width, int out_height)
        : rows_(std::move(rows)),
          channels_(channels),
          out_width_(out_width),
          out_height_(out_height),
          tx_(lanczos_taps(box.x0, box.x1, rows_.width(), out_width)),
          ty_(lanczos_taps(box.y0, box.y1, rows_.height(), out_height)),
          out_(out_width, out_height, channels) {
        x_begin_ = rows_.width();
        for (int x = 0; x < out_width; ++x) {
            x_begin_ = std::min(x_begin_, tx_.first[x]);
            x_end_ = std::max(x_end_, tx_.first[x] + tx_.count[x]);
        }
        for (int y = 0; y < out_height; ++y) ring_rows_ = std::max(ring_rows_, ty_.count[y]);
        out_length_ = static_cast<std::size_t>(out_width) * LANES;
        source_.assign(static_cast<std::size_t>(x_end_ - x_begin_ + tx_.stride) * LANES, 0.0f);
        ring_.resize(out_length_ * ring_rows_);
        combined_.resize(out_length_);
        window_.resize(ty_.stride);
    }

    void advance(int image_row_limit) {
        for (; next_out_ < out_height_; ++next_out_) {
            const int y = next_out_;
            const int first = ty_.first[y];
            const int n = ty_.count[y];
            if (rows_.image_rows_end(first + n - 1) > image_row_limit) return;
            next_row_ = std::max(next_row_, first);
            for (; next_row_ < first + n; ++next_row_) {
                rows_.row(next_row_, x_begin_, x_end_, source_.data());
                float* slot =
                    ring_.data() + static_cast<std::size_t>(next_row_ % ring_rows_) * out_length_;
                filter_row(source_.data(), tx_, x_begin_, out_width_, slot);
            }
            for (int k = 0; k < n; ++k) {
                window_[k] =
                    ring_.data() + static_cast<std::size_t>((first + k) % ring_rows_) * out_length_;
            }
            const float* wy = ty_.weights.data() + static_cast<std::size_t>(y) * ty_.stride;
            combine_rows(window_.data(), wy, n, out_length_, combined_.data());
            if (channels_ == 3) {
                store_rgb(combined_.data(), out_width_, out_.row(y));
            } else {
                store_rgba(combined_.data(), out_width_, out_.row(y));
            }
        }
    }

    Image take() { return std::move(out_); }

private:
    Rows rows_;
    int channels_, out_width_, out_height_;
    Taps tx_, ty_;
    Image out_;
    int x_begin_ = 0, x_end_ = 0;
    int ring_rows_ = 1;
    std::size_t out_length_ = 0;
    std::vector<float> source_, ring_, combined_;
    std::vector<const float*> window_;
    int next_out_ = 0;
    int next_row_ = 0;  // first source row not yet filtered into the ring
};

void check_image(const Image& image, const char* operation) {
    if (image.empty()) throw Error(std::string(operation) + ": the image is empty");
    if (image.channels() != 3 && image.channels() != 4) {
        throw Error(std::string(operation) + ": unsupported channel count " +
                    std::to_string(image.channels()));
    }
}

}  // namespace

Size shrink_size(int width, int height, int max_width, int max_height) {
    if (width <= 0 || height <= 0 || max_width <= 0 || max_height <= 0) {
        throw Error("cannot fit a " + std::to_string(width) + " x " + std::to_string(height) +
                    " image within " + std::to_string(max_width) + " x " +
                    std::to_string(max_height));
    }
    if (width <= max_width && height <= max_height) return {width, height};
    const double a = static_cast<double>(width) / height;
    // Of floor and ceiling, the side whose ratio lies closer to `a`; the floor on a tie.
    const auto closer = [a](double exact, auto ratio_of) {
        const double lo = std::floor(exact);
        const double hi = std::ceil(exact);
        const double chosen = std::abs(ratio_of(hi) - a) < std::abs(ratio_of(lo) - a) ? hi : lo;
        return std::max(1, static_cast<int>(chosen));
    };
    if (static_cast<double>(max_width) / max_height >= a) {
        const double h = max_height;
        const int w = closer(h * a, [h](double w_) { return w_ / h; });
        return {w, max_height};
    }
    const double w = max_width;
    const int h = closer(w / a, [w](double h_) { return w / h_; });
    return {max_width, h};
}

std::optional<ResampleJob> shrink_job(int width, int height, int max_width, int max_height) {
    const Size size = shrink_size(width, height, max_width, max_height);
    if (size.width == width && size.height == height) return std::nullopt;
    return ResampleJob{Region{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)},
                       size.width, size.height};
}

Image shrink_to_fit(const Image& image, int max_width, int max_height) {
    check_image(image, "shrink to fit");
    const std::optional<ResampleJob> job =
        shrink_job(image.width(), image.height(), max_width, max_height);
    if (!job) return image.clone();
    return resample_region(image, job->region, job->width, job->height, job->oversampling);
}

Region cover_region(int width, int height, int target_width, int target_height) {
    const double w = width;
    const double h = height;
    const double target_ratio = static_cast<double>(target_width) / target_height;
    const double image_ratio = w / h;
    Region region{0.0, 0.0, w, h};
    if (image_ratio > target_ratio) {
        const double region_width = target_ratio * h;
        region.x0 = (w - region_width) * 0.5;
        region.x1 = region.x0 + region_width;
    } else if (image_ratio < target_ratio) {
        const double region_height = w / target_ratio;
        region.y0 = (h - region_height) * 0.5;
        region.y1 = region.y0 + region_height;
    }
    return region;
}

namespace {

// One resampling of a region, by whole blocks first when that leaves enough
// samples, as resample_region describes it.
using AnyResampler = std::variant<RegionResampler<DirectRows>, RegionResampler<BoxReducedRows>>;

AnyResampler plan_resample(const Image& image, const ResampleJob& job) {
    if (job.width <= 0 || job.height <= 0) {
        throw Error("resample: invalid target size " + std::to_string(job.width) + " x " +
                    std::to_string(job.height));
    }
    const Region& region = job.region;
    // The largest whole block factors that still leave `oversampling` samples
    // per output pixel, so the Lanczos pass does the final, shaped part.
    const int oversampling = std::max(1, job.oversampling);
    int fx = std::max(1, static_cast<int>((region.x1 - region.x0) / (oversampling * job.width)));
    int fy = std::max(1, static_cast<int>((region.y1 - region.y0) / (oversampling * job.height)));
    // 32-bit block sums of opacity-weighted colours hold 65536 * 255 * 255.
    constexpr int MAX_BLOCK_AREA = 65536;
    while (static_cast<std::int64_t>(fx) * fy > MAX_BLOCK_AREA) {
        if (fx >= fy)
            fx = (fx + 1) / 2;
        else
            fy = (fy + 1) / 2;
    }
    if (fx == 1 && fy == 1) {
        return AnyResampler(std::in_place_index<0>, DirectRows(image), image.channels(),
                            Box{region.x0, region.y0, region.x1, region.y1}, job.width, job.height);
    }
    // The reduced grid covers the image as width / fx by height / fy; a
    // partial last block counts for the fraction of the image it holds.
    return AnyResampler(std::in_place_index<1>, BoxReducedRows(image, fx, fy), image.channels(),
                        Box{region.x0 / fx, region.y0 / fy, region.x1 / fx, region.y1 / fy},
                        job.width, job.height);
}

}  // namespace

Image resample_region(const Image& image, Region region, int width, int height, int oversampling) {
    const ResampleJob job{region, width, height, oversampling};
    return std::move(resample_regions(image, std::span(&job, 1)).front());
}

std::vector<Image> resample_regions(const Image& image, std::span<const ResampleJob> jobs) {
    check_image(image, "resample");
    std::vector<AnyResampler> resamplers;
    resamplers.reserve(jobs.size());
    for (const ResampleJob& job : jobs) resamplers.push_back(plan_resample(image, job));
    // The jobs take turns over bands of rows small enough to stay in the cache
    // between turns, so the image is read from memory once.
    constexpr int BAND_ROWS = 16;
    for (int limit = 0; limit < image.height();) {
        limit = std::min(limit + BAND_ROWS, image.height());
        for (AnyResampler& resampler : resamplers) {
            std::visit([&](auto& r) { r.advance(limit); }, resampler);
        }
    }
    std::vector<Image> images;
    images.reserve(resamplers.size());
    for (AnyResampler& resampler : resamplers) {
        images.push_back(std::visit([](auto& r) { return r.take(); }, resampler));
    }
    return images;
}

Image cover_fit(const Image& image, int width, int height) {
    check_image(image, "cover fit");
    if (width <= 0 || height <= 0) {
        throw Error("cover fit: invalid target size " + std::to_string(width) + " x " +
                    std::to_string(height));
    }
    return resample_region(image, cover_region(image.width(), image.height(), width, height), width,
                           height);
}

}  // namespace ovanta
