#ifndef OVANTA_PREVIEW_PREVIEW_REQUEST_H_
#define OVANTA_PREVIEW_PREVIEW_REQUEST_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "framing/frame_choices.h"
#include "palette/rgb.h"

namespace ovanta {

// The inputs of one preview render, built complete on the window thread and
// handed to the preview worker, which owns it from then on (its palette and
// caption are copies, so later edits cannot reach a render under way).
struct PreviewRequest {
    std::int64_t token = 0;  // preview_token just after it was advanced for this request
    std::filesystem::path source;
    FrameChoices choices;
    std::optional<Palette> palette_override;      // absent: none remembered, or empty
    std::optional<std::string> caption_override;  // absent: none remembered
    // The preview area's size when the request was made (0 when unknown), so
    // that the worker also makes the image the area will show, sparing the
    // window thread a resample while photos are processed.
    int area_width = 0;
    int area_height = 0;
};

}  // namespace ovanta

#endif  // OVANTA_PREVIEW_PREVIEW_REQUEST_H_
