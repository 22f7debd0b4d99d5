/*
 * Frames one photo in two stages. prepare_framed_image opens the file, takes its caption, decodes
 * it and keeps its metadata without the bytes. prepare_decoded_photo then lays out the frame,
 * makes every reduction of the photo in one pass, chooses the palette and builds a FrameComposer.
 * PreparedFrame owns that composer and produces framed rows on demand. render_framed_image
 * collects every row into a full RGBA image.
 */
#include "framing/render.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "formats/decode.h"
#include "formats/photo_file.h"
#include "framing/compose.h"
#include "framing/surroundings.h"
#include "metadata/caption.h"
#include "palette/dominant_colors.h"
#include "pixels/resample.h"

namespace ovanta {

// These are defaulted here, where FrameComposer is a complete type, so that the unique_ptr can
// destroy it.
PreparedFrame::PreparedFrame() = default;
PreparedFrame::PreparedFrame(PreparedFrame&&) noexcept = default;
PreparedFrame& PreparedFrame::operator=(PreparedFrame&&) noexcept = default;
PreparedFrame::~PreparedFrame() = default;

const std::uint8_t* PreparedFrame::row(int y) {
    // composer_ is null in a default-constructed or moved-from frame. Only frames made by
    // prepare_decoded_photo can give rows.
    return composer_->row(y);
}

PreparedFrame prepare_framed_image(const std::filesystem::path& source,
                                   const RenderOptions& options, const FrameAssets& assets) {
    std::string caption;
    Image photo;
    PhotoFile metadata_source;  // the opened photo without its bytes
    {
        PhotoFile file = open_photo(source);
        caption = options.caption_override ? *options.caption_override : read_exif_caption(file);
        DecodeOptions decode;
        // The decoder may reduce only when a palette is given, because the automatic palette
        // samples the whole photo. Without an override the photo decodes at full size, even with
        // colours off.
        if (options.max_source_edge > 0 && options.palette_override) {
            decode.reduce_to_box = options.max_source_edge;
        }
        photo = decode_photo(file, decode);
        file.bytes = decltype(file.bytes)();  // released now, not when the frame is done
        // Kept past decoding because framed_metadata needs the frame's size, known only after
        // layout.
        metadata_source = std::move(file);
    }
    PreparedFrame frame =
        prepare_decoded_photo(std::move(photo), std::move(caption), options, assets);
    frame.result.metadata = framed_metadata(metadata_source, frame.width(), frame.height());
    return frame;
}

PreparedFrame prepare_decoded_photo(Image photo, std::string caption, const RenderOptions& options,
                                    const FrameAssets& assets) {
    const FrameChoices& choices = options.choices;
    PreparedFrame frame;
    RenderResult& result = frame.result;
    result.exif_caption = std::move(caption);

    // The automatic palette looks at the whole decoded photo; the frame is
    // laid out for the photo after its reduction to max_source_edge.
    const bool automatic_palette = choices.show_colors && !options.palette_override;
    const int max_edge = options.max_source_edge;
    const std::optional<ResampleJob> shrink =
        max_edge > 0 ? shrink_job(photo.width(), photo.height(), max_edge, max_edge) : std::nullopt;
    const Size framed_photo =
        shrink ? Size{shrink->width, shrink->height} : Size{photo.width(), photo.height()};
    // The override's own length sets the swatch count and may be zero; otherwise PALETTE_SIZE
    // swatches are made.
    const int swatch_count = !choices.show_colors ? 0
                             : options.palette_override
                                 ? static_cast<int>(options.palette_override->size())
                                 : PALETTE_SIZE;
    std::optional<Size> logo_size;
    if (assets.logo) logo_size = Size{assets.logo->width(), assets.logo->height()};
    const FrameLayout layout = compute_layout(framed_photo.width, framed_photo.height,
                                              choices.template_id, logo_size, swatch_count);

    // Every reduction of the full photo is made in one pass over it: the
    // palette's sample, and the preview's reduction or else the blurred
    // background's.
    std::vector<ResampleJob> jobs;
    const std::optional<ResampleJob> palette_job =
        automatic_palette ? palette_sample_job(photo.width(), photo.height()) : std::nullopt;
    if (palette_job) jobs.push_back(*palette_job);
    // The full-photo background reduction is asked for only without a shrink. With a shrink, the
    // surroundings get no reduced image and are built from the shrunk photo.
    const std::optional<ResampleJob> background_job =
        shrink ? std::nullopt : surroundings_reduction(layout);
    // Job order matters: the palette sample is always first, then the shrink or the background,
    // never both. With an automatic palette and a shrink, jobs are [palette, shrink], so front()
    // is the sample and back() the shrunk photo.
    if (shrink) jobs.push_back(*shrink);
    if (background_job) jobs.push_back(*background_job);
    std::vector<Image> reduced;
    if (!jobs.empty()) reduced = resample_regions(photo, jobs);

    if (automatic_palette) {
        result.palette_colors =
            dominant_colors_of_sample(palette_job ? reduced.front() : photo, PALETTE_SIZE);
    } else if (choices.show_colors) {
        result.palette_colors = *options.palette_override;
    }
    std::optional<Image> background;
    // At most one of these two holds, so back() is moved from only once.
    if (shrink) photo = std::move(reduced.back());
    if (background_job) background = std::move(reduced.back());
    // Drops whatever is left, such as the palette sample, before composing.
    reduced.clear();

    result.photo_rect = layout.photo_rect;
    frame.width_ = layout.framed_width;
    frame.height_ = layout.framed_height;
    // The surroundings read the photo before it is moved into the composer; the order of these two
    // steps matters.
    std::unique_ptr<SurroundingsRows> surroundings =
        make_surroundings_rows(layout, photo, std::move(background));
    frame.composer_ = std::make_unique<FrameComposer>(
        std::move(photo), layout, PaperContent{choices, result.palette_colors, result.exif_caption},
        assets, std::move(surroundings));
    return frame;
}

RenderResult render_framed_image(const std::filesystem::path& source, const RenderOptions& options,
                                 const FrameAssets& assets) {
    PreparedFrame frame = prepare_framed_image(source, options, assets);
    Image framed(frame.width(), frame.height(), 4);
    // Rows are asked for from the top, the order the composer serves most cheaply. Each RGB pixel
    // gets an opaque alpha of 255.
    for (int y = 0; y < frame.height(); ++y) {
        const std::uint8_t* rgb = frame.row(y);
        std::uint8_t* rgba = framed.row(y);
        for (int x = 0; x < frame.width(); ++x) {
            std::memcpy(rgba + 4 * x, rgb + 3 * x, 3);
            rgba[4 * x + 3] = 255;
        }
    }
    frame.result.framed_image = std::move(framed);
    return std::move(frame.result);
}

}  // namespace ovanta
