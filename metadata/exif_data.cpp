#include "metadata/exif_data.h"

#include <exiv2/exif.hpp>

#include <exception>
#include <limits>

#include "imaging/photo_file.h"
#include "metadata/exiv2_setup.h"

namespace ovanta {
namespace {

// Fields that would contradict the framed image or carry metadata that is not
// passed on: the thumbnail still shows the photo unframed (and, once
// Orientation is 1, possibly sideways), and the XMP, IPTC and colour-profile
// blocks that a TIFF directory can hold stay with the photo.
void drop_stale_fields(Exiv2::ExifData& exif) {
    Exiv2::ExifThumb(exif).erase();
    for (const char* key : {"Exif.Image.XMLPacket", "Exif.Image.IPTCNAA",
                            "Exif.Image.InterColorProfile"}) {
        for (auto found = exif.findKey(Exiv2::ExifKey(key)); found != exif.end();
             found = exif.findKey(Exiv2::ExifKey(key))) {
            exif.erase(found);
        }
    }
}

void set_upright(Exiv2::ExifData& exif) {
    const Exiv2::ExifKey key("Exif.Image.Orientation");
    for (auto found = exif.findKey(key); found != exif.end(); found = exif.findKey(key)) {
        exif.erase(found);
    }
    exif[key.key()] = static_cast<std::uint16_t>(1);
}

std::vector<std::uint8_t> only_upright_orientation() {
    Exiv2::ExifData exif;
    set_upright(exif);
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
    return blob;
}

}  // namespace

std::vector<std::uint8_t> exif_for_output(const std::vector<std::uint8_t>& photo_exif) {
    detail::prepare_exiv2();
    if (photo_exif.empty() || photo_exif.size() > std::numeric_limits<std::uint32_t>::max()) {
        return only_upright_orientation();
    }
    try {
        Exiv2::ExifData exif;
        const auto size = static_cast<std::uint32_t>(photo_exif.size());
        Exiv2::ByteOrder order = Exiv2::ExifParser::decode(exif, photo_exif.data(), size);
        if (order == Exiv2::invalidByteOrder) order = Exiv2::littleEndian;
        drop_stale_fields(exif);
        set_upright(exif);
        // Exiv2 rewrites the block in place when the layout allows it, which
        // keeps maker notes byte for byte; otherwise it builds a new one.
        std::vector<std::uint8_t> in_place = photo_exif;
        Exiv2::Blob rebuilt;
        const Exiv2::WriteMethod method =
            Exiv2::ExifParser::encode(rebuilt, in_place.data(), size, order, exif);
        if (method != Exiv2::wmNonIntrusive) return rebuilt;
        // In a damaged block another entry's data can overlap the directory;
        // writing that entry back in place then restores the old Orientation.
        if (exif_orientation(in_place) == 1) return in_place;
        rebuilt.clear();
        Exiv2::ExifParser::encode(rebuilt, order, exif);
        return rebuilt;
    } catch (const std::exception&) {
        // A block Exiv2 cannot parse or rebuild is dropped rather than failing
        // the framed photo; the output still says that its pixels are upright.
        return only_upright_orientation();
    }
}

}  // namespace ovanta
