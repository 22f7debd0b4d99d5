#include "pixels/builtin_font.h"

#include <cstddef>

namespace ovanta {

// Defined in the source that the build generates from the .ttf file
// (pixels/fonts/embed-file.cmake).
extern const std::uint8_t BUILTIN_FONT_BYTES[];
extern const std::size_t BUILTIN_FONT_BYTES_COUNT;

std::span<const std::uint8_t> builtin_font_data() {
    return {BUILTIN_FONT_BYTES, BUILTIN_FONT_BYTES_COUNT};
}

}  // namespace ovanta
