#include "tests/backend/BackendFixture.h"

#include <set>
#include <thread>
#include <vector>

namespace qv::backend::test {
namespace {

using Json = nlohmann::ordered_json;
class RecordTest : public BackendFixture {
protected:
    // The rows a read answers; none for "Sem registros!".
    Json rows(const LoginSession& s, const std::string& path)
    {
        auto r = get(s, path + "&databasecliente=" + s.db() + "&");
        EXPECT_EQ(r.status, 200) << r.body;
        if (r.body == "\"Sem registros!\"")
            return Json::array();
        return r.json();
    }
    Json group(const LoginSession& s, std::int64_t ref)
    {
        return rows(s, "Registro/excluido=false&parcela_ref=" + std::to_string(ref));
    }
    Json header(const LoginSession& s, std::int64_t ref)
    {
        return rows(s, "RegistroNotaFiscal/excluido=N&registroref=" + std::to_string(ref));
    }
    Json items(const LoginSession& s, std::int64_t ref)
    {
        return rows(s, "RegistroItem/excluido=false&codregistro=" + std::to_string(ref));
    }
    Json coupons(const LoginSession& s, std::int64_t ref)
    {
        return rows(s, "RegistroCupomDesconto/excluido=false&codregistro=" + std::to_string(ref));
    }
    std::int64_t number(const LoginSession& s, std::int64_t ref)
    {
        auto h = header(s, ref);
        return h.empty() ? -1 : h.at(0)["numero"].get<std::int64_t>();
    }
};

// A sale as the programs send it (members the server does not know are dropped).
Json sale(const LoginSession& s, int referenciaLocal, const std::string& serie = "1")
{
    Json row1 = {{"valorOriginal", 100}, {"valor", 33.34},         {"valorTotal", 33.34}, {"numeroParcela", 1},
                 {"tipoRegistro", "C"},  {"modeloRegistro", "IT"}, {"documento", ""},     {"descricao", "Venda NFCe"},
                 {"parcela_Ref", 0},     {"referencia", 0}};
    Json row2 = row1;
    row2["valor"] = 33.33;
    row2["valorTotal"] = 33.33;
    row2["numeroParcela"] = 2;
    Json row3 = row2;
    row3["numeroParcela"] = 3;
    Json nf = {{"numero", 0},       {"serie", serie},    {"modelo", "65"},  {"tipoRegistro", "C"},
               {"valorTotal", 100}, {"registro_Ref", 0}, {"referencia", 0}, {"dataSaida", "2025-03-10T14:05:09.123Z"}};
    Json item1 = {{"registro_Ref", 0}, {"produto_Ref", 789},  {"produto_Desc", "Café 500g"},
                  {"quantidade", 2},   {"valorUnitario", 30}, {"valorTotal", 60},
                  {"referencia", 0}};
    Json item2 = {{"registro_Ref", 0},   {"produto_Ref", 790}, {"produto_Desc", "Pão"}, {"quantidade", 1},
                  {"valorUnitario", 40}, {"valorTotal", 40},   {"referencia", 0}};
    Json cupom = {
        {"registro_Ref", 0}, {"nome", "BEMVINDO"}, {"descricao", "Primeira compra"}, {"valor", 5}, {"referencia", 0}};
    return Json{{"listaClassregistro", list({row1, row2, row3})},
                {"listaClassRNotaFiscal", list({nf})},
                {"listaClassregistroItem", list({item1, item2})},
                {"listaClassCupomDesconto", list({cupom})},
                {"referencia", 0},
                {"baseDadosCliente", s.refCliente},
                {"referenciaLocal", referenciaLocal},
                {"referenciaLogin", s.referenciaLogin}};
}

std::int64_t savedRef(const HttpReply& r)
{
    EXPECT_EQ(r.status, 200) << r.body;
    return r.status == 200 ? r.json()["referencia"].get<std::int64_t>() : 0;
}

TEST_F(RecordTest, WholeRecordSavesInOneRequestAndReadsBackWhole)
{
    auto ana = login("ana@loja.com.br");
    auto ref = savedRef(put(ana, "RegistroCompleto", sale(ana, 11)));
    ASSERT_GT(ref, 0);

    auto parcelas = group(ana, ref);
    ASSERT_EQ(parcelas.size(), 3u);
    EXPECT_EQ(parcelas[0]["referencia"], ref); // the first row names the record
    for (const auto& p : parcelas) {
        EXPECT_EQ(p["parcela_Ref"], ref);
        EXPECT_EQ(p["documento"], "1");
        EXPECT_EQ(p["notaFiscal_Numero"], "1");
    }
    EXPECT_EQ(parcelas[1]["valorTotal"], 33.33);
    auto nf = header(ana, ref);
    ASSERT_EQ(nf.size(), 1u);
    EXPECT_EQ(nf[0]["numero"], 1);
    EXPECT_EQ(nf[0]["registro_Ref"], ref);
    EXPECT_EQ(parcelas[0]["notaFiscal_Ref"], nf[0]["referencia"]);
    auto linhas = items(ana, ref);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0]["produto_Desc"], "Café 500g");
    EXPECT_EQ(linhas[1]["registro_Ref"], ref);
    auto cupons = coupons(ana, ref);
    ASSERT_EQ(cupons.size(), 1u);
    EXPECT_EQ(cupons[0]["nome"], "BEMVINDO");

