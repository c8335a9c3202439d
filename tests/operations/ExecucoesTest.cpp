#include "operations/ExecucaoDesmembramento.h"
#include "operations/ExecucaoReceita.h"
#include "operations/RegrasCheque.h"
#include "operations/TotaisCartao.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

Currency R(const char* texto) { return *Currency::parsePoint(texto); }

ExecucaoReceita bolo() {
    ExecucaoReceita r;
    r.RendimentoOriginal = R("8");
    r.ValorVenda = R("10");
    r.Linhas = {{1, 1, 3, "Farinha", {}, R("0.5"), R("4"), {}}, {2, 1, 4, "Ovos", {}, R("2"), R("1.5"), {}}};
    return r;
}

TEST(ExecucaoReceitaTest, TwoBatchesDoubleYieldQuantitiesCostAndSaleAndKeepTheMargin) {
    auto r = bolo();
    r.RecalcularQuantidades(R("1"));
    EXPECT_EQ(r.Rendimento, R("8"));
    EXPECT_EQ(r.Totais.TotalCusto, R("5"));
    EXPECT_EQ(r.Totais.TotalVenda, R("80"));
    EXPECT_EQ(r.Totais.Rentabilidade, "75,00 (93,75%)");

    r.RecalcularQuantidades(R("2"));
    EXPECT_EQ(r.Rendimento, R("16"));
    EXPECT_EQ(r.Linhas[0].quantidade, R("1"));
    EXPECT_EQ(r.Linhas[1].quantidade, R("4"));
    EXPECT_EQ(r.Linhas[0].custoTotal, R("4"));
    EXPECT_EQ(r.Linhas[1].custoTotal, R("6"));
    EXPECT_EQ(r.Totais.TotalCusto, R("10"));
    EXPECT_EQ(r.Totais.TotalVenda, R("160"));
    EXPECT_EQ(r.Totais.Rentabilidade, "150,00 (93,75%)");
    EXPECT_EQ(TextoTotal(r.Totais.TotalCusto), "10,00");
    EXPECT_EQ(r.CustoUnitario(), R("0.63")); // 10 / 16 = 0,625
}

TEST(ExecucaoReceitaTest, ARecipeWithoutYieldKeepsItsLinesAndNeverDividesByIt) {
    auto r = bolo();
    r.RendimentoOriginal = Currency();
    r.Linhas[0].quantidade = R("0.5");
    r.RecalcularQuantidades(R("3"));
    EXPECT_EQ(r.Linhas[0].quantidade, R("0.5"));
    EXPECT_EQ(r.Totais.TotalCusto, Currency());
    EXPECT_EQ(r.Totais.Rentabilidade, "0,00 (0%)");
    // A line costed by hand gives a cost, still with nothing to spread it over.
    r.RecustearLinha(0, R("2"));
    EXPECT_EQ(r.Totais.TotalCusto, R("8"));
    EXPECT_EQ(r.CustoUnitario(), std::nullopt);
}

TEST(ExecucaoReceitaTest, ALineAddedInTheDialogHasNoPerBatchQuantity) {
    auto r = bolo();
    r.Linhas.push_back({0, 0, 9, "Açúcar", {}, {}, R("2"), {}});
    r.RecalcularQuantidades(R("1"));
    r.RecustearLinha(2, R("3"));
    EXPECT_EQ(r.Totais.TotalCusto, R("11"));
    r.RecalcularQuantidades(R("1"));
    EXPECT_EQ(r.Linhas[2].quantidade, Currency());
    EXPECT_EQ(r.Totais.TotalCusto, R("5"));
}

ExecucaoDesmembramento boi() {
    ExecucaoDesmembramento d;
    d.VCustoPrincipal = R("5");
    d.Principal.ICMS_ST_Ret = R("10");
    d.Principal.Aliq_ST_Ret = R("18");
    LinhaExecucaoDesmembramento a, b;
    a.produto_Ref = 6;
    a.percentual = R("60");
    a.Custo = R("2");
    a.Venda = R("8");
    b.produto_Ref = 7;
    b.percentual = R("40");
    b.Venda = R("5");
    d.Linhas = {a, b};
    return d;
}

