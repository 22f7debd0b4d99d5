/*
 * Parses classic TIFF structure from a byte block without throwing. classic_tiff_little_endian
 * checks the 8-byte header and picks the byte order, and Reader::open refuses blocks without such
 * a header. directory() reads one directory at an offset into entries whose value spans are
 * clipped to the block. pointer and unsigned_value then read a first value from those spans in the
 * reader's byte order.
 */
#include "formats/tiff_directory.h"

#include <algorithm>

namespace ovanta::tiff {

std::optional<bool> classic_tiff_little_endian(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < HEADER_SIZE) return std::nullopt;
    const bool little = bytes[0] == 'I' && bytes[1] == 'I';
    if (!little && !(bytes[0] == 'M' && bytes[1] == 'M')) return std::nullopt;
    if (read16(&bytes[2], little) != 42) return std::nullopt;
    return little;
}

const Entry* Directory::find(std::uint16_t tag) const {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [tag](const Entry& e) { return e.tag == tag; });
    return found == entries.end() ? nullptr : &*found;
}

std::optional<Reader> Reader::open(std::span<const std::uint8_t> block) {
    const std::optional<bool> little = classic_tiff_little_endian(block);
    if (!little) return std::nullopt;
    return Reader(block, *little);
}

std::optional<Directory> Reader::directory(std::uint64_t offset) const {
    const std::size_t n = block_.size();
    // Testing offset > n first keeps n - offset from wrapping; below 8 the directory would overlap
    // the header.
    if (offset < HEADER_SIZE || offset > n || n - offset < 2) return std::nullopt;
    Directory directory;
    directory.at = static_cast<std::size_t>(offset);
    directory.declared = u16(directory.at);
    // Only entries whose 12 bytes fit are read: with n = 100 and at = 8, (100 - 8 - 2) / 12 = 7,
    // so a declared 10 yields 7.
    const std::size_t fitting =
        std::min<std::size_t>(directory.declared, (n - directory.at - 2) / ENTRY_SIZE);
    directory.entries.reserve(fitting);
    for (std::size_t i = 0; i < fitting; ++i) {
        Entry entry;
        entry.at = directory.at + 2 + i * ENTRY_SIZE;
        entry.tag = u16(entry.at);
        entry.type = u16(entry.at + 2);
        entry.count = u32(entry.at + 4);
        entry.size = std::uint64_t{entry.count} * type_size(entry.type);
        // Values of up to 4 bytes, including size 0 from an unknown type, sit inline; larger ones
        // hold an offset.
        entry.value_at = entry.size <= 4 ? entry.at + 8 : u32(entry.at + 8);
        if (entry.value_at < n) {
            entry.value = block_.subspan(
                static_cast<std::size_t>(entry.value_at),
                static_cast<std::size_t>(std::min<std::uint64_t>(entry.size, n - entry.value_at)));
        }
        directory.entries.push_back(entry);
    }
    const std::size_t link = directory.link_at();
    // link_at counts the declared entries, so it can lie past n when some did not fit.
    if (link <= n && n - link >= 4) directory.next = u32(link);
    return directory;
}

std::optional<std::uint32_t> Reader::pointer(const Entry& entry) const {
    if (entry.type != LONG && entry.type != SLONG && entry.type != IFD) return std::nullopt;
    if (entry.count < 1 || entry.value.size() < 4) return std::nullopt;
    return read32(entry.value.data(), little_);
}

std::optional<std::uint32_t> Reader::unsigned_value(const Entry& entry) const {
    if (entry.type == SHORT && entry.value.size() >= 2) return read16(entry.value.data(), little_);
    if (entry.type == LONG && entry.value.size() >= 4) return read32(entry.value.data(), little_);
    return std::nullopt;
}

}  // namespace ovanta::tiff
