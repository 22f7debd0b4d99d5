#ifndef OVANTA_FORMATS_DECODE_JPEG_H_
#define OVANTA_FORMATS_DECODE_JPEG_H_

// Used by decode_photo (decode.h), which picks the decoder by format and turns
// the result upright; other callers go through decode.h.

#include "pixels/image.h"
#include "formats/photo_file.h"

namespace ovanta {

// Decodes photo.bytes as a JPEG scaled by 1/scale_denominator (1, 2, 4 or 8) to
// RGB, or RGBA with opaque alpha when keep_alpha. Grey is replicated (and
// converted to sRGB through a grey profile), CMYK and YCCK (Adobe-inverted or
// not) are converted, through the embedded CMYK profile when LittleCMS can
// use it. Throws Error naming the file with
// libjpeg's words on any error or corrupt-data warning in the image data.
Image decode_jpeg(const PhotoFile& photo, int scale_denominator, bool keep_alpha);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_DECODE_JPEG_H_
