#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {

// Background threads for the asynchronous reads, lock requests and
// threaded writes. Tasks run in submission order across the threads; the
// destructor finishes what is queued, then joins. A task wakes the thread
// that went idle last: its caches and heap are still warm, while the others
// sleep on.
class WorkerPool {
public:
    explicit WorkerPool(unsigned threads = 4);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(std::function<void()> task);
    // Blocks until every task submitted so far has finished (tests, shutdown).
    void waitIdle();

private:
    // One per thread, owned by the pool so that a late signal never reaches
    // a thread that has ended.
    struct Sleeper {
        std::condition_variable wake;
        bool woken = false;
    };
    void run(Sleeper& me);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Sleeper>> sleepers_;
    std::vector<Sleeper*> asleep_; // the one that went idle last at the back
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// The process's pool, made on first use.
WorkerPool& workerPool();

} // namespace qv
