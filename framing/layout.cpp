#include "framing/layout.h"

#include <algorithm>
#include <cmath>

#include "imaging/rounding.h"

namespace ovanta {

int logo_target_width(int canvas_width, int size) {
    return std::min(static_cast<int>(std::trunc(canvas_width * 0.23)), std::max(size * 4, 80));
}

int brand_mark_height_for(int canvas_width, int size, std::optional<Size> logo) {
    if (!logo) return size;
    const int displayed_width = std::min(logo->width, logo_target_width(canvas_width, size));
    return std::max(1, rounded(static_cast<double>(logo->height) * displayed_width / logo->width));
}

SwatchRow swatch_row(int count, int paper_width, int short_edge, int right_border, int info_start,
                     int bottom, std::string_view template_id) {
    const FrameTemplate& frame = frame_template(template_id);
    SwatchRow row;
    row.size = std::max(16, rounded(short_edge * 0.024));
    row.gap = std::max(5, rounded(short_edge * 0.012));
    const int total_width = count * row.size + (count - 1) * row.gap;
    row.x = paper_width - right_border - total_width;
    if (frame.top_logo) {
        row.y = info_start + static_cast<int>(std::floor((bottom - row.size) / 2.0));
    } else if (frame.id == "sample3") {
        row.y = info_start + rounded(bottom * 0.14);
    } else {
        row.y = info_start + rounded(bottom * 0.27);
    }
    row.outline_width = std::max(1, rounded(short_edge * 0.0005));
    return row;
}

FrameLayout compute_layout(int width, int height, std::string_view template_id,
                           std::optional<Size> logo, int swatch_count) {
    const FrameTemplate& frame = frame_template(template_id);
    const bool blurred = frame.surroundings == Surroundings::blurred_background;
    FrameLayout l;
    l.frame = &frame;
    l.photo_width = width;
    l.photo_height = height;
    const int s = std::min(width, height);
    l.short_edge = s;

    // Paper borders.
    l.left_border = std::max(24, rounded(0.05 * s));
    if (frame.top_logo) {
        l.right_border = std::max(24, rounded(0.05125 * s));
        l.top = std::max(24, rounded(0.1036 * s));
        l.bottom = std::max(rounded(0.1489 * s), 2 * l.left_border);
    } else if (blurred) {  // "sample3"
        l.right_border = std::max(24, rounded(0.05125 * s));
        l.top = std::max(24, rounded(0.0518 * s));
        l.bottom = std::max(rounded(0.20065 * s), 3 * l.left_border);
    } else {
        l.right_border = l.left_border;
        l.top = l.left_border;
        l.bottom = std::max(rounded(0.2 * s), 3 * l.left_border);
    }
    l.paper_width = width + l.left_border + l.right_border;
    l.paper_height = height + l.top + l.bottom;
    l.info_start = l.top + height;
    if (frame.frosted) l.outline_width = std::max(1, rounded(0.001 * s));

    // Elements on the paper.
    l.logo = logo;
    l.logo_size = std::max(28, rounded(0.048 * s));
    l.logo_y = frame.top_logo ? rounded(0.0315 * s) : l.info_start + rounded(l.bottom * 0.27);
    l.logo_height = brand_mark_height_for(l.paper_width, l.logo_size, logo);
    l.caption_size = std::max(16, rounded(0.02 * s));
    if (!frame.top_logo) {
        l.caption_y = std::min(l.info_start + rounded(l.bottom * 0.7),
                               l.logo_y + l.logo_height + rounded(l.bottom * 0.12));
    }
    l.swatches = swatch_row(swatch_count, l.paper_width, s, l.right_border, l.info_start, l.bottom,
                            template_id);

    // Surroundings.
    if (blurred) {
        l.outer_left = std::max(32, rounded(0.2747 * s));
        l.outer_right = std::max(32, rounded(0.2692 * s));
        l.outer_top = std::max(32, rounded(0.0831 * s));
        l.outer_bottom = std::max(32, rounded(0.0891 * s));
        l.background_blur = std::max(10, rounded(0.016 * s));
        l.paper_x = l.outer_left;
        l.paper_y = l.outer_top;
        l.framed_width = l.paper_width + l.outer_left + l.outer_right;
        l.framed_height = l.paper_height + l.outer_top + l.outer_bottom;
    } else {
        const int m = std::max(32, rounded(0.07 * s));
        l.shadow_margin = m;
        if (frame.shadow_shape == ShadowShape::bar) {
            const int inset = rounded(l.paper_width * 0.04);
            const int shadow_top = m + l.paper_height + std::max(2, rounded(0.001 * s));
            l.shadow_rect = Corners{m + inset, shadow_top, m + l.paper_width - inset,
                                    shadow_top + rounded(0.01 * s)};
            l.shadow_blur = std::max(8, rounded(0.008 * s));
        } else {
            const int offset = std::max(3, rounded(0.006 * s));
            l.shadow_rect = Corners{m + offset, m + offset, m + offset + l.paper_width - 1,
                                    m + offset + l.paper_height - 1};
            l.shadow_blur = std::max(8, rounded(0.018 * s));
        }
        l.paper_x = m;
        l.paper_y = m;
        l.framed_width = l.paper_width + 2 * m;
        l.framed_height = l.paper_height + 2 * m;
    }
    l.photo_rect = PixelRect{l.paper_x + l.left_border, l.paper_y + l.top, width, height};
    return l;
}

}  // namespace ovanta
