/*
 * Finds the IPTC-IIM record among Photoshop image resource blocks, and builds an APP13 payload
 * that holds one such block. Reading walks the blocks in order and stops at the first 0x0404
 * block, at a type it does not know, or at a block that would run past the end. Writing puts down
 * the identifier, a block head with an empty name, the data, and a pad byte when the data's length
 * is odd.
 */
#include "formats/photoshop_iptc.h"

#include <cstring>

#include "core/byte_order.h"

namespace ovanta {
namespace {

constexpr std::uint16_t IPTC_RESOURCE = 0x0404;

// Photoshop writes "8BIM"; a few old tools used these other four-letter types.
bool is_resource_type(const std::uint8_t* p) {
    for (const char* type : {"8BIM", "PHUT", "AgHg", "DCSR", "MeSa"}) {
        if (std::memcmp(p, type, 4) == 0) return true;
    }
    return false;
}

}  // namespace

std::vector<std::uint8_t> iptc_from_photoshop_resources(std::span<const std::uint8_t> resources) {
    const std::uint8_t* p = resources.data();
    const std::size_t n = resources.size();
    std::size_t at = 0;
    // A block: type (4), id (2), name as a Pascal string padded to an even
    // length, data size (4), data padded to an even length.
    while (at + 6 < n && is_resource_type(p + at)) {
        const std::uint16_t id = be16(p + at + 4);
        // The length byte counts itself, and the total is rounded up to even: an empty name takes
        // 2 bytes, a 4-letter name takes 6.
        std::size_t name_size = std::size_t{p[at + 6]} + 1;
        name_size += name_size % 2;
        const std::size_t size_at = at + 6 + name_size;
        if (size_at + 4 > n) break;
        const std::uint32_t size = be32(p + size_at);
        const std::size_t data_at = size_at + 4;
        // Compared against n - data_at so that a huge declared size cannot overflow; data_at <= n
        // holds after the check above.
        if (size > n - data_at) break;
        if (id == IPTC_RESOURCE) {
            return std::vector<std::uint8_t>(p + data_at, p + data_at + size);
        }
        // The data is padded to even too: a 5-byte resource puts the next block at data_at + 6.
        at = data_at + size + size % 2;
    }
    return {};
}

std::vector<std::uint8_t> photoshop_app13_for_iptc(std::span<const std::uint8_t> iptc) {
    const auto size = static_cast<std::uint32_t>(iptc.size());
    const std::uint8_t block_head[] = {'8',
                                       'B',
                                       'I',
                                       'M',
                                       IPTC_RESOURCE >> 8,
                                       IPTC_RESOURCE & 0xFF,
                                       0,
                                       0,  // empty name, padded
                                       static_cast<std::uint8_t>(size >> 24),
                                       static_cast<std::uint8_t>(size >> 16),
                                       static_cast<std::uint8_t>(size >> 8),
                                       static_cast<std::uint8_t>(size)};
    std::vector<std::uint8_t> payload;
    payload.reserve(PHOTOSHOP_APP13_ID_SIZE + sizeof block_head + iptc.size() + 1);
    for (std::size_t i = 0; i < PHOTOSHOP_APP13_ID_SIZE; ++i) {
        payload.push_back(static_cast<std::uint8_t>(PHOTOSHOP_APP13_ID[i]));
    }
    payload.insert(payload.end(), block_head, block_head + sizeof block_head);
    payload.insert(payload.end(), iptc.begin(), iptc.end());
    // The pad byte keeps the block even, as the reader expects.
    if (iptc.size() % 2 != 0) payload.push_back(0);
    return payload;
}

}  // namespace ovanta
