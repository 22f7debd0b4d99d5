#ifndef OVANTA_CORE_BYTE_ORDER_H_
#define OVANTA_CORE_BYTE_ORDER_H_

// For formats/ and metadata/: unsigned integers read from and written
// to file bytes in the order the file stores them. Callers check the bounds.

#include <cstdint>

namespace ovanta {

inline std::uint16_t be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// Little-endian (`little`, TIFF's "II") or big-endian ("MM").
inline std::uint16_t read16(const std::uint8_t* p, bool little) {
    return little ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : be16(p);
}

inline std::uint32_t read32(const std::uint8_t* p, bool little) {
    return little ? (p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24)) : be32(p);
}

inline void write16(std::uint8_t* p, std::uint16_t v, bool little) {
    p[little ? 0 : 1] = static_cast<std::uint8_t>(v);
    p[little ? 1 : 0] = static_cast<std::uint8_t>(v >> 8);
}

inline void write32(std::uint8_t* p, std::uint32_t v, bool little) {
    write16(p + (little ? 0 : 2), static_cast<std::uint16_t>(v), little);
    write16(p + (little ? 2 : 0), static_cast<std::uint16_t>(v >> 16), little);
}

}  // namespace ovanta

#endif  // OVANTA_CORE_BYTE_ORDER_H_
