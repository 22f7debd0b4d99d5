#include "framing/elements.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <string>
#include <utility>

#include "framing/assets.h"
#include "framing/fonts.h"
#include "framing/layout.h"
#include "imaging/composite.h"
#include "imaging/decode.h"
#include "imaging/draw.h"
#include "imaging/error.h"
#include "imaging/resample.h"
#include "imaging/rounding.h"
#include "imaging/strings.h"

namespace ovanta {
namespace {

constexpr Rgb BRAND_TEXT_COLOR{0x11, 0x11, 0x11};
constexpr std::string_view BRAND_TEXT = "Quorvel";

Rgba opaque(Rgb c) { return Rgba{c.r, c.g, c.b, 255}; }

// Least-recently-used cache of decoded logos keyed by path text. Never
// destroyed, like the font cache, so a detached worker cannot outlive it.
class LogoCache {
public:
    Image copy_of(const std::filesystem::path& path) {
        const std::string key = path_text(path);
        {
            std::lock_guard lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (it->first == key) {
                    entries_.splice(entries_.begin(), entries_, it);
                    return it->second.clone();
                }
            }
        }
        // Decode outside the lock: two threads missing the same path may both
        // decode it, and either result may stay.
        Image logo = load_rgba_image(path);
        Image copy = logo.clone();
        std::lock_guard lock(mutex_);
        entries_.remove_if([&](const auto& entry) { return entry.first == key; });
        entries_.emplace_front(key, std::move(logo));
        if (entries_.size() > CAPACITY) entries_.pop_back();
        return copy;
    }

private:
    static constexpr std::size_t CAPACITY = 4;
    std::mutex mutex_;
    std::list<std::pair<std::string, Image>> entries_;  // most recently used first
};

LogoCache& logo_cache() {
    static LogoCache* cache = new LogoCache;
    return *cache;
}

}  // namespace

void draw_centered(Image& paper, int y, std::string_view text, const Font& font, Rgb fill,
                   int canvas_width) {
    const TextBox box = font.text_box(text);
    const double x = (canvas_width - box.width()) / 2.0;
    font.draw(paper, x, y, text, opaque(fill));
}

int centered_text_y(std::string_view text, const Font& font, int area_top, int area_height) {
    const TextBox box = font.text_box(text);
    return rounded(area_top + (area_height - box.height()) / 2.0 - box.top);
}

Image load_brand_logo_cached(const std::filesystem::path& path) {
    try {
        return logo_cache().copy_of(path);
    } catch (const Error& error) {
        // Said as the logo's problem, so the photo's line does not read as if
        // the photo itself were damaged.
        if (error.kind() == ErrorKind::logo_unusable) throw;
        throw Error(ErrorKind::logo_unusable, path, error_text(error, path));
    }
}

std::optional<Image> load_brand_logo(std::string_view filename) {
    const std::optional<std::filesystem::path> path = find_asset(filename);
    if (!path) return std::nullopt;
    return load_brand_logo_cached(*path);
}

int brand_mark_height(int canvas_width, int size, std::string_view logo_filename) {
    const std::optional<Image> logo = load_brand_logo(logo_filename);
    if (!logo) return size;
    return brand_mark_height_for(canvas_width, size, Size{logo->width(), logo->height()});
}

int draw_brand_mark(Image& paper, int y, int size, std::string_view logo_filename) {
    std::optional<Image> logo = load_brand_logo(logo_filename);
    if (!logo) {
        const std::shared_ptr<const Font> font = load_font(size, true);
        draw_centered(paper, y, BRAND_TEXT, *font, BRAND_TEXT_COLOR, paper.width());
        return size;
    }
    const int target_width = logo_target_width(paper.width(), size);
    const int target_height = std::max(
        1, rounded(static_cast<double>(logo->height()) * target_width / logo->width()));
    Image shrunk = shrink_to_fit(*logo, target_width, target_height);
    const int x = static_cast<int>(std::floor((paper.width() - shrunk.width()) / 2.0));
    composite_over(paper, shrunk, x, y);
    return shrunk.height();
}

void draw_color_swatches(Image& paper, const Palette& colors, int paper_width, int short_edge,
                         int right_border, int info_start, int bottom,
                         std::string_view template_id, Rgb outline) {
    if (colors.empty()) return;
    const SwatchRow row = swatch_row(static_cast<int>(colors.size()), paper_width, short_edge,
                                     right_border, info_start, bottom, template_id);
    int x = row.x;
    for (const Rgb& color : colors) {
        draw_rectangle(paper, x, row.y, x + row.size, row.y + row.size, opaque(color),
                       opaque(outline), row.outline_width);
        x += row.size + row.gap;
    }
}

}  // namespace ovanta
