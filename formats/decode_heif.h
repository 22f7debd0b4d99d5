#ifndef OVANTA_FORMATS_DECODE_HEIF_H_
#define OVANTA_FORMATS_DECODE_HEIF_H_

// HEIC, HEIF and AVIF through libheif. Used by open_photo and decode_photo;
// other callers go through photo_file.h and decode.h.

#include <cstdint>
#include <span>

#include "pixels/image.h"
#include "formats/photo_file.h"

namespace ovanta {

// Whether `head` (the first bytes of a file) opens with an ISO base media
// 'ftyp' box, as every HEIF and AVIF file does. Says nothing of the brand.
bool looks_like_heif(std::span<const std::uint8_t> head);

// Fills the PhotoFile of a HEIF file from its primary image without decoding
// any pixel: the size as displayed (rotation and crop applied), orientation 1,
// the Exif item's TIFF block (its offset prefix skipped), the XMP item, the
// ICC profile (or one made for nclx primaries other than BT.709), and the
// colour model (grey only when the profile is a grey one: a monochrome image
// is otherwise told apart only when decoded). Throws Error: not_an_image for
// an ISO media file of another kind (a video), truncated when a top-level box
// runs past the end of the file, image_too_large, and libheif's words for
// anything else it refuses.
void read_heif_header(PhotoFile& photo);

// Decodes the primary image with its rotation, mirror and crop applied, grid
// tiles joined, to 8-bit RGB, or RGBA when keep_alpha (opaque unless the image
// has alpha). Deeper samples are rounded to 8 bits; a monochrome image is
// replicated to grey, expanded to full range when it says it is stored at
// limited range, and converted through a grey profile. Auxiliary images
// (alpha unless kept, depth, gain maps) and thumbnails are never decoded.
// `threads`: how many threads of its own libheif may use for grid tiles (0:
// all on the calling thread). Throws Error with libheif's words; a grid whose
// declared size exceeds the image's is refused before its canvas is made.
Image decode_heif(const PhotoFile& photo, bool keep_alpha, int threads);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_DECODE_HEIF_H_
