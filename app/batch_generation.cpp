// Batch generation: the start on the window thread, the coordinator on its own
// thread, and the two messages it sends back.

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <exception>

#include "app/batch_threads.h"
#include "app/error_words.h"
#include "app/ovanta_app.h"
#include "app/paths.h"
#include "app/thread_priority.h"
#include "core/strings.h"

namespace ovanta {
namespace {

// Photos are rendered at full size; two at once keep both cores busy without
// holding more than two full canvases in memory.
constexpr int MAX_BATCH_WORKERS = 2;

}  // namespace

void OvantaApp::generate() {
    if (files.empty()) {
        dialogs_.information(this, APP_TITLE, tr_text(text::NO_PHOTOS));
        return;
    }
    const std::string output_text = trimmed(output_var.get());
    if (output_text.empty()) {
        dialogs_.information(this, APP_TITLE, tr_text(text::NO_OUTPUT));
        return;
    }
    // A disabled button gives its focus to the next control in Tab order,
    // which is the first hex entry, and that would select a palette slot the
    // user never chose; the photo list takes it instead.
    if (generate_button->hasFocus()) file_list->setFocus(Qt::OtherFocusReason);
    generate_button->setEnabled(false);
    const int total = static_cast<int>(files.size());
    progress->setRange(0, total);
    progress->setValue(0);
    status_var.set(progress_status(0, total));

    // Everything the batch reads, copied now: later edits of the list, the
    // folder text, the template, the options or the palettes cannot reach it.
    BatchSnapshot batch;
    batch.files = files;
    batch.output_dir = utf8_path(output_text);
    batch.choices = _frame_choices();
    batch.palette_overrides = photo_palettes;
    start_batch_thread([batch = std::move(batch), events = events] { _run_batch(batch, events); });
}

void OvantaApp::_run_batch(const BatchSnapshot& batch, std::shared_ptr<EventQueue> events) {
    const int photo_count = static_cast<int>(batch.files.size());
    const std::string folder = path_utf8(batch.output_dir);
    BatchCallbacks callbacks;
    // The user waits for previews while a batch runs; its workers wait for
    // nobody, so they give way.
    callbacks.on_worker_start = lower_current_thread_priority;
    callbacks.on_progress = [&](int current, int total) {
        events->post({ProgressPayload{current, total}});
    };
    callbacks.on_done = [&](const std::vector<PhotoFailure>& failed) {
        events->post({DonePayload{failed, photo_count, folder}});
    };
    try {
        run_batch(batch, MAX_BATCH_WORKERS, callbacks);
    } catch (...) {
        // Only fixing the destinations can fail before any photo is framed;
        // then every photo failed, and the window must still hear "done".
        const Error error = current_error();
        std::vector<PhotoFailure> failed;
        for (const std::filesystem::path& photo : batch.files) failed.push_back({photo, error});
        events->post({DonePayload{failed, photo_count, folder}});
    }
}

void OvantaApp::_on_batch_progress(const ProgressPayload& progress_event) {
    progress->setValue(progress_event.current);
    status_var.set(progress_status(progress_event.current, progress_event.total));
}

void OvantaApp::_on_batch_done(const DonePayload& done) {
    generate_button->setEnabled(true);
    const int failures = static_cast<int>(done.failed.size());
    const int success = done.photo_count - failures;
    status_var.set(done_status(success, failures));
    if (failures > 0) {
        std::vector<QString> lines;
        for (const PhotoFailure& failure : done.failed)
            lines.push_back(failure_text(failure.source, failure.error));
        dialogs_.warning(this, APP_TITLE, failures_box_text(lines));
    } else {
        dialogs_.information(this, APP_TITLE, success_box_text(success, done.output_folder));
    }
}

}  // namespace ovanta
