#include <gtest/gtest.h>

#include "printing/boleto/RegrasBoleto.h"

namespace qv::boleto {
namespace {

TEST(RegrasBoleto, ListaDeIdsPulaBrancos) {
    EXPECT_EQ(listaIds({"7", "", "9"}), "7;9;");
    EXPECT_EQ(listaIds({" ", "12"}), "12;");
    EXPECT_EQ(listaIds({}), "");
}

TEST(RegrasBoleto, EspecieDoDocumento) {
    EXPECT_EQ(especieDoc("DM - Duplicata Mercantil"), "DM");
    EXPECT_EQ(especieDoc(" DS-Duplicata de Serviço"), "DS");
    EXPECT_EQ(especieDoc("Duplicata Mercantil"), "");
}

TEST(RegrasBoleto, DocumentoDoPagador) {
    struct Caso {
        const char* cnpj;
        const char* cpf;
        const char* digitos;
        TQvPessoa pessoa;
    };
    const Caso casos[] = {
        {"11.444.777/0001-61", "", "11444777000161", TQvPessoa::pJuridica},
        {"11444777000", "123.456.789-09", "12345678909", TQvPessoa::pFisica}, // 11-digit CNPJ text
        {"", "123.456.789-09", "12345678909", TQvPessoa::pFisica},
    };
    for (const auto& c : casos) {
        const auto d = documentoSacado(c.cnpj, c.cpf);
        EXPECT_EQ(d.digitos, c.digitos) << c.cnpj;
        EXPECT_EQ(d.pessoa, c.pessoa) << c.cnpj;
    }
}

TEST(RegrasBoleto, TipoDeDesconto) {
    const Currency um = Currency::fromRaw(10000);
    EXPECT_EQ(tipoDesconto(um, "0"), TQvTipoDesconto::tdPercentualSobreValorNominalDiaCorrido);
    EXPECT_EQ(tipoDesconto(um, "1"), TQvTipoDesconto::tdPercentualAteDataInformada);
    EXPECT_EQ(tipoDesconto(um, "2"), TQvTipoDesconto::tdNaoConcederDesconto);
    EXPECT_EQ(tipoDesconto(Currency(), "0"), TQvTipoDesconto::tdNaoConcederDesconto);
}

TEST(RegrasBoleto, EstadoDeRemessa) {
    struct Caso {
        int cobranca, cancelamento;
        bool entra;
    };
    const Caso casos[] = {
        {0, 0, true},    // to register
        {5, 0, false},   // already sent
        {5, -1, true},   // cancellation to send
        {0, -1, false},  // cancelled before sending
        {5, 6, false},   // cancellation sent
    };
    for (const auto& c : casos)
        EXPECT_EQ(entraNaRemessa(c.cobranca, c.cancelamento), c.entra) << c.cobranca << "/" << c.cancelamento;
}

TEST(RegrasBoleto, CoresDasListas) {
    EXPECT_EQ(corRemessa(""), CorVerde);
    EXPECT_EQ(corRemessa("3"), CorLaranja);
    EXPECT_EQ(corRetorno("Boleto a executar"), CorVerde);
    EXPECT_EQ(corRetorno("Boleto já executado"), CorLaranja);
    EXPECT_EQ(corRetorno("Boleto não existe no sistema"), CorVermelho);
}

TEST(RegrasBoleto, QuandoSePodeEmitir) {
    struct Caso {
        ParcelaBoleto p;
        bool pode;
    };
    const Caso casos[] = {
        {{"15", "C", "VD", "", "Boleto Bancário"}, true},
        {{"15", "D", "VD", "", "Boleto Bancário"}, false}, // debit
        {{"15", "C", "PD", "", "Boleto Bancário"}, false}, // loss record
        {{"15", "C", "VD", "", "Dinheiro"}, false},
        {{"", "C", "VD", "", "BOLETO"}, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(podeEmitir(c.p), c.pode) << c.p.TipoRegistro << c.p.ModeloRegistro << c.p.TipoDocumento_Desc;
    EXPECT_TRUE(emitirBloqueadoPorExecucao("  sIm "));
    EXPECT_FALSE(emitirBloqueadoPorExecucao("Não"));
}

} // namespace
} // namespace qv::boleto
