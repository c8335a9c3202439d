#include "backend/Crypto.h"
#include "platform/Base64.h"
#include "tests/backend/BackendFixture.h"

#include <fstream>
#include <thread>

namespace qv::backend::test {
namespace {

using ServicesTest = BackendFixture;

TEST_F(ServicesTest, JobAdvancesItsProcessToCompletion)
{
    auto ana = login("ana@loja.com.br");
    auto start = get(ana, "AtualizaTabelas/&databasecliente=1&", ServiceKind::Cnf);
    ASSERT_EQ(start.status, 200) << start.body;
    auto row = start.json().at(0);
    EXPECT_EQ(row["percentual"], 0);
    std::string poll = "Processo/id=" + std::to_string(row["referencia"].get<int>()) + "&databasecliente=1&";
    nlohmann::ordered_json now;
    for (int i = 0; i < 2000; ++i) {
        now = get(ana, poll).json().at(0);
        if (now["percentual"] == 100)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(now["percentual"], 100);
    EXPECT_EQ(now["conteudo"], "Tabelas atualizadas");
    EXPECT_EQ(now["descricao"], "Atualização de tabelas");
}

TEST_F(ServicesTest, RepeatedJobStartAnswersTheRunningProcess)
{
    service->stop(); // the runner takes no more steps, so the first job stays running
    auto ana = login("ana@loja.com.br");
    auto a = get(ana, "RecalcularEstoqueProcesso/&databasecliente=1&", ServiceKind::Cnf).json().at(0);
    auto b = get(ana, "RecalcularEstoqueProcesso/&databasecliente=1&", ServiceKind::Cnf).json().at(0);
    EXPECT_EQ(a["referencia"], b["referencia"]);
}

TEST_F(ServicesTest, VersionRecordsAndServerDate)
{
    auto ana = login("ana@loja.com.br");
    EXPECT_EQ(get(ana, "VersaoSistema/Lm@Info!Versao@90", ServiceKind::Cnf).json(),
              nlohmann::ordered_json::parse(R"([{"versao":"0.1.0"}])"));
    EXPECT_EQ(get(ana, "VersaoSistema/Lm@Info!Prerequisito$1").json(),
              nlohmann::ordered_json::parse(R"([{"prerequisito":""}])"));
    EXPECT_EQ(get(ana, "VersaoSistema/Lm@Info!Prerequisito$2").status, 403);
    auto date = fallbackGet("getDateServer");
    EXPECT_EQ(date.body.substr(0, 10), service->now().toBrazilianDate());
}

TEST_F(ServicesTest, SupportFilesWithDigestCheck)
{
    auto ana = login("ana@loja.com.br");
    std::filesystem::create_directories(service->settings().supportFolder() / "1");
    std::ofstream(service->settings().supportFolder() / "Boleto.fr3") << "comum";
    std::ofstream(service->settings().supportFolder() / "1" / "Logomarca.jpg") << "logo da ana";

    auto missing = get(ana, "AtualizaArquivo/Boleto.fr3/0/1/", ServiceKind::Cnf);
    ASSERT_EQ(missing.status, 200);
    EXPECT_EQ(missing.json()["arquivo"], base64::encode("comum"));
    EXPECT_EQ(missing.json()["nomeArquivo"], "Boleto.fr3");
    auto current = get(ana, "AtualizaArquivo/Boleto.fr3/0/1/" + crypto::md5UpperHex("comum"), ServiceKind::Cnf);
    EXPECT_EQ(current.json()["arquivo"], "");
    EXPECT_EQ(get(ana, "AtualizaArquivo/Logomarca.jpg/0/1/x").json()["arquivo"], base64::encode("logo da ana"));

    EXPECT_EQ(get(ana, "AtualizaArquivo/Nada.fr3/0/1/").status, 404);
    EXPECT_EQ(get(ana, "AtualizaArquivo/..%2Fquorvel.db/0/1/").status, 400);
    EXPECT_EQ(get(ana, "AtualizaArquivo/.hidden/0/1/").status, 400);
    EXPECT_EQ(get(ana, "AtualizaArquivo/Boleto.fr3/0/2/").status, 403);
}

TEST_F(ServicesTest, PasswordResetAnswersAlikeForAnyAddress)
{
    for (const char* email : {"ana@loja.com.br", "ninguem@nada.com"}) {
        auto r = request("POST", std::string("ResetarSenha/") + email, service->settings().fallbackUser,
                         service->settings().fallbackToken);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.json(), "OK");
    }
    EXPECT_EQ(request("POST", "ResetarSenha/semarroba", service->settings().fallbackUser,
                      service->settings().fallbackToken)
                  .status,
              500);
}

TEST_F(ServicesTest, FilterDefinitionsAndOptions)
{
    auto ana = login("ana@loja.com.br");
    // Definitions are server data: seeded in the store, not written by the programs.
    auto& store = service->stores().open(1);
    auto seed = [&](const char* table, const nlohmann::json& doc) {
        store.insert(*service->registry().byTable(table), doc.dump(), 0, {}, service->now());
    };
    // A screen the company seeds carry no definitions for, so only this row answers.
    seed("Filtro", {{"tabela", "Comanda"}, {"descricao", "Descrição"}, {"tipo", "String"}, {"numeroFiltro", 1}});
    seed("OpcaoFiltro", {{"funcao", "UF"}, {"opcao", "SC"}});
    seed("OpcaoFiltro", {{"funcao", "UF"}, {"opcao", "PR"}});
    seed("OpcaoFiltro", {{"funcao", "Cidade"}, {"restricao", "SC"}, {"opcao", "Lages"}});
    EXPECT_EQ(put(ana, "Filtro", {{"tabela", "x"}}).status, 405);
    EXPECT_EQ(put(ana, "Token", {{"token", "x"}}).status, 405);

    for (const char* path : {"Filtro/tabela=Comanda&databasecliente=1&", "Filtro/Comanda&databasecliente=1&"}) {
        auto rows = get(ana, path).json();
        ASSERT_EQ(rows.size(), 1u) << path;
        EXPECT_EQ(rows[0]["descricao"], "Descrição");
        EXPECT_EQ(rows[0]["numeroFiltro"], 1);
    }
    EXPECT_EQ(get(ana, "Filtro/tabela=Cheque&databasecliente=1&").body, "\"Sem registros!\"");
    auto uf = get(ana, "funcaoOpcaoFiltro/funcaoopcao=UF&databasecliente=1").json();
    ASSERT_EQ(uf.size(), 2u);
    EXPECT_EQ(uf[0]["opcao"], "SC");
    auto cities = get(ana, "opcaoFiltro/funcao=Cidade&restricao=SC&databasecliente=1").json();
    ASSERT_EQ(cities.size(), 1u);
    EXPECT_EQ(cities[0]["opcao"], "Lages");
}

TEST_F(ServicesTest, ControlResourceMakesTheNextRepliesFail)
{
    auto ana = login("ana@loja.com.br");
    const std::string path = "Produto/excluido=false&databasecliente=1&";

    arm({{"modo", "status500"}, {"vezes", 2}, {"recurso", "Produto"}});
    EXPECT_EQ(get(ana, "Configuracao/").status, 200); // another resource is not hit
    EXPECT_EQ(get(ana, path).status, 500);
    EXPECT_EQ(get(ana, path).status, 500);
    EXPECT_EQ(get(ana, path).status, 200);

    arm({{"modo", "desconectar"}});
    EXPECT_EQ(get(ana, path).status, 0);

    arm({{"modo", "sendoAlterado"}});
    EXPECT_EQ(get(ana, path).body, "Registro Sendo alterado por outro usuário.");

    arm({{"modo", "erro"}, {"servico", "Cnf"}});
    EXPECT_EQ(get(ana, path).status, 200); // armed for the configuration service only
    auto err = get(ana, path, ServiceKind::Cnf);
    EXPECT_EQ(err.json()["error"], "Falha simulada");

    // A reply held back longer than the client waits is a time-out.
    arm({{"modo", "atraso"}, {"atrasoMs", 600}});
    readTimeoutMs = 100;
    EXPECT_EQ(get(ana, path).status, 0);
    readTimeoutMs = 10000;

    arm({{"modo", "status500"}, {"vezes", 5}});
    arm({{"modo", "limpar"}});
    EXPECT_EQ(get(ana, path).status, 200);
}

} // namespace
} // namespace qv::backend::test
