#include "backend/ResourcePath.h"
#include "platform/Base64.h"
#include "tests/backend/BackendFixture.h"

#include <chrono>
#include <thread>
#include <vector>

namespace qv::backend::test {
namespace {

using EntityActionsTest = BackendFixture;

struct Pedido {
    const char* metodo;
    std::string caminho;
    nlohmann::ordered_json corpo;
    ServiceKind servico = ServiceKind::Adm;
};

nlohmann::ordered_json lista(nlohmann::ordered_json itens) {
    return {{"ownsObjects", true}, {"listHelper", std::move(itens)}};
}

// Every kind of resource the entity modules reach, naming company 2 (or a
// user of it) while logged in to company 1.
TEST_F(EntityActionsTest, AnotherCompanysReferencesAreRefusedForEachKindOfResource) {
    auto ana = login("ana@loja.com.br");
    auto bia = login("bia@outra.com.br");
    const auto* produto = service->registry().byTable("produto");
    auto own =
        service->stores().open(ana.refCliente).insert(*produto, R"({"descricao":"A"})", 0, {}, service->now());
    const std::string id = std::to_string(own.referencia);
    const std::string outra = bia.db();
    nlohmann::ordered_json corpoOutra = {{"referencia", 0}, {"baseDadosCliente", bia.refCliente}};
    nlohmann::ordered_json mestreOutra = {
        {"baseDadosCliente", ana.refCliente},
        {"listaClassEmpresa", lista({{{"razaoSocial", "X"}, {"baseDadosCliente", 0}}})},
        {"listaClassEmpresaEndereco", lista({{{"cidade", "Lages"}, {"baseDadosCliente", bia.refCliente}}})}};
    nlohmann::ordered_json direitosOutra = {
        {"baseDadosCliente", ana.refCliente},
        {"listaClassPermissaoUsuario",
         lista({{{"usuario_Ref", bia.usuarioRef + 1000}, {"formulario_Ref", 1}}})}};
    const std::vector<Pedido> pedidos = {
        {"GET", "Departamento/excluido=false&&databasecliente=" + outra + "&", {}},
        {"PUT", "Departamento", corpoOutra},
        {"POST", "Produto", corpoOutra},
        {"DELETE", "Produto/" + id + "/" + outra, {}},
        {"PUT",
         "ClienteCompleto",
         {{"baseDadosCliente", bia.refCliente}, {"listaClassEmpresa", lista({{}})}}},
        {"POST", "ClienteCompleto", mestreOutra},
        {"POST", "PermissaoUsuarioCompleto", direitosOutra},
        {"PUT", "ProdutoImportarPlanilha", corpoOutra},
        {"POST", "ProdutoAlterarCusto", corpoOutra},
        {"GET", "CopiarProduto/" + id + "/" + outra, {}},
        {"GET", "ProdutoUltimasVendas/" + id + "/" + outra, {}},
        {"GET", "ProdutoEstoquePorData/data=2024-01-01&databasecliente=" + outra, {}},
        {"GET", "ProdutoExportarPlanilha/" + outra, {}},
        {"GET", "KitProdutoVerificaLancamento/1/" + outra, {}},
        {"DELETE", "ApagarListaCompra/" + outra, {}},
        {"GET", "EmpresaRegistrosReceber/1/" + outra, {}},
        {"GET", "ConsultaFrete/cidade=Lages&databasecliente=" + outra + "&", {}},
        {"GET", "CheckListBairros/" + outra, {}},
        {"GET", "CadastrarBairrosAusentes/" + outra, {}},
        {"POST", "ExecutarOrcamento/1/" + outra, {}},
        {"POST", "ExecutarCheque/1/" + outra, {}},
        {"GET", "ReceitaAtualizarCusto/" + id + "/" + outra + "/100", {}},
        {"DELETE", "VendasLogAlertaOk/1/" + outra, {}},
        {"GET", "FechamentoCartaoExecutar/1/" + std::to_string(bia.usuarioRef + 1000) + "/" + ana.db(), {}},
        {"DELETE", "ValidarEmailUsuario/1/novo@loja.com.br/" + outra, {}},
        {"GET", "RelatorioReferencia/Pedido/" + outra, {}, ServiceKind::Rel},
        {"POST", "EmitirRelatorio", corpoOutra, ServiceKind::Rel},
        {"GET", "AtualizaArquivo/RELATORIO/1/" + outra + "/1_1", {}, ServiceKind::Rel},
    };
    for (const auto& p : pedidos) {
        SCOPED_TRACE(std::string(p.metodo) + " " + p.caminho);
        auto r = request(p.metodo, p.caminho, ana.login, ana.token, p.corpo.is_null() ? "" : p.corpo.dump(4),
                         p.servico);
        EXPECT_EQ(r.status, 403) << r.body;
    }
    // Nothing of company 1 changed on the way.
    auto back = get(ana, "Produto/id=" + id + "&databasecliente=" + ana.db() + "&");
    ASSERT_EQ(back.status, 200);
    EXPECT_EQ(back.json()[0]["descricao"], "A");
}

TEST_F(EntityActionsTest, FilterValuesAreDataAndUnknownOrdersAreDropped) {
    auto ana = login("ana@loja.com.br");
    const auto* mapa = service->registry().byTable("notafiscal_refprodcli");
    auto& store = service->stores().open(ana.refCliente);
    store.insert(*mapa, R"({"empresa_Ref":4,"codProdutoNf":"A-1"})", 0, {}, service->now());
    auto r = get(ana, "NotaFiscalRefProdCli/empresaref=4&codprodutonf=" +
                          encodeFilterValue("A$menos_1' OR '1'='1") + "&databasecliente=1&");
    EXPECT_EQ(r.body, "\"Sem registros!\"");
    r = get(ana, "NotaFiscalRefProdCli/empresaref=4&codprodutonf=A$menos_1&order=" +
                     encodeFilterValue("referencia;DROP TABLE x") + "&databasecliente=1&");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json().size(), 1u);
}

TEST_F(EntityActionsTest, RetriedImportRunsOnce) {
    auto ana = login("ana@loja.com.br");
    nlohmann::ordered_json lote = {
        {"referencia", 0},
        {"baseDadosCliente", ana.refCliente},
        {"referenciaLocal", 9},
        {"referenciaLogin", ana.referenciaLogin},
        {"listaClassImportaTabela", lista({{{"descricao", "ARROZ"}}, {{"descricao", "SAL"}}})}};
    auto first = put(ana, "ProdutoImportarPlanilha", lote);
    auto again = put(ana, "ProdutoImportarPlanilha", lote);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json()["referencia"], again.json()["referencia"]);
}

