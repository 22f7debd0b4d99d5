#ifndef OVANTA_FRAMING_ELEMENTS_H_
#define OVANTA_FRAMING_ELEMENTS_H_

#include <filesystem>
#include <optional>
#include <string_view>

#include "color/rgb.h"
#include "imaging/image.h"
#include "imaging/text.h"

namespace ovanta {

// The elements drawn on a frame's paper (an RGBA image). Text and rectangles
// replace colour and opacity; logos are composited 'over'. All of them may run
// on several threads at once, each on its own paper.

// Draws `text` with its origin at y, centred across a target `canvas_width`
// wide: x = (canvas_width - box width) / 2, which may end in one half.
void draw_centered(Image& paper, int y, std::string_view text, const Font& font, Rgb fill,
                   int canvas_width);

// The origin y that centres the text's ink in the band from area_top,
// area_height high: area_top + (area_height - box height) / 2 - box top,
// rounded half to even.
int centered_text_y(std::string_view text, const Font& font, int area_top, int area_height);

// The decoded RGBA logo at `path`, from a cache of the 4 most recently used
// paths; the caller gets its own copy. Throws Error when the file cannot be
// decoded (nothing is cached then). Thread-safe; the cache lives for the
// whole process.
Image load_brand_logo_cached(const std::filesystem::path& path);

// A private copy of the logo asset `filename` (first existing candidate), or
// nullopt when no candidate exists.
std::optional<Image> load_brand_logo(std::string_view filename = "brand_logo.png");

// The height the brand mark would be drawn at on paper `canvas_width` wide at
// brand size `size`, without drawing: the shrunk logo's height, or `size` for
// the text fallback. Throws Error when the logo file cannot be decoded.
int brand_mark_height(int canvas_width, int size, std::string_view logo_filename = "brand_logo.png");

// Draws the brand mark with its top at y, centred on the paper: the logo shrunk
// to its target width (never enlarged) and composited 'over', or "Quorvel" in
// the bold font of `size` pixels in #111111. Returns the height drawn, which
// equals brand_mark_height for the same arguments.
int draw_brand_mark(Image& paper, int y, int size, std::string_view logo_filename = "brand_logo.png");

// One opaque square per colour, right-aligned at the right border (see
// swatch_row in layout.h), each with an outline ring in `outline`. An empty
// palette draws nothing; squares beyond the paper are clipped.
void draw_color_swatches(Image& paper, const Palette& colors, int paper_width, int short_edge,
                         int right_border, int info_start, int bottom,
                         std::string_view template_id, Rgb outline = Rgb{0x22, 0x22, 0x22});

}  // namespace ovanta

#endif  // OVANTA_FRAMING_ELEMENTS_H_
