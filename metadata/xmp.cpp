#include "metadata/xmp.h"

#include <cstddef>
#include <cstdint>

namespace ovanta {
namespace {

// Length of the well-formed UTF-8 sequence starting at bytes[i], or 0 when the
// byte there does not start one (the ranges of Unicode's table 3-7).
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string drop_invalid_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = utf8_sequence_length(bytes, i);
        if (length == 0) {
            ++i;  // a stray byte; what follows may start a good sequence again
            continue;
        }
        text.append(bytes.substr(i, length));
        i += length;
    }
    return text;
}

std::optional<std::string> xmp_value(std::string_view packet,
                                     const std::vector<std::string_view>& names) {
    if (packet.empty()) return std::nullopt;
    const std::string text = drop_invalid_utf8(packet);
    const std::string_view view(text);
    for (std::string_view name : names) {
        if (name.empty()) continue;
        for (std::size_t at = view.find(name); at != std::string_view::npos;
             at = view.find(name, at + 1)) {
            const std::size_t open = at + name.size();
            if (view.substr(open, 2) != "=\"") continue;
            const std::size_t start = open + 2;
            const std::size_t close = view.find('"', start);
            if (close == std::string_view::npos) break;  // no later place can close either
            if (close > start) return std::string(view.substr(start, close - start));
        }
    }
    return std::nullopt;
}

}  // namespace ovanta
