#include "fiscal/tax/CfopRules.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct Case {
    const char* nf = "Venda";
    const char* reg = "C";
    const char* op = "002";
    const char* modelo = "55";
    const char* cons = "0";
    const char* pres = "2";
    const char* insc = "";
    const char* dest = "SP";
    const char* cst = "000";
    std::int64_t st = 0;  // ST rate in units
    const char* anp = "";
    const char* sped = "00";
    const char* hoje = "16/12/2026";
    const char* expected = "";
};

FiscalContext contexto(const Case& c) {
    FiscalContext ctx;
    ctx.tipoNotaFiscal = c.nf;
    ctx.tipoRegistro = c.reg;
    ctx.tipoOperacao = c.op;
    ctx.modeloNF = c.modelo;
    ctx.tipoConsumidor = c.cons;
    ctx.presencaConsumidor = c.pres;
    ctx.inscEstadualCliente = c.insc;
    ctx.vUFEmpresaEmitente = "SP";
    ctx.vUFEmpresaEmissor = c.dest;
    ctx.hoje = *DateTime::parseBrazilian(c.hoje);
    return ctx;
}

CfopItem item(const Case& c) { return CfopItem{c.cst, Currency::fromUnits(c.st), c.anp, c.sped}; }

constexpr const char* Fuel = "210203001";

