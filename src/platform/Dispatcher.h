#pragma once

#include <condition_variable>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qv {

// The main-thread hand-off that worker threads use to reach screens, bound
// tables, callbacks and messages. `post` queues and returns; `postAndWait`
// runs the task on the main thread and returns when it is done (inline when
// already there).
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    virtual void post(std::function<void()> task) = 0;
    virtual void postAndWait(std::function<void()> task) = 0;
    virtual bool isMainThread() const = 0;
};

// Runs every task at once on the calling thread (single-threaded tools).
class InlineDispatcher final : public Dispatcher {
public:
    void post(std::function<void()> task) override { task(); }
    void postAndWait(std::function<void()> task) override { task(); }
    bool isMainThread() const override { return true; }
};

// A queue drained by the thread that created it: what tests use in place of
// the application's event loop.
class QueueDispatcher final : public Dispatcher {
public:
    QueueDispatcher();
    void post(std::function<void()> task) override;
    void postAndWait(std::function<void()> task) override;
    bool isMainThread() const override;

    // Runs what is queued now; returns how many tasks ran. Main thread only.
    std::size_t drain();
    // Runs tasks as they come until `done` holds or the time is up; returns
    // whether `done` held.
    bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
    std::thread::id mainThread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
};

// The process's dispatcher; an InlineDispatcher until a program or a test
// installs its own.
Dispatcher& mainDispatcher();
void setMainDispatcher(std::shared_ptr<Dispatcher> dispatcher);

} // namespace qv
