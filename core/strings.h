#ifndef OVANTA_CORE_STRINGS_H_
#define OVANTA_CORE_STRINGS_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace ovanta {

// `text` (UTF-8) without leading and trailing white space, where white space is
// every Unicode White_Space character: ASCII blanks and controls 9-13, U+0085,
// U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
// Invalid UTF-8 is not white space and is kept as it stands.
std::string trimmed(std::string_view text);

// The path as text for messages: its bytes as they stand outside Windows (a
// name need not be UTF-8 there), UTF-8 on Windows with any unpaired surrogate
// as U+FFFD. The one path-to-text conversion for messages; never throws
// (path::string() and u8string() can on Windows).
std::string path_text(const std::filesystem::path& path);

// `text` with every byte sequence that is not well-formed UTF-8 (overlong
// forms, surrogates, code points past U+10FFFF, cut sequences) replaced by
// `replacement`, once per offending byte: U+FFFD unless another is given, and
// an empty one drops those bytes.
std::string valid_utf8(std::string_view text, std::string_view replacement = "\xEF\xBF\xBD");

// The code points of `text`; a byte that starts no well-formed sequence
// becomes U+DC80 + (byte - 0x80) for bytes from 0x80 (as Python's
// "surrogateescape" does), so that distinct byte strings stay distinct and
// order stably.
std::u32string code_points_keeping_bytes(std::string_view text);

// A-Z as a-z, every other byte as it is: for extensions, file-name keys and
// library words, which compare without regard to ASCII letter case only.
constexpr char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string lower_ascii(std::string text);

}  // namespace ovanta

#endif  // OVANTA_CORE_STRINGS_H_
