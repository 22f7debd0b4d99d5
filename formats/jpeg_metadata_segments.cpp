/*
 * Sorts the APP segments met during a JPEG header walk into Exif, XMP, extended XMP pieces, ICC
 * chunks and Photoshop resources, then copies them into the photo when the walk ends. add keeps
 * only spans into the payloads it is given, so those bytes must stay alive until finish has copied
 * them out. The first usable Exif and standard XMP segments win. ICC chunks and extended XMP
 * pieces are gathered in file order and assembled in finish.
 */
#include "formats/jpeg_metadata_segments.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"
#include "formats/photoshop_iptc.h"
#include "formats/xmp_packet.h"

namespace ovanta {
namespace {

constexpr char EXIF_ID[] = "Exif\0";  // + the literal's NUL: "Exif\0\0"
constexpr std::size_t EXIF_ID_SIZE = 6;
constexpr char ICC_ID[] = "ICC_PROFILE";  // + NUL

bool starts_with(std::span<const std::uint8_t> payload, const char* id, std::size_t size) {
    return payload.size() >= size && std::memcmp(payload.data(), id, size) == 0;
}

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

std::string extended_xmp_guid(std::string_view packet) {
    const std::optional<std::string_view> guid =
        XmpPacket(packet).simple_value(XMP_NOTE_NS, "HasExtendedXMP");
    if (!guid || guid->size() != XMP_GUID_SIZE ||
        !std::all_of(guid->begin(), guid->end(), is_hex_digit)) {
        return {};
    }
    return std::string(*guid);
}

void JpegMetadataSegments::add(std::uint8_t marker, std::span<const std::uint8_t> payload) {
    if (marker == 0xE1) {
        if (starts_with(payload, EXIF_ID, EXIF_ID_SIZE)) {
            // Requiring bytes after the identifier stops an empty Exif block from claiming the
            // slot, so a later non-empty one can still be taken.
            if (!have_exif_ && payload.size() > EXIF_ID_SIZE) {
                exif_ = payload.subspan(EXIF_ID_SIZE);
                have_exif_ = true;
            }
        } else if (starts_with(payload, XMP_APP1_ID, sizeof XMP_APP1_ID)) {
            if (!have_xmp_ && payload.size() > sizeof XMP_APP1_ID) {
                xmp_ = payload.subspan(sizeof XMP_APP1_ID);
                have_xmp_ = true;
            }
        } else if (starts_with(payload, XMP_EXTENSION_APP1_ID, sizeof XMP_EXTENSION_APP1_ID) &&
                   payload.size() >= XMP_EXTENSION_HEADER_SIZE) {
            const std::uint8_t* guid = payload.data() + sizeof XMP_EXTENSION_APP1_ID;
            const std::uint8_t* lengths = guid + XMP_GUID_SIZE;
            // Pieces are grouped by the GUID text after the identifier; each keeps the two 32-bit
            // fields that follow it and the data after the header.
            extensions_[std::string(reinterpret_cast<const char*>(guid), XMP_GUID_SIZE)].push_back(
                {be32(lengths), be32(lengths + 4), payload.subspan(XMP_EXTENSION_HEADER_SIZE)});
        }
    } else if (marker == 0xE2) {
        if (starts_with(payload, ICC_ID, sizeof ICC_ID) &&
            payload.size() >= ICC_CHUNK_HEADER_SIZE) {
            // The sequence number and count are the two bytes right after the identifier's NUL;
            // join_icc_chunks rejects a set that does not fit together.
            icc_chunks_.push_back({payload[sizeof ICC_ID], payload[sizeof ICC_ID + 1],
                                   payload.subspan(ICC_CHUNK_HEADER_SIZE)});
        }
    } else if (marker == 0xED) {
        if (starts_with(payload, PHOTOSHOP_APP13_ID, PHOTOSHOP_APP13_ID_SIZE)) {
            const auto resources = payload.subspan(PHOTOSHOP_APP13_ID_SIZE);
            // Resources from several segments are concatenated in file order before IPTC is taken
            // from them.
            photoshop_resources_.insert(photoshop_resources_.end(), resources.begin(),
                                        resources.end());
        }
    }
}

void JpegMetadataSegments::finish(PhotoFile& photo) const {
    if (have_exif_) photo.exif.assign(exif_.begin(), exif_.end());
    if (have_xmp_) photo.xmp.assign(reinterpret_cast<const char*>(xmp_.data()), xmp_.size());
    photo.icc_profile = join_icc_chunks(icc_chunks_);
    photo.iptc = iptc_from_photoshop_resources(photoshop_resources_);

    // Only the GUID named in the main packet selects pieces; pieces under any other GUID are
    // dropped.
    const std::string guid = extended_xmp_guid(photo.xmp);
    const auto found = extensions_.find(guid);
    if (guid.empty() || found == extensions_.end()) return;
    // The chunks must agree on the length and fill it without gap; they may
    // come in any order and need not overlap exactly, but every byte is
    // written by some chunk.
    const std::uint32_t length = found->second.front().full_length;
    std::size_t covered = 0;
    for (const ExtensionChunk& chunk : found->second) {
        // Size is compared with length minus offset only after offset is known not to exceed
        // length, so the sum offset plus size cannot overflow.
        if (chunk.full_length != length || chunk.offset > length ||
            chunk.data.size() > length - chunk.offset) {
            return;
        }
        covered += chunk.data.size();
    }
    // Overlapping pieces can push the sum past the length, so this only rejects sets too small to
    // fill it; the bitmap below finds gaps.
    if (covered < length) return;
    std::string extended(length, '\0');
    std::vector<bool> written(length, false);
    for (const ExtensionChunk& chunk : found->second) {
        std::memcpy(extended.data() + chunk.offset, chunk.data.data(), chunk.data.size());
        std::fill(written.begin() + chunk.offset,
                  written.begin() + static_cast<std::ptrdiff_t>(chunk.offset + chunk.data.size()),
                  true);
    }
    // With length 100, pieces of 60 bytes at 0 and 30 at 70 sum to 90 and fail above; adding a
    // second 60-byte piece at 0 sums to 150 but leaves bytes 60 to 69 unwritten, which this
    // rejects.
    if (std::find(written.begin(), written.end(), false) != written.end()) return;
    photo.xmp_extended = std::move(extended);
}

}  // namespace ovanta
