#include "backend/FilterSeeds.h"
#include "backend/UserCredentials.h"
#include "tests/backend/BackendFixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>

namespace qv::backend::test {
namespace {

using CompanySeedsTest = BackendFixture;

std::set<std::string> members(const nlohmann::ordered_json& rows, const char* name)
{
    std::set<std::string> out;
    for (const auto& r : rows)
        out.insert(r[name].get<std::string>());
    return out;
}

TEST_F(CompanySeedsTest, NewCompanyHasScreensAndSearchFieldsAndOldOnesAreCompleted)
{
    auto ana = login("ana@loja.com.br");
    auto telas = get(ana, "PermissaoFormulario/excluido=false&databasecliente=1&");
    ASSERT_EQ(telas.status, 200) << telas.body;
    auto nomes = members(telas.json(), "nome");
    for (const char* t : {"Departamento", "Usuario", "Produto", "Configuracao"})
        EXPECT_TRUE(nomes.count(t)) << t;
    auto usuario = get(ana, "Filtro/tabela=Usuario&databasecliente=1&");
    ASSERT_EQ(usuario.status, 200) << usuario.body;
    EXPECT_EQ(members(usuario.json(), "descricao"),
              (std::set<std::string>{"Nome", "Email", "Referência", "Data Cadastro", "Situação"}));

    // Seeding again adds nothing; a company that lost rows gets them back.
    auto& store = service->stores().open(ana.refCliente);
    EXPECT_EQ(seedCompany(*service, store), 0);
    const auto* telasEntity = service->registry().byResource("PermissaoFormulario");
    for (const auto& row : telas.json())
        if (row["nome"] == "Usuario")
            store.softDelete(*telasEntity, row["referencia"].get<std::int64_t>(), service->now());
    EXPECT_EQ(seedCompany(*service, store), 1);
    EXPECT_EQ(get(ana, "PermissaoFormulario/excluido=false&databasecliente=1&").json().size(), telas.json().size());
}

TEST_F(CompanySeedsTest, SearchesFollowTheMeaningOfTheirDefinitions)
{
    auto ana = login("ana@loja.com.br");
    for (const char* d : {"Limpeza", "Hortifruti", "Produtos de limpeza pesada"})
        ASSERT_EQ(put(ana, "Departamento", {{"referencia", 0}, {"descricao", d}, {"status", "Ativo"}}).status, 200);
    nlohmann::ordered_json inativo = {{"referencia", 0},
                                      {"login", "caio@loja.com.br"},
                                      {"nome", "Caio"},
                                      {"status", "Inativo"},
                                      {"dataCadastro", "2024-04-15T10:00:00.000Z"},
                                      {"senha", clientPasswordDigest("caixa123")}};
    ASSERT_EQ(put(ana, "Usuario", inativo).status, 200);

    struct Case {
        std::string path;
        std::set<std::string> found; // descricao or login of the rows; empty: "Sem registros!"
        const char* member;
    };
    const Case cases[] = {
        // "String": part of the text, any case.
        {"Departamento/excluido=false&descricao=limp&databasecliente=1&", {"Limpeza", "Produtos de limpeza pesada"},
         "descricao"},
        {"Departamento/excluido=false&descricao=HORTI&databasecliente=1&", {"Hortifruti"}, "descricao"},
        {"Departamento/excluido=false&descricao=bebidas&databasecliente=1&", {}, "descricao"},
        {"Usuario/excluido=false&email=caio&databasecliente=1&", {"caio@loja.com.br"}, "login"},
        // The login read of the programs stays an exact one.
        {"Usuario/excluido=false&login=caio&databasecliente=1&", {}, "login"},
        // "Combo": the caption of the choice, compared as its value.
        {"Usuario/excluido=false&status=Inativo&databasecliente=1&", {"caio@loja.com.br"}, "login"},
        // "DateTime": first and last day, both included.
        {"Usuario/excluido=false&dataCadastroI=2024-04-15&dataCadastroF=2024-04-15&databasecliente=1&",
         {"caio@loja.com.br"}, "login"},
        {"Usuario/excluido=false&dataCadastroI=2024-04-16&dataCadastroF=2024-05-01&databasecliente=1&", {}, "login"},
    };
    for (const auto& c : cases) {
        auto r = get(ana, c.path);
        ASSERT_EQ(r.status, 200) << c.path << " " << r.body;
        if (c.found.empty())
            EXPECT_EQ(r.body, "\"Sem registros!\"") << c.path;
        else
            EXPECT_EQ(members(r.json(), c.member), c.found) << c.path;
    }
}

TEST_F(CompanySeedsTest, UnknownFiltersAndMalformedPathsAreRefusedNotAnsweredWithEveryRow)
{
    auto ana = login("ana@loja.com.br");
    ASSERT_EQ(put(ana, "Departamento", {{"referencia", 0}, {"descricao", "Limpeza"}}).status, 200);
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"Departamento/nomeErrado=x&databasecliente=1&", "Erro! Filtro desconhecido para Departamento: nomeerrado"},
        {"Departamento/2", "Erro! Endereço mal formado: \"2\" não é um filtro nome=valor"},
        {"Departamento?descricao=x",
         "Erro! Endereço mal formado: os filtros vão no último segmento, como nome=valor&, não depois de \"?\""},
        {"Usuario/excluido=false&dataCadastroI=15!@04!@2024&dataCadastroF=2024-04-15&databasecliente=1&",
         "Erro! Filtro inválido: datacadastroi"},
    };
    for (const auto& c : cases) {
        auto r = get(ana, c.path);
        EXPECT_EQ(r.status, 400) << c.path << " " << r.body;
        EXPECT_EQ(r.json(), c.message) << c.path;
    }
}

