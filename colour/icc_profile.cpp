/*
 * Checks an embedded ICC profile's structure before reading two header fields, so a truncated or
 * inconsistent profile yields nullopt instead of being used.
 */
#include "colour/icc_profile.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"

namespace ovanta {
namespace {

// ICC.1:2010 section 7: a 128-byte header, then the tag count and 12-byte
// tag table entries (signature, offset, size), all big-endian.
constexpr std::size_t HEADER_SIZE = 128;
constexpr std::size_t TAG_ENTRY_SIZE = 12;

IccDataSpace data_space_of(const std::uint8_t* signature) {
    if (std::memcmp(signature, "RGB ", 4) == 0) return IccDataSpace::rgb;
    if (std::memcmp(signature, "GRAY", 4) == 0) return IccDataSpace::grey;
    if (std::memcmp(signature, "CMYK", 4) == 0) return IccDataSpace::cmyk;
    return IccDataSpace::other;
}

}  // namespace

std::optional<IccHeader> read_icc_header(std::span<const std::uint8_t> profile) {
    if (profile.size() < HEADER_SIZE + 4) return std::nullopt;
    const std::uint8_t* p = profile.data();
    const std::uint32_t declared = be32(p);
    // The declared size in the first four bytes may be smaller than the buffer (padding) but never
    // larger, and every later check is bounded by it.
    if (declared < HEADER_SIZE + 4 || declared > profile.size()) return std::nullopt;
    if (std::memcmp(p + 36, "acsp", 4) != 0) return std::nullopt;
    const std::uint32_t tags = be32(p + HEADER_SIZE);
    // Dividing rather than multiplying keeps this check free of overflow: a declared size of 500
    // allows at most (500 - 132) / 12 = 30 tags.
    if (tags > (declared - HEADER_SIZE - 4) / TAG_ENTRY_SIZE) return std::nullopt;
    for (std::uint32_t i = 0; i < tags; ++i) {
        const std::uint8_t* entry = p + HEADER_SIZE + 4 + std::size_t{i} * TAG_ENTRY_SIZE;
        const std::uint32_t offset = be32(entry + 4);
        const std::uint32_t size = be32(entry + 8);
        // Written as size > declared - offset so that offset + size cannot wrap around.
        if (offset > declared || size > declared - offset) return std::nullopt;
    }
    IccHeader header;
    header.data_space = data_space_of(p + 16);
    const std::uint32_t intent = be32(p + 64);
    // Values above 3 fall back to 0, perceptual.
    header.rendering_intent = intent <= 3 ? static_cast<int>(intent) : 0;
    return header;
}

}  // namespace ovanta
