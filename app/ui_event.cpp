#include "app/ui_event.h"

#include <utility>

namespace ovanta {

void EventQueue::post(UiEvent event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

std::optional<UiEvent> EventQueue::try_take() {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return std::nullopt;
    UiEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

bool dispatch_ui_event(UiEvent& event, std::int64_t current_preview_token,
                       const UiEventHandlers& handlers) {
    if (event.kind == "progress") {
        handlers.on_progress(std::get<ProgressPayload>(event.payload));
        return true;
    }
    if (event.kind == "preview") {
        PreviewPayload& preview = std::get<PreviewPayload>(event.payload);
        if (preview.token != current_preview_token) return false;
        handlers.on_preview(preview);
        return true;
    }
    if (event.kind == "done") {
        handlers.on_done(std::get<DonePayload>(event.payload));
        return true;
    }
    return false;
}

}  // namespace ovanta
