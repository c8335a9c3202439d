#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "records/model/TClassRegistroCompleto.h"
#include "records/money/RegrasValoresRegistro.h"
#include "tests/support/ValoresTeste.h"

namespace qv {
namespace {

using teste::m;

using teste::dia;

std::vector<std::string> valores(const std::vector<ValoresParcela>& ps, Currency ValoresParcela::*campo) {
    std::vector<std::string> out;
    for (const auto& p : ps) {
        out.push_back((p.*campo).toPointString(2));
    }
    return out;
}

TEST(Arredondar2, CutsToThreeDecimalsThenRoundsHalfAwayFromZero) {
    struct Caso {
        const char* valor;
        const char* esperado;
    } casos[] = {{"10.345", "10.35"}, {"10.3449", "10.34"}, {"-10.345", "-10.35"}, {"0.0049", "0.00"},
                 {"0.005", "0.01"},   {"33.3333", "33.33"}, {"2.9999", "3.00"},    {"-0.0051", "-0.01"}};
    for (const auto& c : casos) {
        EXPECT_EQ(Arredondar2(m(c.valor)).toPointString(4), m(c.esperado).toPointString(4)) << c.valor;
    }
    // The tolerance: 0.0049995 is taken for 0.005.
    EXPECT_EQ(ValorBrutoLinha(Currency::fromUnits(1), 0.0049995), m("0.01"));
    EXPECT_EQ(Arredondar2(m("100.01"), 3), m("33.34"));
    EXPECT_EQ(Arredondar2(m("100"), 0), Currency());
}

TEST(Razao5, FiveDecimalsAndAppliedToCents) {
    EXPECT_EQ(Razao5::de(m("15"), m("145")).cemMilesimos(), 10345);
    EXPECT_EQ(Razao5::de(m("10"), m("145")).cemMilesimos(), 6897);
    EXPECT_EQ(Razao5::de(m("1"), m("3")).cemMilesimos(), 33333);
    EXPECT_EQ(Razao5::de(m("2"), m("3")).cemMilesimos(), 66667);
    EXPECT_EQ(Razao5::de(m("-2"), m("3")).cemMilesimos(), -66667);
    EXPECT_EQ(Razao5::de(m("5"), Currency()).cemMilesimos(), 0);
    EXPECT_EQ(Razao5::deCemMilesimos(10345).aplicar2(m("100")), m("10.35"));
}

TEST(ValorTotalLinha, QuantityTimesPriceLessDiscountPlusSurcharge) {
    EXPECT_EQ(ValorTotalLinha(m("3"), 1.99, Currency(), Currency()), m("5.97"));
    EXPECT_EQ(ValorTotalLinha(m("0.755"), 12.9, Currency(), Currency()), m("9.74")); // 9.7395
    EXPECT_EQ(ValorTotalLinha(m("2"), 25.0, m("1.50"), m("0.25")), m("48.75"));
    EXPECT_EQ(ValorTotalLinha(m("1"), 0.1 + 0.2, Currency(), Currency()), m("0.30"));
}

struct CasoDivisao {
    const char* nome;
    int parcelas;
    const char* valor;
    const char* juros;
    const char* desconto;
    std::vector<std::string> valores;
    std::vector<std::string> jurosEsperados;
};

TEST(DividirParcelas, RestGoesToTheFirstInstallment) {
    const CasoDivisao casos[] = {
        {"100 em 3", 3, "100", "0", "0", {"33.34", "33.33", "33.33"}, {"0.00", "0.00", "0.00"}},
        {"100 em 6", 6, "100", "0", "0", {"16.65", "16.67", "16.67", "16.67", "16.67", "16.67"}, {}},
        {"100.01 em 3", 3, "100.01", "0", "0", {"33.33", "33.34", "33.34"}, {}},
        {"50.05 em 2", 2, "50.05", "0", "0", {"25.02", "25.03"}, {}},
        {"juros 10 em 3", 3, "90", "10", "0", {"30.00", "30.00", "30.00"}, {"3.34", "3.33", "3.33"}},
        {"juros 0.01 em 3", 3, "90", "0.01", "0", {"30.00", "30.00", "30.00"}, {"0.01", "0.00", "0.00"}},
        {"uma parcela", 1, "77.77", "0", "0", {"77.77"}, {}},
        {"zero parcelas valem uma", 0, "10", "0", "0", {"10.00"}, {}},
    };
    for (const auto& c : casos) {
        TotaisReorganizar t{m(c.valor), m(c.desconto), m(c.juros), Currency(), Currency()};
        const auto ps = DividirParcelas(c.parcelas, t, dia(2025, 1, 31), dia(2025, 1, 31));
        EXPECT_EQ(valores(ps, &ValoresParcela::Valor), c.valores) << c.nome;
        if (!c.jurosEsperados.empty()) {
            EXPECT_EQ(valores(ps, &ValoresParcela::Juros), c.jurosEsperados) << c.nome;
        }
        Currency soma;
        for (const auto& p : ps) {
            soma += p.ValorTotal;
            EXPECT_EQ(p.ValorTotal, p.Valor + p.Juros - p.Desconto);
            EXPECT_EQ(p.ValorOriginal, m(c.valor));
        }
        EXPECT_EQ(soma, m(c.valor) + m(c.juros) - m(c.desconto)) << c.nome;
    }
}

TEST(DividirParcelas, DatesStepByCalendarMonthFromTodayAndTermsFromTheEmission) {
    TotaisReorganizar t{m("300"), m("30"), Currency(), m("15"), m("6")};
    const auto ps = DividirParcelas(3, t, dia(2024, 1, 31), dia(2024, 1, 21));
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[0].Vencimento, dia(2024, 1, 31));
    EXPECT_EQ(ps[1].Vencimento, dia(2024, 2, 29));
    EXPECT_EQ(ps[2].Vencimento, dia(2024, 3, 29));
    EXPECT_EQ(ps[0].Prazo, 10);
    EXPECT_EQ(ps[1].Prazo, 39);
    EXPECT_EQ(ps[2].NumeroParcela, 3);
    // Freight and expenses sit inside Valor and are split on their own too.
    EXPECT_EQ(valores(ps, &ValoresParcela::Valor), (std::vector<std::string>{"107.00", "107.00", "107.00"}));
    EXPECT_EQ(valores(ps, &ValoresParcela::Frete), (std::vector<std::string>{"5.00", "5.00", "5.00"}));
    EXPECT_EQ(ValorSemFreteDespesa(ps[0]), m("100"));
    EXPECT_EQ(valores(ps, &ValoresParcela::ValorTotal),
              (std::vector<std::string>{"97.00", "97.00", "97.00"}));

