#include "backend/LoginThrottle.h"
#include "backend/UserCredentials.h"
#include "platform/Base64.h"
#include "tests/backend/BackendFixture.h"
#include "tests/backend/RawTls.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace qv::backend::test {
namespace {

using HardeningTest = BackendFixture;

TEST_F(HardeningTest, DeeplyNestedBodyIsRefusedAndTheServerGoesOn)
{
    auto ana = login("ana@loja.com.br");
    std::string deep(50000, '[');
    deep += std::string(50000, ']');
    for (const std::string& body : {"{\"descricao\":\"x\",\"baseDadosCliente\":" + deep + "}",
                                    "{\"descricao\":" + deep + "}"}) {
        auto r = request("PUT", "Produto", ana.login, ana.token, body);
        EXPECT_EQ(r.status, 400);
        EXPECT_NE(r.body.find("níveis"), std::string::npos) << r.body;
    }
    EXPECT_EQ(put(ana, "Produto", product(ana, "depois")).status, 200);
}

TEST_F(HardeningTest, FieldSizesAndTestControlNumbersAreChecked)
{
    auto ana = login("ana@loja.com.br");
    auto p = product(ana, std::string(200000, 'x'));
    auto r = put(ana, "Produto", p);
    EXPECT_EQ(r.status, 400);
    EXPECT_NE(r.json()["error"].get<std::string>().find("descricao"), std::string::npos);
    EXPECT_EQ(get(ana, "Produto/&databasecliente=1&").body, "\"Sem registros!\"");

    auto bad = request("POST", "ControleTeste", service->settings().fallbackUser,
                       service->settings().fallbackToken, R"({"modo":"status500","vezes":"muitas"})");
    EXPECT_EQ(bad.status, 400);
}

TEST_F(HardeningTest, OnlyAnAdministratorChangesOtherUsers)
{
    auto ana = login("ana@loja.com.br");
    nlohmann::ordered_json caio = {{"referencia", 0},          {"baseDadosCliente", ana.refCliente},
                                   {"login", "caio@loja.com.br"}, {"senha", clientPasswordDigest("caixa123")},
                                   {"status", "Ativo"},         {"administrador", false}};
    ASSERT_EQ(put(ana, "Usuario", caio).status, 200);
    auto c = login("caio@loja.com.br", "caixa123");

    nlohmann::ordered_json takeOver = {{"referencia", ana.usuarioRef}, {"baseDadosCliente", 1},
                                       {"login", "ana@loja.com.br"}, {"senha", clientPasswordDigest("tomada1")}};
    EXPECT_EQ(put(c, "Usuario", takeOver).status, 403);
    EXPECT_EQ(put(c, "Usuario", {{"referencia", 0}, {"baseDadosCliente", 1}, {"login", "novo@loja.com.br"}}).status,
              403);
    EXPECT_EQ(put(c, "Usuario", {{"referencia", c.usuarioRef}, {"baseDadosCliente", 1}, {"administrador", true}})
                  .status,
              403);
    EXPECT_EQ(put(c, "PermissaoUsuario", {{"referencia", 0}, {"baseDadosCliente", 1}, {"usuario_Ref", c.usuarioRef}})
                  .status,
              403);
    EXPECT_EQ(del(c, "Usuario/" + std::to_string(ana.usuarioRef) + "/1").status, 403);
    EXPECT_EQ(request("GET", "Token/usuario=ana@loja.com.br&tokenequipamento=&databasecliente=0&", ana.login,
                      "tomada1").status,
              401);
    // Its own password it may change; the administrator may change anyone's.
    EXPECT_EQ(put(c, "Usuario", {{"referencia", c.usuarioRef}, {"baseDadosCliente", 1},
                                 {"login", "caio@loja.com.br"}, {"senha", clientPasswordDigest("caixa456")}})
                  .status,
              200);
    login("caio@loja.com.br", "caixa456");
    EXPECT_EQ(put(ana, "Usuario", {{"referencia", c.usuarioRef}, {"baseDadosCliente", 1},
                                   {"login", "caio@loja.com.br"}, {"senha", clientPasswordDigest("caixa789")}})
                  .status,
              200);
    login("caio@loja.com.br", "caixa789");
}

TEST_F(HardeningTest, UserReadsShowOnlyTheOwnDigest)
{
    auto ana = login("ana@loja.com.br");
    ASSERT_EQ(put(ana, "Usuario", {{"referencia", 0}, {"baseDadosCliente", 1}, {"login", "caio@loja.com.br"},
                                   {"senha", clientPasswordDigest("caixa123")}})
                  .status,
              200);
    auto c = login("caio@loja.com.br", "caixa123");
    for (const auto& reader : {ana, c}) {
        auto rows = get(reader, "Usuario/excluido=false&databasecliente=1&").json();
        ASSERT_EQ(rows.size(), 2u);
        for (const auto& row : rows)
            EXPECT_EQ(row["senha"].get<std::string>().empty(), row["referencia"] != reader.usuarioRef)
                << reader.login << " reads " << row["login"];
    }
    // The users screen saves a row as read: without the digest, which stays.
    auto row = get(ana, "Usuario/id=" + std::to_string(c.usuarioRef) + "&databasecliente=1&").json().at(0);
    row["baseDadosCliente"] = 1;
    row["nome"] = "Caio";
    ASSERT_EQ(put(ana, "Usuario", row).status, 200);
    auto own = get(c, "Usuario/id=" + std::to_string(c.usuarioRef) + "&databasecliente=1&").json().at(0);
    EXPECT_EQ(own["senha"], clientPasswordDigest("caixa123"));
    EXPECT_EQ(own["nome"], "Caio");
}

TEST_F(HardeningTest, RepeatedWrongPasswordsLockTheLoginForAWhile)
{
    const std::string token = "Token/usuario=ana@loja.com.br&tokenequipamento=&databasecliente=0&";
    for (int i = 0; i < service->settings().loginFreeFailures; ++i)
        EXPECT_EQ(request("GET", token, "ana@loja.com.br", "errada").status, 401);
    EXPECT_EQ(request("GET", token, "ana@loja.com.br", "errada").status, 401); // starts the lock
    auto locked = request("GET", token, "ana@loja.com.br", "segredo1");
    EXPECT_EQ(locked.status, 429);
    EXPECT_NE(locked.body.find("Tente novamente"), std::string::npos) << locked.body;
    // Another login from the same address is not locked yet.
    login("bia@outra.com.br");

    clock->advanceMs(service->settings().firstLoginLockMs + 1);
    login("ana@loja.com.br");
    std::ifstream in(service->settings().logFolder() / "requisicoes.log");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("login bloqueado até"), std::string::npos);
}

