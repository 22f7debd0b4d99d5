/*
 * Runs an action for each event of one type reaching a target, optionally narrowed by a predicate,
 * through an event filter that is the target's child and is deleted with it.
 */
#include "app/event_hook.h"

#include <QMouseEvent>

namespace ovanta {

EventHook::EventHook(QObject* target, QEvent::Type type, std::function<bool(QEvent*)> wanted,
                     std::function<void(QEvent*)> action)
    : QObject(target),
      target_(target),
      type_(type),
      wanted_(std::move(wanted)),
      action_(std::move(action)) {
    target->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event) {
    // A null wanted accepts every event of the type.
    if (watched == target_ && event->type() == type_ && (!wanted_ || wanted_(event)))
        action_(event);
    // False lets the event go on to the target after the action runs.
    return false;
}

void on_event(QObject* target, QEvent::Type type, std::function<void(QEvent*)> action) {
    new EventHook(target, type, nullptr, std::move(action));
}

void on_left_click(QObject* target, std::function<void(QEvent*)> action) {
    new EventHook(
        target, QEvent::MouseButtonPress,
        [](QEvent* event) { return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton; },
        std::move(action));
}

}  // namespace ovanta
