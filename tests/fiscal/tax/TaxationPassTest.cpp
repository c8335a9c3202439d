#include "fiscal/tax/TaxationPass.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using qv::teste::m;

TributacaoItem regra(std::int64_t ref, const char* estado) {
    TributacaoItem t;
    t.referencia = ref;
    t.Estado = estado;
    t.Cst_Icms = "000";
    t.Icms = m("18");
    t.Mva = m("40");
    t.Icms_St = m("18");
    t.Base_St_Pauta = m("1");
    t.Valor_St_Pauta = m("2");
    t.Fcp_St = m("2");
    t.Fcp = m("1");
    t.CBenef = "SP000001";
    t.Cst_Icms_Nao_Contribuinte = "060";
    t.Icms_Nao_Contribuinte = m("12");
    t.CBenef_Nao_Contribuinte = "SP000002";
    t.Cst_Ipi = "50";
    t.Ipi = m("10");
    t.Ex_TIpi = "01";
    t.Cst_Pis_Sai = "01";
    t.Pis_Sai = m("1.65");
    t.Cst_Cofins_Sai = "01";
    t.Cofins_Sai = m("7.6");
    t.Cst_Pis_Ent = "50";
    t.Pis_Ent = m("1.5");
    t.Cst_Cofins_Ent = "50";
    t.Cofins_Ent = m("7");
    t.Aliquota_Aproveitamento = m("2.5");
    t.Aliquota_Icms_Interna = m("20.5");
    t.ReducaoBase = m("10");
    t.Aliquota_Fcp_Interna = m("2");
    t.Diferimento = m("5");
    return t;
}

TabelasFiscais tabelas() {
    TabelasFiscais t;
    ProdutoFiscal p;
    p.referencia = 7;
    p.Tributacao_Ref = 100;
    p.Ncm = "22030000";
    p.Cest = "0302100";
    p.PrecoSugerido = m("9.5");
    p.codigo_ANP = "";
    p.TipoItemSped = "00";
    p.Unidade = "UN";
    p.ICMS_ST_Ret = m("1.23");
    t.produtos = {p};
    t.tributacoes = {regra(100, "SP"), regra(100, "RJ"), regra(200, "SP")};
    t.tributacoes[2].Cst_Icms = "060";
    t.tributacoes[2].Icms = m("7");
    t.cfops = {{"5.102-0", 0}, {"5.403-0", 200}};
    return t;
}

NotaFiscalItemRow linha(std::int64_t ref = 11) {
    NotaFiscalItemRow r;
    r.referencia = ref;
    r.Produto_Ref = 7;
    r.Produto_Desc = "CERVEJA LATA";
    r.Quantidade = m("3");
    r.ValorUnitario = m("10");
    r.Desconto = m("1");
    return r;
}

FiscalContext contexto(const char* insc, const char* modelo, const char* consumidor) {
    FiscalContext ctx;
    ctx.tipoNotaFiscal = "Venda";
    ctx.tipoRegistro = "C";
    ctx.tipoOperacao = "002";
    ctx.modeloNF = modelo;
    ctx.tipoConsumidor = consumidor;
    ctx.presencaConsumidor = "1";
    ctx.inscEstadualCliente = insc;
    ctx.vUFEmpresaEmitente = "SP";
    ctx.vUFEmpresaEmissor = "SP";
    ctx.hoje = *DateTime::fromDate(2026, 12, 16);
    ctx.cfopsDisponiveis = {"5.102-0 - Venda", "5.403-0 - Venda ST", "5.405-0 - Venda ST consumidor"};
    ctx.cfopCabecalho = "5.102-0 - Venda";
    return ctx;
}

} // namespace

