#ifndef OVANTA_FRAMING_FRAME_TEMPLATE_H_
#define OVANTA_FRAMING_FRAME_TEMPLATE_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "palette/rgb.h"
#include "pixels/image.h"

namespace ovanta {

// The six templates as data: one row of TEMPLATES holds everything that sets a
// template apart, and compute_layout (layout.h) reads nothing else. Measures
// shared by every template (the left border, the brand, caption and swatch
// sizes) live with compute_layout. Every length is a proportion of s, the
// photo's short edge as framed, unless a rule names another base.

// max(floor, rounded(fraction x base)).
struct Proportion {
    double fraction = 0;
    int floor = 0;
};

// max(rounded(fraction x s), left_multiple x the left border).
struct BottomBorder {
    double fraction = 0;
    int left_multiple = 0;
};

// A ring along the paper's outermost pixels: `width` of s, in `color`.
struct OutlineRing {
    Proportion width;
    Rgba color;
};

// Where an element sits, as a row inside one of the paper's borders.
// rounded(fraction x the bottom border's height) below the border's first row.
struct DownTheBottomBorder {
    double fraction = 0;
};
// rounded(fraction x s) below the paper's top edge, inside the top border.
struct DownFromPaperTop {
    double fraction = 0;
};
// Centred in the bottom border: a swatch row by floor((border - size) / 2), a
// line of text on its measured ink.
struct CentredInBottomBorder {};
// Text under the brand mark: the higher of rounded(fraction x bottom) below the
// border's first row and rounded(gap x bottom) below the mark's predicted
// height, which holds whether or not the mark is drawn.
struct UnderTheMark {
    double fraction = 0;
    double gap = 0;
};

using MarkPlace = std::variant<DownTheBottomBorder, DownFromPaperTop>;
using CaptionPlace = std::variant<UnderTheMark, CentredInBottomBorder>;
using SwatchPlace = std::variant<DownTheBottomBorder, CentredInBottomBorder>;

// Shadows of a backdrop, in framed pixels with m the shadow margin.
// The paper's own rectangle, moved right and down by `offset`.
struct OffsetShadow {
    Proportion offset;
};
// A bar under the paper: from m + rounded(inset x paper width) to
// m + paper width - that inset across, from `gap` below the paper's bottom edge
// down rounded(height x s) more rows (both corners included).
struct BarShadow {
    double inset = 0;
    Proportion gap;
    double height = 0;
};

// The paper on a flat colour with a soft shadow, `margin` all round.
struct Backdrop {
    Rgb color;
    Proportion margin;
    std::variant<OffsetShadow, BarShadow> shadow;
    Rgba shadow_color;
    Proportion shadow_blur;  // standard deviation
};

// The paper on a blurred, enlarged copy of the photo.
struct BlurredBackground {
    Proportion outer_left, outer_right, outer_top, outer_bottom;
    Proportion blur;  // standard deviation
};

using SurroundingsLook = std::variant<Backdrop, BlurredBackground>;

namespace template_parts {
inline constexpr Rgba WHITE_PAPER{255, 255, 255, 255};
// 15 % of 255 is 38.25, rounded to 38.
inline constexpr Rgba FROSTED_PAPER{255, 255, 255, 38};
inline constexpr OutlineRing FROSTED_RING{{0.001, 1}, Rgba{255, 255, 255, 220}};
inline constexpr Rgb DARK_INK{0x20, 0x20, 0x20};
inline constexpr Rgb DARK_OUTLINE{0x22, 0x22, 0x22};
inline constexpr Rgb WHITE{0xFF, 0xFF, 0xFF};
// Shared by several rows: the blurred-background templates' right border and
// surroundings, and the borders of the three with the brand mark on top.
inline constexpr Proportion BLURRED_RIGHT{0.05125, 24};
inline constexpr Proportion TOP_LOGO_TOP{0.1036, 24};
inline constexpr BottomBorder TOP_LOGO_BOTTOM{0.1489, 2};
inline constexpr BlurredBackground BLURRED{
    {0.2747, 32}, {0.2692, 32}, {0.0831, 32}, {0.0891, 32}, {0.016, 10}};
}  // namespace template_parts

// A row leaves out what is as most templates have it: white paper without an
// outline, the dark logo, dark caption ink and dark swatch outlines.
struct FrameTemplate {
    std::string_view id;
    Proportion right_border;
    Proportion top_border;
    BottomBorder bottom_border;
    Rgba paper_fill = template_parts::WHITE_PAPER;
    std::optional<OutlineRing> outline = std::nullopt;
    MarkPlace mark;
    std::string_view logo_filename = "brand_logo.png";  // asset name of the brand logo
    CaptionPlace caption;
    Rgb caption_color = template_parts::DARK_INK;
    SwatchPlace swatches;
    Rgb swatch_outline = template_parts::DARK_OUTLINE;
    SurroundingsLook surroundings;
};

// Unrecognised ids frame as the first row.
inline constexpr FrameTemplate TEMPLATES[] = {
    {.id = "classic",
     .right_border = {0.05, 24},
     .top_border = {0.05, 24},
     .bottom_border = {0.2, 3},
     .mark = DownTheBottomBorder{0.27},
     .caption = UnderTheMark{0.7, 0.12},
     .swatches = DownTheBottomBorder{0.27},
     .surroundings = Backdrop{.color = {0xF7, 0xF7, 0xF7},
                              .margin = {0.07, 32},
                              .shadow = OffsetShadow{{0.006, 3}},
                              .shadow_color = {0, 0, 0, 78},
                              .shadow_blur = {0.018, 8}}},
    {.id = "sample2",
     .right_border = {0.05, 24},
     .top_border = {0.05, 24},
     .bottom_border = {0.2, 3},
     .mark = DownTheBottomBorder{0.27},
     .caption = UnderTheMark{0.7, 0.12},
     .swatches = DownTheBottomBorder{0.27},
     .surroundings = Backdrop{.color = {0xD9, 0xE3, 0xE5},
                              .margin = {0.07, 32},
                              .shadow = BarShadow{0.04, {0.001, 2}, 0.01},
                              .shadow_color = {0, 0, 0, 145},
                              .shadow_blur = {0.008, 8}}},
    {.id = "sample3",
     .right_border = template_parts::BLURRED_RIGHT,
     .top_border = {0.0518, 24},
     .bottom_border = {0.20065, 3},
     .mark = DownTheBottomBorder{0.27},
     .caption = UnderTheMark{0.7, 0.12},
     .swatches = DownTheBottomBorder{0.14},
     .surroundings = template_parts::BLURRED},
    {.id = "sample4",
     .right_border = template_parts::BLURRED_RIGHT,
     .top_border = template_parts::TOP_LOGO_TOP,
     .bottom_border = template_parts::TOP_LOGO_BOTTOM,
     .mark = DownFromPaperTop{0.0315},
     .caption = CentredInBottomBorder{},
     .swatches = CentredInBottomBorder{},
     .surroundings = template_parts::BLURRED},
    {.id = "sample5",
     .right_border = template_parts::BLURRED_RIGHT,
     .top_border = template_parts::TOP_LOGO_TOP,
     .bottom_border = template_parts::TOP_LOGO_BOTTOM,
     .paper_fill = template_parts::FROSTED_PAPER,
     .outline = template_parts::FROSTED_RING,
     .mark = DownFromPaperTop{0.0315},
     .logo_filename = "brand_logo_white.png",
     .caption = CentredInBottomBorder{},
     .caption_color = template_parts::WHITE,
     .swatches = CentredInBottomBorder{},
     .swatch_outline = template_parts::WHITE,
     .surroundings = template_parts::BLURRED},
    {.id = "sample6",
     .right_border = template_parts::BLURRED_RIGHT,
     .top_border = template_parts::TOP_LOGO_TOP,
     .bottom_border = template_parts::TOP_LOGO_BOTTOM,
     .paper_fill = template_parts::FROSTED_PAPER,
     .outline = template_parts::FROSTED_RING,
     .mark = DownFromPaperTop{0.0315},
     .caption = CentredInBottomBorder{},
     .swatches = CentredInBottomBorder{},
     .surroundings = template_parts::BLURRED},
};

// The template ids in the order the table lists them (the window's cards, the
// command line's usage text, the thumbnails).
inline constexpr auto TEMPLATE_IDS = [] {
    std::array<std::string_view, std::size(TEMPLATES)> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = TEMPLATES[i].id;
    return ids;
}();

// The template with this id, compared exactly (letter case included); any
// other text, the empty one too, gives the first row ("classic").
const FrameTemplate& frame_template(std::string_view template_id);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_FRAME_TEMPLATE_H_
