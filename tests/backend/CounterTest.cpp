#include "tests/backend/BackendFixture.h"

#include <vector>

// Order pads, recipe and dismembering lines, card receivables and cheques as
// the counter screens and the checkout reach them.
namespace qv::backend::test {
namespace {

using Json = nlohmann::ordered_json;

class CounterTest : public BackendFixture {
protected:
    Json rows(const LoginSession& s, const std::string& path)
    {
        auto r = get(s, path + "&databasecliente=" + s.db() + "&");
        EXPECT_EQ(r.status, 200) << path << ": " << r.body;
        if (r.body == "\"Sem registros!\"")
            return Json::array();
        return r.json();
    }
    std::int64_t insert(const LoginSession& s, const std::string& resource, Json body)
    {
        body["baseDadosCliente"] = s.refCliente;
        auto r = put(s, resource, body);
        EXPECT_EQ(r.status, 200) << resource << ": " << r.body;
        return r.status == 200 ? r.json()["referencia"].get<std::int64_t>() : 0;
    }
    std::int64_t seed(const LoginSession& s, const char* table, const Json& doc)
    {
        return service->stores()
            .open(s.refCliente)
            .insert(*service->registry().byTable(table), doc.dump(), 0, {}, service->now())
            .referencia;
    }
};

TEST_F(CounterTest, OpenPadLinesAreReadByNumberAndLeaveThePadWhenASaleTakesThem)
{
    auto ana = login("ana@loja.com.br");
    auto linha = [](int pad, int produto) {
        return Json{{"numero_Comanda", pad}, {"produto_Ref", produto}, {"quantidade", 2.5}, {"venda", 4.9},
                    {"status_Item", true},    {"descricao_Item", "Pão"}};
    };
    const auto a = insert(ana, "Comanda", linha(7, 10));
    insert(ana, "Comanda", linha(7, 11));
    insert(ana, "Comanda", linha(8, 10));
    // The entry screen's empty list, the administration list and the record editor's import.
    EXPECT_TRUE(rows(ana, "Comanda/status=true&numero_comanda=0").empty());
    EXPECT_EQ(rows(ana, "Comanda/status=true&").size(), 3u);
    auto pad = rows(ana, "Comanda/status=true&status=1&numero_comanda=7");
    ASSERT_EQ(pad.size(), 2u);
    EXPECT_DOUBLE_EQ(pad[0]["quantidade"].get<double>(), 2.5);

    Json parcela = {{"valor", 12.25}, {"valorTotal", 12.25}, {"numeroParcela", 1}, {"tipoRegistro", "C"},
                    {"modeloRegistro", "IT"}, {"referencia", 0}};
    Json item = {{"produto_Ref", 10}, {"quantidade", 2.5}, {"comanda_Ref", a}, {"referencia", 0}};
    insert(ana, "RegistroCompleto",
           {{"listaClassregistro", list({parcela})}, {"listaClassregistroItem", list({item})}, {"referenciaLocal", 0}});
    pad = rows(ana, "Comanda/status=true&status=1&numero_comanda=7");
    ASSERT_EQ(pad.size(), 1u);
    EXPECT_EQ(pad[0]["produto_Ref"], 11);
}

TEST_F(CounterTest, RecipeAndDismemberingLinesAreReadByTheirDefinition)
{
    auto ana = login("ana@loja.com.br");
    auto receita = insert(ana, "ReceitaCompleto",
                          {{"listaClassReceita", list({{{"descricao", "Bolo"}, {"rendimento", 8}}})},
                           {"listaClassReceitaItem", list({{{"produto_Ref", 3}, {"quantidade", 0.5}},
                                                           {{"produto_Ref", 4}, {"quantidade", 2}}})}});
    insert(ana, "ReceitaCompleto",
           {{"listaClassReceita", list({{{"descricao", "Pão"}}})},
            {"listaClassReceitaItem", list({{{"produto_Ref", 5}, {"quantidade", 1}}})}});
    EXPECT_EQ(rows(ana, "ReceitaItem/excluido=false&codreceita=" + std::to_string(receita)).size(), 2u);
    auto d = insert(ana, "DesmembramentoCompleto",
                    {{"listaClassDesmembramento", list({{{"descricao", "Boi"}, {"produto_Custo", 5}}})},
                     {"listaClassDesmembramentoItem", list({{{"produto_Ref", 6}, {"percentual", 60}},
                                                            {{"produto_Ref", 7}, {"percentual", 40}}})}});
    auto linhas = rows(ana, "DesmembramentoItem/excluido=false&coddesmembramento=" + std::to_string(d));
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_DOUBLE_EQ(linhas[0]["percentual"].get<double>(), 60);
}

TEST_F(CounterTest, DefinitionLinesCarryTheirProductsCostAndTheRunWritesItBack)
{
    auto ana = login("ana@loja.com.br");
    auto boi = seed(ana, "produto", {{"descricao", "Boi"}, {"custo", 5}, {"venda", 9}, {"iCMS_ST_Ret", 10}});
    auto picanha = seed(ana, "produto", {{"descricao", "Picanha"}, {"custo", 2}, {"venda", 8}, {"estoque", 3}});
    auto farinha = seed(ana, "produto", {{"descricao", "Farinha"}, {"custo", 4}, {"venda", 6}});
    auto d = insert(ana, "DesmembramentoCompleto",
                    {{"listaClassDesmembramento", list({{{"descricao", "Boi"}, {"produto_Ref", boi}}})},
                     {"listaClassDesmembramentoItem", list({{{"produto_Ref", picanha}, {"percentual", 100}}})}});
    auto def = rows(ana, "Desmembramento/excluido=false&id=" + std::to_string(d));
    ASSERT_EQ(def.size(), 1u);
    EXPECT_DOUBLE_EQ(def[0]["produto_Custo"].get<double>(), 5);
    EXPECT_DOUBLE_EQ(def[0]["iCMS_ST_Ret"].get<double>(), 10);
    auto linhas = rows(ana, "DesmembramentoItem/excluido=false&coddesmembramento=" + std::to_string(d));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_DOUBLE_EQ(linhas[0]["custo"].get<double>(), 2);
    EXPECT_DOUBLE_EQ(linhas[0]["venda"].get<double>(), 8);
    auto r = insert(ana, "ReceitaCompleto",
                    {{"listaClassReceita", list({{{"descricao", "Pão"}, {"rendimento", 4}}})},
                     {"listaClassReceitaItem", list({{{"produto_Ref", farinha}, {"quantidade", 1}}})}});
    auto ingredientes = rows(ana, "ReceitaItem/excluido=false&codreceita=" + std::to_string(r));
    ASSERT_EQ(ingredientes.size(), 1u);
    EXPECT_DOUBLE_EQ(ingredientes[0]["custo"].get<double>(), 4);

    // The split item's new cost and retained ST; its stock and name stay.
    Json custo = {{"referencia", picanha}, {"custo", 5.5556}, {"iCMS_ST_Ret", 6}, {"descricao", ""}, {"estoque", 0}};
    EXPECT_EQ(post(ana, "ProdutoAlterarCusto", custo).status, 200);
    auto p = rows(ana, "Produto/excluido=false&id=" + std::to_string(picanha));
    ASSERT_EQ(p.size(), 1u);
    EXPECT_DOUBLE_EQ(p[0]["custo"].get<double>(), 5.5556);
    EXPECT_DOUBLE_EQ(p[0]["iCMS_ST_Ret"].get<double>(), 6);
    EXPECT_EQ(p[0]["descricao"], "Picanha");
    EXPECT_DOUBLE_EQ(p[0]["estoque"].get<double>(), 3);
}

TEST_F(CounterTest, CardReceivablesOfAGroupAreListedMarkedWithTheirFeeAndSettledOnce)
{
    auto ana = login("ana@loja.com.br");
    auto grupo = seed(ana, "GrupoFechamento", {{"descricao", "Cielo"}, {"taxaAdm", 3}, {"banco_Ref", 4}});
    auto credito = seed(ana, "tipodocumento", {{"descricao", "Crédito"}, {"grupoFechamento_Ref", grupo}});
    auto dinheiro = seed(ana, "tipodocumento", {{"descricao", "Dinheiro"}});
    auto parcela = [&](double valor, std::int64_t tipo, const char* dia, const char* kind = "C") {
        return seed(ana, "registro",
                    {{"valor", valor}, {"tipoRegistro", kind}, {"tipoDocumento_Ref", tipo}, {"executado", "Não"},
                     {"numeroParcela", 1}, {"dataCadastro", std::string(dia) + "T12:00:00.000Z"},
                     {"vencimento", std::string(dia) + "T12:00:00.000Z"}});
    };
    auto cem = parcela(100, credito, "2025-03-10");
    parcela(50, credito, "2025-03-12");
    parcela(70, dinheiro, "2025-03-10");
    parcela(80, credito, "2025-03-10", "D");

    const std::string base = "FechamentoCartao/excluido=false&id=" + std::to_string(grupo);
    auto abertos = rows(ana, base);
    ASSERT_EQ(abertos.size(), 2u);
    EXPECT_DOUBLE_EQ(abertos[0]["valor"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(abertos[0]["taxaCartao"].get<double>(), 3);
    EXPECT_DOUBLE_EQ(abertos[1]["taxaCartao"].get<double>(), 1.5);
    EXPECT_EQ(abertos[0]["marcado"], true);
    EXPECT_EQ(rows(ana, base + "&emissaoi=2025-03-11&emissaof=2025-03-31").size(), 1u);
    EXPECT_TRUE(rows(ana, "FechamentoCartao/excluido=false&id=0").empty());

    const std::string settle =
        "FechamentoCartaoExecutar/" + std::to_string(cem) + "/" + std::to_string(ana.usuarioRef) + "/" + ana.db();
    EXPECT_EQ(get(ana, settle).status, 200);
    EXPECT_EQ(get(ana, settle).status, 200); // a retry finds it paid
    abertos = rows(ana, base);
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_DOUBLE_EQ(abertos[0]["valor"].get<double>(), 50);
    auto pago = rows(ana, "Registro/excluido=false&id=" + std::to_string(cem));
    ASSERT_EQ(pago.size(), 1u);
    EXPECT_EQ(pago[0]["executado"], "Sim");
    EXPECT_EQ(pago[0]["banco_Ref"], 4);
}

TEST_F(CounterTest, ChequesAreExecutedAndRecoveredAsSimAndNao)
{
    auto ana = login("ana@loja.com.br");
    auto cheque = insert(ana, "Cheque", {{"agencia", "123"}, {"valor", 10}, {"executado", "Não"}});
    const std::string id = std::to_string(cheque) + "/" + ana.db();
    EXPECT_EQ(post(ana, "ExecutarCheque/" + id, Json::object()).status, 200);
    EXPECT_EQ(rows(ana, "Cheque/excluido=false&id=" + std::to_string(cheque))[0]["executado"], "Sim");
    EXPECT_EQ(post(ana, "RecuperarCheque/" + id, Json::object()).status, 200);
    EXPECT_EQ(rows(ana, "Cheque/excluido=false&id=" + std::to_string(cheque))[0]["executado"], "Não");
}

} // namespace
} // namespace qv::backend::test
