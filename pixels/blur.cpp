#include "pixels/blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pixels/pixel_loops.h"

namespace ovanta {
namespace {

// The Gaussian is run as Deriche's fourth-order recursive filter: a causal and
// an anti-causal pass, each the sum of two second-order sections, so the cost
// per sample is fixed whatever sigma is. Its impulse response fits the sampled
// Gaussian to about 1e-4 of full scale, far inside the 2-level budget, which
// box-filter cascades (3-5 passes) do not meet on sharp edges.
// R. Deriche, "Recursively implementing the Gaussian and its derivatives",
// INRIA RR-1893 (1993): exp(-x^2 / 2) ~ sum over two terms of
// (a cos(w x) + b sin(w x)) exp(-lambda x), x >= 0.
struct DericheTerm {
    double a, b, w, lambda;
};
constexpr DericheTerm DERICHE_TERMS[2] = {
    {1.680, 3.735, 0.6318, 1.783},
    {-0.6803, -0.2598, 1.997, 1.723},
};

// One second-order section per term. Causal: y[n] = n0 x[n] + n1 x[n-1]
// - d1 y[n-1] - d2 y[n-2]; anti-causal (taps at n+1, n+2 only, so the centre
// sample is counted once): z[n] = m1 x[n+1] + m2 x[n+2] - d1 z[n+1] - d2 z[n+2].
// The *_gain values are each section's response to a constant 1, which is the
// state it starts from at an edge whose pixel repeats forever.
struct Coefficients {
    float n0[2], n1[2], m1[2], m2[2], d1[2], d2[2];
    float causal_gain[2], anticausal_gain[2];
};

Coefficients deriche_coefficients(double sigma) {
    double n0[2], n1[2], m1[2], m2[2], d1[2], d2[2], den[2];
    Coefficients c{};
    double total = 0.0;
    for (int j = 0; j < 2; ++j) {
        const DericheTerm& t = DERICHE_TERMS[j];
        const double r = std::exp(-t.lambda / sigma);
        const double w = t.w / sigma;
        // Feedback taps are rounded to float first: normalising with the rounded
        // values keeps the DC gain exact even when the poles crowd 1 (large sigma).
        c.d1[j] = static_cast<float>(-2.0 * r * std::cos(w));
        c.d2[j] = static_cast<float>(r * r);
        d1[j] = c.d1[j];
        d2[j] = c.d2[j];
        n0[j] = t.a;
        n1[j] = r * (t.b * std::sin(w) - t.a * std::cos(w));
        m1[j] = n1[j] - n0[j] * d1[j];
        m2[j] = -n0[j] * d2[j];
        den[j] = 1.0 + d1[j] + d2[j];
        total += (n0[j] + n1[j] + m1[j] + m2[j]) / den[j];
    }
    for (int j = 0; j < 2; ++j) {
        c.n0[j] = static_cast<float>(n0[j] / total);
        c.n1[j] = static_cast<float>(n1[j] / total);
        c.m1[j] = static_cast<float>(m1[j] / total);
        c.m2[j] = static_cast<float>(m2[j] / total);
        c.causal_gain[j] = static_cast<float>((static_cast<double>(c.n0[j]) + c.n1[j]) / den[j]);
        c.anticausal_gain[j] =
            static_cast<float>((static_cast<double>(c.m1[j]) + c.m2[j]) / den[j]);
    }
    return c;
}

// Filters L independent lines at once. Position n of lane l is the byte
// data[n * step + l]; `count` positions; `causal` holds count * L floats.
// The lines are rewritten in place: the anti-causal pass reads each position
// before it stores it and carries the two later inputs it still needs.
// Coefficients are copied to locals and every lane loop works on local arrays,
// because a store through a byte pointer could otherwise alias them and keep
// the compiler from using vector registers.
template <int L>
OVANTA_ALWAYS_INLINE void filter_lines(std::uint8_t* data, std::size_t step, int count,
                                       float* __restrict causal, const Coefficients& k) {
    const float n0a = k.n0[0], n1a = k.n1[0], d1a = k.d1[0], d2a = k.d2[0];
    const float n0b = k.n0[1], n1b = k.n1[1], d1b = k.d1[1], d2b = k.d2[1];
    const float m1a = k.m1[0], m2a = k.m2[0], m1b = k.m1[1], m2b = k.m2[1];
    const float ga = k.causal_gain[0], gb = k.causal_gain[1];
    const float ha = k.anticausal_gain[0], hb = k.anticausal_gain[1];

    float x[L], x_prev[L], ya1[L], ya2[L], yb1[L], yb2[L];
    for (int l = 0; l < L; ++l) {
        x_prev[l] = data[l];
        ya1[l] = ya2[l] = x_prev[l] * ga;
        yb1[l] = yb2[l] = x_prev[l] * gb;
    }
    for (int n = 0; n < count; ++n) {
        const std::uint8_t* p = data + static_cast<std::size_t>(n) * step;
#if defined(__GNUC__)
        __builtin_prefetch(p + 8 * step);
#endif
        for (int l = 0; l < L; ++l) x[l] = p[l];
        float* __restrict out = causal + static_cast<std::size_t>(n) * L;
        for (int l = 0; l < L; ++l) {
            const float ya = n0a * x[l] + n1a * x_prev[l] - d1a * ya1[l] - d2a * ya2[l];
            const float yb = n0b * x[l] + n1b * x_prev[l] - d1b * yb1[l] - d2b * yb2[l];
            ya2[l] = ya1[l];
            ya1[l] = ya;
            yb2[l] = yb1[l];
            yb1[l] = yb;
            x_prev[l] = x[l];
            out[l] = ya + yb;
        }
    }

    float x1[L], x2[L], v[L], za1[L], za2[L], zb1[L], zb2[L];
    {
        const std::uint8_t* p = data + static_cast<std::size_t>(count - 1) * step;
        for (int l = 0; l < L; ++l) {
            x1[l] = x2[l] = p[l];
            za1[l] = za2[l] = x1[l] * ha;
            zb1[l] = zb2[l] = x1[l] * hb;
        }
    }
    for (int n = count - 1; n >= 0; --n) {
        std::uint8_t* p = data + static_cast<std::size_t>(n) * step;
#if defined(__GNUC__)
        __builtin_prefetch(p - 8 * step);
#endif
        for (int l = 0; l < L; ++l) x[l] = p[l];
        const float* __restrict in = causal + static_cast<std::size_t>(n) * L;
        for (int l = 0; l < L; ++l) {
            const float za = m1a * x1[l] + m2a * x2[l] - d1a * za1[l] - d2a * za2[l];
            const float zb = m1b * x1[l] + m2b * x2[l] - d1b * zb1[l] - d2b * zb2[l];
            za2[l] = za1[l];
            za1[l] = za;
            zb2[l] = zb1[l];
            zb1[l] = zb;
            x2[l] = x1[l];
            x1[l] = x[l];
            v[l] = in[l] + za + zb;
        }
        for (int l = 0; l < L; ++l) p[l] = to_sample(v[l]);
    }
}

// Column strips are this many bytes wide: two cache lines of RGBA pixels per row.
constexpr int STRIP = 32;

// Vertical pass: every column is a line. Full strips are filtered in place
// straight down the image; the last, narrower strip goes through a packed copy.
OVANTA_PIXEL_LOOP
void blur_columns(Image& image, const Coefficients& k) {
    const std::size_t stride = image.stride();
    const int height = image.height();
    PixelMemory causal = allocate_pixel_memory(sizeof(float) * STRIP * height);
    float* buffer = reinterpret_cast<float*>(causal.get());
    const std::size_t full = stride / STRIP * STRIP;
    for (std::size_t s = 0; s < full; s += STRIP) {
        filter_lines<STRIP>(image.data() + s, stride, height, buffer, k);
    }
    const std::size_t rest = stride - full;
    if (rest == 0) return;
    PixelMemory packed = allocate_pixel_memory(static_cast<std::size_t>(STRIP) * height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* dst = packed.get() + static_cast<std::size_t>(y) * STRIP;
        std::memcpy(dst, image.row(y) + full, rest);
        std::memset(dst + rest, 0, STRIP - rest);
    }
    filter_lines<STRIP>(packed.get(), STRIP, height, buffer, k);
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.row(y) + full, packed.get() + static_cast<std::size_t>(y) * STRIP, rest);
    }
}

