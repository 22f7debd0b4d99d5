#ifndef OVANTA_PIXELS_TEXT_H_
#define OVANTA_PIXELS_TEXT_H_

#include <filesystem>
#include <memory>
#include <string_view>

#include "pixels/image.h"

namespace ovanta {

// The box a string covers when drawn with its text origin (the left end of the
// ascender line) at (0, 0), in whole pixels, y growing downward. It is the box
// of the inked pixels: left may be above 0, and top is usually above 0 because
// few glyphs reach the ascender line. right and bottom are exclusive.
struct TextBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const TextBox&, const TextBox&) = default;
};

// A face at a fixed em size in pixels. Immutable after loading; safe to measure
// and draw from several threads at once (each face has its own mutex).
class Font {
public:
    // Loads a TrueType/OpenType file with an em height of `size_px` pixels.
    // Throws Error naming the file, with FreeType's words, when the file cannot
    // be read or is not a usable font, or when size_px is below 1.
    static std::shared_ptr<const Font> load(const std::filesystem::path& path, int size_px);
    // The small sans-serif face compiled into the program, at 10 pixels. Needs
    // no file; the same object is returned on every call.
    static std::shared_ptr<const Font> builtin();

    virtual ~Font() = default;
    virtual int size_px() const = 0;
    // The text box of UTF-8 `text` (invalid bytes are drawn as U+FFFD, or the
    // face's missing-glyph box); a text without ink gives an all-zero box.
    virtual TextBox text_box(std::string_view text) const = 0;
    // Draws `text` with its text origin at (x, y) of an RGB or RGBA image,
    // clipped; x may be fractional and places the glyphs at that sub-pixel
    // position. Covered pixels move from their value (opacity included) toward
    // `ink` in proportion to glyph coverage: full coverage replaces.
    virtual void draw(Image& rgba, double x, int y, std::string_view text, Rgba ink) const = 0;
};

}  // namespace ovanta

#endif  // OVANTA_PIXELS_TEXT_H_
