#include "backend/ResourcePath.h"
#include "tests/backend/BackendFixture.h"

#include <set>
#include <thread>
#include <vector>

namespace qv::backend::test {
namespace {

using EntityTest = BackendFixture;

std::int64_t insertedRef(const HttpReply& r)
{
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json()["referencia"].get<std::int64_t>();
}

TEST_F(EntityTest, PagingGivesThreePagesThenSemRegistros)
{
    auto ana = login("ana@loja.com.br");
    // Filled through the store: the reads are what is shown here.
    const auto* produto = service->registry().byTable("produto");
    auto& store = service->stores().open(ana.refCliente);
    for (int i = 1; i <= 450; ++i)
        store.insert(*produto, nlohmann::json{{"descricao", "Item " + std::to_string(i)}}.dump(), 0, {}, service->now());
    std::vector<std::size_t> sizes;
    for (int page = 1; page <= 4; ++page) {
        auto r = get(ana, "Produto/excluido=false&&databasecliente=1&&PaginacaoPaginaAtual=" + std::to_string(page) +
                              "&PaginacaoNumeroRegistros=200");
        ASSERT_EQ(r.status, 200);
        if (page == 4) {
            EXPECT_EQ(r.body, "\"Sem registros!\"");
            break;
        }
        auto rows = r.json();
        sizes.push_back(rows.size());
        EXPECT_EQ(rows.front()["descricao"], "Item " + std::to_string((page - 1) * 200 + 1));
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{200, 200, 50}));
}

TEST_F(EntityTest, ProductNamedFerroSavesAndReadsBack)
{
    auto ana = login("ana@loja.com.br");
    auto r = put(ana, "Produto", product(ana, "FERRO"));
    EXPECT_EQ(r.body.find("ERRO"), std::string::npos); // the reply never echoes the data
    auto ref = insertedRef(r);
    auto back = get(ana, "Produto/id=" + std::to_string(ref) + "&databasecliente=1&");
    ASSERT_EQ(back.status, 200);
    auto row = back.json().at(0);
    EXPECT_EQ(row["referencia"], ref);
    EXPECT_EQ(row["descricao"], "FERRO");
    EXPECT_EQ(row["venda"], 12.5);
    EXPECT_EQ(row["dataCadastro"], "2024-04-10T13:45:00.000Z");
    // Every catalog member is answered, with the lower-case first letter.
    EXPECT_TRUE(row.contains("codigoBarras"));
    EXPECT_TRUE(row.contains("cst_Icms"));
    EXPECT_EQ(row["estoque"], 0.0);
}

TEST_F(EntityTest, RetriedInsertDoesNotDuplicate)
{
    auto ana = login("ana@loja.com.br");
    auto first = insertedRef(put(ana, "Produto", product(ana, "Feijão", 3)));
    auto retry = insertedRef(put(ana, "Produto", product(ana, "Feijão", 3)));
    EXPECT_EQ(first, retry);
    // The same local number from another login session is another record.
    auto again = login("ana@loja.com.br");
    EXPECT_NE(insertedRef(put(again, "Produto", product(again, "Feijão", 3))), first);
    // Without a local number every insert is new.
    EXPECT_NE(insertedRef(put(ana, "Produto", product(ana, "Feijão"))), insertedRef(put(ana, "Produto", product(ana, "Feijão"))));
    auto rows = get(ana, "Produto/descricao=" + encodeFilterValue("Feijão") + "&databasecliente=1&").json();
    EXPECT_EQ(rows.size(), 4u);
}

TEST_F(EntityTest, UpdateDeleteAndIncrementalRead)
{
    auto ana = login("ana@loja.com.br");
    auto keep = insertedRef(put(ana, "Produto", product(ana, "Sal")));
    auto gone = insertedRef(put(ana, "Produto", product(ana, "Açúcar")));
    clock->advanceMs(2000);
    auto stamp = service->now().toSqlDateTime();

    auto upd = product(ana, "Sal grosso");
    upd["referencia"] = keep;
    EXPECT_EQ(insertedRef(post(ana, "Produto", upd)), keep);
    EXPECT_EQ(del(ana, "Produto/" + std::to_string(gone) + "/1").json(), "OK");
    EXPECT_EQ(del(ana, "Produto/" + std::to_string(gone) + "/1").status, 404);
    upd["referencia"] = 9999;
    EXPECT_EQ(post(ana, "Produto", upd).status, 404);

    auto live = get(ana, "Produto/excluido=false&databasecliente=1&").json();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]["descricao"], "Sal grosso");

    // A cache refresh since the stamp sees the change and the deletion.
    auto changed = get(ana, "Produto/&dataa=" + encodeFilterValue(stamp) + "&databasecliente=1&").json();
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0]["referencia"], keep);
    EXPECT_EQ(changed[1]["status"], "Excluido");
    EXPECT_GE(changed[1]["ultimaAlteracao"].get<std::string>(), stamp);
    EXPECT_EQ(get(ana, "Produto/&dataa=" + encodeFilterValue("2999-01-01 00:00:00") + "&databasecliente=1&").body, "\"Sem registros!\"");
}

