#ifndef OVANTA_FORMATS_TIFF_FIELDS_H_
#define OVANTA_FORMATS_TIFF_FIELDS_H_

// Facts of the TIFF structure (TIFF 6.0, and the EXIF 2.3 tags that point to
// sub-directories) shared by the code that reads and rewrites EXIF blocks and
// TIFF files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/byte_order.h"

namespace ovanta::tiff {

inline constexpr std::uint16_t ORIENTATION = 274;
inline constexpr std::uint16_t EXIF_POINTER = 34665;
inline constexpr std::uint16_t GPS_POINTER = 34853;
inline constexpr std::uint16_t INTEROP_POINTER = 40965;

inline constexpr std::uint16_t SHORT = 3;
inline constexpr std::uint16_t LONG = 4;
inline constexpr std::uint16_t IFD = 13;
inline constexpr std::size_t ENTRY_SIZE = 12;

// Bytes per value of field type `type` (1-13), 0 for types TIFF 6.0 and
// EXIF do not define.
constexpr std::size_t type_size(std::uint16_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: return 8;
        default: return 0;
    }
}

// Whether a classic TIFF header ("II" or "MM", then 42, in at least 8 bytes)
// opens `bytes` in little-endian order ("II"); nullopt when none does (a
// BigTIFF's 43 included).
inline std::optional<bool> classic_tiff_little_endian(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8) return std::nullopt;
    const bool little = bytes[0] == 'I' && bytes[1] == 'I';
    if (!little && !(bytes[0] == 'M' && bytes[1] == 'M')) return std::nullopt;
    if (read16(&bytes[2], little) != 42) return std::nullopt;
    return little;
}

}  // namespace ovanta::tiff

#endif  // OVANTA_FORMATS_TIFF_FIELDS_H_
