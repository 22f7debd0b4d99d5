// HEIC, HEIF and AVIF through libheif's C API, reading from the bytes in
// memory. libheif reports failures as returned values, so its objects are
// held by small guards and its words become Errors directly.

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "colour/icc_profile.h"
#include "colour/nclx_profile.h"
#include "colour/profile_conversion.h"
#include "core/byte_order.h"
#include "core/error.h"
#include "formats/format_reader.h"
#include "formats/tiff_directory.h"

namespace ovanta {
namespace {

// libheif refuses images wider or higher than this while it reads the file's
// structure. It is set far above any photo so that the declared size reaches
// Ovanta's own pixel limit (and its words); the decode then gets a limit
// fitted to the image itself (decode).
constexpr int READ_SIDE_LIMIT = 1 << 20;

ErrorKind kind_of(const heif_error& error) {
    if (error.subcode == heif_suberror_End_of_data) return ErrorKind::truncated;
    switch (error.code) {
        case heif_error_Memory_allocation_error:
            // Security limits report themselves as allocation failures, but
            // they mean data at odds with itself.
            return error.subcode == heif_suberror_Security_limit_exceeded
                       ? ErrorKind::corrupt
                       : ErrorKind::out_of_memory;
        case heif_error_Unsupported_filetype:
        case heif_error_Unsupported_feature:
            return ErrorKind::unsupported_variant;
        case heif_error_Decoder_plugin_error:
            return error.subcode == heif_suberror_Unsupported_codec ? ErrorKind::unsupported_variant
                                                                    : ErrorKind::corrupt;
        default:
            return ErrorKind::corrupt;
    }
}

[[noreturn]] void fail(const PhotoFile& photo, const heif_error& error) {
    const ErrorKind kind = kind_of(error);
    // Running out of memory is worded with the photo's size by decode_photo.
    throw Error(kind, photo.path,
                kind == ErrorKind::out_of_memory || error.message == nullptr ? std::string()
                                                                             : error.message);
}

// A box that claims more bytes than the file has left: the file was cut.
// libheif would often only say that a box is missing.
void check_top_level_boxes(const PhotoFile& photo) {
    const FileBytes& b = photo.bytes;
    const std::size_t n = b.size();
    for (std::size_t pos = 0; pos < n;) {
        if (n - pos < 8) header_truncated(photo, "HEIF");
        std::uint64_t size = be32(&b[pos]);
        const std::string type(reinterpret_cast<const char*>(&b[pos + 4]), 4);
        std::size_t header = 8;
        if (size == 1) {
            if (n - pos < 16) header_truncated(photo, "HEIF");
            size = (std::uint64_t{be32(&b[pos + 8])} << 32) | be32(&b[pos + 12]);
            header = 16;
        } else if (size == 0) {
            return;  // the last box runs to the end of the file
        }
        if (size < header) {
            throw Error(ErrorKind::corrupt, photo.path,
                        "the '" + type + "' box has an impossible size");
        }
        if (size > n - pos) {
            throw Error(ErrorKind::truncated, photo.path,
                        "the file ends inside its '" + type + "' box");
        }
        pos += static_cast<std::size_t>(size);
    }
}

struct Reader {
    heif_context* context = nullptr;
    heif_image_handle* handle = nullptr;
    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() {
        if (handle != nullptr) heif_image_handle_release(handle);
        if (context != nullptr) heif_context_free(context);
    }
};

// Reads the file's structure (not its pixels) and finds the primary image.
// The context reads photo.bytes in place: it must not outlive them.
void open_reader(const PhotoFile& photo, Reader& reader) {
    reader.context = heif_context_alloc();
    if (reader.context == nullptr) throw Error(ErrorKind::out_of_memory, photo.path);
    heif_context_set_maximum_image_size_limit(reader.context, READ_SIDE_LIMIT);
    heif_error error = heif_context_read_from_memory_without_copy(
        reader.context, photo.bytes.data(), photo.bytes.size(), nullptr);
    if (error.code != heif_error_Ok) fail(photo, error);
    error = heif_context_get_primary_image_handle(reader.context, &reader.handle);
    if (error.code != heif_error_Ok) fail(photo, error);
}

// The TIFF block of an Exif item: the item opens with the offset of the TIFF
// header counted from the end of that 4-byte offset (usually 6, over an
// "Exif\0\0" prefix). Empty when the block is not where it says.
std::vector<std::uint8_t> tiff_of_exif_item(const std::vector<std::uint8_t>& item) {
    const auto is_tiff = [&](std::size_t at) {
        return tiff::classic_tiff_little_endian(std::span<const std::uint8_t>(item).subspan(at))
            .has_value();
    };
    if (item.size() < 4) return {};
    const std::uint64_t start = std::uint64_t{be32(item.data())} + 4;
    std::size_t at = 0;
    if (start < item.size() && is_tiff(static_cast<std::size_t>(start))) {
        at = static_cast<std::size_t>(start);
    } else if (item.size() >= 10 && std::memcmp(&item[4], "Exif\0\0", 6) == 0 && is_tiff(10)) {
        at = 10;  // a writer that counted the offset from elsewhere
    } else {
        return {};
    }
    return std::vector<std::uint8_t>(item.begin() + static_cast<std::ptrdiff_t>(at), item.end());
}

std::vector<std::uint8_t> metadata_item(const heif_image_handle* handle, heif_item_id id) {
    std::vector<std::uint8_t> data(heif_image_handle_get_metadata_size(handle, id));
    if (data.empty()) return data;
    if (heif_image_handle_get_metadata(handle, id, data.data()).code != heif_error_Ok) return {};
    return data;
}

void read_metadata(PhotoFile& photo, const heif_image_handle* handle) {
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, nullptr);
    std::vector<heif_item_id> ids(static_cast<std::size_t>(std::max(count, 0)));
    const int listed =
        heif_image_handle_get_list_of_metadata_block_IDs(handle, nullptr, ids.data(), count);
    for (int i = 0; i < listed; ++i) {
        const char* type = heif_image_handle_get_metadata_type(handle, ids[i]);
        const char* content = heif_image_handle_get_metadata_content_type(handle, ids[i]);
        if (type != nullptr && std::strcmp(type, "Exif") == 0 && photo.exif.empty()) {
            photo.exif = tiff_of_exif_item(metadata_item(handle, ids[i]));
        } else if (type != nullptr && std::strcmp(type, "mime") == 0 && content != nullptr &&
                   std::strcmp(content, "application/rdf+xml") == 0 && photo.xmp.empty()) {
            const std::vector<std::uint8_t> packet = metadata_item(handle, ids[i]);
            photo.xmp.assign(packet.begin(), packet.end());
        }
    }
}

void read_profile(PhotoFile& photo, const heif_image_handle* handle) {
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size > 0) {
        photo.icc_profile.resize(size);
        if (heif_image_handle_get_raw_color_profile(handle, photo.icc_profile.data()).code !=
            heif_error_Ok) {
            photo.icc_profile.clear();
        }
        return;
    }
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok &&
        nclx != nullptr) {
        photo.icc_profile =
            icc_profile_for_nclx(nclx->color_primaries, nclx->transfer_characteristics);
    }
    heif_nclx_color_profile_free(nclx);
}