TEST(TaxationPass, ContributorOrNonContributorColumns) {
    struct Case {
        const char* insc;
        const char* modelo;
        const char* consumidor;
        bool contributor;
    } cases[] = {
        {"123456789", "55", "0", true},
        {"123456789", "55", "1", false},
        {"123456789", "65", "0", false},
        {"Isento", "55", "0", true},
        {"Isento", "55", "1", false},
        {"", "55", "0", true},
        {"Não Contribuinte", "65", "0", false},
        {"Isento", "65", "0", false},
    };
    const TabelasFiscais t = tabelas();
    for (const Case& k : cases) {
        NotaFiscalItemRow r = linha();
        ASSERT_TRUE(AjustarDadosTributariosItem(r, contexto(k.insc, k.modelo, k.consumidor), t, 0).ok());
        const std::string what = std::string(k.insc) + "/" + k.modelo + "/" + k.consumidor;
        if (k.contributor) {
            EXPECT_EQ(r.Cst_Icms, "000") << what;
            EXPECT_EQ(r.Icms, m("18")) << what;
            EXPECT_EQ(r.Mva, Currency()) << what << ": suggested price clears the MVA";
            EXPECT_EQ(r.Icms_St, m("18")) << what;
            EXPECT_EQ(r.Fcp, m("1")) << what;
            EXPECT_EQ(r.CBenef, "SP000001") << what;
            EXPECT_EQ(r.PrecoSugerido, m("9.5")) << what;
        } else {
            EXPECT_EQ(r.Cst_Icms, "060") << what;
            EXPECT_EQ(r.Icms, m("12")) << what;
            EXPECT_EQ(r.Mva, Currency()) << what;
            EXPECT_EQ(r.Icms_St, Currency()) << what;
            EXPECT_EQ(r.Base_St_Pauta, Currency()) << what;
            EXPECT_EQ(r.Fcp_St, Currency()) << what;
            EXPECT_EQ(r.Fcp, Currency()) << what;
            EXPECT_EQ(r.CBenef, "SP000002") << what;
            EXPECT_EQ(r.PrecoSugerido, Currency()) << what;
        }
    }
}

TEST(TaxationPass, CopiesProductAndRuleData) {
    const TabelasFiscais t = tabelas();
    NotaFiscalItemRow r = linha();
    r.Cst_Ipi = "99";
    r.Ipi = m("3");
    FiscalContext ctx = contexto("123", "55", "0");
    ASSERT_TRUE(AjustarDadosTributariosItem(r, ctx, t, 0).ok());
    EXPECT_EQ(r.Tributacao_Ref, 100);
    EXPECT_EQ(r.Ncm, "22030000");
    EXPECT_EQ(r.Cest, "0302100");
    EXPECT_EQ(r.ValorTotal, m("29"));
    EXPECT_EQ(r.Quantidade_Nota_Fiscal, m("3"));
    EXPECT_EQ(r.Cst_Ipi, "50");
    EXPECT_EQ(r.Ipi, m("10"));
    EXPECT_EQ(r.Cst_Pis, "01");
    EXPECT_EQ(r.Cofins, m("7.6"));
    EXPECT_EQ(r.AliqAproveitamento, m("2.5"));
    EXPECT_EQ(r.ReducaoBase, m("10"));
    EXPECT_EQ(r.ICMS_ST_Ret, m("1.23"));
    EXPECT_EQ(r.FCPESTADO, m("2"));
    EXPECT_EQ(r.ICMSESTADO, m("20.5"));
    EXPECT_EQ(r.Diferimento, m("5"));
    EXPECT_EQ(r.TipoItemSped, "00");

    // Entries take the incoming PIS/COFINS; an NFC-e keeps the IPI it had.
    NotaFiscalItemRow nfce = linha();
    nfce.Cst_Ipi = "99";
    nfce.Ipi = m("3");
    ctx = contexto("", "65", "1");
    ctx.tipoRegistro = "d";
    ASSERT_TRUE(AjustarDadosTributariosItem(nfce, ctx, t, 0).ok());
    EXPECT_EQ(nfce.Cst_Ipi, "99");
    EXPECT_EQ(nfce.Ipi, m("3"));
    EXPECT_EQ(nfce.Cst_Pis, "50");
    EXPECT_EQ(nfce.Pis, m("1.5"));
    EXPECT_EQ(nfce.Cst_Cofins, "50");
    EXPECT_EQ(nfce.Cofins, m("7"));
}

