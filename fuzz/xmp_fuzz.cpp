// The XMP attribute search and the UTF-8 clean-up in front of it, plus the
// caption read from XMP alone (no EXIF).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/caption.h"
#include "metadata/xmp.h"

namespace {

// A strict well-formedness check written independently of drop_invalid_utf8.
bool valid_utf8(std::string_view s) {
    // Leads C0, C1 and F5 to FF are rejected outright, since they only start overlong or
    // out-of-range sequences.
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra; e.g. a lone C3 (size 1, extra 1) is
        // rejected.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Catches overlong three- and four-byte forms (E0 80 80 gives 0, below 0x800), F4 leads
        // above U+10FFFF, and surrogates.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// The empty and one-letter names probe the search's edge cases.
const std::vector<std::string_view> NAMES = {
    "exif:FocalLength", "exif:FNumber", "exif:ExposureTime", "exif:ISOSpeedRatings", "", "a"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view packet(reinterpret_cast<const char*>(data), size);
    const std::string clean = ovanta::drop_invalid_utf8(packet);
    // The clean-up must yield valid UTF-8 and change nothing when run again.
    if (!valid_utf8(clean) || ovanta::drop_invalid_utf8(clean) != clean) __builtin_trap();
    // The search gets the raw packet, so its result is checked separately.
    if (const auto value = ovanta::xmp_value(packet, NAMES)) {
        if (value->empty() || value->find('"') != std::string::npos || !valid_utf8(*value)) {
            __builtin_trap();
        }
    }
    (void)ovanta::read_exif_caption({}, packet);
    return 0;
}
