/*
 * Gathers what a render draws with besides the photo: the template's logo, if a logo file is
 * found, and a loader for fonts.
 */
#include "framing/frame_assets.h"

#include "framing/assets.h"
#include "framing/elements.h"
#include "framing/fonts.h"
#include "framing/frame_template.h"

namespace ovanta {

FrameAssets frame_assets(std::string_view template_id) {
    return frame_assets_with_logo(find_asset(frame_template(template_id).logo_filename));
}

FrameAssets frame_assets_with_logo(const std::optional<std::filesystem::path>& logo_file) {
    FrameAssets assets;
    if (logo_file) assets.logo = shared_brand_logo(*logo_file);
    // Fonts are not loaded here; each call asks load_font for one size and weight.
    assets.fonts = [](int size, bool bold) { return load_font(size, bold); };
    return assets;
}

}  // namespace ovanta
