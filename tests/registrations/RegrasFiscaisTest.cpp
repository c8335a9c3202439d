#include "registrations/RegrasFiscais.h"

#include "data/common/FuncoesApoio.h"
#include "data/common/ValidacaoFiscal.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace qv::cadastro {
namespace {

using Linhas = std::vector<LinhaCstVerificacao>;

// The tax-situation table exactly as the stand-in serves it: the shipped file.
std::map<std::string, Linhas> tabelaEnviada() {
    std::map<std::string, Linhas> t;
    std::ifstream in(dataFolder() / "tabelas" / "cst_verificacao.csv");
    EXPECT_TRUE(in.good());
    std::string l;
    bool cabecalho = true;
    while (std::getline(in, l)) {
        if (l.empty() || l[0] == '#')
            continue;
        if (cabecalho) {
            cabecalho = false;
            continue;
        }
        std::vector<std::string> c;
        std::stringstream ss(l);
        for (std::string campo; std::getline(ss, campo, ';');)
            c.push_back(campo);
        c.resize(5);
        t[c[0]].push_back({c[1], c[2], c[3], c[4]});
    }
    return t;
}

struct Validador {
    FixedClock relogio;
    TValidacaoFiscal v;
    Validador(const char* regime, DateTime hoje)
        : relogio(hoje), v(
                             [](const std::string& campo) -> std::optional<Linhas> {
                                 static const auto t = tabelaEnviada();
                                 auto it = t.find(campo);
                                 return it == t.end() ? Linhas{} : it->second;
                             },
                             &relogio) {
        v.CarregarDados(regime);
    }
};

// Functions, not constants: the date arithmetic is only ready once main has started.
DateTime hojeComum() { return *DateTime::fromDate(2026, 12, 17); }
DateTime depoisDoCorte() { return *DateTime::fromDate(2050, 4, 2); }

TEST(RegrasFiscais, CamposPorCodigo) {
    struct Caso {
        const char* regime;
        DateTime hoje;
        CodigosTributacao codigos;
        const char* mensagem;
        // Expected flags: Icms, Fcp, ST, Reducao, Diferimento, icms NC, Ipi, Pis_Sai, Cofins_Sai, Aproveitamento.
        const char* campos;
    };
    const Caso casos[] = {
        {"Normal", hojeComum(), {"000"}, "", "SSNNN" "NSSSN"},
        {"Normal", hojeComum(), {"010"}, "", "SSSNN" "NSSSN"},
        {"Normal", hojeComum(), {"020"}, "", "SSNSN" "NSSSN"},
        {"Normal", hojeComum(), {"051"}, "", "SSNSS" "NSSSN"},
        {"Normal", hojeComum(), {"060"}, "", "NNNNN" "NSSSN"},
        {"Normal", hojeComum(), {"090", "000"}, "", "SSSSS" "SSSSN"},
        {"Normal", hojeComum(), {"000", "", "50", "", "01", "", "04"}, "", "SSNNN" "NSSNN"},
        {"Normal", hojeComum(), {"000", "", "53", "", "07", "", "02"}, "", "SSNNN" "NNNSN"},
        {"Normal", hojeComum(), {"099"}, "CST ICMS inválido", ""},
        {"Normal", hojeComum(), {"0102"}, "CST ICMS inválido para o Regime Tributário", ""},
        {"Normal", hojeComum(), {"000", "0999"}, "CST ICMS Não Contribuinte inválido", ""},
        {"Normal", hojeComum(), {"000", "0102"}, "CST ICMS Não Contribuinte inválido para o Regime Tributário", ""},
        {"Normal", hojeComum(), {"000", "", "77"}, "CST IPI inválido", ""},
        {"Normal", hojeComum(), {"000", "", "", "00"}, "CST PIS Entrada inválido", ""},
        {"Normal", hojeComum(), {"000", "", "", "", "10"}, "CST PIS Saída inválido", ""},
        {"Normal", hojeComum(), {"000", "", "", "", "", "97"}, "CST COFINS Entrada inválido", ""},
        {"Normal", hojeComum(), {"000", "", "", "", "", "", "5"}, "CST COFINS Saída inválido", ""},
        {"Simples Nacional", hojeComum(), {"0102"}, "", "NNNNN" "NSSSS"},
        {"Simples Nacional", hojeComum(), {"0201"}, "", "NNSNN" "NSSSS"},
        {"Simples Nacional", hojeComum(), {"061"}, "", "NNNNN" "NSSSS"},
        {"Simples Nacional", hojeComum(), {"000"}, "CST ICMS inválido para o Regime Tributário", ""},
        // After the cut-over only the 3-character codes pass.
        {"Simples Nacional", depoisDoCorte(), {"0102"}, "CST ICMS inválido para o Regime Tributário", ""},
        {"Simples Nacional", depoisDoCorte(), {"000"}, "", "SSNNN" "NSSSS"},
        {"Normal", depoisDoCorte(), {"061"}, "", "NNNNN" "NSSSN"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.regime) + " / " + c.codigos.Cst_Icms + " / " + c.codigos.cst_ICMS_Nao_Contribuinte +
                     " / " + c.hoje.toBrazilianDate());
        Validador v(c.regime, c.hoje);
        const ConfiguracaoTributaria r = ConfigurarCamposTributarios(v.v, c.codigos, {});
        EXPECT_EQ(r.mensagem, c.mensagem);
        if (*c.campos == '\0')
            continue;
        const CamposTributarios& f = r.campos;
        const bool lidos[] = {f.Icms, f.Fcp, f.ST, f.ReducaoBase, f.Diferimento,
                              f.icms_Nao_Contribuinte, f.Ipi, f.Pis_Sai, f.Cofins_Sai, f.AliquotaAproveitamento};
        std::string s;
        for (bool b : lidos)
            s += b ? 'S' : 'N';
        EXPECT_EQ(s, c.campos);
    }
}

