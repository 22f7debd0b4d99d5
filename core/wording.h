#ifndef OVANTA_CORE_WORDING_H_
#define OVANTA_CORE_WORDING_H_

// The English words of every failure, in one table: error_text (the command
// line, logs) uses it as it stands, and the window shows its translation
// (app/translations/ovanta_zh_CN.ts; a test fails for any text of this table
// without one). A kind's sentence holds {file} where the file is named and
// {detail} where the detail goes; a phrase holds "{}" where a value stands.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace ovanta {

// The four sentences of one kind: about a file the line is already about (or
// no file), or naming it as {file}; without a detail, or with it as {detail}.
// A kind whose detail adds nothing for people has the same sentence for both.
struct KindWording {
    const char* about;
    const char* about_detail;
    const char* naming;
    const char* naming_detail;
};

const KindWording& kind_wording(ErrorKind kind);

// The sentence of `wording` that fits: naming the file or not, with a detail
// or not.
const char* sentence_of(const KindWording& wording, bool naming, bool with_detail);

// `sentence` with {file} and {detail} replaced in one pass (a file name
// holding "{detail}" is never replaced again).
std::string fill_sentence(std::string_view sentence, std::string_view file,
                          std::string_view detail);

// A detail Ovanta knows the words of: a library's or the system's phrase, or
// Ovanta's own. "{}" stands for a value (a number, a marker, a chunk's name),
// which a translation takes as %1, %2, ... in the same order.
std::span<const char* const> known_phrases();

// The values standing at the "{}" of `pattern` in `text` (letter case aside),
// each at least one character long; nullopt when the text does not have that
// shape.
std::optional<std::vector<std::string_view>> match_phrase(std::string_view pattern,
                                                          std::string_view text);

// The first known phrase `text` is, with its values; nullopt when it is none.
struct PhraseMatch {
    const char* pattern;
    std::vector<std::string_view> values;
};
std::optional<PhraseMatch> find_phrase(std::string_view text);

}  // namespace ovanta

#endif  // OVANTA_CORE_WORDING_H_
