// The colour code a person types: whatever parses must write back as the same
// colour, and every colour's own code must parse back to it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "palette/rgb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = ovanta::parse_color_code(text)) {
        const std::string code = ovanta::color_code(*parsed);
        if (ovanta::parse_color_code(code) != parsed) __builtin_trap();
    }
    if (size >= 3) {
        const ovanta::Rgb color{data[0], data[1], data[2]};
        const std::string code = ovanta::color_code(color);
        if (code.size() != 7 || ovanta::parse_color_code(code) != color) __builtin_trap();
    }
    return 0;
}
