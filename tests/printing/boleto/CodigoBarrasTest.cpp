#include <gtest/gtest.h>

#include "printing/boleto/CodigoBarras.h"

namespace qv::boleto {
namespace {

DateTime data(int ano, int mes, int dia) {
    return *DateTime::fromDate(ano, mes, dia);
}
Currency reaisBarras(std::int64_t centavos) {
    return Currency::fromRaw(centavos * 100);
}

// Dates against the factor table of the banks' collection manuals (FEBRABAN's
// date × factor table, as reproduced in "A linha digitável do boleto bancário",
// mhemann.com.br, 2011) and the restart of 22/02/2025 at 1000.
TEST(FatorVencimento, TabelaDosBancos) {
    struct Caso {
        DateTime vencimento;
        int fator;
    };
    const Caso casos[] = {
        {data(1997, 10, 8), 1}, // first day after the base
        {data(2000, 7, 3), 1000},   {data(2000, 7, 5), 1002},   {data(2002, 5, 1), 1667},
        {data(2010, 11, 17), 4789}, {data(2025, 2, 21), 9999},  {data(2025, 2, 22), 1000}, // the restart
        {data(2025, 2, 23), 1001},  {data(2049, 10, 13), 9999}, // last day of the second cycle
    };
    for (const auto& c : casos) {
        auto f = fatorVencimento(c.vencimento);
        ASSERT_TRUE(f.ok()) << c.vencimento.toBrazilianDate() << ": " << f.error().message;
        EXPECT_EQ(*f, c.fator) << c.vencimento.toBrazilianDate();
    }
}

TEST(FatorVencimento, HoraDoDiaNaoMudaOFator) {
    EXPECT_EQ(*fatorVencimento(data(2025, 2, 22).addMilliseconds(23 * 3600 * 1000)), 1000);
}

TEST(FatorVencimento, ForaDoIntervalo) {
    struct Caso {
        DateTime vencimento;
        const char* mensagem;
    };
    const Caso casos[] = {
        {data(1997, 10, 7),
         "Vencimento 07/10/1997 não é posterior à data base do fator de vencimento (07/10/1997)."},
        {data(1990, 1, 1),
         "Vencimento 01/01/1990 não é posterior à data base do fator de vencimento (07/10/1997)."},
        {data(2049, 10, 14), "Vencimento 14/10/2049 além do último fator de vencimento (13/10/2049)."},
    };
    for (const auto& c : casos) {
        auto f = fatorVencimento(c.vencimento);
        ASSERT_FALSE(f.ok()) << c.vencimento.toBrazilianDate();
        EXPECT_EQ(f.error().message, c.mensagem);
    }
}

// Bar codes and typeable lines. The first row is the Banco do Brasil example
// slip of R$ 1,00 due 31/12/2007 whose line "00190.50095 40144.816069
// 06809.350314 3 37370000000100" is reproduced in banks' and FEBRABAN's
// material (we could not reach the original document; its digits were checked
// by hand against the rules). The other rows are built from the published
// rules, each digit checked by hand:
//  - 001 on 17/12/2026, R$ 150,00, zero free field: the 43 digits weigh
//    1x2 + 9x9 + 1x8 + 6x7 + 6x6 + 3x5 + 1x7 + 5x6 = 221, 221 mod 11 = 1,
//    11 - 1 = 10, which becomes 1;
//  - 237 on 21/02/2025 and 341 on 22/02/2025 give remainder 0 (11 becomes 1)
//    around the factor restart;
//  - 033 carries the largest 10-digit value, 104 the zero value and factor 0001.
TEST(CodigoBarras, CasosPublicadosEConferidos) {
    struct Caso {
        DadosCodigoBarras dados;
        const char* codigo;
        const char* linha;
    };
    const Caso casos[] = {
        {{"001", data(2007, 12, 31), reaisBarras(100), "0500940144816060680935031"},
         "00193373700000001000500940144816060680935031",
         "00190.50095 40144.816069 06809.350314 3 37370000000100"},
        {{"001", data(2026, 12, 17), reaisBarras(15000), "0000000000000000000000000"},
         "00191166300000150000000000000000000000000000",
         "00190.00009 00000.000000 00000.000000 1 16630000015000"},
        {{"237", data(2025, 2, 21), reaisBarras(15000), "1234567890123456789012345"},
         "23791999900000150001234567890123456789012345",
         "23791.23454 67890.123457 67890.123457 1 99990000015000"},
        {{"341", data(2025, 2, 22), reaisBarras(15000), "1234567890123456789012345"},
         "34191100000000150001234567890123456789012345",
         "34191.23454 67890.123457 67890.123457 1 10000000015000"},
        {{"033", data(2025, 2, 23), reaisBarras(9'999'999'999), "0000000000000000000000000"},
         "03394100199999999990000000000000000000000000",
         "03390.00002 00000.000000 00000.000000 4 10019999999999"},
        {{"104", data(1997, 10, 8), reaisBarras(0), "9999999999999999999999999"},
         "10495000100000000009999999999999999999999999",
         "10499.99996 99999.999990 99999.999990 5 00010000000000"},
        {{"756", data(2049, 10, 13), reaisBarras(123456), "1111122222333334444455555"},
         "75696999900001234561111122222333334444455555",
         "75691.11110 22222.333332 44444.555559 6 99990000123456"},
    };
    for (const auto& c : casos) {
        auto codigo = codigoBarras(c.dados);
        ASSERT_TRUE(codigo.ok()) << c.codigo << ": " << codigo.error().message;
        EXPECT_EQ(*codigo, c.codigo);
        auto linha = linhaDigitavel(*codigo);
        ASSERT_TRUE(linha.ok()) << linha.error().message;
        EXPECT_EQ(*linha, c.linha);
        auto volta = codigoDaLinhaDigitavel(c.linha);
        ASSERT_TRUE(volta.ok()) << c.linha << ": " << volta.error().message;
        EXPECT_EQ(*volta, c.codigo);
    }
}

TEST(CodigoBarras, FracaoDeCentavoArredondada) {
    DadosCodigoBarras dados{"001", data(2007, 12, 31), Currency::fromRaw(9950), "0500940144816060680935031"};
    EXPECT_EQ(*codigoBarras(dados), "00193373700000001000500940144816060680935031"); // 0,995 -> 1,00
}

TEST(CodigoBarras, DadosQueNaoCabem) {
    const std::string livre = "0500940144816060680935031";
    struct Caso {
        DadosCodigoBarras dados;
        const char* mensagem;
    };
    const Caso casos[] = {
        {{"001", data(2026, 1, 5), reaisBarras(10'000'000'000), livre},
         "Valor 100.000.000,00 excede os 10 dígitos do código de barras."},
        {{"001", data(2026, 1, 5), reaisBarras(-1), livre}, "Valor -0,01 negativo não cabe no código de barras."},
        {{"001", data(1997, 10, 7), reaisBarras(100), livre},
         "Vencimento 07/10/1997 não é posterior à data base do fator de vencimento (07/10/1997)."},
        {{"001", data(2050, 1, 1), reaisBarras(100), livre},
         "Vencimento 01/01/2050 além do último fator de vencimento (13/10/2049)."},
        {{"001", data(2026, 1, 5), reaisBarras(100), "123"},
         "Campo livre do código de barras deve ter 25 dígitos (recebido \"123\")."},
        {{"001", data(2026, 1, 5), reaisBarras(100), "05009401448160606809350311"},
         "Campo livre do código de barras deve ter 25 dígitos (recebido \"05009401448160606809350311\")."},
        {{"001", data(2026, 1, 5), reaisBarras(100), "050094014481606068093503X"},
         "Campo livre do código de barras deve ter 25 dígitos (recebido \"050094014481606068093503X\")."},
        {{"01", data(2026, 1, 5), reaisBarras(100), livre}, "Código do banco \"01\" inválido: deve ter 3 dígitos."},
    };
    for (const auto& c : casos) {
        auto codigo = codigoBarras(c.dados);
        ASSERT_FALSE(codigo.ok()) << c.mensagem;
        EXPECT_EQ(codigo.error().message, c.mensagem);
    }
}

TEST(LinhaDigitavel, CodigoQueNaoTem44Digitos) {
    auto linha = linhaDigitavel("0019337370000000100050094014481606068093503");
    ASSERT_FALSE(linha.ok());
    EXPECT_EQ(
        linha.error().message,
        "Código de barras deve ter 44 dígitos (recebido \"0019337370000000100050094014481606068093503\").");
}

TEST(LinhaDigitavel, DigitosQueNaoConferem) {
    struct Caso {
        const char* linha;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"00190.50096 40144.816069 06809.350314 3 37370000000100",
         "Dígito verificador do campo 1 da linha digitável não confere."},
        {"00190.50095 40144.816068 06809.350314 3 37370000000100",
         "Dígito verificador do campo 2 da linha digitável não confere."},
        {"00190.50095 40144.816069 06809.350315 3 37370000000100",
         "Dígito verificador do campo 3 da linha digitável não confere."},
        {"00190.50095 40144.816069 06809.350314 4 37370000000100",
         "Dígito verificador geral da linha digitável não confere."},
        // a changed value is caught by the general digit only
        {"00190.50095 40144.816069 06809.350314 3 37370000000200",
         "Dígito verificador geral da linha digitável não confere."},
        {"00190.50095 40144.816069 06809.350314 3",
         "Linha digitável deve ter 47 dígitos (recebido \"00190.50095 40144.816069 06809.350314 3\")."},
    };
    for (const auto& c : casos) {
        auto codigo = codigoDaLinhaDigitavel(c.linha);
        ASSERT_FALSE(codigo.ok()) << c.linha;
        EXPECT_EQ(codigo.error().message, c.mensagem);
    }
}

TEST(LinhaDigitavel, AceitaSemPontosNemEspacos) {
    EXPECT_EQ(*codigoDaLinhaDigitavel("00190500954014481606906809350314337370000000100"),
              "00193373700000001000500940144816060680935031");
}

} // namespace
} // namespace qv::boleto
