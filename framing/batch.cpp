#include "framing/batch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "core/strings.h"
#include "framing/framed_file.h"
#include "framing/output_path.h"

namespace ovanta {

namespace {

// The destinations of a batch in list order (empty where none could be
// chosen) and, by photo index, why not. Errors are kept apart because they
// are rare and a batch may hold many thousands of photos.
struct FixedNames {
    std::vector<std::filesystem::path> paths;
    std::map<std::size_t, Error> errors;
};

FixedNames fix_names(const BatchSnapshot& batch) {
    ReservedPaths reserved;
    FixedNames names;
    names.paths.reserve(batch.files.size());
    for (const std::filesystem::path& source : batch.files) {
        try {
            names.paths.push_back(output_path(source, batch.output_dir, &reserved));
            reserved.add(names.paths.back());
        } catch (...) {
            names.errors.emplace(names.paths.size(), current_error());
            names.paths.emplace_back();
        }
    }
    return names;
}

}  // namespace

std::vector<Destination> batch_destinations(const BatchSnapshot& batch) {
    FixedNames names = fix_names(batch);
    std::vector<Destination> destinations;
    for (std::size_t i = 0; i < names.paths.size(); ++i) {
        const auto error = names.errors.find(i);
        destinations.push_back({std::move(names.paths[i]), error != names.errors.end()
                                                               ? std::optional<Error>(error->second)
                                                               : std::nullopt});
    }
    return destinations;
}

PhotoOutcome process_photo(const BatchSnapshot& batch, const std::filesystem::path& source,
                           const std::filesystem::path& destination, const WriteControl& control) {
    RenderOptions options;
    options.choices = batch.choices;
    if (const auto it = batch.palette_overrides.find(source); it != batch.palette_overrides.end()) {
        options.palette_override = it->second;
    }
    WriteControl write = control;
    if (!write.next_name) {
        write.next_name = [&source, &destination] {
            return output_path(source, destination.parent_path());
        };
    }
    PhotoOutcome outcome{source, destination, std::nullopt, std::nullopt};
    try {
        outcome.framed = make_framed_image(source, destination, options, write);
        outcome.destination = outcome.framed->destination;
    } catch (...) {
        outcome.error = current_error();
    }
    return outcome;
}

std::string failure_line(const std::filesystem::path& source, const Error& error) {
    return path_text(source.filename()) + ": " + error_text(error, source);
}

namespace {

// The state the coordinator and its workers share during one run_batch.
class BatchRun {
public:
    BatchRun(const BatchSnapshot& batch, const BatchStop* stop)
        : batch_(batch), stop_(stop), names_(fix_names(batch)) {}

    int total() const { return static_cast<int>(names_.paths.size()); }

    // The next photo to start, in list order, or -1 when none is left or the
    // batch is being stopped. Any thread.
    int take_job() {
        if (stop_requested()) return -1;
        const int job = next_job_.fetch_add(1);
        return job < total() ? job : -1;
    }

    // Frames photo `job`. Any thread; never throws.
    PhotoOutcome frame(int job) {
        const std::filesystem::path& source = batch_.files[job];
        if (const auto error = names_.errors.find(job); error != names_.errors.end()) {
            return {source, {}, std::nullopt, error->second};
        }
        WriteControl control;
        control.next_name = [this, &source] { return next_free_name(source); };
        control.stop_requested = [this] { return stop_requested(); };
        return process_photo(batch_, source, names_.paths[job], control);
    }

    // Worker side: hands a finished photo to the coordinator.
    void finished(PhotoOutcome outcome) {
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(outcome));
        changed_.notify_one();
    }

    // Counts a worker in before its thread starts, out when it ends.
    void worker_starting() {
        std::lock_guard lock(mutex_);
        ++running_workers_;
    }
    void worker_ended() {
        std::lock_guard lock(mutex_);
        --running_workers_;
        changed_.notify_one();
    }

    // Coordinator side: the next finished photo, waiting for one; nullopt when
    // every worker has ended and all were handed over.
    std::optional<PhotoOutcome> next_finished() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !finished_.empty() || running_workers_ == 0; });
        if (finished_.empty()) return std::nullopt;
        PhotoOutcome outcome = std::move(finished_.front());
        finished_.pop_front();
        return outcome;
    }

private:
    bool stop_requested() const { return stop_ != nullptr && stop_->requested(); }

    // A name for a photo whose own was taken at the moment of writing: free on
    // disk and promised to no other photo of this batch.
    std::filesystem::path next_free_name(const std::filesystem::path& source) {
        std::lock_guard lock(names_mutex_);
        // Needed only when a name was taken from under the batch: built then.
        if (!reserved_) {
            reserved_.emplace();
            for (const std::filesystem::path& name : names_.paths) {
                if (!name.empty()) reserved_->add(name);
            }
        }
        std::filesystem::path name = output_path(source, batch_.output_dir, &*reserved_);
        reserved_->add(name);
        return name;
    }

    const BatchSnapshot& batch_;
    const BatchStop* stop_;
    const FixedNames names_;
    std::atomic<int> next_job_{0};

    std::mutex names_mutex_;
    std::optional<ReservedPaths> reserved_;  // guarded by names_mutex_

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PhotoOutcome> finished_;  // guarded by mutex_
    int running_workers_ = 0;            // guarded by mutex_
};

}  // namespace

void run_batch(const BatchSnapshot& batch, int max_workers, const BatchCallbacks& callbacks,
               const BatchStop* stop) {
    BatchRun run(batch, stop);
    const int total = run.total();

    // Workers take photos in list order; the coordinator reports them as they
    // finish. The workers are joined before this returns, so every started
    // photo is written even when nobody is left to hear about it.
    const int wanted = std::clamp(max_workers, 0, total);
    std::vector<std::jthread> workers;  // joined on every way out
    workers.reserve(wanted);
    for (int w = 0; w < wanted; ++w) {
        run.worker_starting();
        try {
            workers.emplace_back([&run, &callbacks] {
                if (callbacks.on_worker_start) callbacks.on_worker_start();
                for (int job = run.take_job(); job >= 0; job = run.take_job()) {
                    run.finished(run.frame(job));
                }
                run.worker_ended();
            });
        } catch (...) {
            // Out of threads or memory for a stack: go on with those started.
            run.worker_ended();
            break;
        }
    }
    if (static_cast<int>(workers.size()) < wanted && callbacks.on_fewer_workers) {
        callbacks.on_fewer_workers(static_cast<int>(workers.size()), wanted);
    }

    std::vector<PhotoFailure> failed;
    int count = 0;
    const auto report = [&](const PhotoOutcome& done) {
        ++count;
        if (done.error) failed.push_back({done.source, *done.error});
        if (callbacks.on_photo) callbacks.on_photo(done);
        if (callbacks.on_progress) callbacks.on_progress(count, total);
    };
    if (workers.empty()) {
        for (int job = run.take_job(); job >= 0; job = run.take_job()) report(run.frame(job));
    } else {
        while (std::optional<PhotoOutcome> done = run.next_finished()) report(*done);
    }
    workers.clear();
    if (callbacks.on_done) callbacks.on_done(failed);
}

}  // namespace ovanta
