#include "operations/ExecucaoDesmembramento.h"
#include "operations/ExecucaoReceita.h"
#include "operations/RegrasCheque.h"
#include "operations/TotaisCartao.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using qv::teste::m;

ExecucaoReceita bolo() {
    ExecucaoReceita r;
    r.RendimentoOriginal = m("8");
    r.ValorVenda = m("10");
    r.Linhas = {{1, 1, 3, "Farinha", {}, m("0.5"), m("4"), {}}, {2, 1, 4, "Ovos", {}, m("2"), m("1.5"), {}}};
    return r;
}

TEST(ExecucaoReceitaTest, TwoBatchesDoubleYieldQuantitiesCostAndSaleAndKeepTheMargin) {
    auto r = bolo();
    r.RecalcularQuantidades(m("1"));
    EXPECT_EQ(r.Rendimento, m("8"));
    EXPECT_EQ(r.Totais.TotalCusto, m("5"));
    EXPECT_EQ(r.Totais.TotalVenda, m("80"));
    EXPECT_EQ(r.Totais.Rentabilidade, "75,00 (93,75%)");

    r.RecalcularQuantidades(m("2"));
    EXPECT_EQ(r.Rendimento, m("16"));
    EXPECT_EQ(r.Linhas[0].quantidade, m("1"));
    EXPECT_EQ(r.Linhas[1].quantidade, m("4"));
    EXPECT_EQ(r.Linhas[0].custoTotal, m("4"));
    EXPECT_EQ(r.Linhas[1].custoTotal, m("6"));
    EXPECT_EQ(r.Totais.TotalCusto, m("10"));
    EXPECT_EQ(r.Totais.TotalVenda, m("160"));
    EXPECT_EQ(r.Totais.Rentabilidade, "150,00 (93,75%)");
    EXPECT_EQ(TextoTotal(r.Totais.TotalCusto), "10,00");
    EXPECT_EQ(r.CustoUnitario(), m("0.63")); // 10 / 16 = 0,625
}

TEST(ExecucaoReceitaTest, ARecipeWithoutYieldKeepsItsLinesAndNeverDividesByIt) {
    auto r = bolo();
    r.RendimentoOriginal = Currency();
    r.Linhas[0].quantidade = m("0.5");
    r.RecalcularQuantidades(m("3"));
    EXPECT_EQ(r.Linhas[0].quantidade, m("0.5"));
    EXPECT_EQ(r.Totais.TotalCusto, Currency());
    EXPECT_EQ(r.Totais.Rentabilidade, "0,00 (0%)");
    // A line costed by hand gives a cost, still with nothing to spread it over.
    r.RecustearLinha(0, m("2"));
    EXPECT_EQ(r.Totais.TotalCusto, m("8"));
    EXPECT_EQ(r.CustoUnitario(), std::nullopt);
}

TEST(ExecucaoReceitaTest, ALineAddedInTheDialogHasNoPerBatchQuantity) {
    auto r = bolo();
    r.Linhas.push_back({0, 0, 9, "Açúcar", {}, {}, m("2"), {}});
    r.RecalcularQuantidades(m("1"));
    r.RecustearLinha(2, m("3"));
    EXPECT_EQ(r.Totais.TotalCusto, m("11"));
    r.RecalcularQuantidades(m("1"));
    EXPECT_EQ(r.Linhas[2].quantidade, Currency());
    EXPECT_EQ(r.Totais.TotalCusto, m("5"));
}

ExecucaoDesmembramento boi() {
    ExecucaoDesmembramento d;
    d.VCustoPrincipal = m("5");
    d.Principal.ICMS_ST_Ret = m("10");
    d.Principal.Aliq_ST_Ret = m("18");
    LinhaExecucaoDesmembramento a, b;
    a.produto_Ref = 6;
    a.percentual = m("60");
    a.Custo = m("2");
    a.Venda = m("8");
    b.produto_Ref = 7;
    b.percentual = m("40");
    b.Venda = m("5");
    d.Linhas = {a, b};
    return d;
}