TEST_F(EntityActionsTest, RetriedCopyMakesOneCopy) {
    auto ana = login("ana@loja.com.br");
    auto r = put(ana, "Produto", product(ana, "FERRO"));
    const std::string src = std::to_string(r.json()["referencia"].get<std::int64_t>());
    auto first = get(ana, "CopiarProduto/" + src + "/" + ana.db());
    auto again = get(ana, "CopiarProduto/" + src + "/" + ana.db());
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json()["referencia"], again.json()["referencia"]);
    auto rows = get(ana, "Produto/excluido=false&databasecliente=" + ana.db() + "&").json();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["descricao"], "FERRO");
    EXPECT_FALSE(rows[1].contains("copiaDe"));
}

TEST_F(EntityActionsTest, MasterAndDetailsStandOrFallTogether) {
    auto ana = login("ana@loja.com.br");
    auto empresa = [&](const char* razao, nlohmann::ordered_json endereco, std::int64_t ref) {
        return nlohmann::ordered_json{{"baseDadosCliente", ana.refCliente},
                                      {"listaClassEmpresa", lista({{{"referencia", ref}, {"razaoSocial", razao}}})},
                                      {"listaClassEmpresaEndereco", lista({std::move(endereco)})}};
    };
    auto a = put(ana, "ClienteCompleto", empresa("A", {{"cidade", "Lages"}}, 0)).json()["referencia"].get<std::int64_t>();
    auto b = put(ana, "ClienteCompleto", empresa("B", {{"cidade", "Urupema"}}, 0)).json()["referencia"].get<std::int64_t>();
    auto enderecoDeB = get(ana, "Endereco/empresa_Ref=" + std::to_string(b) + "&databasecliente=1&").json()[0];

    // A's save naming B's address is refused, and A keeps its name.
    auto r = post(ana, "ClienteCompleto", empresa("A2", {{"referencia", enderecoDeB["referencia"]}, {"cidade", "X"}}, a));
    EXPECT_EQ(r.status, 404) << r.body;
    auto back = get(ana, "Cliente/id=" + std::to_string(a) + "&databasecliente=1&").json()[0];
    EXPECT_EQ(back["razaoSocial"], "A");
    auto still = get(ana, "Endereco/id=" + std::to_string(enderecoDeB["referencia"].get<std::int64_t>()) +
                              "&databasecliente=1&")
                     .json()[0];
    EXPECT_EQ(still["cidade"], "Urupema");
}

