#include "data/local/SqliteDatabase.h"

#include <sqlite3.h>

#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what)
{
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// Enough for every statement text the stores use; queries with other
// filter shapes beyond it are finalised after use.
constexpr std::size_t kKeptStatements = 128;

} // namespace

SqliteStatement::SqliteStatement(SqliteDatabase& owner, std::string_view sql)
    : owner_(owner), db_(owner.db_), sql_(sql), stmt_(owner.takeStatement(sql_))
{
    if (!stmt_ && sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        fail(db_, "prepare");
    }
}

SqliteStatement::~SqliteStatement()
{
    if (stmt_)
        owner_.keepStatement(std::move(sql_), stmt_);
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view value)
{
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bindDouble(int index, double value)
{
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index)
{
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

bool SqliteStatement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(db_, "step");
}

void SqliteStatement::run()
{
    while (step()) {
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t SqliteStatement::columnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string SqliteStatement::columnText(int index) const
{
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))) : std::string();
}

double SqliteStatement::columnDouble(int index) const { return sqlite3_column_double(stmt_, index); }

bool SqliteStatement::columnIsNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, int esperaMs)
{
    // Without memory statistics every allocation of every connection goes
    // through one process-wide lock: threads reading at once queue on it.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); // refused, and harmless, once SQLite is in use
        return sqlite3_initialize() == SQLITE_OK;
    }();
    (void)configured;
    // Company data and logins are the owner's only; SQLite gives its journal
    // files the mode of the database file.
    if (file != ":memory:") {
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
    }
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file.string() + ": " + msg);
    }
    sqlite3_busy_timeout(db_, esperaMs);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
}

SqliteDatabase::~SqliteDatabase()
{
    for (auto& [sql, statement] : idle_)
        sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

sqlite3_stmt* SqliteDatabase::takeStatement(const std::string& sql)
{
    auto it = idle_.find(sql);
    if (it == idle_.end())
        return nullptr;
    sqlite3_stmt* statement = it->second;
    idle_.erase(it);
    return statement;
}

void SqliteDatabase::keepStatement(std::string sql, sqlite3_stmt* statement)
{
    // Reset at once: a statement left stepping would keep its read open.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (idle_.size() >= kKeptStatements) {
        sqlite3_finalize(statement);
        return;
    }
    idle_.emplace(std::move(sql), statement);
}

void SqliteDatabase::exec(std::string_view sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error("exec: " + msg);
    }
}

std::int64_t SqliteDatabase::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int SqliteDatabase::changes() const { return sqlite3_changes(db_); }

std::int64_t SqliteDatabase::totalChanges() const { return sqlite3_total_changes64(db_); }

bool SqliteDatabase::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void SqliteDatabase::handOffCheckpoints(int pages, std::function<void()> due)
{
    checkpointPages_ = pages;
    checkpointDue_ = std::move(due);
    // Replaces SQLite's automatic checkpoint, which is a hook of the same kind.
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int logPages) {
            auto* db = static_cast<SqliteDatabase*>(self);
            if (logPages >= db->checkpointPages_ && db->checkpointDue_)
                db->checkpointDue_();
            return SQLITE_OK;
        },
        this);
}

void SqliteDatabase::checkpointPassive()
{
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        fail(db_, "checkpoint");
}

// One-statement texts go through the statement cache: a write pays no
// compilation for its BEGIN and COMMIT.
SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db), nested_(db.inTransaction())
{
    db_.prepare(nested_ ? "SAVEPOINT aninhada" : "BEGIN IMMEDIATE").run();
}

SqliteTransaction::~SqliteTransaction()
{
    if (!done_) {
        try {
            if (nested_)
                db_.exec("ROLLBACK TO aninhada; RELEASE aninhada");
            else
                db_.prepare("ROLLBACK").run();
        } catch (...) {
        }
    }
}

void SqliteTransaction::commit()
{
    db_.prepare(nested_ ? "RELEASE aninhada" : "COMMIT").run();
    done_ = true;
}

} // namespace qv
