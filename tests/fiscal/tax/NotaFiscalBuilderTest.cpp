#include "fiscal/tax/NotaFiscalBuilder.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using qv::teste::m;

NotaFiscalItemRow linha(std::int64_t ref, std::int64_t produto, const char* operacao = "5.102") {
    NotaFiscalItemRow r;
    r.referencia = ref;
    r.Produto_Ref = produto;
    r.Operacao = operacao;
    r.Quantidade = m("2");
    r.ValorUnitario = m("10");
    r.Ipi = m("6.5");
    return r;
}

} // namespace

TEST(NotaFiscalBuilder, RowsWithAProductAreNumberedAndKeepTheirOwnKeys) {
    TNotaFiscalClass nf;
    TabelasFiscais tabelas;
    ProdutoFiscal kg;
    kg.referencia = 9;
    kg.Unidade = "KG";
    tabelas.produtos.push_back(kg);
    NotaFiscalItemRow semProduto = linha(20, 0);
    semProduto.ItemSequencial = 5;
    NotaFiscalItemRow nova = linha(0, 9);
    nova.Ean = "7890000000001";
    nova.AliqAproveitamento = m("2.5");
    std::vector<NotaFiscalItemRow> rows{linha(10, 7), semProduto, nova};
    rows[0].Unidade = "UN";
    rows[0].AliqAproveitamento = m("1.25");

    nf.Itens.emplace_back().Referencia = 99;  // left over from an earlier build
    MontarItensNotaFiscal(nf, rows, tabelas, true);

    ASSERT_EQ(nf.Itens.size(), 2u);
    EXPECT_EQ(rows[0].ItemSequencial, 1);
    EXPECT_EQ(rows[1].ItemSequencial, 5);
    EXPECT_EQ(rows[2].ItemSequencial, 2);
    EXPECT_EQ(rows[2].referencia, 0) << "no invented key";
    EXPECT_EQ(nf.Itens[0].Referencia, 10);
    EXPECT_EQ(nf.Itens[1].Referencia, 0);
    EXPECT_EQ(nf.Itens[1].ItemSequencial, 2);
    EXPECT_EQ(nf.Itens[0].Unidade, "UN");
    EXPECT_EQ(nf.Itens[1].Unidade, "KG");
    EXPECT_EQ(nf.Itens[1].EAN_Trib_NFe, "7890000000001");
    EXPECT_EQ(nf.Itens[0].IPI, "6,5");
    EXPECT_EQ(nf.Aliquota_Aproveitamento_Simples, m("2.5"));
}

TEST(NotaFiscalBuilder, IncomingDocumentsTurnTheItemCfop) {
    struct Case {
        const char* direcao;
        const char* item;
        const char* expected;
    } cases[] = {
        {"Entrada", "5.102", "1.102"}, {"Entrada", "6.102", "2.102"}, {"Entrada", "7.101", "3.101"},
        {"Entrada", "5.405", "1403"},  {"Entrada", "1.405", "1403"},  {"Saida", "5.405", "5.405"},
        {"Saida", "1.405", "1403"},    {"Entrada", "", ""},           {"Entrada", "1.102", "1.102"},
    };
    for (const Case& k : cases) {
        TNotaFiscalClass nf;
        nf.Entrada_ou_Saida = k.direcao;
        EXPECT_EQ(MontarObjetoNFItem(linha(1, 7, k.item), nf, {}, true).Operacao, k.expected)
            << k.direcao << " " << k.item;
    }
}

TEST(NotaFiscalBuilder, WithoutCalculationTheStoredResultsAreSummedAfresh) {
    TNotaFiscalClass nf;
    nf.Valor_Total_do_ICMS = m("1000");  // stale
    NotaFiscalItemRow a = linha(1, 7);
    a.Desconto = m("1");
    a.BaseCalculo_ICMS = m("19");
    a.Valor_ICMS = m("3.42");
    a.Valor_IPI = m("1.3");
    a.BaseCalculo_IPI = m("19");
    a.Valor_ICMS_ST = m("2");
    a.Valor_FCP_St = m("0.5");
    a.Valor_Base_PIS_COFINS = m("15.58");
    a.Pis = m("1.65");
    a.Cofins = m("7.6");
    a.Rateio_Frete = m("3");
    std::vector<NotaFiscalItemRow> rows{a, a};
    rows[1].referencia = 2;
    MontarItensNotaFiscal(nf, rows, {}, false);
    EXPECT_EQ(nf.Valor_Total_Base_ICMS, m("38"));
    EXPECT_EQ(nf.Valor_Total_do_ICMS, m("6.84"));
    EXPECT_EQ(nf.Valor_Total_IPI, m("2.6"));
    EXPECT_EQ(nf.Valor_Total_Base_IPI, m("38"));
    EXPECT_EQ(nf.Valor_Total_PIS, m("0.52"));     // 2 × R(0.25707)
    EXPECT_EQ(nf.Valor_Total_COFINS, m("2.36"));  // 2 × R(1.18408)
    EXPECT_EQ(nf.Valor_Total_Produtos, m("40"));
    EXPECT_EQ(nf.Valor_Total_NF, m("51.6"));  // 2 × (20 − 1 + 1.3 + 2 + 0.5 + 3)
}
