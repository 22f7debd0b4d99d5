#ifndef OVANTA_METADATA_XMP_PATCH_H_
#define OVANTA_METADATA_XMP_PATCH_H_

#include <string>
#include <string_view>

namespace ovanta {

// The XMP a framed JPEG carries: the standard packet, and the extended packet
// with the GUID the standard packet names for it (both empty when none).
struct FramedXmp {
    std::string packet;
    std::string extended;
    std::string extended_guid;
};

// The most one JPEG segment holds of a standard XMP packet.
inline constexpr std::size_t MAX_XMP_PACKET = 65'504;

// The photo's XMP (`packet` and, from a JPEG, its `extended` packet) changed
// for a framed file: tiff:Orientation set to 1, exif:PixelXDimension and
// exif:PixelYDimension and tiff:ImageWidth and tiff:ImageLength set to the
// framed size, each only where present and in whichever form it is written
// (attribute or simple element, under whatever prefix the namespace is
// given), and xmp:Thumbnails removed. Every other byte stays as it was. An
// extended packet that changed gets a new GUID (its MD5), and the standard
// packet's xmpNote:HasExtendedXMP follows. A standard packet that has grown
// past MAX_XMP_PACKET first gives up its trailing padding; one still too
// large without an extended packet is carried whole as the extended packet
// behind a small standard packet that names it. Never throws for bad data (a
// packet that is not XML passes through unchanged); thread-safe.
FramedXmp xmp_for_output(std::string_view packet, std::string_view extended, int framed_width,
                         int framed_height);

}  // namespace ovanta

#endif  // OVANTA_METADATA_XMP_PATCH_H_
