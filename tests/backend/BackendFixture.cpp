#include "tests/backend/BackendFixture.h"

#include <httplib.h>

namespace qv::backend::test {

void BackendFixture::SetUp()
{
    ServerSettings settings;
    settings.dataFolder = dir.path();
    settings.ports = {0, 0, 0, 0};
    settings.threads = 2;
    settings.testMode = true;
    settings.passwordIterations = 1000;
    settings.jobStepMs = 1;
    adjust(settings);
    auto directory = std::make_shared<SqliteDirectory>(settings.directoryFile());
    clock = std::make_shared<FixedClock>(SystemClock().now());
    service = std::make_unique<BackendService>(settings, builtinEntities(), directory, clock);
    tls = ensureTlsMaterial(settings.tlsFolder());
    log = std::make_unique<RequestLog>(settings.logFolder() / "requisicoes.log", false);
    server = std::make_unique<HttpServer>(*service, tls, *log);
    ASSERT_TRUE(server->start().ok());

    NewCompany a;
    a.company.cnpjCpf = "11.222.333/0001-81";
    a.company.nome = "Loja da Ana";
    a.adminLogin = "ana@loja.com.br";
    a.adminPassword = "segredo1";
    ASSERT_TRUE(createCompany(*service, a).ok());
    NewCompany b = a;
    b.company.cnpjCpf = "123.456.789-09";
    b.company.nome = "Outra Loja";
    b.adminLogin = "bia@outra.com.br";
    ASSERT_TRUE(createCompany(*service, b).ok());
}

void BackendFixture::TearDown()
{
    if (server)
        server->stop();
    if (service)
        service->stop();
}

HttpReply BackendFixture::request(const std::string& method, const std::string& path, const std::string& user,
                                  const std::string& password, const std::string& body, ServiceKind kind)
{
    httplib::SSLClient client("localhost", server->port(kind));
    client.set_ca_cert_path(tls.caCertificate.c_str());
    client.enable_server_certificate_verification(true);
    client.set_url_encode(false);
    client.set_tcp_nodelay(true);
    client.set_basic_auth(user.c_str(), password.c_str());
    std::string full = service->settings().basePath + path;
    client.set_read_timeout(readTimeoutMs / 1000, (readTimeoutMs % 1000) * 1000);
    auto r = method == "GET"    ? client.Get(full.c_str())
             : method == "PUT"  ? client.Put(full.c_str(), body, "application/json")
             : method == "POST" ? client.Post(full.c_str(), body, "application/json")
                                : client.Delete(full.c_str());
    if (!r)
        return {};
    return {r->status, r->body, r->get_header_value("Content-Type")};
}

LoginSession BackendFixture::login(const std::string& email, const std::string& password,
                                   const std::string& tokenEquipamento)
{
    LoginSession s;
    auto r = request("GET", "Token/usuario=" + email + "&tokenequipamento=" + tokenEquipamento + "&databasecliente=0&",
                     email, password);
    EXPECT_EQ(r.status, 200) << r.body;
    if (r.status != 200)
        return s;
    auto row = r.json().at(0);
    s.login = email;
    s.token = row["token"];
    s.refCliente = row["refCliente"];
    s.referenciaLogin = row["referenciaLogin"];
    s.tokenEquipamento = row["tokenEquipamento"];
    auto user = get(s, "Usuario/excluido=false&login=" + email + "&databasecliente=" + s.db() + "&");
    EXPECT_EQ(user.status, 200) << user.body;
    s.usuarioRef = user.json().at(0)["referencia"];
    return s;
}

void BackendFixture::arm(const nlohmann::json& fault)
{
    auto r = request("POST", "ControleTeste", service->settings().fallbackUser, service->settings().fallbackToken,
                     fault.dump());
    ASSERT_EQ(r.status, 200) << r.body;
}

nlohmann::ordered_json BackendFixture::product(const LoginSession& s, const std::string& descricao,
                                               int referenciaLocal)
{
    return {{"referencia", 0},      {"baseDadosCliente", s.refCliente}, {"referenciaLocal", referenciaLocal},
            {"referenciaLogin", s.referenciaLogin}, {"descricao", descricao},    {"venda", 12.5},
            {"unidade", "UN"},      {"status", "Ativo"},                {"dataCadastro", "2024-04-10T13:45:00.000Z"}};
}

} // namespace qv::backend::test
