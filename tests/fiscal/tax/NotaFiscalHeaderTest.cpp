#include "fiscal/tax/NotaFiscalHeader.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using qv::teste::m;

EmpresaEmitente empresa(const char* regime) {
    EmpresaEmitente e;
    e.CnpjCpf = "11222333000181";
    e.Uf = "SP";
    e.Regime = regime;
    return e;
}

} // namespace

TEST(NotaFiscalHeader, DefaultsStatusDirectionAndRegime) {
    struct Case {
        const char* status;
        const char* tipo;
        const char* modelo;
        const char* regime;
        const char* edicao;
        const char* statusNFe;
        bool cancelada;
        const char* direcao;
        bool devolucao;
        const char* simples;
        const char* sublimite;
        const char* versao;
    } cases[] = {
        {"Emitida", "D", "IT", "LUCRO REAL", "QV", "3", false, "Entrada", false, "Não", "Não", "Quorvel"},
        {" rejeitada ", "D", "DV", "Simples Nacional", "VX", "6", false, "Entrada", true, "Sim", "Não", "Vendrix"},
        {"Cancelada", "D", "PR", " simples nacional - sublimite", "HV", "2", true, "Entrada", false, "Sim", "Sim",
         "Lumaro"},
        {"Inutilizada", "C", "IT", "", "LM", "1", true, "Saida", false, "Não", "Não", "Lumaro"},
        {"Importada", "C", "DV", "", "QV", "3", false, "Saida", true, "Não", "Não", "Quorvel"},
        {"Pendente", "C", "OR", "", "QV", "6", false, "", false, "Não", "Não", "Quorvel"},
    };
    for (const Case& k : cases) {
        CabecalhoNotaFiscal h;
        h.Status = k.status;
        TNotaFiscalClass nf;
        MontarCabecalhoNF(nf, h, empresa(k.regime), k.tipo, k.modelo, k.edicao, std::nullopt);
        EXPECT_EQ(nf.Status_NFe, k.statusNFe) << k.status;
        EXPECT_EQ(nf.Cancelada, k.cancelada) << k.status;
        EXPECT_EQ(nf.Entrada_ou_Saida, k.direcao) << k.tipo << "/" << k.modelo;
        EXPECT_EQ(nf.Is_NF_Devolucao, k.devolucao) << k.tipo << "/" << k.modelo;
        EXPECT_EQ(nf.Simples_Nacional_Emitente, k.simples) << k.regime;
        EXPECT_EQ(nf.Simples_Nacional_Emitente_Sublimite, k.sublimite) << k.regime;
        EXPECT_EQ(nf.Versao_Sistema, k.versao) << k.edicao;
        EXPECT_EQ(nf.Serie, "001");
        EXPECT_EQ(nf.Modelo, "55");
    }
}

TEST(NotaFiscalHeader, PartiesAndImportedDocuments) {
    CabecalhoNotaFiscal h;
    h.Numero = " 123 ";
    h.SerieXML = "2";
    h.ModeloXML = "65";
    h.Cpf = "12345678909";
    h.Simples = "S";
    h.Estado = "BA";
    h.Intermediador_Ref = 4;
    h.DataSaida = *DateTime::fromDate(2026, 12, 10);
    h.DataCadastro = *DateTime::fromDate(2026, 12, 1);
    TNotaFiscalClass nf;
    MontarCabecalhoNF(nf, h, empresa(""), "C", "IT", "QV", Intermediario{"99888777000166", "LOJA-1"});
    EXPECT_EQ(nf.Numero_Nota, 123);
    EXPECT_EQ(nf.Serie, "2");
    EXPECT_EQ(nf.Modelo, "65");
    EXPECT_EQ(nf.CNPJ_Destinatario, "");
    EXPECT_EQ(nf.CPF_Destinatario, "12345678909");
    EXPECT_EQ(nf.Simples_Nacional_Destinatario, "Sim");
    EXPECT_EQ(nf.UF_Destinatario, "BA");
    EXPECT_EQ(nf.CNPJ_Emitente, "11222333000181");
    EXPECT_EQ(nf.Emissao, h.DataSaida);
    EXPECT_EQ(nf.Intermediador, "Sim");
    EXPECT_EQ(nf.CNPJ_Intermediador, "99888777000166");
    EXPECT_EQ(nf.Identificador_Intermediador, "LOJA-1");
    EXPECT_EQ(nf.Codigo_Pais_Destinatario, "1058");

    h.Status = "Importada";
    h.Cnpj = "55666777000199";
    h.Intermediador_Ref = 0;
    TNotaFiscalClass importada;
    MontarCabecalhoNF(importada, h, empresa(""), "D", "IT", "QV", std::nullopt);
    EXPECT_EQ(importada.CNPJ_Emitente, "55666777000199");
    EXPECT_EQ(importada.Emissao, h.DataCadastro);
    EXPECT_EQ(importada.Intermediador, "Não");
}

TEST(NotaFiscalHeader, PaymentsFollowTheInstallmentNumbersWithoutLosingAny) {
    const std::vector<TipoDocumento> tipos{{1, "PIX", "17", "", "", ""}, {2, "Carteira", "", "", "", ""}};
    const DateTime d = *DateTime::fromDate(2027, 1, 10);
    // Numbered 3, 1 (a gap at 2): both kept, in number order.
    const std::vector<ParcelaRegistro> parcelas{{3, m("60"), m("0"), d, 2}, {1, m("50"), m("5"), d, 1}};
    TNotaFiscalClass nf;
    MontarPagamentos(nf, parcelas, tipos);
    ASSERT_EQ(nf.PagarReceber.size(), 2u);
    EXPECT_EQ(nf.PagarReceber[0].Parcela, 1);
    EXPECT_EQ(nf.PagarReceber[0].Valor, m("45"));
    EXPECT_EQ(nf.PagarReceber[0].Forma_Pagto_NFe, "17");
    EXPECT_EQ(nf.PagarReceber[0].Tipo_Documento, "PIX");
    EXPECT_EQ(nf.PagarReceber[1].Parcela, 3);
    EXPECT_EQ(nf.PagarReceber[1].Forma_Pagto_NFe, "99");

    TNotaFiscalClass devolucao;
    devolucao.Is_NF_Devolucao = true;
    MontarPagamentos(devolucao, parcelas, tipos);
    ASSERT_EQ(devolucao.PagarReceber.size(), 1u);
    EXPECT_EQ(devolucao.PagarReceber[0].Forma_Pagto_NFe, "90");
}
