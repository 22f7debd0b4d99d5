/*
 * Gives strict UTF-8 decoding and the text operations built on it: trimming Unicode white space,
 * replacing invalid bytes, turning text into code points that keep invalid bytes apart, and
 * turning paths into message text. decode_utf8 returning 0 is the shared sign of a byte that
 * starts no well-formed sequence. Each caller then moves on by one byte and handles that byte its
 * own way: trimmed keeps it as non-blank, valid_utf8 replaces it, and code_points_keeping_bytes
 * escapes it. On Windows, path_text builds UTF-8 from the UTF-16 native string with its own
 * encoder.
 */
#include "core/strings.h"

#include <cstdint>

namespace ovanta {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Decodes one well-formed UTF-8 sequence starting at text[i]; returns its length
// and code point, or length 0 when the bytes there are not valid UTF-8
// (including overlong forms, surrogates and code points past U+10FFFF).
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& out) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // ASCII needs no continuation bytes and can never be invalid, so it returns at once.
    if (lead < 0x80) {
        out = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it
        // yields length 0 rather than a second spelling of NUL.
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        // Stray continuation bytes (0x80-0xBF) and leads 0xF8-0xFF land here and count as invalid.
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and no byte past the end is read.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation adds six bits: C3 A9 gives c = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // F4 90 80 80 decodes to 0x110000 and ED A0 80 to the surrogate 0xD800; both are refused.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    out = c;
    return length;
}

#if defined(_WIN32)
// Receives only BMP values or combined surrogate pairs from path_text, so c stays below 0x110000
// and the four-byte branch is enough.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
#endif

}  // namespace

std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        char32_t c = 0;
        const std::size_t length = decode_utf8(text, begin, c);
        // The leading scan stops at the first invalid byte as well as at the first non-blank one.
        if (length == 0 || !is_white_space(c)) break;
        begin += length;
    }
    // Walk forward again to find the end of the last non-blank character, so
    // that trailing bytes are only ever split at sequence boundaries.
    std::size_t end = begin;
    std::size_t i = begin;
    while (i < text.size()) {
        char32_t c = 0;
        std::size_t length = decode_utf8(text, i, c);
        // An invalid byte counts as content: it extends end by one byte, and the scan resumes at
        // the next byte. For "  a\xFF " begin is 2 and end is 4, giving "a\xFF"; text that is all
        // blank leaves end at begin and gives an empty string.
        if (length == 0) {
            length = 1;
            end = i + 1;
        } else if (!is_white_space(c)) {
            end = i + length;
        }
        i += length;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string path_text(const std::filesystem::path& path) {
#if defined(_WIN32)
    constexpr char32_t REPLACEMENT = 0xFFFD;
    const std::wstring& wide = path.native();
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = static_cast<char16_t>(wide[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            // A high and a low surrogate combine: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone high or low surrogate cannot be encoded as UTF-8, so it becomes U+FFFD.
            c = REPLACEMENT;
        }
        append_utf8(out, c);
    }
    return out;
#else
    return path.native();
#endif
}

std::string valid_utf8(std::string_view text, std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decode_utf8(text, i, c);
        if (length == 0) {
            out.append(replacement);
            // Moving on by one byte makes a cut sequence cost one replacement per byte: a trailing
            // E2 82 becomes two replacements.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string lower_ascii(std::string text) {
    // Bytes of multi-byte UTF-8 are all 0x80 or above, so only ASCII letters change.
    for (char& c : text) c = lower_ascii(c);
    return text;
}

std::u32string code_points_keeping_bytes(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decode_utf8(text, i, c);
        if (length == 0) {
            // Only bytes from 0x80 reach here, because ASCII always decodes. They map to
            // U+DC80-U+DCFF (0xFF becomes U+DCFF). These values cannot collide with decoded code
            // points, because decode_utf8 refuses surrogates.
            out.push_back(0xDC00 + static_cast<std::uint8_t>(text[i]));
            ++i;
        } else {
            out.push_back(c);
            i += length;
        }
    }
    return out;
}

}  // namespace ovanta
