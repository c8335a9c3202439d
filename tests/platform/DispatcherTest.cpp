#include "platform/Dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(QueueDispatcher, RunsWorkerTasksOnTheMainThread) {
    qv::QueueDispatcher d;
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        d.postAndWait([&] { ranOnMain = d.isMainThread(); });
        finished = true;
    });
    EXPECT_TRUE(d.drainUntil([&] { return finished.load(); }, std::chrono::seconds(5)));
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(QueueDispatcher, PostAndWaitOnTheMainThreadRunsInline) {
    qv::QueueDispatcher d;
    int n = 0;
    d.postAndWait([&] { ++n; });
    EXPECT_EQ(n, 1);
    d.post([&] { ++n; });
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d.drain(), 1u);
    EXPECT_EQ(n, 2);
}

TEST(QueueDispatcher, DrainUntilGivesUpAtTheDeadline) {
    qv::QueueDispatcher d;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(d.drainUntil([] { return false; }, std::chrono::milliseconds(50)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}
