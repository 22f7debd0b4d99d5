#ifndef OVANTA_FRAMING_SURROUNDINGS_H_
#define OVANTA_FRAMING_SURROUNDINGS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "framing/layout.h"
#include "imaging/image.h"

namespace ovanta {

// What lies around the paper, produced one framed row at a time so that a
// full-size framed image never has to exist before it is encoded. Rows are
// opaque RGBA, framed_width pixels.

// The backdrop with its soft shadow: the Gaussian blur of a transparent layer
// holding one rectangle of the shadow colour, composited 'over' the backdrop
// colour. The blur of a rectangle is separable, so the layer's opacity is the
// product of two exact 1-D profiles and no canvas is blurred. Pixels inside
// `skip` (framed coordinates; the opaque paper) are left as plain backdrop.
// Rows may be asked for in any order, from one thread at a time.
class BackdropRows {
public:
    BackdropRows(const FrameLayout& layout, std::optional<PixelRect> skip);
    void row(int y, std::uint8_t* out) const;

private:
    int width_;
    std::optional<PixelRect> skip_;
    std::vector<double> across_, down_;
    int x_begin_ = 0, x_end_ = 0;  // where `across_` is not zero
    std::vector<std::uint8_t> plain_row_;
    double opacity_ = 0;
    std::array<int, 3> ink_{}, base_{};
};

// The photo cover-fitted to width x height and blurred with standard deviation
// `sigma`. The blurred picture holds no detail finer than sigma, so it is
// computed at a resolution reduced by about sigma / 8 and enlarged bilinearly
// row by row; the result stays within 2 levels of the full-resolution
// operation (exact_blurred_background). Rows are cheapest asked for in order.
class BlurredBackgroundRows {
public:
    BlurredBackgroundRows(const Image& photo, int width, int height, double sigma);
    // Row y into `out`; pixels [skip_begin, skip_end) may be left as they are
    // (what opaque paper covers), except on the full-size path.
    void row(int y, std::uint8_t* out, int skip_begin, int skip_end);

private:
    static constexpr int ONE = 256;  // bilinear weights in 1/256
    void widen(int padded_row, std::vector<std::int32_t>& out) const;

    int width_, height_;
    int inner_width_ = 0, inner_height_ = 0;
    int margin_ = 0;  // 0: `padded_` is the full-size result itself
    Image padded_;    // the reduced, blurred picture with its margin
    std::vector<int> x0_, wx_;
    std::vector<std::int32_t> upper_, lower_;  // two reduced rows interpolated across
    int upper_row_ = -1, lower_row_ = -1;
};

// Whole images, for tests and small renders.
Image render_backdrop(const FrameLayout& layout, std::optional<PixelRect> skip = std::nullopt);
Image render_blurred_background(const Image& photo, int width, int height, double sigma);

// The full-resolution reference: cover fit to width x height, then the blur.
Image exact_blurred_background(const Image& photo, int width, int height, double sigma);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_SURROUNDINGS_H_
