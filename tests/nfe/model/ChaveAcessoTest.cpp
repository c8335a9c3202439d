/*
 * Checks the 44-digit access key from building to reading back. MontarChaveAcesso joins the fields
 * and appends the check digit, the Extrair functions read parts by position, and ValidarChave
 * checks the result. The expected check digit comes from a separate calculation in this test, so
 * an error in the library cannot confirm itself. Broken keys are made by changing a good one at
 * fixed positions, which ties those cases to the layout.
 */
#include "nfe/model/ChaveAcesso.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace qv::nfe;
using qv::DateTime;

namespace {

// The published rule, written independently: weights 2..9 from the right.
int digitoModulo11(const std::string& d43) {
    int soma = 0;
    int peso = 2;
    for (auto it = d43.rbegin(); it != d43.rend(); ++it) {
        // The weight goes back to 2 after 9, so the ninth digit from the right has weight 2 again.
        soma += (*it - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // For remainders 0 and 1 the subtraction would give 11 or 10, which do not fit in one digit,
    // so both become 0.
    return resto < 2 ? 0 : 11 - resto;
}

DateTime data(int ano, int mes, int dia) {
    // The result is dereferenced without a check, so callers must pass a real calendar date.
    return *DateTime::fromDate(ano, mes, dia);
}

// A 43-digit body whose last digit is changed until the weighted sum gives remainder `resto`.
std::string corpoComResto(int resto) {
    std::string base = "3524111122233300018165001000000123100000000";
    for (char c = '0'; c <= '9'; ++c) {
        base[42] = c;
        // The last digit has weight 2, and its ten values reach only ten of the eleven remainders.
        // Varying the digit before it, which has weight 3, makes up for the missing one.
        for (char b = '0'; b <= '9'; ++b) {
            base[41] = b;
            int soma = 0, peso = 2;
            for (auto it = base.rbegin(); it != base.rend(); ++it) {
                soma += (*it - '0') * peso;
                peso = peso == 9 ? 2 : peso + 1;
            }
            if (soma % 11 == resto)
                return base;
        }
    }
    // An empty result means that no combination matched; the caller checks for 43 digits before
    // using it.
    return {};
}

} // namespace

TEST(ChaveAcesso, BuildsTheLayoutAndItsCheckDigit) {
    const std::string chave =
        MontarChaveAcesso(35, data(2024, 11, 5), "11.222.333/0001-81", 1, 123, 1, 12345670, 65);
    ASSERT_EQ(chave.size(), 44u);
    // Reads as 35, 2411, 11222333000181, 65, 001, 000000123, 1 and 12345670: state, year and
    // month, issuer, model, series, number, emission type and code.
    EXPECT_EQ(chave.substr(0, 43), "3524111122233300018165001000000123112345670");
    EXPECT_EQ(chave[43] - '0', digitoModulo11(chave.substr(0, 43)));
    EXPECT_TRUE(ValidarChaveAcesso(chave));
    EXPECT_EQ(ExtrairCodigoNumericoChave(chave), 12345670);
    EXPECT_EQ(ExtrairDigitoChave(chave), chave[43] - '0');
    EXPECT_EQ(ExtrairUFChave(chave), 35);
    EXPECT_EQ(ExtrairModeloChave(chave), "65");
    EXPECT_EQ(ExtrairSerieChave(chave), 1);
    EXPECT_EQ(ExtrairTipoEmissaoChave(chave), 1);
    EXPECT_EQ(ExtrairCNPJCPFChave(chave), "11222333000181");

    // A CPF issuer is padded to 14; a site digit takes position 36.
    const std::string cpf =
        MontarChaveAcesso(35, data(2024, 1, 31), "529.982.247-25", 920, 7, 1, 1234567, 55, 4);
    EXPECT_EQ(cpf.substr(6, 14), "00052998224725");
    // The site digit 4 takes the first of the eight code positions, leaving seven for the code
    // 1234567.
    EXPECT_EQ(cpf.substr(35, 8), "41234567");
    // Series 920 marks a CPF issuer, so the three padding zeros are dropped.
    EXPECT_EQ(DocumentoDaChave(cpf), "52998224725");
    EXPECT_TRUE(ValidarChave(cpf));
    // -2 and below keep zeros in the code positions.
    EXPECT_EQ(MontarChaveAcesso(35, data(2024, 1, 1), "11222333000181", 1, 1, 1, -2, 55).substr(35, 8),
              "00000000");
}

TEST(ChaveAcesso, DrawsAnAllowedRandomCode) {
    std::set<std::string> chaves;
    for (int i = 0; i < 50; ++i) {
        // Both 0 and -1 ask for a drawn code, and the loop alternates between them.
        const std::string chave =
            MontarChaveAcesso(35, data(2024, 11, 5), "11222333000181", 1, 12345678, 1, i % 2 ? 0 : -1, 65);
        const int codigo = ExtrairCodigoNumericoChave(chave);
        EXPECT_TRUE(CodigoNumericoPermitido(codigo, 12345678, 8)) << codigo;
        EXPECT_TRUE(ValidarChave(chave));
        chaves.insert(chave);
    }
    // All the other fields are fixed, so keys can differ only through the drawn code and its check
    // digit. The margin allows for a few chance repeats in 50 draws.
    EXPECT_GT(chaves.size(), 45u); // random, not a fixed sequence
}

TEST(ChaveAcesso, ForbiddenCodes) {
    // Codes are judged with their leading zeros: 1234567 is refused as "01234567", a run of
    // consecutive digits. 90123456 shows that a run may wrap from 9 to 0.
    for (int c : {0, 11111111, 99999999, 12345678, 90123456, 1234567, 23456789})
        EXPECT_FALSE(CodigoNumericoPermitido(c, -1, 8)) << c;
    EXPECT_FALSE(CodigoNumericoPermitido(123456, -1, 7)); // "0123456"
    EXPECT_FALSE(CodigoNumericoPermitido(7777777, -1, 7));
    EXPECT_TRUE(CodigoNumericoPermitido(12345679, -1, 8));
    // 555 is refused only because it equals the document number given as second argument.
    EXPECT_FALSE(CodigoNumericoPermitido(555, 555, 8));
    // At six digits even zero is allowed, while at eight it is refused.
    EXPECT_TRUE(CodigoNumericoPermitido(0, -1, 6));
    for (int i = 0; i < 200; ++i) {
        const int c = SortearCodigoNumerico(0, 8);
        EXPECT_GE(c, 0);
        EXPECT_LT(c, 99999999);
    }
}

TEST(ChaveAcesso, CheckDigitZeroForRemaindersZeroAndOne) {
    for (int resto : {0, 1}) {
        const std::string corpo = corpoComResto(resto);
        ASSERT_EQ(corpo.size(), 43u);
        int digito = -1;
        EXPECT_TRUE(CalcularDigitoChave(digito, corpo));
        EXPECT_EQ(digito, 0);
    }
    int digito = -1;
    EXPECT_FALSE(CalcularDigitoChave(digito, "123"));
    // 44 digits are refused for their length, yet the digit is written: remainder 5 gives 11 - 5 =
    // 6. Callers must look at the return value, not only at the digit.
    EXPECT_FALSE(CalcularDigitoChave(digito, corpoComResto(5) + "1"));
    EXPECT_EQ(digito, 6); // still computed over the first 43
}

TEST(ChaveAcesso, RefusesMalformedKeys) {
    const std::string boa =
        MontarChaveAcesso(35, data(2024, 11, 5), "11222333000181", 1, 123, 1, 12345670, 55);
    ASSERT_TRUE(ValidarChave(boa));
    std::string comPontos;
    for (std::size_t i = 0; i < boa.size(); i += 4)
        comPontos += boa.substr(i, 4) + ". ";
    EXPECT_TRUE(ValidarChave(comPontos));

    // Recomputes the check digit after a change, so that the key can be refused only for the
    // month, state or issuer being tested and not for a stale digit.
    auto comDigito = [](std::string k) {
        int d = 0;
        CalcularDigitoChave(d, k.substr(0, 43));
        k[43] = static_cast<char>('0' + d);
        return k;
    };
    std::string errada = boa;
    errada[43] = static_cast<char>('0' + (boa[43] - '0' + 1) % 10);
    std::string letra = boa;
    letra[10] = 'A';
    std::string mes13 = boa;
    mes13.replace(4, 2, "13");
    std::string uf99 = boa;
    uf99.replace(0, 2, "99");
    std::string cnpjRuim = boa;
    // Index 19 is the last digit of the issuer, which occupies indexes 6 to 19, so this breaks the
    // CNPJ's own check digit.
    cnpjRuim[19] = static_cast<char>('0' + (boa[19] - '0' + 1) % 10);
    EXPECT_FALSE(ValidarChave(errada));
    EXPECT_FALSE(ValidarChave(letra));
    EXPECT_FALSE(ValidarChave(comDigito(mes13)));
    EXPECT_FALSE(ValidarChave(comDigito(uf99)));
    EXPECT_FALSE(ValidarChave(comDigito(cnpjRuim)));
    EXPECT_FALSE(ValidarChave(boa.substr(0, 43)));
    EXPECT_FALSE(ValidarChave(""));
}

TEST(ChaveAcesso, IssuerDocumentBySeriesAndEmissionType) {
    auto chave = [](int serie, int tpEmis, int modelo) {
        return MontarChaveAcesso(35, data(2024, 11, 5), "11222333000181", serie, 5, tpEmis, 12345670, modelo);
    };
    // The issuer is the same CNPJ in every call; the length returned depends on series, emission
    // type and model. For model 55 the CPF range includes 920 and 969 but not 909 or 970.
    EXPECT_EQ(DocumentoDaChave(chave(920, 1, 55)).size(), 11u);
    EXPECT_EQ(DocumentoDaChave(chave(910, 1, 65)).size(), 11u);
    EXPECT_EQ(DocumentoDaChave(chave(969, 1, 55)).size(), 11u);
    EXPECT_EQ(DocumentoDaChave(chave(909, 1, 55)).size(), 14u);
    EXPECT_EQ(DocumentoDaChave(chave(970, 1, 55)).size(), 14u);
    EXPECT_EQ(DocumentoDaChave(chave(920, 3, 55)).size(), 14u); // SCAN: by digit 30
    EXPECT_EQ(DocumentoDaChave(chave(1, 3, 57)).size(), 11u);
    EXPECT_EQ(DocumentoDaChave(chave(930, 1, 58)).size(), 11u);
    EXPECT_EQ(DocumentoDaChave(chave(910, 1, 58)).size(), 14u);
    EXPECT_EQ(SerieDaChave(chave(920, 1, 55)), 920);
}

TEST(ChaveAcesso, Formatting) {
    const std::string chave =
        MontarChaveAcesso(35, data(2024, 11, 5), "11222333000181", 1, 123, 1, 12345670, 55);
    const std::string grupos = FormatarChaveEmGrupos(chave);
    // Eleven groups of four need ten separators, with none at the end.
    EXPECT_EQ(grupos.size(), 44u + 10u);
    EXPECT_EQ(grupos.substr(0, 10), "3524 1111 ");
    EXPECT_NE(grupos.back(), ' ');
    EXPECT_EQ(FormatarNumeroNota("123"), "000.000.123");
    // After trimming, only the first nine digits are kept, so the final 0 is lost.
    EXPECT_EQ(FormatarNumeroNota(" 1234567890 "), "123.456.789");
}
