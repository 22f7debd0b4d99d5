#include "framing/frame_template.h"

namespace ovanta {
namespace {

constexpr Rgba WHITE_PAPER{255, 255, 255, 255};
// 15 % of 255 is 38.25, rounded to 38.
constexpr Rgba FROSTED_PAPER{255, 255, 255, 38};
constexpr Rgb DARK_CAPTION{0x20, 0x20, 0x20};
constexpr Rgb WHITE{0xFF, 0xFF, 0xFF};
constexpr Rgb DARK_OUTLINE{0x22, 0x22, 0x22};
constexpr Rgb NO_BACKDROP{0, 0, 0};

constexpr FrameTemplate TEMPLATES[] = {
    {"classic", Surroundings::backdrop, false, false, WHITE_PAPER, "brand_logo.png", DARK_CAPTION,
     DARK_OUTLINE, Rgb{0xF7, 0xF7, 0xF7}, ShadowShape::offset, Rgba{0, 0, 0, 78}},
    {"sample2", Surroundings::backdrop, false, false, WHITE_PAPER, "brand_logo.png", DARK_CAPTION,
     DARK_OUTLINE, Rgb{0xD9, 0xE3, 0xE5}, ShadowShape::bar, Rgba{0, 0, 0, 145}},
    {"sample3", Surroundings::blurred_background, false, false, WHITE_PAPER, "brand_logo.png",
     DARK_CAPTION, DARK_OUTLINE, NO_BACKDROP, ShadowShape::offset, Rgba{}},
    {"sample4", Surroundings::blurred_background, true, false, WHITE_PAPER, "brand_logo.png",
     DARK_CAPTION, DARK_OUTLINE, NO_BACKDROP, ShadowShape::offset, Rgba{}},
    {"sample5", Surroundings::blurred_background, true, true, FROSTED_PAPER,
     "brand_logo_white.png", WHITE, WHITE, NO_BACKDROP, ShadowShape::offset, Rgba{}},
    {"sample6", Surroundings::blurred_background, true, true, FROSTED_PAPER, "brand_logo.png",
     DARK_CAPTION, DARK_OUTLINE, NO_BACKDROP, ShadowShape::offset, Rgba{}},
};

}  // namespace

const FrameTemplate& frame_template(std::string_view template_id) {
    for (const FrameTemplate& t : TEMPLATES) {
        if (t.id == template_id) return t;
    }
    return TEMPLATES[0];
}

}  // namespace ovanta
