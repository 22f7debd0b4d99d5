#ifndef OVANTA_METADATA_FRAMED_METADATA_H_
#define OVANTA_METADATA_FRAMED_METADATA_H_

#include <cstdint>
#include <vector>

#include "formats/jpeg_writer.h"
#include "formats/photo_file.h"
#include "metadata/xmp_patch.h"

namespace ovanta {

// Everything of its photo that a framed JPEG carries besides the pixels.
struct FramedMetadata {
    // The profile the framed colours are in: the photo's RGB profile, or empty
    // (sRGB) when the photo had none or its pixels were converted to sRGB.
    std::vector<std::uint8_t> icc_profile;
    std::vector<std::uint8_t> exif;  // exif_for_output: always a block
    FramedXmp xmp;
    std::vector<std::uint8_t> iptc;  // the IPTC-IIM record unchanged; empty when none

    // Views for write_jpeg, valid while this object is.
    JpegMetadata jpeg() const;
};

// What the framed file of `photo` carries when the framed image is
// `framed_width` x `framed_height`: the profile that decode_photo's colours
// are in, the EXIF of exif_for_output, the XMP of xmp_for_output and the IPTC
// record. Works from PhotoFile's format-independent fields only, so every
// format that fills them is carried alike. Never throws for bad metadata;
// thread-safe.
FramedMetadata framed_metadata(const PhotoFile& photo, int framed_width, int framed_height);

}  // namespace ovanta

#endif  // OVANTA_METADATA_FRAMED_METADATA_H_
