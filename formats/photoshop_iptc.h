#ifndef OVANTA_FORMATS_PHOTOSHOP_IPTC_H_
#define OVANTA_FORMATS_PHOTOSHOP_IPTC_H_

// The IPTC-IIM record inside Photoshop image resources, the form in which a
// JPEG carries IPTC (APP13 "Photoshop 3.0" segments, resource 0x0404).

#include <cstdint>
#include <span>
#include <vector>

namespace ovanta {

// The identifier that opens an APP13 segment of Photoshop image resources.
inline constexpr char PHOTOSHOP_APP13_ID[] = "Photoshop 3.0";  // + NUL: 14 bytes
inline constexpr std::size_t PHOTOSHOP_APP13_ID_SIZE = sizeof PHOTOSHOP_APP13_ID;

// The data of the first IPTC-IIM resource (0x0404) among `resources`, the
// resource blocks of one or more APP13 segments joined without their
// identifiers. Empty when there is none; a block cut short or with a length
// running past the end ends the search there.
std::vector<std::uint8_t> iptc_from_photoshop_resources(std::span<const std::uint8_t> resources);

// The APP13 payload (identifier and one resource block 0x0404) that carries
// `iptc`. Other resources (thumbnails, resolution, layer data) describe the
// photo's own pixels and are not written.
std::vector<std::uint8_t> photoshop_app13_for_iptc(std::span<const std::uint8_t> iptc);

}  // namespace ovanta

#endif  // OVANTA_FORMATS_PHOTOSHOP_IPTC_H_
