#pragma once
#include "backend/ReadConnections.h"
#include "backend/Storage.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace qv {
class SqliteDatabase;
}

namespace qv::backend {

using qv::SqliteDatabase;

// Companies, logins, devices and sessions in the server's own SQLite file.
// Secrets are kept only as salted hashes (passwords) or SHA-256 (tokens).
class SqliteDirectory final : public Directory {
public:
    explicit SqliteDirectory(const std::filesystem::path& file);
    ~SqliteDirectory() override;

    std::int64_t createCompany(const Company& company) override;
    std::optional<Company> company(std::int64_t refCliente) override;
    std::vector<Company> companies() override;

    void setPasswordHash(const std::string& login, const std::string& hash) override;
    std::optional<std::string> passwordHash(const std::string& login) override;
    void grantAccess(const std::string& login, std::int64_t refCliente, std::int64_t usuarioRef) override;
    std::vector<Access> accesses(const std::string& login) override;

    Device device(const std::string& login, const std::string& presentedToken, DateTime now) override;

    Session createSession(const std::string& login, std::int64_t refCliente, std::int64_t usuarioRef,
                          const std::string& tokenHash, DateTime now, std::int64_t deviceRef = 0) override;
    std::optional<Session> sessionByToken(const std::string& login, const std::string& tokenHash) override;
    std::optional<Session> session(std::int64_t referenciaLogin) override;
    void touchSession(std::int64_t referenciaLogin, DateTime now) override;
    void registerLogin(std::int64_t referenciaLogin, const std::string& edicao, std::int64_t deviceRef) override;
    void recordPasswordReset(const std::string& login, DateTime now) override;

private:
    std::mutex mutex_;
    std::unique_ptr<SqliteDatabase> db_;
    ReadConnections sessionReaders_; // closed before the writing connection
};

} // namespace qv::backend
