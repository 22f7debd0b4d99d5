#ifndef OVANTA_IMAGING_STRINGS_H_
#define OVANTA_IMAGING_STRINGS_H_

#include <string>
#include <string_view>

namespace ovanta {

// `text` (UTF-8) without leading and trailing white space, where white space is
// every Unicode White_Space character: ASCII blanks and controls 9-13, U+0085,
// U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
// Invalid UTF-8 is not white space and is kept as it stands.
std::string trimmed(std::string_view text);

}  // namespace ovanta

#endif  // OVANTA_IMAGING_STRINGS_H_
