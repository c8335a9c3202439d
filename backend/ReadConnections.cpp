#include "backend/ReadConnections.h"

#include "backend/SqliteDatabase.h"

#include <string>

namespace qv::backend {

ReadConnections::ReadConnections(std::filesystem::path file, std::size_t most, int cacheKib)
    : file_(std::move(file)), cacheKib_(cacheKib), slots_(most == 0 ? 1 : most),
      free_(static_cast<std::ptrdiff_t>(slots_.size()))
{
}

ReadConnections::~ReadConnections() = default;

ReadConnections::Lease::~Lease()
{
    slot_.lent.store(false, std::memory_order_release);
    owner_.free_.release();
}

ReadConnections::Lease ReadConnections::take()
{
    free_.acquire(); // a slot is free now and kept for this read
    const std::size_t start = next_.fetch_add(1, std::memory_order_relaxed);
    for (std::size_t i = 0;; ++i) {
        auto& slot = slots_[(start + i) % slots_.size()];
        if (slot.lent.load(std::memory_order_relaxed) || slot.lent.exchange(true, std::memory_order_acquire))
            continue;
        if (!slot.db) {
            try {
                auto db = std::make_unique<SqliteDatabase>(file_);
                db->exec("PRAGMA cache_size=-" + std::to_string(cacheKib_));
                db->exec("PRAGMA query_only=1");
                slot.db = std::move(db);
            } catch (...) {
                slot.lent.store(false, std::memory_order_release);
                free_.release();
                throw;
            }
        }
        return Lease(*this, slot);
    }
}

} // namespace qv::backend
