#ifndef OVANTA_APP_ERROR_WORDS_H_
#define OVANTA_APP_ERROR_WORDS_H_

#include <QString>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/error.h"

namespace ovanta {

// The window's words for the core's failures, in the language installed now
// (app/ui_language.h): the translation of the core's one table of English
// words (core/wording.h; the Chinese is app/translations/ovanta_zh_CN.ts, in
// the translation context ERROR_CONTEXT). Plain functions over Error, so they
// are tested without a window. Window thread.

// The translation context of the core's words.
inline constexpr const char* ERROR_CONTEXT = "ovanta-errors";

// `error` for a text that is already about `photo` (a batch line "{name}: ",
// the preview area, a box about the selected photo): one sentence for its kind,
// naming the error's file only when that is another file (an output folder, a
// destination, a font, a logo), with the library's or system's detail where
// the sentence puts it. The same words as error_text in English. Never empty.
QString error_words(const Error& error, const std::filesystem::path& photo);

// A failed batch photo's line "{name}: {error}", name being the photo's file
// name and the error worded about the photo.
QString failure_text(const std::filesystem::path& photo, const Error& error);

// A library's, the system's or Ovanta's own detail (libjpeg's "Premature end
// of JPEG file", "Permission denied") in the window's language when it is a
// known phrase (core/wording.h) that has a translation, with any numbers in
// it kept; anything else, English included, as it stands.
QString detail_words(std::string_view detail);

// The Chinese the window has for `english`, a text of the core's table
// (core/wording.h): a kind's sentence or a known phrase; nullopt when it has
// none.
std::optional<QString> chinese_words(const char* english);

}  // namespace ovanta

#endif  // OVANTA_APP_ERROR_WORDS_H_