TEST(ExecucaoDesmembramentoTest, SharesSplitTheQuantityLessTheDiscardAndTheWholeCost) {
    auto d = boi();
    d.RecalcularQuantidades(m("10"), m("1"));
    EXPECT_EQ(d.Linhas[0].quantidade, m("5.4"));
    EXPECT_EQ(d.Linhas[1].quantidade, m("3.6"));
    EXPECT_EQ(d.Linhas[0].CustoTotal, m("30"));
    EXPECT_EQ(d.Linhas[1].CustoTotal, m("20"));
    EXPECT_EQ(d.Totais.TotalCusto, m("50"));
    EXPECT_EQ(d.Totais.TotalVenda, m("61.2")); // 5,4 x 8 + 3,6 x 5
    EXPECT_EQ(d.Linhas[0].st.ICMS_ST_Ret, m("6"));
    EXPECT_EQ(d.Linhas[1].st.Aliq_ST_Ret, m("18")); // a rate is not split
    const auto custos = d.CustosItens();
    ASSERT_EQ(custos.size(), 2u);
    EXPECT_EQ(custos[0].Custo, m("5.5556")); // 30 / 5,4
    EXPECT_EQ(custos[1].Custo, m("5.5556"));
}

TEST(ExecucaoDesmembramentoTest, AHandTypedQuantityIsCostedAtTheItemsOwnCost) {
    auto d = boi();
    d.RecalcularQuantidades(m("10"), m("1"));
    d.RecustearLinha(0, m("5"));
    EXPECT_EQ(d.Linhas[0].CustoTotal, m("10"));
    EXPECT_EQ(d.Totais.TotalCusto, m("30"));
}

TEST(ExecucaoDesmembramentoTest, AnItemWithoutQuantityKeepsItsCost) {
    auto d = boi();
    d.RecalcularQuantidades(m("10"), m("10"));
    EXPECT_EQ(d.Linhas[0].quantidade, Currency());
    EXPECT_EQ(d.Linhas[0].CustoTotal, m("30"));
    EXPECT_TRUE(d.CustosItens().empty());
}

TEST(ExecucaoDesmembramentoTest, SharesMustAddUpToAHundredOnceRounded) {
    EXPECT_TRUE(PercentuaisCompletos({m("50"), m("50.004")}));
    EXPECT_FALSE(PercentuaisCompletos({m("50"), m("49.99")}));
    EXPECT_FALSE(PercentuaisCompletos({}));
    EXPECT_EQ(MensagemPercentuais(SomaPercentuais({m("50"), m("49.99")})),
              "A soma dos percentuais dos produtos dever ser igual a 100!\rA soma atual é 99,99\r"
              "A gravação será abortada!");
    EXPECT_EQ(MensagemPercentuais(m("100.5")),
              "A soma dos percentuais dos produtos dever ser igual a 100!\rA soma atual é 100,5\r"
              "A gravação será abortada!");
}

TEST(TotaisCartaoTest, OnlyMarkedReceivablesCount) {
    std::vector<LinhaCartao> l = {{1, m("100"), m("3"), true}, {2, m("50"), m("1.5"), true}};
    auto t = SomarMarcados(l);
    EXPECT_EQ(t.Valor, m("150"));
    EXPECT_EQ(t.Taxa, m("4.5"));
    EXPECT_EQ(t.Receber, m("145.5"));
    l[1].Marcado = false;
    t = SomarMarcados(l);
    EXPECT_EQ(t.Valor, m("100"));
    EXPECT_EQ(t.Taxa, m("3"));
    EXPECT_EQ(t.Receber, m("97"));
}

TEST(RegrasChequeTest, DueDateAndValue) {
    const DateTime hoje = *DateTime::fromParts({2025, 3, 10, 15, 30});
    const DateTime dia = *DateTime::fromDate(2025, 3, 10);
    struct Caso {
        DateTime vencimento;
        std::optional<Currency> valor;
        const char* texto;
    } casos[] = {
        {dia, m("10"), ""},
        {dia.addDays(-1), m("10"), "Data Vencimento deve ser maior ou igual a Data Cadastro."},
        {dia, Currency(), "Valor digitado deve ser maior que 0."},
        {dia, m("-1"), "Valor digitado deve ser maior que 0."},
        {dia, std::nullopt, "Valor digitado deve ser maior que 0."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidarCheque(hoje, c.vencimento, c.valor), c.texto);
    EXPECT_FALSE(ChequeDoLote("  ", m("10")));
    EXPECT_FALSE(ChequeDoLote("123", Currency()));
    EXPECT_TRUE(ChequeDoLote("123", m("10")));
}

} // namespace
} // namespace qv::test
