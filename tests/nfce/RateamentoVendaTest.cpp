// Spreading the sale's discount, freight and expenses over its lines.

#include "nfce/RateamentoVenda.h"

#include "records/model/TClassRegistroCompleto.h"
#include "tests/nfce/VendaTeste.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::nfce {
namespace {

using teste::v;

struct Linha {
    int produto;
    const char* quantidade;
    double unitario;
    const char* descontoItem;
    const char* acrescimoItem;
};

struct Esperado {
    const char* desconto;
    const char* total;
    const char* frete;
    const char* despesa;
};

// One payment line carrying, as the checkout's do, the item amounts and the
// sale's together.
TClassRegistroCompleto montar(const std::vector<Linha>& linhas, const char* desconto, const char* frete,
                              const char* despesa) {
    TClassRegistroCompleto r;
    Currency total, descontos = v(desconto), despesas = v(despesa);
    for (const Linha& l : linhas) {
        TClassRegistroItem& it = r.ListaRegistroItem.append();
        it.Produto_Ref = l.produto;
        it.Quantidade = v(l.quantidade);
        it.ValorUnitario = l.unitario;
        it.DescontoItem = v(l.descontoItem);
        it.AcressimoItem = v(l.acrescimoItem);
        // Stale values of an earlier save must not count.
        it.ValorTotal = v("1.00");
        it.Rateio_Frete = v("9.99");
        descontos += it.DescontoItem;
        despesas += it.AcressimoItem;
        total += Currency::multiplyHalfEven(it.Quantidade, Currency::fromDoubleHalfAwayFromZero(l.unitario));
    }
    TClassRegistro& p = r.ListaRegistro.append();
    p.Desconto = descontos;
    p.Frete = v(frete);
    p.Despesa = despesas;
    p.ValorTotal = total - descontos + despesas + v(frete);
    return r;
}

TEST(RateamentoDesconto_Frete_Despesa, SpreadsTheSaleAmountsWithTheirRemaindersAndGivesTheSameResultAgain) {
    struct Caso {
        const char* nome;
        std::vector<Linha> linhas;
        const char *desconto, *frete, *despesa;
        std::vector<Esperado> esperado;
    } const casos[] = {
        {"three lines, 10.00 off: 3.33 each, the cent left to the first",
         {{1, "1", 33.33, "0", "0"}, {2, "1", 33.33, "0", "0"}, {3, "1", 33.34, "0", "0"}},
         "10.00",
         "0",
         "0",
         {{"3.34", "29.99", "0", "0"}, {"3.33", "30.00", "0", "0"}, {"3.33", "30.01", "0", "0"}}},
        {"the items' own discounts stay theirs; the sale's is spread over the list prices",
         {{1, "2", 25.00, "5.00", "0"}, {2, "1", 50.00, "0", "0"}},
         "10.00",
         "0",
         "0",
         {{"10.00", "40.00", "0", "0"}, {"5.00", "45.00", "0", "0"}}},
        {"freight and expenses, with an item surcharge",
         {{1, "1", 60.00, "0", "2.00"}, {2, "1", 40.00, "0", "0"}},
         "0",
         "10.00",
         "5.00",
         {{"0", "60.00", "6.00", "5.00"}, {"0", "40.00", "4.00", "2.00"}}},
        {"a share that would take the whole line leaves it a cent; the rest goes to the next",
         {{1, "1", 1.00, "0", "0"}, {2, "1", 1000.00, "0", "0"}},
         "996.00",
         "0",
         "0",
         {{"0.99", "0.01", "0", "0"}, {"995.01", "4.99", "0", "0"}}},
        {"text lines and lines without value get no share",
         {{0, "1", 10.00, "0", "0"}, {4, "0", 10.00, "0", "0"}, {5, "1", 20.00, "0", "0"}},
         "2.00",
         "1.00",
         "0",
         {{"0", "10.00", "0", "0"}, {"0", "0", "0", "0"}, {"2.00", "18.00", "1.00", "0"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TClassRegistroCompleto r = montar(c.linhas, c.desconto, c.frete, c.despesa);
        for (int vez = 0; vez < 2; ++vez) { // a resend apportions again from the same lines
            SCOPED_TRACE(vez);
            EXPECT_TRUE(RateamentoDesconto_Frete_Despesa(r).vazia());
            ASSERT_EQ(r.ListaRegistroItem.count(), c.esperado.size());
            for (std::size_t i = 0; i < c.esperado.size(); ++i) {
                const TClassRegistroItem& it = r.ListaRegistroItem[i];
                EXPECT_EQ(it.Desconto, v(c.esperado[i].desconto)) << i;
                EXPECT_EQ(it.ValorTotal, v(c.esperado[i].total)) << i;
                EXPECT_EQ(it.Rateio_Frete, v(c.esperado[i].frete)) << i;
                EXPECT_EQ(it.Rateio_Despesa, v(c.esperado[i].despesa)) << i;
            }
        }
    }
}

TEST(RateamentoDesconto_Frete_Despesa, ReportsADiscountTheLinesCannotTake) {
    TClassRegistroCompleto r = montar({{1, "1", 5.00, "0", "0"}}, "5.00", "0", "0");
    const SobraRateio sobra = RateamentoDesconto_Frete_Despesa(r);
    EXPECT_EQ(sobra.desconto, v("0.01"));
    EXPECT_EQ(r.ListaRegistroItem[0].ValorTotal, v("0.01"));
}

} // namespace
} // namespace qv::nfce
