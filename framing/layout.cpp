/*
 * Turns a photo's size, a template row and the logo file's size into every pixel measure of a
 * framed photo. compute_layout builds the paper from its borders, places the brand mark, caption
 * and swatch row on it, then wraps it in its surroundings, which fix where the paper and photo sit
 * in the framed image. Template lengths go through measure, and each variant rule is resolved by
 * std::visit with one lambda per alternative.
 */
#include "framing/layout.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"

namespace ovanta {
namespace {

// Measures every template shares.
constexpr Proportion LEFT_BORDER{0.05, 24};
// At s = 1000 the brand size is 48; at s = 400, 0.048 x 400 = 19.2 stays below the floor, so it is
// 28.
constexpr Proportion LOGO_SIZE{0.048, 28};
constexpr Proportion CAPTION_SIZE{0.02, 16};
constexpr Proportion SWATCH_SIZE{0.024, 16};
constexpr Proportion SWATCH_GAP{0.012, 5};
constexpr Proportion SWATCH_OUTLINE{0.0005, 1};

// SWATCH_GAP at s = 300 gives 5: 0.012 x 300 = 3.6 stays under the floor whichever way it rounds.
int measure(Proportion p, int base) {
    return std::max(p.floor, rounded(p.fraction * base));
}

// Helper for std::visit over the placement rules.
template <class... Rules>
struct Overloaded : Rules... {
    using Rules::operator()...;
};
// Clang before 17 deduces aggregates' template arguments only with a guide.
template <class... Rules>
Overloaded(Rules...) -> Overloaded<Rules...>;

// The brand mark's top row on the paper.
int mark_top(const MarkPlace& place, int s, int info_start, int bottom) {
    // A mark at the paper top counts from the paper's top edge inside the top border; one in the
    // bottom border scales with that border's height, not with s.
    return std::visit(Overloaded{
                          [&](const DownTheBottomBorder& rule) {
                              return info_start + rounded(bottom * rule.fraction);
                          },
                          [&](const DownFromPaperTop& rule) { return rounded(rule.fraction * s); },
                      },
                      place);
}

SurroundingsLayout place_surroundings(const SurroundingsLook& look, int s, int paper_width,
                                      int paper_height) {
    return std::visit(
        Overloaded{
            [&](const BlurredBackground& blurred) -> SurroundingsLayout {
                return BlurredLayout{measure(blurred.outer_left, s),
                                     measure(blurred.outer_right, s), measure(blurred.outer_top, s),
                                     measure(blurred.outer_bottom, s), measure(blurred.blur, s)};
            },
            [&](const Backdrop& backdrop) -> SurroundingsLayout {
                const int m = measure(backdrop.margin, s);
                const Corners shadow = std::visit(
                    Overloaded{
                        [&](const OffsetShadow& offset_shadow) {
                            const int offset = measure(offset_shadow.offset, s);
                            // Inclusive corners, hence the - 1: classic at s = 1000 has m = 70 and
                            // offset 6, so a 1600 x 1250 paper casts a shadow from (76, 76) to
                            // (1675, 1325).
                            return Corners{m + offset, m + offset, m + offset + paper_width - 1,
                                           m + offset + paper_height - 1};
                        },
                        [&](const BarShadow& bar) {
                            // The inset scales with the paper width rather than s; the bar starts
                            // gap rows below the row after the paper.
                            const int inset = rounded(paper_width * bar.inset);
                            const int bar_top = m + paper_height + measure(bar.gap, s);
                            return Corners{m + inset, bar_top, m + paper_width - inset,
                                           bar_top + rounded(bar.height * s)};
                        },
                    },
                    backdrop.shadow);
                return BackdropLayout{m, backdrop.color, shadow, measure(backdrop.shadow_blur, s),
                                      backdrop.shadow_color};
            },
        },
        look);
}

}  // namespace

// A 1600-wide paper at size 48 gives min(trunc(368), max(192, 80)) = 192.
int logo_target_width(int canvas_width, int size) {
    return std::min(static_cast<int>(std::trunc(canvas_width * 0.23)), std::max(size * 4, 80));
}

int brand_mark_height_for(int canvas_width, int size, std::optional<Size> logo) {
    // The text fallback takes exactly the brand size in height.
    if (!logo) return size;
    const int displayed_width = std::min(logo->width, logo_target_width(canvas_width, size));
    // A 400 x 100 logo at target 192 is 48 high; a logo narrower than its target keeps its own
    // height; max(1, ...) keeps a very wide logo from reaching zero rows.
    return std::max(1, rounded(static_cast<double>(logo->height) * displayed_width / logo->width));
}

Size brand_logo_size(int canvas_width, int size, Size logo) {
    const int target_width = logo_target_width(canvas_width, size);
    // The same proportional height as brand_mark_height_for, but from the target width alone;
    // shrink_size then gets the logo's size and this target box.
    const int target_height =
        std::max(1, rounded(static_cast<double>(logo.height) * target_width / logo.width));
    return shrink_size(logo.width, logo.height, target_width, target_height);
}

SwatchRow swatch_row(int count, int paper_width, int short_edge, int right_border, int info_start,
                     int bottom, const SwatchPlace& place) {
    SwatchRow row;
    row.size = measure(SWATCH_SIZE, short_edge);
    row.gap = measure(SWATCH_GAP, short_edge);
    // Five colours at s = 1000: size 24, gap 12, total 5 x 24 + 4 x 12 = 168. A count of 0 makes
    // this -gap.
    const int total_width = count * row.size + (count - 1) * row.gap;
    // Right-aligns the row: the last square's final column, x + total_width, lands on column
    // paper_width - right_border.
    row.x = paper_width - right_border - total_width;
    row.y = std::visit(Overloaded{
                           [&](const DownTheBottomBorder& rule) {
                               return info_start + rounded(bottom * rule.fraction);
                           },
                           [&](const CentredInBottomBorder&) {
                               // A 200-row border with 24-pixel swatches puts the row 88 rows into
                               // it; floor rounds an odd or negative leftover down.
                               return info_start +
                                      static_cast<int>(std::floor((bottom - row.size) / 2.0));
                           },
                       },
                       place);
    row.outline_width = measure(SWATCH_OUTLINE, short_edge);
    return row;
}

FrameLayout compute_layout(int width, int height, std::string_view template_id,
                           std::optional<Size> logo, int swatch_count) {
    // frame_template returns a row of the static table, so the pointer stored in the layout stays
    // valid.
    return compute_layout(width, height, frame_template(template_id), logo, swatch_count);
}

FrameLayout compute_layout(int width, int height, const FrameTemplate& frame,
                           std::optional<Size> logo, int swatch_count) {
    FrameLayout l;
    l.frame = &frame;
    l.photo_width = width;
    l.photo_height = height;
    const int s = std::min(width, height);
    l.short_edge = s;

    // The paper.
    l.left_border = measure(LEFT_BORDER, s);
    l.right_border = measure(frame.right_border, s);
    l.top = measure(frame.top_border, s);
    // Classic at s = 1000 gets max(200, 3 x 50) = 200, but at s = 200 the left-border multiple
    // wins: max(40, 3 x 24) = 72.
    l.bottom = std::max(rounded(frame.bottom_border.fraction * s),
                        frame.bottom_border.left_multiple * l.left_border);
    l.paper_width = width + l.left_border + l.right_border;
    l.paper_height = height + l.top + l.bottom;
    l.info_start = l.top + height;
    if (frame.outline) l.outline_width = measure(frame.outline->width, s);

    // The brand mark. Its predicted height places a caption under it whether
    // or not it is drawn.
    l.logo = logo;
    l.logo_size = measure(LOGO_SIZE, s);
    l.logo_y = mark_top(frame.mark, s, l.info_start, l.bottom);
    // Reads paper_width, so it must follow the paper measures above.
    l.logo_height = brand_mark_height_for(l.paper_width, l.logo_size, logo);
    if (logo) {
        const Size drawn = brand_logo_size(l.paper_width, l.logo_size, *logo);
        // Centres the drawn logo across the paper: a 192-wide logo on a 1600 paper starts at
        // column 704.
        l.mark = PlacedMark{{static_cast<int>(std::floor((l.paper_width - drawn.width) / 2.0)),
                             l.logo_y, drawn.width, drawn.height},
                            true};
    } else {
        l.mark = PlacedMark{{0, l.logo_y, l.paper_width, l.logo_size}, false};
    }

    // The caption.
    l.caption_size = measure(CAPTION_SIZE, s);
    std::visit(
        Overloaded{
            [&](const UnderTheMark& rule) {
                // Takes the higher row. Classic 1500 x 1000 photo, text mark: min(1050 + 140, 1104
                // + 48 + 24) = 1176, so the mark rule wins.
                l.caption_y = std::min(l.info_start + rounded(l.bottom * rule.fraction),
                                       l.logo_y + l.logo_height + rounded(l.bottom * rule.gap));
                l.caption = PlacedText{{0, *l.caption_y, l.paper_width, l.caption_size}, false};
            },
            [&](const CentredInBottomBorder&) {
                // caption_y stays nullopt: the row depends on the text's ink, measured when
                // drawing.
                l.caption = PlacedText{{0, l.info_start, l.paper_width, l.bottom}, true};
            },
        },
        frame.caption);

    // The swatches.
    l.swatches = swatch_row(swatch_count, l.paper_width, s, l.right_border, l.info_start, l.bottom,
                            frame.swatches);
    l.swatch_squares.outline_width = l.swatches.outline_width;
    for (int i = 0; i < swatch_count; ++i) {
        // Squares step size + gap apart and are size + 1 wide, matching the inclusive-corner
        // swatch size.
        l.swatch_squares.squares.push_back(
            PixelRect{l.swatches.x + i * (l.swatches.size + l.swatches.gap), l.swatches.y,
                      l.swatches.size + 1, l.swatches.size + 1});
    }

    // What lies around the paper.
    l.surroundings = place_surroundings(frame.surroundings, s, l.paper_width, l.paper_height);
    // The blurred look has four separate outer widths; the backdrop one margin on every side.
    if (const auto* blurred = std::get_if<BlurredLayout>(&l.surroundings)) {
        l.paper_x = blurred->outer_left;
        l.paper_y = blurred->outer_top;
        l.framed_width = l.paper_width + blurred->outer_left + blurred->outer_right;
        l.framed_height = l.paper_height + blurred->outer_top + blurred->outer_bottom;
    } else {
        const int m = std::get<BackdropLayout>(l.surroundings).margin;
        l.paper_x = m;
        l.paper_y = m;
        l.framed_width = l.paper_width + 2 * m;
        l.framed_height = l.paper_height + 2 * m;
    }
    // The photo sits inside the paper by the left and top borders, now in framed coordinates.
    l.photo_rect = PixelRect{l.paper_x + l.left_border, l.paper_y + l.top, width, height};
    return l;
}

}  // namespace ovanta
