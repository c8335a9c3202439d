#include "fiscal/tax/TaxationPass.h"
#include "fiscal/tax/TotaisFiscais.h"
#include "fiscal/tax/ValorImpostos.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using qv::teste::m;

NotaFiscalItemRow linha(std::int64_t ref, const char* quantidade, const char* icms) {
    NotaFiscalItemRow r;
    r.referencia = ref;
    r.Produto_Ref = 7;
    r.Operacao = "5.102";
    r.Cst_Icms = "000";
    r.Quantidade = m(quantidade);
    r.ValorUnitario = m("10");
    r.Icms = m(icms);
    return r;
}

TItensNotaFiscalClass resultado(std::int64_t ref, int sequencial, const char* icms) {
    TItensNotaFiscalClass i;
    i.Referencia = ref;
    i.ItemSequencial = sequencial;
    i.Valor_ICMS = m(icms);
    return i;
}

TNotaFiscalClass cabecalho() {
    TNotaFiscalClass nf;
    nf.Operacao = "5.102";
    nf.Tipo_Consumidor = "0";
    return nf;
}

PartilhaContexto semPartilha() {
    PartilhaContexto p;
    p.tipoConsumidor = "0";
    p.tipoNotaFiscal = "Venda";
    p.ufEmitente = "SP";
    p.estadoDestinatario = "SP";
    return p;
}

} // namespace

TEST(TotaisFiscais, ResultsFollowTheItemAfterADeletion) {
    std::vector<NotaFiscalItemRow> rows{linha(1, "1", "18"), linha(2, "2", "12"), linha(3, "3", "7")};
    TNotaFiscalClass nf = cabecalho();
    auto first = ConfigurarValorImpostos(nf, rows, {}, semPartilha());
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->Valor_Total_ICMS, m("6.30"));  // 1.80 + 2.40 + 2.10
    EXPECT_EQ(rows[2].Valor_ICMS, m("2.1"));

    rows.erase(rows.begin() + 1);
    auto second = ConfigurarValorImpostos(nf, rows, {}, semPartilha());
    ASSERT_TRUE(second.ok());
    ASSERT_EQ(nf.Itens.size(), 2u);
    EXPECT_EQ(rows[1].referencia, 3);
    EXPECT_EQ(rows[1].BaseCalculo_ICMS, m("30"));
    EXPECT_EQ(rows[1].Valor_ICMS, m("2.1"));
    EXPECT_EQ(second->Valor_Total_ICMS, m("3.9"));
    EXPECT_EQ(second->Valor_Total_Base_ICMS, m("40"));
    EXPECT_EQ(second->ValorTotal, m("40"));
}

TEST(TotaisFiscais, WriteBackMatchesByKeyNotByPosition) {
    TNotaFiscalClass nf;
    nf.Itens.push_back(resultado(0, 3, "3"));
    nf.Itens.push_back(resultado(8, 1, "8"));
    nf.Itens.push_back(resultado(5, 2, "5"));

    std::vector<NotaFiscalItemRow> rows(5);
    rows[0].referencia = 5;
    rows[0].ItemSequencial = 1;  // renumbered since: the key decides
    rows[1].referencia = 8;
    rows[1].ItemSequencial = 2;
    rows[2].referencia = 0;
    rows[2].ItemSequencial = 3;
    rows[3].referencia = 4;  // not in the object
    rows[3].ItemSequencial = 4;
    rows[3].Valor_ICMS = m("44");
    rows[4].referencia = 8;  // no product, never numbered
    rows[4].Valor_ICMS = m("77");
    CarregarTotaisItens(nf, rows);
    EXPECT_EQ(rows[0].Valor_ICMS, m("5"));
    EXPECT_EQ(rows[1].Valor_ICMS, m("8"));
    EXPECT_EQ(rows[2].Valor_ICMS, m("3"));
    EXPECT_EQ(rows[3].Valor_ICMS, m("44"));
    EXPECT_EQ(rows[4].Valor_ICMS, m("77"));
}