TEST(RegrasFiscais, CodigoRecusadoPreservaOsCamposSeguintes) {
    Validador v("Normal", hojeComum());
    CamposTributarios atual;
    atual.Pis_Sai = false;
    atual.AliquotaAproveitamento = true;
    // The IPI code is refused: the ICMS answers stand, PIS and the credit rate keep their state.
    const auto r = ConfigurarCamposTributarios(v.v, {"060", "", "77", "", "01"}, atual);
    EXPECT_EQ(r.mensagem, "CST IPI inválido");
    EXPECT_FALSE(r.campos.Icms);
    EXPECT_FALSE(r.campos.Pis_Sai);
    EXPECT_TRUE(r.campos.AliquotaAproveitamento);
    // A blank ICMS code changes none of the ICMS edits.
    atual.Icms = false;
    EXPECT_FALSE(ConfigurarCamposTributarios(v.v, {}, atual).campos.Icms);
}

TEST(RegrasFiscais, TabelaIlegivelNaoChamaOCodigoDeInvalido) {
    FixedClock relogio(hojeComum());
    TValidacaoFiscal v([](const std::string&) -> std::optional<Linhas> { return std::nullopt; }, &relogio);
    v.CarregarDados("Normal");
    const auto r = ConfigurarCamposTributarios(v, {"000"}, {});
    EXPECT_EQ(r.mensagem, MensagemFalhaCstVerificacao);
    EXPECT_EQ(ValidarGravacaoTributacao(r, {}, "000"), "Erro nos dados tributários");
}

TEST(RegrasFiscais, GravacaoDaTributacao) {
    const Currency c0;
    const Currency c5 = Currency::fromUnits(5);
    const Currency c18 = Currency::fromUnits(18);
    const Currency c40 = Currency::fromUnits(40);
    struct Caso {
        const char* cst;
        const char* cstNaoContribuinte;
        ValoresTributacao valores; // Icms, icms NC, Mva, Icms_St, base_ST_Pauta, ReducaoBase
        const char* mensagem;
    };
    const Caso casos[] = {
        {"000", "", {c0}, "Para este CST o ICMS precisa estar preenchido"},
        {"000", "", {c18}, ""},
        {"051", "", {c0}, ""},
        {"090", "", {c0}, ""},
        {"010", "", {c18, c0, c0, c18, c0}, "Para este CST o MVA precisa estar preenchido"},
        {"010", "", {c18, c0, c40, c0, c0}, "Para este CST o ICMS ST precisa estar preenchido"},
        {"010", "", {c18, c0, c0, c0, c5}, ""},
        {"010", "", {c18, c0, c40, c18, c0}, ""},
        {"020", "", {c18}, "Para este CST a Redução de Base precisa estar preenchida"},
        {"020", "", {c18, c0, c0, c0, c0, c40}, ""},
        {"070", "", {c18, c0, c40, c18, c0, c0}, "Para este CST a Redução de Base precisa estar preenchida"},
        {"000", "000", {c18, c0}, "Para este CST o ICMS Não Contribuinte precisa estar preenchido"},
        {"000", "000", {c18, c18}, ""},
        {"000", "040", {c18, c0}, ""},
        {"099", "", {c18}, "Erro nos dados tributários"},
    };
    Validador v("Normal", hojeComum());
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cst) + " / " + c.cstNaoContribuinte);
        CodigosTributacao codigos;
        codigos.Cst_Icms = c.cst;
        codigos.cst_ICMS_Nao_Contribuinte = c.cstNaoContribuinte;
        const auto config = ConfigurarCamposTributarios(v.v, codigos, {});
        EXPECT_EQ(ValidarGravacaoTributacao(config, c.valores, c.cst), c.mensagem);
    }
}

