#ifndef OVANTA_FRAMING_FRAMED_FILE_H_
#define OVANTA_FRAMING_FRAMED_FILE_H_

#include <filesystem>

#include "framing/render.h"

namespace ovanta {

// What was written for one photo, for callers that report per photo.
struct FramedPhoto {
    int framed_width = 0;
    int framed_height = 0;
    PixelRect photo_rect;
    Palette palette_colors;
    std::string exif_caption;
};

// Renders `source` at full size with `options` (its max_source_edge and
// caption_override are ignored: a framed file is always full size with the
// caption read from the photo) and writes it to `destination` as a JPEG of
// quality 95 without chroma subsampling carrying the photo's metadata as
// framed_metadata makes it: EXIF with Orientation 1, colour profile, XMP and
// IPTC. Metadata the JPEG format cannot hold fails the photo ("... is too
// long"); nothing is dropped silently. Creates the destination's folders only after a successful
// render, and writes under a temporary name renamed into place, so a failure
// leaves no file behind; a file already at `destination` is never replaced
// (the photo fails instead). Throws Error naming the problem.
FramedPhoto make_framed_image(const std::filesystem::path& source,
                              const std::filesystem::path& destination, RenderOptions options = {});

}  // namespace ovanta

#endif  // OVANTA_FRAMING_FRAMED_FILE_H_
