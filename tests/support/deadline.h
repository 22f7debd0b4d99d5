#ifndef OVANTA_TESTS_SUPPORT_DEADLINE_H_
#define OVANTA_TESTS_SUPPORT_DEADLINE_H_

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <string>
#include <thread>

namespace ovanta::testing {

// Runs `work` on a thread of its own and waits at most `limit` for it, so that
// a fault that shows as a hang fails the test instead of holding up the suite.
// A stuck thread cannot be stopped, so when the time is up the case is named
// and the test program ends at once. Exceptions from `work` reach the caller.
template <typename Work>
void finish_within(std::chrono::seconds limit, const std::string& what, Work work) {
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread runner([&finished, &work] {
        try {
            work();
            finished.set_value();
        } catch (...) {
            finished.set_exception(std::current_exception());
        }
    });
    if (done.wait_for(limit) == std::future_status::timeout) {
        ADD_FAILURE() << what << ": still running after " << limit.count() << " s";
        std::fprintf(stderr, "%s: hung; ending the test program\n", what.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    runner.join();
    done.get();
}

}  // namespace ovanta::testing

#endif  // OVANTA_TESTS_SUPPORT_DEADLINE_H_
