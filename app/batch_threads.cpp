/*
 * Keeps a process-wide registry of coordinator threads, each paired with a flag its thread sets
 * only after its work returns. Starting a thread first moves finished entries out and joins them.
 * Joining takes the whole registry repeatedly until it stays empty, so threads started meanwhile
 * are joined too.
 */
#include "app/batch_threads.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ovanta {
namespace {

struct Coordinator {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
};

std::mutex registry_mutex;
std::vector<Coordinator> registry;  // guarded by registry_mutex

}  // namespace

void start_batch_thread(std::function<void()> work) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::vector<Coordinator> done;
    {
        std::lock_guard lock(registry_mutex);
        for (auto it = registry.begin(); it != registry.end();) {
            if (it->finished->load()) {
                done.push_back(std::move(*it));
                it = registry.erase(it);
            } else {
                ++it;
            }
        }
        registry.push_back({std::thread([work = std::move(work), finished] {
                                work();
                                finished->store(true);
                            }),
                            finished});
    }
    // These joins happen after the lock is released, and only for threads whose work has already
    // returned, so they wait only for the thread's exit.
    for (Coordinator& coordinator : done) coordinator.thread.join();
}

void join_batch_threads() {
    for (;;) {
        std::vector<Coordinator> running;
        {
            std::lock_guard lock(registry_mutex);
            running.swap(registry);
        }
        if (running.empty()) return;
        for (Coordinator& coordinator : running) coordinator.thread.join();
    }
}

}  // namespace ovanta
