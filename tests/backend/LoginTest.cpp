#include "backend/UserCredentials.h"
#include "tests/backend/BackendFixture.h"

#include <fstream>

namespace qv::backend::test {
namespace {

using LoginTest = BackendFixture;

TEST_F(LoginTest, WrongPasswordGetsNoToken)
{
    for (const char* password : {"errada", "", "SEGREDO1"}) {
        auto r = request("GET", "Token/usuario=ana@loja.com.br&tokenequipamento=&databasecliente=0&",
                         "ana@loja.com.br", password);
        EXPECT_EQ(r.status, 401) << password;
        EXPECT_EQ(r.body.find("token"), std::string::npos);
        EXPECT_EQ(r.json(), "Erro! Usuário ou senha inválidos");
    }
    // The fallback credential proves no password either.
    auto r = fallbackGet("Token/usuario=ana@loja.com.br&tokenequipamento=&databasecliente=0&");
    EXPECT_EQ(r.status, 401);
}

TEST_F(LoginTest, TokenQueryListsTheCompanyAndKeepsTheDevice)
{
    auto r = request("GET", "Token/usuario=ana@loja.com.br&tokenequipamento=&databasecliente=0&", "ana@loja.com.br",
                     "segredo1");
    ASSERT_EQ(r.status, 200) << r.body;
    auto rows = r.json();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["cnpjCpf"], "11222333000181");
    EXPECT_EQ(rows[0]["nome"], "Loja da Ana");
    EXPECT_EQ(rows[0]["refCliente"], 1);
    EXPECT_EQ(rows[0]["token"].get<std::string>().size(), 64u);
    std::string device = rows[0]["tokenEquipamento"];
    int deviceRef = rows[0]["tokenEquipamentoRef"];

    auto again = request("GET", "Token/usuario=ana@loja.com.br&tokenequipamento=" + device + "&databasecliente=0&",
                         "ana@loja.com.br", "segredo1");
    auto row = again.json()[0];
    EXPECT_EQ(row["tokenEquipamento"], device);
    EXPECT_EQ(row["tokenEquipamentoRef"], deviceRef);
    EXPECT_NE(row["token"], rows[0]["token"]);
    EXPECT_NE(row["referenciaLogin"], rows[0]["referenciaLogin"]);

    // Asking for another login's companies with one's own password is refused.
    auto other = request("GET", "Token/usuario=bia@outra.com.br&tokenequipamento=&databasecliente=0&",
                         "ana@loja.com.br", "segredo1");
    EXPECT_EQ(other.status, 403);
}

// A station that kept the device token of an earlier back end (a reinstall)
// logs in and is given a new one.
TEST_F(LoginTest, UnknownDeviceTokenGetsANewDevice)
{
    auto r = request("GET", "Token/usuario=ana@loja.com.br&tokenequipamento=" + std::string(48, 'a') +
                                "&databasecliente=0&",
                     "ana@loja.com.br", "segredo1");
    ASSERT_EQ(r.status, 200) << r.body;
    auto row = r.json()[0];
    EXPECT_NE(row["tokenEquipamento"], std::string(48, 'a'));
    EXPECT_GT(row["tokenEquipamentoRef"].get<int>(), 0);
}

TEST_F(LoginTest, FallbackCredentialOpensOnlyPreLoginResources)
{
    EXPECT_EQ(fallbackGet("getDateServer").status, 200);
    EXPECT_EQ(fallbackGet("VersaoSistema/Lm@Info!Versao@90").status, 200);
    for (const char* path : {"Produto/excluido=false&databasecliente=1&", "Configuracao/&databasecliente=1&",
                             "LiberarRegistroTodos/1/1/0"}) {
        auto r = fallbackGet(path);
        EXPECT_EQ(r.status, 401) << path;
        EXPECT_EQ(r.json(), "Erro! Acesso não permitido antes do login") << path;
    }
    EXPECT_EQ(request("GET", "Produto/", "ana@loja.com.br", "qualquer").status, 401);
    EXPECT_EQ(request("GET", "Produto/", "", "").status, 401);
}

TEST_F(LoginTest, ForeignCompanyReferencesAreRefused)
{
    auto ana = login("ana@loja.com.br");
    auto bia = login("bia@outra.com.br");
    ASSERT_EQ(bia.refCliente, 2);
    auto read = get(ana, "Produto/excluido=false&databasecliente=2&");
    EXPECT_EQ(read.status, 403);
    EXPECT_EQ(read.json(), "Erro! Acesso negado a esta base de dados");

    auto body = product(ana, "Arroz");
    body["baseDadosCliente"] = 2;
    auto write = put(ana, "Produto", body);
    EXPECT_EQ(write.status, 403);
    EXPECT_EQ(write.json()["error"], "Acesso negado a esta base de dados");

    EXPECT_EQ(del(ana, "Produto/1/2").status, 403);
    EXPECT_EQ(get(ana, "LiberarRegistroTodos/" + std::to_string(ana.usuarioRef) + "/2/0").status, 403);
    EXPECT_EQ(get(ana, "LiberarRegistroTodos/999/1/0").status, 403);
    EXPECT_EQ(get(ana, "SetarLogin/" + std::to_string(ana.usuarioRef) + "/1/" +
                           std::to_string(bia.referenciaLogin) + "/QV/1").status,
              403);
    EXPECT_EQ(get(ana, "SetarLogin/" + std::to_string(ana.usuarioRef) + "/1/" +
                           std::to_string(ana.referenciaLogin) + "/QV/1").json(),
              "OK");
    // A session token of one login is no use under another login name.
    EXPECT_EQ(request("GET", "Produto/", "bia@outra.com.br", ana.token).status, 401);
}

TEST_F(LoginTest, UserSavedThroughTheUsersScreenCanLogIn)
{
    auto ana = login("ana@loja.com.br");
    nlohmann::ordered_json user = {{"referencia", 0},
                                   {"baseDadosCliente", ana.refCliente},
                                   {"referenciaLocal", 0},
                                   {"referenciaLogin", ana.referenciaLogin},
                                   {"login", "caio@loja.com.br"},
                                   {"senha", clientPasswordDigest("caixa123")},
                                   {"status", "Ativo"}};
    ASSERT_EQ(put(ana, "Usuario", user).status, 200);
    auto caio = login("caio@loja.com.br", "caixa123");
    EXPECT_EQ(caio.refCliente, 1);
    // A company cannot take over a login that belongs to another company.
    user["login"] = "bia@outra.com.br";
    user["senha"] = clientPasswordDigest("tomada1");
    auto taken = put(ana, "Usuario", user);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.json()["error"],
              "O login bia@outra.com.br já é usado em outra empresa: digite como senha a que ele já usa");
    EXPECT_EQ(request("GET", "Token/usuario=bia@outra.com.br&tokenequipamento=&databasecliente=0&",
                      "bia@outra.com.br", "tomada1").status,
              401);
    // With the password the login has, it becomes a user of this company too:
    // one login, two companies to choose from.
    user["senha"] = clientPasswordDigest("segredo1");
    ASSERT_EQ(put(ana, "Usuario", user).status, 200);
    auto both = request("GET", "Token/usuario=bia@outra.com.br&tokenequipamento=&databasecliente=0&",
                        "bia@outra.com.br", "segredo1");
    ASSERT_EQ(both.status, 200) << both.body;
    ASSERT_EQ(both.json().size(), 2u);
    EXPECT_EQ(both.json()[0]["refCliente"], 1);
    EXPECT_EQ(both.json()[1]["refCliente"], 2);
}

