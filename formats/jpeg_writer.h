#ifndef OVANTA_FORMATS_JPEG_WRITER_H_
#define OVANTA_FORMATS_JPEG_WRITER_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "pixels/image.h"

namespace ovanta {

// Hands the encoder the pixels of row y (y = 0, 1, ... in order), `channels`
// bytes per pixel. The pointer must stay valid until the next call. Lets a
// renderer stream bands of the framed image into the file without holding an
// RGB copy.
using RowSource = std::function<const std::uint8_t*(int y)>;

// libjpeg's limit on either side of a baseline JPEG.
inline constexpr int MAX_JPEG_SIDE = 65'500;

// The maximum EXIF payload of one APP1 segment: 65,535 minus the two length
// bytes, including the "Exif\0\0" header.
inline constexpr std::size_t MAX_EXIF_SEGMENT = 65'533;

// What write_jpeg does when the destination name is taken.
enum class ExistingFile { replace, keep };

// Gives another destination (in the same folder) when the one chosen is found
// taken at the moment of writing; may throw Error.
using NextName = std::function<std::filesystem::path()>;

// The metadata a written JPEG carries, as views into the caller's data.
struct JpegMetadata {
    std::span<const std::uint8_t> exif;         // TIFF block: APP1 "Exif\0\0", always written
    std::span<const std::uint8_t> icc_profile;  // APP2 "ICC_PROFILE" chunks; none when empty
    std::string_view xmp;                       // APP1 XMP packet; none when empty
    std::string_view xmp_extended;              // APP1 XMP extension chunks; none when empty
    std::string_view xmp_extended_guid;         // 32 hex digits, as `xmp` names it
    std::span<const std::uint8_t> iptc;         // APP13 resource 0x0404; none when empty
};

// Writes a width x height JPEG to `destination`: IJG quality 95, 4:4:4, baseline
// with the standard Huffman tables, one APP1 EXIF segment holding `exif_tiff`
// (a TIFF block; the "Exif\0\0" header is added), no JFIF, ICC, XMP or comment.
// `channels` is 3 (RGB rows) or 4 (RGBA rows, opacity ignored). The file is
// written under a temporary name in the destination folder (hidden, and never
// longer than a long final name), synced and renamed into place, so a failure
// leaves nothing behind; an existing file at `destination` is replaced only by
// a complete one, or with ExistingFile::keep never replaced (checked
// atomically at the rename, so a file that appears meanwhile is safe too):
// then the file goes to the next name `next_name` gives, or without one the
// write fails. The folder must exist. Returns the name written.
// Throws Error (cannot_write with the system's or libjpeg's words;
// exif_too_long when 6 + exif_tiff.size() exceeds MAX_EXIF_SEGMENT, found
// before any file is created; destination_exists when a kept file holds the
// name); an exception thrown by `rows` propagates as it is. Thread-safe for
// distinct destinations.
std::filesystem::path write_jpeg(const std::filesystem::path& destination, int width, int height,
                                 int channels, const RowSource& rows,
                                 std::span<const std::uint8_t> exif_tiff,
                                 ExistingFile existing = ExistingFile::replace,
                                 const NextName& next_name = {});

// write_jpeg with all of `metadata`: after the EXIF segment, the profile split
// over as many APP2 chunks as it needs (at most 255), the XMP packet, its
// extension chunks and the IPTC record. Each block that the JPEG format cannot
// hold fails before any file is created (exif_too_long, or metadata_too_long
// with "the {colour profile | XMP packet | IPTC data} is too long (...)").
// Otherwise as above; returns the name written.
std::filesystem::path write_jpeg(const std::filesystem::path& destination, int width, int height,
                                 int channels, const RowSource& rows, const JpegMetadata& metadata,
                                 ExistingFile existing = ExistingFile::replace,
                                 const NextName& next_name = {});

// write_jpeg of a whole image, replacing an existing file.
std::filesystem::path write_jpeg(const std::filesystem::path& destination, const Image& image,
                                 std::span<const std::uint8_t> exif_tiff);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_JPEG_WRITER_H_
