#ifndef OVANTA_FUZZ_FUZZ_LIMITS_H_
#define OVANTA_FUZZ_FUZZ_LIMITS_H_

#include <cstdint>

#include "formats/photo_file.h"

namespace ovanta::fuzz {

// The decoders accept up to MAX_IMAGE_PIXELS (250 MP), and a header of a few
// bytes may declare that much: the picture buffer (and, for a progressive JPEG,
// libjpeg's coefficient buffer of two bytes per sample) is then allocated before
// the missing data is noticed. That is bounded and wanted for real photos, but
// under the sanitizers it costs seconds and gigabytes per input and teaches the
// fuzzer nothing a small picture does not. The decode targets therefore skip
// photos whose header declares more than this; the 250 MP refusal itself is
// still reached through sizes above it in the open_photo target.
inline constexpr std::int64_t FUZZ_MAX_PIXELS = std::int64_t{1} << 20;

inline bool small_enough_to_decode(const PhotoFile& photo) {
    return static_cast<std::int64_t>(photo.stored_width) * photo.stored_height <= FUZZ_MAX_PIXELS;
}

}  // namespace ovanta::fuzz

#endif  // OVANTA_FUZZ_FUZZ_LIMITS_H_
