#ifndef OVANTA_METADATA_EXIF_DATA_H_
#define OVANTA_METADATA_EXIF_DATA_H_

#include <cstdint>
#include <vector>

namespace ovanta {

// The EXIF block that goes into a framed JPEG: the photo's EXIF (a TIFF block,
// possibly empty) re-encoded with Orientation (274) set to 1, added when
// missing, keeping its Exif and GPS sub-directories and whatever else can be
// kept. A photo without EXIF gets a block holding only Orientation 1, and so
// does one whose EXIF Exiv2 cannot parse. The embedded thumbnail and any XMP,
// IPTC or ICC data inside the block are dropped. Never throws for bad data;
// thread-safe. No tag is ever dropped to make the block fit one JPEG segment:
// the result may exceed what a segment holds, and the writer then refuses it.
std::vector<std::uint8_t> exif_for_output(const std::vector<std::uint8_t>& photo_exif);

}  // namespace ovanta

#endif  // OVANTA_METADATA_EXIF_DATA_H_