TEST(LoginThrottle, ParallelChecksCountAsFailuresToCome)
{
    LoginThrottle t({3, 100, 1000, 8000});
    DateTime now = DateTime::fromMilliseconds(1'000'000);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(t.admit("Ana", "10.0.0.1", now)) << i;
    EXPECT_TRUE(t.admit("ana", "10.0.0.1", now)); // three checks of this login are running there
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(t.failed("ana", "10.0.0.1", now));
    EXPECT_FALSE(t.admit("ana", "10.0.0.1", now));
    auto until = t.failed("ana", "10.0.0.1", now); // the fourth failure locks for the first time
    ASSERT_TRUE(until);
    EXPECT_EQ(until->milliseconds() - now.milliseconds(), 1000);
    EXPECT_TRUE(t.admit("ana", "10.0.0.1", now));
    now = DateTime::fromMilliseconds(now.milliseconds() + 1000);
    EXPECT_FALSE(t.admit("ana", "10.0.0.1", now));
    EXPECT_EQ(t.failed("ana", "10.0.0.1", now)->milliseconds() - now.milliseconds(), 2000); // doubles
    now = DateTime::fromMilliseconds(now.milliseconds() + 2000);
    EXPECT_FALSE(t.admit("ana", "10.0.0.1", now));
    t.succeeded("ana", "10.0.0.1");
    EXPECT_FALSE(t.admit("ana", "10.0.0.1", now));
    t.abandoned("ana", "10.0.0.1");
}

class LoginTimingTest : public BackendFixture {
protected:
    void adjust(ServerSettings& s) override
    {
        s.passwordIterations = 20000;
        s.loginFreeFailures = s.addressFreeFailures = 1000; // the samples must not lock
    }
    double fastestMs(const std::string& login)
    {
        ServiceRequest r{ServiceKind::Adm, "GET",
                         service->settings().basePath + "Token/usuario=" + login + "&tokenequipamento=&",
                         "Basic " + base64::encode(login + ":errada"), {}, "10.0.0.1"};
        double best = 1e9;
        for (int i = 0; i < 8; ++i) {
            auto started = std::chrono::steady_clock::now();
            EXPECT_EQ(service->handle(r).status, 401);
            best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                                      .count());
        }
        return best;
    }
};

