#include "backend/DemoData.h"
#include "tests/backend/BackendFixture.h"

#include <map>
#include <thread>
#include <vector>

namespace qv::backend::test {
namespace {

using Json = nlohmann::ordered_json;

class PaymentTest : public BackendFixture {
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        ana = login("ana@loja.com.br");
    }
    // A sale of `parcelas` installments of `valor` each (freight 2,00 on the
    // first) to party `empresa`; the installment references, in order.
    std::vector<std::int64_t> venda(int parcelas, double valor, std::int64_t empresa = 7,
                                    const std::string& tipo = "C", const std::string& modelo = "IT")
    {
        std::vector<Json> rows;
        for (int i = 1; i <= parcelas; ++i) {
            const double frete = i == 1 ? 2 : 0;
            rows.push_back({{"valor", valor - frete},      {"frete", frete},
                            {"valorTotal", valor},         {"numeroParcela", i},
                            {"tipoRegistro", tipo},        {"modeloRegistro", modelo},
                            {"executado", "Não"},          {"empresa_Ref", empresa},
                            {"empresa_Razao", "Cliente " + std::to_string(empresa)},
                            {"dataCadastro", "2025-03-10T09:00:00.000Z"},
                            {"vencimento", "2025-04-10T00:00:00.000Z"},
                            {"referencia", 0}});
        }
        Json body = {{"listaClassregistro", list(rows)}, {"referencia", 0}, {"baseDadosCliente", ana.refCliente},
                     {"referenciaLogin", ana.referenciaLogin}};
        auto r = put(ana, "RegistroCompleto", body);
        EXPECT_EQ(r.status, 200) << r.body;
        const std::int64_t group = r.json()["referencia"].get<std::int64_t>();
        std::vector<std::int64_t> refs;
        for (const auto& row : installments(group))
            refs.push_back(row["referencia"].get<std::int64_t>());
        return refs;
    }
    Json installments(std::int64_t group)
    {
        auto r = get(ana, "Registro/excluido=false&parcela_ref=" + std::to_string(group) + "&databasecliente=" +
                              ana.db() + "&");
        return r.body == "\"Sem registros!\"" ? Json::array() : r.json();
    }
    Json row(std::int64_t ref)
    {
        auto r = get(ana, "Registro/excluido=false&id=" + std::to_string(ref) + "&databasecliente=" + ana.db() + "&");
        return r.body == "\"Sem registros!\"" ? Json() : r.json().at(0);
    }
    Json execution(std::int64_t ref)
    {
        auto r = get(ana, "ExecucaoPagamento/id=" + std::to_string(ref) + "&databasecliente=" + ana.db() + "&");
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json().at(0);
    }
    // The request the list sends: the execution row with the user, the checked rows.
    Json pedido(Json exec, const std::string& executado, std::vector<std::int64_t> checked = {},
                 const std::string& pagamento = "2025-03-12T00:00:00.000Z")
    {
        std::vector<Json> items;
        for (auto r : checked)
            items.push_back({{"registro_Ref", r}, {"referencia", 0}});
        exec["executado"] = executado;
        exec["pagamento"] = pagamento;
        exec["usuario"] = ana.usuarioRef;
        exec["listaClassExecucaoPagamentoItem"] = list(items);
        exec["baseDadosCliente"] = ana.refCliente;
        return exec;
    }
    std::string msg(const HttpReply& r)
    {
        const std::string b = r.body;
        auto p = b.find("|Msg:");
        return p == std::string::npos ? b : b.substr(p + 5, b.size() - p - 5 - 2);
    }
    LoginSession ana;
};

TEST_F(PaymentTest, OneInstallmentPaidInPartLeavesTheRestAndIsTakenBackWhole)
{
    auto refs = venda(2, 50);
    Json e = execution(refs[0]);
    EXPECT_EQ(e["valor"], 50);  // freight and expenses included
    EXPECT_EQ(e["frete"], 2);
    EXPECT_EQ(e["valorTotal"], 50);
    EXPECT_EQ(e["executado"], "Não");

    // 30,00 of 50,00 now: the 20,00 left is a third installment.
    e["valorTotal"] = 30;
    ASSERT_EQ(post(ana, "ExecucaoPagamento", pedido(e, "Sim")).status, 200);
    Json paid = row(refs[0]);
    EXPECT_EQ(paid["executado"], "Sim");
    EXPECT_EQ(paid["valorTotal"], 30);
    EXPECT_EQ(paid["valor"], 28);
    auto all = installments(refs[0]);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2]["numeroParcela"], 3);
    EXPECT_EQ(all[2]["valorTotal"], 20);
    EXPECT_EQ(all[2]["executado"], "Não");
    EXPECT_EQ(paid["residual_Ref"], all[2]["referencia"]);

    // The same request again (its reply lost) changes nothing.
    ASSERT_EQ(post(ana, "ExecucaoPagamento", pedido(e, "Sim")).status, 200);
    EXPECT_EQ(installments(refs[0]).size(), 3u);
    // Another payment of an executed row is refused.
    auto again = post(ana, "ExecucaoPagamento", pedido(e, "Sim", {}, "2025-03-20T00:00:00.000Z"));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(msg(again), "Registro(s) já executado(s): " + std::to_string(refs[0]) + ".");

    // Taken back: the rest goes, the row reads as before.
    ASSERT_EQ(post(ana, "ExecucaoPagamento", pedido(execution(refs[0]), "Não")).status, 200);
    paid = row(refs[0]);
    EXPECT_EQ(paid["executado"], "Não");
    EXPECT_EQ(paid["valorTotal"], 50);
    EXPECT_EQ(paid["valor"], 48);
    EXPECT_EQ(installments(refs[0]).size(), 2u);
    // Taking back an open row is nothing to do.
    EXPECT_EQ(post(ana, "ExecucaoPagamento", pedido(execution(refs[0]), "Não")).status, 200);
}

