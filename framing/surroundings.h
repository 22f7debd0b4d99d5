#ifndef OVANTA_FRAMING_SURROUNDINGS_H_
#define OVANTA_FRAMING_SURROUNDINGS_H_

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framing/layout.h"
#include "pixels/image.h"
#include "pixels/resample.h"

namespace ovanta {

// What lies around the paper, produced one framed row at a time so that a
// full-size framed image never has to exist before it is encoded. Rows are
// RGB (everything framed is opaque), framed_width pixels.

// Columns [begin, end) of one framed row.
struct ColumnSpan {
    int begin = 0;
    int end = 0;
    friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

// The columns of framed row y that the paper hides completely, so that no
// surroundings need to be made there: the whole paper where it is opaque
// (fill and outline), otherwise the photo, which always lies opaque on it.
// Empty off the paper. The one rule every surroundings source skips by.
ColumnSpan covered_columns(const FrameLayout& layout, int y);

// A source of surroundings rows. One thread at a time.
class SurroundingsRows {
public:
    virtual ~SurroundingsRows() = default;
    // Writes framed row y into `out`, except the columns in `covered`, which
    // are left as they are. Any order of rows works; from the top down is
    // cheapest.
    virtual void row(int y, std::uint8_t* out, ColumnSpan covered) = 0;
};

// The backdrop with its soft shadow: the Gaussian blur of a transparent layer
// holding one rectangle of the shadow colour, composited 'over' the backdrop
// colour. The blur of a rectangle is separable, so the layer's opacity is the
// product of two exact 1-D profiles (the sampled Gaussian cut at 4 standard
// deviations, edges copied) and no canvas is blurred.
class BackdropRows final : public SurroundingsRows {
public:
    BackdropRows(const BackdropLayout& backdrop, int width, int height);
    void row(int y, std::uint8_t* out, ColumnSpan covered) override;

private:
    int width_;
    std::vector<double> across_, down_;
    int x_begin_ = 0, x_end_ = 0;  // where `across_` is not zero
    std::vector<std::uint8_t> plain_row_;
    // The last shaded row, for the vertical profile value shaded_down_; the
    // columns in shaded_hole_ are not made yet.
    std::vector<std::uint8_t> shaded_row_;
    double shaded_down_ = -1.0;
    ColumnSpan shaded_hole_;
    double opacity_ = 0;
    std::array<int, 3> ink_{}, base_{};
};

// The photo cover-fitted to width x height and blurred with standard deviation
// `sigma`. The blurred picture holds no detail finer than sigma, so where sigma
// is large it is computed at a resolution reduced by about sigma / 8 and
// enlarged bilinearly row by row. Rows are cheapest asked for in order.
class BlurredBackgroundRows final : public SurroundingsRows {
public:
    // `reduced`: the result of reduction() for this photo, when the caller
    // made it together with other reductions of the photo; made here otherwise.
    BlurredBackgroundRows(const Image& photo, int width, int height, double sigma,
                          std::optional<Image> reduced = std::nullopt);
    void row(int y, std::uint8_t* out, ColumnSpan covered) override;

    // The one large reduction of a photo_width x photo_height photo that the
    // background is made from, or nullopt when it is blurred at full size.
    static std::optional<ResampleJob> reduction(int photo_width, int photo_height, int width,
                                                int height, double sigma);

private:
    static constexpr int ONE = 256;  // bilinear weights in 1/256
    // One reduced row interpolated across, made only for the columns asked
    // for: `hole` is what is not made yet.
    struct WideRow {
        int source = -1;
        ColumnSpan hole;
        std::vector<std::int32_t> values;
    };
    void widen(WideRow& row, int source_row, ColumnSpan covered) const;

    int width_, height_;
    int inner_width_ = 0, inner_height_ = 0;
    int margin_ = 0;  // 0: `padded_` is the full-size result itself
    Image padded_;    // the reduced, blurred picture with its margin
    std::vector<int> x0_, wx_;
    WideRow upper_, lower_;
    // The pair's blend terms (see blend_rows), for reduced rows pair_source_
    // and the next; the columns in pair_hole_ are not made yet.
    std::vector<std::int32_t> base_, delta_;
    int pair_source_ = -1;
    ColumnSpan pair_hole_;
};

// The surroundings source of `layout` for the photo as framed. `reduced` as
// for BlurredBackgroundRows; ignored by a backdrop.
std::unique_ptr<SurroundingsRows> make_surroundings_rows(
    const FrameLayout& layout, const Image& photo, std::optional<Image> reduced = std::nullopt);

// The reduction the blurred background of `layout` needs from a photo of that
// size (see BlurredBackgroundRows::reduction); nullopt for a backdrop.
std::optional<ResampleJob> surroundings_reduction(const FrameLayout& layout);

// Whole RGB images, for tests and small renders: every column made.
Image render_surroundings(const FrameLayout& layout, const Image& photo);
Image render_blurred_background(const Image& photo, int width, int height, double sigma);

// The full-resolution reference, RGBA: cover fit to width x height, then the
// blur.
Image exact_blurred_background(const Image& photo, int width, int height, double sigma);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_SURROUNDINGS_H_
