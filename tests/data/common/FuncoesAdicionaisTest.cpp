#include "data/common/FuncoesAdicionais.h"
#include "data/common/ConversionError.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

namespace qv {
namespace {

const TFuncoesAdicionais f;

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *DateTime::fromParts(DateParts{y, mo, d, h, mi, s, 0});
}

TEST(FuncoesAdicionais, NumberReadersNeverRaise) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.234,56", 1234.56}, {"1234.56", 123456},   {"1E3", 0},   {"", 0},     {"  ", 0}, {"abc", 0},
        {"-12,5", -12.5},      {" 1 234,5 ", 1234.5}, {"1,2,3", 0}, {",5", 0.5}, {"+3", 3}, {"INF", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(f.STR_FLOAT(c.text), c.value);
    }
    struct IntCase {
        const char* text;
        int value;
    } ints[] = {
        {"12,5", 0}, {" 42 ", 42}, {"1.234", 1234}, {"", 0}, {"x", 0}, {"-7", -7}, {"99999999999", 0},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f.STR_INT(c.text), c.value);
    }
    EXPECT_EQ(f.SoNumero_FLOAT("  "), "0");
    EXPECT_EQ(f.SoNumero_FLOAT(" 1.234,5 "), "1234,5");
    EXPECT_EQ(f.SoNumero_Inteiro(" a1b2 "), "12");
    EXPECT_EQ(f.SoNumero_Inteiro("abc"), "");
    EXPECT_EQ(f.STR_LIMPA("1. 234"), "1234");
}

TEST(FuncoesAdicionais, ReadersIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "pt_BR.UTF-8")) {
        GTEST_SKIP() << "no comma-decimal locale installed";
    }
    EXPECT_DOUBLE_EQ(f.STR_FLOAT("1.234,56"), 1234.56);
    EXPECT_EQ(f.FLOAT_STR(2.675, 10), "      2,68");
    EXPECT_EQ(f.Numero(1234.5, 2), "1234.50");
    EXPECT_EQ(f.MySQLInternalFloatToStr(0.25), "0.25");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FuncoesAdicionais, FixedPointWriters) {
    struct Case {
        double value;
        int width;
        int decimals; // -1: FLOAT_STR
        const char* text;
    } cases[] = {
        {2.675, 10, -1, "      2,68"},
        {-2.675, 10, -1, "     -2,68"},
        {1234.5, 21, 3, "              1234,500"},
        {0.0, 6, -1, "  0,00"},
        {-0.001, 6, -1, "  0,00"},
        {1.005, 8, -1, "    1,01"},
        {1234567.0, 5, -1, "    0"}, // more integer digits than the width: exponent form, "0"
        {123456.78, 4, -1, "   0"},
        {1234.56, 6, -1, "234,56"}, // a width smaller than the text keeps its rightmost characters
        {12.3456, 10, 4, "     12,3456"},
        {0.5, 3, 0, "  1"},
        {-0.5, 3, 0, " -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text =
            c.decimals < 0 ? f.FLOAT_STR(c.value, c.width) : f.xFLOAT_STR(c.value, c.width, c.decimals);
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(f.Numero(1234.5, 2), "1234.50");
    EXPECT_EQ(f.Numero(-0.125, 2), "-0.13");
    EXPECT_EQ(f.Numero(7, 0), "7");
    EXPECT_EQ(f.MySQLInternalFloatToStr(1234.5), "1234.5");
    EXPECT_EQ(f.MySQLInternalFloatToStr(0.00001), "1E-5");
}

TEST(FuncoesAdicionais, Dates) {
    EXPECT_EQ(f.MySQLInternalDateTimeToStr(at(2024, 3, 5, 7, 8, 9)), "2024-03-05 07:08:09");
    EXPECT_EQ(f.MySQLInternalDateToStr(at(2024, 3, 5, 7, 8, 9)), "2024-03-05");
    EXPECT_EQ(f.MySQLInternalStrToDateTime("2024-03-05 07:08:09"), at(2024, 3, 5, 7, 8, 9));
    EXPECT_EQ(f.MySQLInternalStrToDateTime("0000-00-00 10:00:00"), DateTime().addMilliseconds(36'000'000));
    EXPECT_THROW(f.MySQLInternalStrToDateTime("2024-02-30 00:00:00"), ConversionError);
    EXPECT_THROW(f.MySQLInternalStrToDateTime("2024-02-10 25:00:00"), ConversionError);
    EXPECT_EQ(f.DataHoraXML("2024-03-05T07:08:09-03:00"), at(2024, 3, 5, 7, 8, 9));
    EXPECT_EQ(f.DataHoraXML(""), DateTime());
    EXPECT_EQ(f.DataHoraXML("2024-13-05T07:08:09"), DateTime());
    EXPECT_EQ(f.dataMesAno(at(2024, 3, 5)), "032024");
    EXPECT_EQ(f.dataPreenche(at(2024, 3, 5)), "20240305");
    EXPECT_EQ(f.DATE_STR("5/3/2024"), "05/03/2024");
    auto clock = std::make_shared<FixedClock>(at(2025, 1, 2, 10));
    setCurrentClock(clock);
    EXPECT_EQ(f.DATE_STR("31/02/2024"), "02/01/2025");
    setCurrentClock(nullptr);
}

TEST(FuncoesAdicionais, FixedLayoutTexts) {
    EXPECT_EQ(f.PreZeros("a12b3", 5), "00123");
    EXPECT_EQ(f.PreZeros("1234567", 3), "123");
    EXPECT_EQ(f.Preenche("ação", 6), "AÇÃO  ");
    EXPECT_EQ(f.Preenche("abcdef", 3), "ABC");
    EXPECT_EQ(f.STR_TAMANHO(true, " ab ", 3), " ab");
    EXPECT_EQ(f.STR_TAMANHO(false, "ab", 3), "ab ");
    EXPECT_EQ(f.STR_TAMANHO(false, "abcd", 3), "abc");
    EXPECT_EQ(f.STR_TAMANHO(true, "maçã", 5), " maçã");
    EXPECT_EQ(f.AJUSTE_CPF_CNPJ("52998224725"), "529.982.247-25");
    EXPECT_EQ(f.AJUSTE_CPF_CNPJ("11222333000181"), "11.222.333/0001-81");
    EXPECT_EQ(f.AJUSTE_CPF_CNPJ("12345"), "123.45.-");
    EXPECT_EQ(f.AjusteLinhaSemAcentos("  Pão & Café <Ação>  "), "Pao e Cafe  Acao");
    EXPECT_EQ(f.AjusteLinhaSemAcentos("a\"b'c\rd\ne\tf\xC2\xA0g"), "a b c def g");
    EXPECT_EQ(f.AjusteLinhaSemAcentos("C:\\pasta ñ"), "C: pasta");
}

} // namespace
} // namespace qv
