#include "backend/SqliteCompanyStore.h"

#include "backend/Checkpointer.h"
#include "backend/JsonValues.h"
#include "backend/ReadConnections.h"
#include "backend/SqliteDatabase.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace qv::backend {
namespace {

// Table names come from the catalog, but are still checked before they
// become identifiers.
std::string tableIdentifier(const std::string& table)
{
    if (table.empty())
        throw std::invalid_argument("entity without a table name");
    for (char c : table)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            throw std::invalid_argument("unusable table name: " + table);
    return "\"e_" + text::asciiLower(table) + "\"";
}

std::string jsonPath(const std::string& field) { return "$.\"" + field + "\""; }

// A member whose name can be written into the statement itself: only then
// can an index on the member serve the statement.
bool plainMember(const std::string& field)
{
    if (field.empty())
        return false;
    for (char c : field)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

std::string memberExpression(const std::string& field) { return "json_extract(documento, '" + jsonPath(field) + "')"; }

// Paged reads going on at once, each remembered where its last page ended.
constexpr std::size_t kKeptPageEnds = 64;

// SQLite's own threshold for its automatic checkpoints.
constexpr int kCheckpointPages = 1000;

// Connections reading a company's file at once, beside the writing one,
// and the page cache of each.
constexpr std::size_t kReaders = 8;
constexpr int kReaderCacheKib = 16384;

} // namespace

SqliteCompanyStore::SqliteCompanyStore(const std::filesystem::path& file, Checkpointer* checkpointer)
    : file_(file), checkpointer_(checkpointer), db_(std::make_unique<SqliteDatabase>(file)),
      readers_(file, kReaders, kReaderCacheKib)
{
    if (checkpointer_)
        db_->handOffCheckpoints(kCheckpointPages, [this] { checkpointer_->due(file_); });
    // Paged reads walk the table again for every page: up to 32 MB of a
    // company's pages stay in memory instead of being read back each time.
    db_->exec("PRAGMA cache_size=-32768");
    db_->exec("CREATE TABLE IF NOT EXISTS bloqueio ("
              " tabela TEXT NOT NULL, registro INTEGER NOT NULL, usuario TEXT NOT NULL,"
              " referencia_login INTEGER NOT NULL, momento INTEGER NOT NULL,"
              " PRIMARY KEY (tabela, registro))");
    db_->exec("CREATE INDEX IF NOT EXISTS bloqueio_usuario ON bloqueio (usuario)");
    db_->exec("CREATE TABLE IF NOT EXISTS numeracao (contador TEXT PRIMARY KEY, ultimo INTEGER NOT NULL)");
}

SqliteCompanyStore::~SqliteCompanyStore()
{
    // Its connection goes first: the store's own, last to close, then
    // checkpoints what is left and removes the log.
    if (checkpointer_)
        checkpointer_->forget(file_);
}

std::string SqliteCompanyStore::ensureTable(const EntityDescriptor& entity)
{
    std::string id = tableIdentifier(entity.table);
    if (tables_.insert(id).second) {
        std::string bare = "e_" + text::asciiLower(entity.table);
        db_->exec("CREATE TABLE IF NOT EXISTS " + id +
                  " (referencia INTEGER PRIMARY KEY AUTOINCREMENT, documento TEXT NOT NULL,"
                  " excluido INTEGER NOT NULL DEFAULT 0, alterado INTEGER NOT NULL,"
                  " referencia_local INTEGER NOT NULL DEFAULT 0, referencia_login INTEGER NOT NULL DEFAULT 0)");
        db_->exec("CREATE INDEX IF NOT EXISTS \"" + bare + "_alterado\" ON " + id + " (alterado, referencia)");
        db_->exec("CREATE UNIQUE INDEX IF NOT EXISTS \"" + bare + "_tentativa\" ON " + id +
                  " (referencia_local, referencia_login) WHERE referencia_local > 0");
        // The station of the retry key (files made before it have none).
        bool station = false;
        auto columns = db_->prepare("PRAGMA table_info(" + id + ")");
        while (columns.step())
            station = station || columns.columnText(1) == "estacao";
        if (!station)
            db_->exec("ALTER TABLE " + id + " ADD COLUMN estacao INTEGER NOT NULL DEFAULT 0");
        db_->exec("CREATE UNIQUE INDEX IF NOT EXISTS \"" + bare + "_tentativa_estacao\" ON " + id +
                  " (referencia_local, estacao) WHERE referencia_local > 0 AND estacao > 0");
    }
    // Made for good only outside a transaction, which may yet take it away.
    if (!db_->inTransaction()) {
        std::lock_guard ready(readyMutex_);
        readyTables_.insert(id);
    }
    return id;
}

InsertOutcome SqliteCompanyStore::insert(const EntityDescriptor& entity, const std::string& document,
                                         std::int64_t referenciaLocal, RetryOwner owner, DateTime now)
{
    std::lock_guard lock(mutex_);
    std::string id = ensureTable(entity);
    SqliteTransaction tx(*db_);
    if (referenciaLocal > 0) {
        // A station's key holds across its sessions; a session without a
        // station keeps the key to itself.
        auto find = owner.station > 0
                        ? db_->prepare("SELECT referencia FROM " + id + " WHERE referencia_local = ? AND estacao = ?")
                        : db_->prepare("SELECT referencia FROM " + id +
                                       " WHERE referencia_local = ? AND referencia_login = ? AND estacao = 0");
        find.bind(1, referenciaLocal).bind(2, owner.station > 0 ? owner.station : owner.referenciaLogin);
        if (find.step())
            return {find.columnInt(0), true};
    }
    auto ins = db_->prepare("INSERT INTO " + id +
                            " (documento, alterado, referencia_local, referencia_login, estacao)"
                            " VALUES (json(?), ?, ?, ?, ?)");
    ins.bind(1, document).bind(2, now.milliseconds()).bind(3, referenciaLocal).bind(4, owner.referenciaLogin);
    ins.bind(5, std::max<std::int64_t>(owner.station, 0)).run();
    std::int64_t ref = db_->lastInsertId();
    tx.commit();
    return {ref, false};
}

bool SqliteCompanyStore::update(const EntityDescriptor& entity, std::int64_t referencia, const std::string& document,
                                DateTime now)
{
    std::lock_guard lock(mutex_);
    std::string id = ensureTable(entity);
    auto upd = db_->prepare("UPDATE " + id +
                            " SET documento = json_patch(documento, json(?)), alterado = ? WHERE referencia = ?");
    upd.bind(1, document).bind(2, now.milliseconds()).bind(3, referencia).run();
    return db_->changes() > 0;
}

bool SqliteCompanyStore::softDelete(const EntityDescriptor& entity, std::int64_t referencia, DateTime now)
{
    std::lock_guard lock(mutex_);
    std::string id = ensureTable(entity);
    Json mark = Json::object();
    if (const auto* f = entity.field("status"))
        mark[f->name] = "Excluido";
    if (const auto* f = entity.field("ultimaAlteracao"))
        mark[f->name] = isoDateTime(now);
    auto upd = db_->prepare("UPDATE " + id +
                            " SET excluido = 1, alterado = ?, documento = json_patch(documento, json(?))"
                            " WHERE referencia = ? AND excluido = 0");
    upd.bind(1, now.milliseconds()).bind(2, mark.dump()).bind(3, referencia).run();
    return db_->changes() > 0;
}

std::pair<std::int64_t, std::int64_t> SqliteCompanyStore::changeStamp()
{
    auto version = db_->prepare("PRAGMA data_version");
    version.step();
    return {db_->totalChanges(), version.columnInt(0)};
}

std::vector<StoredRow> SqliteCompanyStore::query(const EntityDescriptor& entity, const EntityQuery& q)
{
    const bool paged = q.page > 0 && q.pageSize > 0;
    // Paged reads in plain id order remember where each page ended, which
    // the writing connection can tell is still true; a transaction of this
    // thread reads what it wrote itself. Other reads go to a connection of
    // their own, so that they neither wait for the writes nor for each other.
    const bool continued = paged && !q.id && !q.referenciaLocal && !q.changedSince && q.orderBy.empty();
    if (continued || transactionThread_.load() == std::this_thread::get_id()) {
        std::lock_guard lock(mutex_);
        std::string id = ensureTable(entity);
        for (const auto& f : q.orderBy)
            if (plainMember(f))
                ensureOrderIndex(entity, f);
        return run(*db_, id, q, !db_->inTransaction());
    }
    const std::string id = tableIdentifier(entity.table);
    bool ready = true;
    {
        std::lock_guard lock(readyMutex_);
        ready = readyTables_.count(id) > 0;
        for (const auto& f : q.orderBy)
            ready = ready && (!plainMember(f) || orderIndexes_.count(text::asciiLower(entity.table) + "\n" + f));
    }
    if (!ready) {
        std::lock_guard lock(mutex_);
        ensureTable(entity);
        for (const auto& f : q.orderBy)
            if (plainMember(f))
                ensureOrderIndex(entity, f);
    }
    auto reader = readers_.take();
    return run(*reader, id, q, false);
}

std::vector<StoredRow> SqliteCompanyStore::run(SqliteDatabase& db, const std::string& id, const EntityQuery& q,
                                               bool continuable)
{
    std::string sql = "SELECT referencia, documento, excluido FROM " + id + " WHERE 1 = 1";
    if (q.id)
        sql += " AND referencia = ?";
    if (q.referenciaLocal)
        sql += " AND referencia_local = ?";
    if (q.excludeDeleted)
        sql += " AND excluido = 0";
    if (q.changedSince)
        sql += " AND alterado >= ?";
    for (const auto& c : q.conditions) {
        using Match = FieldCondition::Match;
        if (c.numeric)
            sql += " AND CAST(json_extract(documento, ?) AS INTEGER) = ?";
        else if (c.match == Match::Contains)
            sql += " AND instr(lower(json_extract(documento, ?)), lower(?)) > 0";
        else if (c.match == Match::FromDay)
            sql += " AND substr(json_extract(documento, ?), 1, 10) >= ?";
        else if (c.match == Match::UntilDay)
            sql += " AND substr(json_extract(documento, ?), 1, 10) <= ?";
        else
            sql += " AND json_extract(documento, ?) = ? COLLATE NOCASE";
    }

    const bool paged = q.page > 0 && q.pageSize > 0;
    const std::int64_t offset = paged ? static_cast<std::int64_t>(q.page - 1) * q.pageSize : 0;
    // A page in plain id order over unchanged rows starts after the last row
    // of the page before it: the same rows an offset would skip to. Not
    // inside a transaction, whose writes may yet be rolled back.
    continuable = continuable && paged && !q.id && !q.referenciaLocal && !q.changedSince && q.orderBy.empty();
    std::string readKey;
    std::pair<std::int64_t, std::int64_t> stamp;
    std::optional<std::int64_t> after;
    if (continuable) {
        stamp = changeStamp();
        readKey = sql;
        for (const auto& c : q.conditions) {
            std::string value = c.numeric ? std::to_string(c.number) : c.text;
            readKey += '\n' + std::to_string(static_cast<int>(c.match)) + std::to_string(c.field.size()) + ":" +
                       c.field + (c.numeric ? "#" : "$") +
                       std::to_string(value.size()) + ":" + value;
        }
        auto end = pageEnds_.find(readKey);
        if (offset > 0 && end != pageEnds_.end() && end->second.offset == offset &&
            end->second.stamp == stamp)
            after = end->second.referencia;
    }
    if (after)
        sql += " AND referencia > ?";

    sql += " ORDER BY ";
    if (q.changedSince)
        sql += "alterado, ";
    // Plain members in the text, so that their index gives the first page
    // without sorting the whole table.
    std::vector<std::string> boundOrder;
    for (const auto& f : q.orderBy) {
        if (plainMember(f)) {
            sql += memberExpression(f) + ", ";
        } else {
            sql += "json_extract(documento, ?), ";
            boundOrder.push_back(f);
        }
    }
    sql += "referencia";
    if (paged)
        sql += after ? " LIMIT ?" : " LIMIT ? OFFSET ?";

    auto st = db.prepare(sql);
    int n = 1;
    if (q.id)
        st.bind(n++, *q.id);
    if (q.referenciaLocal)
        st.bind(n++, *q.referenciaLocal);
    if (q.changedSince)
        st.bind(n++, q.changedSince->milliseconds());
    for (const auto& c : q.conditions) {
        st.bind(n++, jsonPath(c.field));
        if (c.numeric)
            st.bind(n++, c.number);
        else
            st.bind(n++, c.text);
    }
    if (after)
        st.bind(n++, *after);
    for (const auto& f : boundOrder)
        st.bind(n++, jsonPath(f));
    if (paged) {
        st.bind(n++, static_cast<std::int64_t>(q.pageSize));
        if (!after)
            st.bind(n++, offset);
    }
    std::vector<StoredRow> rows;
    if (paged)
        rows.reserve(static_cast<std::size_t>(q.pageSize));
    while (st.step())
        rows.push_back({st.columnInt(0), st.columnText(1), st.columnInt(2) != 0});

    if (continuable) {
        if (rows.empty()) {
            pageEnds_.erase(readKey);
        } else {
            if (pageEnds_.size() >= kKeptPageEnds && !pageEnds_.count(readKey))
                pageEnds_.clear(); // readers that never came back
            auto taken = static_cast<std::int64_t>(rows.size());
            pageEnds_[readKey] = {offset + taken, rows.back().referencia, stamp};
        }
    }
    return rows;
}

void SqliteCompanyStore::ensureOrderIndex(const EntityDescriptor& entity, const std::string& field)
{
    const std::string key = text::asciiLower(entity.table) + "\n" + field;
    // Not inside a transaction, whose rollback would take the index away.
    {
        std::lock_guard ready(readyMutex_);
        if (orderIndexes_.count(key))
            return;
    }
    if (db_->inTransaction())
        return;
    try {
        db_->exec("CREATE INDEX IF NOT EXISTS \"e_" + text::asciiLower(entity.table) + "_ordem_" + field + "\" ON " +
                  tableIdentifier(entity.table) + " (" + memberExpression(field) + ")");
    } catch (const std::exception&) {
        return; // the read goes on without it
    }
    std::lock_guard ready(readyMutex_);
    orderIndexes_.insert(key);
}

std::optional<LockHolder> SqliteCompanyStore::acquireLock(const std::string& table, std::int64_t id,
                                                          const LockHolder& owner, DateTime now,
                                                          const std::function<bool(std::int64_t)>& isLive)
{
    std::lock_guard lock(mutex_);
    std::string key = text::asciiLower(table);
    SqliteTransaction tx(*db_);
    auto find = db_->prepare("SELECT usuario, referencia_login FROM bloqueio WHERE tabela = ? AND registro = ?");
    find.bind(1, key).bind(2, id);
    if (find.step()) {
        LockHolder holder{find.columnText(0), find.columnInt(1)};
        if (holder.referenciaLogin != owner.referenciaLogin && isLive(holder.referenciaLogin))
            return holder;
    }
    auto put = db_->prepare("INSERT OR REPLACE INTO bloqueio (tabela, registro, usuario, referencia_login, momento)"
                            " VALUES (?, ?, ?, ?, ?)");
    put.bind(1, key).bind(2, id).bind(3, owner.usuario).bind(4, owner.referenciaLogin).bind(5, now.milliseconds());
    put.run();
    tx.commit();
    return std::nullopt;
}

int SqliteCompanyStore::releaseLock(const std::string& table, std::int64_t id, std::int64_t referenciaLogin,
                                    bool anyTable)
{
    std::lock_guard lock(mutex_);
    auto del = db_->prepare(anyTable ? "DELETE FROM bloqueio WHERE registro = ? AND referencia_login = ?"
                                     : "DELETE FROM bloqueio WHERE registro = ? AND referencia_login = ? AND tabela = ?");
    del.bind(1, id).bind(2, referenciaLogin);
    if (!anyTable)
        del.bind(3, text::asciiLower(table));
    del.run();
    return db_->changes();
}

int SqliteCompanyStore::releaseUserLocks(const std::string& usuario, std::int64_t referenciaLogin,
                                         const std::function<bool(std::int64_t)>& isLive)
{
    std::lock_guard lock(mutex_);
    SqliteTransaction tx(*db_);
    std::vector<std::int64_t> sessions;
    {
        auto st = db_->prepare("SELECT DISTINCT referencia_login FROM bloqueio WHERE usuario = ?");
        st.bind(1, usuario);
        while (st.step())
            sessions.push_back(st.columnInt(0));
    }
    int released = 0;
    auto del = db_->prepare("DELETE FROM bloqueio WHERE usuario = ? AND referencia_login = ?");
    for (auto s : sessions) {
        if (s != referenciaLogin && isLive(s))
            continue;
        del.reset();
        del.bind(1, usuario).bind(2, s).run();
        released += db_->changes();
    }
    tx.commit();
    return released;
}

std::optional<LockHolder> SqliteCompanyStore::lockHolder(const std::string& table, std::int64_t id)
{
    std::lock_guard lock(mutex_);
    auto find = db_->prepare("SELECT usuario, referencia_login FROM bloqueio WHERE tabela = ? AND registro = ?");
    find.bind(1, text::asciiLower(table)).bind(2, id);
    if (!find.step())
        return std::nullopt;
    return LockHolder{find.columnText(0), find.columnInt(1)};
}

void SqliteCompanyStore::transaction(const std::function<void()>& work)
{
    std::lock_guard lock(mutex_);
    // Its reads see its own writes.
    const auto outer = transactionThread_.exchange(std::this_thread::get_id());
    try {
        SqliteTransaction tx(*db_);
        work();
        tx.commit();
    } catch (...) {
        transactionThread_ = outer;
        // Tables created inside the transaction are gone with it.
        tables_.clear();
        throw;
    }
    transactionThread_ = outer;
}

bool SqliteCompanyStore::claimNumber(const std::string& counter, std::int64_t number, std::int64_t floor)
{
    std::lock_guard lock(mutex_);
    SqliteTransaction tx(*db_);
    auto read = db_->prepare("SELECT ultimo FROM numeracao WHERE contador = ?");
    read.bind(1, counter);
    const std::int64_t last = read.step() ? read.columnInt(0) : 0;
    if (number <= std::max(last, floor))
        return false;
    auto upsert = db_->prepare("INSERT INTO numeracao (contador, ultimo) VALUES (?, ?)"
                               " ON CONFLICT (contador) DO UPDATE SET ultimo = excluded.ultimo");
    upsert.bind(1, counter).bind(2, number).run();
    tx.commit();
    return true;
}

std::int64_t SqliteCompanyStore::nextNumber(const std::string& counter, std::int64_t floor)
{
    std::lock_guard lock(mutex_);
    SqliteTransaction tx(*db_);
    auto upsert = db_->prepare("INSERT INTO numeracao (contador, ultimo) VALUES (?, ? + 1)"
                               " ON CONFLICT (contador) DO UPDATE SET ultimo = MAX(ultimo, ?) + 1");
    upsert.bind(1, counter).bind(2, floor).bind(3, floor).run();
    auto read = db_->prepare("SELECT ultimo FROM numeracao WHERE contador = ?");
    read.bind(1, counter);
    read.step();
    std::int64_t value = read.columnInt(0);
    tx.commit();
    return value;
}

} // namespace qv::backend
