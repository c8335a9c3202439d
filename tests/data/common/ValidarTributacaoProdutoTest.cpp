#include "data/common/FuncoesAdicionais.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using tributacao::TClassTributacao;
using tributacao::TClassTributacao_Item;

Currency rate(const char* text) {
    return *Currency::parsePoint(text);
}

// A rule whose codes agree and need nothing, so each case shows only its own messages.
TClassTributacao quietRule() {
    TClassTributacao r;
    r.Cst_Ipi = "99";
    r.Cst_Pis_Sai = r.Cst_Cofins_Sai = "49";
    r.Cst_Pis_Ent = r.Cst_Cofins_Ent = "98";
    return r;
}

struct ItemCase {
    const char* name;
    TClassTributacao_Item item;
    const char* messages;
};

TEST(ValidarTributacaoProduto, IcmsOfTheItem) {
    const TFuncoesAdicionais f;
    const ItemCase cases[] = {
        {"000 without rate",
         {"000", {}, {}, {}, {}, {}},
         "Para CST ICMS 000 à Alíquota deve estar preenchida.\r"},
        {"000 with rate", {"000", rate("18"), {}, {}, {}, {}}, ""},
        {"CSOSN 101 with rate",
         {"0101", rate("18"), {}, {}, {}, {}},
         "Para CST ICMS 0101 à Alíquota deve ser 0.\r"},
        {"040 with FCP and FCP ST",
         {"040", {}, rate("2"), {}, {}, rate("1")},
         "Para CST ICMS 040 FCP deve ser 0.\rPara CST ICMS 040 FCP ST deve ser 0.\r"},
        {"010 without ST",
         {"010", rate("18"), {}, rate("12"), {}, {}},
         "Para CST ICMS 010 ST e MVA devem estar preenchidos.\r"},
        {"010 complete", {"010", rate("18"), {}, rate("12"), rate("40"), {}}, ""},
        {"020 with MVA",
         {"020", rate("18"), {}, {}, rate("40"), {}},
         "Para CST ICMS 020 ST e MVA devem ser 0.\r"},
        {"origin 9", {"9102", rate("18"), {}, {}, {}, {}}, "CST ICMS Inválido\r"},
        {"unknown code", {"099", {}, {}, {}, {}, {}}, "CST ICMS Inválido\r"},
        {"wrong length", {"01", {}, {}, {}, {}, {}}, "CST ICMS Inválido\r"},
        {"blank", {"  ", {}, {}, {}, {}, {}}, "CST ICMS em branco\r"},
        {"090 anything goes", {"090", rate("18"), rate("2"), rate("5"), {}, rate("1")}, ""},
        {"0900 anything goes", {"0900", {}, {}, {}, {}, {}}, ""},
        {"051 no substitution",
         {"051", {}, {}, rate("1"), {}, {}},
         "Para CST ICMS 051 ST e MVA devem ser 0.\r"},
    };
    const TClassTributacao rule = quietRule();
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.ValidarTributacaoProduto(&rule, &c.item), c.messages);
    }
}

struct RuleCase {
    const char* name;
    void (*change)(TClassTributacao&);
    const char* messages;
};

