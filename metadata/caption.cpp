/*
 * Builds a one-line photo caption of focal length, aperture, exposure time and ISO from EXIF
 * directories, with XMP properties as the fallback. metadata_value is the shared lookup for every
 * part: it tries the photo directory, then the main directory, then the XMP names, and skips
 * missing values. caption_from formats each part and joins those that are not empty.
 * read_exif_caption parses the TIFF block first, or takes the blobs that open_photo collected.
 */
#include "metadata/caption.h"

#include "metadata/xmp.h"

namespace ovanta {
namespace {

constexpr std::uint16_t TAG_FOCAL_LENGTH = 37386;   // 0x920A FocalLength
constexpr std::uint16_t TAG_F_NUMBER = 33437;       // 0x829D FNumber
constexpr std::uint16_t TAG_EXPOSURE_TIME = 33434;  // 0x829A ExposureTime
constexpr std::uint16_t TAG_SENSITIVITY = 34855;    // 0x8827 PhotographicSensitivity
constexpr std::uint16_t TAG_ISO_SPEED = 34867;      // 0x8833 ISOSpeed

// Each list is handed to xmp_value as a whole when the EXIF tag is absent.
const std::vector<std::string_view> XMP_FOCAL_LENGTH = {"exif:FocalLength", "exifEX:FocalLength"};
const std::vector<std::string_view> XMP_F_NUMBER = {"exif:FNumber"};
const std::vector<std::string_view> XMP_EXPOSURE_TIME = {"exif:ExposureTime"};
const std::vector<std::string_view> XMP_ISO = {"exif:ISOSpeedRatings",
                                               "exif:PhotographicSensitivity"};

const MetadataValue* value_in(const ExifDirectory& directory, std::uint16_t tag) {
    const auto found = directory.find(tag);
    return found == directory.end() ? nullptr : &found->second;
}

// ISO written as the camera's number: integers in digits, text as it stands,
// reals and rationals as their shortest decimal ("ISO200.0"). Empty for a
// value with no sensible writing (a rational over 0, bytes, a nested sequence).
std::string iso_text(const MetadataValue& value) {
    if (const auto* integer = value.as_integer()) return std::to_string(*integer);
    if (const auto* text = value.as_text()) return *text;
    if (const auto* real = value.as_real()) return shortest_decimal(*real);
    if (const auto* rational = value.as_rational()) {
        // A zero denominator gives empty text, so the ISO part is dropped rather than printing a
        // division by zero.
        if (rational->denominator == 0) return {};
        return shortest_decimal(static_cast<double>(rational->numerator) /
                                static_cast<double>(rational->denominator));
    }
    return {};
}

std::string iso_part(const ExifDirectories& directories, std::string_view xmp) {
    // The two XMP names carry the same quantity as tag 34855, so they stand in
    // for it before tag 34867, which is a different rating (ISO 12232 speed).
    MetadataValue value = metadata_value(directories, xmp, TAG_SENSITIVITY, XMP_ISO);
    // Tag 34867 is consulted only when tag 34855 and both XMP names give nothing.
    if (is_missing(value)) value = metadata_value(directories, xmp, TAG_ISO_SPEED, XMP_ISO);
    // Only the first element of a sequence is used; an empty sequence counts as missing.
    if (const auto* sequence = value.as_sequence()) {
        value = sequence->empty() ? MetadataValue() : MetadataValue((*sequence)[0]);
    }
    if (is_missing(value)) return {};
    const std::string number = iso_text(value);
    // A value of 200 becomes ISO200; empty text drops the part.
    return number.empty() ? std::string() : "ISO" + number;
}

}  // namespace

MetadataValue metadata_value(const ExifDirectories& directories, std::string_view xmp,
                             std::uint16_t tag, const std::vector<std::string_view>& xmp_names) {
    // The photo directory wins over the main one for a tag present in both; a value there that
    // is_missing rejects falls through to the next source.
    for (const ExifDirectory* directory : {&directories.photo, &directories.main}) {
        const MetadataValue* value = value_in(*directory, tag);
        if (value != nullptr && !is_missing(*value)) return *value;
    }
    // XMP results always come back as text, even where the EXIF tag would hold a number.
    if (auto text = xmp_value(xmp, xmp_names)) {
        MetadataValue value = MetadataValue::text(std::move(*text));
        if (!is_missing(value)) return value;
    }
    return {};
}

std::string caption_from(const ExifDirectories& directories, std::string_view xmp) {
    const std::string focal =
        format_number(metadata_value(directories, xmp, TAG_FOCAL_LENGTH, XMP_FOCAL_LENGTH), "mm");
    const std::string f_number =
        format_number(metadata_value(directories, xmp, TAG_F_NUMBER, XMP_F_NUMBER));
    // The f/ prefix is added only when format_number produced text.
    const std::string aperture = f_number.empty() ? std::string() : "f/" + f_number;
    const std::string shutter =
        format_exposure(metadata_value(directories, xmp, TAG_EXPOSURE_TIME, XMP_EXPOSURE_TIME));
    const std::string iso = iso_part(directories, xmp);

    std::string caption;
    // Parts keep this fixed order and are joined by two spaces; an empty part adds no separator,
    // so with only aperture and ISO found the caption is just those two.
    for (const std::string* part : {&focal, &aperture, &shutter, &iso}) {
        if (part->empty()) continue;
        if (!caption.empty()) caption += "  ";
        caption += *part;
    }
    return caption;
}

std::string read_exif_caption(std::span<const std::uint8_t> exif_tiff, std::string_view xmp) {
    return caption_from(read_exif_directories(exif_tiff), xmp);
}

// Works on the blobs stored at open time, so no file is read here.
std::string read_exif_caption(const PhotoFile& photo) {
    return read_exif_caption(photo.exif, photo.xmp);
}

}  // namespace ovanta
