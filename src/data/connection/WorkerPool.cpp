#include "data/connection/WorkerPool.h"

#include <cstdio>
#include <exception>

namespace qv {

WorkerPool::WorkerPool(unsigned threads) {
    if (threads == 0)
        threads = 1;
    sleepers_.reserve(threads);
    asleep_.reserve(threads);
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) {
        auto& me = *sleepers_.emplace_back(std::make_unique<Sleeper>());
        threads_.emplace_back([this, &me] { run(me); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        asleep_.clear();
    }
    for (auto& s : sleepers_)
        s->wake.notify_one();
    for (auto& t : threads_)
        t.join();
}

void WorkerPool::submit(std::function<void()> task) {
    Sleeper* woken = nullptr;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (!asleep_.empty()) {
            woken = asleep_.back();
            asleep_.pop_back();
            woken->woken = true;
        }
    }
    if (woken)
        woken->wake.notify_one();
}

void WorkerPool::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && running_ == 0; });
}

void WorkerPool::run(Sleeper& me) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            while (!stopping_ && tasks_.empty()) {
                me.woken = false;
                asleep_.push_back(&me);
                me.wake.wait(lock, [&] { return stopping_ || me.woken; });
            }
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            ++running_;
        }
        try {
            task();
        } catch (const std::exception& e) {
            // A task must report through its own callbacks; this is a bug trace.
            std::fprintf(stderr, "tarefa em segundo plano falhou: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "tarefa em segundo plano falhou\n");
        }
        {
            std::lock_guard lock(mutex_);
            --running_;
            if (tasks_.empty() && running_ == 0)
                idle_.notify_all();
        }
    }
}

WorkerPool& workerPool() {
    static WorkerPool pool(4);
    return pool;
}

} // namespace qv
