#ifndef OVANTA_APP_BATCH_THREADS_H_
#define OVANTA_APP_BATCH_THREADS_H_

#include <functional>

namespace ovanta {

// The process's running batch coordinators. A batch must finish writing every
// photo it was given even after its window is gone, so its thread is not tied
// to the window: the program joins them all before main returns.

// Starts `work` on a new coordinator thread registered here. Threads that have
// already finished are joined on the way. Thread-safe.
void start_batch_thread(std::function<void()> work);

// Waits until every coordinator started so far has returned (and with it its
// pool: run_batch joins its workers before returning). Call from the main
// thread before main returns; tests call it to wait for a batch.
void join_batch_threads();

}  // namespace ovanta

#endif  // OVANTA_APP_BATCH_THREADS_H_
