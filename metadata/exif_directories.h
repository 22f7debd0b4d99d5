#ifndef OVANTA_METADATA_EXIF_DIRECTORIES_H_
#define OVANTA_METADATA_EXIF_DIRECTORIES_H_

#include <cstdint>
#include <map>
#include <span>

#include "metadata/metadata_value.h"

namespace ovanta {

// One EXIF image file directory: tag number -> value.
using ExifDirectory = std::map<std::uint16_t, MetadataValue>;

// The two directories the caption reads: the main directory (IFD0) and the
// Exif sub-directory that tag 34665 of IFD0 points to.
struct ExifDirectories {
    ExifDirectory main;
    ExifDirectory photo;
};

// Reads IFD0 and the Exif sub-directory from `tiff`, the TIFF structure of an
// EXIF block, through the one TIFF reader (formats/tiff_directory.h). BYTE and
// UNDEFINED fields become bytes, ASCII text (trailing NULs removed),
// whole-number types integers, RATIONAL/SRATIONAL rationals, FLOAT/DOUBLE
// reals; a field of several numbers becomes a sequence, and a value that does
// not lie whole in the block holds nothing (an empty sequence, text or bytes). A missing or
// broken Exif pointer gives an empty `photo`, and a block that cannot be
// parsed at all (including an empty one) gives two empty directories, so
// broken EXIF never fails a photo. Thread-safe.
ExifDirectories read_exif_directories(std::span<const std::uint8_t> tiff);

}  // namespace ovanta

#endif  // OVANTA_METADATA_EXIF_DIRECTORIES_H_