// The demonstration sales are paid as a shop would: each installment at its
// own amount, the installments of a record adding up to the record.
TEST_F(PaymentTest, DemoInstallmentsArePaidAtTheirOwnAmount)
{
    ASSERT_GT(seedDemoData(*service, service->stores().open(ana.refCliente)), 0);
    const Json rows = get(ana, "Registro/excluido=false&databasecliente=" + ana.db() + "&").json();
    std::map<std::int64_t, double> grupos;
    int parcelas = 0;
    for (const auto& r : rows) {
        const Json e = execution(r["referencia"].get<std::int64_t>());
        EXPECT_DOUBLE_EQ(e["valorTotal"].get<double>(), r["valor"].get<double>()) << r.dump();
        grupos[r["parcela_Ref"].get<std::int64_t>()] += r["valorTotal"].get<double>();
        ++parcelas;
    }
    EXPECT_GT(parcelas, static_cast<int>(grupos.size())); // a record of two installments among them
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(grupos[r["parcela_Ref"].get<std::int64_t>()], r["valorOriginal"].get<double>());
}

TEST_F(PaymentTest, RefusalsOfExecution)
{
    auto refs = venda(1, 50);
    Json e = execution(refs[0]);
    e["valorTotal"] = 60;
    auto r = post(ana, "ExecucaoPagamento", pedido(e, "Sim"));
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(msg(r), "Valor de pagamento maior que total do registro não permitido.");
    // Paying less than the freight would leave the row below zero.
    e["valorTotal"] = 1;
    r = post(ana, "ExecucaoPagamento", pedido(e, "Sim"));
    EXPECT_EQ(msg(r), "O valor pago não cobre o frete, as despesas e os juros da parcela.");
    // Several rows are paid whole or not at all.
    auto more = venda(2, 10);
    Json m = execution(more[0]);
    m["valorTotal"] = 15;
    r = post(ana, "ExecucaoPagamento", pedido(m, "Sim", more));
    EXPECT_EQ(msg(r), "Para pagar parte do valor, execute uma parcela por vez.");
    EXPECT_EQ(row(more[0])["executado"], "Não");
    m["valorTotal"] = 20;
    ASSERT_EQ(post(ana, "ExecucaoPagamento", pedido(m, "Sim", more)).status, 200);
    EXPECT_EQ(row(more[1])["executado"], "Sim");
    EXPECT_EQ(row(more[1])["pagamento"], "2025-03-12T00:00:00.000Z");
    EXPECT_EQ(post(ana, "ExecucaoPagamento", pedido(m, "Sim", more)).status, 200); // a retry
    // The rest of a partial payment must be taken back first.
    auto p = venda(1, 40);
    Json pe = execution(p[0]);
    pe["valorTotal"] = 25;
    ASSERT_EQ(post(ana, "ExecucaoPagamento", pedido(pe, "Sim")).status, 200);
    const auto residual = row(p[0])["residual_Ref"].get<std::int64_t>();
    Json re = execution(residual);
    ASSERT_EQ(post(ana, "ExecucaoPagamento", pedido(re, "Sim")).status, 200);
    r = post(ana, "ExecucaoPagamento", pedido(execution(p[0]), "Não"));
    EXPECT_EQ(msg(r), "A parcela " + std::to_string(residual) +
                          ", do restante deste pagamento, está executada. Recupere o pagamento dela primeiro.");
}

TEST_F(PaymentTest, ARetryAfterALostReplyPaysOnce)
{
    auto refs = venda(1, 50);
    Json e = execution(refs[0]);
    e["valorTotal"] = 20;
    arm({{"modo", "perderResposta"}, {"recurso", "ExecucaoPagamento"}});
    EXPECT_EQ(post(ana, "ExecucaoPagamento", pedido(e, "Sim")).status, 0); // no answer came
    EXPECT_EQ(row(refs[0])["executado"], "Sim");                           // yet the work was done
    EXPECT_EQ(post(ana, "ExecucaoPagamento", pedido(e, "Sim")).status, 200);
    EXPECT_EQ(installments(refs[0]).size(), 2u); // one rest, not two
}

