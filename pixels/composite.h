#ifndef OVANTA_PIXELS_COMPOSITE_H_
#define OVANTA_PIXELS_COMPOSITE_H_

#include "pixels/image.h"

namespace ovanta {

// Porter-Duff 'over' on straight opacity: `top` placed with its top-left corner
// at (x, y) of `bottom`, clipped to `bottom` (any offset, negative included;
// nothing happens when they do not overlap). An RGB top counts as opaque. Each
// result channel is the exact value of the formula rounded with ties to even.
// REQUIRES: bottom is RGBA. Safe on distinct images from several threads.
void composite_over(Image& bottom, const Image& top, int x, int y);

// Copies `top` into `bottom` at (x, y), clipped, replacing colour and opacity;
// an RGB top pasted onto RGBA becomes fully opaque, an RGBA top pasted onto RGB
// gives its colour only.
void paste(Image& bottom, const Image& top, int x, int y);

// Sets every pixel to `value` (an RGB image takes r, g, b only).
void fill(Image& image, Rgba value);

}  // namespace ovanta

#endif  // OVANTA_PIXELS_COMPOSITE_H_
