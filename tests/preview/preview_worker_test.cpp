// The single-worker protocol driven with fake renders: who renders what, and
// how many at once.
//
// ThreadSanitizer: these tests and app_preview_test are the ones to run in a
// -fsanitize=thread build (compile and link flags, no other sanitizer); the
// stress test paces its bursts with waits for the idle worker, so it stays
// deterministic in outcome on two cores and under the sanitizer's slowdown.

#include "preview/preview_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/gate.h"

namespace ovanta::testing {
namespace {

using namespace std::chrono_literals;

// Far beyond any render here; only a hung protocol reaches it.
constexpr auto IDLE_DEADLINE = 60s;

PreviewRequest request_with(std::int64_t token) {
    PreviewRequest request;
    request.token = token;
    return request;
}

using testing::Gate;

// What renders saw: tokens in render order and the most renders at once.
struct RenderLog {
    std::mutex mutex;
    std::vector<std::int64_t> tokens;
    std::atomic<int> running{0};
    std::atomic<int> most_running{0};

    void enter(std::int64_t token) {
        const int now = ++running;
        int seen = most_running.load();
        while (now > seen && !most_running.compare_exchange_weak(seen, now)) {
        }
        std::lock_guard lock(mutex);
        tokens.push_back(token);
    }
    void leave() { --running; }
    std::vector<std::int64_t> rendered() {
        std::lock_guard lock(mutex);
        return tokens;
    }
};

TEST(PreviewWorker, RequestsWhileOneRenderRunsLeadToOneRenderOfTheLast) {
    RenderLog log;
    Gate gate;
    const auto worker = PreviewWorker::create([&](PreviewRequest& request) {
        log.enter(request.token);
        if (request.token == 1) gate.wait_open();
        log.leave();
    });
    EXPECT_TRUE(worker->request(request_with(1))) << "the first request starts a worker";
    gate.wait_until_waiting(1);
    for (std::int64_t token = 2; token <= 11; ++token)
        EXPECT_FALSE(worker->request(request_with(token))) << "token " << token;
    EXPECT_EQ(worker->pending_token(), 11) << "only the newest waits";
    gate.open();
    ASSERT_TRUE(worker->wait_idle(IDLE_DEADLINE));
    EXPECT_EQ(log.rendered(), (std::vector<std::int64_t>{1, 11}));
    EXPECT_FALSE(worker->active());
    EXPECT_FALSE(worker->pending_token());

    EXPECT_TRUE(worker->request(request_with(12))) << "an idle worker is started again";
    ASSERT_TRUE(worker->wait_idle(IDLE_DEADLINE));
    EXPECT_EQ(log.rendered().back(), 12);
}

TEST(PreviewWorker, DroppedRequestIsNeverRendered) {
    RenderLog log;
    Gate gate;
    const auto worker = PreviewWorker::create([&](PreviewRequest& request) {
        log.enter(request.token);
        gate.wait_open();
        log.leave();
    });
    worker->request(request_with(1));
    gate.wait_until_waiting(1);
    worker->request(request_with(2));
    worker->drop_pending();
    gate.open();
    ASSERT_TRUE(worker->wait_idle(IDLE_DEADLINE));
    EXPECT_EQ(log.rendered(), (std::vector<std::int64_t>{1}));
}

TEST(PreviewWorker, FailingRenderDoesNotStopTheWorker) {
    RenderLog log;
    Gate gate;
    const auto worker = PreviewWorker::create([&](PreviewRequest& request) {
        log.enter(request.token);
        if (request.token == 1) gate.wait_open();
        log.leave();
        if (request.token == 1) throw std::runtime_error("cannot render");
    });
    worker->request(request_with(1));
    gate.wait_until_waiting(1);
    worker->request(request_with(2));
    gate.open();
    ASSERT_TRUE(worker->wait_idle(IDLE_DEADLINE));
    EXPECT_EQ(log.rendered(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_FALSE(worker->active());
}

// Thousands of requests from one thread against slow renders, in bursts
// separated by moments in which the worker may just be giving up, so that
// both ways a request meets the ending worker occur.
TEST(PreviewWorker, StressKeepsOneRenderAtATimeAndAlwaysRendersTheLast) {
    constexpr int REQUESTS = 4000;
    RenderLog log;
    const auto worker = PreviewWorker::create([&](PreviewRequest& request) {
        log.enter(request.token);
        // A slow render: long enough for many requests to pile up behind it.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::microseconds(50 + (request.token * 37) % 400);
        while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
        log.leave();
    });
    int started = 0;
    for (std::int64_t token = 1; token <= REQUESTS; ++token) {
        if (worker->request(request_with(token))) ++started;
        if (token % 97 == 0) {
            // Let the worker drain and end, then meet it again.
            ASSERT_TRUE(worker->wait_idle(IDLE_DEADLINE));
        } else if (token % 13 == 0) {
            std::this_thread::yield();
        }
    }
    ASSERT_TRUE(worker->wait_idle(IDLE_DEADLINE));

    const std::vector<std::int64_t> rendered = log.rendered();
    EXPECT_EQ(log.most_running.load(), 1) << "never two renders at once";
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered.back(), REQUESTS) << "the last request is always rendered";
    for (std::size_t i = 1; i < rendered.size(); ++i)
        ASSERT_LT(rendered[i - 1], rendered[i]) << "each render takes a newer request; none twice";
    EXPECT_LT(rendered.size(), static_cast<std::size_t>(REQUESTS)) << "waiting requests merge";
    EXPECT_GE(started, REQUESTS / 97) << "every drained worker ended and a new one started";
    EXPECT_FALSE(worker->pending_token());
}

}  // namespace
}  // namespace ovanta::testing
