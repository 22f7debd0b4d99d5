#include "framing/framed_file.h"

#include <system_error>

#include "imaging/error.h"
#include "imaging/jpeg_writer.h"

namespace ovanta {

FramedPhoto make_framed_image(const std::filesystem::path& source,
                              const std::filesystem::path& destination, RenderOptions options) {
    options.max_source_edge = 0;
    options.caption_override.reset();
    PreparedFrame frame = prepare_framed_image(source, options);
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
    write_jpeg(destination, frame.width(), frame.height(), 4,
               [&frame](int y) { return frame.row(y); }, result.metadata.jpeg(),
               ExistingFile::keep);
    return FramedPhoto{frame.width(), frame.height(), result.photo_rect, result.palette_colors,
                       result.exif_caption};
}

}  // namespace ovanta
