#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace qv {
class SqliteDatabase;
}

namespace qv::backend {

// Copies the write-ahead logs of the company files back into the files on a
// thread of its own, each file through a connection of its own: a request
// that commits never waits for the disk syncs of a checkpoint, nor do the
// requests queued behind its company's lock.
class Checkpointer {
public:
    Checkpointer();
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // The log of `file` has grown: it is checkpointed soon.
    void due(const std::filesystem::path& file);
    // Before the file's own connection closes: waits for a checkpoint of it
    // in progress and closes the connection kept for it.
    void forget(const std::filesystem::path& file);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::string> queue_;
    std::set<std::string> queued_;
    std::map<std::string, std::unique_ptr<SqliteDatabase>> connections_;
    std::string working_; // the file being checkpointed now
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace qv::backend
