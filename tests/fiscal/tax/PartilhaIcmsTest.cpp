#include "fiscal/tax/PartilhaIcms.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using qv::teste::m;

PartilhaContexto vendaSpBa() {
    PartilhaContexto ctx;
    ctx.tipoConsumidor = "1";
    ctx.presencaConsumidor = "2";
    ctx.tipoNotaFiscal = "Venda";
    ctx.estadoDestinatario = "BA";
    ctx.ufEmitente = "SP";
    ctx.inscEstadualCliente = "";
    ctx.regimeEmitente = "LUCRO PRESUMIDO";
    return ctx;
}

NotaFiscalItemRow itemBase() {
    NotaFiscalItemRow r;
    r.Cst_Icms = "000";
    r.Operacao = "6.108";
    r.Quantidade = m("1");
    r.ValorUnitario = m("100");
    r.BaseCalculo_ICMS = m("100");
    r.Icms = m("7");
    r.ICMSESTADO = m("20.5");
    r.FCPESTADO = m("2");
    return r;
}

struct CasoPartilha {
    const char* name;
    void (*prepare)(PartilhaContexto&, NotaFiscalItemRow&);
    const char* partilha;  // "Sim" or "Não"
    const char* interestadual;
    const char* bcDestino;
    const char* valorFcp;
    const char* valorDestino;
    const char* valorRemetente;
};

const CasoPartilha casosPartilha[] = {
    {"SP to BA", [](PartilhaContexto&, NotaFiscalItemRow&) {}, "Sim", "7", "100", "2", "13.5", "0"},
    {"imported origin uses 4 %", [](PartilhaContexto&, NotaFiscalItemRow& r) { r.Cst_Icms = "100"; },
     "Sim", "4", "100", "2", "16.5", "0"},
    {"origin 8 uses 4 %", [](PartilhaContexto&, NotaFiscalItemRow& r) { r.Cst_Icms = "800"; },
     "Sim", "4", "100", "2", "16.5", "0"},
    {"south to south is 12 %", [](PartilhaContexto& p, NotaFiscalItemRow&) { p.estadoDestinatario = "PR"; },
     "Sim", "12", "100", "2", "8.5", "0"},
    {"north-east sender is 12 %",
     [](PartilhaContexto& p, NotaFiscalItemRow&) {
         p.ufEmitente = "BA";
         p.estadoDestinatario = "SP";
     },
     "Sim", "12", "100", "2", "8.5", "0"},
    {"missing destination rate falls back to ICMS minus FCP",
     [](PartilhaContexto&, NotaFiscalItemRow& r) {
         r.ICMSESTADO = Currency();
         r.Icms = m("12");
     },
     "Sim", "7", "100", "2", "3", "0"},
    {"a negative difference is no tax",
     [](PartilhaContexto&, NotaFiscalItemRow& r) { r.ICMSESTADO = Currency(); },
     "Sim", "7", "100", "2", "0", "0"},
    {"destination rate below the interstate rate is no tax",
     [](PartilhaContexto&, NotaFiscalItemRow& r) { r.ICMSESTADO = m("4"); },
     "Sim", "7", "100", "2", "0", "0"},
    {"Simples sender: gross value as base, no sender share",
     [](PartilhaContexto& p, NotaFiscalItemRow& r) {
         p.regimeEmitente = " simples nacional";
         r.Quantidade = m("3");
         r.ValorUnitario = m("40");
         r.Desconto = m("20");
         r.BaseCalculo_ICMS = Currency();
     },
     "Sim", "7", "100", "2", "13.5", "0"},
    {"recipient state outside the lists keeps 0",
     [](PartilhaContexto& p, NotaFiscalItemRow&) { p.estadoDestinatario = "EX"; },
     "Sim", "0", "100", "2", "20.5", "0"},
    {"numeric state registration", [](PartilhaContexto& p, NotaFiscalItemRow&) { p.inscEstadualCliente = "123"; },
     "Não", "0", "0", "0", "0", "0"},
    {"registration ISENTO", [](PartilhaContexto& p, NotaFiscalItemRow&) { p.inscEstadualCliente = " Isento "; },
     "Não", "0", "0", "0", "0", "0"},
    {"presence 1", [](PartilhaContexto& p, NotaFiscalItemRow&) { p.presencaConsumidor = "1"; },
     "Não", "0", "0", "0", "0", "0"},
    {"presence 5", [](PartilhaContexto& p, NotaFiscalItemRow&) { p.presencaConsumidor = "5"; },
     "Não", "0", "0", "0", "0", "0"},
    {"not a sale", [](PartilhaContexto& p, NotaFiscalItemRow&) { p.tipoNotaFiscal = "Devolução"; },
     "Não", "0", "0", "0", "0", "0"},
    {"normal consumer", [](PartilhaContexto& p, NotaFiscalItemRow&) { p.tipoConsumidor = "0"; },
     "Não", "0", "0", "0", "0", "0"},
    {"same state", [](PartilhaContexto& p, NotaFiscalItemRow&) { p.estadoDestinatario = "sp"; },
     "Não", "0", "0", "0", "0", "0"},
    {"CST 40", [](PartilhaContexto&, NotaFiscalItemRow& r) { r.Cst_Icms = "040"; },
     "Não", "0", "0", "0", "0", "0"},
    {"CSOSN 103", [](PartilhaContexto&, NotaFiscalItemRow& r) { r.Cst_Icms = "0103"; },
     "Não", "0", "0", "0", "0", "0"},
    {"CFOP 6.929", [](PartilhaContexto&, NotaFiscalItemRow& r) { r.Operacao = "6.929"; },
     "Não", "0", "0", "0", "0", "0"},
    {"CFOP 6.910", [](PartilhaContexto&, NotaFiscalItemRow& r) { r.Operacao = "6.910"; },
     "Não", "0", "0", "0", "0", "0"},
    {"internal CFOP", [](PartilhaContexto&, NotaFiscalItemRow& r) { r.Operacao = "5.102"; },
     "Não", "0", "0", "0", "0", "0"},
    {"fuel outside the list on a fuel CFOP",
     [](PartilhaContexto&, NotaFiscalItemRow& r) {
         r.codigo_ANP = "320101001";
         r.Operacao = "6.667";
     },
     "Não", "0", "0", "0", "0", "0"},
    {"listed fuel on a fuel CFOP",
     [](PartilhaContexto&, NotaFiscalItemRow& r) {
         r.codigo_ANP = "820101001";
         r.Operacao = "6.667";
     },
     "Sim", "7", "100", "2", "13.5", "0"},
};

} // namespace

