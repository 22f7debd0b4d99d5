#ifndef OVANTA_APP_EVENT_HOOK_H_
#define OVANTA_APP_EVENT_HOOK_H_

#include <QEvent>
#include <QObject>
#include <functional>

namespace ovanta {

// Runs `action` for each event of `type` that reaches `target` (clicks on a
// label, focus entering an entry, a panel's size change), before the target
// handles it; the event is not consumed. The hook is a child of `target` and
// goes with it. Window thread only.
void on_event(QObject* target, QEvent::Type type, std::function<void(QEvent*)> action);

// The same for a left mouse button press only.
void on_left_click(QObject* target, std::function<void(QEvent*)> action);

class EventHook : public QObject {
    Q_OBJECT

public:
    EventHook(QObject* target, QEvent::Type type, std::function<bool(QEvent*)> wanted,
              std::function<void(QEvent*)> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* target_;
    QEvent::Type type_;
    std::function<bool(QEvent*)> wanted_;
    std::function<void(QEvent*)> action_;
};

}  // namespace ovanta

#endif  // OVANTA_APP_EVENT_HOOK_H_
