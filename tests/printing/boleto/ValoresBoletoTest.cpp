#include <gtest/gtest.h>

#include "printing/boleto/ValoresBoleto.h"

namespace qv::boleto {
namespace {

DateTime diaBoleto(int ano, int mes, int dia) {
    return *DateTime::fromDate(ano, mes, dia);
}

TEST(CodigoTransmissao, MontadoDaConta) {
    struct Caso {
        ContaTransmissao conta;
        const char* codigo;
    };
    const Caso casos[] = {
        // 033: agency, "0", bank code, "0", account
        {{"033", "12", "", "6789", "", "345", ""}, "00120000034500006789"},
        // other banks: agency and digit to 5, account and digit to 10
        {{"237", "1234", "5", "678", "9", "", ""}, "123450000006789"},
        // digits only, cut to the width
        {{"341", "12-34", "56", "678", "9", "", ""}, "123450000006789"},
        // a stored code replaces the built one; a blank one does not
        {{"033", "12", "", "6789", "", "345", "98765"}, "98765"},
        {{"237", "1234", "5", "678", "9", "", "  "}, "123450000006789"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(codigoTransmissao(c.conta), c.codigo) << c.conta.Numero;
}

TEST(ValorMoraJuros, PercentualAoMesEmTrintaDias) {
    struct Caso {
        std::int64_t valor, juros;
        std::int64_t mora;
    }; // raw, 1/10 000
    const Caso casos[] = {
        {1'500'000, 20'000, 1'000}, // 2 % on 150,00: 0,10 a day
        {1'000'000, 10'000, 333},   // 1 % on 100,00: 0,0333 a day
        {1'500'000, 0, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(valorMoraJuros(Currency::fromRaw(c.valor), Currency::fromRaw(c.juros)).raw(), c.mora);
}

TEST(DatasDoBoleto, NoMinimoUmDia) {
    const DateTime vencimento = diaBoleto(2026, 3, 31);
    EXPECT_EQ(dataMoraJuros(vencimento, 0), diaBoleto(2026, 4, 1));
    EXPECT_EQ(dataMoraJuros(vencimento, 5), diaBoleto(2026, 4, 5));
    EXPECT_EQ(dataMoraJuros(vencimento, -3), diaBoleto(2026, 4, 1));
    EXPECT_EQ(dataDesconto(vencimento, 0), diaBoleto(2026, 3, 30));
    EXPECT_EQ(dataDesconto(vencimento, 10), diaBoleto(2026, 3, 21));
}

} // namespace
} // namespace qv::boleto
