#ifndef OVANTA_FORMATS_DECODE_PNG_H_
#define OVANTA_FORMATS_DECODE_PNG_H_

// Used by decode_photo (decode.h), which picks the decoder by format and turns
// the result upright; other callers go through decode.h.

#include "pixels/image.h"
#include "formats/photo_file.h"

namespace ovanta {

// Decodes photo.bytes as a PNG to 8-bit RGB (alpha and tRNS dropped without
// blending) or RGBA (tRNS becomes alpha, opaque formats get alpha 255); grey
// with a grey iCCP profile is converted to sRGB through it. Throws
// Error naming the file with libpng's words, CRC errors included.
Image decode_png(const PhotoFile& photo, bool keep_alpha);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_DECODE_PNG_H_
