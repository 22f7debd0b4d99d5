/*
 * Supplies colours for the palette editor. It pads a palette to PALETTE_SLOTS entries, and reads
 * the per-channel median of a pixel and its neighbours within one pixel at a relative point. The
 * two file-level functions decode the photo afresh on each call and pass it to sample_color_at or
 * dominant_colors; nothing is cached or shared between calls.
 */
#include "preview/color_sampling.h"

#include <algorithm>
#include <array>

#include "core/rounding.h"
#include "formats/decode.h"
#include "formats/photo_file.h"
#include "palette/dominant_colors.h"

namespace ovanta {
namespace {

// The pixel index nearest to `ratio` of the way across `size` pixels.
int nearest_index(double ratio, int size) {
    if (!(ratio > 0.0)) ratio = 0.0;  // NaN goes to the first pixel too
    if (ratio > 1.0) ratio = 1.0;
    // A ratio of 1 gives size - 1, the last pixel, so the index stays within [0, size - 1] for any
    // positive size.
    return rounded(ratio * (size - 1));
}

}  // namespace

Palette five_slot_palette(const Palette& colors) {
    Palette slots(colors.begin(),
                  colors.begin() + std::min<std::size_t>(colors.size(), PALETTE_SLOTS));
    while (slots.size() < PALETTE_SLOTS)
        slots.push_back(slots.empty() ? Rgb{0, 0, 0} : slots.back());
    return slots;
}

Rgb sample_color_at(const Image& image, double x_ratio, double y_ratio) {
    const int x = nearest_index(x_ratio, image.width());
    const int y = nearest_index(y_ratio, image.height());
    std::array<std::array<std::uint8_t, 9>, 3> values{};
    int n = 0;
    for (int row = std::max(0, y - 1); row <= std::min(image.height() - 1, y + 1); ++row) {
        for (int column = std::max(0, x - 1); column <= std::min(image.width() - 1, x + 1);
             ++column) {
            const std::uint8_t* p = image.pixel(column, row);
            for (int c = 0; c < 3; ++c) values[c][n] = p[c];
            ++n;
        }
    }
    std::uint8_t picked[3];
    for (int c = 0; c < 3; ++c) {
        std::sort(values[c].begin(), values[c].begin() + n);
        // With an even count this takes the upper middle value: at a corner n is 4, and index 2 is
        // the larger of the two middle values.
        picked[c] = values[c][n / 2];
    }
    return {picked[0], picked[1], picked[2]};
}

Rgb sample_source_color(const std::filesystem::path& source, double x_ratio, double y_ratio) {
    return sample_color_at(decode_photo(open_photo(source)), x_ratio, y_ratio);
}

Palette sample_palette(const std::filesystem::path& source) {
    return dominant_colors(decode_photo(open_photo(source)), PALETTE_SLOTS);
}

}  // namespace ovanta
