#pragma once
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <semaphore>
#include <vector>

namespace qv {
class SqliteDatabase;
}

namespace qv::backend {

// Connections that only read one SQLite file, one lent to each read: in WAL
// mode reads then wait neither for the writing connection's lock nor for
// each other, and see every commit made before they start. At most `most`
// are open; a read beyond them waits for one to come back. Taking and giving
// back use no lock, which a thread could be preempted holding while every
// reader queues behind it.
class ReadConnections {
public:
    ReadConnections(std::filesystem::path file, std::size_t most, int cacheKib);
    ~ReadConnections();
    ReadConnections(const ReadConnections&) = delete;
    ReadConnections& operator=(const ReadConnections&) = delete;

    struct Slot {
        std::atomic<bool> lent{false};
        std::unique_ptr<SqliteDatabase> db; // opened by its first borrower
    };

    class Lease {
    public:
        Lease(ReadConnections& owner, Slot& slot) : owner_(owner), slot_(slot) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqliteDatabase& operator*() const { return *slot_.db; }
        SqliteDatabase* operator->() const { return slot_.db.get(); }

    private:
        ReadConnections& owner_;
        Slot& slot_;
    };

    Lease take();

private:
    std::filesystem::path file_;
    int cacheKib_;
    std::vector<Slot> slots_;
    std::counting_semaphore<> free_;
    std::atomic<std::size_t> next_{0}; // where the search for a free slot starts
};

} // namespace qv::backend
