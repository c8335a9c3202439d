#include <gtest/gtest.h>

#include <random>

#include "records/money/RegrasValoresRegistro.h"
#include "tests/support/ValoresTeste.h"

namespace qv {
namespace {

using teste::dia;
using teste::m;

std::vector<std::string> totais(const std::vector<ValoresParcela>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps) {
        out.push_back(p.ValorTotal.toPointString(2));
    }
    return out;
}

Currency soma(const std::vector<ValoresParcela>& ps) {
    Currency s;
    for (const auto& p : ps) {
        s += p.ValorTotal;
    }
    return s;
}

struct CasoEdicao {
    const char* nome;
    std::size_t linha;
    const char* novoValor;
    std::vector<std::string> esperado;
    bool acrescentou;
};

TEST(EditarValorParcela, TheRestOfTheTotalFollowsTheEditedRow) {
    const DateTime hoje = dia(2025, 1, 10);
    const CasoEdicao casos[] = {
        {"primeira menor", 0, "40", {"40.00", "30.00", "30.00"}, false},
        {"segunda maior que o resto", 1, "80", {"33.34", "66.66"}, false},
        {"ultima menor acrescenta", 2, "20", {"33.34", "33.33", "20.00", "13.33"}, true},
        {"primeira cobre tudo", 0, "100", {"100.00"}, false},
        {"primeira deixa um centavo", 0, "99.99", {"99.99", "0.01"}, true},
    };
    for (const auto& c : casos) {
        auto ps = DividirParcelas(3, {m("100"), {}, {}, {}, {}}, hoje, hoje);
        ps[c.linha].Valor = m(c.novoValor);
        EXPECT_EQ(EditarValorParcela(ps, c.linha, m("100"), hoje, hoje), c.acrescentou) << c.nome;
        EXPECT_EQ(totais(ps), c.esperado) << c.nome;
        EXPECT_EQ(soma(ps), m("100")) << c.nome;
    }
}

TEST(EditarValorParcela, RowsWithInterestAndDiscountStillAddUpToTheTotal) {
    const DateTime hoje = dia(2025, 1, 31);
    // 90 + 9 interest − 3 discount = 96 over three rows.
    auto ps = DividirParcelas(3, {m("90"), m("3"), m("9"), {}, {}}, hoje, hoje);
    ps[1].Valor = m("70");
    EditarValorParcela(ps, 1, m("96"), hoje, hoje);
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(ps[1].ValorTotal, m("64"));
    EXPECT_EQ(ps[1].Valor, ps[1].ValorTotal - ps[1].Juros + ps[1].Desconto);
    EXPECT_EQ(soma(ps), m("96"));

    auto ultima = DividirParcelas(2, {m("90"), {}, {}, {}, {}}, hoje, hoje);
    ultima[1].Valor = m("40");
    ASSERT_TRUE(EditarValorParcela(ultima, 1, m("90"), dia(2025, 6, 15), hoje));
    ASSERT_EQ(ultima.size(), 3u);
    EXPECT_EQ(ultima[2].NumeroParcela, 3);
    EXPECT_EQ(ultima[2].ValorTotal, m("5"));
    EXPECT_EQ(ultima[2].Vencimento,
              dia(2025, 7, 15)); // a month after the later of today and the last due date
    EXPECT_EQ(ultima[2].Prazo, DiasEntre(dia(2025, 7, 15), hoje));
}

TEST(EditarValorParcela, AnyEditKeepsTheRowsOnTheTotal) {
    std::mt19937 gen(17);
    const DateTime hoje = dia(2025, 2, 28);
    for (int caso = 0; caso < 2000; ++caso) {
        const Currency total =
            Currency::fromRaw(std::uniform_int_distribution<std::int64_t>(1, 500000)(gen) * 100);
        const Currency juros =
            Currency::fromRaw(std::uniform_int_distribution<std::int64_t>(0, 3000)(gen) * 100);
        const int n = std::uniform_int_distribution<int>(1, 8)(gen);
        auto ps = DividirParcelas(n, {total, {}, juros, {}, {}}, hoje, hoje);
        const std::size_t linha = std::uniform_int_distribution<std::size_t>(0, ps.size() - 1)(gen);
        ps[linha].Valor =
            Currency::fromRaw(std::uniform_int_distribution<std::int64_t>(0, total.raw() / 100)(gen) * 100);
        EditarValorParcela(ps, linha, total + juros, hoje, hoje);
        ASSERT_EQ(soma(ps), total + juros) << "caso " << caso;
        for (const auto& p : ps) {
            ASSERT_EQ(p.ValorTotal, p.Valor + p.Juros - p.Desconto);
        }
    }
}

TEST(ResumoParcelas, CountsByTypeInOrderOfFirstAppearance) {
    EXPECT_EQ(ResumoParcelas({"Dinheiro", "Cartão", "Dinheiro"}), "2xDinheiro - 1xCartão");
    EXPECT_EQ(ResumoParcelas({"Pix"}), "1xPix");
    EXPECT_EQ(ResumoParcelas({}), "");
}

TEST(ParcelaPontoVenda, PaidAmountWithItsDiscountAndExpenses) {
    const auto p =
        ParcelaPontoVenda(m("48.50"), m("2"), m("1.50"), m("48.50"), 2, dia(2025, 3, 10), dia(2025, 3, 10));
    EXPECT_EQ(p.Valor, m("50"));
    EXPECT_EQ(p.ValorTotal, m("48.50"));
    EXPECT_EQ(p.ValorTotal, p.Valor + p.Juros - p.Desconto);
    EXPECT_EQ(ValorSemFreteDespesa(p), m("48"));
    EXPECT_EQ(p.NumeroParcela, 2);
    EXPECT_EQ(p.Prazo, 0);
}

TEST(TotaisItens, LoadingDropsTheSharesUnlessTheNFValuesStand) {
    LinhaRateio a;
    a.Produto_Ref = 1;
    a.Quantidade = m("2");
    a.ValorUnitario = 25.0;
    a.DescontoItem = m("1");
    a.AcressimoItem = m("0.50");
    a.Desconto = m("4");
    a.ValorTotal = m("46");
    a.Rateio_Frete = m("3");
    a.Rateio_Despesa = m("0.50");
    LinhaRateio fiscal = a;

    CarregarLinha(a, false);
    EXPECT_EQ(a.ValorTotal, m("49.50"));
    EXPECT_EQ(a.Desconto, Currency());
    EXPECT_EQ(a.Rateio_Frete, Currency());
    CarregarLinha(fiscal, true);
    EXPECT_EQ(fiscal.ValorTotal, m("46"));

    const std::vector<LinhaRateio> linhas{a, fiscal};
    const TotaisItens t = SomarItens(linhas);
    EXPECT_EQ(t.produtos, m("49.50") + m("50")); // the NF line counts its apportioned discount back
    EXPECT_EQ(t.desconto, m("2"));
    EXPECT_EQ(t.acressimo, m("1"));
    EXPECT_EQ(t.quantidade, m("4"));
}

} // namespace
} // namespace qv
