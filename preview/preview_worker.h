#ifndef OVANTA_PREVIEW_PREVIEW_WORKER_H_
#define OVANTA_PREVIEW_PREVIEW_WORKER_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "preview/preview_request.h"

namespace ovanta {

// The single preview worker: at most one request waits and at most one render
// runs. A request replaces the one still waiting; a detached worker thread is
// started only when none is active, and it renders the newest waiting request
// again and again until it finds none, then ends. Requests replaced before
// the worker took them are never rendered; none is rendered twice.
//
// Always held by shared_ptr (create): the worker thread keeps its own
// reference, so it never meets a destroyed object, even after the window and
// everything else that asked for previews are gone.
class PreviewWorker : public std::enable_shared_from_this<PreviewWorker> {
public:
    // Renders one request and hands the result on (the window posts it to its
    // event queue). Runs on the worker thread; must not touch window state.
    // Whatever it throws is swallowed, so the worker always goes on.
    using Render = std::function<void(PreviewRequest&)>;

    static std::shared_ptr<PreviewWorker> create(Render render);

    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    // Window thread. Stores `request` as the one waiting, replacing any other,
    // and starts a detached worker thread when none is active. Returns whether
    // it started one. Never waits for a render.
    bool request(PreviewRequest request);

    // Window thread. Forgets the waiting request, if any; a render under way
    // goes on (its token makes its result stale).
    void drop_pending();

    // Any thread; for tests and benchmarks. The token of the waiting request;
    // whether a worker thread is active; wait until none is, up to `timeout`
    // (true when it went idle). The window thread never waits.
    std::optional<std::int64_t> pending_token() const;
    bool active() const;
    bool wait_idle(std::chrono::milliseconds timeout) const;

private:
    explicit PreviewWorker(Render render) : render_(std::move(render)) {}

    // The worker thread's loop, `_preview_worker`.
    void run();

    const Render render_;
    mutable std::mutex preview_lock;  // held only for the two fields below, never while rendering
    mutable std::condition_variable idle_;          // notified when the worker ends
    std::optional<PreviewRequest> pending_preview;  // guarded by preview_lock
    bool preview_worker_active = false;             // guarded by preview_lock
};

}  // namespace ovanta

#endif  // OVANTA_PREVIEW_PREVIEW_WORKER_H_
