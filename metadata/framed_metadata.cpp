/*
 * Gathers what a framed JPEG carries besides pixels: framed_metadata fills the colour profile, the
 * rebuilt EXIF, the patched XMP and the unchanged IPTC from the photo, and jpeg() then assigns
 * those fields into the JpegMetadata that the writer takes.
 */
#include "metadata/framed_metadata.h"

#include "formats/decode.h"
#include "metadata/exif_data.h"

namespace ovanta {

JpegMetadata FramedMetadata::jpeg() const {
    JpegMetadata view;
    view.exif = exif;
    view.icc_profile = icc_profile;
    view.xmp = xmp.packet;
    view.xmp_extended = xmp.extended;
    view.xmp_extended_guid = xmp.extended_guid;
    view.iptc = iptc;
    return view;
}

FramedMetadata framed_metadata(const PhotoFile& photo, int framed_width, int framed_height) {
    FramedMetadata metadata;
    const std::span<const std::uint8_t> profile = decoded_color_profile(photo);
    metadata.icc_profile.assign(profile.begin(), profile.end());
    // The same framed size goes to both the EXIF and the XMP builders.
    metadata.exif = exif_for_output(photo.exif, framed_width, framed_height);
    metadata.xmp = xmp_for_output(photo.xmp, photo.xmp_extended, framed_width, framed_height);
    metadata.iptc = photo.iptc;
    return metadata;
}

}  // namespace ovanta
