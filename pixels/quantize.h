#ifndef OVANTA_PIXELS_QUANTIZE_H_
#define OVANTA_PIXELS_QUANTIZE_H_

#include <array>
#include <cstdint>
#include <vector>

#include "pixels/image.h"

namespace ovanta {

struct QuantizedColor {
    std::array<std::uint8_t, 3> color;
    std::int64_t pixels = 0;  // how many pixels map to this palette entry
};

// Median-cut quantisation of an RGB image to at most `max_colors` colours, no
// dithering. Returns the palette in index order with each entry's pixel count
// (entries no pixel maps to are left out). An image with at most max_colors
// distinct colours yields exactly those colours with their exact counts.
// The most populous box with more than one colour is cut next. An empty image
// gives an empty palette; throws Error for a non-RGB image or max_colors < 1.
std::vector<QuantizedColor> median_cut(const Image& rgb, int max_colors);

}  // namespace ovanta

#endif  // OVANTA_PIXELS_QUANTIZE_H_
