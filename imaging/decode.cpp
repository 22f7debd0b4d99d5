/*
 * Decodes a PhotoFile into an Image by picking the JPEG or PNG decoder from its format, then
 * turning it upright by its EXIF orientation unless told not to. For JPEG, a reduce_to_box request
 * picks the coarsest libjpeg scale that keeps both sides at least that box. decode_photo wraps the
 * decode so that running out of memory surfaces as one Error naming this photo and its stored
 * size. load_rgba_image decodes a file as stored, with alpha.
 */
#include "imaging/decode.h"

#include <algorithm>
#include <new>
#include <string>

#include "imaging/decode_jpeg.h"
#include "imaging/decode_png.h"
#include "imaging/error.h"
#include "imaging/orientation.h"

namespace ovanta {

// Returns the largest of 8, 4, 2 whose reduced image keeps both sides at least m, else 1; e.g.
// 6000 x 4000 with m = 1000 gives fits = 4, so k = 4 and 1500 x 1000; m wider than a side gives
// fits = 0 and 1.
int jpeg_scale_denominator(int stored_width, int stored_height, int m) {
    if (m <= 0) return 1;
    // Integer division is the floor here: both sides are positive.
    const int fits = std::min(stored_width / m, stored_height / m);
    for (const int k : {8, 4, 2}) {
        if (k <= fits) return k;
    }
    return 1;
}

namespace {

Image decode_upright(const PhotoFile& photo, const DecodeOptions& options) {
    Image image;
    if (photo.format == ImageFormat::jpeg) {
        // PNG has no reduced decode, so only JPEG takes the box.
        const int k = options.reduce_to_box > 0
                          ? jpeg_scale_denominator(photo.stored_width, photo.stored_height,
                                                   options.reduce_to_box)
                          : 1;
        image = decode_jpeg(photo, k, options.keep_alpha);
    } else {
        image = decode_png(photo, options.keep_alpha);
    }
    if (!options.apply_orientation) return image;
    // Rotation runs on the already reduced image.
    return apply_orientation(std::move(image), exif_orientation(photo.exif));
}

}  // namespace

Image decode_photo(const PhotoFile& photo, const DecodeOptions& options) {
    // Running out of memory is told with the photo and its size, which is
    // what the photographer can judge it by.
    const auto out_of_memory = [&photo] {
        return Error(
            ErrorKind::out_of_memory, photo.path,
            std::to_string(photo.stored_width) + " x " + std::to_string(photo.stored_height));
    };
    try {
        return decode_upright(photo, options);
    } catch (const std::bad_alloc&) {
        throw out_of_memory();
    } catch (const Error& error) {
        // An out-of-memory Error raised deeper for another path is told again naming this photo;
        // one already naming it passes unchanged.
        if (error.kind() == ErrorKind::out_of_memory && error.file() != photo.path) {
            throw out_of_memory();
        }
        throw;
    }
}

Image load_rgba_image(const std::filesystem::path& path) {
    DecodeOptions options;
    // Pixels as stored, unrotated.
    options.apply_orientation = false;
    options.keep_alpha = true;
    return decode_photo(open_photo(path), options);
}

}  // namespace ovanta
