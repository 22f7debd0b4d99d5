#ifndef OVANTA_IMAGING_COMPOSITE_H_
#define OVANTA_IMAGING_COMPOSITE_H_

#include "imaging/image.h"

namespace ovanta {

// Porter-Duff 'over' on straight opacity: `top` placed with its top-left corner
// at (x, y) of `bottom`, clipped to `bottom`. An RGB top counts as opaque.
// REQUIRES: bottom is RGBA.
void composite_over(Image& bottom, const Image& top, int x, int y);

// Copies `top` into `bottom` at (x, y), clipped, replacing colour and opacity;
// an RGB top pasted onto RGBA becomes fully opaque.
void paste(Image& bottom, const Image& top, int x, int y);

// Sets every pixel to `value`.
void fill(Image& image, Rgba value);

}  // namespace ovanta

#endif  // OVANTA_IMAGING_COMPOSITE_H_