    std::vector<ValoresParcela> mesmas = ps;
    mesmas[1].NumeroParcela = 7;
    ReorganizarParcelas(mesmas, {m("600"), {}, {}, {}, {}}, true, dia(2030, 5, 5), dia(2030, 5, 5));
    EXPECT_EQ(mesmas[1].NumeroParcela, 7);
    EXPECT_EQ(mesmas[1].Vencimento, dia(2024, 2, 29));
    EXPECT_EQ(mesmas[1].Valor, m("200"));
}

TEST(RatearImpostosNF, ProportionalSharesRestOnTheFirstRowAndTakenOutAgainFirst) {
    auto ps = DividirParcelas(3, {m("100"), {}, {}, {}, {}}, dia(2025, 3, 1), dia(2025, 3, 1));
    RatearImpostosNF(ps, m("10"));
    EXPECT_EQ(valores(ps, &ValoresParcela::RateamentoImpostos),
              (std::vector<std::string>{"3.34", "3.33", "3.33"}));
    EXPECT_EQ(valores(ps, &ValoresParcela::Valor), (std::vector<std::string>{"36.68", "36.66", "36.66"}));
    RatearImpostosNF(ps, m("1"));
    EXPECT_EQ(valores(ps, &ValoresParcela::RateamentoImpostos),
              (std::vector<std::string>{"0.34", "0.33", "0.33"}));
    EXPECT_EQ(valores(ps, &ValoresParcela::ValorTotal),
              (std::vector<std::string>{"33.68", "33.66", "33.66"}));

    std::vector<ValoresParcela> zeradas(2);
    RatearImpostosNF(zeradas, m("4.5"));
    EXPECT_EQ(zeradas[0].RateamentoImpostos, m("4.5"));
    EXPECT_EQ(zeradas[1].RateamentoImpostos, Currency());
}

LinhaRateio linha(std::int32_t produto, const char* q, double vu, const char* di = "0",
                  const char* ai = "0") {
    LinhaRateio l;
    l.Produto_Ref = produto;
    l.Quantidade = m(q);
    l.ValorUnitario = vu;
    l.DescontoItem = m(di);
    l.AcressimoItem = m(ai);
    return l;
}

Currency somaPartes(const std::vector<LinhaRateio>& ls) {
    Currency s;
    for (const auto& l : ls) {
        s += ParteLinha(l);
    }
    return s;
}

TEST(RatearDescontoFreteDespesa, DiscountAndFreightOverLinesOfDifferentValues) {
    // A 1 × 100.00 and B 2 × 25.00, one installment of 145.00 with discount 15.00 and freight 10.00.
    std::vector<LinhaRateio> ls{linha(1, "1", 100.0), linha(2, "2", 25.0)};
    const SobraRateio sobra = RatearDescontoFreteDespesa(ls, {m("15"), {}, m("10"), {}, m("145")});
    EXPECT_TRUE(sobra.vazia());
    EXPECT_EQ(ls[0].Desconto, m("10.35"));
    EXPECT_EQ(ls[0].ValorTotal, m("89.65"));
    EXPECT_EQ(ls[0].Rateio_Frete, m("6.87"));
    EXPECT_EQ(ls[1].Desconto, m("4.65"));
    EXPECT_EQ(ls[1].ValorTotal, m("45.35"));
    EXPECT_EQ(ls[1].Rateio_Frete, m("3.13"));
    EXPECT_EQ(somaPartes(ls), m("145"));
}

TEST(RatearDescontoFreteDespesa, SurchargeExpensesAndInterestGoIntoRateioDespesa) {
    // Line surcharge 2.00 on A; record expenses 6.00 and interest 4.00.
    std::vector<LinhaRateio> ls{linha(1, "1", 60.0, "0", "2"), linha(2, "4", 10.0, "1", "0")};
    // Goods 62 + 39 = 101; total 101 + 6 + 4 = 111.
    const SobraRateio sobra = RatearDescontoFreteDespesa(ls, {{}, m("4"), {}, m("6"), m("111")});
    EXPECT_TRUE(sobra.vazia());
    EXPECT_EQ(ls[0].Desconto, Currency());
    EXPECT_EQ(ls[0].ValorTotal, m("60"));
    EXPECT_EQ(ls[1].Desconto, m("1"));
    EXPECT_EQ(ls[1].ValorTotal, m("39"));
    // Ratio 10 / 111 = 0.09009: 60 → 5.41, 39 → 3.51, rest 1.08 to the first line.
    EXPECT_EQ(ls[0].Rateio_Despesa, m("2") + m("5.41") + m("1.08"));
    EXPECT_EQ(ls[1].Rateio_Despesa, m("3.51"));
    EXPECT_EQ(ls[0].Rateio_Frete, Currency());
    EXPECT_EQ(somaPartes(ls), m("111"));
}

TEST(RatearDescontoFreteDespesa, EdgeCases) {
    // A share reaching the line's value leaves one cent.
    std::vector<LinhaRateio> uma{linha(1, "1", 10.0)};
    RatearDescontoFreteDespesa(uma, {m("20"), {}, {}, {}, m("10")});
    EXPECT_EQ(uma[0].ValorTotal, m("0.01"));

    // Lines without product or value take nothing and keep only their own values;
    // shares of an earlier spread do not survive.
    std::vector<LinhaRateio> ls{linha(0, "1", 5.0), linha(3, "0", 9.0), linha(4, "1", 20.0, "2")};
    ls[0].Rateio_Frete = m("9");
    ls[2].Rateio_Frete = m("9");
    const SobraRateio semFrete = RatearDescontoFreteDespesa(ls, {m("3"), {}, {}, {}, m("20")});
    EXPECT_TRUE(semFrete.vazia());
    EXPECT_EQ(ls[0].Desconto, Currency());
    EXPECT_EQ(ls[0].Rateio_Frete, Currency());
    EXPECT_EQ(ls[1].ValorTotal, Currency());
    EXPECT_EQ(ls[2].Desconto, m("5"));
    EXPECT_EQ(ls[2].Rateio_Frete, Currency());

    // No line can take anything: the whole amounts come back.
    std::vector<LinhaRateio> nenhuma{linha(0, "1", 5.0)};
    const SobraRateio sobra = RatearDescontoFreteDespesa(nenhuma, {m("1"), m("2"), m("3"), m("4"), m("13")});
    EXPECT_EQ(sobra.desconto, m("1"));
    EXPECT_EQ(sobra.frete, m("3"));
    EXPECT_EQ(sobra.despesa, m("6"));

    // A total of zero gives no ratios; the remainder pass still places everything.
    std::vector<LinhaRateio> ls2{linha(1, "1", 7.0), linha(2, "1", 3.0)};
    EXPECT_TRUE(RatearDescontoFreteDespesa(ls2, {m("2"), {}, m("1"), {}, Currency()}).vazia());
    EXPECT_EQ(ls2[0].Desconto, m("2"));
    EXPECT_EQ(ls2[0].Rateio_Frete, m("1"));
}

TEST(RatearDescontoFreteDespesa, OnARecordObject) {
    TClassRegistroCompleto r;
    TClassRegistroItem& a = r.ListaRegistroItem.append();
    a.Produto_Ref = 1;
    a.Quantidade = m("1");
    a.ValorUnitario = 100.0;
    TClassRegistroItem& b = r.ListaRegistroItem.append();
    b.Produto_Ref = 2;
    b.Quantidade = m("2");
    b.ValorUnitario = 25.0;
    TClassRegistro& p = r.ListaRegistro.append();
    p.Desconto = m("15");
    p.Frete = m("10");
    p.ValorTotal = m("145");
    EXPECT_TRUE(RatearDescontoFreteDespesa(r).vazia());
    EXPECT_EQ(r.ListaRegistroItem[0].Rateio_Frete, m("6.87"));
    EXPECT_EQ(r.ListaRegistroItem[1].Desconto, m("4.65"));
}

TEST(TotalRegistro, GoodsLessDiscountPlusChargesAndTaxes) {
    ComposicaoTotal c{m("150"), m("15"), m("2"), m("10"), m("3"), Currency()};
    EXPECT_EQ(ImpostosRegistro(c), Currency());
    EXPECT_EQ(TotalRegistro(c), m("150"));
    c.totalNotaFiscal = m("160.50");
    EXPECT_EQ(ImpostosRegistro(c), m("12.50"));
    EXPECT_EQ(TotalRegistro(c), m("162.50"));
}

// Random records: the lines, the installments and the record total agree to the cent.
TEST(RegrasValoresRegistro, LinesInstallmentsAndTotalAgreeOnRandomRecords) {
    std::mt19937_64 gen(20261217);
    auto centavos = [&](std::int64_t ate) {
        return Currency::fromRaw(std::uniform_int_distribution<std::int64_t>(0, ate)(gen) * 100);
    };
    for (int caso = 0; caso < 3000; ++caso) {
        const int nLinhas = std::uniform_int_distribution<int>(1, 8)(gen);
        std::vector<LinhaRateio> ls;
        Currency produtos;
        Currency capacidade;
        for (int i = 0; i < nLinhas; ++i) {
            LinhaRateio l;
            l.Produto_Ref = std::uniform_int_distribution<int>(0, 9)(gen) == 0 ? 0 : i + 1;
            l.Quantidade = Currency::fromRaw(std::uniform_int_distribution<std::int64_t>(1, 50000)(gen) * 10);
            l.ValorUnitario = std::uniform_int_distribution<int>(1, 99999)(gen) / 100.0;
            if (std::uniform_int_distribution<int>(0, 3)(gen) == 0) {
                l.ValorUnitario += std::uniform_int_distribution<int>(1, 99)(gen) / 10000.0;
            }
            const Currency bruto = ValorBrutoLinha(l.Quantidade, l.ValorUnitario);
            if (bruto >= m("0.02") && std::uniform_int_distribution<int>(0, 2)(gen) == 0) {
                l.DescontoItem = std::min(centavos(2000), bruto - UmCentavo);
            }
            if (std::uniform_int_distribution<int>(0, 3)(gen) == 0) {
                l.AcressimoItem = centavos(1000);
            }
            produtos += ValorTotalLinha(l.Quantidade, l.ValorUnitario, l.DescontoItem, l.AcressimoItem);
            if (l.Produto_Ref > 0 && bruto - l.DescontoItem > Currency()) {
                capacidade += bruto - l.DescontoItem - UmCentavo;
            }
            ls.push_back(l);
        }
        ComposicaoTotal c;
        c.valorProdutos = produtos;
        c.desconto = std::min(centavos(20000), Currency::fromRaw(capacidade.raw() / 2 / 100 * 100));
        c.juros = centavos(3000);
        c.frete = centavos(5000);
        c.despesa = centavos(2000);
        const Currency total = TotalRegistro(c);

        const int nParcelas = std::uniform_int_distribution<int>(1, 12)(gen);
        const auto ps = DividirParcelas(nParcelas, {c.valorProdutos, c.desconto, c.juros, c.frete, c.despesa},
                                        dia(2025, 1, 31), dia(2025, 1, 31));
        TotaisParcelas tp;
        for (const auto& p : ps) {
            tp.desconto += p.Desconto;
            tp.juros += p.Juros;
            tp.frete += p.Frete;
            tp.despesa += p.Despesa;
            tp.valorTotal += p.ValorTotal;
        }
        ASSERT_EQ(tp.valorTotal, total) << "caso " << caso;

        const SobraRateio sobra = RatearDescontoFreteDespesa(ls, tp);
        const bool algumaLinhaRecebe =
            capacidade > Currency() || std::any_of(ls.begin(), ls.end(), [](const auto& l) {
                return l.Produto_Ref > 0 && l.ValorTotal > Currency();
            });
        if (!algumaLinhaRecebe) {
            continue;
        }
        ASSERT_TRUE(sobra.vazia()) << "caso " << caso;
        ASSERT_EQ(somaPartes(ls), total) << "caso " << caso;
        for (const auto& l : ls) {
            ASSERT_EQ(l.ValorTotal, ValorBrutoLinha(l.Quantidade, l.ValorUnitario) - l.Desconto);
            ASSERT_GE(l.Desconto, l.DescontoItem);
            ASSERT_GE(l.Rateio_Despesa, l.AcressimoItem);
        }
    }
}

} // namespace
} // namespace qv
