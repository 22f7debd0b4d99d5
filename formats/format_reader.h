#ifndef OVANTA_FORMATS_FORMAT_READER_H_
#define OVANTA_FORMATS_FORMAT_READER_H_

// Internal to formats/: how each format is read, as one row per format
// (jpeg.cpp, png.cpp, heif.cpp, webp.cpp, tiff.cpp). open_photo picks the row
// whose sniff accepts the file's first bytes and calls its read_header, then
// checks the size and sets the orientation; decode_photo calls its decode
// within the thread rule, then converts grey through its profile and turns
// the pixels upright. A row does only what is its format's own.

#include <cstdint>
#include <span>

#include "formats/photo_file.h"
#include "pixels/image.h"

namespace ovanta {

// What decode_photo asks of a format's decoder.
struct DecodeRequest {
    // When > 0, the box a reduced decode may shrink towards (never below):
    // JPEG's DCT scaling (jpeg_scale_denominator); the other formats decode
    // whole.
    int reduce_to_box = 0;
    // RGBA with the file's own opacity instead of RGB (alpha dropped unblended).
    bool keep_alpha = false;
    // Threads of its own the decoder may use besides the calling one: the
    // cores no other decode is using. 0 keeps all its work on this thread.
    int helper_threads = 0;
};

// A decoder's pixels, and whether they are replicated grey samples (which a
// grey profile then turns into sRGB).
struct Decoded {
    Image image;
    bool grey = false;
};

// Where the pixels' upright orientation comes from.
enum class Upright {
    by_exif,     // the EXIF block's Orientation (JPEG, PNG, WebP)
    by_own_tag,  // the format's own tag, which read_header stores (TIFF)
    by_decoder,  // the decoder applies the file's own rotation (HEIF): 1
};

struct FormatReader {
    ImageFormat format;
    const char* name;  // as in messages: "the {name} header is incomplete"
    // Whether `head`, a file's first bytes, opens a file of this format. A
    // container shared with other kinds (RIFF, ISO media) is told apart by
    // read_header, which then throws not_an_image.
    bool (*sniff)(std::span<const std::uint8_t> head);
    // Fills the stored size, the colour model and the container's metadata
    // (exif, xmp, xmp_extended, icc_profile, iptc) without decoding a pixel.
    // A size over the limit is refused as early as the format allows
    // (check_stored_size), before anything large is read.
    void (*read_header)(PhotoFile& photo);
    Upright upright;
    // Decodes the stored pixels (not yet upright, grey not yet through its
    // profile) at the size the header declared. Throws Error with the
    // library's words.
    Decoded (*decode)(const PhotoFile& photo, const DecodeRequest& request);
};

extern const FormatReader JPEG_READER;
extern const FormatReader PNG_READER;
extern const FormatReader HEIF_READER;
extern const FormatReader WEBP_READER;
extern const FormatReader TIFF_READER;

// The row of `format`.
const FormatReader& format_reader(ImageFormat format);

// The checks every format's reader makes, so that all formats refuse alike
// and with the same words.

// Throws Error naming the photo when its stored size is not positive
// (corrupt: "the {format} header declares no image size") or exceeds
// MAX_IMAGE_PIXELS (image_too_large, "W x H").
void check_stored_size(const PhotoFile& photo, const char* format_name);

// Throws Error (truncated: "the {format} header is incomplete").
[[noreturn]] void header_truncated(const PhotoFile& photo, const char* format_name);

// Throws Error (corrupt) when the decoding library finds another image size
// in the file than its header gave: a decoder never allocates for a size
// that open_photo did not check.
void expect_header_size(const PhotoFile& photo, std::uint64_t width, std::uint64_t height);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_FORMAT_READER_H_
