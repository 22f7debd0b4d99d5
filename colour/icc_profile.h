#ifndef OVANTA_COLOUR_ICC_PROFILE_H_
#define OVANTA_COLOUR_ICC_PROFILE_H_

// ICC colour profiles as photos embed them: the header fields Ovanta acts on,
// and the structural check that decides whether an embedded profile is used
// at all. (A JPEG carries a profile in APP2 chunks: formats/jpeg_icc_chunks.h.)

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ovanta {

// The colour space of the data a profile describes (header bytes 16-19).
enum class IccDataSpace { rgb, grey, cmyk, other };

struct IccHeader {
    IccDataSpace data_space = IccDataSpace::other;
    // Rendering intent (0 perceptual, 1 relative, 2 saturation, 3 absolute).
    int rendering_intent = 0;
};

// The header of `profile` when the profile is well formed: at least header
// and tag count long, its declared size no larger than its length (writers
// may pad), the "acsp" signature in place, and every tag of the tag table
// lying inside the declared size. nullopt for anything else (a malformed
// profile is never used).
std::optional<IccHeader> read_icc_header(std::span<const std::uint8_t> profile);

}  // namespace ovanta

#endif  // OVANTA_COLOUR_ICC_PROFILE_H_
