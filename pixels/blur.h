#ifndef OVANTA_PIXELS_BLUR_H_
#define OVANTA_PIXELS_BLUR_H_

#include "pixels/image.h"

namespace ovanta {

// Gaussian blur with standard deviation `sigma` pixels on every channel,
// opacity included; pixels beyond an edge are copies of the nearest edge pixel.
// Cost per pixel does not depend on sigma; the result stays within 2 levels of
// the exact Gaussian. sigma <= 0 leaves the image unchanged.
void gaussian_blur(Image& image, double sigma);

}  // namespace ovanta

#endif  // OVANTA_PIXELS_BLUR_H_