TEST_F(LoginTest, RequestLogHoldsNoSecrets)
{
    auto ana = login("ana@loja.com.br");
    get(ana, "Configuracao/&databasecliente=1&");
    std::ifstream in(service->settings().logFolder() / "requisicoes.log");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("Configuracao"), std::string::npos);
    EXPECT_EQ(all.find(ana.token), std::string::npos);
    EXPECT_EQ(all.find("segredo1"), std::string::npos);
}

TEST_F(LoginTest, UntrustedCertificateIsRefusedByAVerifyingClient)
{
    // The server's certificate is for localhost/127.0.0.1 and signed by the
    // local CA; without that CA a verifying client must not connect.
    qv::test::TempDir other;
    auto otherTls = ensureTlsMaterial(other.path());
    std::swap(tls.caCertificate, otherTls.caCertificate);
    EXPECT_EQ(fallbackGet("getDateServer").status, 0);
    std::swap(tls.caCertificate, otherTls.caCertificate);
    EXPECT_EQ(fallbackGet("getDateServer").status, 200);
}

} // namespace
} // namespace qv::backend::test

namespace qv::backend::test {
namespace {

TEST_F(LoginTest, AdministrationRefusesIncompleteCompanies)
{
    struct Case {
        const char* cnpj;
        const char* login;
        const char* password;
        const char* message;
    };
    const Case cases[] = {
        {"11222333000181", "sem-arroba", "segredo1", "O login do primeiro usuário deve ser um e-mail"},
        {"11222333000181", "novo@loja.com.br", "curta", "A senha do primeiro usuário deve ter ao menos 6 caracteres"},
        {"123", "novo@loja.com.br", "segredo1", "Informe o CNPJ ou CPF da empresa (11 ou 14 dígitos)"},
        {"11222333000181", "ana@loja.com.br", "outra123",
         "Este login já pertence a outra empresa e a senha não confere: informe a senha dele para dar-lhe acesso "
         "também à nova empresa"},
        {"11.222.333/0001-82", "novo@loja.com.br", "segredo1", "CNPJ inválido: confira os dígitos"},
        {"111.111.111-11", "novo@loja.com.br", "segredo1", "CPF inválido: confira os dígitos"},
    };
    for (const auto& c : cases) {
        NewCompany req;
        req.company.cnpjCpf = c.cnpj;
        req.company.nome = "Nova";
        req.adminLogin = c.login;
        req.adminPassword = c.password;
        auto r = createCompany(*service, req);
        ASSERT_FALSE(r.ok()) << c.login;
        EXPECT_EQ(r.error().message, c.message);
    }
    EXPECT_EQ(service->directory().companies().size(), 2u);
}

} // namespace
} // namespace qv::backend::test