TEST(TotaisFiscais, UtilityDocumentTakesTheTypedServiceFields) {
    struct Case {
        const char* base;
        const char* aliquota;
        const char* icms;
    } cases[] = {{"123.45", "18", "22.22"}, {"123.45", "12.5", "15.43"}, {"0.1", "5", "0.01"}, {"0", "18", "0"}};
    for (const Case& k : cases) {
        TNotaFiscalClass nf = cabecalho();
        nf.Modelo = "SS";
        NotaFiscalItemRow r = linha(1, "1", "18");
        r.Valor_IPI = m("1.5");
        std::vector<NotaFiscalItemRow> rows{r};
        auto t = ConfigurarValorImpostos(nf, rows, {}, semPartilha(),
                                         ServicoIcms{m(k.base), m(k.aliquota), m("99.9")});
        ASSERT_TRUE(t.ok());
        EXPECT_EQ(t->Valor_Total_Base_ICMS, m(k.base)) << k.base;
        EXPECT_EQ(t->Valor_Total_ICMS, m(k.icms)) << k.base << " × " << k.aliquota;
        EXPECT_EQ(t->Valor_Total_IPI, m("1.5"));
        EXPECT_EQ(t->ValorTotal, m("99.9"));
        EXPECT_EQ(rows[0].BaseCalculo_ICMS, Currency()) << "nothing calculated";
    }
}

TEST(TotaisFiscais, FromTaxRulesToRowsAndTotals) {
    TabelasFiscais tabelas;
    ProdutoFiscal produto;
    produto.referencia = 7;
    produto.Tributacao_Ref = 1;
    produto.TipoItemSped = "00";
    tabelas.produtos.push_back(produto);
    TributacaoItem regra;
    regra.referencia = 1;
    regra.Estado = "BA";
    regra.Cst_Icms = "000";
    regra.Icms_Nao_Contribuinte = m("7");
    regra.Aliquota_Icms_Interna = m("20.5");
    regra.Aliquota_Fcp_Interna = m("2");
    tabelas.tributacoes.push_back(regra);

    FiscalContext ctx;
    ctx.tipoNotaFiscal = "Venda";
    ctx.tipoRegistro = "C";
    ctx.tipoOperacao = "002";
    ctx.modeloNF = "55";
    ctx.tipoConsumidor = "1";
    ctx.presencaConsumidor = "2";
    ctx.vUFEmpresaEmitente = "SP";
    ctx.vUFEmpresaEmissor = "BA";
    ctx.hoje = *DateTime::fromDate(2026, 12, 16);
    ctx.cfopsDisponiveis = {"6.102-0 - Venda fora do estado"};
    ctx.cfopCabecalho = "6.102-0 - Venda fora do estado";

    NotaFiscalItemRow r;
    r.referencia = 41;
    r.Produto_Ref = 7;
    r.Quantidade = m("4");
    r.ValorUnitario = m("25");
    std::vector<NotaFiscalItemRow> rows{r};
    auto pass = ConfigurarTributacaoProduto(rows, ctx, tabelas);
    ASSERT_TRUE(pass.ok());
    EXPECT_EQ(rows[0].Operacao, "6.102");

    TNotaFiscalClass nf;
    nf.Operacao = pass->cfopCabecalho;
    nf.Tipo_Consumidor = ctx.tipoConsumidor;
    PartilhaContexto partilha{"1", "2", "Venda", "BA", "SP", "", "LUCRO REAL"};
    auto totais = ConfigurarValorImpostos(nf, rows, tabelas, partilha);
    ASSERT_TRUE(totais.ok());
    EXPECT_EQ(totais->Valor_Total_Base_ICMS, m("100"));
    EXPECT_EQ(totais->Valor_Total_ICMS, m("7"));
    EXPECT_EQ(rows[0].BaseCalculo_ICMS, m("100"));
    EXPECT_EQ(rows[0].Valor_ICMS, m("7"));
    EXPECT_EQ(rows[0].isICMSPartilhaItem, "Sim");
    EXPECT_EQ(rows[0].VALOR_ICMS_UF_DESTINO, m("13.5"));
    EXPECT_EQ(rows[0].VALOR_FCP_UF_DESTINO, m("2"));
}
