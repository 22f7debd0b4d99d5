#ifndef OVANTA_PIXELS_ORIENTATION_H_
#define OVANTA_PIXELS_ORIENTATION_H_

#include "pixels/image.h"

namespace ovanta {

// Turns an image stored with EXIF orientation `orientation` upright:
// 2 mirror left to right, 3 rotate 180, 4 mirror top to bottom, 5 transpose,
// 6 rotate 90 clockwise, 7 transverse, 8 rotate 90 counter-clockwise;
// 1 and any other value return the image unchanged (moved through).
Image apply_orientation(Image image, int orientation);

}  // namespace ovanta

#endif  // OVANTA_PIXELS_ORIENTATION_H_
