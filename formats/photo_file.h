#ifndef OVANTA_FORMATS_PHOTO_FILE_H_
#define OVANTA_FORMATS_PHOTO_FILE_H_

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "core/strings.h"  // path_text, for the users of PhotoFile

namespace ovanta {

// The container the photo is stored in. heif covers HEIC, HEIF and AVIF alike:
// one library reads them all.
enum class ImageFormat { jpeg, png, heif, webp, tiff };

// How the file stores its colours: grey (JPEG with one component, grey PNG,
// monochrome HEIF, grey TIFF), CMYK (JPEG with four components, CMYK or YCCK;
// TIFF with CMYK ink), or RGB (everything else, palette PNGs included).
enum class ColorModel { rgb, grey, cmyk };

// An opened photo: the file's bytes, its format and stored size, and its
// metadata blobs, read without decoding any pixel. Opening reads the file once
// (a very large one is mapped instead, see file_bytes.h); decoding (decode.h)
// works from these bytes, so the file itself is closed again before
// open_photo returns. The metadata fields hold the same thing whatever the
// format, so that what a framed file carries is decided in one place.
struct PhotoFile {
    std::filesystem::path path;
    ImageFormat format = ImageFormat::jpeg;
    ColorModel color_model = ColorModel::rgb;
    int stored_width = 0;  // as decoded, before `orientation` is applied
    int stored_height = 0;
    // What turns the decoded pixels upright, as an EXIF Orientation value
    // (1-8): the EXIF Orientation for JPEG, PNG and WebP, the file's own
    // Orientation tag for TIFF, and 1 for HEIF, whose rotation, mirror and
    // crop properties the decoder applies itself (its EXIF Orientation only
    // repeats them and is not applied again).
    int orientation = 1;
    // TIFF structure of the EXIF block (a JPEG APP1 "Exif\0\0" segment without
    // that header, a PNG eXIf chunk, a HEIF Exif item or WebP EXIF chunk
    // without their prefixes, or for a TIFF the block made of its camera tags
    // and Exif sub-directory); empty when the photo has none.
    std::vector<std::uint8_t> exif;
    // The XMP packet (JPEG APP1 "http://ns.adobe.com/xap/1.0/\0"; PNG tEXt, zTXt
    // or iTXt chunk with keyword "XML:com.adobe.xmp"; HEIF application/rdf+xml
    // item; WebP "XMP " chunk; TIFF tag 700), raw bytes; empty when none.
    std::string xmp;
    // The extended XMP that `xmp` names in xmpNote:HasExtendedXMP (JPEG APP1
    // "http://ns.adobe.com/xmp/extension/" chunks, joined); empty when none or
    // when its chunks do not cover it.
    std::string xmp_extended;
    // The embedded ICC profile as stored (JPEG APP2 "ICC_PROFILE" chunks joined
    // in sequence order, PNG iCCP inflated, HEIF colr prof/rICC, WebP ICCP, TIFF
    // tag 34675); for a HEIF that describes its colours by nclx primaries other
    // than BT.709, the equivalent profile made for it (nclx_profile.h). Empty
    // when none or when the JPEG chunks are not one complete set. Not checked
    // further: see icc_profile.h.
    std::vector<std::uint8_t> icc_profile;
    // The IPTC-IIM record (JPEG APP13 Photoshop resource 0x0404, TIFF tag
    // 33723); empty when none.
    std::vector<std::uint8_t> iptc;
    // The whole file, read-only; copies of the PhotoFile share it.
    FileBytes bytes;
};

// Opens `path` and reads its header and metadata. The format is told by the
// file's bytes, never by its name. Throws Error naming the file when it is
// missing or cannot be read, is not a regular file (a folder, a named pipe:
// never waited on), is far larger than any photo, is empty, is none of JPEG,
// PNG, HEIF/AVIF, WebP and TIFF (not_an_image), is truncated or damaged before
// its header and metadata end, or declares more than MAX_IMAGE_PIXELS.
PhotoFile open_photo(const std::filesystem::path& path);

// open_photo over bytes already in memory (open_photo reads the file and calls
// this): `name_for_messages` is only used as the PhotoFile's path and in error
// messages, never opened. Same checks and failures as open_photo after reading;
// thread-safe.
PhotoFile open_photo_bytes(std::vector<std::uint8_t> bytes,
                           std::filesystem::path name_for_messages);

// EXIF Orientation (tag 274 of IFD0, stored as SHORT or LONG) read from a TIFF
// block; 1 when the block, the tag or a usable value is missing, or the value
// lies outside 1-8.
int exif_orientation(std::span<const std::uint8_t> tiff);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_PHOTO_FILE_H_
