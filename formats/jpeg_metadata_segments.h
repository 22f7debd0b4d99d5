#ifndef OVANTA_FORMATS_JPEG_METADATA_SEGMENTS_H_
#define OVANTA_FORMATS_JPEG_METADATA_SEGMENTS_H_

// Internal to formats/: the metadata a JPEG carries in its APPn segments,
// gathered while open_photo walks the header and turned into PhotoFile's
// format-independent fields at the end.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "formats/jpeg_icc_chunks.h"
#include "formats/photo_file.h"

namespace ovanta {

// Identifiers of the APP1 segments that carry XMP (each followed by a NUL).
inline constexpr char XMP_APP1_ID[] = "http://ns.adobe.com/xap/1.0/";
inline constexpr char XMP_EXTENSION_APP1_ID[] = "http://ns.adobe.com/xmp/extension/";
// An extension chunk: identifier, GUID (32 hex digits), full length and
// offset (4 bytes each, big-endian), then its part of the extended packet.
inline constexpr std::size_t XMP_GUID_SIZE = 32;
inline constexpr std::size_t XMP_EXTENSION_HEADER_SIZE =
    sizeof XMP_EXTENSION_APP1_ID + XMP_GUID_SIZE + 8;

class JpegMetadataSegments {
public:
    // One APPn segment (marker 0xE0-0xEF) in file order; `payload` must stay
    // valid until finish().
    void add(std::uint8_t marker, std::span<const std::uint8_t> payload);

    // Fills photo.exif, xmp, xmp_extended, icc_profile and iptc: the first
    // EXIF and XMP segments, the extended packet the XMP names (only when its
    // chunks cover it exactly), the profile of a complete chunk set, and the
    // IPTC record of the Photoshop resources.
    void finish(PhotoFile& photo) const;

private:
    struct ExtensionChunk {
        std::uint32_t full_length;
        std::uint32_t offset;
        std::span<const std::uint8_t> data;
    };

    std::span<const std::uint8_t> exif_;
    std::span<const std::uint8_t> xmp_;
    bool have_exif_ = false;
    bool have_xmp_ = false;
    std::map<std::string, std::vector<ExtensionChunk>> extensions_;  // by GUID
    std::vector<IccChunk> icc_chunks_;
    std::vector<std::uint8_t> photoshop_resources_;
};

// The GUID that an XMP packet gives in xmpNote:HasExtendedXMP (attribute or
// element form, read by XmpPacket), or "" when it names none or the value is
// not 32 hex digits.
std::string extended_xmp_guid(std::string_view packet);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_JPEG_METADATA_SEGMENTS_H_
