#ifndef OVANTA_METADATA_EXIF_DATA_H_
#define OVANTA_METADATA_EXIF_DATA_H_

#include <cstdint>
#include <span>
#include <vector>

namespace ovanta {

// The EXIF block that goes into a framed JPEG: the photo's EXIF (a TIFF
// block, possibly empty) patched in place by patch_exif_in_place (Orientation
// 1, the framed size in PixelXDimension/PixelYDimension where present and both
// framed sides are given, the thumbnail unlinked), so that maker notes and
// every other tag stay byte for byte. Only a block whose IFD0 cannot be parsed
// is rebuilt by Exiv2 instead (thumbnail and any XMP, IPTC or ICC data inside
// the block dropped), and a photo without EXIF, or whose EXIF neither way can
// read, gets a block holding only Orientation 1. Never throws for bad data;
// thread-safe. No tag is ever dropped to make the block fit one JPEG segment:
// the result may exceed what a segment holds, and the writer then refuses it.
std::vector<std::uint8_t> exif_for_output(std::span<const std::uint8_t> photo_exif,
                                          int framed_width = 0, int framed_height = 0);

}  // namespace ovanta

#endif  // OVANTA_METADATA_EXIF_DATA_H_
