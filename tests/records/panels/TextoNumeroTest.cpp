#include <gtest/gtest.h>

#include "records/panels/TextoNumero.h"
#include "tests/support/ValoresTeste.h"

namespace qv {
namespace {

using teste::m;

TEST(TextoNumero, TypedNumbersInTheBrazilianForm) {
    const struct {
        const char* texto;
        const char* esperado; // nullptr: refused
    } casos[] = {
        {"2,5", "2.5"},     {"1.234,56", "1234.56"}, {" 3 ", "3"},   {",5", "0.5"},   {"7,", "7"},
        {"-1,25", "-1.25"}, {"0,12345", "0.1235"},   {"abc", nullptr}, {"", nullptr}, {"1,2,3", nullptr},
        {"5,0x", nullptr},  {"-", nullptr},          {"1-2", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto lido = LerNumeroDigitado(c.texto);
        if (c.esperado) {
            EXPECT_EQ(lido, m(c.esperado));
        } else {
            EXPECT_FALSE(lido.has_value());
        }
    }
}

TEST(TextoNumero, CheckoutQuantityRefusesADotWithoutAComma) {
    EXPECT_EQ(LerQuantidadeEntrada("2,5"), m("2.5"));
    EXPECT_EQ(LerQuantidadeEntrada("1.000,5"), m("1000.5"));
    EXPECT_EQ(LerQuantidadeEntrada("abc"), Currency());
    EXPECT_EQ(LerQuantidadeEntrada(""), Currency());
    EXPECT_FALSE(LerQuantidadeEntrada("2.5").has_value());
    EXPECT_FALSE(LerQuantidadeEntrada("1.000").has_value());
}

TEST(TextoNumero, Ean13CheckDigit) {
    EXPECT_TRUE(DigitoEan13Confere("7891000100103"));
    EXPECT_TRUE(DigitoEan13Confere("2012300015002"));
    EXPECT_FALSE(DigitoEan13Confere("2012300015000"));
    EXPECT_FALSE(DigitoEan13Confere("201230001500"));
    EXPECT_FALSE(DigitoEan13Confere("20123000150a2"));
}

} // namespace
} // namespace qv