// The programs send a city by name: its IBGE code, which the NF-e needs,
// comes from the municipality list; a code sent is kept.
TEST_F(EntityActionsTest, AnAddressGetsTheIbgeCodeOfItsCity) {
    auto ana = login("ana@loja.com.br");
    const struct {
        const char* cidade;
        const char* estado;
        const char* enviado;
        const char* guardado;
    } casos[] = {{"São Paulo", "SP", "", "3550308"},
                 {"sao paulo", "sp", "0", "3550308"},
                 {"Campinas", "SP", "3509502", "3509502"},
                 {"Lages", "SP", "", ""}, // not in that state
                 {"Cidade Nenhuma", "SC", "", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cidade);
        nlohmann::ordered_json corpo{
            {"baseDadosCliente", ana.refCliente},
            {"listaClassEmpresa", lista({{{"referencia", 0}, {"razaoSocial", "Cliente"}}})},
            {"listaClassEmpresaEndereco",
             lista({{{"cidade", c.cidade}, {"estado", c.estado}, {"cod_Munic", c.enviado}}})}};
        auto r = put(ana, "ClienteCompleto", corpo);
        ASSERT_EQ(r.status, 200) << r.body;
        const auto ref = r.json()["referencia"].get<std::int64_t>();
        auto e = get(ana, "Endereco/empresa_Ref=" + std::to_string(ref) + "&databasecliente=1&").json()[0];
        EXPECT_EQ(e.value("cod_Munic", ""), c.guardado) << e.dump();
        if (*c.guardado)
            EXPECT_EQ(e.value("cod_Uf", ""), std::string(c.guardado).substr(0, 2));
    }
}

TEST_F(EntityActionsTest, ReportsLeaveSecretsOut) {
    auto ana = login("ana@loja.com.br");
    auto def = put(ana, "Relatorio", {{"baseDadosCliente", ana.refCliente}, {"descricao", "Usuários"}});
    auto proc = put(ana, "Processo", {{"baseDadosCliente", ana.refCliente}, {"descricao", "R"}});
    const auto d = def.json()["referencia"].get<std::int64_t>();
    const auto p = proc.json()["referencia"].get<std::int64_t>();
    nlohmann::ordered_json pedido = {{"baseDadosCliente", ana.refCliente},
                                     {"referencia_Ref", d},
                                     {"processo_Ref", p},
                                     {"versao", "1_1"},
                                     {"listaClassEmitirRelatorioTabela", lista({{{"tabela", "usuario"}}})}};
    auto r = request("POST", "EmitirRelatorio", ana.login, ana.token, pedido.dump(), ServiceKind::Rel);
    ASSERT_EQ(r.status, 200) << r.body;
    HttpReply arquivo;
    for (int i = 0; i < 500; ++i) {
        arquivo = get(ana, "AtualizaArquivo/RELATORIO/" + std::to_string(d) + "/" + ana.db() + "/1_1", ServiceKind::Rel);
        if (arquivo.status == 200)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(arquivo.status, 200) << arquivo.body;
    auto texto = base64::decode(arquivo.json()["arquivo"].get<std::string>());
    ASSERT_TRUE(texto);
    EXPECT_NE(texto->find("ana@loja.com.br"), std::string::npos);
    EXPECT_EQ(texto->find("senha"), std::string::npos);
}

TEST_F(EntityActionsTest, ItemsSoldToACustomerAreAnsweredNotUnknown)
{
    auto ana = login("ana@loja.com.br");
    auto r = get(ana, "ClienteItensVendidos/empresaref=3&databasecliente=1&");
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, "\"Sem registros!\"");
    EXPECT_EQ(get(ana, "ClienteItensVendidos/empresaref=3&databasecliente=2&").status, 403);
}

} // namespace
} // namespace qv::backend::test
