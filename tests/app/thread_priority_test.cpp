// Batch workers give way to the window and the preview: the lowering touches
// only the thread that asks for it.

#include "app/thread_priority.h"

#include <gtest/gtest.h>

#include <thread>

namespace ovanta {
namespace {

TEST(LowerCurrentThreadPriority, LowersOnlyTheCallingThread) {
#if !defined(__linux__)
    GTEST_SKIP() << "nice values are Linux's; elsewhere the system's thread priority is used";
#else
    const int before = current_thread_niceness();
    int worker_before = 0;
    int worker_after = 0;
    int worker_again = 0;
    std::thread worker([&] {
        worker_before = current_thread_niceness();
        lower_current_thread_priority();
        worker_after = current_thread_niceness();
        lower_current_thread_priority();
        worker_again = current_thread_niceness();
    });
    worker.join();
    EXPECT_EQ(worker_before, before) << "a new thread starts at its creator's priority";
    EXPECT_EQ(worker_after, std::min(before + 10, 19));
    EXPECT_EQ(worker_again, std::min(before + 20, 19)) << "never past the lowest priority";
    EXPECT_EQ(current_thread_niceness(), before) << "the calling thread of the test is untouched";
#endif
}

}  // namespace
}  // namespace ovanta
