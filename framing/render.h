#ifndef OVANTA_FRAMING_RENDER_H_
#define OVANTA_FRAMING_RENDER_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "framing/frame_assets.h"
#include "framing/frame_choices.h"
#include "framing/layout.h"
#include "metadata/framed_metadata.h"
#include "palette/rgb.h"
#include "pixels/image.h"

namespace ovanta {

struct RenderOptions {
    FrameChoices choices;
    // When > 0, the photo is reduced to at most this many pixels on its long
    // edge before the frame is laid out (and, with a palette given, a JPEG is
    // decoded at a reduced DCT scale). 0 means full size.
    int max_source_edge = 0;
    std::optional<Palette> palette_override;      // any length, used in order
    std::optional<std::string> caption_override;  // "" is a caption to use
};

struct RenderResult {
    Image framed_image;  // RGBA, opaque everywhere
    PixelRect photo_rect;
    Palette palette_colors;    // empty when colours are off
    std::string exif_caption;  // filled also when the caption is not drawn
    // Everything the framed JPEG carries of the photo (its exif: the photo's
    // EXIF as a TIFF block with Orientation 1); its icc_profile is also what
    // framed_image's colours are in (empty: sRGB).
    FramedMetadata metadata;
};

class FrameComposer;

// A framed photo ready to be produced row by row, so that a writer can stream
// it into the encoder without a full-size framed image. `result` holds
// everything but framed_image, which stays empty.
class PreparedFrame {
public:
    PreparedFrame();
    PreparedFrame(PreparedFrame&&) noexcept;
    PreparedFrame& operator=(PreparedFrame&&) noexcept;
    ~PreparedFrame();

    int width() const { return width_; }
    int height() const { return height_; }
    // Row y of the framed image: width() RGB pixels (the framed image is
    // opaque everywhere), valid until the next call. Cheapest asked for in
    // order from the top. One thread at a time.
    const std::uint8_t* row(int y);

    RenderResult result;

private:
    friend PreparedFrame prepare_decoded_photo(Image, std::string, const RenderOptions&,
                                               const FrameAssets&);
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<FrameComposer> composer_;
};

// Does all of render_framed_image's work except producing the framed pixels.
PreparedFrame prepare_framed_image(const std::filesystem::path& source,
                                   const RenderOptions& options, const FrameAssets& assets);

// The same for a photo already decoded (upright RGB at the size decoded; the
// max_source_edge reduction is made here), with `caption` as the caption read
// from it (the caption override is not consulted). The result's metadata
// stays empty. For tests and benchmarks that frame pictures they make.
PreparedFrame prepare_decoded_photo(Image photo, std::string caption, const RenderOptions& options,
                                    const FrameAssets& assets);

// Frames the photo at `source`: upright, never cropped, on the template's paper
// with brand mark, caption and swatches, on a backdrop with a soft shadow or a
// blurred enlarged copy of the photo. `assets` are the template's logo and the
// fonts, found by the caller (frame_assets). Writes nothing. Throws Error when
// the photo cannot be read or decoded, or a font cannot be loaded.
// Thread-safe as far as the font provider is: shares nothing else.
RenderResult render_framed_image(const std::filesystem::path& source, const RenderOptions& options,
                                 const FrameAssets& assets);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_RENDER_H_