// Whether the file's colour box (or, without one, the coded image) says the
// samples span the limited "video" range (16-235 for 8 bits).
bool limited_range(const heif_image* image, const heif_image_handle* handle) {
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok ||
        nclx == nullptr) {
        heif_nclx_color_profile_free(nclx);
        nclx = nullptr;
        if (heif_image_get_nclx_color_profile(image, &nclx).code != heif_error_Ok ||
            nclx == nullptr) {
            heif_nclx_color_profile_free(nclx);
            return false;
        }
    }
    const bool limited = nclx->full_range_flag == 0;
    heif_nclx_color_profile_free(nclx);
    return limited;
}

// 8-bit value of every sample a plane of `bits` bits can hold (values past
// the top, in damaged data, are clamped by the caller). Limited range maps
// 16..235 (scaled to the depth) onto 0..255.
std::vector<std::uint8_t> level_table(int bits, bool limited) {
    const int top = (1 << bits) - 1;
    std::vector<std::uint8_t> table(static_cast<std::size_t>(top) + 1);
    const double black = limited ? 16.0 * (1 << (bits - 8)) : 0.0;
    const double span = limited ? 219.0 * (1 << (bits - 8)) : top;
    for (int v = 0; v <= top; ++v) {
        const double level = (v - black) * 255.0 / span;
        table[static_cast<std::size_t>(v)] =
            static_cast<std::uint8_t>(std::clamp(static_cast<int>(level + 0.5), 0, 255));
    }
    return table;
}

struct Plane {
    const std::uint8_t* data = nullptr;
    int stride = 0;
    int bits = 8;
};

Plane plane_of(const heif_image* image, heif_channel channel) {
    Plane plane;
    if (!heif_image_has_channel(image, channel)) return plane;
    plane.data = heif_image_get_plane_readonly(image, channel, &plane.stride);
    plane.bits = heif_image_get_bits_per_pixel_range(image, channel);
    return plane;
}

