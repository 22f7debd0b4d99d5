#ifndef OVANTA_FRAMING_BATCH_H_
#define OVANTA_FRAMING_BATCH_H_

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "color/rgb.h"
#include "framing/framed_file.h"
#include "imaging/error.h"

namespace ovanta {

// Everything a batch needs, copied when it starts; nothing reads the window
// afterwards.
struct BatchSnapshot {
    std::vector<std::filesystem::path> files;  // in list order
    std::filesystem::path output_dir;
    std::string template_id = "classic";
    bool show_logo = true;
    bool show_exif = true;
    bool show_colors = true;
    // Remembered palettes by photo path; photos without one get the automatic
    // palette.
    std::map<std::filesystem::path, Palette> palette_overrides;
};

// What became of one photo of a batch: `framed` on success, else `error`.
struct PhotoOutcome {
    std::filesystem::path source;
    std::filesystem::path destination;
    std::optional<FramedPhoto> framed;
    std::optional<Error> error;
};

// A photo that could not be framed, and why.
struct PhotoFailure {
    std::filesystem::path source;
    Error error;
};

// The English failure line "{name}: {error}" of a photo, name being its file
// name; the error names its own file only when that is not the photo.
std::string failure_line(const std::filesystem::path& source, const Error& error);

struct BatchCallbacks {
    // After each photo, in completion order: (count finished so far, total).
    std::function<void(int current, int total)> on_progress;
    // Once, after every photo: the failed photos in the order they finished.
    std::function<void(const std::vector<PhotoFailure>& failed)> on_done;
    // After each photo, before on_progress: what became of it. For callers
    // that report per photo (the command line).
    std::function<void(const PhotoOutcome&)> on_photo;
    // First thing on each worker thread, before it takes a photo. The window
    // lowers its workers' CPU priority here; the command line leaves it empty.
    std::function<void()> on_worker_start;
};

// The destinations of a batch, fixed in list order with one reserved set:
// photos with the same stem get distinct names in list order.
std::vector<std::filesystem::path> batch_destinations(const BatchSnapshot& batch);

// Frames one photo into `destination`. Never throws: a failure becomes the
// outcome's error.
PhotoOutcome process_photo(const BatchSnapshot& batch, const std::filesystem::path& source,
                           const std::filesystem::path& destination);

// Runs a whole batch on the calling thread (the coordinator): fixes every
// destination, then frames the photos on min(max_workers, photos) worker
// threads that take them in list order, calling on_progress (and on_photo) on
// this thread as each finishes, then on_done. Every submitted photo is
// finished before it returns; one photo's failure never stops the others.
void run_batch(const BatchSnapshot& batch, int max_workers, const BatchCallbacks& callbacks);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_BATCH_H_
