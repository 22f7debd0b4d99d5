/*
 * Converts colours to and from the seven-character "#RRGGBB" code. parse_color_code trims the
 * text, checks the length and leading "#", and decodes three pairs of hex digits. Any bad digit
 * yields nullopt.
 */
#include "palette/rgb.h"

#include <cstdio>

#include "core/strings.h"

namespace ovanta {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string color_code(Rgb color) {
    // The buffer holds "#", six digits and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color.r, color.g, color.b);
    return text;
}

std::optional<Rgb> parse_color_code(std::string_view text) {
    const std::string code = trimmed(text);
    // Only the trimmed length is checked here. Each digit is validated in the loop below.
    if (code.size() != 7 || code[0] != '#') return std::nullopt;
    std::uint8_t channels[3];
    for (int i = 0; i < 3; ++i) {
        const int high = hex_digit(code[1 + 2 * i]);
        const int low = hex_digit(code[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        // For example, the pair "7F" gives 7 × 16 + 15 = 127.
        channels[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

}  // namespace ovanta