// The sample at column x of row y of a plane of 8 or 16-bit storage, through
// its table.
inline std::uint8_t sample(const Plane& plane, const std::vector<std::uint8_t>& table, int x,
                           int y) {
    const std::uint8_t* row = plane.data + static_cast<std::ptrdiff_t>(plane.stride) * y;
    if (plane.bits <= 8) return table[row[x]];
    std::uint16_t v;
    std::memcpy(&v, row + 2 * static_cast<std::size_t>(x), 2);
    return table[std::min<std::size_t>(v, table.size() - 1)];
}

// Planes R, G, B (or Y three times) and, optionally, alpha, into `image`.
void interleave(const Plane (&colour)[3], const Plane& alpha,
                const std::vector<std::uint8_t>& table,
                const std::vector<std::uint8_t>& alpha_table, Image& image) {
    const int channels = image.channels();
    const bool all_8bit = colour[0].bits == 8 && colour[1].bits == 8 && colour[2].bits == 8;
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* out = image.row(y);
        if (all_8bit) {
            const std::uint8_t* r =
                colour[0].data + static_cast<std::ptrdiff_t>(colour[0].stride) * y;
            const std::uint8_t* g =
                colour[1].data + static_cast<std::ptrdiff_t>(colour[1].stride) * y;
            const std::uint8_t* b =
                colour[2].data + static_cast<std::ptrdiff_t>(colour[2].stride) * y;
            for (int x = 0; x < image.width(); ++x, out += channels) {
                out[0] = table[r[x]];
                out[1] = table[g[x]];
                out[2] = table[b[x]];
            }
        } else {
            for (int x = 0; x < image.width(); ++x, out += channels) {
                out[0] = sample(colour[0], table, x, y);
                out[1] = sample(colour[1], table, x, y);
                out[2] = sample(colour[2], table, x, y);
            }
        }
        if (channels == 4) {
            out = image.row(y);
            for (int x = 0; x < image.width(); ++x) {
                out[4 * x + 3] = alpha.data != nullptr ? sample(alpha, alpha_table, x, y) : 255;
            }
        }
    }
}

struct ImageGuard {
    heif_image* image = nullptr;
    ~ImageGuard() {
        if (image != nullptr) heif_image_release(image);
    }
};

struct OptionsGuard {
    heif_decoding_options* options = heif_decoding_options_alloc();
    ~OptionsGuard() { heif_decoding_options_free(options); }
};

bool valid_depth(int bits) {
    return bits >= 8 && bits <= 16;
}

// Every HEIF and AVIF file opens with an ISO base media 'ftyp' box; its brand
// is read_heif_header's to judge.
bool sniff(std::span<const std::uint8_t> head) {
    return head.size() >= 8 && std::memcmp(head.data() + 4, "ftyp", 4) == 0;
}

// Fills the PhotoFile of a HEIF file from its primary image without decoding
// any pixel: the size as displayed (rotation and crop applied), the Exif
// item's TIFF block (its offset prefix skipped), the XMP item, the
// ICC profile (or one made for nclx primaries other than BT.709), and the
// colour model (grey only when the profile is a grey one: a monochrome image
// is otherwise told apart only when decoded). Throws Error: not_an_image for
// an ISO media file of another kind (a video), truncated when a top-level box
// runs past the end of the file, image_too_large, and libheif's words for
// anything else it refuses.
void read_heif_header(PhotoFile& photo) {
    const FileBytes& b = photo.bytes;
    const int checked = static_cast<int>(std::min<std::size_t>(b.size(), 1 << 16));
    switch (heif_check_filetype(b.data(), checked)) {
        case heif_filetype_no:
            throw Error(ErrorKind::not_an_image, photo.path);
        case heif_filetype_yes_unsupported:
            throw Error(ErrorKind::unsupported_variant, photo.path,
                        "a HEIF brand that libheif cannot decode");
        default:
            break;
    }
    check_top_level_boxes(photo);
    Reader reader;
    open_reader(photo, reader);
    photo.stored_width = heif_image_handle_get_width(reader.handle);
    photo.stored_height = heif_image_handle_get_height(reader.handle);
    check_stored_size(photo, "HEIF");
    read_metadata(photo, reader.handle);
    read_profile(photo, reader.handle);
    const std::optional<IccHeader> header = read_icc_header(photo.icc_profile);
    photo.color_model =
        header && header->data_space == IccDataSpace::grey ? ColorModel::grey : ColorModel::rgb;
}

