#ifndef OVANTA_FRAMING_BATCH_H_
#define OVANTA_FRAMING_BATCH_H_

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "framing/frame_choices.h"
#include "framing/framed_file.h"
#include "palette/rgb.h"

namespace ovanta {

// Everything a batch needs, copied when it starts; nothing reads the window
// afterwards.
struct BatchSnapshot {
    std::vector<std::filesystem::path> files;  // in list order
    std::filesystem::path output_dir;
    FrameChoices choices;
    // Remembered palettes by photo path; photos without one get the automatic
    // palette.
    std::map<std::filesystem::path, Palette> palette_overrides;
};

// What became of one photo of a batch: `framed` on success, else `error`.
// `destination` is the name written (or meant to be; empty when none could be
// chosen).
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
    // Once, before any photo is reported, when fewer worker threads could be
    // started than asked for (system limits); 0 started means the photos are
    // framed on the calling thread.
    std::function<void(int started, int wanted)> on_fewer_workers;
};

// Lets another thread (a signal watcher, a closing window) end a batch early.
// Once requested, no further photo is started, and photos being written stop
// at their next row, leaving nothing behind (their error: interrupted).
// Thread-safe.
class BatchStop {
public:
    void request() noexcept { requested_.store(true, std::memory_order_relaxed); }
    bool requested() const noexcept { return requested_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> requested_{false};
};

// A photo's destination as fixed before any photo is framed, or why none
// could be chosen (the output name could not be examined, or no number is
// free).
struct Destination {
    std::filesystem::path path;
    std::optional<Error> error;
};

// The destinations of a batch, fixed in list order with one reserved set:
// photos with the same stem get distinct names in list order.
std::vector<Destination> batch_destinations(const BatchSnapshot& batch);

// Frames one photo into `destination`. Never throws: a failure becomes the
// outcome's error. When `destination` is taken at the moment of writing, the
// photo goes to control.next_name's name, or without one to the next free
// "{stem}_framed_{index}.jpg" beside it.
PhotoOutcome process_photo(const BatchSnapshot& batch, const std::filesystem::path& source,
                           const std::filesystem::path& destination,
                           const WriteControl& control = {});

// Runs a whole batch on the calling thread (the coordinator): fixes every
// destination, then frames the photos on min(max_workers, photos) worker
// threads that take them in list order, calling on_progress (and on_photo) on
// this thread as each finishes, then on_done. A worker that cannot be started
// leaves the photos to those that were, down to framing on this thread (also
// when max_workers < 1). Names found taken at the moment of writing give way
// to the next free number, never one promised to another photo of the batch.
// Every started photo is finished before it returns; one photo's failure
// never stops the others. With `stop` requested, photos not yet started are
// left out (no progress for them) and those in flight end as interrupted.
void run_batch(const BatchSnapshot& batch, int max_workers, const BatchCallbacks& callbacks,
               const BatchStop* stop = nullptr);

}  // namespace ovanta

#endif  // OVANTA_FRAMING_BATCH_H_
