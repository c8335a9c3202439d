#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

class SqliteDatabase;

// One prepared statement; values are always bound, never spliced into SQL.
// It comes from its connection's cache and goes back there, reset, when it
// is destroyed.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& owner, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bind(int index, std::string_view value);
    SqliteStatement& bindDouble(int index, double value);
    SqliteStatement& bindNull(int index);
    // True while a row is available.
    bool step();
    // Runs to completion, for statements without rows.
    void run();
    void reset();

    std::int64_t columnInt(int index) const;
    std::string columnText(int index) const;
    double columnDouble(int index) const;
    bool columnIsNull(int index) const;

private:
    SqliteDatabase& owner_;
    sqlite3* db_;
    std::string sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A connection to one database file, opened in WAL mode. Not shared between
// threads without the caller's lock, which its statements are used under too.
class SqliteDatabase {
public:
    // `esperaMs`: how long a write waits for another connection's lock.
    explicit SqliteDatabase(const std::filesystem::path& file, int esperaMs = 5000);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void exec(std::string_view sql);
    // A statement for the text, prepared once and then kept for reuse.
    SqliteStatement prepare(std::string_view sql) { return SqliteStatement(*this, sql); }
    std::int64_t lastInsertId() const;
    int changes() const;
    // Rows changed through this connection since it was opened.
    std::int64_t totalChanges() const;
    // Inside BEGIN … COMMIT.
    bool inTransaction() const;

    // Commits stop copying the log back into the file themselves (which
    // syncs both to the disk while the writer waits): once a commit leaves
    // `pages` or more in the log, `due` is called on the committing thread
    // for another connection to do it.
    void handOffCheckpoints(int pages, std::function<void()> due);
    // Copies into the file what the log holds that no reader still needs,
    // waiting for no one; syncs as the connection's setting asks.
    void checkpointPassive();

private:
    friend class SqliteStatement;
    sqlite3_stmt* takeStatement(const std::string& sql);
    void keepStatement(std::string sql, sqlite3_stmt* statement);

    sqlite3* db_ = nullptr;
    int checkpointPages_ = 0;
    std::function<void()> checkpointDue_;
    // Idle statements by their text; one in use is out of the cache, so a
    // text may be prepared twice while both are used.
    std::unordered_multimap<std::string, sqlite3_stmt*> idle_;
};

// BEGIN IMMEDIATE … COMMIT, rolled back when left without commit(). Inside
// a transaction already it is a savepoint of it.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    void commit();

private:
    SqliteDatabase& db_;
    bool nested_ = false;
    bool done_ = false;
};

} // namespace qv
