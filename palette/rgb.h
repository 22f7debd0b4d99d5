#ifndef OVANTA_PALETTE_RGB_H_
#define OVANTA_PALETTE_RGB_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovanta {

// One sRGB colour, channels 0-255 in the order red, green, blue.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// An ordered list of colours; may repeat. Frames and the editor use five.
using Palette = std::vector<Rgb>;

// The colour code Ovanta writes: "#" and two upper-case hex digits per channel.
std::string color_code(Rgb color);

// The colour code Ovanta accepts from a person: the text trimmed of Unicode
// white space, then "#" followed by exactly six hex digits (either case).
// nullopt for anything else.
std::optional<Rgb> parse_color_code(std::string_view text);

}  // namespace ovanta

#endif  // OVANTA_PALETTE_RGB_H_
