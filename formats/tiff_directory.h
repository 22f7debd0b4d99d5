#ifndef OVANTA_FORMATS_TIFF_DIRECTORY_H_
#define OVANTA_FORMATS_TIFF_DIRECTORY_H_

// The one reader of TIFF structure (TIFF 6.0, and the EXIF 2.3 tags that
// point to sub-directories): a TIFF file's directories and an EXIF block's,
// which is the same structure. Everything that reads or rewrites one goes
// through it: the Orientation of open_photo, the caption's directories, the
// EXIF patcher, a TIFF photo's metadata and its decoder's header check. It
// decides the bounds once: an entry is there when its 12 bytes lie in the
// block; its value is cut where the block ends, and whole() says whether it
// was. Nothing here throws for bad data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/byte_order.h"

namespace ovanta::tiff {

inline constexpr std::uint16_t ORIENTATION = 274;
inline constexpr std::uint16_t EXIF_POINTER = 34665;
inline constexpr std::uint16_t GPS_POINTER = 34853;
inline constexpr std::uint16_t INTEROP_POINTER = 40965;

inline constexpr std::uint16_t ASCII = 2;
inline constexpr std::uint16_t SHORT = 3;
inline constexpr std::uint16_t LONG = 4;
inline constexpr std::uint16_t SLONG = 9;
inline constexpr std::uint16_t IFD = 13;
inline constexpr std::size_t ENTRY_SIZE = 12;
inline constexpr std::size_t HEADER_SIZE = 8;

// Bytes per value of field type `type` (1-13), 0 for types TIFF 6.0 and
// EXIF do not define.
constexpr std::size_t type_size(std::uint16_t type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7:
            return 1;
        case 3:
        case 8:
            return 2;
        case 4:
        case 9:
        case 11:
        case 13:
            return 4;
        case 5:
        case 10:
        case 12:
            return 8;
        default:
            return 0;
    }
}

// Whether a classic TIFF header ("II" or "MM", then 42, in at least 8 bytes)
// opens `bytes` in little-endian order ("II"); nullopt when none does (a
// BigTIFF's 43 included).
std::optional<bool> classic_tiff_little_endian(std::span<const std::uint8_t> bytes);

// One 12-byte directory entry.
struct Entry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::size_t at = 0;  // where the entry lies in the block
    // count x type_size(type): the bytes the value declares (0 for an unknown
    // type); at + 8 holds them when they fit in 4 bytes, else the offset of
    // where they lie.
    std::uint64_t size = 0;
    std::uint64_t value_at = 0;
    // The value's bytes in the block, cut where the block ends (empty when it
    // starts past the end or the type is unknown).
    std::span<const std::uint8_t> value;

    // Whether the type is known and the whole value lies in the block.
    bool whole() const { return size > 0 ? value.size() == size : type_size(type) != 0; }
};

// A directory: the entries whose 12 bytes lie in the block, in file order.
struct Directory {
    std::size_t at = 0;          // where the entry count lies
    std::uint16_t declared = 0;  // the entry count it declares
    std::vector<Entry> entries;
    // The link to the next directory, when its 4 bytes lie in the block.
    std::optional<std::uint32_t> next;

    // Whether every declared entry lies in the block.
    bool entries_complete() const { return entries.size() == declared; }
    // Whether the entries and the link to the next directory lie in the block.
    bool complete() const { return entries_complete() && next.has_value(); }
    // Where the link to the next directory lies (past the declared entries).
    std::size_t link_at() const { return at + 2 + std::size_t{declared} * ENTRY_SIZE; }
    // The first entry of `tag`, or null: a directory names each tag once,
    // and of a damaged one that repeats a tag the first counts.
    const Entry* find(std::uint16_t tag) const;
};

// Reads one block (a TIFF file, or the TIFF structure of an EXIF block).
// Holds a view of the bytes, which must outlive it. Thread-safe.
class Reader {
public:
    // nullopt when `block` does not open with a classic TIFF header.
    static std::optional<Reader> open(std::span<const std::uint8_t> block);

    bool little() const { return little_; }
    std::span<const std::uint8_t> bytes() const { return block_; }
    std::uint16_t u16(std::size_t at) const { return read16(&block_[at], little_); }
    std::uint32_t u32(std::size_t at) const { return read32(&block_[at], little_); }

    // The header's offset of the first directory (IFD0).
    std::uint32_t first_directory_offset() const { return u32(4); }

    // The directory at `offset`; nullopt when it would overlap the header or
    // not even its entry count lies in the block.
    std::optional<Directory> directory(std::uint64_t offset) const;
    std::optional<Directory> first_directory() const { return directory(first_directory_offset()); }

    // The offset of the sub-directory that `entry` points to: a LONG, SLONG
    // or IFD entry with at least one value, its first; nullopt otherwise.
    std::optional<std::uint32_t> pointer(const Entry& entry) const;

    // The first value of a SHORT or LONG entry; nullopt for other types or
    // no value.
    std::optional<std::uint32_t> unsigned_value(const Entry& entry) const;

private:
    Reader(std::span<const std::uint8_t> block, bool little) : block_(block), little_(little) {}

    std::span<const std::uint8_t> block_;
    bool little_;
};

}  // namespace ovanta::tiff

#endif  // OVANTA_FORMATS_TIFF_DIRECTORY_H_