    // A receivable: installments only.
    Json receber = sale(ana, 13);
    receber["listaClassRNotaFiscal"]["listHelper"] = Json::array();
    receber["listaClassregistroItem"]["listHelper"] = Json::array();
    auto pr = savedRef(put(ana, "RegistroCompleto", receber));
    auto prRows = group(ana, pr);
    ASSERT_EQ(prRows.size(), 3u);
    EXPECT_EQ(prRows[0]["parcela_Ref"], pr);
    EXPECT_EQ(prRows[0]["documento"], "");
    EXPECT_TRUE(items(ana, pr).empty());
    EXPECT_EQ(rows(ana, "Registro/excluido=false").size(), 6u);
    EXPECT_EQ(del(ana, "RegistroCompleto/" + std::to_string(pr) + "/" + ana.db()).status, 200);

    // The client's one retry after a time-out stores nothing twice.
    EXPECT_EQ(savedRef(put(ana, "RegistroCompleto", sale(ana, 11))), ref);
    EXPECT_EQ(rows(ana, "Registro/excluido=false").size(), 3u);
    EXPECT_EQ(rows(ana, "RegistroItem/excluido=false").size(), 2u);
    EXPECT_EQ(savedRef(put(ana, "RegistroCompleto", sale(ana, 12))) > ref, true);
}

// The list shows the customer's name beside the reference the editor sent.
TEST_F(RecordTest, RowsNameTheirPartyWhenTheClientLeftItEmpty)
{
    auto ana = login("ana@loja.com.br");
    Json cliente = {{"baseDadosCliente", ana.refCliente},
                    {"listaClassEmpresa", list({{{"razaoSocial", "Maria Aparecida Souza"}}})},
                    {"listaClassEmpresaEndereco", list({})}};
    const std::int64_t maria = savedRef(put(ana, "ClienteCompleto", cliente));
    ASSERT_GT(maria, 0);
    Json venda = sale(ana, 21);
    auto& parcelas = venda["listaClassregistro"]["listHelper"];
    for (auto& p : parcelas) {
        p["empresa_Ref"] = maria;
        p["empresa_Razao"] = "";
    }
    parcelas[2]["empresa_Razao"] = "Nome dado pelo cliente";
    parcelas[1]["empresa_Ref"] = maria + 100; // no such party: stays empty
    auto linhas = group(ana, savedRef(put(ana, "RegistroCompleto", venda)));
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0]["empresa_Razao"], "Maria Aparecida Souza");
    EXPECT_EQ(linhas[1]["empresa_Razao"], "");
    EXPECT_EQ(linhas[2]["empresa_Razao"], "Nome dado pelo cliente");
}

TEST_F(RecordTest, AFailingDetailLeavesNothingBehind)
{
    auto ana = login("ana@loja.com.br");
    Json bad = sale(ana, 21);
    bad["listaClassregistroItem"]["listHelper"].push_back(42);
    auto r = put(ana, "RegistroCompleto", bad);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json()["error"], "Detalhe do registro inválido");
    EXPECT_TRUE(rows(ana, "Registro/excluido=false").empty());
    EXPECT_TRUE(rows(ana, "RegistroNotaFiscal/excluido=N").empty());
    EXPECT_TRUE(rows(ana, "RegistroItem/excluido=false").empty());
    EXPECT_TRUE(rows(ana, "RegistroCupomDesconto/excluido=false").empty());

    // The number of the failed save was never handed out, and its retry key is free.
    auto ref = savedRef(put(ana, "RegistroCompleto", sale(ana, 21)));
    EXPECT_EQ(number(ana, ref), 1);

    Json empty = sale(ana, 22);
    empty["listaClassregistro"]["listHelper"] = Json::array();
    EXPECT_EQ(put(ana, "RegistroCompleto", empty).status, 400);
}