TEST_F(CompanySeedsTest, CompanyEnvironmentOption)
{
    struct Case {
        const char* option;
        bool ok;
        bool teste;
    };
    for (const Case& c : {Case{"", true, true}, Case{"teste", true, true}, Case{"PRODUCAO", true, false},
                          Case{"homologacao", false, false}}) {
        auto r = companyEnvironment(c.option);
        ASSERT_EQ(r.ok(), c.ok) << c.option;
        if (c.ok)
            EXPECT_EQ(*r, c.teste) << c.option;
        else
            EXPECT_EQ(r.error().message, "--ambiente: informe teste ou producao");
    }
}

TEST_F(CompanySeedsTest, TheUsersScreenMayAddALoginOfAnotherCompany)
{
    auto bia = login("bia@outra.com.br");
    // The screen's check lets the login through; a login of this company is still taken.
    auto livre = del(bia, "ValidarEmailUsuario/0/ana@loja.com.br/" + bia.db());
    EXPECT_EQ(livre.status, 200) << livre.body;
    EXPECT_EQ(del(bia, "ValidarEmailUsuario/0/bia@outra.com.br/" + bia.db()).status, 500);
}

TEST_F(CompanySeedsTest, ASecondCompanyForALoginThatKnowsItsPassword)
{
    NewCompany filial;
    filial.company.cnpjCpf = "11.444.777/0001-61";
    filial.company.nome = "Filial da Ana";
    filial.adminLogin = "ana@loja.com.br";
    filial.adminPassword = "segredo1";
    auto created = createCompany(*service, filial);
    ASSERT_TRUE(created.ok()) << created.error().message;
    auto r = request("GET", "Token/usuario=ana@loja.com.br&tokenequipamento=&databasecliente=0&", "ana@loja.com.br",
                     "segredo1");
    ASSERT_EQ(r.status, 200) << r.body;
    ASSERT_EQ(r.json().size(), 2u);
    EXPECT_EQ(r.json()[1]["nome"], "Filial da Ana");
    // The password stays the one the login had.
    EXPECT_EQ(request("GET", "Token/usuario=ana@loja.com.br&tokenequipamento=&databasecliente=0&",
                      "ana@loja.com.br", "outra123")
                  .status,
              401);
}

// scripts/run always asks for the demo: a folder whose company was made first
// with criar-empresa gets none and is told so, never an empty login.
TEST_F(CompanySeedsTest, TheDemoCompanyOnlyInAnEmptyDataFolder)
{
    const DemoStart sem = ensureDemo(*service);
    EXPECT_FALSE(sem.exists);
    EXPECT_EQ(sem.message,
              "Sem empresa de demonstração: esta pasta de dados já tem empresas; entre com o login de uma delas.");
    EXPECT_EQ(service->directory().companies().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "demo.ini"));

    qv::test::TempDir vazia;
    ServerSettings settings;
    settings.dataFolder = vazia.path();
    settings.passwordIterations = 1000;
    BackendService nova(settings, builtinEntities(), std::make_shared<SqliteDirectory>(settings.directoryFile()),
                        clock);
    const DemoStart demo = ensureDemo(nova);
    EXPECT_TRUE(demo.exists);
    const std::string primeira = demo.message;
    EXPECT_THAT(primeira, ::testing::MatchesRegex("Login de demonstração: demo@quorvel\\.com\\.br  senha: [0-9a-f]{12}"));
    EXPECT_EQ(ensureDemo(nova).message, primeira) << "the same demo at every start";
    EXPECT_EQ(nova.directory().companies().size(), 1u);
    EXPECT_EQ(std::filesystem::status(vazia.path() / "demo.ini").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A party is saved under a customer type: the demo has "Cliente" and
    // "Fornecedor", once, and a demo folder that lost them gets them back.
    auto& demoStore = nova.stores().open(nova.directory().companies().front().refCliente);
    const auto* tipos = nova.registry().byTable("tipocliente");
    ASSERT_NE(tipos, nullptr);
    auto descricoes = [&] {
        EntityQuery q;
        q.excludeDeleted = true;
        std::vector<std::string> d;
        for (const auto& row : demoStore.query(*tipos, q))
            d.push_back(nlohmann::json::parse(row.document).value("descricao", ""));
        return d;
    };
    EXPECT_EQ(descricoes(), (std::vector<std::string>{"Cliente", "Fornecedor"}));
    EntityQuery todas;
    todas.excludeDeleted = true;
    for (const auto& row : demoStore.query(*tipos, todas))
        demoStore.softDelete(*tipos, row.referencia, nova.now());
    EXPECT_TRUE(descricoes().empty());
    ensureDemo(nova);
    EXPECT_EQ(descricoes(), (std::vector<std::string>{"Cliente", "Fornecedor"}));
}

} // namespace
} // namespace qv::backend::test