// The check itself dominates: an unknown login costs the same hash. Without
// it an unknown login took a fiftieth of the time; the bound leaves room for a
// loaded machine.
TEST_F(LoginTimingTest, UnknownAndKnownLoginsTakeAlike)
{
    double known = fastestMs("ana@loja.com.br");
    double unknown = fastestMs("ninguem@loja.com.br");
    EXPECT_GT(unknown, known * 0.3) << known << " ms against " << unknown << " ms";
}

TEST_F(HardeningTest, CertificateNamesComeFromTheSettingAndDataFilesAreTheOwners)
{
    auto folder = dir.path() / "outro-tls";
    auto names = [&](const std::vector<std::string>& wanted) {
        auto files = ensureTlsMaterial(folder, wanted);
        std::unique_ptr<FILE, decltype(&fclose)> f(fopen(files.serverCertificate.c_str(), "r"), fclose);
        std::unique_ptr<X509, decltype(&X509_free)> cert(PEM_read_X509(f.get(), nullptr, nullptr, nullptr), X509_free);
        return std::pair{X509_check_host(cert.get(), "caixa.loja.local", 0, 0, nullptr) == 1,
                         X509_check_ip_asc(cert.get(), "192.168.0.10", 0) == 1};
    };
    EXPECT_EQ(names({"localhost", "127.0.0.1"}), std::pair(false, false));
    EXPECT_EQ(names({"caixa.loja.local", "192.168.0.10"}), std::pair(true, true)); // made again for the new names
    EXPECT_THROW(ensureTlsMaterial(folder, {"a,DNS:evil"}), std::runtime_error);

    for (const auto& file : {service->settings().directoryFile(), service->settings().companiesFolder() / "empresa_1.db"}) {
        auto perms = std::filesystem::status(file).permissions();
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << file;
    }
}

TEST_F(HardeningTest, SecondServerOnTakenPortsRefusesToStart)
{
    ServerSettings taken = service->settings();
    for (auto kind : kServiceKinds)
        taken.ports[static_cast<std::size_t>(kind)] = server->port(kind);
    BackendService other(taken, builtinEntities(), std::make_shared<SqliteDirectory>(taken.directoryFile()));
    HttpServer second(other, tls, *log);
    auto started = second.start();
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().message.find("em uso"), std::string::npos) << started.error().message;
}

TEST_F(HardeningTest, LargeBodyBeforeLoginIsRefusedUnread)
{
    std::string head = "POST " + service->settings().basePath +
                       "ResetarSenha/a@b.com HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                       "Content-Length: 50000000\r\n\r\n";
    auto reply = sendHead(server->port(ServiceKind::Adm), head);
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 413") << reply;
    auto ana = login("ana@loja.com.br");
    // A session may send a real record's worth.
    auto p = product(ana, "grande");
    p["observacao"] = std::string(200000, 'o');
    EXPECT_EQ(put(ana, "Produto", p).status, 200);
}

// Eight idle connections: enough workers (the default) or the head deadline
// on a server with four workers leaves room for a real request.
class SlowClientTest : public BackendFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void adjust(ServerSettings& s) override
    {
        s.threads = GetParam().first;
        s.headTimeoutMs = GetParam().second;
    }
};

TEST_P(SlowClientTest, IdleConnectionsDoNotHoldAService)
{
    auto ana = login("ana@loja.com.br");
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 8; ++i)
        idle.push_back(std::make_unique<RawSocket>(server->port(ServiceKind::Adm)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(get(ana, "Configuracao/&databasecliente=1&").status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

INSTANTIATE_TEST_SUITE_P(Workers, SlowClientTest,
                         ::testing::Values(std::pair{ServerSettings{}.threads, ServerSettings{}.headTimeoutMs},
                                           std::pair{4, 300}));

class AddressLimitTest : public BackendFixture {
protected:
    void adjust(ServerSettings& s) override
    {
        s.threads = 8;
        s.connectionsPerAddress = 3;
    }
};

TEST_F(AddressLimitTest, OneAddressHoldsOnlyItsShareOfConnections)
{
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 3; ++i)
        idle.push_back(std::make_unique<RawSocket>(server->port(ServiceKind::Adm)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(fallbackGet("getDateServer").status, 0); // the fourth is closed at once
    idle.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(fallbackGet("getDateServer").status, 200);
}

} // namespace
} // namespace qv::backend::test
