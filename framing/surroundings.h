#ifndef OVANTA_FRAMING_SURROUNDINGS_H_
#define OVANTA_FRAMING_SURROUNDINGS_H_

#include "framing/layout.h"
#include "imaging/image.h"

namespace ovanta {

// The framed image before the paper is laid on it, framed_width x
// framed_height, RGBA and opaque: for backdrop templates the backdrop colour
// with the template's shadow (a rectangle blurred by a Gaussian, composited
// 'over'); for blurred-background templates the photo cover-fitted to the
// framed size and blurred by a Gaussian of background_blur pixels.
Image render_surroundings(const Image& photo, const FrameLayout& layout);

// The backdrop with its soft shadow. The shadow layer is transparent black with
// one rectangle of the shadow colour; its Gaussian blur is separable, so it is
// computed from two exact 1-D profiles instead of blurring a whole canvas.
Image render_backdrop(const FrameLayout& layout);

// The photo cover-fitted to width x height and blurred with standard deviation
// `sigma`, opaque.
Image render_blurred_background(const Image& photo, int width, int height, double sigma);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_SURROUNDINGS_H_