TEST(PartilhaIcms, DifalPerCase) {
    for (const CasoPartilha& k : casosPartilha) {
        PartilhaContexto ctx = vendaSpBa();
        NotaFiscalItemRow r = itemBase();
        r.VALOR_ICMS_UF_DESTINO = m("99");  // a stale value from an earlier pass
        k.prepare(ctx, r);
        std::vector<NotaFiscalItemRow> rows{r};
        CalcularPartilhaICMS(rows, ctx);
        const NotaFiscalItemRow& o = rows.front();
        EXPECT_EQ(o.isICMSPartilhaItem, k.partilha) << k.name;
        EXPECT_EQ(o.ICMS_INTERESTADUAL, m(k.interestadual)) << k.name;
        EXPECT_EQ(o.BC_UF_DESTINO, m(k.bcDestino)) << k.name;
        EXPECT_EQ(o.VALOR_FCP_UF_DESTINO, m(k.valorFcp)) << k.name;
        EXPECT_EQ(o.VALOR_ICMS_UF_DESTINO, m(k.valorDestino)) << k.name;
        EXPECT_EQ(o.VALOR_ICMS_UF_REMETENTE, m(k.valorRemetente)) << k.name;
        EXPECT_EQ(o.PERCENTUAL_PARTILHA, std::string(k.partilha) == "Sim" ? m("100") : Currency()) << k.name;
    }
}

TEST(PartilhaIcms, EachRowIsDecidedOnItsOwn) {
    NotaFiscalItemRow importado = itemBase();
    importado.Cst_Icms = "200";
    NotaFiscalItemRow isento = itemBase();
    isento.Cst_Icms = "041";
    std::vector<NotaFiscalItemRow> rows{itemBase(), importado, isento, itemBase()};
    CalcularPartilhaICMS(rows, vendaSpBa());
    EXPECT_EQ(rows[0].ICMS_INTERESTADUAL, m("7"));
    EXPECT_EQ(rows[1].ICMS_INTERESTADUAL, m("4"));
    EXPECT_EQ(rows[1].VALOR_ICMS_UF_DESTINO, m("16.5"));
    EXPECT_EQ(rows[2].isICMSPartilhaItem, "Não");
    EXPECT_EQ(rows[2].VALOR_ICMS_UF_DESTINO, Currency());
    EXPECT_EQ(rows[3].ICMS_INTERESTADUAL, m("7"));
    EXPECT_EQ(rows[3].isICMSPartilhaItem, "Sim");
}
