#include "preview/preview_worker.h"

#include <thread>
#include <utility>

namespace ovanta {

std::shared_ptr<PreviewWorker> PreviewWorker::create(Render render) {
    return std::shared_ptr<PreviewWorker>(new PreviewWorker(std::move(render)));
}

bool PreviewWorker::request(PreviewRequest request) {
    {
        // Storing and testing the flag in one step: either the running worker
        // has not yet given up and will find this request, or it has and a
        // new one is started here.
        std::lock_guard lock(preview_lock);
        pending_preview = std::move(request);
        if (preview_worker_active) return false;
        preview_worker_active = true;
    }
    // Detached: the program's exit does not wait for a preview.
    std::thread([self = shared_from_this()] { self->run(); }).detach();
    return true;
}

void PreviewWorker::drop_pending() {
    std::lock_guard lock(preview_lock);
    pending_preview.reset();
}

std::optional<std::int64_t> PreviewWorker::pending_token() const {
    std::lock_guard lock(preview_lock);
    if (!pending_preview) return std::nullopt;
    return pending_preview->token;
}

bool PreviewWorker::active() const {
    std::lock_guard lock(preview_lock);
    return preview_worker_active;
}

bool PreviewWorker::wait_idle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(preview_lock);
    return idle_.wait_for(lock, timeout, [this] { return !preview_worker_active; });
}

void PreviewWorker::run() {
    for (;;) {
        std::optional<PreviewRequest> next;
        {
            std::lock_guard lock(preview_lock);
            if (!pending_preview) {
                preview_worker_active = false;
                idle_.notify_all();
                return;
            }
            next = std::move(pending_preview);
            pending_preview.reset();
        }
        try {
            render_(*next);
        } catch (...) {
            // The render reports its own failures; nothing may end the loop
            // early, or the flag would stay set and no preview come again.
        }
    }
}

}  // namespace ovanta
