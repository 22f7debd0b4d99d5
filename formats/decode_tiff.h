#ifndef OVANTA_FORMATS_DECODE_TIFF_H_
#define OVANTA_FORMATS_DECODE_TIFF_H_

// TIFF through libtiff. Used by open_photo and decode_photo; other callers go
// through photo_file.h and decode.h.

#include <cstdint>
#include <span>

#include "pixels/image.h"
#include "formats/photo_file.h"

namespace ovanta {

// Whether `head` opens with a TIFF or BigTIFF header ("II" or "MM", then 42 or 43).
bool looks_like_tiff(std::span<const std::uint8_t> head);

// Fills the PhotoFile of a TIFF file from its first image without decoding
// any pixel: the size, the Orientation tag (applied to the pixels as EXIF's
// is), the colour model, and the metadata of read_tiff_metadata (the EXIF block
// made of the camera tags and the Exif and GPS sub-directories, XMP, the ICC
// profile, IPTC). Throws Error: truncated when the header or first directory
// runs past the end of the file, image_too_large, corrupt with libtiff's words.
void read_tiff_header(PhotoFile& photo);

// Decodes the first image, from strips or tiles and in every compression
// libtiff reads, to 8-bit RGB, or RGBA when keep_alpha: 8- and 16-bit RGB and
// grey (16 bits rounded to 8; min-is-white inverted; extra samples dropped
// unless kept as alpha), CMYK converted to sRGB through the embedded CMYK
// profile (plain ink arithmetic without a usable one), grey through a grey
// profile; other layouts (palette, bilevel, subsampled YCbCr, separate planes)
// through libtiff's own RGBA reader. Throws Error: truncated when the image
// data runs past the end of the file, unsupported_variant for what libtiff
// cannot turn into RGB (floating-point samples, for one), corrupt otherwise,
// with libtiff's words.
Image decode_tiff(const PhotoFile& photo, bool keep_alpha);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_DECODE_TIFF_H_
