#ifndef OVANTA_FRAMING_FONTS_H_
#define OVANTA_FRAMING_FONTS_H_

#include <filesystem>
#include <memory>
#include <optional>

#include "pixels/text.h"

namespace ovanta {

// The font file for caption text (regular) or the fallback brand text (bold):
// the first existing candidate of "timesbd.ttf", "georgiab.ttf", "arialbd.ttf"
// (bold) or "arial.ttf", "segoeui.ttf", "calibri.ttf" (regular) in the Windows
// font folder, %WINDIR%\Fonts ("C:\Windows" when WINDIR is unset). Outside
// Windows, $WINDIR/Fonts when WINDIR is set (an empty value means "Fonts" under
// the working folder); otherwise the same families in the same order through
// fontconfig, each accepted as itself or its metric-compatible substitute.
// nullopt when none exists. Tested afresh on every call.
std::optional<std::filesystem::path> font_path(bool bold = false);

// A font of `size` pixels from a cache of the 32 most recently used (size,
// bold) pairs. With no font file, the built-in 10-pixel face, whatever size and
// boldness were asked for. Throws Error with the font loader's words when a
// font file exists but cannot be loaded; nothing is cached then. Thread-safe;
// the cache lives for the whole process.
std::shared_ptr<const Font> load_font(int size, bool bold = false);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_FONTS_H_
