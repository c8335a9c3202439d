// Each bank's "nosso número", free field and slip box, against the examples
// printed in the banks' collection manuals where they print one, and otherwise
// against the manual's rule worked by hand (digits in the comments).
#include <gtest/gtest.h>

#include "printing/boleto/Bancos.h"
#include "printing/boleto/CodigoBarras.h"

namespace qv::boleto {
namespace {

DadosCobranca dados(const char* banco, const char* carteira, const char* nosso) {
    DadosCobranca d;
    d.banco = banco;
    d.carteira = carteira;
    d.nossoNumero = nosso;
    return d;
}

struct CasoNossoNumero {
    DadosCobranca dados;
    const char* numero;
    const char* digito;
    const char* impresso;
};

void conferir(const CasoNossoNumero& c) {
    auto n = nossoNumero(c.dados);
    ASSERT_TRUE(n.ok()) << c.dados.banco << " " << c.dados.nossoNumero << ": " << n.error().message;
    EXPECT_EQ(n->numero, c.numero) << c.dados.banco << " " << c.dados.nossoNumero;
    EXPECT_EQ(n->digito, c.digito) << c.dados.banco << " " << c.dados.nossoNumero;
    EXPECT_EQ(n->impresso, c.impresso) << c.dados.banco << " " << c.dados.nossoNumero;
}

// Examples printed in the manuals:
// - Santander, "Código de Barras – Cobrança" v2.9 (Jan/2015), "Nosso Número":
//   566612457800 gives check digit 2.
// - Bradesco, "Manual de Procedimentos Operacionais para Troca de Arquivos –
//   Cobrança Bradesco" 4008.524.0121 v08, nosso número check digit: wallet 19,
//   number 00000000002 gives 8.
// - Itaú, "Cobrança Bancária – Intercâmbio Eletrônico de Arquivos" (CNAB 400),
//   DAC example: agency 0057, account 12345-7, wallet 110, number 12345678-8.
// - Sicoob, the layout for beneficiaries who print their own slips, "Nosso
//   Número": cooperative 0001, client 1-9, number 21 gives 21-8.
// - Santander, remainder 1: the digit the bank itself gave a homologated slip,
//   400000192433 gives 0 (reported in the thread that quotes the manual).
// The other rows follow the same rules by hand: the remainders that give the
// banks' special digits (Santander 0 and 1, Bradesco "P" and 0, BB "X" and 0).
TEST(NossoNumeroBanco, DigitosDosManuais) {
    DadosCobranca itau = dados("341", "110", "12345678");
    itau.agencia = "0057";
    itau.conta = "12345";
    DadosCobranca itauSemConta = dados("341", "126", "12345678");
    DadosCobranca bb4 = dados("001", "31", "9401448");
    bb4.convenio = "0500";
    DadosCobranca bbX = dados("1", "18", "2");
    bbX.convenio = "1234";
    DadosCobranca bb0 = bbX;
    bb0.nossoNumero = "7";
    DadosCobranca bb6 = dados("001", "18", "101");
    bb6.convenio = "123456";
    DadosCobranca bb7 = dados("001", "17", "101");
    bb7.convenio = "1234567";
    DadosCobranca sicoob = dados("756", "1/01", "21");
    sicoob.agencia = "0001";
    sicoob.codigoCedente = "1-9";
    DadosCobranca sicoob0 = sicoob;
    sicoob0.nossoNumero = "5";
    const CasoNossoNumero casos[] = {
        {dados("033", "101", "566612457800"), "566612457800", "2", "566612457800-2"},
        {dados("033", "101", "400000192433"), "400000192433", "0", "400000192433-0"}, // remainder 1
        {dados("033", "101", "6"), "000000000006", "0", "000000000006-0"}, // remainder 1
        {dados("033", "101", "5"), "000000000005", "1", "000000000005-1"}, // remainder 10
        {dados("237", "19", "2"), "00000000002", "8", "19/00000000002-8"},
        {dados("237", "19", "1"), "00000000001", "P", "19/00000000001-P"}, // remainder 1
        {dados("237", "09", "7"), "00000000007", "0", "09/00000000007-0"}, // remainder 0
        {itau, "12345678", "8", "110/12345678-8"},
        {itauSemConta, "12345678", "5", "126/12345678-5"}, // wallet and number only
        // Caixa: modality 1 (RG), "4" issued by the beneficiary, 15-digit sequence.
        {dados("104", "RG", "19"), "14000000000000019", "7", "14000000000000019-7"},
        {dados("104", "SR", "19"), "24000000000000019", "5", "24000000000000019-5"},
        {bb4, "05009401448", "1", "05009401448-1"},
        {bbX, "12340000002", "X", "12340000002-X"},
        {bb0, "12340000007", "0", "12340000007-0"},
        {bb6, "12345600101", "3", "12345600101-3"},
        {bb7, "12345670000000101", "", "12345670000000101"}, // a 7-digit agreement has no digit
        {sicoob, "0000021", "8", "0000021-8"},
        {sicoob0, "0000005", "0", "0000005-0"}, // remainder 1
    };
    for (const auto& c : casos)
        conferir(c);
}

struct CasoCodigo {
    DadosCobranca dados;
    DateTime vencimento;
    Currency valor;
    const char* campoLivre;
    const char* linha;
};

Currency reais(std::int64_t centavos) {
    return Currency::fromRaw(centavos * 100);
}

// Row 1 is the Banco do Brasil example slip (R$ 1,00 due 31/12/2007, line
// 00190.50095 40144.816069 06809.350314 3 37370000000100): agreement 0500,
// number 9401448, agency 1606, account 06809350, wallet 31. The others are
// R$ 150,00 due 28/12/2026 (factor 1674) built from each manual's free-field
// layout, and were worked by hand digit by digit:
// - 033: "9", beneficiary 0000345, 000000000101 + digit 5, IOF 0, wallet 101.
// - 104: beneficiary 005507 + digit 7 (the Caixa SIGCB manual's beneficiary
//   example 005507-7), number 14000000000000019 split 000/1/000/4/000000019,
//   free-field digit 0 (the Caixa manual admits 0 there).
// - 237: agency 1234, wallet 09, 00000000002, account 0012345, "0".
// - 341: wallet 110, 12345678, DAC 8, agency 0057, account 12345, DAC 7, "000".
// - 756: wallet 1, cooperative 0001, modality 01, client 0000019, number
//   0000021 + digit 8, parcel 001.
// - 001 with 7- and 6-digit agreements: "000000" + 17-digit number + wallet;
//   agreement + 5-digit number + agency + account + wallet.
TEST(CampoLivreBanco, CodigoDeBarrasELinhaDigitavel) {
    DadosCobranca bb = dados("001", "31", "9401448");
    bb.convenio = "0500";
    bb.agencia = "1606";
    bb.conta = "06809350";
    DadosCobranca santander = dados("033", "101", "101");
    santander.codigoCedente = "345";
    DadosCobranca caixa = dados("104", "RG", "19");
    caixa.codigoCedente = "005507";
    DadosCobranca bradesco = dados("237", "09", "2");
    bradesco.agencia = "1234";
    bradesco.conta = "12345";
    DadosCobranca itau = dados("341", "110", "12345678");
    itau.agencia = "57";
    itau.conta = "12345";
    DadosCobranca bb7 = dados("001", "17", "101");
    bb7.convenio = "1234567";
    DadosCobranca bb6 = dados("001", "18", "101");
    bb6.convenio = "123456";
    bb6.agencia = "1606";
    bb6.agenciaDigito = "X";
    bb6.conta = "6.809.350";
    DadosCobranca sicoob = dados("756", "101", "21");
    sicoob.agencia = "1";
    sicoob.codigoCedente = "19";
    const DateTime dezembro = *DateTime::fromDate(2026, 12, 28);
    const CasoCodigo casos[] = {
        {bb, *DateTime::fromDate(2007, 12, 31), reais(100), "0500940144816060680935031",
         "00190.50095 40144.816069 06809.350314 3 37370000000100"},
        {santander, dezembro, reais(15000), "9000034500000000010150101",
         "03399.00003 34500.000004 00101.501013 2 16740000015000"},
        {caixa, dezembro, reais(15000), "0055077000100040000000190",
         "10490.05505 77000.100048 00000.001909 5 16740000015000"},
        {bradesco, dezembro, reais(15000), "1234090000000000200123450",
         "23791.23405 90000.000001 02001.234505 4 16740000015000"},
        {itau, dezembro, reais(15000), "1101234567880057123457000",
         "34191.10121 34567.880058 71234.570001 1 16740000015000"},
        {bb7, dezembro, reais(15000), "0000001234567000000010117",
         "00190.00009 01234.567004 00000.101170 5 16740000015000"},
        {bb6, dezembro, reais(15000), "1234560010116060680935018",
         "00191.23454 60010.116063 06809.350181 1 16740000015000"},
        {sicoob, dezembro, reais(15000), "1000101000001900000218001",
         "75691.00014 01000.001907 00002.180016 8 16740000015000"},
    };
    for (const auto& c : casos) {
        auto livre = campoLivre(c.dados);
        ASSERT_TRUE(livre.ok()) << c.dados.banco << ": " << livre.error().message;
        EXPECT_EQ(*livre, c.campoLivre) << c.dados.banco;
        auto codigo = codigoBarras({"", c.vencimento, c.valor, *livre});
        EXPECT_FALSE(codigo.ok()) << "the bank number is the caller's";
        std::string banco = c.dados.banco;
        banco = std::string(3 - banco.size(), '0') + banco;
        codigo = codigoBarras({banco, c.vencimento, c.valor, *livre});
        ASSERT_TRUE(codigo.ok()) << codigo.error().message;
        EXPECT_EQ(*linhaDigitavel(*codigo), c.linha) << c.dados.banco;
        EXPECT_EQ(*codigoDaLinhaDigitavel(c.linha), *codigo);
    }
}

TEST(CampoLivreBanco, CaixaAceitaCodigoNoConvenio) {
    DadosCobranca c = dados("104", "1", "19");
    c.convenio = "5507";
    EXPECT_EQ(*campoLivre(c), "0055077000100040000000190");
}

TEST(AgenciaCodigoBeneficiario, ComoCadaBancoEscreve) {
    DadosCobranca caixa = dados("104", "RG", "1");
    caixa.agencia = "1234";
    caixa.codigoCedente = "5507";
    DadosCobranca itau = dados("341", "110", "1");
    itau.agencia = "57";
    itau.conta = "12345";
    DadosCobranca santander = dados("033", "101", "1");
    santander.agencia = "1234";
    santander.codigoCedente = "0000345";
    DadosCobranca bradesco = dados("237", "09", "1");
    bradesco.agencia = "1234";
    bradesco.agenciaDigito = "5";
    bradesco.conta = "12345";
    bradesco.contaDigito = "6";
    const std::pair<DadosCobranca, const char*> casos[] = {
        {caixa, "1234 / 005507-7"},
        {itau, "0057 / 12345-7"},
        {santander, "1234 / 0000345"},
        {bradesco, "1234-5 / 12345-6"},
    };
    for (const auto& [d, esperado] : casos) {
        auto a = agenciaCodigoBeneficiario(d);
        ASSERT_TRUE(a.ok()) << a.error().message;
        EXPECT_EQ(*a, esperado);
    }
    EXPECT_EQ(nomeDoBanco("1"), "Banco do Brasil");
    EXPECT_EQ(nomeDoBanco("341"), "Itaú");
    EXPECT_EQ(nomeDoBanco("756"), "Sicoob");
    EXPECT_EQ(nomeDoBanco("748"), "");
    EXPECT_EQ(numeroComDigito("1"), "001-9");
    EXPECT_EQ(numeroComDigito("748"), "748");
}

// What the layouts do not allow is refused with the reason, never cut or guessed.
TEST(NossoNumeroBanco, RecusasComMotivo) {
    DadosCobranca bb5 = dados("001", "18", "1");
    bb5.convenio = "12345";
    DadosCobranca bb6 = dados("001", "18", "123456");
    bb6.convenio = "123456";
    DadosCobranca bbCarteira = dados("001", "99", "1");
    bbCarteira.convenio = "1234";
    const std::pair<DadosCobranca, const char*> casos[] = {
        {dados("748", "1", "1"), "O boleto do banco 748 não vem com esta versão do programa; o boleto não pode ser "
                                 "impresso aqui. Emita-o pelo banco."},
        {dados("756", "1", "1"), "Boleto do banco 756: carteira \"1\" deve trazer a carteira (1 dígito) e a "
                                 "modalidade (2 dígitos), por exemplo 1/01."},
        {dados("999", "1", "1"), "O boleto do banco 999 não vem com esta versão do programa; o boleto não pode ser "
                                 "impresso aqui. Emita-o pelo banco."},
        {dados("033", "104", "1"),
         "Boleto do banco 033: carteira \"104\" não prevista no leiaute do banco (101, 102 ou 201)."},
        {dados("033", "101", "1234567890123"),
         "Boleto do banco 033: nosso número \"1234567890123\" tem mais de 12 dígitos, o máximo do leiaute do "
         "banco."},
        {dados("237", "09", "12A"), "Boleto do banco 237: nosso número \"12A\" deve ter só dígitos."},
        {dados("237", "09", " "), "Boleto do banco 237: título sem nosso número."},
        {dados("237", "9A", "1"),
         "Boleto do banco 237: carteira \"9A\" não prevista no leiaute do banco (o número de dois dígitos que o "
         "banco informa)."},
        {dados("341", "198", "1"), "Boleto do banco 341: a carteira 198 usa um leiaute de código de barras que não "
                                   "vem com esta versão do programa; emita o boleto pelo banco."},
        {dados("104", "CS", "1"), "Boleto do banco 104: carteira \"CS\" não prevista no leiaute do banco (RG "
                                  "registrada ou SR sem registro)."},
        {bb5, "Boleto do banco 001: o convênio \"12345\" deve ter 4, 6 ou 7 dígitos, como o banco o informa."},
        {bb6, "Boleto do banco 001: nosso número \"123456\" tem mais de 5 dígitos, o máximo do leiaute do banco."},
        {bbCarteira, "Boleto do banco 001: carteira \"99\" não prevista no leiaute do banco (11, 12, 15, 16, 17, "
                     "18, 31 ou 51)."},
    };
    for (const auto& [d, mensagem] : casos) {
        auto n = nossoNumero(d);
        ASSERT_FALSE(n.ok()) << d.banco << " " << d.nossoNumero;
        EXPECT_EQ(n.error().message, mensagem);
        auto l = campoLivre(d);
        ASSERT_FALSE(l.ok());
        EXPECT_EQ(l.error().message, mensagem);
    }
}

TEST(CampoLivreBanco, ContaQueNaoCabeNaoECortada) {
    DadosCobranca bradesco = dados("237", "09", "1");
    bradesco.agencia = "1234";
    bradesco.conta = "12345678";
    DadosCobranca santander = dados("033", "101", "1");
    DadosCobranca itau = dados("341", "110", "1");
    itau.agencia = "12B4";
    itau.conta = "12345";
    const std::pair<DadosCobranca, const char*> casos[] = {
        {bradesco, "Boleto do banco 237: a conta \"12345678\" tem mais de 7 dígitos."},
        {santander, "Boleto do banco 033: informe o código do beneficiário na conta bancária."},
        {itau, "Boleto do banco 341: a agência \"12B4\" deve ter só dígitos."},
    };
    for (const auto& [d, mensagem] : casos) {
        auto l = campoLivre(d);
        ASSERT_FALSE(l.ok());
        EXPECT_EQ(l.error().message, mensagem);
    }
}

} // namespace
} // namespace qv::boleto