TEST_F(RecordTest, ConcurrentSavesGetDistinctConsecutiveNumbers)
{
    auto ana = login("ana@loja.com.br");
    constexpr int n = 6;
    std::vector<std::int64_t> refs(n);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] { refs[i] = savedRef(put(ana, "RegistroCompleto", sale(ana, 100 + i))); });
    for (auto& t : threads)
        t.join();
    std::set<std::int64_t> numbers;
    for (auto ref : refs)
        numbers.insert(number(ana, ref));
    EXPECT_EQ(numbers, (std::set<std::int64_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RecordTest, NumbersArePerSeriesAndNeverReusedAfterADeletion)
{
    auto ana = login("ana@loja.com.br");
    auto a = savedRef(put(ana, "RegistroCompleto", sale(ana, 31, "1")));
    auto b = savedRef(put(ana, "RegistroCompleto", sale(ana, 32, "001")));
    auto c = savedRef(put(ana, "RegistroCompleto", sale(ana, 33, "2")));
    EXPECT_EQ(number(ana, a), 1);
    EXPECT_EQ(number(ana, b), 2);
    EXPECT_EQ(number(ana, c), 1);

    auto d = del(ana, "RegistroCompleto/" + std::to_string(b) + "/" + ana.db());
    EXPECT_EQ(d.status, 200) << d.body;
    EXPECT_TRUE(group(ana, b).empty());
    EXPECT_TRUE(header(ana, b).empty());
    EXPECT_TRUE(items(ana, b).empty());
    EXPECT_EQ(number(ana, savedRef(put(ana, "RegistroCompleto", sale(ana, 34, "1")))), 3);

    // A purchase carries its supplier's number; a header without a fiscal model takes none.
    Json compra = sale(ana, 35);
    compra["listaClassRNotaFiscal"]["listHelper"][0]["tipoRegistro"] = "D";
    EXPECT_EQ(number(ana, savedRef(put(ana, "RegistroCompleto", compra))), 0);
    EXPECT_EQ(del(ana, "RegistroCompleto/" + std::to_string(b) + "/" + ana.db()).status, 404);
}

// The offline re-issue's number: a retry naming the number it replaces gets
// the number already given, never a second one (no gap, no reuse).
TEST_F(RecordTest, RenumberingAnNFCeIsIdempotentOnTheNumberItReplaces)
{
    auto ana = login("ana@loja.com.br");
    auto ref = savedRef(put(ana, "RegistroCompleto", sale(ana, 36)));
    auto outra = savedRef(put(ana, "RegistroCompleto", sale(ana, 37)));
    ASSERT_EQ(number(ana, ref), 1);
    auto renumber = [&](const std::string& suffix) {
        auto r = get(ana, "SomarNumeroNFCe/" + std::to_string(ref) + "/" + ana.db() + suffix);
        EXPECT_EQ(r.status, 200) << r.body;
        return r.status == 200 ? r.json().at(0)["numero"].get<std::int64_t>() : -1;
    };
    EXPECT_EQ(renumber("/1"), 3);
    EXPECT_EQ(renumber("/1"), 3); // the retry after a lost answer
    EXPECT_EQ(number(ana, ref), 3);
    EXPECT_EQ(renumber("/3"), 4); // a second re-issue of the same sale
    EXPECT_EQ(renumber(""), 5);   // without a number, as before: always the next
    EXPECT_EQ(number(ana, outra), 2);
    EXPECT_EQ(number(ana, savedRef(put(ana, "RegistroCompleto", sale(ana, 38)))), 6);

    EXPECT_EQ(get(ana, "SomarNumeroNFCe/" + std::to_string(ref) + "/" + ana.db() + "/x").status, 400);
    EXPECT_EQ(get(ana, "SomarNumeroNFCe/999/" + ana.db() + "/1").status, 404);
}

// A number the client brings for an outgoing NF-e/NFC-e is taken only above
// every number given so far (the counter moves past it), else refused; a
// header that holds a number keeps it. Nothing is numbered twice.
TEST_F(RecordTest, AClientNumberIsTakenPastTheCounterOrRefusedNeverReused)
{
    auto ana = login("ana@loja.com.br");
    Json numerada = sale(ana, 71);
    numerada["listaClassRNotaFiscal"]["listHelper"][0]["numero"] = 2;
    auto a = savedRef(put(ana, "RegistroCompleto", numerada));
    EXPECT_EQ(number(ana, a), 2);
    // The next sales come after it: 2 is never given again.
    EXPECT_EQ(number(ana, savedRef(put(ana, "RegistroCompleto", sale(ana, 72)))), 3);
    EXPECT_EQ(number(ana, savedRef(put(ana, "RegistroCompleto", sale(ana, 73)))), 4);
    // A number given already, or at or below it, is refused and stores nothing.
    for (int n : {4, 3, 1}) {
        Json repetida = sale(ana, 80 + n);
        repetida["listaClassRNotaFiscal"]["listHelper"][0]["numero"] = n;
        auto r = put(ana, "RegistroCompleto", repetida);
        EXPECT_EQ(r.status, 409) << n << " " << r.body;
    }
    EXPECT_EQ(rows(ana, "RegistroNotaFiscal/excluido=N").size(), 3u);
    // Far ahead: taken, and the counter goes past it.
    Json adiante = sale(ana, 90);
    adiante["listaClassRNotaFiscal"]["listHelper"][0]["numero"] = 10;
    EXPECT_EQ(number(ana, savedRef(put(ana, "RegistroCompleto", adiante))), 10);
    EXPECT_EQ(number(ana, savedRef(put(ana, "RegistroCompleto", sale(ana, 91)))), 11);
    // Another series has its own counter.
    Json outraSerie = sale(ana, 92, "2");
    outraSerie["listaClassRNotaFiscal"]["listHelper"][0]["numero"] = 3;
    EXPECT_EQ(number(ana, savedRef(put(ana, "RegistroCompleto", outraSerie))), 3);

    // An update keeps the header's number; another number for it is refused.
    auto nf = header(ana, a);
    Json again = sale(ana, 71);
    auto& rowsSent = again["listaClassregistro"]["listHelper"];
    auto parcelas = group(ana, a);
    for (std::size_t i = 0; i < rowsSent.size(); ++i) {
        rowsSent[i]["referencia"] = parcelas[i]["referencia"];
        rowsSent[i]["parcela_Ref"] = a;
    }
    auto& h = again["listaClassRNotaFiscal"]["listHelper"][0];
    h["referencia"] = nf[0]["referencia"];
    h["numero"] = 2;
    EXPECT_EQ(savedRef(post(ana, "RegistroCompleto", again)), a);
    h["numero"] = 12;
    EXPECT_EQ(post(ana, "RegistroCompleto", again).status, 409);
    EXPECT_EQ(number(ana, a), 2);
    EXPECT_EQ(number(ana, savedRef(put(ana, "RegistroCompleto", sale(ana, 93)))), 12);
}

// A station that lost the answer to a save sends the same body again after a
// restart, from a new login session: it gets the record saved before. Another
// station, or a session that names no station, is another sender.
TEST_F(RecordTest, InsertsAreIdempotentAcrossSessionsOfTheSameStation)
{
    auto primeira = login("ana@loja.com.br");
    ASSERT_FALSE(primeira.tokenEquipamento.empty());
    auto ref = savedRef(put(primeira, "RegistroCompleto", sale(primeira, 501)));
    auto produto = savedRef(put(primeira, "Produto", product(primeira, "Arroz 5kg", 502)));

    auto depois = login("ana@loja.com.br", "segredo1", primeira.tokenEquipamento);
    EXPECT_NE(depois.referenciaLogin, primeira.referenciaLogin);
    EXPECT_EQ(depois.tokenEquipamento, primeira.tokenEquipamento);
    EXPECT_EQ(savedRef(put(depois, "RegistroCompleto", sale(depois, 501))), ref);
    EXPECT_EQ(savedRef(put(depois, "Produto", product(depois, "Arroz 5kg", 502))), produto);
    EXPECT_EQ(rows(depois, "Registro/excluido=false").size(), 3u);
    EXPECT_EQ(rows(depois, "RegistroNotaFiscal/excluido=N").size(), 1u);
    EXPECT_EQ(number(depois, ref), 1);

    // Another station of the same login, and one that presents no token.
    auto outra = login("ana@loja.com.br");
    EXPECT_NE(outra.tokenEquipamento, primeira.tokenEquipamento);
    auto daOutra = savedRef(put(outra, "RegistroCompleto", sale(outra, 501)));
    EXPECT_NE(daOutra, ref);
    EXPECT_EQ(number(outra, daOutra), 2);

    // The session's station is the one it was opened on: naming another one
    // later does not take over its retries.
    auto r = get(outra, "SetarLogin/" + std::to_string(outra.usuarioRef) + "/" + outra.db() + "/" +
                            std::to_string(outra.referenciaLogin) + "/QV/1");
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(savedRef(put(outra, "RegistroCompleto", sale(outra, 501))), daOutra);
}

// The offline re-issue keeps, with the header's new key, the key of the
// pending document it replaced; the pending document's substitute is found
// by it.
TEST_F(RecordTest, TheReplacedKeyIsKeptWithTheNewKeyAndFindsTheSubstitute)
{
    auto ana = login("ana@loja.com.br");
    auto ref = savedRef(put(ana, "RegistroCompleto", sale(ana, 601)));
    const std::string pendente = "35261212345678000195650010000000011000000019";
    const std::string nova = "35261212345678000195650010000000029000000020";
    auto chave = [&](const std::string& k, const std::string& extra) {
        return get(ana, "AtualizarChaveProtoc/chnfe=" + k + "&nprot=&dhrecbto=2026-12-14%2017:45:10&refreg=" +
                            std::to_string(ref) + extra + "&databasecliente=" + ana.db());
    };
    EXPECT_EQ(chave(pendente, "").status, 200);
    EXPECT_TRUE(rows(ana, "RegistroNotaFiscal/excluido=N&chavesubstituida=" + pendente).empty());
    EXPECT_EQ(chave(nova, "&chnfesubstituida=" + pendente).status, 200);
    auto h = rows(ana, "RegistroNotaFiscal/excluido=N&chavesubstituida=" + pendente);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0]["chave"], nova);
    EXPECT_EQ(h[0]["registro_Ref"], ref);
    EXPECT_FALSE(h[0].contains("chaveSubstituida")); // not a member of the replies
    EXPECT_TRUE(rows(ana, "RegistroNotaFiscal/excluido=N&chavesubstituida=" + nova).empty());
    EXPECT_EQ(get(ana, "RegistroNotaFiscal/chavesubstituida=123&databasecliente=" + ana.db()).status, 400);
    EXPECT_EQ(chave(nova, "&chnfesubstituida=12").status, 400);
    EXPECT_EQ(chave(nova, "&chnfesubstituida=" + nova).status, 400);
}

