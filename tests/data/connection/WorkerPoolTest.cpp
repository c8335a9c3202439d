#include "data/connection/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

// Tasks from several threads at once, some slow, some adding tasks of their
// own: each runs once, and none waits for a wake that never comes.
TEST(WorkerPoolTest, EveryTaskRunsOnceWhoeverSubmitsIt) {
    constexpr int kSubmitters = 4;
    constexpr int kTasks = 400;
    WorkerPool pool(3);
    std::atomic<int> ran{0};
    std::vector<std::thread> submitters;
    for (int s = 0; s < kSubmitters; ++s)
        submitters.emplace_back([&] {
            for (int i = 0; i < kTasks; ++i)
                pool.submit([&, i] {
                    if (i % 50 == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    if (i % 2 == 0)
                        pool.submit([&] { ++ran; });
                    ++ran;
                });
        });
    for (auto& t : submitters)
        t.join();
    pool.waitIdle();
    EXPECT_EQ(ran.load(), kSubmitters * (kTasks + kTasks / 2));
}

// What is still queued when the pool goes is done before it is gone.
TEST(WorkerPoolTest, QueuedTasksFinishBeforeThePoolEnds) {
    std::atomic<int> ran{0};
    std::promise<void> release;
    auto released = release.get_future().share();
    {
        WorkerPool pool(2);
        pool.submit([&, released] {
            released.wait();
            ++ran;
        });
        for (int i = 0; i < 100; ++i)
            pool.submit([&] { ++ran; });
        release.set_value();
    }
    EXPECT_EQ(ran.load(), 101);
}

} // namespace
} // namespace qv::test
