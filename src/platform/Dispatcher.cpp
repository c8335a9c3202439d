#include "platform/Dispatcher.h"

#include <algorithm>
#include <future>

namespace qv {

QueueDispatcher::QueueDispatcher() : mainThread_(std::this_thread::get_id()) {}

bool QueueDispatcher::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

void QueueDispatcher::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    cv_.notify_all();
}

void QueueDispatcher::postAndWait(std::function<void()> task) {
    if (isMainThread()) {
        task();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    post([task = std::move(task), done]() {
        try {
            task();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    future.get();
}

std::size_t QueueDispatcher::drain() {
    std::deque<std::function<void()>> now;
    {
        std::lock_guard lock(mutex_);
        now.swap(tasks_);
    }
    for (auto& t : now) {
        t();
    }
    return now.size();
}

bool QueueDispatcher::drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        drain();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return done();
        }
        // Short waits: `done` may turn true without a task being posted.
        std::unique_lock lock(mutex_);
        cv_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)),
                       [&] { return !tasks_.empty(); });
    }
}

namespace {

std::mutex& dispatcherMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<Dispatcher>& dispatcherSlot() {
    static std::shared_ptr<Dispatcher> slot = std::make_shared<InlineDispatcher>();
    return slot;
}

} // namespace

Dispatcher& mainDispatcher() {
    std::lock_guard lock(dispatcherMutex());
    return *dispatcherSlot();
}

void setMainDispatcher(std::shared_ptr<Dispatcher> dispatcher) {
    std::lock_guard lock(dispatcherMutex());
    dispatcherSlot() = dispatcher ? std::move(dispatcher) : std::make_shared<InlineDispatcher>();
}

} // namespace qv
