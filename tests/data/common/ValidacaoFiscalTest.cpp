#include "data/common/ValidacaoFiscal.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

using Linhas = std::vector<LinhaCstVerificacao>;

// A small table in the server's shape: flags as the server writes them,
// blank or in lower case in places.
std::map<std::string, Linhas> tabelaPadrao() {
    return {
        {"CST",
         {{"00", "S", "N", "N"},
          {"10", "Sim", "sim", "n"},
          {"20", "S", "N", "S"},
          {"51", "S", "N", "S"},
          {"60", "N", "N", "N"},
          {"90", "", "", ""},
          {"102", "N", "N", "N"},
          {"500", "N", "N", "N"}}},
        {"CST_PIS_COFINS", {{"01", "S"}, {"04", "N"}, {" 49 ", ""}}},
        {"CST_IPI", {{"50", "S"}, {"53", "N"}}},
    };
}

LeitorCstVerificacao leitor(std::map<std::string, Linhas> tabela, std::vector<std::string> falhas = {}) {
    return [tabela, falhas](const std::string& campo) -> std::optional<Linhas> {
        for (const auto& f : falhas) {
            if (f == campo) {
                return std::nullopt;
            }
        }
        auto it = tabela.find(campo);
        return it == tabela.end() ? Linhas{} : it->second;
    };
}

DateTime dia(int a, int m, int d) {
    return *DateTime::fromDate(a, m, d);
}

struct CasoRegime {
    const char* regime;
    DateTime hoje;
    const char* cst;
    bool aceito;
};

TEST(TValidacaoFiscal, RegimeAndLengthRule) {
    const DateTime antes = dia(2026, 12, 17);
    const DateTime corte = dia(2050, 4, 1).addMilliseconds(20 * 3600 * 1000);
    const DateTime depois = dia(2050, 4, 2);
    const CasoRegime casos[] = {
        {"Simples Nacional", antes, "0102", true},
        {"Simples Nacional", antes, "000", false},
        {"Simples Nacional", antes, "061", true}, // single-phase fuel
        {"Simples Nacional", antes, "002", true},
        {"Simples Nacional", antes, "153", true},
        {"simples nacional - excesso", antes, "0500", true},
        {"  SIMPLES", antes, "0102", false}, // the regime's first seven characters
        {"Normal", antes, "000", true},
        {"Normal", antes, "0102", false},
        {"Normal", antes, "002", true},
        {"Normal", antes, "061", true},
        {"Lucro Presumido", antes, "0900", false},
        {"Normal", antes, "", false},
        // A cut code is not a fuel code: "6" and "1" are not "61".
        {"Simples Nacional", antes, "06", false},
        {"Simples Nacional", antes, "01", false},
        {"Normal", antes, "06", false},
        {"Simples Nacional", corte, "0102", true}, // the cut-over day still counts
        {"Simples Nacional", depois, "0102", false},
        {"Simples Nacional", depois, "000", true},
        {"Normal", depois, "0102", false},
        {"Normal", depois, "061", true},
        {"Normal", depois, " 000 ", true},
    };
    for (const auto& c : casos) {
        FixedClock relogio(c.hoje);
        TValidacaoFiscal v(leitor(tabelaPadrao()), &relogio);
        v.CarregarDados(c.regime);
        EXPECT_EQ(v.ValidarCSTSimples(c.cst), c.aceito)
            << c.regime << " / " << c.hoje.toBrazilianDate() << " / \"" << c.cst << "\"";
    }
}

