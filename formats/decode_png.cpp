// PNG decoding through libpng's full API, reading from the bytes in memory.
//
// libpng's error callback must not return; it longjmps back into one of two
// small functions (start_decode, read_pixels) that hold only trivially
// destructible locals, and the C++ side turns the recorded text into an Error.

#include "formats/decode_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/error.h"
#include "colour/profile_conversion.h"
#include "formats/png_memory.h"

namespace ovanta {
namespace {

struct PngSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngMemoryInput input;
    bool too_large = false;  // `input.message` holds "W x H"
};

struct StartResult {
    int width;
    int height;
    std::size_t row_bytes;
    int channels;
};

// Reads the header and sets up the conversion to 8-bit RGB or RGBA.
// Holds no object with a destructor: libpng errors longjmp back here.
bool start_decode(PngSession& s, bool keep_alpha, StartResult* result) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_user_limits(s.png, 1'000'000, 1'000'000);
    png_read_info(s.png, s.info);
    const png_uint_32 width = png_get_image_width(s.png, s.info);
    const png_uint_32 height = png_get_image_height(s.png, s.info);
    if (static_cast<std::int64_t>(width) * height > MAX_IMAGE_PIXELS) {
        std::snprintf(s.input.message, sizeof s.input.message, "%u x %u",
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
        s.too_large = true;
        return false;
    }
    const int color_type = png_get_color_type(s.png, s.info);

    // Palette, low-bit grey and tRNS all become plain 8-bit channels, with
    // tRNS turned into an alpha channel.
    png_set_expand(s.png);
    png_set_scale_16(s.png);
    if ((color_type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(s.png);
    const bool has_alpha = (color_type & PNG_COLOR_MASK_ALPHA) != 0 ||
                           png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
    if (keep_alpha && !has_alpha) png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
    // Dropped, not blended: transparent areas keep the colour stored in them.
    if (!keep_alpha && has_alpha) png_set_strip_alpha(s.png);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);

    result->width = static_cast<int>(width);
    result->height = static_cast<int>(height);
    result->row_bytes = png_get_rowbytes(s.png, s.info);
    result->channels = png_get_channels(s.png, s.info);
    return true;
}

// Holds no object with a destructor: libpng errors longjmp back here.
bool read_pixels(PngSession& s, png_bytepp rows) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_read_image(s.png, rows);
    // Reading to the end checks the CRC of the last image-data chunk too.
    png_read_end(s.png, nullptr);
    return true;
}

// libpng allocates a metadata chunk's whole declared length before reading
// it, so a few bytes declaring a 2 GB zTXt would cost 2 GB before the end of
// the file is noticed. A chunk that runs past the end is refused here first,
// with the words libpng's reader would use for it after the allocation.
bool chunk_runs_past_end(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t SIGNATURE_SIZE = 8;
    for (std::size_t pos = SIGNATURE_SIZE; pos + 8 <= size;) {
        const std::uint32_t length = be32(&data[pos]);
        if (length > size - pos - 8 || size - pos - 8 - length < 4) return true;  // + CRC
        if (std::memcmp(&data[pos + 4], "IEND", 4) == 0) break;
        pos += 12 + std::size_t{length};
    }
    return false;
}

struct SessionGuard {
    PngSession* session;
    ~SessionGuard() {
        if (session->png != nullptr) {
            png_destroy_read_struct(&session->png,
                                    session->info != nullptr ? &session->info : nullptr, nullptr);
        }
    }
};

}  // namespace

Image decode_png(const PhotoFile& photo, bool keep_alpha) {
    PngSession session;
    session.input.data = photo.bytes.data();
    session.input.size = photo.bytes.size();
    SessionGuard guard{&session};
    const auto fail = [&]() -> Error {
        const ErrorKind kind = session.too_large       ? ErrorKind::image_too_large
                               : session.input.ran_out ? ErrorKind::truncated
                                                       : ErrorKind::corrupt;
        return Error(kind, photo.path, session.input.message);
    };
    if (chunk_runs_past_end(photo.bytes.data(), photo.bytes.size())) {
        throw Error(ErrorKind::truncated, photo.path, "unexpected end of file");
    }
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session.input, png_memory_error,
                                           png_memory_warning);
    if (session.png != nullptr) session.info = png_create_info_struct(session.png);
    if (session.png == nullptr || session.info == nullptr) {
        throw Error(ErrorKind::out_of_memory, photo.path);
    }
    png_set_read_fn(session.png, &session.input, png_memory_read);

    StartResult start{};
    if (!start_decode(session, keep_alpha, &start)) throw fail();
    const int channels = keep_alpha ? 4 : 3;
    if (start.channels != channels ||
        start.row_bytes != static_cast<std::size_t>(start.width) * channels) {
        throw Error(ErrorKind::unsupported_variant, photo.path, "unsupported PNG pixel layout");
    }
    Image image(start.width, start.height, channels);
    std::vector<png_bytep> rows(static_cast<std::size_t>(start.height));
    for (int y = 0; y < start.height; ++y) rows[y] = image.row(y);
    if (!read_pixels(session, rows.data())) throw fail();
    if (photo.color_model == ColorModel::grey) convert_grey_to_srgb(photo.icc_profile, image);
    return image;
}

}  // namespace ovanta