TEST_F(RecordTest, UpdateReplacesTheListsAndKeepsTheNumber)
{
    auto ana = login("ana@loja.com.br");
    auto ref = savedRef(put(ana, "RegistroCompleto", sale(ana, 41)));
    auto parcelas = group(ana, ref);
    auto linhas = items(ana, ref);
    auto nf = header(ana, ref);

    Json again = sale(ana, 41);
    auto& rowsSent = again["listaClassregistro"]["listHelper"];
    for (std::size_t i = 0; i < 2; ++i) {
        rowsSent[i]["referencia"] = parcelas[i]["referencia"];
        rowsSent[i]["parcela_Ref"] = ref;
    }
    rowsSent.erase(2);
    rowsSent[0]["valor"] = 50;
    rowsSent[1]["valor"] = 50;
    auto& itemsSent = again["listaClassregistroItem"]["listHelper"];
    itemsSent[0]["referencia"] = linhas[0]["referencia"];
    itemsSent[0]["quantidade"] = 3;
    itemsSent.erase(1);
    again["listaClassRNotaFiscal"]["listHelper"][0]["referencia"] = nf[0]["referencia"];
    again["listaClassCupomDesconto"]["listHelper"] = Json::array();
    EXPECT_EQ(savedRef(post(ana, "RegistroCompleto", again)), ref);

    auto after = group(ana, ref);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1]["valor"], 50);
    auto linhasDepois = items(ana, ref);
    ASSERT_EQ(linhasDepois.size(), 1u);
    EXPECT_EQ(linhasDepois[0]["referencia"], linhas[0]["referencia"]);
    EXPECT_EQ(linhasDepois[0]["quantidade"], 3);
    EXPECT_TRUE(coupons(ana, ref).empty());
    EXPECT_EQ(number(ana, ref), 1);

    Json unknown = again;
    unknown["listaClassregistro"]["listHelper"][0]["referencia"] = 9999;
    unknown["listaClassregistro"]["listHelper"][0]["parcela_Ref"] = 9999;
    EXPECT_EQ(post(ana, "RegistroCompleto", unknown).status, 404);
}

