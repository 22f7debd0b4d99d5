#ifndef OVANTA_FRAMING_ELEMENTS_H_
#define OVANTA_FRAMING_ELEMENTS_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "framing/layout.h"
#include "palette/rgb.h"
#include "pixels/image.h"
#include "pixels/text.h"

namespace ovanta {

// The elements drawn on a frame's paper (an RGBA image), each where the layout
// placed it. Text and rectangles replace colour and opacity; logos are
// composited 'over'. All of them may run on several threads at once, each on
// its own paper.

// The text mark drawn when there is no logo file, in the bold font of the
// brand size.
inline constexpr std::string_view BRAND_TEXT = "Quorvel";
inline constexpr Rgb BRAND_TEXT_COLOR{0x11, 0x11, 0x11};

// Where elements are drawn: `image` holds the paper's pixels from column
// `left` and row `top` on (a whole paper, or a patch of it). Elements are
// placed in paper coordinates and drawn into whatever part of them lies in
// the image, exactly as they would be on the whole paper.
struct PaperPatch {
    PaperPatch(Image& pixels, int left_column = 0, int top_row = 0)
        : image(pixels), left(left_column), top(top_row) {}
    Image& image;
    int left;
    int top;
};

// Draws `text` with its origin at y, centred across a target `canvas_width` wide:
// x = (canvas_width - box width) / 2, which may end in one half.
void draw_centered(Image& paper, int y, std::string_view text, const Font& font, Rgb fill,
                   int canvas_width);

// The origin y that centres the text's ink in the band from area_top,
// area_height high: area_top + (area_height - box height) / 2 - box top,
// rounded half to even.
int centered_text_y(std::string_view text, const Font& font, int area_top, int area_height);

// Where `text` in `font` is drawn when placed by `place`: x centred across the
// band (may end in one half), y on the band's top or centred on the ink.
struct TextOrigin {
    double x = 0;
    int y = 0;
};
TextOrigin text_origin(const PlacedText& place, std::string_view text, const Font& font);

// Draws `text` in `fill` at text_origin(place, text, font).
void draw_text(PaperPatch paper, const PlacedText& place, std::string_view text, const Font& font,
               Rgb fill);

// The decoded RGBA logo at `path`, from a cache of the 4 most recently used
// paths; cached images are never changed. Throws Error when the file cannot be
// decoded (nothing is cached then). Thread-safe; the cache lives for the whole
// process. load_brand_logo_cached returns the caller's own copy.
std::shared_ptr<const Image> shared_brand_logo(const std::filesystem::path& path);
Image load_brand_logo_cached(const std::filesystem::path& path);

// A private copy of the logo asset `filename` (its first existing candidate),
// or nullopt when no candidate exists.
std::optional<Image> load_brand_logo(std::string_view filename = "brand_logo.png");

// Draws the brand mark as placed: with `logo`, the logo resampled to the
// mark's box (a logo already that size is used as it is) and composited
// 'over' at the box; without, BRAND_TEXT in `text_font` (the bold font of the
// brand size) and BRAND_TEXT_COLOR centred across the band with its origin on
// the band's top. Returns the height drawn: the box's, which for the text mark
// is the brand size. REQUIRES: a logo exactly when mark.logo, else a font.
int draw_brand_mark(PaperPatch paper, const PlacedMark& mark, const Image* logo,
                    const Font* text_font);

// One opaque square per colour at the placed squares, in palette order, each
// with an outline ring in `outline`. Extra colours beyond the placed squares
// are not drawn; squares beyond the paper are clipped.
void draw_color_swatches(PaperPatch paper, const Palette& colors, const PlacedSwatches& place,
                         Rgb outline);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_ELEMENTS_H_
