/*
 * Reads attribute-style values out of an XMP packet by plain text search, after dropping bytes
 * that are not valid UTF-8.
 */
#include "metadata/xmp.h"

#include "core/strings.h"

namespace ovanta {

std::string drop_invalid_utf8(std::string_view bytes) {
    return valid_utf8(bytes, "");
}

std::optional<std::string> xmp_value(std::string_view packet,
                                     const std::vector<std::string_view>& names) {
    if (packet.empty()) return std::nullopt;
    // All offsets below refer to the cleaned text, not to `packet`.
    const std::string text = drop_invalid_utf8(packet);
    const std::string_view view(text);
    for (std::string_view name : names) {
        if (name.empty()) continue;
        // Each hit is checked and the search resumes one byte later, so a name that also ends a
        // longer name still matches.
        for (std::size_t at = view.find(name); at != std::string_view::npos;
             at = view.find(name, at + 1)) {
            const std::size_t open = at + name.size();
            if (view.substr(open, 2) != "=\"") continue;
            const std::size_t start = open + 2;
            const std::size_t close = view.find('"', start);
            if (close == std::string_view::npos) break;  // no later place can close either
            // An empty value "" is passed over, and the search continues at the name's next
            // occurrence.
            if (close > start) return std::string(view.substr(start, close - start));
        }
    }
    return std::nullopt;
}

}  // namespace ovanta