// One row per cell of the rule tables; own UF is always SP.
const Case cases[] = {
    // Dispatch.
    {.op = "001", .dest = "SP", .expected = "5.949;"},
    {.op = "001", .dest = "RJ", .expected = "6.949;"},
    {.op = "001", .dest = "EX", .expected = "7.949;"},
    {.nf = "Devolução", .reg = "C", .op = "001", .dest = "RJ", .expected = "6.949;"},
    {.nf = "Transferência", .reg = "D", .op = "001", .expected = "5.949;"},
    {.nf = "Transferência", .reg = "C", .op = "001", .expected = "5.152;"},
    {.nf = "Outros", .expected = ""},
    {.sped = "03", .expected = ""},
    {.sped = "", .expected = ""},

    // CfopVenda2024, Revenda.
    {.pres = "5", .anp = Fuel, .expected = "5.656;"},
    {.pres = "5", .dest = "RJ", .anp = Fuel, .expected = "5.667;"},
    {.pres = "5", .cst = "060", .expected = "5.104;"},
    {.pres = "5", .cst = "000", .expected = "5.104;"},
    {.pres = "1", .anp = Fuel, .expected = "5.656;"},
    {.pres = "1", .dest = "RJ", .anp = Fuel, .expected = "5.667;"},
    {.cst = "000", .expected = "5.102;"},
    {.cons = "1", .cst = "060", .expected = "5.405;"},
    {.cons = "0", .cst = "060", .expected = "5.403;"},
    {.modelo = "65", .cons = "0", .cst = "060", .expected = "5.405;"},
    {.pres = "1", .dest = "RJ", .cst = "060", .expected = "5.403;"},
    {.cons = "1", .dest = "EX", .anp = Fuel, .expected = "7.667;"},
    {.cons = "0", .dest = "EX", .anp = Fuel, .expected = "7.654;"},
    {.dest = "EX", .cst = "060", .expected = "7.102;"},
    {.dest = "RJ", .anp = Fuel, .expected = "6.667;"},
    {.dest = "RJ", .cst = "000", .expected = "6.102;"},
    {.dest = "RJ", .cst = "060", .expected = "6.403;"},
    // Ativo Imobilizado: the presence indicator is not used.
    {.pres = "5", .sped = "08", .expected = "5.551;"},
    {.pres = "1", .dest = "RJ", .sped = "08", .expected = "6.551;"},
    {.dest = "EX", .sped = "08", .expected = "7.551;"},
    // Other purposes.
    {.pres = "5", .anp = Fuel, .sped = "04", .expected = "5.653;"},
    {.pres = "5", .dest = "RJ", .anp = Fuel, .sped = "04", .expected = "5.667;"},
    {.pres = "5", .sped = "04", .expected = "5.103;"},
    {.anp = Fuel, .sped = "01", .expected = "5.653;"},
    {.sped = "01", .expected = "5.101;"},
    {.cst = "060", .sped = "02", .expected = "5.401;"},
    {.modelo = "65", .cst = "060", .sped = "02", .expected = "5.405;"},
    {.cons = "1", .dest = "EX", .anp = Fuel, .sped = "07", .expected = "7.667;"},
    {.dest = "EX", .anp = Fuel, .sped = "07", .expected = "7.651;"},
    {.dest = "EX", .sped = "07", .expected = "7.101;"},
    {.dest = "RJ", .anp = Fuel, .sped = "04", .expected = "6.653;"},
    {.insc = "123456789", .dest = "RJ", .sped = "04", .expected = "6.101;"},
    {.insc = "Isento", .dest = "RJ", .sped = "04", .expected = "6.107;"},
    {.insc = "Não Contribuinte", .dest = "RJ", .sped = "04", .expected = "6.107;"},
    {.dest = "RJ", .cst = "010", .sped = "04", .expected = "6.401;"},
    // Taxation class: 90/900 and codes outside both lists follow the ST rate.
    {.cst = "090", .st = 0, .expected = "5.102;"},
    {.cst = "090", .st = 5, .expected = "5.403;"},
    {.cst = "0900", .st = 0, .expected = "5.102;"},
    {.cst = "0900", .st = 5, .expected = "5.403;"},
    {.cst = "099", .st = 0, .expected = "5.102;"},
    {.cst = "099", .st = 1, .expected = "5.403;"},
    {.cst = "0102", .st = 5, .expected = "5.102;"},
    {.cst = "0500", .expected = "5.403;"},

    // CfopCompra (dated class).
    {.nf = "Compra", .cst = "000", .expected = "1.102;"},
    {.nf = "Compra", .dest = "RJ", .cst = "000", .expected = "2.102;"},
    {.nf = "Compra", .cst = "060", .expected = "1.403;"},
    {.nf = "Compra", .dest = "RJ", .cst = "060", .expected = "2.403;"},
    {.nf = "Compra", .cst = "000", .sped = "02", .expected = "1.556;"},
    {.nf = "Compra", .dest = "RJ", .cst = "000", .sped = "10", .expected = "2.556;"},
    {.nf = "Compra", .cst = "060", .sped = "09", .expected = "1.407;"},
    {.nf = "Compra", .dest = "RJ", .cst = "060", .sped = "02", .expected = "2.407;"},
    {.nf = "Compra", .cst = "000", .sped = "01", .expected = "1.101;"},
    {.nf = "Compra", .dest = "EX", .cst = "000", .sped = "07", .expected = "2.101;"},
    {.nf = "Compra", .cst = "060", .sped = "04", .expected = "1.401;"},
    {.nf = "Compra", .dest = "RJ", .cst = "060", .sped = "08", .expected = "2.401;"},
    {.nf = "Compra", .cst = "090", .st = 3, .expected = "1.403;"},
    {.nf = "Compra", .cst = "090", .st = -1, .expected = ""},
    {.nf = "Compra", .cst = "099", .expected = ""},
    {.nf = "Compra", .cst = "060", .hoje = "01/04/2050", .expected = "1.403;"},
    {.nf = "Compra", .cst = "060", .hoje = "02/04/2050", .expected = "1.102;"},
    {.nf = "Compra", .cst = "099", .hoje = "02/04/2050", .expected = "1.102;"},

    // CfopDevolucaoSaida (dated class).
    {.nf = "Devolução", .reg = "D", .cst = "000", .expected = "1.202;"},
    {.nf = "Devolução", .reg = "D", .dest = "RJ", .cst = "000", .expected = "2.202;"},
    {.nf = "Devolução", .reg = "D", .cst = "060", .expected = "1.411;"},
    {.nf = "Devolução", .reg = "D", .dest = "RJ", .cst = "060", .expected = "2.411;"},
    {.nf = "Devolução", .reg = "D", .op = "001", .cst = "000", .sped = "04", .expected = "1.201;"},
    {.nf = "Devolução", .reg = "D", .dest = "RJ", .cst = "000", .sped = "04", .expected = "2.201;"},
    {.nf = "Devolução", .reg = "D", .cst = "060", .sped = "04", .expected = "1.410;"},
    {.nf = "Devolução", .reg = "D", .dest = "RJ", .cst = "060", .sped = "04", .expected = "2.410;"},
    {.nf = "Devolução", .reg = "D", .cst = "060", .hoje = "02/04/2050", .expected = "1.202;"},

    // CfopTransferenciaEntrada (dated class).
    {.nf = "Transferência", .reg = "D", .cst = "000", .expected = "1.152;"},
    {.nf = "Transferência", .reg = "D", .dest = "RJ", .cst = "000", .expected = "2.152;"},
    {.nf = "Transferência", .reg = "D", .cst = "060", .expected = "1.409;"},
    {.nf = "Transferência", .reg = "D", .dest = "RJ", .cst = "060", .expected = "2.409;"},
    {.nf = "Transferência", .reg = "D", .cst = "000", .sped = "04", .expected = "1.151;"},
    {.nf = "Transferência", .reg = "D", .dest = "RJ", .cst = "000", .sped = "04", .expected = "2.151;"},
    {.nf = "Transferência", .reg = "D", .cst = "060", .sped = "04", .expected = "1.408;"},
    {.nf = "Transferência", .reg = "D", .dest = "RJ", .cst = "060", .sped = "04", .expected = "2.408;"},
    {.nf = "Transferência", .reg = "D", .cst = "060", .hoje = "02/04/2050", .expected = "1.152;"},

    // CfopDevolucaoEntrada2024.
    {.nf = "Devolução", .cons = "1", .anp = Fuel, .expected = "5.662;"},
    {.nf = "Devolução", .anp = Fuel, .expected = "5.661;"},
    {.nf = "Devolução", .cst = "000", .expected = "5.202;"},
    {.nf = "Devolução", .cst = "060", .expected = "5.411;"},
    {.nf = "Devolução", .dest = "EX", .anp = Fuel, .expected = "7.202;"},
    {.nf = "Devolução", .cons = "1", .dest = "RJ", .anp = Fuel, .expected = "6.662;"},
    {.nf = "Devolução", .dest = "RJ", .anp = Fuel, .expected = "6.661;"},
    {.nf = "Devolução", .dest = "RJ", .cst = "000", .expected = "6.202;"},
    {.nf = "Devolução", .dest = "RJ", .cst = "060", .expected = "6.411;"},
    {.nf = "Devolução", .cst = "000", .sped = "07", .expected = "5.556;"},
    {.nf = "Devolução", .cst = "060", .sped = "07", .expected = "5.413;"},
    {.nf = "Devolução", .dest = "EX", .sped = "07", .expected = "7.556;"},
    {.nf = "Devolução", .dest = "RJ", .cst = "000", .sped = "07", .expected = "6.556;"},
    {.nf = "Devolução", .dest = "RJ", .cst = "060", .sped = "07", .expected = "6.413;"},
    {.nf = "Devolução", .cst = "000", .sped = "08", .expected = "5.553;"},
    {.nf = "Devolução", .cst = "060", .sped = "08", .expected = "5.412;"},
    {.nf = "Devolução", .dest = "EX", .sped = "08", .expected = "7.553;"},
    {.nf = "Devolução", .dest = "RJ", .cst = "000", .sped = "08", .expected = "6.553;"},
    {.nf = "Devolução", .dest = "RJ", .cst = "060", .sped = "08", .expected = "6.412;"},
    {.nf = "Devolução", .anp = Fuel, .sped = "04", .expected = "5.660;"},
    {.nf = "Devolução", .cst = "000", .sped = "01", .expected = "5.201;"},
    {.nf = "Devolução", .cst = "060", .sped = "02", .expected = "5.410;"},
    {.nf = "Devolução", .dest = "EX", .sped = "04", .expected = "7.201;"},
    {.nf = "Devolução", .dest = "RJ", .anp = Fuel, .sped = "01", .expected = "6.660;"},
    {.nf = "Devolução", .dest = "RJ", .cst = "000", .sped = "10", .expected = "6.201;"},
    {.nf = "Devolução", .dest = "RJ", .cst = "060", .sped = "04", .expected = "6.410;"},

    // CfopTransferenciaSaida2024: abroad counts as another state.
    {.nf = "Transferência", .anp = Fuel, .expected = "5.659;"},
    {.nf = "Transferência", .cst = "000", .expected = "5.152;"},
    {.nf = "Transferência", .cst = "060", .expected = "5.409;"},
    {.nf = "Transferência", .dest = "RJ", .anp = Fuel, .expected = "6.659;"},
    {.nf = "Transferência", .dest = "EX", .cst = "000", .expected = "6.152;"},
    {.nf = "Transferência", .dest = "RJ", .cst = "060", .expected = "6.409;"},
    {.nf = "Transferência", .anp = Fuel, .sped = "04", .expected = "5.658;"},
    {.nf = "Transferência", .cst = "000", .sped = "01", .expected = "5.151;"},
    {.nf = "Transferência", .cst = "060", .sped = "02", .expected = "5.408;"},
    {.nf = "Transferência", .dest = "RJ", .anp = Fuel, .sped = "04", .expected = "6.658;"},
    {.nf = "Transferência", .dest = "RJ", .cst = "000", .sped = "04", .expected = "6.151;"},
    {.nf = "Transferência", .dest = "RJ", .cst = "060", .sped = "09", .expected = "6.408;"},
    {.nf = "Transferência", .sped = "08", .expected = "5.552;"},
    {.nf = "Transferência", .dest = "RJ", .sped = "08", .expected = "6.552;"},
    {.nf = "Transferência", .sped = "07", .expected = "5.557;"},
    {.nf = "Transferência", .dest = "RJ", .sped = "07", .expected = "6.557;"},
};

} // namespace

