#ifndef OVANTA_FORMATS_DECODE_H_
#define OVANTA_FORMATS_DECODE_H_

#include <cstdint>
#include <filesystem>
#include <span>

#include "formats/photo_file.h"
#include "pixels/image.h"

namespace ovanta {

struct DecodeOptions {
    // When > 0 and the photo is a JPEG, decode with DCT scaling by 1/k, k from
    // jpeg_scale_denominator(stored_width, stored_height, reduce_to_box).
    int reduce_to_box = 0;
    // Turn the image upright by the photo's orientation (PhotoFile::orientation).
    bool apply_orientation = true;
    // RGBA with the file's own opacity (alpha channel, tRNS) instead of RGB.
    bool keep_alpha = false;
};

// The largest k of 8, 4, 2, 1 not exceeding min(floor(W / m), floor(H / m)), W x H
// being the stored size; 1 when m <= 0. A decode by 1/k is ceil(W/k) x ceil(H/k).
int jpeg_scale_denominator(int stored_width, int stored_height, int m);

// Decodes the photo to 8-bit pixels: RGB (grey replicated, palette expanded,
// alpha dropped without blending, 16-bit reduced, CMYK/YCCK converted) or, with
// keep_alpha, RGBA. Then applies PhotoFile::orientation (a HEIF's own
// rotation, mirror and crop are applied by its decoder). Only a JPEG is
// decoded at a reduced size; other formats decode whole. CMYK/YCCK, and grey
// with a grey profile, are converted to sRGB through the photo's embedded
// profile when it is usable (otherwise CMYK by plain ink arithmetic, grey
// replicated); RGB values are never changed, whatever the profile.
// Throws Error with the decoder's words for corrupt or truncated data (libjpeg
// warnings about corrupt or missing data count as errors; a missing end marker
// after complete image data does not). Thread-safe for distinct PhotoFiles.
// A decoder's threads of its own (HEIF tiles, WebP filtering, a CMYK
// profile conversion) run only while fewer photos are being decoded than the
// machine has cores. Each format's part is in its row (format_reader.h); the
// size limit, grey through its profile and turning upright are done here, the
// same for every format.
Image decode_photo(const PhotoFile& photo, const DecodeOptions& options = {});

// The ICC profile that the colours of decode_photo's result are in: the
// photo's own profile when it is well formed and describes RGB data that the
// decoder passes on unchanged; empty when the pixels were converted to sRGB
// (CMYK, grey with a grey profile), when the photo has no profile, or when its
// profile is malformed or does not fit the stored colours.
std::span<const std::uint8_t> decoded_color_profile(const PhotoFile& photo);

// open_photo + decode_photo with keep_alpha and no orientation: a logo asset.
Image load_rgba_image(const std::filesystem::path& path);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_DECODE_H_
