#ifndef OVANTA_FRAMING_COMPOSE_H_
#define OVANTA_FRAMING_COMPOSE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framing/frame_assets.h"
#include "framing/frame_choices.h"
#include "framing/layout.h"
#include "framing/surroundings.h"
#include "palette/rgb.h"
#include "pixels/image.h"

namespace ovanta {

// What goes on the paper besides the photo, as chosen for one frame.
struct PaperContent {
    FrameChoices choices;  // which elements are shown (the template is the layout's)
    Palette colors;        // the swatch colours; none drawn when empty
    std::string caption;   // none drawn when empty
};

// The framed image of one photo, produced one row at a time: the
// surroundings, then the paper laid over them ('over' where it is
// translucent). The brand mark, caption and swatches are drawn once, when the
// composer is made, on small patches of paper around their ink; every other
// paper pixel is laid straight from the fill, the outline ring and the photo.
class FrameComposer {
public:
    // `photo`: the photo as framed, RGB, the layout's photo size. `layout`
    // must be computed for that photo with as many swatches as colours.
    // Throws Error when a font cannot be loaded or the logo cannot be drawn.
    FrameComposer(Image photo, const FrameLayout& layout, const PaperContent& content,
                  const FrameAssets& assets, std::unique_ptr<SurroundingsRows> surroundings);
    ~FrameComposer();
    FrameComposer(const FrameComposer&) = delete;  // its paper rows point into it
    FrameComposer& operator=(const FrameComposer&) = delete;

    // Row y of the framed image: framed_width RGB pixels (it is opaque
    // everywhere), valid until the next call. Cheapest asked for in order from the top. One thread
    // at a time.
    const std::uint8_t* row(int y);

private:
    class PaperRows;

    Image photo_;
    FrameLayout layout_;
    std::unique_ptr<SurroundingsRows> surroundings_;
    std::unique_ptr<PaperRows> paper_;
    std::vector<std::uint8_t> row_;
};

}  // namespace ovanta

#endif  // OVANTA_FRAMING_COMPOSE_H_
