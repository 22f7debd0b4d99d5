/*
 * Opens a photo from a path or from in-memory bytes. The first reader in FORMATS whose sniff
 * accepts the bytes fills the PhotoFile's header fields. The stored size is then checked, and the
 * orientation is set by the reader's Upright rule. check_stored_size, header_truncated and
 * expect_header_size give format readers shared errors. exif_orientation reads the Orientation tag
 * from IFD0 of a TIFF block and falls back to 1.
 */
#include "formats/photo_file.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/error.h"
#include "formats/format_reader.h"
#include "formats/tiff_directory.h"

namespace ovanta {
namespace {

// Every format Ovanta reads, in the order their signatures are tried.
constexpr const FormatReader* FORMATS[] = {&JPEG_READER, &PNG_READER, &HEIF_READER, &WEBP_READER,
                                           &TIFF_READER};

// The reader of the format the first bytes announce, or null.
const FormatReader* reader_for(std::span<const std::uint8_t> head) {
    // Order matters: the first reader whose sniff accepts the head wins, so an earlier format
    // takes bytes that two readers would both accept.
    for (const FormatReader* reader : FORMATS) {
        if (reader->sniff(head)) return reader;
    }
    return nullptr;
}

bool has_photo_signature(std::span<const std::uint8_t> head) {
    return reader_for(head) != nullptr;
}

}  // namespace

void check_stored_size(const PhotoFile& photo, const char* format_name) {
    if (photo.stored_width <= 0 || photo.stored_height <= 0) {
        throw Error(ErrorKind::corrupt, photo.path,
                    std::string("the ") + format_name + " header declares no image size");
    }
    // Widened to 64 bits before multiplying, so a product such as 50,000 x 50,000 = 2.5 billion
    // cannot overflow before the compare.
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

void expect_header_size(const PhotoFile& photo, std::uint64_t width, std::uint64_t height) {
    // A negative stored size becomes a huge unsigned value here and never matches, so it is
    // reported as corrupt.
    if (width != static_cast<std::uint64_t>(photo.stored_width) ||
        height != static_cast<std::uint64_t>(photo.stored_height)) {
        throw Error(ErrorKind::corrupt, photo.path,
                    "the image data declares another size than the header (" +
                        std::to_string(width) + " x " + std::to_string(height) + ")");
    }
}

namespace {

PhotoFile open_photo_from(FileBytes bytes, std::filesystem::path name_for_messages) {
    PhotoFile photo;
    photo.path = std::move(name_for_messages);
    photo.bytes = std::move(bytes);
    // An empty file gets empty_file before any sniffing, rather than not_an_image.
    if (photo.bytes.empty()) throw Error(ErrorKind::empty_file, photo.path);
    const FormatReader* reader = reader_for(photo.bytes);
    if (reader == nullptr) throw Error(ErrorKind::not_an_image, photo.path);
    photo.format = reader->format;
    // Unless read_header sets a positive stored size, check_stored_size throws corrupt right after
    // it.
    reader->read_header(photo);
    check_stored_size(photo, reader->name);
    // by_exif derives the orientation from the EXIF block, by_own_tag keeps what read_header
    // stored, and by_decoder sets 1, meaning no turn.
    switch (reader->upright) {
        case Upright::by_exif:
            photo.orientation = exif_orientation(photo.exif);
            break;
        case Upright::by_own_tag:
            break;
        case Upright::by_decoder:
            photo.orientation = 1;
            break;
    }
    return photo;
}

}  // namespace

const FormatReader& format_reader(ImageFormat format) {
    for (const FormatReader* reader : FORMATS) {
        if (reader->format == format) return *reader;
    }
    return JPEG_READER;  // every ImageFormat has its row
}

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
    // A missing value, or one outside 1 to 8 such as 0 or 9, falls back to 1.
    return value && *value >= 1 && *value <= 8 ? static_cast<int>(*value) : 1;
}

}  // namespace ovanta