TEST(TaxationPass, RuleWithoutTheRecipientsStateIsAnError) {
    const TabelasFiscais t = tabelas();
    NotaFiscalItemRow r = linha();
    FiscalContext ctx = contexto("123", "55", "0");
    ctx.vUFEmpresaEmissor = "BA";
    auto result = AjustarDadosTributariosItem(r, ctx, t, 0);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message,
              "Alerta#O produto CERVEJA LATA não possui regra de tributação para o estado BA (tributação 100). "
              "Cadastre a regra do estado antes de calcular os impostos.");
    EXPECT_EQ(r.Cst_Icms, "") << "the row is left untouched";

    std::vector<NotaFiscalItemRow> rows{linha()};
    auto pass = ConfigurarTributacaoProduto(rows, ctx, t);
    ASSERT_FALSE(pass.ok());
    EXPECT_EQ(pass.error().message, result.error().message);
}

TEST(TaxationPass, CfopRuleOverridesAndHeaderCfopIsTheMostFrequent) {
    TabelasFiscais t = tabelas();
    ProdutoFiscal st = t.produtos[0];
    st.referencia = 8;
    st.Tributacao_Ref = 300;
    st.PrecoSugerido = Currency();
    t.produtos.push_back(st);
    TributacaoItem r300 = regra(300, "SP");
    r300.Cst_Icms = "060";
    t.tributacoes.push_back(r300);

    auto comProduto = [](std::int64_t ref, std::int64_t produto) {
        NotaFiscalItemRow r = linha(ref);
        r.Produto_Ref = produto;
        return r;
    };
    const FiscalContext ctx = contexto("123", "55", "0");

    // 5.102, 5.403, 5.403, 5.102: two each, the first met wins.
    std::vector<NotaFiscalItemRow> rows{comProduto(1, 7), comProduto(2, 8), comProduto(3, 8), comProduto(4, 7)};
    auto pass = ConfigurarTributacaoProduto(rows, ctx, t);
    ASSERT_TRUE(pass.ok());
    EXPECT_EQ(pass->cfopCabecalho, "5.102");
    EXPECT_TRUE(pass->warnings.empty());
    EXPECT_EQ(rows[0].Operacao, "5.102");
    EXPECT_EQ(rows[1].Operacao, "5.403");
    // The CFOP 5.403 carries rule 200: it replaces the product's rule, CFOP kept.
    EXPECT_EQ(rows[1].Tributacao_Ref, 200);
    EXPECT_EQ(rows[1].Icms, m("7"));
    EXPECT_EQ(rows[0].Tributacao_Ref, 100);

    rows = {comProduto(1, 7), comProduto(2, 8), comProduto(3, 8)};
    pass = ConfigurarTributacaoProduto(rows, ctx, t);
    ASSERT_TRUE(pass.ok());
    EXPECT_EQ(pass->cfopCabecalho, "5.403");
}

TEST(TaxationPass, ItemsWithoutCfopKeepTheHeaderAndMissingCandidatesWarnOncePerItem) {
    TabelasFiscais t = tabelas();
    t.tributacoes[0].Cst_Icms = "";
    NotaFiscalItemRow r = linha();
    r.Operacao = "5.999";
    std::vector<NotaFiscalItemRow> rows{r};
    FiscalContext ctx = contexto("123", "55", "0");
    auto pass = ConfigurarTributacaoProduto(rows, ctx, t);
    ASSERT_TRUE(pass.ok());
    EXPECT_EQ(rows[0].Operacao, "5.999") << "no CST: the CFOP is left as it was";
    EXPECT_EQ(pass->cfopCabecalho, "5.999");

    t = tabelas();
    ctx.cfopsDisponiveis = {"5.102-0 - Venda"};
    NotaFiscalItemRow a = linha(1);
    a.Produto_Ref = 7;
    t.tributacoes[0].Cst_Icms = "060";
    std::vector<NotaFiscalItemRow> two{a, a};
    pass = ConfigurarTributacaoProduto(two, ctx, t);
    ASSERT_TRUE(pass.ok());
    EXPECT_EQ(pass->warnings.size(), 2u);
    EXPECT_EQ(two[0].Operacao, "5.102");

    // An item whose SPED type has no purpose gets an empty CFOP.
    t = tabelas();
    t.produtos[0].TipoItemSped = "03";
    std::vector<NotaFiscalItemRow> none{linha()};
    pass = ConfigurarTributacaoProduto(none, ctx, t);
    ASSERT_TRUE(pass.ok());
    EXPECT_EQ(none[0].Operacao, "");
    EXPECT_EQ(pass->cfopCabecalho, "");
}
