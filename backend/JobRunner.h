#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::backend {

// Runs the server's long jobs one after another on background threads.
// A job receives a pause function that returns false once the runner stops,
// so jobs end promptly at shutdown.
class JobRunner {
public:
    using Pause = std::function<bool(int ms)>;
    using Job = std::function<void(const Pause&)>;

    explicit JobRunner(int threads = 2);
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    void submit(Job job);
    // Stops taking jobs, interrupts pauses and joins the threads.
    void stop();

private:
    void work();
    bool pause(int ms);

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace qv::backend
