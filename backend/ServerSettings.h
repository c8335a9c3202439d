#pragma once
#include "platform/Result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::backend {

// The four services, each on its own listening address.
enum class ServiceKind { Adm, Rel, Int, Cnf };
inline constexpr std::array<ServiceKind, 4> kServiceKinds = {ServiceKind::Adm, ServiceKind::Rel, ServiceKind::Int,
                                                             ServiceKind::Cnf};
const char* serviceKindName(ServiceKind kind);

struct ServerSettings {
    std::filesystem::path dataFolder;
    std::string host = "127.0.0.1";
    // Names and addresses the server certificate is made for: those the
    // other stations use to reach this machine.
    std::vector<std::string> certificateNames = {"localhost", "127.0.0.1", "::1"};
    std::array<int, 4> ports = {8443, 8444, 8445, 8446}; // Adm, Rel, Int, Cnf; 0 picks a free port
    std::string basePath = "/api/q7/TSM/";
    // Workers per service and connections per client address, more than a
    // shop's stations use; the handshake and first request head must arrive
    // within headTimeoutMs.
    int threads = 64;
    int connectionsPerAddress = 32;
    int headTimeoutMs = 5000;
    // A kept connection is closed after this long without a request; a
    // request begun waits at most readWaitMs for each piece, and the whole of
    // it (head and body) must be in within requestTimeoutMs; after its first
    // wait a body must keep minBodyBytesPerSecond on average, or it is dropped.
    int idleTimeoutMs = 10000;
    int readWaitMs = 15000;
    int requestTimeoutMs = 60000;
    int minBodyBytesPerSecond = 16 * 1024;
    int writeWaitMs = 30000; // an answer, plus its size at the minimum pace
    // Bodies larger than the first are read only for a login session; none
    // larger than the second (the largest record with its images and files).
    std::size_t preLoginBodyLimit = 64 * 1024;
    std::size_t bodyLimit = 16 * 1024 * 1024;
    bool testMode = false;        // enables the fault-injection resource
    bool logToStderr = false;

    // Service credential of the programs before a login; opens only the
    // resources needed to log in.
    std::string fallbackUser = "suporte@quorvel.com.br";
    std::string fallbackToken = "000000-QUORVELACESSOPRELOGIN000000000";

    int sessionIdleMinutes = 720;  // a session unused this long is over
    int passwordIterations = 100000;
    // Failed logins: free tries per login and per address, then locks that
    // double from the first up to the longest.
    int loginFreeFailures = 5;
    int addressFreeFailures = 20;
    std::int64_t firstLoginLockMs = 1000;
    std::int64_t longestLoginLockMs = 15 * 60'000;
    int jobStepMs = 200;           // pace of the stand-in's server jobs
    int maxPageSize = 1000;
    std::string versaoSistema = "0.1.0";
    std::string prerequisito;      // notice shown after login; empty for none

    std::filesystem::path companiesFolder() const { return dataFolder / "empresas"; }
    std::filesystem::path supportFolder() const { return dataFolder / "arquivos"; }
    std::filesystem::path tlsFolder() const { return dataFolder / "tls"; }
    std::filesystem::path logFolder() const { return dataFolder / "logs"; }
    std::filesystem::path directoryFile() const { return dataFolder / "quorvel.db"; }

    // Reads "servidor.ini" of the data folder when present (section SERVIDOR).
    static Result<ServerSettings> load(const std::filesystem::path& dataFolder);
};

} // namespace qv::backend
