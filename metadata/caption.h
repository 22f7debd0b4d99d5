#ifndef OVANTA_METADATA_CAPTION_H_
#define OVANTA_METADATA_CAPTION_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/photo_file.h"
#include "metadata/exif_directories.h"
#include "metadata/metadata_value.h"

namespace ovanta {

// The shooting caption of `photo` as opened (before any turning): focal length,
// aperture, exposure time and ISO, e.g. "50mm  f/1.8  1/125  ISO200", each from
// the Exif sub-directory, else IFD0, else an XMP attribute; a quantity recorded
// nowhere (or as zero) is left out, so the caption may be empty. An EXIF
// block that cannot be parsed reads as no EXIF, so bad metadata never throws;
// only running out of memory does. Pure and thread-safe.
std::string read_exif_caption(const PhotoFile& photo);

// read_exif_caption over the metadata blobs themselves: `exif_tiff` the TIFF
// structure of the EXIF block (may be empty), `xmp` the XMP packet (may be empty).
std::string read_exif_caption(std::span<const std::uint8_t> exif_tiff, std::string_view xmp);

// The caption of directories already read and an XMP packet (empty when none).
std::string caption_from(const ExifDirectories& directories, std::string_view xmp);

// The first value among `directories.photo[tag]`, `directories.main[tag]` and
// xmp_value(xmp, xmp_names) that is_missing does not reject, else absent.
MetadataValue metadata_value(const ExifDirectories& directories, std::string_view xmp,
                             std::uint16_t tag, const std::vector<std::string_view>& xmp_names);

}  // namespace ovanta

#endif  // OVANTA_METADATA_CAPTION_H_
