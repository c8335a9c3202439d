#include "backend/Checkpointer.h"

#include "backend/SqliteDatabase.h"

#include <cstdio>
#include <exception>

namespace qv::backend {

Checkpointer::Checkpointer() : thread_([this] { run(); }) {}

Checkpointer::~Checkpointer()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Checkpointer::due(const std::filesystem::path& file)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || !queued_.insert(file.string()).second)
            return;
        queue_.push_back(file.string());
    }
    wake_.notify_one();
}

void Checkpointer::forget(const std::filesystem::path& file)
{
    std::unique_ptr<SqliteDatabase> closing;
    {
        std::unique_lock lock(mutex_);
        const std::string key = file.string();
        if (queued_.erase(key))
            std::erase(queue_, key);
        done_.wait(lock, [&] { return working_ != key; });
        if (auto it = connections_.find(key); it != connections_.end()) {
            closing = std::move(it->second);
            connections_.erase(it);
        }
    }
}

void Checkpointer::run()
{
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            break;
        working_ = queue_.front();
        queue_.pop_front();
        queued_.erase(working_);
        auto connection = std::move(connections_[working_]);
        lock.unlock();
        try {
            if (!connection)
                connection = std::make_unique<SqliteDatabase>(working_);
            connection->checkpointPassive();
        } catch (const std::exception& e) {
            // The next commit asks again; the log only grows meanwhile.
            std::fprintf(stderr, "checkpoint de %s falhou: %s\n", working_.c_str(), e.what());
        }
        lock.lock();
        connections_[working_] = std::move(connection);
        working_.clear();
        done_.notify_all();
    }
    auto closing = std::move(connections_);
    lock.unlock();
}

} // namespace qv::backend
