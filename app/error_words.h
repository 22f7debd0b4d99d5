#ifndef OVANTA_APP_ERROR_WORDS_H_
#define OVANTA_APP_ERROR_WORDS_H_

#include <filesystem>
#include <string_view>

#include <QString>

#include "core/error.h"

namespace ovanta {

// The window's words for the core's failures, in the language installed now
// (app/ui_language.h): the Simplified Chinese sentences below are source texts
// of the window's translation context, like those of app/texts.h. Plain
// functions over Error, so they are tested without a window. Window thread.

// `error` for a text that is already about `photo` (a batch line "{name}: ",
// the preview area, a box about the selected photo): one sentence for its kind,
// naming the error's file only when that is another file (an output folder, a
// destination, a font, a logo), then the library's or system's detail in
// parentheses. Never empty.
QString error_words(const Error& error, const std::filesystem::path& photo);

// A failed batch photo's line "{name}: {error}", name being the photo's file
// name and the error worded about the photo.
QString failure_text(const std::filesystem::path& photo, const Error& error);

// A library's or system's words (libjpeg's "Premature end of JPEG file",
// "Permission denied") in the window's language when they are a phrase the
// window knows, with any numbers in them kept; anything else as it stands.
// Matching ignores ASCII letter case, since systems capitalise differently.
QString detail_words(std::string_view detail);

}  // namespace ovanta

#endif  // OVANTA_APP_ERROR_WORDS_H_
