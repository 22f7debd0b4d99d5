#include "metadata/exif_data.h"

#include <exception>
#include <exiv2/basicio.hpp>
#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/tiffimage.hpp>
#include <exiv2/xmp_exiv2.hpp>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "formats/photo_file.h"
#include "metadata/exif_patch.h"
#include "metadata/exiv2_setup.h"

namespace ovanta {
namespace {

// Fields that would contradict the framed image or carry metadata that is not
// passed on: the thumbnail still shows the photo unframed (and, once
// Orientation is 1, possibly sideways), and the XMP, IPTC and colour-profile
// blocks that a TIFF directory can hold stay with the photo.
void drop_stale_fields(Exiv2::ExifData& exif) {
    Exiv2::ExifThumb(exif).erase();
    for (const char* key :
         {"Exif.Image.XMLPacket", "Exif.Image.IPTCNAA", "Exif.Image.InterColorProfile"}) {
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

// The largest TIFF block Exiv2 lets through to a JPEG; anything bigger it
// trims by deleting its largest tags.
constexpr std::size_t EXIV2_SEGMENT_LIMIT = 65'527;

bool lost_any(const Exiv2::ExifData& wanted, const Exiv2::Blob& written) {
    Exiv2::ExifData read_back;
    Exiv2::ExifParser::decode(read_back, written.data(),
                              static_cast<std::uint32_t>(written.size()));
    std::set<std::string> kept;
    for (const Exiv2::Exifdatum& datum : read_back) kept.insert(datum.key());
    for (const Exiv2::Exifdatum& datum : wanted) {
        if (!kept.contains(datum.key())) return true;
    }
    return false;
}

// Exiv2's rebuild silently drops tags (a long description, the maker note)
// when the result would not fit one JPEG segment. A block it trimmed that way
// is replaced by the whole block, so that the writer refuses it as too long
// instead of the framed file losing data unnoticed.
Exiv2::Blob untrimmed(const Exiv2::ExifData& exif, Exiv2::ByteOrder order, Exiv2::Blob rebuilt) {
    if (!lost_any(exif, rebuilt)) return rebuilt;
    Exiv2::MemIo whole;
    Exiv2::TiffParser::encode(whole, nullptr, 0, order, exif, Exiv2::IptcData(), Exiv2::XmpData());
    if (whole.size() <= EXIV2_SEGMENT_LIMIT) return rebuilt;  // only never-written IFD0 tags went
    const Exiv2::byte* bytes = whole.mmap();
    return Exiv2::Blob(bytes, bytes + whole.size());
}

void set_framed_size(Exiv2::ExifData& exif, int framed_width, int framed_height) {
    if (framed_width <= 0 || framed_height <= 0) return;
    const std::pair<const char*, int> sides[] = {{"Exif.Photo.PixelXDimension", framed_width},
                                                 {"Exif.Photo.PixelYDimension", framed_height}};
    for (const auto& [key, value] : sides) {
        const auto found = exif.findKey(Exiv2::ExifKey(key));
        if (found != exif.end()) *found = static_cast<std::uint32_t>(value);
    }
}

}  // namespace

std::vector<std::uint8_t> exif_for_output(std::span<const std::uint8_t> photo_exif,
                                          int framed_width, int framed_height) {
    detail::prepare_exiv2();
    if (photo_exif.empty() || photo_exif.size() > std::numeric_limits<std::uint32_t>::max()) {
        return only_upright_orientation();
    }
    if (auto patched = patch_exif_in_place(photo_exif, framed_width, framed_height)) {
        return std::move(*patched);
    }
    try {
        Exiv2::ExifData exif;
        const auto size = static_cast<std::uint32_t>(photo_exif.size());
        Exiv2::ByteOrder order = Exiv2::ExifParser::decode(exif, photo_exif.data(), size);
        if (order == Exiv2::invalidByteOrder) order = Exiv2::littleEndian;
        drop_stale_fields(exif);
        set_upright(exif);
        set_framed_size(exif, framed_width, framed_height);
        // Exiv2 rewrites the block in place when the layout allows it, which
        // keeps maker notes byte for byte; otherwise it builds a new one.
        std::vector<std::uint8_t> in_place(photo_exif.begin(), photo_exif.end());
        Exiv2::Blob rebuilt;
        const Exiv2::WriteMethod method =
            Exiv2::ExifParser::encode(rebuilt, in_place.data(), size, order, exif);
        if (method != Exiv2::wmNonIntrusive) return untrimmed(exif, order, std::move(rebuilt));
        // In a damaged block another entry's data can overlap the directory;
        // writing that entry back in place then restores the old Orientation.
        if (exif_orientation(in_place) == 1) return in_place;
        rebuilt.clear();
        Exiv2::ExifParser::encode(rebuilt, order, exif);
        return untrimmed(exif, order, std::move(rebuilt));
    } catch (const std::exception&) {
        // A block Exiv2 cannot parse or rebuild is dropped rather than failing
        // the framed photo; the output still says that its pixels are upright.
        return only_upright_orientation();
    }
}

}  // namespace ovanta