TEST_F(EntityTest, ConcurrentInsertsGetDistinctReferences)
{
    auto ana = login("ana@loja.com.br");
    std::vector<std::vector<std::int64_t>> refs(4);
    std::vector<std::thread> writers;
    for (std::size_t t = 0; t < refs.size(); ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                auto r = put(ana, "Produto", product(ana, "Lote " + std::to_string(t)));
                refs[t].push_back(r.status == 200 ? r.json()["referencia"].get<std::int64_t>() : 0);
            }
        });
    for (auto& w : writers)
        w.join();
    std::set<std::int64_t> all;
    for (const auto& list : refs)
        for (auto r : list) {
            EXPECT_GT(r, 0);
            all.insert(r);
        }
    EXPECT_EQ(all.size(), 40u);
}

TEST_F(EntityTest, FiltersOrderAndBadInput)
{
    auto ana = login("ana@loja.com.br");
    for (const char* d : {"Cimento", "A&B/C", "Brita"})
        insertedRef(put(ana, "Produto", product(ana, d)));
    // "&" and "/" inside a value travel escaped, or percent-encoded.
    EXPECT_EQ(get(ana, "Produto/descricao=A!~B!@C&databasecliente=1&").json().size(), 1u);
    EXPECT_EQ(get(ana, "Produto/descricao=A%26B%2FC&databasecliente=1&").json().size(), 1u);
    auto ordered = get(ana, "Produto/order=descricao&databasecliente=1&").json();
    EXPECT_EQ(ordered[0]["descricao"], "A&B/C");
    EXPECT_EQ(ordered[2]["descricao"], "Cimento");
    // Unknown order fields are ignored, never spliced into SQL.
    EXPECT_EQ(get(ana, "Produto/order=" + encodeFilterValue("descricao;DROP TABLE x") + "&databasecliente=1&").status, 200);
    EXPECT_EQ(get(ana, "Produto/descricao=" + encodeFilterValue("' OR 1=1 --") + "&databasecliente=1&").body, "\"Sem registros!\"");

    EXPECT_EQ(get(ana, "Produto/id=abc&").status, 400);
    EXPECT_EQ(get(ana, "Produto/PaginacaoPaginaAtual=0&PaginacaoNumeroRegistros=10").status, 400);
    EXPECT_EQ(get(ana, "Inexistente/").json(), "Erro! Recurso desconhecido");
    // An amount past the money range is refused, never stored wrapped.
    auto grande = product(ana, "Grande");
    grande["venda"] = 1e300;
    auto fora = put(ana, "Produto", grande);
    EXPECT_EQ(fora.status, 400);
    EXPECT_EQ(fora.json()["error"], "O campo venda não aceita o valor informado");
    auto bad = request("PUT", "Produto", ana.login, ana.token, "{nao e json");
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.json()["error"], "Corpo da requisição inválido");
}

TEST_F(EntityTest, SettingsRowsAndAuditLog)
{
    auto ana = login("ana@loja.com.br");
    auto rows = get(ana, "Configuracao/&databasecliente=1&", ServiceKind::Cnf).json();
    ASSERT_GE(rows.size(), 20u);
    EXPECT_EQ(rows[0]["descricao"], "FormaCampo");
    EXPECT_TRUE(rows[0].contains("conteudo"));
    EXPECT_TRUE(rows[0].contains("ultimaAlteracao"));

    // A key posted with reference 0 is created, or changed when it exists.
    nlohmann::ordered_json row = {{"referencia", 0}, {"baseDadosCliente", 1}, {"referenciaLocal", 0},
                                  {"referenciaLogin", ana.referenciaLogin}, {"descricao", "tipobalanca"},
                                  {"conteudo", "b"}, {"ultimaAlteracao", "1899-12-30T00:00:00.000Z"}};
    EXPECT_EQ(post(ana, "Configuracao", row).status, 200);
    row["descricao"] = "ChaveNova";
    EXPECT_EQ(post(ana, "Configuracao", row).status, 200);
    auto after = get(ana, "Configuracao/&databasecliente=1&").json();
    EXPECT_EQ(after.size(), rows.size() + 1);
    int found = 0;
    for (const auto& r : after) {
        if (r["descricao"] == "TipoBalanca") {
            EXPECT_EQ(r["conteudo"], "b");
            ++found;
        }
    }
    EXPECT_EQ(found, 1);

    nlohmann::ordered_json audit = {{"referencia", 0}, {"baseDadosCliente", 1}, {"referenciaLocal", 0},
                                    {"referenciaLogin", ana.referenciaLogin}, {"tabela", "Produto"},
                                    {"acao", "Alterar"}, {"valorRef", 7}, {"usuario", "1"},
                                    {"dataHora", "1899-12-30T00:00:00.000Z"}};
    auto ref = insertedRef(put(ana, "Log", audit));
    auto stored = get(ana, "Log/id=" + std::to_string(ref) + "&").json().at(0);
    EXPECT_EQ(stored["tabela"], "Produto");
    EXPECT_EQ(stored["usuario_Ref"], ana.usuarioRef);
    EXPECT_NE(stored["dataHora"], "1899-12-30T00:00:00.000Z");
}

} // namespace
} // namespace qv::backend::test
