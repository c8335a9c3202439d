#pragma once
#include "backend/Administration.h"
#include "backend/BackendService.h"
#include "backend/HttpServer.h"
#include "backend/RequestLog.h"
#include "backend/SqliteDirectory.h"
#include "backend/TlsMaterial.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace qv::backend::test {

// A list as the service writes it: the objects it owns under "listHelper".
inline nlohmann::ordered_json list(std::vector<nlohmann::ordered_json> items) {
    return nlohmann::ordered_json{{"ownsObjects", true}, {"listHelper", std::move(items)}};
}

struct HttpReply {
    int status = 0; // 0: no answer (transport failure)
    std::string body;
    std::string contentType;
    nlohmann::ordered_json json() const { return nlohmann::ordered_json::parse(body); }
};

struct LoginSession {
    std::string login;
    std::string token;
    std::int64_t refCliente = 0;
    std::int64_t referenciaLogin = 0;
    std::int64_t usuarioRef = 0;
    std::string tokenEquipamento; // the station's device token the server gave or took
    std::string db() const { return std::to_string(refCliente); }
};

// A real server on ephemeral loopback ports, in test mode, with two companies:
// 1 ("ana@loja.com.br") and 2 ("bia@outra.com.br"), both with password "segredo1".
class BackendFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets a test change the server's settings before it starts.
    virtual void adjust(ServerSettings&) {}

    HttpReply request(const std::string& method, const std::string& path, const std::string& user,
                      const std::string& password, const std::string& body = {},
                      ServiceKind kind = ServiceKind::Adm);
    HttpReply get(const LoginSession& s, const std::string& path, ServiceKind kind = ServiceKind::Adm)
    {
        return request("GET", path, s.login, s.token, {}, kind);
    }
    HttpReply put(const LoginSession& s, const std::string& path, const nlohmann::ordered_json& body)
    {
        return request("PUT", path, s.login, s.token, body.dump(4));
    }
    HttpReply post(const LoginSession& s, const std::string& path, const nlohmann::ordered_json& body)
    {
        return request("POST", path, s.login, s.token, body.dump(4));
    }
    HttpReply del(const LoginSession& s, const std::string& path)
    {
        return request("DELETE", path, s.login, s.token);
    }
    HttpReply fallbackGet(const std::string& path)
    {
        return request("GET", path, service->settings().fallbackUser, service->settings().fallbackToken);
    }
    // Token query with the password, then the user row for the user reference.
    // A station presents the device token it was given before (empty: a new one).
    LoginSession login(const std::string& email, const std::string& password = "segredo1",
                       const std::string& tokenEquipamento = {});
    void arm(const nlohmann::json& fault);
    // A product body as the programs send it.
    nlohmann::ordered_json product(const LoginSession& s, const std::string& descricao, int referenciaLocal = 0);

    qv::test::TempDir dir;
    std::shared_ptr<FixedClock> clock; // the service's clock; tests move it
    std::unique_ptr<BackendService> service;
    std::unique_ptr<RequestLog> log;
    std::unique_ptr<HttpServer> server;
    TlsFiles tls;
    int readTimeoutMs = 10000;
};

} // namespace qv::backend::test
