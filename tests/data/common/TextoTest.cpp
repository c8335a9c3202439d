#include "data/common/Config.h"
#include "data/common/ConversionError.h"
#include "data/common/FuncoesApoio.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

DateTime momento(int y, int mo, int d, int h = 0, int mi = 0) {
    return *DateTime::fromParts(DateParts{y, mo, d, h, mi, 0, 0});
}

TEST(Texto, LetterCaseModes) {
    struct Case {
        int mode;
        const char* text;
        const char* result;
    } cases[] = {
        {0, "  joão   da  silva ", "JOÃO DA SILVA"},
        {1, "JOÃO DA SILVA ÇÃ", "joão da silva çã"},
        {2, "  joão   da  SILVA  ", "João Da Silva"},
        {2, "ação rápida", "Ação Rápida"},
        {3, "  Ação   Livre ", "Ação Livre"},
        {-1, "a  b", "a b"},
        // Only the eighteen accented letters of the table change.
        {0, "ñü", "ñü"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TFuncoesApoio::TratarStringForcada(c.text, c.mode), c.result);
    }
}

TEST(Texto, TratarStringFollowsTheLoginState) {
    EXPECT_EQ(TFuncoesApoio::TratarString(" caixa  alta "), "CAIXA ALTA");
    updateConfig([](TConfig& c) { c.formaCampo = 2; });
    EXPECT_EQ(TFuncoesApoio::TratarString(" caixa  alta "), "Caixa Alta");
    publishConfig(TConfig{});
}

TEST(Texto, Utilities) {
    EXPECT_EQ(TFuncoesApoio::SoNumero(" (11) 3333-4444 "), "1133334444");
    EXPECT_EQ(TFuncoesApoio::SoNumero("abc"), "");
    EXPECT_EQ(TFuncoesApoio::PrimeiraMinuscula("NomeNaClasse "), "nomeNaClasse");
    EXPECT_EQ(TFuncoesApoio::PrimeiraMinuscula("Ávila"), "Ávila");
    EXPECT_EQ(TFuncoesApoio::RetirarEspacoAMais(std::string("a") + std::string(32, ' ') + "b"), "a b");
    EXPECT_EQ(TFuncoesApoio::TratarStringCompleto("  Ação   LIVRE  "), " Ação LIVRE ");
    EXPECT_EQ(TFuncoesApoio::StrCurrStr("1.234,5"), "1.234,50");
    EXPECT_EQ(TFuncoesApoio::StrCurrStr(""), "0,00");
    EXPECT_EQ(TFuncoesApoio::StrCurrStr("abc"), "0,00");
    EXPECT_EQ(TFuncoesApoio::CompletaZerosNumero(" 42 ", 5), "00042");
    EXPECT_EQ(TFuncoesApoio::CompletaZerosNumero("123456", 3), "123456");
    EXPECT_EQ(TFuncoesApoio::UsarTag("10%"), "10$porc_");
    EXPECT_EQ(TFuncoesApoio::UTF8EncodeFiltro("nome=ação/x"), "nome=ação/x");
    EXPECT_EQ(TFuncoesApoio::TratarErroRetornoServidor("{\r\n  \"error\": \"Registro em uso\"\r\n}"),
              " Registro em uso");
}

TEST(Texto, Dates) {
    EXPECT_EQ(TFuncoesApoio::STR_Date("05/03/2024 10:20"), momento(2024, 3, 5));
    EXPECT_EQ(TFuncoesApoio::STR_Date("31/02/2024"), momento(1900, 1, 1));
    EXPECT_EQ(TFuncoesApoio::STR_Date(""), momento(1900, 1, 1));
    EXPECT_EQ(TFuncoesApoio::JSONFormatDate("2024-03-05T10:20:30.000Z"), "05/03/2024 10:20:00");
    EXPECT_EQ(TFuncoesApoio::JSONFormatDate("2024-03-05T00:00:59"), "05/03/2024");
    EXPECT_THROW(TFuncoesApoio::JSONFormatDate("2024-0x-05T10:20"), ConversionError);
    EXPECT_EQ(TFuncoesApoio::MySQLInternalStrToDate("2024-03-05 10:00:00"), momento(2024, 3, 5));
    EXPECT_EQ(TFuncoesApoio::MySQLInternalStrToDate("0000-00-00"), DateTime());
    EXPECT_EQ(TFuncoesApoio::MySQLInternalStrToDate("lixo"), DateTime());
    EXPECT_EQ(TFuncoesApoio::MySQLInternalStrToDate("2024-02-31"), DateTime());
    EXPECT_EQ(TFuncoesApoio::MySQLInternalDateTimeToStr(momento(2024, 3, 5, 7, 8)), "2024-03-05 07:08:00");
    EXPECT_EQ(TFuncoesApoio::MySQLInternalDateToStr(momento(2024, 3, 5, 7, 8)), "2024-03-05");
}

} // namespace
} // namespace qv
