#include "pixels/draw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ovanta {
namespace {

// Sets columns [from, to] (already clipped) of row y to `colour`.
void set_span(Image& image, int y, int from, int to, const Rgba& colour) {
    if (to < from) return;
    const int channels = image.channels();
    const std::uint8_t pixel[4] = {colour.r, colour.g, colour.b, colour.a};
    std::uint8_t* p = image.pixel(from, y);
    for (int x = from; x <= to; ++x, p += channels) std::memcpy(p, pixel, channels);
}

}  // namespace

void draw_rectangle(Image& image, int x0, int y0, int x1, int y1, std::optional<Rgba> fill,
                    std::optional<Rgba> outline, int outline_width) {
    if (image.empty() || x1 < x0 || y1 < y0) return;
    if (!outline || outline_width < 1) {
        outline.reset();
        outline_width = 0;
    }
    // The ring's inner edges, in 64 bits: a ring wider than half the rectangle
    // leaves an empty interior (inner_x0 > inner_x1), so it all becomes outline.
    const std::int64_t inner_x0 = std::int64_t{x0} + outline_width;
    const std::int64_t inner_x1 = std::int64_t{x1} - outline_width;
    const std::int64_t inner_y0 = std::int64_t{y0} + outline_width;
    const std::int64_t inner_y1 = std::int64_t{y1} - outline_width;

    const int clip_x0 = std::max(x0, 0);
    const int clip_x1 = std::min(x1, image.width() - 1);
    const int clip_y0 = std::max(y0, 0);
    const int clip_y1 = std::min(y1, image.height() - 1);
    if (clip_x1 < clip_x0 || clip_y1 < clip_y0) return;

    // Clamp the interior columns into the clipped span.
    const int fill_x0 =
        static_cast<int>(std::clamp<std::int64_t>(inner_x0, clip_x0, clip_x1 + std::int64_t{1}));
    const int fill_x1 =
        static_cast<int>(std::clamp<std::int64_t>(inner_x1, clip_x0 - std::int64_t{1}, clip_x1));

    for (int y = clip_y0; y <= clip_y1; ++y) {
        const bool ring_row = y < inner_y0 || y > inner_y1 || inner_x0 > inner_x1;
        if (ring_row) {
            if (outline) set_span(image, y, clip_x0, clip_x1, *outline);
            continue;
        }
        if (outline) {
            set_span(image, y, clip_x0, fill_x0 - 1, *outline);
            set_span(image, y, fill_x1 + 1, clip_x1, *outline);
        }
        if (fill) set_span(image, y, fill_x0, fill_x1, *fill);
    }
}

}  // namespace ovanta
