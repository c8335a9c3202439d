#include "fiscal/tax/CalculoImpostos.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qv;

namespace {

using qv::teste::m;

// The base sale of most rows: 3 × 10.00 − 1.00 at 18 %, outgoing, normal consumer.
TItensNotaFiscalClass vendaBase() {
    TItensNotaFiscalClass i;
    i.Referencia = 1;
    i.Quantidade = m("3");
    i.Valor_Unitario = m("10");
    i.Desconto = m("1");
    i.Operacao = "5.102";
    i.CST = "000";
    i.ICMS = m("18");
    i.IPI = "0";
    return i;
}

TNotaFiscalClass documento(const char* operacao = "5.102", const char* consumidor = "0") {
    TNotaFiscalClass nf;
    nf.Operacao = operacao;
    nf.Tipo_Consumidor = consumidor;
    return nf;
}

struct ItemCase {
    const char* name;
    void (*prepare)(TNotaFiscalClass&, TItensNotaFiscalClass&);
    // Expected item results.
    const char* baseIcms;
    const char* icms;
    const char* reducao;
    const char* ipi;
    const char* baseSt;
    const char* st;
    const char* fcp;
    const char* fcpSt;
    const char* basePisCofins;
    const char* totalNf;
};

const ItemCase itemCases[] = {
    {"plain sale", [](TNotaFiscalClass&, TItensNotaFiscalClass&) {},
     "29", "5.22", "0", "0", "0", "0", "0", "0", "0", "29"},
    {"base reduction 33.33 %", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) { i.Reducao_Base = m("33.33"); },
     "19.33", "3.48", "9.67", "0", "0", "0", "0", "0", "0", "29"},
    {"reduction of 100 % leaves the base whole",
     [](TNotaFiscalClass&, TItensNotaFiscalClass& i) { i.Reducao_Base = m("100"); },
     "29", "5.22", "0", "0", "0", "0", "0", "0", "0", "29"},
    {"final consumer: IPI joins the ICMS base",
     [](TNotaFiscalClass& nf, TItensNotaFiscalClass& i) { nf.Tipo_Consumidor = "1"; i.IPI = "10"; },
     "31.9", "5.74", "-2.9", "2.9", "0", "0", "0", "0", "0", "31.9"},
    {"IPI at 6,5 % rounds half away from zero",
     [](TNotaFiscalClass&, TItensNotaFiscalClass& i) { i.IPI = "6,5"; },
     "29", "5.22", "0", "1.89", "0", "0", "0", "0", "0", "30.89"},
    {"normal consumer: IPI joins only the MVA ST base",
     [](TNotaFiscalClass&, TItensNotaFiscalClass& i) {
         i.IPI = "10";
         i.MVA = m("40");
         i.ICMS_ST = m("18");
     },
     "29", "5.22", "0", "2.9", "44.66", "2.82", "0", "0", "0", "34.72"},
    {"freight joins the ICMS base", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) { i.Rateamento_Frete = m("5"); },
     "34", "6.12", "-5", "0", "0", "0", "0", "0", "0", "34"},
    {"incoming from a Simples supplier: no freight in the base",
     [](TNotaFiscalClass& nf, TItensNotaFiscalClass& i) {
         nf.Operacao = "1.102";
         nf.Simples_Nacional_Destinatario = "Sim";
         i.Operacao = "1.102";
         i.Rateamento_Frete = m("5");
     },
     "29", "5.22", "0", "0", "0", "0", "0", "0", "0", "34"},
    {"deferral of 100 %", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) { i.Diferimento_ICMS = m("100"); },
     "29", "0", "0", "0", "0", "0", "0", "0", "0", "29"},
    {"deferral of 33.33 %", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) { i.Diferimento_ICMS = m("33.33"); },
     "29", "3.48", "0", "0", "0", "0", "0", "0", "0", "29"},
    {"ST below the own ICMS is 0",
     [](TNotaFiscalClass&, TItensNotaFiscalClass& i) {
         i.MVA = m("10");
         i.ICMS_ST = m("10");
     },
     "29", "5.22", "0", "0", "31.9", "0", "0", "0", "0", "29"},
    {"ST rate without MVA", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) { i.ICMS_ST = m("20"); },
     "29", "5.22", "0", "0", "29", "0.58", "0", "0", "0", "29.58"},
    {"suggested price", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) {
         i.PrecoSugerido = m("15");
         i.ICMS_ST = m("18");
     },
     "29", "5.22", "0", "0", "45", "2.88", "0", "0", "0", "31.88"},
    {"ST value per unit", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) {
         i.Valor_Base_ICMS_ST_Pauta = m("12");
         i.Valor_ICMS_ST_Pauta = m("0.5");
     },
     "29", "5.22", "0", "0", "36", "1.5", "0", "0", "0", "30.5"},
    {"ST base per unit", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) {
         i.Valor_Base_ICMS_ST_Pauta = m("12");
         i.ICMS_ST = m("18");
     },
     "29", "5.22", "0", "0", "36", "1.26", "0", "0", "0", "30.26"},
    {"FCP and FCP ST", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) {
         i.IPI = "10";
         i.MVA = m("40");
         i.ICMS_ST = m("18");
         i.FCP = m("2");
         i.FCP_ST = m("2");
     },
     "29", "5.22", "0", "2.9", "44.66", "2.82", "0.58", "0.31", "0", "35.03"},
    {"PIS/COFINS base without the ICMS", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) {
         i.PIS = m("1.65");
         i.COFINS = m("7.6");
     },
     "29", "5.22", "0", "0", "0", "0", "0", "0", "23.78", "29"},
    {"PIS/COFINS base never below 0", [](TNotaFiscalClass& nf, TItensNotaFiscalClass& i) {
         nf.Tipo_Consumidor = "1";
         i.IPI = "10";
         i.ICMS = m("100");
         i.PIS = m("1.65");
     },
     "31.9", "31.9", "-2.9", "2.9", "0", "0", "0", "0", "0", "31.9"},
    {"incoming: PIS/COFINS base keeps the ICMS", [](TNotaFiscalClass& nf, TItensNotaFiscalClass& i) {
         nf.Operacao = "1.102";
         i.Operacao = "1.102";
         i.PIS = m("1.65");
         i.COFINS = m("7.6");
     },
     "29", "5.22", "0", "0", "0", "0", "0", "0", "29", "29"},
    {"no ICMS rate: no ICMS base", [](TNotaFiscalClass&, TItensNotaFiscalClass& i) { i.ICMS = Currency(); },
     "0", "0", "29", "0", "0", "0", "0", "0", "0", "29"},
    {"import item grosses up the ICMS and PIS/COFINS", [](TNotaFiscalClass& nf, TItensNotaFiscalClass& i) {
         nf.Operacao = "3.102";
         i.Operacao = "3.102";
         i.PIS = m("2.1");
         i.COFINS = m("9.65");
     },
     "39.52", "7.11", "-10.52", "0", "0", "0", "0", "0", "4.1555", "39.5175"},
};

} // namespace

