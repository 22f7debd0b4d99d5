#ifndef OVANTA_APP_OBSERVABLE_H_
#define OVANTA_APP_OBSERVABLE_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace ovanta {

// A value that controls show and that operations watch. Every write, by the
// user through a bound control or by the program through set(), runs the
// observers synchronously in registration order, even when the value does not
// change. Window thread only.
template <typename T>
class Observable {
public:
    explicit Observable(T initial = T{}) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const noexcept { return value_; }

    // Stores `value`, then runs every observer. An observer that throws stops
    // the later ones and the exception reaches the writer.
    void set(T value) {
        value_ = std::move(value);
        // Observers may register further observers; iterate by index.
        for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]();
    }

    // Registers `observer` to run after every later write.
    void observe(std::function<void()> observer) { observers_.push_back(std::move(observer)); }

private:
    T value_;
    std::vector<std::function<void()>> observers_;
};

// A tick box's value and an entry's or label's text (UTF-8).
using ObservableBool = Observable<bool>;
using ObservableText = Observable<std::string>;

// Two-way bindings: the control shows the value now and after each write, and
// each change the user makes writes the value (which notifies). Writes that
// the control makes on the value's behalf raise no second notification. The
// value must outlive the control's signals (OvantaApp deletes its widgets
// first).
void bind(ObservableBool& value, QCheckBox* box);
// Where an entry shows a text the program writes into it: from its end (the
// cursor after the last character, as after typing) or from its start (a long
// folder path reads by its beginning). The user's own typing is never moved.
enum class ShowWritten { FromEnd, FromStart };
void bind(ObservableText& value, QLineEdit* entry, ShowWritten show = ShowWritten::FromEnd);
// One-way: the label shows the text now and after each write.
void bind(ObservableText& value, QLabel* label);

}  // namespace ovanta

#endif  // OVANTA_APP_OBSERVABLE_H_
