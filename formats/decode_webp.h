#ifndef OVANTA_FORMATS_DECODE_WEBP_H_
#define OVANTA_FORMATS_DECODE_WEBP_H_

// WebP through libwebp and its demuxer. Used by open_photo and decode_photo;
// other callers go through photo_file.h and decode.h.

#include <cstdint>
#include <span>

#include "pixels/image.h"
#include "formats/photo_file.h"

namespace ovanta {

// Whether `head` opens a RIFF file (WebP's container; whether it holds WebP
// is read_webp_header's to say).
bool looks_like_webp(std::span<const std::uint8_t> head);

// Fills the PhotoFile of a WebP file without decoding any pixel: the canvas
// size, the EXIF chunk (an "Exif\0\0" prefix some writers add is skipped) and
// its orientation, the "XMP " chunk, the ICCP profile. Throws Error:
// not_an_image for a RIFF file of another kind, image_too_large for a canvas
// over MAX_IMAGE_PIXELS (read from the extended header before libwebp looks at
// anything else), truncated when the file ends before its last chunk does,
// corrupt for what the demuxer cannot parse.
void read_webp_header(PhotoFile& photo);

// Decodes the first frame (of an animation, the first frame alone) to 8-bit
// RGB with alpha dropped unblended, or RGBA when keep_alpha. A first frame
// smaller than the canvas lies at its offset on transparent black. With
// `threads`, libwebp may filter on a second thread. Throws Error with
// libwebp's status in words.
Image decode_webp(const PhotoFile& photo, bool keep_alpha, bool threads);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_DECODE_WEBP_H_
