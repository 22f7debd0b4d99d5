#ifndef OVANTA_PIXELS_BUILTIN_FONT_H_
#define OVANTA_PIXELS_BUILTIN_FONT_H_

#include <cstdint>
#include <span>

namespace ovanta {

// The size at which the built-in face is always used, whatever size a caller
// asked the font cache for.
inline constexpr int BUILTIN_FONT_SIZE_PX = 10;

// The bytes of pixels/fonts/ovanta-default-sans.ttf, embedded at build time so
// that text can be drawn on a machine without any font file. Static storage;
// never changes.
std::span<const std::uint8_t> builtin_font_data();

}  // namespace ovanta

#endif  // OVANTA_PIXELS_BUILTIN_FONT_H_
