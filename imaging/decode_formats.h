#ifndef OVANTA_IMAGING_DECODE_FORMATS_H_
#define OVANTA_IMAGING_DECODE_FORMATS_H_

// The per-format decoders behind decode_photo. Not part of the public API:
// callers use decode.h, which picks the decoder and applies the orientation.

#include "imaging/image.h"
#include "imaging/photo_file.h"

namespace ovanta {

// Decodes photo.bytes as a JPEG scaled by 1/scale_denominator (1, 2, 4 or 8) to
// RGB, or RGBA with opaque alpha when keep_alpha. Grey is replicated, CMYK and
// YCCK (Adobe-inverted or not) are converted. Throws Error naming the file with
// libjpeg's words on any error or corrupt-data warning in the image data.
Image decode_jpeg(const PhotoFile& photo, int scale_denominator, bool keep_alpha);

// Decodes photo.bytes as a PNG to 8-bit RGB (alpha and tRNS dropped without
// blending) or RGBA (tRNS becomes alpha, opaque formats get alpha 255). Throws
// Error naming the file with libpng's words, CRC errors included.
Image decode_png(const PhotoFile& photo, bool keep_alpha);

}  // namespace ovanta

#endif  // OVANTA_IMAGING_DECODE_FORMATS_H_
