#ifndef OVANTA_APP_UI_EVENT_H_
#define OVANTA_APP_UI_EVENT_H_

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framing/batch.h"  // PhotoFailure
#include "palette/rgb.h"
#include "pixels/image.h"
#include "preview/preview_render.h"  // PreviewPayload, RectF

namespace ovanta {

// "progress": one more photo of the batch finished (failed ones included).
struct ProgressPayload {
    int current = 0;  // photos finished so far, from 1
    int total = 0;    // photos in the batch
};

// "done": the batch is over. The batch's own photo count and output folder
// travel with it, so that the summary names the batch that ran even when the
// list or the output text changed meanwhile.
struct DonePayload {
    std::vector<PhotoFailure> failed;  // in the order the photos finished
    int photo_count = 0;
    std::string output_folder;  // the trimmed output text the batch started with
};

using UiPayload = std::variant<ProgressPayload, PreviewPayload, DonePayload>;

// The one message background threads send to the window. Its kind is the
// payload's type, so the two can never disagree. Move-only in practice, since
// a preview carries its image.
struct UiEvent {
    UiPayload payload;
    // "progress", "preview" or "done": the kind's name, for messages about it.
    std::string_view kind() const noexcept;
};

// Unbounded first-in first-out queue of UiEvents: any number of posting
// threads, one taker (the window's pump). Posting never blocks beyond the
// short lock, and taking never waits. Thread-safe.
class EventQueue {
public:
    void post(UiEvent event);
    // The oldest event, or nullopt at once when the queue is empty.
    std::optional<UiEvent> try_take();

private:
    std::mutex mutex_;
    std::deque<UiEvent> events_;  // guarded by mutex_
};

// What the pump does with each kind. Each handler receives its kind's payload.
struct UiEventHandlers {
    std::function<void(ProgressPayload&)> on_progress;
    std::function<void(PreviewPayload&)> on_preview;
    std::function<void(DonePayload&)> on_done;
};

// Routes one event by its payload: progress and done to their handlers; a
// preview to on_preview only when its token equals current_preview_token (an
// older one is stale). Returns whether a handler ran. Anything the handler
// throws passes through; the pump reports it and goes on.
bool dispatch_ui_event(UiEvent& event, std::int64_t current_preview_token,
                       const UiEventHandlers& handlers);

}  // namespace ovanta

#endif  // OVANTA_APP_UI_EVENT_H_
