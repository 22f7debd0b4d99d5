/*
 * Holds the window's mailbox. Background threads post events under a mutex, and the window's pump
 * takes them one at a time, oldest first. The pump then routes each event by its payload type.
 * Routing drops previews whose token is not the current one, so only the latest requested preview
 * reaches its handler.
 */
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

std::string_view UiEvent::kind() const noexcept {
    struct Names {
        std::string_view operator()(const ProgressPayload&) const { return "progress"; }
        std::string_view operator()(const PreviewPayload&) const { return "preview"; }
        std::string_view operator()(const DonePayload&) const { return "done"; }
    };
    // valueless_by_exception only after a throwing assignment, which no
    // posted event has been through.
    return payload.valueless_by_exception() ? std::string_view() : std::visit(Names{}, payload);
}

bool dispatch_ui_event(UiEvent& event, std::int64_t current_preview_token,
                       const UiEventHandlers& handlers) {
    struct Route {
        std::int64_t current_preview_token;
        const UiEventHandlers& handlers;
        bool operator()(ProgressPayload& progress) const {
            handlers.on_progress(progress);
            return true;
        }
        bool operator()(PreviewPayload& preview) const {
            // A stale preview returns false without running any handler; progress and done are
            // never filtered.
            if (preview.token != current_preview_token) return false;
            handlers.on_preview(preview);
            return true;
        }
        bool operator()(DonePayload& done) const {
            handlers.on_done(done);
            return true;
        }
    };
    // std::visit needs an overload for every alternative, so a new payload type without a Route
    // overload fails to compile.
    return std::visit(Route{current_preview_token, handlers}, event.payload);
}

}  // namespace ovanta
