// PNG through libpng's full API, reading from the bytes in memory: the
// header and metadata chunks first, the pixels when asked.
//
// libpng's error callback must not return; it longjmps back into one of two
// small functions (start_decode, read_pixels) that hold only trivially
// destructible locals, and the C++ side turns the recorded text into an Error.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "colour/profile_conversion.h"
#include "core/byte_order.h"
#include "core/error.h"
#include "formats/format_reader.h"
#include "formats/png_memory.h"

namespace ovanta {
namespace {

struct PngSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngMemoryInput input;
};

struct StartResult {
    png_uint_32 width;
    png_uint_32 height;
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

    result->width = width;
    result->height = height;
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

Decoded decode(const PhotoFile& photo, const DecodeRequest& request) {
    const bool keep_alpha = request.keep_alpha;
    PngSession session;
    session.input.data = photo.bytes.data();
    session.input.size = photo.bytes.size();
    SessionGuard guard{&session};
    const auto fail = [&]() -> Error {
        const ErrorKind kind = session.input.ran_out ? ErrorKind::truncated : ErrorKind::corrupt;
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
    expect_header_size(photo, start.width, start.height);
    const int channels = keep_alpha ? 4 : 3;
    if (start.channels != channels ||
        start.row_bytes != static_cast<std::size_t>(start.width) * channels) {
        throw Error(ErrorKind::unsupported_variant, photo.path, "unsupported PNG pixel layout");
    }
    Image image(photo.stored_width, photo.stored_height, channels);
    std::vector<png_bytep> rows(static_cast<std::size_t>(photo.stored_height));
    for (int y = 0; y < photo.stored_height; ++y) rows[y] = image.row(y);
    if (!read_pixels(session, rows.data())) throw fail();
    return {std::move(image), photo.color_model == ColorModel::grey};
}

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr char XMP_KEYWORD[] = "XML:com.adobe.xmp";

bool sniff(std::span<const std::uint8_t> b) {
    return b.size() >= 8 && std::memcmp(b.data(), PNG_SIGNATURE, 8) == 0;
}

// The PNG metadata is read by libpng from a small stream made of the signature,
// IHDR, the metadata chunks (wherever they lie in the file) and every chunk
// libpng insists on before image data (PLTE, for indexed colour), followed by
// an empty IDAT header, so that libpng checks their CRCs and inflates
// zTXt/iTXt/iCCP with its own limits without the pixel data being inflated.
// Holds no object with a destructor: png_error longjmps back here.
bool run_png_metadata(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, 1'000'000, 1'000'000);
    png_read_info(png, info);
    return true;
}

void read_png_header(PhotoFile& photo) {
    const FileBytes& b = photo.bytes;
    const std::size_t n = b.size();
    // IHDR must come first: length 13, type, 13 bytes, CRC.
    if (n < 8 + 8 + 13 + 4 || be32(&b[8]) != 13 || std::memcmp(&b[12], "IHDR", 4) != 0) {
        header_truncated(photo, "PNG");
    }
    const std::uint32_t width = be32(&b[16]);
    const std::uint32_t height = be32(&b[20]);
    photo.stored_width = width > 0x7FFFFFFF ? -1 : static_cast<int>(width);
    photo.stored_height = height > 0x7FFFFFFF ? -1 : static_cast<int>(height);
    if (photo.stored_width < 0 || photo.stored_height < 0) {
        photo.stored_width = photo.stored_height = 0;
    }
    check_stored_size(photo, "PNG");
    const std::uint8_t color_type = b[8 + 8 + 9];
    photo.color_model =
        (color_type & 2) == 0 && color_type != 3 ? ColorModel::grey : ColorModel::rgb;

    std::vector<std::uint8_t> stream(b.begin(), b.begin() + 8 + 8 + 13 + 4);
    bool have_metadata = false;
    for (std::size_t pos = 8 + 8 + 13 + 4; pos + 12 <= n;) {
        const std::uint32_t length = be32(&b[pos]);
        if (length > n - pos - 12) break;  // truncated chunk: the decoder reports it
        const char* type = reinterpret_cast<const char*>(&b[pos + 4]);
        const bool metadata =
            std::memcmp(type, "eXIf", 4) == 0 || std::memcmp(type, "tEXt", 4) == 0 ||
            std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0 ||
            std::memcmp(type, "iCCP", 4) == 0;
        // Without its palette libpng refuses an indexed image at the IDAT
        // header ("Missing PLTE before IDAT"); the palette is kept in every
        // colour type, as the decoder will meet it too.
        const bool needed = std::memcmp(type, "PLTE", 4) == 0;
        if (metadata || needed) {
            stream.insert(stream.end(), b.begin() + pos, b.begin() + pos + 12 + length);
            have_metadata = have_metadata || metadata;
        }
        if (std::memcmp(type, "IEND", 4) == 0) break;
        pos += 12 + std::size_t{length};
    }
    if (!have_metadata) return;
    const std::uint8_t empty_idat[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
    stream.insert(stream.end(), empty_idat, empty_idat + 8);

    PngMemoryInput reader;
    reader.data = stream.data();
    reader.size = stream.size();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, png_memory_error,
                                             png_memory_warning);
    if (png == nullptr) throw Error(ErrorKind::out_of_memory, photo.path);
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw Error(ErrorKind::out_of_memory, photo.path);
    }
    png_set_read_fn(png, &reader, png_memory_read);
    const bool ok = run_png_metadata(png, info);
    if (ok) {
        png_uint_32 exif_size = 0;
        png_bytep exif = nullptr;
        if (png_get_eXIf_1(png, info, &exif_size, &exif) != 0 && exif != nullptr) {
            photo.exif.assign(exif, exif + exif_size);
        }
        png_textp texts = nullptr;
        int count = 0;
        png_get_text(png, info, &texts, &count);
        for (int i = 0; i < count; ++i) {
            if (texts[i].key == nullptr || texts[i].text == nullptr ||
                std::strcmp(texts[i].key, XMP_KEYWORD) != 0) {
                continue;
            }
            std::size_t length = texts[i].compression >= PNG_ITXT_COMPRESSION_NONE
                                     ? texts[i].itxt_length
                                     : texts[i].text_length;
            if (length == 0) length = std::strlen(texts[i].text);
            photo.xmp.assign(texts[i].text, length);
            break;
        }
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 profile_size = 0;
        if (png_get_iCCP(png, info, &name, &compression, &profile, &profile_size) != 0 &&
            profile != nullptr) {
            photo.icc_profile.assign(profile, profile + profile_size);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        throw Error(reader.ran_out ? ErrorKind::truncated : ErrorKind::corrupt, photo.path,
                    reader.message);
    }
}

}  // namespace

const FormatReader PNG_READER = {ImageFormat::png, "PNG", sniff, read_png_header,
                                 Upright::by_exif, decode};

}  // namespace ovanta
