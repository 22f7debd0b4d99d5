#ifndef OVANTA_TESTS_SUPPORT_GATE_H_
#define OVANTA_TESTS_SUPPORT_GATE_H_

#include <condition_variable>
#include <mutex>

namespace ovanta::testing {

// Holds threads (fake renders) until opened, so a test decides when they end.
class Gate {
public:
    // Counts the caller as waiting, then blocks until the gate is open.
    void wait_open() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // Blocks until at least `count` callers have reached wait_open.
    void wait_until_waiting(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ >= count; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

}  // namespace ovanta::testing

#endif  // OVANTA_TESTS_SUPPORT_GATE_H_
