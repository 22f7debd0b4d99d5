#ifndef OVANTA_FRAMING_FRAMED_FILE_H_
#define OVANTA_FRAMING_FRAMED_FILE_H_

#include <filesystem>
#include <functional>

#include "formats/jpeg_writer.h"
#include "framing/render.h"

namespace ovanta {

// What was written for one photo, for callers that report per photo.
struct FramedPhoto {
    std::filesystem::path destination;  // the name written
    int framed_width = 0;
    int framed_height = 0;
    PixelRect photo_rect;
    Palette palette_colors;
    std::string exif_caption;
};

// How a framed file is written, beyond what the photo and options say.
struct WriteControl {
    // Gives the next free name when `destination` is found taken at the
    // moment of writing; without it the photo fails instead.
    NextName next_name;
    // Asked before rendering and at every row written: once it says true, the
    // photo stops with Error (interrupted) and leaves nothing behind.
    std::function<bool()> stop_requested;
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
// (the next name of `control` is taken, or the photo fails). Throws Error
// naming the problem.
FramedPhoto make_framed_image(const std::filesystem::path& source,
                              const std::filesystem::path& destination, RenderOptions options = {},
                              const WriteControl& control = {});

}  // namespace ovanta

#endif  // OVANTA_FRAMING_FRAMED_FILE_H_
