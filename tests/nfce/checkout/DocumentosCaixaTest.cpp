// Which cash document a kind text asks the report service for.

#include "nfce/checkout/DocumentosCaixa.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(DocumentosCaixa, EachKindNamesItsReportTableAndFilter) {
    struct Caso {
        const char* tipo;
        int relatorio;
        const char* nome;
        const char* tabela;
        const char* filtro;
        const char* depois; // ImprimirDANFETipo afterwards; "" unchanged
        const char* pergunta;
    };
    const Caso casos[] = {
        {"FechamentoCaixa", 41, "Fechamento de Caixa Imp", "FechamentoCaixa",
         "F.Referencia = 12 And R.Caixa_NFCe = 'A''1'", "FechamentoCaixa", ""},
        {"Sangria:305", 42, "Sangria", "Registro_Caixa", "R.Referencia = 305", "Sangria", "Deseja imprimir a Sangria?"},
        {"Suprimento:7", 43, "Suprimento", "Registro_Caixa", "R.Referencia = 7", "Suprimento",
         "Deseja imprimir o Suprimento?"},
        {"AberturaCaixa", 45, "Abertura de Caixa", "FechamentoCaixa", "F.Referencia = 12", "AberturaCaixa", ""},
        {"Comanda:15", 56, "Comanda", "Comanda", "C.Numero_Comanda = 15", "", ""},
        {"TotalizacaoParcialCaixa", 57, "Totalizacao Parcial Caixa Imp", "FechamentoCaixa",
         "F.Referencia = 12 And R.Caixa_NFCe = 'A''1'", "TotalizacaoParcialCaixa", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        const auto d = EscolherDocumentoCaixa(c.tipo, 12, "A'1");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->relatorio, c.relatorio);
        EXPECT_EQ(d->nome, c.nome);
        EXPECT_EQ(d->tabela, c.tabela);
        EXPECT_EQ(d->filtro, c.filtro);
        EXPECT_EQ(d->tipo.value_or(""), c.depois);
        EXPECT_EQ(d->pergunta, c.pergunta);
    }
    // Only the checkout's own texts: a number and nothing after it.
    for (const char* t : {"Sangria", "Sangria:", "Sangria:12 Or 1=1", "Suprimento:-3", "fechamentocaixa", ""})
        EXPECT_FALSE(EscolherDocumentoCaixa(t, 12, "1")) << t;
}

TEST(DocumentosCaixa, TheMinusKeySwitchesTheTypeAndItsHint) {
    PainelSangriaSuprimento p;
    EXPECT_STREQ(p.Descricao(), "Sangria");
    EXPECT_STREQ(p.Dica(), "Pressione \"-\" para alterar para Suprimento.");
    p.Alternar();
    EXPECT_STREQ(p.Descricao(), "Suprimento");
    EXPECT_STREQ(p.Dica(), "Pressione \"-\" para alterar para Sangria.");
    EXPECT_EQ(LinhaFitaSangriaSuprimento("Sangria", *Currency::parsePoint("1234.5")), "Sangria(-) R$ : 1.234,50");
    EXPECT_EQ(LinhaFitaSangriaSuprimento("Suprimento", *Currency::parsePoint("20")), "Suprimento(+) R$ : 20,00");
}

} // namespace
} // namespace qv
