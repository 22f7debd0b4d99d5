#ifndef OVANTA_FRAMING_SURROUNDINGS_H_
#define OVANTA_FRAMING_SURROUNDINGS_H_

#include <optional>

#include "framing/layout.h"
#include "imaging/image.h"

namespace ovanta {

// The framed image before the paper is laid on it, framed_width x
// framed_height, RGBA and opaque: for backdrop templates the backdrop colour
// with the template's shadow, for blurred-background templates the photo
// cover-fitted to the framed size and blurred. Pixels the opaque paper will
// cover are left unspecified.
Image render_surroundings(const Image& photo, const FrameLayout& layout);

// The backdrop with its soft shadow: the Gaussian blur of a transparent layer
// holding one rectangle of the shadow colour, composited 'over' the backdrop
// colour. The blur of a rectangle is separable, so the layer's opacity is the
// product of two exact 1-D profiles and no canvas is blurred. Pixels inside
// `skip` (framed coordinates) are left unspecified.
Image render_backdrop(const FrameLayout& layout, std::optional<PixelRect> skip = std::nullopt);

// The photo cover-fitted to width x height and blurred with standard deviation
// `sigma`, opaque. The blurred picture holds no detail finer than sigma, so it
// is computed at a resolution reduced by about sigma / 8 and enlarged
// bilinearly; the result stays within 2 levels of the full-resolution
// operation (see exact_blurred_background).
Image render_blurred_background(const Image& photo, int width, int height, double sigma);

// The same at full resolution: cover fit to width x height, then the blur.
// The reference the fast path is measured against.
Image exact_blurred_background(const Image& photo, int width, int height, double sigma);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_SURROUNDINGS_H_
