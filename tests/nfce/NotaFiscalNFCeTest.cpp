// The sale's fiscal header for model 65 from the station settings.

#include "nfce/NotaFiscalNFCe.h"

#include "data/common/ConfiguracaoNFCe.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/nfce/VendaTeste.h"

#include <gtest/gtest.h>

namespace qv::nfce {
namespace {

TEST(PreencherNotaFiscalNFCe, HeaderForAConsumerSaleFromTheStation) {
    ConfiguracaoNFCe estacao;
    estacao.Serie = "3";
    estacao.ObservacoesFixas = {"Trocas em 7 dias = ok", "Volte sempre"};
    struct Caso {
        const char* nome;
        int empresa;
        const char* cpf;
        std::optional<std::string> digitada;
        const char* obs;
        const char* cpfNaNota;
    } const casos[] = {
        {"fixed lines, CPF typed", 0, "123.456.789-09", std::nullopt, "Trocas em 7 dias = ok\nVolte sempre",
         "123.456.789-09"},
        {"a typed observation replaces the fixed lines", 0, "", std::string("Entregar na portaria"),
         "Entregar na portaria", ""},
        {"a blank answer keeps them", 0, "   ", std::string("  "), "Trocas em 7 dias = ok\nVolte sempre", ""},
        {"an identified customer: the typed CPF is not the header's", 41, "123.456.789-09", std::nullopt,
         "Trocas em 7 dias = ok\nVolte sempre", "old"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TClassRegistroCompleto r = teste::venda();
        r.ListaRNotaFiscal[0].Cpf = "old";
        TDadosNotaFiscalNFCe d;
        d.EmpresaCodigo = c.empresa;
        d.CpfDigitado = c.cpf;
        d.ObservacaoDigitada = c.digitada;
        d.Ambiente = "H";
        d.Agora = teste::quando(2026, 12, 14, 9, 5, 3);
        PreencherNotaFiscalNFCe(r, estacao, d);

        ASSERT_EQ(r.ListaRNotaFiscal.count(), 1u);
        const TClassRNotaFiscal& nf = r.ListaRNotaFiscal[0];
        EXPECT_EQ(nf.Referencia, 900); // an earlier attempt's header stays the same header
        EXPECT_EQ(nf.Serie, "3");
        EXPECT_EQ(nf.Modelo, "65");
        EXPECT_EQ(nf.TipoRegistro, "C");
        EXPECT_EQ(nf.ModeloRegistro, "IT");
        EXPECT_EQ(nf.Status, "Pendente");
        EXPECT_EQ(nf.Ambiente, "H");
        EXPECT_EQ(nf.TipoConsumidor, "1 - Consumidor Final");
        EXPECT_EQ(nf.PresencaConsumidor, "1 - Operação presencial");
        EXPECT_EQ(nf.DataSaida, d.Agora);
        EXPECT_EQ(nf.Empresa_Ref, c.empresa);
        EXPECT_EQ(nf.Obs, c.obs);
        EXPECT_EQ(nf.Cpf, c.cpfNaNota);
        for (const auto& p : r.ListaRegistro) {
            EXPECT_EQ(p->Caixa_NFCe, "3");
            EXPECT_EQ(p->TipoRegistro, "C");
            EXPECT_EQ(p->ModeloRegistro, "IT");
            EXPECT_EQ(p->Descricao, "Venda NFCe");
            EXPECT_EQ(p->Origem, "NFCe");
            EXPECT_EQ(p->Empresa_Ref, c.empresa);
        }
    }
    // A sale without a header yet gets one.
    TClassRegistroCompleto nova = teste::venda();
    nova.ListaRNotaFiscal.destroy();
    PreencherNotaFiscalNFCe(nova, estacao, {});
    ASSERT_EQ(nova.ListaRNotaFiscal.count(), 1u);
    EXPECT_EQ(nova.ListaRNotaFiscal[0].Serie, "3");
}

} // namespace
} // namespace qv::nfce
