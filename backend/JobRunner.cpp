#include "backend/JobRunner.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace qv::backend {

JobRunner::JobRunner(int threads)
{
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

JobRunner::~JobRunner() { stop(); }

void JobRunner::submit(Job job)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
}

void JobRunner::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_)
        if (t.joinable())
            t.join();
    threads_.clear();
}

bool JobRunner::pause(int ms)
{
    std::unique_lock lock(mutex_);
    return !cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void JobRunner::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job([this](int ms) { return pause(ms); });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "job failed: %s\n", e.what());
        }
    }
}

} // namespace qv::backend
