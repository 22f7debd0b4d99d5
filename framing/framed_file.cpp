#include "framing/framed_file.h"

#include <system_error>

#include "core/error.h"
#include "formats/jpeg_writer.h"
#include "framing/frame_assets.h"

namespace ovanta {

FramedPhoto make_framed_image(const std::filesystem::path& source,
                              const std::filesystem::path& destination, RenderOptions options,
                              const WriteControl& control) {
    const auto check_stop = [&] {
        if (control.stop_requested && control.stop_requested()) {
            throw Error(ErrorKind::interrupted, destination);
        }
    };
    options.max_source_edge = 0;
    options.caption_override.reset();
    check_stop();
    // The template's logo is looked up here, on every photo, so a logo
    // dropped into the assets folder is used from the next photo on.
    PreparedFrame frame =
        prepare_framed_image(source, options, frame_assets(options.choices.template_id));
    check_stop();
    const RenderResult& result = frame.result;

    const std::filesystem::path folder = destination.parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // Another worker may have created it at the same moment; only a folder
        // that still is not there is a failure.
        if (error && !std::filesystem::is_directory(folder)) {
            throw Error(ErrorKind::folder_uncreatable, folder, error.message());
        }
    }
    // The framed rows go straight into the encoder: no full-size framed image.
    // The name was free when the batch chose it; whatever took it since
    // (another program, a second batch) is not ours to replace.
    const std::filesystem::path written = write_jpeg(
        destination, frame.width(), frame.height(), 3,
        [&](int y) {
            check_stop();
            return frame.row(y);
        },
        result.metadata.jpeg(), ExistingFile::keep, control.next_name);
    return FramedPhoto{written,           frame.width(),         frame.height(),
                       result.photo_rect, result.palette_colors, result.exif_caption};
}

}  // namespace ovanta
