#pragma once
#include "platform/Result.h"

#include <array>
#include <filesystem>
#include <string>

namespace qv::backend {

// The four services, each on its own listening address.
enum class ServiceKind { Adm, Rel, Int, Cnf };
inline constexpr std::array<ServiceKind, 4> kServiceKinds = {ServiceKind::Adm, ServiceKind::Rel, ServiceKind::Int,
                                                             ServiceKind::Cnf};
const char* serviceKindName(ServiceKind kind);

struct ServerSettings {
    std::filesystem::path dataFolder;
    std::string host = "127.0.0.1";
    std::array<int, 4> ports = {8443, 8444, 8445, 8446}; // Adm, Rel, Int, Cnf; 0 picks a free port
    std::string basePath = "/api/q7/TSM/";
    int threads = 8;
    bool testMode = false;        // enables the fault-injection resource
    bool logToStderr = false;

    // Service credential of the programs before a login; opens only the
    // resources needed to log in.
    std::string fallbackUser = "suporte@quorvel.com.br";
    std::string fallbackToken = "000000-QUORVELACESSOPRELOGIN000000000";

    int sessionIdleMinutes = 720;  // a session unused this long is over
    int passwordIterations = 100000;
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