TEST_F(PaymentTest, AccountClosedOnceAndReopened)
{
    auto a = venda(1, 30, 7);
    auto b = venda(2, 20, 7);
    std::vector<std::int64_t> checked = {a[0], b[0], b[1]};
    Json base = execution(a[0]);
    base["vencimento"] = "2025-04-30T00:00:00.000Z";
    ASSERT_EQ(request("PUT", "FechamentoContaVerificarParcelas", ana.login, ana.token,
                      pedido(base, "Não", checked).dump())
                  .status,
              200);
    // The reply to the closing is lost; the retry finds it made.
    arm({{"modo", "perderResposta"}, {"recurso", "FechamentoConta"}});
    EXPECT_EQ(post(ana, "FechamentoConta", pedido(base, "Não", checked)).status, 0);
    auto r = post(ana, "FechamentoConta", pedido(base, "Não", checked));
    ASSERT_EQ(r.status, 200) << r.body;
    const auto closing = r.json()["referencia"].get<std::int64_t>();
    Json c = row(closing);
    EXPECT_EQ(c["origem"], "TRANSFERENCIA");
    EXPECT_EQ(c["valorTotal"], 70);
    EXPECT_EQ(c["frete"], 4);
    EXPECT_EQ(c["vencimento"], "2025-04-30T00:00:00.000Z");
    EXPECT_EQ(c["executado"], "Não");
    EXPECT_EQ(get(ana, "Registro/excluido=false&origem=TRANSFERENCIA&databasecliente=" + ana.db() + "&").json().size(),
              1u);
    for (auto ref : checked) {
        EXPECT_EQ(row(ref)["executado"], "Sim");
        EXPECT_EQ(row(ref)["transferencia_Ref"], closing);
    }
    // A closed row is neither paid back alone nor closed again.
    auto back = post(ana, "ExecucaoPagamento", pedido(execution(a[0]), "Não"));
    EXPECT_EQ(msg(back), "Este registro foi quitado pelo fechamento de conta " + std::to_string(closing) +
                             ". Recupere o fechamento de conta para reabri-lo.");
    auto twice = post(ana, "FechamentoConta", pedido(base, "Não", {a[0], b[0]}));
    EXPECT_EQ(twice.status, 409);

    // Undone: the rows are open again; a repeated undo is nothing to do.
    EXPECT_EQ(del(ana, "FechamentoConta/" + std::to_string(closing) + "/" + ana.db()).status, 200);
    for (auto ref : checked) {
        EXPECT_EQ(row(ref)["executado"], "Não");
        EXPECT_EQ(row(ref)["transferencia_Ref"], 0);
    }
    EXPECT_TRUE(row(closing).is_null());
    EXPECT_EQ(del(ana, "FechamentoConta/" + std::to_string(closing) + "/" + ana.db()).status, 200);
}

TEST_F(PaymentTest, ClosingRefusals)
{
    auto a = venda(1, 30, 7);
    auto other = venda(1, 30, 8);
    auto compra = venda(1, 30, 7, "D");
    auto receber = venda(1, 30, 7, "C", "PR");
    const struct {
        std::vector<std::int64_t> refs;
        std::string mensagem;
    } casos[] = {
        {{a[0]}, "Selecione ao menos dois registros para o fechamento de conta."},
        {{a[0], other[0]}, "Os registros precisam ser da mesma empresa."},
        {{a[0], compra[0]}, "Registro " + std::to_string(compra[0]) +
                                ": somente registros de venda entram num fechamento."},
        {{a[0], receber[0]}, "Registro " + std::to_string(receber[0]) +
                                 ": somente registros de venda entram num fechamento."},
    };
    Json base = execution(a[0]);
    base["vencimento"] = "2025-04-30T00:00:00.000Z";
    for (const auto& c : casos) {
        auto r = request("PUT", "FechamentoContaVerificarParcelas", ana.login, ana.token,
                         pedido(base, "Não", c.refs).dump());
        EXPECT_EQ(r.status, 409);
        EXPECT_EQ(msg(r), c.mensagem);
        EXPECT_EQ(msg(post(ana, "FechamentoConta", pedido(base, "Não", c.refs))), c.mensagem);
    }
    // A paid row cannot be closed; nor can a closing be undone once it is paid.
    auto b = venda(1, 20, 7);
    Json be = execution(b[0]);
    ASSERT_EQ(post(ana, "ExecucaoPagamento", pedido(be, "Sim")).status, 200);
    EXPECT_EQ(msg(post(ana, "FechamentoConta", pedido(base, "Não", {a[0], b[0]}))),
              "Registro " + std::to_string(b[0]) + ": o pagamento já foi executado.");
    auto c = venda(1, 10, 7);
    auto closing = post(ana, "FechamentoConta", pedido(base, "Não", {a[0], c[0]})).json()["referencia"];
    ASSERT_EQ(post(ana, "ExecucaoPagamento", pedido(execution(closing.get<std::int64_t>()), "Sim")).status, 200);
    auto undo = del(ana, "FechamentoConta/" + std::to_string(closing.get<std::int64_t>()) + "/" + ana.db());
    EXPECT_EQ(msg(undo), "Fechamento de Conta está executado e não pode ser recuperado.");
}

} // namespace
} // namespace qv::backend::test
