#pragma once
#include "backend/ReadConnections.h"
#include "backend/Storage.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace qv {
class SqliteDatabase;
}

namespace qv::backend {

using qv::SqliteDatabase;

// A company's data in one SQLite file: one table per entity holding each
// record as a JSON document beside its id, change time and delete mark.
class Checkpointer;

class SqliteCompanyStore final : public CompanyStore {
public:
    // With a checkpointer, commits leave their log's checkpoints to it.
    explicit SqliteCompanyStore(const std::filesystem::path& file, Checkpointer* checkpointer = nullptr);
    ~SqliteCompanyStore() override;

    InsertOutcome insert(const EntityDescriptor& entity, const std::string& document, std::int64_t referenciaLocal,
                         RetryOwner owner, DateTime now) override;
    bool update(const EntityDescriptor& entity, std::int64_t referencia, const std::string& document,
                DateTime now) override;
    bool softDelete(const EntityDescriptor& entity, std::int64_t referencia, DateTime now) override;
    std::vector<StoredRow> query(const EntityDescriptor& entity, const EntityQuery& query) override;

    std::optional<LockHolder> acquireLock(const std::string& table, std::int64_t id, const LockHolder& owner,
                                          DateTime now, const std::function<bool(std::int64_t)>& isLive) override;
    int releaseLock(const std::string& table, std::int64_t id, std::int64_t referenciaLogin, bool anyTable) override;
    int releaseUserLocks(const std::string& usuario, std::int64_t referenciaLogin,
                         const std::function<bool(std::int64_t)>& isLive) override;
    std::optional<LockHolder> lockHolder(const std::string& table, std::int64_t id) override;
    void transaction(const std::function<void()>& work) override;
    std::int64_t nextNumber(const std::string& counter, std::int64_t floor) override;
    bool claimNumber(const std::string& counter, std::int64_t number, std::int64_t floor) override;

private:
    // Where the last page of a paged read ended, so that the next page
    // starts there instead of stepping over every row before it again.
    // Used only while the file is unchanged since.
    struct PageEnd {
        std::int64_t offset = 0;     // rows of the read before the next page
        std::int64_t referencia = 0; // last row of the page
        std::pair<std::int64_t, std::int64_t> stamp;
    };

    std::string ensureTable(const EntityDescriptor& entity);
    // The read on `db`; `continuable`: it may start where its last page ended.
    std::vector<StoredRow> run(SqliteDatabase& db, const std::string& table, const EntityQuery& query,
                               bool continuable);
    // Moves whenever the file may have changed: by this connection or, between
    // two reads, by another one.
    std::pair<std::int64_t, std::int64_t> changeStamp();
    // The index a list ordered by `field` reads its first pages from, made
    // the first time the table is read in that order.
    void ensureOrderIndex(const EntityDescriptor& entity, const std::string& field);

    // Recursive: the calls made inside transaction() take it again.
    std::recursive_mutex mutex_;
    std::filesystem::path file_;
    Checkpointer* checkpointer_;
    std::unique_ptr<SqliteDatabase> db_;
    std::set<std::string> tables_;
    std::map<std::string, PageEnd> pageEnds_; // by the read's text and values
    // The thread inside transaction(), if one is.
    std::atomic<std::thread::id> transactionThread_{};
    // Tables and order indexes made for good, which reads on their own
    // connections may use without the writer's lock.
    std::mutex readyMutex_;
    std::set<std::string> readyTables_;
    std::set<std::string> orderIndexes_; // table and member
    // Closed before the writing connection, which is the last to close the file.
    ReadConnections readers_;
};

} // namespace qv::backend