TEST(CfopRules, EveryRuleCellNamesItsCandidate) {
    for (const Case& c : cases) {
        EXPECT_EQ(CfopCandidato(contexto(c), item(c)), c.expected)
            << c.nf << " reg=" << c.reg << " op=" << c.op << " dest=" << c.dest << " cst=" << c.cst
            << " st=" << c.st << " anp=" << c.anp << " sped=" << c.sped << " pres=" << c.pres << " hoje=" << c.hoje;
    }
}

TEST(CfopRules, SelectionTakesTheFirstOfferedCandidateOrFallsBackWithAWarning) {
    Case venda{.cons = "0", .cst = "060"};
    FiscalContext ctx = contexto(venda);
    ctx.cfopCabecalho = "5.102-0 - Venda de mercadoria";
    ctx.cfopsDisponiveis = {"5.102-0 - Venda de mercadoria", "5.403-1 - Venda com ST", "5.405-0 - Venda ST"};

    CfopChoice found = CfopRespectivo(ctx, item(venda));
    EXPECT_EQ(found.cfop, "5.403");
    EXPECT_FALSE(found.warning.has_value());

    CfopChoice second = SelecionarCfopDisponivel(ctx, "6.108;5.405;");
    EXPECT_EQ(second.cfop, "5.405");

    ctx.modeloNF = "65";
    EXPECT_EQ(SelecionarCfopDisponivel(ctx, "5.403;").cfop, "5.405");
    ctx.modeloNF = "55";

    ctx.cfopsDisponiveis = {"5.102-0 - Venda de mercadoria"};
    CfopChoice missing = CfopRespectivo(ctx, item(venda));
    EXPECT_EQ(missing.cfop, "5.102");
    ASSERT_TRUE(missing.warning.has_value());
    EXPECT_EQ(*missing.warning,
              "Alerta#CFOP correspondente (5.403;) não existe na base de dados ou não possui o mesmo modelo de NF. "
              "Será utilizado um CFOP disponível, verifique antes de emitir.");

    Case semFinalidade{.sped = "03"};
    CfopChoice none = CfopRespectivo(contexto(semFinalidade), item(semFinalidade));
    EXPECT_EQ(none.cfop, "");
    EXPECT_FALSE(none.warning.has_value());
}
