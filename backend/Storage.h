#pragma once
#include "backend/EntityDescriptor.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::backend {

// One condition on a stored member: equal by default; text found anywhere
// in it; or a date ("yyyy-mm-dd") on or after, on or before its day.
struct FieldCondition {
    enum class Match { Equal, Contains, FromDay, UntilDay };
    std::string field; // descriptor member name
    bool numeric = false;
    std::int64_t number = 0;
    std::string text; // compared without regard to case
    Match match = Match::Equal;
};

struct EntityQuery {
    std::optional<std::int64_t> id;
    // The local number an insert was sent with: finds what an interrupted
    // client already stored, whichever session stored it.
    std::optional<std::int64_t> referenciaLocal;
    bool excludeDeleted = false;
    std::optional<DateTime> changedSince; // rows changed at or after, deletions included
    std::vector<FieldCondition> conditions;
    std::vector<std::string> orderBy; // descriptor member names
    int page = 0;                     // 1-based; 0 reads without paging
    int pageSize = 0;
};

struct StoredRow {
    std::int64_t referencia = 0;
    std::string document; // JSON object text of the stored members
    bool deleted = false;
};

struct InsertOutcome {
    std::int64_t referencia = 0;
    bool repeated = false; // an earlier try of the same insert was found
};

// Whose retry key an insert carries: the login session, and the station it
// runs on (the login's device row) when the session has one. A retry from a
// later session of the same login on the same station finds the row again.
struct RetryOwner {
    std::int64_t referenciaLogin = 0;
    std::int64_t station = 0;
};

struct LockHolder {
    std::string usuario;
    std::int64_t referenciaLogin = 0;
};

// The data of one client company. Implementations serialise their own access.
class CompanyStore {
public:
    virtual ~CompanyStore() = default;

    // Inserts, or, when referenciaLocal > 0 and the same referenciaLocal was
    // inserted before by the owner's station (by its session when it has no
    // station), answers that row again.
    virtual InsertOutcome insert(const EntityDescriptor& entity, const std::string& document,
                                 std::int64_t referenciaLocal, RetryOwner owner, DateTime now) = 0;
    // Merges the members into the stored document. False when there is no such row.
    virtual bool update(const EntityDescriptor& entity, std::int64_t referencia, const std::string& document,
                        DateTime now) = 0;
    virtual bool softDelete(const EntityDescriptor& entity, std::int64_t referencia, DateTime now) = 0;
    virtual std::vector<StoredRow> query(const EntityDescriptor& entity, const EntityQuery& query) = 0;
    std::optional<StoredRow> find(const EntityDescriptor& entity, std::int64_t referencia);

    // Runs `work` as one transaction: what it writes stands or falls together
    // (an exception undoes all of it and propagates) and no other write of the
    // company comes in between. The store's calls may be used inside.
    virtual void transaction(const std::function<void()>& work) = 0;
    // The next value of a named counter, at least `floor` + 1; a value is
    // handed out once only, whatever is deleted later.
    virtual std::int64_t nextNumber(const std::string& counter, std::int64_t floor) = 0;
    // Takes `number` for the counter when it is above every value handed out
    // and above `floor`: the counter moves to it, so it is never handed out
    // again. False (nothing changes) when it may have been used already.
    virtual bool claimNumber(const std::string& counter, std::int64_t number, std::int64_t floor) = 0;

    // Takes or renews the lock of (table, id) for the login session. A lock of
    // another session counts only while `isLive` says that session still runs.
    virtual std::optional<LockHolder> acquireLock(const std::string& table, std::int64_t id, const LockHolder& owner,
                                                  DateTime now,
                                                  const std::function<bool(std::int64_t)>& isLive) = 0;
    // Releases locks of one session on one record; with `anyTable`, on that id
    // in any table. Returns how many were released.
    virtual int releaseLock(const std::string& table, std::int64_t id, std::int64_t referenciaLogin,
                            bool anyTable) = 0;
    // Releases every lock of the user that is not held by a live session
    // other than `referenciaLogin`.
    virtual int releaseUserLocks(const std::string& usuario, std::int64_t referenciaLogin,
                                 const std::function<bool(std::int64_t)>& isLive) = 0;
    virtual std::optional<LockHolder> lockHolder(const std::string& table, std::int64_t id) = 0;
};

struct Company {
    std::int64_t refCliente = 0;
    std::string cnpjCpf, nome, telefone, cep, logradouro, numero, bairro, cidade, uf;
    bool ambienteTeste = false;
};

struct Access {
    std::int64_t refCliente = 0;
    std::int64_t usuarioRef = 0;
};

struct Session {
    std::int64_t referenciaLogin = 0;
    std::string login;
    std::int64_t refCliente = 0;
    std::int64_t usuarioRef = 0;
    DateTime lastSeen;
    bool ended = false;
    std::int64_t deviceRef = 0; // the station the session was opened on; 0: none
};

struct Device {
    std::int64_t referencia = 0;
    std::string token; // only when newly issued or presented by the client
};

// Companies, logins and their sessions, kept apart from company data.
class Directory {
public:
    virtual ~Directory() = default;
    virtual std::int64_t createCompany(const Company& company) = 0;
    virtual std::optional<Company> company(std::int64_t refCliente) = 0;
    virtual std::vector<Company> companies() = 0;

    virtual void setPasswordHash(const std::string& login, const std::string& hash) = 0;
    virtual std::optional<std::string> passwordHash(const std::string& login) = 0;
    virtual void grantAccess(const std::string& login, std::int64_t refCliente, std::int64_t usuarioRef) = 0;
    virtual std::vector<Access> accesses(const std::string& login) = 0;

    // The device the presented token names for this login, or a new one.
    virtual Device device(const std::string& login, const std::string& presentedToken, DateTime now) = 0;

    virtual Session createSession(const std::string& login, std::int64_t refCliente, std::int64_t usuarioRef,
                                  const std::string& tokenHash, DateTime now, std::int64_t deviceRef = 0) = 0;
    virtual std::optional<Session> sessionByToken(const std::string& login, const std::string& tokenHash) = 0;
    virtual std::optional<Session> session(std::int64_t referenciaLogin) = 0;
    virtual void touchSession(std::int64_t referenciaLogin, DateTime now) = 0;
    virtual void registerLogin(std::int64_t referenciaLogin, const std::string& edicao, std::int64_t deviceRef) = 0;
    virtual void recordPasswordReset(const std::string& login, DateTime now) = 0;
};

} // namespace qv::backend