TEST(CalculoImpostos, ItemTaxesPerCase) {
    for (const ItemCase& k : itemCases) {
        TNotaFiscalClass nf = documento();
        TItensNotaFiscalClass item = vendaBase();
        k.prepare(nf, item);
        nf.Itens.push_back(item);
        ASSERT_TRUE(CalcularDadosFiscais(nf).ok()) << k.name;
        const TItensNotaFiscalClass& r = nf.Itens.front();
        EXPECT_EQ(r.Valor_Base_ICMS, m(k.baseIcms)) << k.name << " base " << r.Valor_Base_ICMS.toPointString(4);
        EXPECT_EQ(r.Valor_ICMS, m(k.icms)) << k.name << " icms " << r.Valor_ICMS.toPointString(4);
        EXPECT_EQ(r.Reducao_Base, m(k.reducao)) << k.name << " reducao " << r.Reducao_Base.toPointString(4);
        EXPECT_EQ(r.Valor_IPI, m(k.ipi)) << k.name << " ipi " << r.Valor_IPI.toPointString(4);
        EXPECT_EQ(r.Valor_Base_ICMS_ST, m(k.baseSt)) << k.name << " base st " << r.Valor_Base_ICMS_ST.toPointString(4);
        EXPECT_EQ(r.Valor_ICMS_ST, m(k.st)) << k.name << " st " << r.Valor_ICMS_ST.toPointString(4);
        EXPECT_EQ(r.Valor_FCP, m(k.fcp)) << k.name << " fcp " << r.Valor_FCP.toPointString(4);
        EXPECT_EQ(r.Valor_FCP_ST, m(k.fcpSt)) << k.name << " fcp st " << r.Valor_FCP_ST.toPointString(4);
        EXPECT_EQ(r.Valor_Base_PIS_COFINS, m(k.basePisCofins))
            << k.name << " pis/cofins base " << r.Valor_Base_PIS_COFINS.toPointString(4);
        EXPECT_EQ(nf.Valor_Total_NF, m(k.totalNf)) << k.name << " total " << nf.Valor_Total_NF.toPointString(4);
    }
}

