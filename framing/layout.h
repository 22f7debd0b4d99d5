#ifndef OVANTA_FRAMING_LAYOUT_H_
#define OVANTA_FRAMING_LAYOUT_H_

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "framing/frame_template.h"
#include "pixels/resample.h"

namespace ovanta {

// Inclusive corners (x0, y0)-(x1, y1): x1 - x0 + 1 pixels wide.
struct Corners {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const Corners&, const Corners&) = default;
};

struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }   // one past the last column
    int bottom() const { return top + height; }  // one past the last row
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where a swatch row of `count` colours goes on the paper.
struct SwatchRow {
    int size = 0;  // a swatch covers size + 1 pixels square (inclusive corners)
    int gap = 0;
    int x = 0;  // left column of the first swatch; may be negative
    int y = 0;  // top row
    int outline_width = 0;
};

// The brand mark as placed on the paper. With a logo file, the box the logo
// is drawn in: its own size, or shrunk to its target (never enlarged), centred
// across the paper. For the text mark, a band across the paper logo_size high
// whose top is the text origin; the text is centred across it.
struct PlacedMark {
    PixelRect box;
    bool logo = false;
};

// A line of text centred across `band`: its origin on band.top, or, with
// centre_on_ink, on the row that centres the text's ink in the band.
struct PlacedText {
    PixelRect band;
    bool centre_on_ink = false;
};

// The swatch squares in palette order, each size + 1 pixels square with an
// outline ring of outline_width pixels; squares may reach past the paper.
struct PlacedSwatches {
    std::vector<PixelRect> squares;
    int outline_width = 0;
};

// The surroundings as placed, in framed coordinates.
struct BackdropLayout {
    int margin = 0;  // the paper lies at (margin, margin)
    Rgb color;
    Corners shadow;  // the shadow rectangle before its blur
    int shadow_blur = 0;
    Rgba shadow_color;
};
struct BlurredLayout {
    int outer_left = 0, outer_right = 0, outer_top = 0, outer_bottom = 0;
    int blur = 0;  // the whole framed image is the background
};
using SurroundingsLayout = std::variant<BackdropLayout, BlurredLayout>;

// Every measure and every placed element of a framed photo, in whole pixels,
// as a pure function of the photo's size (as framed), the template and the
// logo file's size. Paper coordinates (logo_y, caption_y, swatches, mark,
// caption, swatch_squares) count from the paper's top-left; framed
// coordinates (paper_x, paper_y, photo_rect, surroundings) from the framed
// image's. Drawing reads the placed elements and never recomputes them.
struct FrameLayout {
    const FrameTemplate* frame = nullptr;
    int photo_width = 0, photo_height = 0;
    int short_edge = 0;

    int left_border = 0, right_border = 0, top = 0, bottom = 0;
    int paper_width = 0, paper_height = 0;
    int info_start = 0;                // first row of the bottom border
    std::optional<int> outline_width;  // the paper's outline ring, where it has one

    std::optional<Size> logo;  // the logo file laid out with; nullopt: the text mark
    int logo_size = 0;
    int logo_y = 0;
    int logo_height = 0;  // the brand mark's predicted height, drawn or not
    int caption_size = 0;
    std::optional<int> caption_y;  // nullopt: centred on its ink, known once measured
    SwatchRow swatches;

    int paper_x = 0, paper_y = 0;  // the paper's top-left in the framed image
    int framed_width = 0, framed_height = 0;
    PixelRect photo_rect;

    PlacedMark mark;
    PlacedText caption;
    PlacedSwatches swatch_squares;
    SurroundingsLayout surroundings;

    PixelRect paper_box() const { return {paper_x, paper_y, paper_width, paper_height}; }
    PixelRect photo_on_paper() const { return {left_border, top, photo_width, photo_height}; }
};

// The width a logo file is shrunk to (never enlarged) on paper `canvas_width`
// wide at brand size `size`: 23 % of the paper, truncated, but at most
// max(4 x size, 80).
int logo_target_width(int canvas_width, int size);

// The height in pixels the brand mark takes on paper `canvas_width` wide at
// brand size `size`: the logo file's size shrunk to its target width (never
// enlarged), or `size` for the text fallback when there is no logo file.
int brand_mark_height_for(int canvas_width, int size, std::optional<Size> logo);

// The size a `logo` is drawn at on paper `canvas_width` wide at brand size
// `size`: shrunk to fit its target width and the height that keeps its
// proportions (never enlarged). Its height equals brand_mark_height_for.
Size brand_logo_size(int canvas_width, int size, Size logo);

// The swatch row of `count` colours (count >= 0) for a paper, placed by
// `place` (a template's FrameTemplate::swatches).
SwatchRow swatch_row(int count, int paper_width, int short_edge, int right_border, int info_start,
                     int bottom, const SwatchPlace& place);

// The whole layout of a width x height photo (both >= 1) in `template_id`
// (unknown ids lay out as "classic"), with a logo file of size `logo` (nullopt:
// the text mark) and a row of `swatch_count` colours.
FrameLayout compute_layout(int width, int height, std::string_view template_id,
                           std::optional<Size> logo, int swatch_count = 5);

// The same for a template given as its row, which the layout points to: it
// must outlive the layout (the rows of TEMPLATES always do).
FrameLayout compute_layout(int width, int height, const FrameTemplate& frame,
                           std::optional<Size> logo, int swatch_count = 5);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_LAYOUT_H_