// Horizontal pass: bands of BAND rows are interleaved pixel by pixel into a
// small packed buffer so that each position holds BAND whole pixels, filtered
// like columns, then scattered back.
constexpr int BAND = 8;

template <int CHANNELS>
OVANTA_ALWAYS_INLINE void blur_rows_with(Image& image, const Coefficients& k) {
    constexpr int L = BAND * CHANNELS;
    const int width = image.width();
    const int height = image.height();
    PixelMemory causal = allocate_pixel_memory(sizeof(float) * L * width);
    PixelMemory packed = allocate_pixel_memory(static_cast<std::size_t>(L) * width);
    float* buffer = reinterpret_cast<float*>(causal.get());
    std::uint8_t* band = packed.get();
    for (int y0 = 0; y0 < height; y0 += BAND) {
        const int rows = std::min(BAND, height - y0);
        for (int r = 0; r < BAND; ++r) {
            // Rows past the bottom repeat the last one; they are not written back.
            const std::uint8_t* src = image.row(y0 + std::min(r, rows - 1));
            std::uint8_t* dst = band + r * CHANNELS;
            for (int x = 0; x < width; ++x) {
                std::memcpy(dst + static_cast<std::size_t>(x) * L, src + x * CHANNELS, CHANNELS);
            }
        }
        filter_lines<L>(band, L, width, buffer, k);
        for (int r = 0; r < rows; ++r) {
            std::uint8_t* dst = image.row(y0 + r);
            const std::uint8_t* src = band + r * CHANNELS;
            for (int x = 0; x < width; ++x) {
                std::memcpy(dst + x * CHANNELS, src + static_cast<std::size_t>(x) * L, CHANNELS);
            }
        }
    }
}

OVANTA_PIXEL_LOOP
void blur_rows(Image& image, const Coefficients& k) {
    if (image.channels() == 3) {
        blur_rows_with<3>(image, k);
    } else {
        blur_rows_with<4>(image, k);
    }
}

}  // namespace

void gaussian_blur(Image& image, double sigma) {
    if (!(sigma > 0.0) || image.empty()) return;
    const Coefficients k = deriche_coefficients(sigma);
    blur_rows(image, k);
    blur_columns(image, k);
}

}  // namespace ovanta
