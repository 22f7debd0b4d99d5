#include "formats/photo_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

#include "core/byte_order.h"
#include "formats/decode_heif.h"
#include "formats/decode_tiff.h"
#include "formats/decode_webp.h"
#include "core/error.h"
#include "formats/header_checks.h"
#include "pixels/image.h"
#include "formats/jpeg_metadata_segments.h"
#include "formats/png_memory.h"
#include "formats/tiff_directory.h"

namespace ovanta {
namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr char XMP_KEYWORD[] = "XML:com.adobe.xmp";

enum class Signature { none, jpeg, png, heif, webp, tiff };

// The format the first bytes announce. A RIFF file that is not WebP (a WAV,
// an AVI) and an ISO media file that is not HEIF (a video) are told apart
// later, by the format's own reader.
Signature signature_of(std::span<const std::uint8_t> b) {
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Signature::jpeg;
    if (b.size() >= 8 && std::memcmp(b.data(), PNG_SIGNATURE, 8) == 0) return Signature::png;
    if (looks_like_heif(b)) return Signature::heif;
    if (looks_like_webp(b)) return Signature::webp;
    if (looks_like_tiff(b)) return Signature::tiff;
    return Signature::none;
}

bool has_photo_signature(std::span<const std::uint8_t> b) {
    return signature_of(b) != Signature::none;
}

// Walks the marker segments up to the first frame header. Metadata segments
// after the frame header but before the scan are still collected.
void read_jpeg_header(PhotoFile& photo) {
    const FileBytes& b = photo.bytes;
    const std::size_t n = b.size();
    std::size_t pos = 2;
    bool have_frame = false;
    JpegMetadataSegments segments;
    for (;;) {
        // Stray bytes between segments are skipped, as libjpeg skips them.
        while (pos < n && b[pos] != 0xFF) ++pos;
        while (pos < n && b[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= n) break;
        const std::uint8_t marker = b[pos++];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9) break;  // EOI before any scan
        if (pos + 2 > n) break;
        const std::size_t length = be16(&b[pos]);
        if (length < 2 || pos + length > n) break;
        const std::uint8_t* payload = &b[pos + 2];
        const std::size_t payload_size = length - 2;

        const bool is_frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (is_frame && !have_frame) {
            if (payload_size < 6) break;
            photo.stored_height = be16(payload + 1);
            photo.stored_width = be16(payload + 3);
            const std::uint8_t components = payload[5];
            photo.color_model = components == 1   ? ColorModel::grey
                                : components == 4 ? ColorModel::cmyk
                                                  : ColorModel::rgb;
            have_frame = true;
            check_stored_size(photo, "JPEG");
        } else if (marker >= 0xE0 && marker <= 0xEF) {
            segments.add(marker, std::span<const std::uint8_t>(payload, payload_size));
        } else if (marker == 0xDA) {
            if (have_frame) {
                segments.finish(photo);
                return;
            }
            break;
        }
        pos += length;
    }
    if (!have_frame) header_truncated(photo, "JPEG");
    segments.finish(photo);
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
    photo.color_model = (color_type & 2) == 0 && color_type != 3 ? ColorModel::grey : ColorModel::rgb;

    std::vector<std::uint8_t> stream(b.begin(), b.begin() + 8 + 8 + 13 + 4);
    bool have_metadata = false;
    for (std::size_t pos = 8 + 8 + 13 + 4; pos + 12 <= n;) {
        const std::uint32_t length = be32(&b[pos]);
        if (length > n - pos - 12) break;  // truncated chunk: the decoder reports it
        const char* type = reinterpret_cast<const char*>(&b[pos + 4]);
        const bool metadata = std::memcmp(type, "eXIf", 4) == 0 ||
                              std::memcmp(type, "tEXt", 4) == 0 ||
                              std::memcmp(type, "zTXt", 4) == 0 ||
                              std::memcmp(type, "iTXt", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0;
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

void check_stored_size(const PhotoFile& photo, const char* format_name) {
    if (photo.stored_width <= 0 || photo.stored_height <= 0) {
        throw Error(ErrorKind::corrupt, photo.path,
                    std::string("the ") + format_name + " header declares no image size");
    }
    if (static_cast<std::int64_t>(photo.stored_width) * photo.stored_height > MAX_IMAGE_PIXELS) {
        throw Error(
            ErrorKind::image_too_large, photo.path,
            std::to_string(photo.stored_width) + " x " + std::to_string(photo.stored_height));
    }
}

void header_truncated(const PhotoFile& photo, const char* format_name) {
    throw Error(ErrorKind::truncated, photo.path,
                std::string("the ") + format_name + " header is incomplete");
}

namespace {

PhotoFile open_photo_from(FileBytes bytes, std::filesystem::path name_for_messages) {
    PhotoFile photo;
    photo.path = std::move(name_for_messages);
    photo.bytes = std::move(bytes);
    const std::filesystem::path& path = photo.path;
    const FileBytes& b = photo.bytes;
    if (b.empty()) throw Error(ErrorKind::empty_file, path);
    switch (signature_of(b)) {
        case Signature::jpeg:
            photo.format = ImageFormat::jpeg;
            read_jpeg_header(photo);
            photo.orientation = exif_orientation(photo.exif);
            break;
        case Signature::png:
            photo.format = ImageFormat::png;
            read_png_header(photo);
            photo.orientation = exif_orientation(photo.exif);
            break;
        case Signature::heif:
            photo.format = ImageFormat::heif;
            read_heif_header(photo);
            break;
        case Signature::webp:
            photo.format = ImageFormat::webp;
            read_webp_header(photo);
            break;
        case Signature::tiff:
            photo.format = ImageFormat::tiff;
            read_tiff_header(photo);
            break;
        case Signature::none:
            throw Error(ErrorKind::not_an_image, path);
    }
    return photo;
}

}  // namespace

PhotoFile open_photo(const std::filesystem::path& path) {
    return open_photo_from(read_photo_bytes(path, has_photo_signature), path);
}

PhotoFile open_photo_bytes(std::vector<std::uint8_t> bytes,
                           std::filesystem::path name_for_messages) {
    return open_photo_from(FileBytes(std::move(bytes)), std::move(name_for_messages));
}

int exif_orientation(std::span<const std::uint8_t> block) {
    const std::optional<tiff::Reader> reader = tiff::Reader::open(block);
    if (!reader) return 1;
    const std::optional<tiff::Directory> ifd0 = reader->first_directory();
    const tiff::Entry* entry = ifd0 ? ifd0->find(tiff::ORIENTATION) : nullptr;
    if (entry == nullptr) return 1;
    // SHORT as the standard says, or LONG as some writers store it (other
    // readers turn such photos too).
    const std::optional<std::uint32_t> value = reader->unsigned_value(*entry);
    return value && *value >= 1 && *value <= 8 ? static_cast<int>(*value) : 1;
}

}  // namespace ovanta
