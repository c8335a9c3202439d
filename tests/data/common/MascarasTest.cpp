#include "data/common/ConversionError.h"
#include "data/common/FuncoesApoio.h"

#include "platform/Dispatcher.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv {
namespace {

struct MaskCase {
    std::function<std::string(std::string_view)> mask;
    const char* typed;
    const char* shown;
};

TEST(Mascaras, EditMasksWhileTyping) {
    const MaskCase cases[] = {
        {TFuncoesApoio::MascaraCep, "1234", "1234"},
        {TFuncoesApoio::MascaraCep, "123456", "12345-6"},
        {TFuncoesApoio::MascaraCep, "12345-6789", "12345-678"},
        {TFuncoesApoio::MascaraCep, " 12.345-678 ", "12345-678"},
        {TFuncoesApoio::MascaraCfop, "5102", "5.102"},
        {TFuncoesApoio::MascaraCfop, "5.102-1", "5.102-1"},
        {TFuncoesApoio::MascaraCnae, "47113", "4711-3"},
        {TFuncoesApoio::MascaraCnae, "4711302", "4711-3/02"},
        {TFuncoesApoio::MascaraCnpj, "11222", "11.222"},
        {TFuncoesApoio::MascaraCnpj, "112223330001", "11.222.333/0001"},
        {TFuncoesApoio::MascaraCnpj, "11.222.333/0001-8199", "11.222.333/0001-81"},
        {TFuncoesApoio::MascaraCpf, "5299", "529.9"},
        {TFuncoesApoio::MascaraCpf, "529.982.247-25", "529.982.247-25"},
        {TFuncoesApoio::MascaraTelefone, "1", "(1"},
        {TFuncoesApoio::MascaraTelefone, "11", "(11"},
        {TFuncoesApoio::MascaraTelefone, "113", "(11)3"},
        {TFuncoesApoio::MascaraTelefone, "1133334444", "(11)3333-4444"},
        {TFuncoesApoio::MascaraTelefone, "11933334444", "(11)93333-4444"},
        {TFuncoesApoio::MascaraTelefone, "(11)93333-44445", "(11)93333-4444"},
        {TFuncoesApoio::MascaraTelefone, "", ""},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(c.mask(c.typed), c.shown);
    }
}

TEST(Mascaras, ValueMasks) {
    const MaskCase cases[] = {
        {TFuncoesApoio::MascaraCurrency, "1.234,5", "1.234,50"},
        {TFuncoesApoio::MascaraCurrency, "1.234,50", "1.234,50"},
        {TFuncoesApoio::MascaraCurrency, "", "0,00"},
        {TFuncoesApoio::MascaraCurrency, "-12,345", "-12,35"},
        {TFuncoesApoio::MascaraCurrency, "1234567,891", "1.234.567,89"},
        {TFuncoesApoio::MascaraCurrencyMobile, "1", "0,01"},
        {TFuncoesApoio::MascaraCurrencyMobile, "0,012", "0,12"},
        {TFuncoesApoio::MascaraCurrencyMobile, "0,123", "1,23"},
        {TFuncoesApoio::MascaraCurrencyMobile, "1.234,567", "12.345,67"},
        {TFuncoesApoio::MascaraCurrencyMobile, "", "0,00"},
        {TFuncoesApoio::MascaraDouble, "1,5", "1,5"},
        {TFuncoesApoio::MascaraDouble, "1,25", "1,25"},
        {TFuncoesApoio::MascaraDouble, "2,125", "2,125"},
        {TFuncoesApoio::MascaraDouble, "2,1250", "21250"},
        {TFuncoesApoio::MascaraDouble, "", "0"},
        {TFuncoesApoio::MascaraInteiro, "0", ""},
        {TFuncoesApoio::MascaraInteiro, "1.500", "1500"},
        {TFuncoesApoio::MascaraInteiro, "-12", "12"},
        {TFuncoesApoio::MascaraInteiro, "", ""},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(c.mask(c.typed), c.shown);
    }
}

TEST(Mascaras, ValueMasksRaiseOnTextThatIsNoNumber) {
    EXPECT_THROW(TFuncoesApoio::MascaraCurrency("12a"), ConversionError);
    EXPECT_THROW(TFuncoesApoio::MascaraCurrency("1,2,3"), ConversionError);
    EXPECT_THROW(TFuncoesApoio::MascaraCurrencyMobile("R$ 1"), ConversionError);
    EXPECT_THROW(TFuncoesApoio::MascaraDouble("x"), ConversionError);
    EXPECT_THROW(TFuncoesApoio::MascaraInteiro("12x"), ConversionError);
    EXPECT_THROW(TFuncoesApoio::MascaraInteiro("99999999999"), ConversionError);
}

TEST(Mascaras, TextMasks) {
    const MaskCase cases[] = {
        {TFuncoesApoio::MascaraTelefoneStr, "1133334444", "(11)3333-4444"},
        {TFuncoesApoio::MascaraTelefoneStr, "(11)93333-4444", "(11)93333-4444"},
        {TFuncoesApoio::MascaraTelefoneStr, "1133334444 (11)95555-6666", "(11)3333-4444"},
        {TFuncoesApoio::MascaraCnpjCpf, "52998224725", "529.982.247-25"},
        {TFuncoesApoio::MascaraCnpjCpf, "11222333000181", "11.222.333/0001-81"},
        {TFuncoesApoio::MascaraCnpjCpf, "529.982.247-25", "529.982.247-25"},
        {TFuncoesApoio::RetirarMascaraCnpjCpf, " 11.222.333/0001-81 ", "11222333000181"},
        {TFuncoesApoio::MyMaskMoneyCasual, "10", "R$ 10,00"},
        {TFuncoesApoio::MyMaskMoneyCasual, "10,5", "R$ 10,50"},
        {TFuncoesApoio::MyMaskMoneyCasual, "10,55", "R$ 10,55"},
        {TFuncoesApoio::MyMaskMoneyCasual, "10,", ""},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(c.mask(c.typed), c.shown);
    }
}

struct MobileCase {
    TFormato kind;
    const char* extra;
    const char* typed;
    const char* shown;
};

TEST(Mascaras, MobileFormatter) {
    const MobileCase cases[] = {
        {TFormato::TelefoneFixo, "", "1234", "(12) 34"},
        {TFormato::TelefoneFixo, "", "11333344449", "(11) 3333-4444"},
        {TFormato::Telefone, "", "(11) 3333-4444", "(11) 3333-4444"},
        {TFormato::Telefone, "", "11933334444", "(11) 93333-4444"},
        {TFormato::Celular, "", "1193", "(11) 93"},
        {TFormato::CNPJ, "", "11222333000181", "11.222.333/0001-81"},
        {TFormato::CPF, "", "5299822", "529.982.2"},
        {TFormato::CNPJorCPF, "", "52998224725", "529.982.247-25"},
        {TFormato::CNPJorCPF, "", "112223330001", "11.222.333/0001"},
        {TFormato::Personalizado, "##/##", "1234", "12/34"},
        {TFormato::Money, "", "12345", "R$ 123,45"},
        {TFormato::Money, "US$", "5", "US$ 0,05"},
        {TFormato::Valor, "", "123456", "1.234,56"},
        {TFormato::Valor, "", "", "0,00"},
        {TFormato::Peso, "", "1500", "1,500"},
        {TFormato::Numero, "", "1,25", "1,25"},
        {TFormato::Numero, "", "abc", "0"},
        {TFormato::CEP, "", "01310100", "01310-100"},
        {TFormato::OnlyNumber, "", "a1b2", "12"},
        {TFormato::CEP, "", "", ""},
        {TFormato::InscricaoEstadual, "", "ISENTO", "ISENTO"},
        {TFormato::Dt, "", "01/02", "01/02"},
    };
    for (const MobileCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TFuncoesApoio::FormatarMobile(c.typed, c.kind, c.extra), c.shown);
    }
}

TEST(Mascaras, MobileFormataWritesBackOnTheMainThreadLater) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    setMainDispatcher(dispatcher);
    std::string written = "unchanged";
    TFuncoesApoio::MobileFormata("01310100", TFormato::CEP, "", [&](const std::string& t) { written = t; });
    EXPECT_EQ(written, "unchanged");
    dispatcher->drain();
    EXPECT_EQ(written, "01310-100");
    setMainDispatcher(nullptr);
}

} // namespace
} // namespace qv