TEST(TValidacaoFiscal, IcmsQuestions) {
    struct Caso {
        const char* cst;
        bool conhecido, st, stCfop, reducao, aliquota, diferimento;
    };
    const Caso casos[] = {
        {"000", true, false, false, false, true, false},
        {"010", true, true, true, false, true, false},
        {"020", true, false, false, true, true, false},
        {"051", true, false, false, true, true, true},
        // Flag "N": no substitution of its own, but the CFOP screen counts 60 as ST.
        {"060", true, false, true, false, false, false},
        // Blank flags allow everything.
        {"090", true, true, true, true, true, true},
        {"0102", true, false, false, false, false, false},
        {"0500", true, false, true, false, false, false},
        {" 060 ", true, false, true, false, false, false},
        {"099", false, false, false, false, false, false},
        {"0900", false, false, false, false, false, false},
        {"", false, false, false, false, false, false},
    };
    TValidacaoFiscal v(leitor(tabelaPadrao()));
    v.CarregarDados("Normal");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("\"") + c.cst + "\"");
        EXPECT_EQ(v.ValidarCST(c.cst), c.conhecido);
        EXPECT_EQ(v.ValidarCST_ST(c.cst), c.st);
        EXPECT_EQ(v.ValidarCST_ST_CFOP(c.cst), c.stCfop);
        EXPECT_EQ(v.ValidarCST_Reducao(c.cst), c.reducao);
        EXPECT_EQ(v.isICMS(c.cst), c.aliquota);
        EXPECT_EQ(v.isFCP(c.cst), c.aliquota);
        EXPECT_EQ(v.isDiferimento(c.cst), c.diferimento);
    }
}

TEST(TValidacaoFiscal, FederalCodesAreLookedUpWhole) {
    struct Caso {
        const char* cst;
        bool pisConhecido, pisAliquota, ipiConhecido, ipiAliquota;
    };
    const Caso casos[] = {
        {"01", true, true, false, false},  {"04", true, false, false, false},
        {"49", true, true, false, false},  {"50", false, false, true, true},
        {"53", false, false, true, false}, {" 50", false, false, true, true},
        {"5", false, false, false, false}, {"99", false, false, false, false},
    };
    TValidacaoFiscal v(leitor(tabelaPadrao()));
    v.CarregarDados("Normal");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("\"") + c.cst + "\"");
        EXPECT_EQ(v.ValidarCST_PIS_COFINS(c.cst), c.pisConhecido);
        EXPECT_EQ(v.isPIS_COFINS(c.cst), c.pisAliquota);
        EXPECT_EQ(v.ValidarCST_IPI(c.cst), c.ipiConhecido);
        EXPECT_EQ(v.isIPI(c.cst), c.ipiAliquota);
    }
}

TEST(TValidacaoFiscal, LaterRowOfACodeWinsAndLoadsAdd) {
    auto tabela = tabelaPadrao();
    tabela["CST"].push_back({" 00", "N", "S", "S"});
    TValidacaoFiscal v(leitor(tabela));
    v.CarregarDados("Normal");
    EXPECT_FALSE(v.isICMS("000"));
    EXPECT_TRUE(v.ValidarCST_ST("000"));
    EXPECT_TRUE(v.ValidarCST_Reducao("000"));
    EXPECT_EQ(v.ListaCST().size(), 8u);

    // A second load adds to the same lists and takes the new regime.
    v.CarregarDados("Simples Nacional");
    EXPECT_EQ(v.ListaCST().size(), 8u);
    EXPECT_TRUE(v.IsSimplesNacional());
    EXPECT_TRUE(v.isAproveitamento());
}

TEST(TValidacaoFiscal, FailedReadIsReportedNotTakenForBadCodes) {
    TValidacaoFiscal v(leitor(tabelaPadrao(), {"CST"}));
    v.CarregarDados("Normal");
    EXPECT_TRUE(v.FalhaCarregamento());
    EXPECT_FALSE(v.ValidarCST("000"));
    EXPECT_TRUE(v.ValidarCST_IPI("50")); // the other lists were read
    EXPECT_TRUE(v.ValidarCSTSimples("000")); // needs no list

    TValidacaoFiscal ok(leitor(tabelaPadrao()));
    ok.CarregarDados("Normal");
    EXPECT_FALSE(ok.FalhaCarregamento());
}

TEST(TValidacaoFiscal, CutOverDay) {
    EXPECT_TRUE(TValidacaoFiscal::AteDataCorte(dia(2050, 4, 1).addMilliseconds(23 * 3600 * 1000)));
    EXPECT_FALSE(TValidacaoFiscal::AteDataCorte(dia(2050, 4, 2)));
    EXPECT_TRUE(TValidacaoFiscal::AteDataCorte(dia(2026, 12, 17)));
}

} // namespace
} // namespace qv
