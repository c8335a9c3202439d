#include "exchange/RegrasImportacaoXml.h"

#include "data/classes/entidades/TClassProduto.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using qv::teste::m;

TEST(RegrasImportacaoXml, EntryCfopFollowsTheFirstDigitAndTurns405Into403) {
    const struct {
        const char* xml;
        const char* entrada;
    } casos[] = {{"5405", "1403"}, {"6102", "2102"}, {"7101", "3101"}, {"1102", ""}, {"6405", "2403"},
                 {"5.102", "1102"}, {"", ""},        {"51", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(CfopEntrada(c.xml), c.entrada) << c.xml;
}

TEST(RegrasImportacaoXml, PredominantCfopCountsAndKeepsTheFirstOnATie) {
    EXPECT_EQ(CfopPredominante({"1102", "1403", "1102", "1403", "1102"}), "1102");
    EXPECT_EQ(CfopPredominante({"1403", "1102", "1102", "1403"}), "1403");
    EXPECT_EQ(CfopPredominante({}), "");
}

TEST(RegrasImportacaoXml, HeaderCfopsDependOnBothStates) {
    EXPECT_TRUE(CfopCabecalhoPermitido("1.102-1", "SP", "sp"));
    EXPECT_FALSE(CfopCabecalhoPermitido("2.102-1", "SP", "SP"));
    EXPECT_FALSE(CfopCabecalhoPermitido("1.102-1", "SP", "MG"));
    EXPECT_TRUE(CfopCabecalhoPermitido("2.102-1", "SP", "MG"));
    EXPECT_TRUE(CfopCabecalhoPermitido("3.102-1", "SP", "MG"));
    EXPECT_FALSE(CfopCabecalhoPermitido("5.102-1", "SP", "MG"));
}

TEST(RegrasImportacaoXml, PerUnitValuesRoundToFourDecimalsTiesToEven) {
    EXPECT_EQ(PorUnidade(m("30.00"), m("3")), m("10"));
    EXPECT_EQ(PorUnidade(m("10.00"), m("3")), m("3.3333"));
    // 0.00025 and 0.00035 per unit: ties go to the even last digit.
    EXPECT_EQ(PorUnidade(m("0.0005"), m("2")), m("0.0002"));
    EXPECT_EQ(PorUnidade(m("0.0007"), m("2")), m("0.0004"));
    EXPECT_EQ(PorUnidade(m("5"), Currency()), Currency());
}

TEST(RegrasImportacaoXml, ItemTotalRoundsHalfAwayFromZeroToTwoDecimals) {
    EXPECT_EQ(ValorTotalItemImportacao(m("3"), m("3.3333"), Currency()), m("10.00"));
    EXPECT_EQ(ValorTotalItemImportacao(m("1"), m("0.125"), Currency()), m("0.13"));
    EXPECT_EQ(ValorTotalItemImportacao(m("1"), m("0.135"), Currency()), m("0.14"));
    EXPECT_EQ(ValorTotalItemImportacao(m("2"), m("10.005"), m("1.00")), m("19.01"));
}

TEST(RegrasImportacaoXml, InstallmentsShareFreightExpensesAndStAmongDuplicates) {
    DocumentoEntrada d;
    d.Valor = m("1100");
    d.vFrete = m("50");
    d.vOutro = m("30");
    d.vST = m("20");
    d.Duplicatas = {{{}, m("550")}, {{}, m("550")}};
    for (int i = 0; i < 2; ++i) {
        const auto p = ValoresParcela(d, i);
        EXPECT_EQ(p.Valor, m("500"));
        EXPECT_EQ(p.Frete, m("25"));
        EXPECT_EQ(p.Despesa, m("25"));
        EXPECT_EQ(p.ValorOriginal, m("1000"));
    }
    d.Duplicatas.clear();
    const auto unica = ValoresParcela(d, 0);
    EXPECT_EQ(unica.Valor, m("1000"));
    EXPECT_EQ(unica.Frete, m("50"));
    EXPECT_EQ(unica.Despesa, m("50"));

    DocumentoEntrada cte;
    cte.tipo = DocumentoEntrada::Tipo::CTe;
    cte.Valor = m("250");
    cte.vFrete = m("9"); // never read for a CT-e
    const auto c = ValoresParcela(cte, 0);
    EXPECT_EQ(c.Valor, m("250"));
    EXPECT_EQ(c.ValorOriginal, m("250"));
    EXPECT_EQ(c.Frete, Currency());
}

TEST(RegrasImportacaoXml, WithheldStGoesToTheProductPerUnit) {
    ItemEntrada i;
    i.qCom = m("3");
    i.vBCSTRet = m("30");
    i.pST = m("18");
    i.vICMSSTRet = m("5.40");
    i.vICMSSubstituto = m("1.80");
    TClassProduto p;
    AplicarDadosSTProduto(i, p);
    EXPECT_EQ(p.BC_ST_Ret, m("10"));
    EXPECT_EQ(p.Aliq_ST_Ret, m("18"));
    EXPECT_EQ(p.ICMS_ST_Ret, m("1.80"));
    EXPECT_EQ(p.ICMS_Substituto, m("0.60"));

    // Without a withheld base the ST of the operation is taken.
    ItemEntrada st;
    st.qCom = m("2");
    st.vBCST = m("50");
    st.pICMSST = m("12");
    st.vICMSST = m("6");
    st.vICMS = m("4");
    TClassProduto q;
    AplicarDadosSTProduto(st, q);
    EXPECT_EQ(q.BC_ST_Ret, m("25"));
    EXPECT_EQ(q.Aliq_ST_Ret, m("12"));
    EXPECT_EQ(q.ICMS_ST_Ret, m("3"));
    EXPECT_EQ(q.ICMS_Substituto, m("2"));

    // Nothing withheld: the stored values stay.
    TClassProduto r;
    r.BC_ST_Ret = m("7");
    ItemEntrada nada;
    nada.qCom = m("1");
    AplicarDadosSTProduto(nada, r);
    EXPECT_EQ(r.BC_ST_Ret, m("7"));
}

TEST(RegrasImportacaoXml, HeaderTextsAndMasks) {
    EXPECT_EQ(TextoFretePorConta("1"), "1.Destinatário");
    EXPECT_EQ(TextoFretePorConta("9"), "9.Sem Frete");
    EXPECT_EQ(TextoTipoConsumidor("1"), "1 - Consumidor Final");
    EXPECT_EQ(TextoPresencaConsumidor("2"), "2 - Operação não presencial, pela Internet");
    EXPECT_EQ(TextoPresencaConsumidor("9"), "9 - Operação não presencial, outros");
    EXPECT_EQ(MascararCnpj("11222333000181"), "11.222.333/0001-81");
    EXPECT_EQ(MascararCep("1001000"), "01001-000");
    EXPECT_EQ(AjustarTextoImportacao("CINTO  \\  COURO"), "CINTO / COURO");
}

} // namespace
} // namespace qv