TEST(ExecucaoDesmembramentoTest, SharesSplitTheQuantityLessTheDiscardAndTheWholeCost) {
    auto d = boi();
    d.RecalcularQuantidades(R("10"), R("1"));
    EXPECT_EQ(d.Linhas[0].quantidade, R("5.4"));
    EXPECT_EQ(d.Linhas[1].quantidade, R("3.6"));
    EXPECT_EQ(d.Linhas[0].CustoTotal, R("30"));
    EXPECT_EQ(d.Linhas[1].CustoTotal, R("20"));
    EXPECT_EQ(d.Totais.TotalCusto, R("50"));
    EXPECT_EQ(d.Totais.TotalVenda, R("61.2")); // 5,4 x 8 + 3,6 x 5
    EXPECT_EQ(d.Linhas[0].st.ICMS_ST_Ret, R("6"));
    EXPECT_EQ(d.Linhas[1].st.Aliq_ST_Ret, R("18")); // a rate is not split
    const auto custos = d.CustosItens();
    ASSERT_EQ(custos.size(), 2u);
    EXPECT_EQ(custos[0].Custo, R("5.5556")); // 30 / 5,4
    EXPECT_EQ(custos[1].Custo, R("5.5556"));
}

TEST(ExecucaoDesmembramentoTest, AHandTypedQuantityIsCostedAtTheItemsOwnCost) {
    auto d = boi();
    d.RecalcularQuantidades(R("10"), R("1"));
    d.RecustearLinha(0, R("5"));
    EXPECT_EQ(d.Linhas[0].CustoTotal, R("10"));
    EXPECT_EQ(d.Totais.TotalCusto, R("30"));
}

TEST(ExecucaoDesmembramentoTest, AnItemWithoutQuantityKeepsItsCost) {
    auto d = boi();
    d.RecalcularQuantidades(R("10"), R("10"));
    EXPECT_EQ(d.Linhas[0].quantidade, Currency());
    EXPECT_EQ(d.Linhas[0].CustoTotal, R("30"));
    EXPECT_TRUE(d.CustosItens().empty());
}

TEST(ExecucaoDesmembramentoTest, SharesMustAddUpToAHundredOnceRounded) {
    EXPECT_TRUE(PercentuaisCompletos({R("50"), R("50.004")}));
    EXPECT_FALSE(PercentuaisCompletos({R("50"), R("49.99")}));
    EXPECT_FALSE(PercentuaisCompletos({}));
    EXPECT_EQ(MensagemPercentuais(SomaPercentuais({R("50"), R("49.99")})),
              "A soma dos percentuais dos produtos dever ser igual a 100!\rA soma atual é 99,99\r"
              "A gravação será abortada!");
    EXPECT_EQ(MensagemPercentuais(R("100.5")),
              "A soma dos percentuais dos produtos dever ser igual a 100!\rA soma atual é 100,5\r"
              "A gravação será abortada!");
}

TEST(TotaisCartaoTest, OnlyMarkedReceivablesCount) {
    std::vector<LinhaCartao> l = {{1, R("100"), R("3"), true}, {2, R("50"), R("1.5"), true}};
    auto t = SomarMarcados(l);
    EXPECT_EQ(t.Valor, R("150"));
    EXPECT_EQ(t.Taxa, R("4.5"));
    EXPECT_EQ(t.Receber, R("145.5"));
    l[1].Marcado = false;
    t = SomarMarcados(l);
    EXPECT_EQ(t.Valor, R("100"));
    EXPECT_EQ(t.Taxa, R("3"));
    EXPECT_EQ(t.Receber, R("97"));
}

TEST(RegrasChequeTest, DueDateAndValue) {
    const DateTime hoje = *DateTime::fromParts({2025, 3, 10, 15, 30});
    const DateTime dia = *DateTime::fromDate(2025, 3, 10);
    struct Caso {
        DateTime vencimento;
        std::optional<Currency> valor;
        const char* texto;
    } casos[] = {
        {dia, R("10"), ""},
        {dia.addDays(-1), R("10"), "Data Vencimento deve ser maior ou igual a Data Cadastro."},
        {dia, Currency(), "Valor digitado deve ser maior que 0."},
        {dia, R("-1"), "Valor digitado deve ser maior que 0."},
        {dia, std::nullopt, "Valor digitado deve ser maior que 0."},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidarCheque(hoje, c.vencimento, c.valor), c.texto);
    EXPECT_FALSE(ChequeDoLote("  ", R("10")));
    EXPECT_FALSE(ChequeDoLote("123", Currency()));
    EXPECT_TRUE(ChequeDoLote("123", R("10")));
}

} // namespace
} // namespace qv::test