namespace {

TItensNotaFiscalClass itemComFreteEIpi() {
    TItensNotaFiscalClass i = vendaBase();
    i.Referencia = 2;
    i.Quantidade = m("2");
    i.Valor_Unitario = m("5");
    i.Desconto = Currency();
    i.ICMS = m("12");
    i.IPI = "10";
    i.PIS = m("1.65");
    i.COFINS = m("7.6");
    i.Rateamento_Frete = m("2");
    i.Rateamento_Despesas_Acessorias = m("1");
    return i;
}

TItensNotaFiscalClass comCst(const char* cst) {
    TItensNotaFiscalClass i = vendaBase();
    i.CST = cst;
    return i;
}

struct TotalsCase {
    const char* name;
    const char* simplesEmitente;
    std::vector<TItensNotaFiscalClass> (*itens)();
    const char* base;
    const char* icms;
    const char* pis;
    const char* cofins;
    const char* produtos;
    const char* totalNf;
    const char* ipi;
    const char* baseIpi;
};

const TotalsCase totalsCases[] = {
    {"two items with freight, expenses, IPI and PIS/COFINS", "Não",
     [] { return std::vector{vendaBase(), itemComFreteEIpi()}; },
     "41", "6.66", "0.19", "0.88", "40", "43", "1", "10"},
    {"Simples emitter: only the CSOSN 900 item counts", "Sim",
     [] { return std::vector{comCst("0102"), comCst("0900")}; },
     "29", "5.22", "0", "0", "60", "58", "0", "0"},
    {"Simples emitter, the other order", "SIM",
     [] { return std::vector{comCst("0900"), comCst("0102")}; },
     "29", "5.22", "0", "0", "60", "58", "0", "0"},
    {"an item of quantity 0 counts in no total", "Não",
     [] {
         TItensNotaFiscalClass zero = itemComFreteEIpi();
         zero.Quantidade = Currency();
         return std::vector{zero, vendaBase()};
     },
     "29", "5.22", "0", "0", "30", "29", "0", "0"},
};

} // namespace

TEST(CalculoImpostos, DocumentTotalsPerCase) {
    for (const TotalsCase& k : totalsCases) {
        TNotaFiscalClass nf = documento();
        nf.Simples_Nacional_Emitente = k.simplesEmitente;
        nf.Itens = k.itens();
        ASSERT_TRUE(CalcularDadosFiscais(nf).ok()) << k.name;
        EXPECT_EQ(nf.Valor_Total_Base_ICMS, m(k.base)) << k.name;
        EXPECT_EQ(nf.Valor_Total_do_ICMS, m(k.icms)) << k.name;
        EXPECT_EQ(nf.Valor_Total_PIS, m(k.pis)) << k.name;
        EXPECT_EQ(nf.Valor_Total_COFINS, m(k.cofins)) << k.name;
        EXPECT_EQ(nf.Valor_Total_Produtos, m(k.produtos)) << k.name;
        EXPECT_EQ(nf.Valor_Total_NF, m(k.totalNf)) << k.name;
        EXPECT_EQ(nf.Valor_Total_IPI, m(k.ipi)) << k.name;
        EXPECT_EQ(nf.Valor_Total_Base_IPI, m(k.baseIpi)) << k.name;
    }
}

TEST(CalculoImpostos, SimplesItemsLoseTheirIcmsAndZeroQuantityItemsAreLeftAsTheyWere) {
    TNotaFiscalClass nf = documento();
    nf.Simples_Nacional_Emitente = "Sim";
    TItensNotaFiscalClass zero = vendaBase();
    zero.Quantidade = Currency();
    zero.Valor_Base_ICMS = m("7");
    zero.Valor_ICMS = m("1.26");
    nf.Itens = {comCst("0102"), zero};
    ASSERT_TRUE(CalcularDadosFiscais(nf).ok());
    EXPECT_EQ(nf.Itens[0].Valor_Base_ICMS, Currency());
    EXPECT_EQ(nf.Itens[0].ICMS, Currency());
    EXPECT_EQ(nf.Itens[0].Valor_ICMS, Currency());
    EXPECT_EQ(nf.Itens[1].Valor_Base_ICMS, m("7"));
    EXPECT_EQ(nf.Itens[1].Valor_ICMS, m("1.26"));
}

TEST(CalculoImpostos, IpiTextHoldsTheRate) {
    EXPECT_EQ(aliquotaIpiDoTexto("6,5"), m("6.5"));
    EXPECT_EQ(aliquotaIpiDoTexto("10"), m("10"));
    EXPECT_EQ(aliquotaIpiDoTexto(" 7.25 %"), m("7.25"));
    EXPECT_EQ(aliquotaIpiDoTexto(""), Currency());
    EXPECT_EQ(aliquotaIpiDoTexto("*"), Currency());
    EXPECT_EQ(textoAliquotaIpi(m("6.5")), "6,5");
    EXPECT_EQ(textoAliquotaIpi(m("10")), "10");
    EXPECT_EQ(textoAliquotaIpi(Currency()), "0");
}

TEST(CalculoImpostos, AmountsBeyondTheLimitAreAnErrorNotAWrongTax) {
    TNotaFiscalClass nf = documento();
    TItensNotaFiscalClass huge = vendaBase();
    huge.Quantidade = Currency::fromRaw(INT64_MAX / 2);
    huge.Valor_Unitario = Currency::fromRaw(INT64_MAX / 2);
    nf.Itens = {huge};
    auto r = CalcularDadosFiscais(nf);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "Erro#Valores da nota fiscal fora do limite do cálculo de impostos.");
}