TEST(RegrasFiscais, VariacaoDoCfop) {
    struct Caso {
        const char* codigo;
        std::vector<std::string> existentes;
        const char* esperado;
        const char* mensagem;
    };
    const char* nove = "Cfop não pode conter mais de 9 variações. Inclusão cancelada.";
    const Caso casos[] = {
        {"5.102", {}, "5.102-1", ""},
        {"5.102-", {"5.101-1", "6.102-4"}, "5.102-1", ""},
        {"5.102", {"5.102-1", "5.102-2", "5.102-5"}, "5.102-6", ""},
        {"5.102", {"5.102-1", "5.102-8"}, "5.102-9", ""},
        {"5.102", {"5.102-2", "5.102-9"}, "", nove},
        {"5.102", {"5.102-", "5.102-x"}, "5.102-1", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const VariacaoCfop v = ProximaVariacaoCfop(TFuncoesApoio::MascaraCfop(c.codigo), c.existentes);
        EXPECT_EQ(v.codigo, c.esperado);
        EXPECT_EQ(v.mensagem, c.mensagem);
    }
    EXPECT_FALSE(CfopDigitosSuficientes("510"));
    EXPECT_FALSE(CfopDigitosSuficientes("5.10"));
    EXPECT_TRUE(CfopDigitosSuficientes("5.102"));
    EXPECT_EQ(CodigoOperacao("5.102-6"), "5.102-1");
}

TEST(RegrasFiscais, CfopContraTributacaoESerie) {
    struct Caso {
        const char* subs;
        const char* cst;
        DateTime hoje;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"SIM", "000", hojeComum(), "Este Cfop não permite tributação que não seja ST"},
        {"SIM", "090", hojeComum(), ""},
        {"SIM", "010", hojeComum(), ""},
        {"sim", "060", hojeComum(), ""},
        {"SIM", "0500", hojeComum(), ""},
        {"NÃO", "060", hojeComum(), "Este Cfop não permite tributação que seja ST"},
        {"", "010", hojeComum(), "Este Cfop não permite tributação que seja ST"},
        {"NÃO", "000", hojeComum(), ""},
        {"NÃO", "090", hojeComum(), ""},
        // After the cut-over the tax-rule rules are not applied.
        {"SIM", "000", depoisDoCorte(), ""},
        {"NÃO", "060", depoisDoCorte(), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.subs) + " / " + c.cst + " / " + c.hoje.toBrazilianDate());
        Validador v("Normal", c.hoje);
        EXPECT_EQ(ValidarCfopSubstituicao(v.v, c.cst, c.subs), c.mensagem);
    }

    struct CasoModelo {
        const char* serie;
        const char* operacao;
        const char* mensagem;
    };
    const CasoModelo modelos[] = {
        {"55", "55;65;", ""},
        {"65", "55;65;", ""},
        {"57", "55;65;", "Este Cfop não permite o Modelo de NF 57"},
        {"5", "55;", "Este Cfop não permite o Modelo de NF 5"},
        {"", "55;65;", ""},
        {"57", "", ""},
    };
    for (const CasoModelo& m : modelos) {
        SCOPED_TRACE(std::string(m.serie) + " / " + m.operacao);
        EXPECT_EQ(ValidarCfopModelo(m.serie, m.operacao), m.mensagem);
    }
}

} // namespace
} // namespace qv::cadastro
