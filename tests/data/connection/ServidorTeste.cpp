#include "tests/data/connection/ServidorTeste.h"

#include "backend/Administration.h"
#include "backend/SqliteDirectory.h"
#include "backend/UserCredentials.h"
#include "data/common/Config.h"
#include "platform/Base64.h"

#include <nlohmann/json.hpp>

namespace qv::test {

void Sessao::publicar() const {
    updateConfig([this](TConfig& c) {
        c.DataBase = login;
        c.Token = token;
        c.RefCliente = refCliente;
        c.ReferenciaLogin = referenciaLogin;
        c.RefUsuario = std::to_string(usuarioRef);
    });
}

void ServidorTeste::SetUp() {
    ligarServidor();
    backend::NewCompany a;
    a.company.cnpjCpf = "11.222.333/0001-81";
    a.company.nome = "Loja da Ana";
    a.adminLogin = "ana@loja.com.br";
    a.adminPassword = "segredo1";
    ASSERT_TRUE(backend::createCompany(*service, a).ok());
    conectar();
    ambiente = std::make_unique<AmbienteDados>(principal);
    ana = entrar("ana@loja.com.br", "segredo1");
    transporte->limpar();
}

void ServidorTeste::ligarServidor() {
    backend::ServerSettings settings;
    settings.dataFolder = dir.path();
    settings.ports = {0, 0, 0, 0};
    settings.threads = 4;
    settings.testMode = true;
    settings.passwordIterations = 1000;
    settings.jobStepMs = 1;
    auto directory = std::make_shared<backend::SqliteDirectory>(settings.directoryFile());
    service = std::make_unique<backend::BackendService>(settings, backend::builtinEntities(), directory);
    tls = backend::ensureTlsMaterial(settings.tlsFolder());
    log = std::make_unique<backend::RequestLog>(std::filesystem::path(), false);
    server = std::make_unique<backend::HttpServer>(*service, tls, *log);
    ASSERT_TRUE(server->start().ok());
}

void ServidorTeste::conectar() {
    ConexaoSettings conexao;
    auto host = [&](backend::ServiceKind k) { return "localhost:" + std::to_string(server->port(k)); };
    conexao.hostPrincipal = host(backend::ServiceKind::Adm);
    conexao.hostRelatorio = host(backend::ServiceKind::Rel);
    conexao.hostIntegracao = host(backend::ServiceKind::Int);
    conexao.hostConfiguracao = host(backend::ServiceKind::Cnf);
    conexao.usuarioServico = service->settings().fallbackUser;
    conexao.tokenServico = service->settings().fallbackToken;
    conexao.tls.caBundle = tls.caCertificate;
    conexao.tls.connectTimeout = std::chrono::seconds(5);
    conexao.tls.readTimeout = std::chrono::seconds(10);
    transporte = std::make_shared<TransporteGravador>(std::make_shared<CurlTransport>(conexao.tls));
    principal = std::make_shared<TDmPrincipal>(conexao, transporte);
}

void ServidorTeste::reiniciarServidor() {
    server->stop();
    service->stop();
    server.reset();
    service.reset();
    ligarServidor();
    conectar();
    setDmPrincipal(principal);
    ana = entrar("ana@loja.com.br", "segredo1");
    transporte->limpar();
}

void ServidorTeste::TearDown() {
    ambiente.reset();
    if (server)
        server->stop();
    if (service)
        service->stop();
}

Sessao ServidorTeste::entrar(const std::string& login, const std::string& senha,
                             const std::string& tokenEquipamento) {
    Sessao s;
    publishConfig(TConfig{});
    updateConfig([&](TConfig& c) {
        c.DataBase = login;
        c.Token = senha;
    });
    auto r = principal->RCAdm().Executar(
        "GET", "Token/usuario=" + login + "&tokenequipamento=" + tokenEquipamento + "&databasecliente=0&");
    EXPECT_EQ(r.status, 200) << r.texto;
    auto row = nlohmann::json::parse(r.texto, nullptr, false);
    if (!row.is_array() || row.empty())
        return s;
    s.login = login;
    s.token = row[0]["token"];
    s.refCliente = row[0]["refCliente"];
    s.referenciaLogin = row[0]["referenciaLogin"];
    s.tokenEquipamento = row[0].value("tokenEquipamento", std::string());
    s.publicar();
    auto user = principal->RCAdm().Executar(
        "GET", "Usuario/excluido=false&login=" + login + "&databasecliente=" + std::to_string(s.refCliente) + "&");
    auto u = nlohmann::json::parse(user.texto, nullptr, false);
    EXPECT_TRUE(u.is_array() && !u.empty()) << user.texto;
    if (u.is_array() && !u.empty())
        s.usuarioRef = u[0]["referencia"];
    s.publicar();
    return s;
}

void ServidorTeste::criarUsuario(const Sessao& admin, const std::string& login, const std::string& senha) {
    admin.publicar();
    nlohmann::ordered_json user = {{"referencia", 0},
                                   {"baseDadosCliente", admin.refCliente},
                                   {"referenciaLocal", 0},
                                   {"referenciaLogin", admin.referenciaLogin},
                                   {"login", login},
                                   {"senha", backend::clientPasswordDigest(senha)},
                                   {"status", "Ativo"}};
    auto r = principal->RCAdm().Executar("PUT", "Usuario", user.dump(4));
    ASSERT_EQ(r.status, 200) << r.texto;
}

void ServidorTeste::inserirProdutos(const Sessao& s, int quantidade) {
    const std::string auth = "Basic " + base64::encode(s.login + ":" + s.token);
    for (int i = 1; i <= quantidade; ++i) {
        nlohmann::ordered_json body = {{"referencia", 0},       {"baseDadosCliente", s.refCliente},
                                       {"referenciaLocal", 0},  {"referenciaLogin", s.referenciaLogin},
                                       {"descricao", "Item " + std::to_string(i)}, {"venda", 1.5},
                                       {"unidade", "UN"},       {"status", "Ativo"}};
        backend::ServiceRequest req{backend::ServiceKind::Adm, "PUT", service->settings().basePath + "Produto", auth,
                                    body.dump()};
        ASSERT_EQ(service->handle(req).status, 200);
    }
}

void ServidorTeste::armar(const std::string& faultJson) {
    // The control resource is open to the service credential.
    TRESTClient controle(std::make_shared<CurlTransport>(TlsOptions{tls.caCertificate}),
                         principal->BaseURL("Adm"), [this] {
                             return Credencial{service->settings().fallbackUser, service->settings().fallbackToken};
                         });
    auto resposta = controle.Executar("POST", "ControleTeste", faultJson);
    ASSERT_EQ(resposta.status, 200) << resposta.texto;
}

std::string ServidorTeste::conexaoParaFilhos(const Sessao& s, const std::string& senha) const {
    auto host = [&](backend::ServiceKind k) { return "localhost:" + std::to_string(server->port(k)); };
    return nlohmann::json{{"adm", host(backend::ServiceKind::Adm)},
                          {"rel", host(backend::ServiceKind::Rel)},
                          {"int", host(backend::ServiceKind::Int)},
                          {"cnf", host(backend::ServiceKind::Cnf)},
                          {"usuarioServico", service->settings().fallbackUser},
                          {"tokenServico", service->settings().fallbackToken},
                          {"caBackEnd", tls.caCertificate.string()},
                          {"login", s.login},
                          {"senha", senha},
                          {"usuarioRef", s.usuarioRef}}
        .dump();
}

} // namespace qv::test
