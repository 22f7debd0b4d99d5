#ifndef OVANTA_FRAMING_FRAME_ASSETS_H_
#define OVANTA_FRAMING_FRAME_ASSETS_H_

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "pixels/image.h"
#include "pixels/text.h"

namespace ovanta {

// A font of `size` pixels, bold or regular, for measuring and drawing text.
// Called from the rendering thread; throws Error when a font cannot be loaded.
using FontProvider = std::function<std::shared_ptr<const Font>(int size, bool bold)>;

// What rendering draws with besides the photo, found by its caller: the
// decoded brand logo of the template (RGBA; null: the text mark) and the fonts.
struct FrameAssets {
    std::shared_ptr<const Image> logo;
    FontProvider fonts;
};

// The assets of `template_id` as shipped: its logo file looked up afresh among
// the asset candidates and decoded through the logo cache, and the font cache
// (load_font). Throws Error when the logo file exists but cannot be decoded,
// so a broken logo fails every render of its template, shown or not.
// Thread-safe.
FrameAssets frame_assets(std::string_view template_id);

// The same with the logo file given (nullopt: the text mark).
FrameAssets frame_assets_with_logo(const std::optional<std::filesystem::path>& logo_file);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_FRAME_ASSETS_H_