TEST_F(RecordTest, ChecksAndSmallActionsOnASavedRecord)
{
    auto ana = login("ana@loja.com.br");
    Json body = sale(ana, 61);
    for (auto& row : body["listaClassregistro"]["listHelper"])
        row["empresa_Ref"] = 41;
    auto ref = savedRef(put(ana, "RegistroCompleto", body));
    body["listaClassregistro"]["listHelper"][0]["executado"] = "Sim";
    body["referenciaLocal"] = 62;
    savedRef(put(ana, "RegistroCompleto", body));

    auto credito = rows(ana, "CreditoUtilizado/id=41");
    ASSERT_EQ(credito.size(), 1u);
    EXPECT_EQ(credito[0]["resultado"], "166/66"); // 100.00 open on the first sale, 66.66 on the second
    EXPECT_EQ(rows(ana, "CreditoUtilizado/id=99").at(0)["resultado"], "0/00");

    EXPECT_TRUE(rows(ana, "VerificarEmissaoNF/id=" + std::to_string(ref)).empty());
    EXPECT_EQ(rows(ana, "VerificarEmissaoNF/id=999").at(0)["resultado"], "Registro não encontrado");
    EXPECT_TRUE(rows(ana, "VerificarEmissaoNFSTRetida/id=" + std::to_string(ref) + "&tipoconsumidor=1").empty());

    auto entrega = post(ana, "GravarDataEntrega",
                        Json{{"referencia", ref}, {"dataEntrega", "2025-03-12T00:00:00.000Z"}, {"valor", 0}});
    EXPECT_EQ(entrega.status, 200) << entrega.body;
    auto parcelas = group(ana, ref);
    EXPECT_EQ(parcelas[0]["dataEntrega"], "2025-03-12T00:00:00.000Z");
    EXPECT_EQ(parcelas[0]["valor"], 33.34); // nothing else of the row changes

    auto tipo = savedRef(put(ana, "TipoDocumento", Json{{"descricao", "Pix"}, {"baseDadosCliente", ana.refCliente}}));
    auto path = "AlterarFormaPagamento/" + std::to_string(ref) + "/" + std::to_string(tipo) + "/" +
                std::to_string(ana.usuarioRef) + "/" + ana.db();
    EXPECT_EQ(request("POST", path, ana.login, ana.token).status, 200);
    for (const auto& p : group(ana, ref)) {
        EXPECT_EQ(p["tipoDocumento_Ref"], tipo);
        EXPECT_EQ(p["tipoDocumento_Desc"], "Pix");
    }
    auto otherUser = "AlterarFormaPagamento/" + std::to_string(ref) + "/" + std::to_string(tipo) + "/" +
                     std::to_string(ana.usuarioRef + 1) + "/" + ana.db();
    EXPECT_EQ(request("POST", otherUser, ana.login, ana.token).status, 403);

    auto nfs = rows(ana, "RegistroNotaFiscalReferencia/datai=2025-03-10&dataf=2025-03-10");
    ASSERT_EQ(nfs.size(), 2u); // both sales of the day
    EXPECT_EQ(nfs[0]["registro_Ref"], ref);
    EXPECT_TRUE(rows(ana, "RegistroNotaFiscalReferencia/datai=2025-03-11&dataf=2025-03-31").empty());

    auto caixa = put(ana, "RegistroCaixa",
                     Json{{"descricao", "Sangria"},
                          {"caixa_NFCe", "001"},
                          {"valor", 50},
                          {"referenciaLocal", 0},
                          {"baseDadosCliente", ana.refCliente}});
    EXPECT_GT(savedRef(caixa), 0);
}

TEST_F(RecordTest, AnotherCompanysDatabaseIsRefused)
{
    auto ana = login("ana@loja.com.br");
    auto bia = login("bia@outra.com.br");
    Json body = sale(ana, 51);
    body["baseDadosCliente"] = bia.refCliente;
    EXPECT_EQ(put(ana, "RegistroCompleto", body).status, 403);
    Json inner = sale(ana, 52);
    inner["listaClassCupomDesconto"]["listHelper"][0]["baseDadosCliente"] = bia.refCliente;
    EXPECT_EQ(put(ana, "RegistroCompleto", inner).status, 403);
    EXPECT_TRUE(rows(ana, "Registro/excluido=false").empty());
    auto ref = savedRef(put(ana, "RegistroCompleto", sale(ana, 53)));
    EXPECT_EQ(del(bia, "RegistroCompleto/" + std::to_string(ref) + "/" + ana.db()).status, 403);
    EXPECT_TRUE(rows(bia, "Registro/excluido=false").empty());
}
} // namespace
} // namespace qv::backend::test
