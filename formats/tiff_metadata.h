#ifndef OVANTA_FORMATS_TIFF_METADATA_H_
#define OVANTA_FORMATS_TIFF_METADATA_H_

// The metadata of a TIFF photo, read from its first directory's raw entries
// (libtiff widens or narrows some of these values; a framed file must carry
// them byte for byte).

#include <cstdint>
#include <span>
#include <vector>

namespace ovanta {

struct TiffMetadata {
    // An EXIF block (a TIFF structure in the file's byte order) holding the
    // first directory's descriptive tags (ImageDescription, Make, Model,
    // Orientation, resolution, Software, DateTime, Artist, HostComputer,
    // Copyright) and, behind their pointers, the Exif sub-directory (with its
    // Interoperability directory) and the GPS directory, every entry copied as
    // stored (the first of a repeated tag only). Empty when the file has none
    // of these, or when the block would outgrow the file by more than 64 KiB,
    // which only entries of a damaged file sharing their bytes can make it do.
    std::vector<std::uint8_t> exif;
    std::vector<std::uint8_t> xmp;          // tag 700
    std::vector<std::uint8_t> icc_profile;  // tag 34675
    std::vector<std::uint8_t> iptc;         // tag 33723
};

// Reads `file`, a classic (not Big-) TIFF file's bytes. Entries that point
// outside the file, have an unknown type or whose sub-directory cannot be read
// are left out; nothing is thrown. A BigTIFF file gives empty metadata.
// Thread-safe.
TiffMetadata read_tiff_metadata(std::span<const std::uint8_t> file);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_TIFF_METADATA_H_
