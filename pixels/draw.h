#ifndef OVANTA_PIXELS_DRAW_H_
#define OVANTA_PIXELS_DRAW_H_

#include <optional>

#include "pixels/image.h"

namespace ovanta {

// Draws the rectangle with corners (x0, y0) and (x1, y1), both included
// (x1 - x0 + 1 pixels wide), clipped to the image, on RGB or RGBA. The outline
// is a ring of `outline_width` pixels inside the rectangle along its edge;
// `fill` covers the rest (nothing when absent). Without an outline (absent, or
// a width below 1) the fill covers the whole rectangle. Both replace colour and
// opacity (no blending). An empty rectangle (x1 < x0 or y1 < y0) draws nothing.
void draw_rectangle(Image& image, int x0, int y0, int x1, int y1, std::optional<Rgba> fill,
                    std::optional<Rgba> outline = std::nullopt, int outline_width = 1);

}  // namespace ovanta

#endif  // OVANTA_PIXELS_DRAW_H_
