#ifndef OVANTA_FRAMING_FRAME_TEMPLATE_H_
#define OVANTA_FRAMING_FRAME_TEMPLATE_H_

#include <array>
#include <string_view>

#include "color/rgb.h"
#include "imaging/image.h"

namespace ovanta {

// How a template surrounds its paper.
enum class Surroundings { backdrop, blurred_background };
// The backdrop templates' shadow: the paper's own rectangle offset down and to
// the right, or a thin bar just under the paper.
enum class ShadowShape { offset, bar };

// The constant look of one template. Every size is computed by compute_layout.
struct FrameTemplate {
    std::string_view id;
    Surroundings surroundings;
    bool top_logo;  // brand mark in the top border, caption and swatches centred below
    bool frosted;   // translucent paper with a light outline ring
    Rgba paper_fill;
    std::string_view logo_filename;
    Rgb caption_color;
    Rgb swatch_outline;
    // Backdrop templates only.
    Rgb backdrop;
    ShadowShape shadow_shape;
    Rgba shadow_color;
};

inline constexpr std::array<std::string_view, 6> TEMPLATE_IDS = {
    "classic", "sample2", "sample3", "sample4", "sample5", "sample6"};

// The template with this id, compared exactly (letter case included); any
// other text, the empty one too, gives "classic".
const FrameTemplate& frame_template(std::string_view template_id);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_FRAME_TEMPLATE_H_