// Decodes the primary image with its rotation, mirror and crop applied, grid
// tiles joined, to 8-bit RGB, or RGBA when keep_alpha (opaque unless the
// image has alpha). Deeper samples are rounded to 8 bits; a monochrome image
// is replicated to grey and expanded to full range when it says it is stored
// at limited range. Auxiliary images (alpha unless kept, depth, gain maps) and
// thumbnails are never decoded. Grid tiles are decoded on helper_threads + 1
// threads of libheif's own (on the calling thread alone without helpers).
// Throws Error with libheif's words; a grid whose declared size exceeds the
// image's is refused before its canvas is made.
Decoded decode(const PhotoFile& photo, const DecodeRequest& request) {
    const bool keep_alpha = request.keep_alpha;
    const int threads = request.helper_threads > 0 ? request.helper_threads + 1 : 0;
    Reader reader;
    open_reader(photo, reader);
    const heif_image_handle* handle = reader.handle;
    // A grid declares the size of its canvas apart from the image's own size,
    // and libheif makes the canvas before it finds out that the tiles cannot
    // fill it: a few hundred bytes could claim gigabytes. libheif's limit per
    // side is therefore fitted to the image: twice its larger side (a single
    // tile may overhang the canvas that far) plus the padding a codec adds.
    const std::int64_t ispe_width = heif_image_handle_get_ispe_width(handle);
    const std::int64_t ispe_height = heif_image_handle_get_ispe_height(handle);
    if (ispe_width * ispe_height > MAX_IMAGE_PIXELS) {
        throw Error(ErrorKind::image_too_large, photo.path,
                    std::to_string(ispe_width) + " x " + std::to_string(ispe_height));
    }
    const std::int64_t side =
        std::max({std::int64_t{heif_image_handle_get_width(handle)},
                  std::int64_t{heif_image_handle_get_height(handle)}, ispe_width, ispe_height});
    heif_context_set_maximum_image_size_limit(
        reader.context, static_cast<int>(std::min<std::int64_t>(2 * side + 128, READ_SIDE_LIMIT)));
    heif_context_set_max_decoding_threads(reader.context, threads);

    OptionsGuard options;
    if (options.options == nullptr) throw Error(ErrorKind::out_of_memory, photo.path);
    options.options->ignore_transformations = 0;
    options.options->convert_hdr_to_8bit = 0;
    // Asked for as stored: a monochrome image then comes back as its grey
    // plane (libheif would widen it to RGB without undoing a limited range),
    // a colour one as RGB planes.
    ImageGuard decoded;
    heif_error error = heif_decode_image(handle, &decoded.image, heif_colorspace_undefined,
                                         heif_chroma_undefined, options.options);
    if (error.code != heif_error_Ok) fail(photo, error);
    const heif_colorspace space = heif_image_get_colorspace(decoded.image);
    const heif_chroma chroma = heif_image_get_chroma_format(decoded.image);
    const bool mono = space == heif_colorspace_monochrome;
    if (!mono && !(space == heif_colorspace_RGB && chroma == heif_chroma_444)) {
        heif_image_release(decoded.image);
        decoded.image = nullptr;
        error = heif_decode_image(handle, &decoded.image, heif_colorspace_RGB, heif_chroma_444,
                                  options.options);
        if (error.code != heif_error_Ok) fail(photo, error);
    }

    const heif_channel first = mono ? heif_channel_Y : heif_channel_R;
    const int width = heif_image_get_width(decoded.image, first);
    const int height = heif_image_get_height(decoded.image, first);
    Plane colour[3];
    for (int c = 0; c < 3; ++c) {
        const heif_channel channel =
            mono ? heif_channel_Y : static_cast<heif_channel>(heif_channel_R + c);
        colour[c] = plane_of(decoded.image, channel);
        if (colour[c].data == nullptr || !valid_depth(colour[c].bits) ||
            colour[c].bits != colour[0].bits ||
            heif_image_get_width(decoded.image, channel) < width ||
            heif_image_get_height(decoded.image, channel) < height) {
            throw Error(ErrorKind::unsupported_variant, photo.path,
                        "unsupported HEIF pixel layout");
        }
    }
    Plane alpha;
    if (keep_alpha) {
        alpha = plane_of(decoded.image, heif_channel_Alpha);
        if (alpha.data != nullptr &&
            (!valid_depth(alpha.bits) ||
             heif_image_get_width(decoded.image, heif_channel_Alpha) < width ||
             heif_image_get_height(decoded.image, heif_channel_Alpha) < height)) {
            alpha = Plane{};
        }
    }
    expect_header_size(photo, static_cast<std::uint64_t>(width),
                       static_cast<std::uint64_t>(height));
    Image image(width, height, keep_alpha ? 4 : 3);
    const std::vector<std::uint8_t> table =
        level_table(colour[0].bits, mono && limited_range(decoded.image, handle));
    const std::vector<std::uint8_t> alpha_table =
        alpha.data != nullptr ? level_table(alpha.bits, false) : std::vector<std::uint8_t>();
    interleave(colour, alpha, table, alpha_table, image);
    return {std::move(image), mono};
}

}  // namespace

const FormatReader HEIF_READER = {ImageFormat::heif,   "HEIF", sniff, read_heif_header,
                                  Upright::by_decoder, decode};

}  // namespace ovanta
