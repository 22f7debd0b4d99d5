#include "framing/batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "framing/framed_file.h"
#include "framing/output_path.h"
#include "imaging/strings.h"

namespace ovanta {

std::vector<std::filesystem::path> batch_destinations(const BatchSnapshot& batch) {
    ReservedPaths reserved;
    std::vector<std::filesystem::path> destinations;
    destinations.reserve(batch.files.size());
    for (const std::filesystem::path& source : batch.files) {
        destinations.push_back(output_path(source, batch.output_dir, &reserved));
        reserved.add(destinations.back());
    }
    return destinations;
}

PhotoOutcome process_photo(const BatchSnapshot& batch, const std::filesystem::path& source,
                           const std::filesystem::path& destination) {
    RenderOptions options;
    options.choices = FrameChoices{batch.template_id, batch.show_logo, batch.show_exif,
                                   batch.show_colors};
    if (const auto it = batch.palette_overrides.find(source); it != batch.palette_overrides.end()) {
        options.palette_override = it->second;
    }
    PhotoOutcome outcome{source, destination, std::nullopt, std::nullopt};
    try {
        outcome.framed = make_framed_image(source, destination, options);
    } catch (...) {
        outcome.error = current_error();
    }
    return outcome;
}

std::string failure_line(const std::filesystem::path& source, const Error& error) {
    return path_text(source.filename()) + ": " + error_text(error, source);
}

void run_batch(const BatchSnapshot& batch, int max_workers, const BatchCallbacks& callbacks) {
    const std::vector<std::filesystem::path> destinations = batch_destinations(batch);
    const int total = static_cast<int>(batch.files.size());

    std::mutex mutex;
    std::condition_variable finished_changed;
    std::deque<PhotoOutcome> finished;
    std::atomic<int> next_job{0};

    // Workers take jobs in list order; the coordinator reports them as they
    // finish. The workers are joined before this returns, so every photo is
    // written even when nobody is left to hear about it.
    const int worker_count = std::max(0, std::min(max_workers, total));
    std::vector<std::jthread> workers;
    workers.reserve(worker_count);
    for (int w = 0; w < worker_count; ++w) {
        workers.emplace_back([&] {
            if (callbacks.on_worker_start) callbacks.on_worker_start();
            for (int job = next_job++; job < total; job = next_job++) {
                PhotoOutcome outcome = process_photo(batch, batch.files[job], destinations[job]);
                std::lock_guard lock(mutex);
                finished.push_back(std::move(outcome));
                finished_changed.notify_one();
            }
        });
    }

    std::vector<PhotoFailure> failed;
    for (int count = 1; count <= total; ++count) {
        PhotoOutcome done;
        {
            std::unique_lock lock(mutex);
            finished_changed.wait(lock, [&] { return !finished.empty(); });
            done = std::move(finished.front());
            finished.pop_front();
        }
        if (done.error) failed.push_back({done.source, *done.error});
        if (callbacks.on_photo) callbacks.on_photo(done);
        if (callbacks.on_progress) callbacks.on_progress(count, total);
    }
    workers.clear();
    if (callbacks.on_done) callbacks.on_done(failed);
}

}  // namespace ovanta
