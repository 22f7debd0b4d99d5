/*
 * Draws the frame's elements into a PaperPatch, always placing them in whole-paper coordinates and
 * subtracting the patch's left and top only when pixels are written, so a patch gets exactly the
 * pixels the whole paper would. Text placement goes through text_origin, which every text helper
 * here shares. Logos are decoded once per path into a process-wide cache and handed out as shared
 * read-only images, or cloned when a caller needs its own. The brand mark is either text or a logo
 * composited 'over' its box, and swatches are outlined opaque rectangles.
 */
#include "framing/elements.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/rounding.h"
#include "core/strings.h"
#include "formats/decode.h"
#include "framing/assets.h"
#include "framing/lru_cache.h"
#include "pixels/composite.h"
#include "pixels/draw.h"
#include "pixels/resample.h"

namespace ovanta {
namespace {

// Gives a colour full alpha, the form the text and rectangle drawing calls take.
Rgba opaque(Rgb c) {
    return Rgba{c.r, c.g, c.b, 255};
}

// Decoded logos by path text. Never destroyed, like the font cache, so a
// detached worker cannot outlive it.
using LogoCache = LruCache<std::string, std::shared_ptr<const Image>>;

LogoCache& logo_cache() {
    // Holds four paths. A function-local static is initialised once even when several threads make
    // the first call.
    static LogoCache* cache = new LogoCache(4);
    return *cache;
}

}  // namespace

// A zero-height band at y with centre_on_ink false, so y is the origin itself. For example, a
// canvas 100 wide and a box 37 wide give x = 31.5.
void draw_centered(Image& paper, int y, std::string_view text, const Font& font, Rgb fill,
                   int canvas_width) {
    draw_text(PaperPatch(paper), PlacedText{{0, y, canvas_width, 0}, false}, text, font, fill);
}

// Only y is used, so the band has zero width. For example, area_top 10, height 41, box height 15
// and box top -12 give 10 + 13 + 12 = 35.
int centered_text_y(std::string_view text, const Font& font, int area_top, int area_height) {
    return text_origin(PlacedText{{0, area_top, 0, area_height}, true}, text, font).y;
}

// x stays a double so a half-pixel centre reaches the font's drawing. y is an integer: either the
// band's top or the rounded ink-centring value.
TextOrigin text_origin(const PlacedText& place, std::string_view text, const Font& font) {
    const TextBox box = font.text_box(text);
    const PixelRect& band = place.band;
    return TextOrigin{band.left + (band.width - box.width()) / 2.0,
                      place.centre_on_ink
                          ? rounded(band.top + (band.height - box.height()) / 2.0 - box.top)
                          : band.top};
}

void draw_text(PaperPatch paper, const PlacedText& place, std::string_view text, const Font& font,
               Rgb fill) {
    // Placed on the whole paper first: rounding a centred origin is not the
    // same after a shift.
    const TextOrigin origin = text_origin(place, text, font);
    font.draw(paper.image, origin.x - paper.left, origin.y - paper.top, text, opaque(fill));
}

std::shared_ptr<const Image> shared_brand_logo(const std::filesystem::path& path) {
    const std::string key = path_text(path);
    // A hit returns the shared image without touching the file.
    if (auto logo = logo_cache().find(key)) return *logo;
    // Decoded outside the cache's lock: two threads missing the same path may
    // both decode it, and either result may stay.
    std::shared_ptr<const Image> logo;
    try {
        logo = std::make_shared<const Image>(load_rgba_image(path));
    } catch (const Error& error) {
        // Said as the logo's problem, so the photo's line does not read as if
        // the photo itself were damaged.
        if (error.kind() == ErrorKind::logo_unusable) throw;
        throw Error(ErrorKind::logo_unusable, path, error);
    }
    // Reached only after a successful decode, so a throw above leaves the cache as it was.
    logo_cache().insert(key, logo);
    return logo;
}

Image load_brand_logo_cached(const std::filesystem::path& path) {
    // The cached image is shared and never changed, so the caller gets a clone it may alter.
    return shared_brand_logo(path)->clone();
}

std::optional<Image> load_brand_logo(std::string_view filename) {
    const std::optional<std::filesystem::path> path = find_asset(filename);
    // A missing asset is not an error here. A present but undecodable one still throws from the
    // cached loader.
    if (!path) return std::nullopt;
    return load_brand_logo_cached(*path);
}

int draw_brand_mark(PaperPatch paper, const PlacedMark& mark, const Image* logo,
                    const Font* text_font) {
    const PixelRect& box = mark.box;
    // Without a logo, text_font is dereferenced, so it must then be non-null.
    if (logo == nullptr) {
        draw_text(paper, PlacedText{box, false}, BRAND_TEXT, *text_font, BRAND_TEXT_COLOR);
        return box.height;
    }
    const int x = box.left - paper.left;
    const int y = box.top - paper.top;
    // A logo already the box's size is composited directly, with no resampling pass.
    if (logo->width() == box.width && logo->height() == box.height) {
        composite_over(paper.image, *logo, x, y);
    } else {
        const Region whole{0.0, 0.0, static_cast<double>(logo->width()),
                           static_cast<double>(logo->height())};
        composite_over(paper.image, resample_region(*logo, whole, box.width, box.height), x, y);
    }
    return box.height;
}

void draw_color_swatches(PaperPatch paper, const Palette& colors, const PlacedSwatches& place,
                         Rgb outline) {
    // Colours without a square, or squares without a colour, are skipped.
    const std::size_t count = std::min(colors.size(), place.squares.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int x = place.squares[i].left - paper.left;
        const int y = place.squares[i].top - paper.top;
        // The corners are passed as the first and last column and row, hence the width - 1 and
        // height - 1.
        draw_rectangle(paper.image, x, y, x + place.squares[i].width - 1,
                       y + place.squares[i].height - 1, opaque(colors[i]), opaque(outline),
                       place.outline_width);
    }
}

}  // namespace ovanta