TEST(ValidarTributacaoProduto, IpiPisCofinsAndRevenueNature) {
    const TFuncoesAdicionais f;
    const RuleCase cases[] = {
        {"quiet", [](TClassTributacao&) {}, ""},
        {"IPI 50 without rate", [](TClassTributacao& r) { r.Cst_Ipi = "50"; },
         "Para CST IPI 50 à Alíquota deve estar preenchida.\r"},
        {"IPI 52 with rate",
         [](TClassTributacao& r) {
             r.Cst_Ipi = "52";
             r.Ipi = rate("5");
         },
         "Para CST IPI 52 à Alíquota deve ser 0.\r"},
        {"IPI 7", [](TClassTributacao& r) { r.Cst_Ipi = "7"; }, "CST IPI inválido.\r"},
        {"IPI 60", [](TClassTributacao& r) { r.Cst_Ipi = "60"; }, "CST IPI inválido.\r"},
        {"outgoing 01 without rate, message once",
         [](TClassTributacao& r) {
             r.Cst_Pis_Sai = r.Cst_Cofins_Sai = "01";
             r.Natureza_Receita_Pis_Cofins = "";
         },
         "Para CST PIS/COFINS 01 à Alíquota deve estar preenchida.\r"},
        {"rate below a cent is not filled",
         [](TClassTributacao& r) {
             r.Cst_Pis_Sai = r.Cst_Cofins_Sai = "01";
             r.Pis_Sai = rate("0.004");
             r.Cofins_Sai = rate("7.6");
         },
         "Para CST PIS/COFINS 01 à Alíquota deve estar preenchida.\r"},
        {"half a cent is filled",
         [](TClassTributacao& r) {
             r.Cst_Pis_Sai = r.Cst_Cofins_Sai = "01";
             r.Pis_Sai = rate("0.005");
             r.Cofins_Sai = rate("7.6");
         },
         ""},
        {"outgoing 50 is invalid", [](TClassTributacao& r) { r.Cst_Pis_Sai = r.Cst_Cofins_Sai = "50"; },
         "CST PIS/COFINS inválido.(01 a 49 para saida e 50 a 98 para entrada, 99 para saida ou entrada).\r"},
        {"incoming 49 is invalid", [](TClassTributacao& r) { r.Cst_Pis_Ent = r.Cst_Cofins_Ent = "49"; },
         "CST PIS/COFINS inválido.(01 a 49 para saida e 50 a 98 para entrada, 99 para saida ou entrada).\r"},
        {"incoming 70 with rate",
         [](TClassTributacao& r) {
             r.Cst_Pis_Ent = r.Cst_Cofins_Ent = "70";
             r.Cofins_Ent = rate("3");
         },
         "Para CST PIS/COFINS 70 à Alíquota deve ser 0.\r"},
        {"incoming 56 and 60 need a rate",
         [](TClassTributacao& r) {
             r.Cst_Pis_Ent = "56";
             r.Cst_Cofins_Ent = "60";
         },
         "Para CST PIS/COFINS 56 à Alíquota deve estar preenchida.\rPara CST PIS/COFINS 60 à Alíquota deve "
         "estar "
         "preenchida.\rCST COFINS de Entrada diferente do CST PIS de Entrada. Os dois devem ser iguais.\r"},
        {"outgoing pair differs", [](TClassTributacao& r) { r.Cst_Cofins_Sai = "99"; },
         "CST COFINS de Saida diferente do CST PIS de Saida. Os dois devem ser iguais.\r"},
        {"outgoing 04 without revenue nature",
         [](TClassTributacao& r) { r.Cst_Pis_Sai = r.Cst_Cofins_Sai = "04"; },
         "Para CST PIS/COFINS 04, de Saida, a natureza da receita deve estar preenchida.\r"},
        {"outgoing 01 with revenue nature",
         [](TClassTributacao& r) {
             r.Cst_Pis_Sai = r.Cst_Cofins_Sai = "01";
             r.Pis_Sai = r.Cofins_Sai = rate("1.65");
             r.Natureza_Receita_Pis_Cofins = "101";
         },
         "Para CST PIS/COFINS 01, de Saida, a natureza da receita não deve estar preenchida.\r"},
        {"empty codes",
         [](TClassTributacao& r) {
             r.Cst_Ipi = "";
             r.Cst_Pis_Sai = r.Cst_Cofins_Sai = r.Cst_Pis_Ent = r.Cst_Cofins_Ent = "";
         },
         "CST IPI em branco.\r"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TClassTributacao rule = quietRule();
        c.change(rule);
        EXPECT_EQ(f.ValidarTributacaoProduto(&rule, nullptr), c.messages);
    }
}

TEST(ValidarTributacaoProduto, WithoutRuleOnlyTheItemIsChecked) {
    const TFuncoesAdicionais f;
    const TClassTributacao_Item item{"000", {}, {}, {}, {}, {}};
    EXPECT_EQ(f.ValidarTributacaoProduto(nullptr, &item),
              "Para CST ICMS 000 à Alíquota deve estar preenchida.\r");
    EXPECT_EQ(f.ValidarTributacaoProduto(nullptr, nullptr), "");
}

} // namespace
} // namespace qv
