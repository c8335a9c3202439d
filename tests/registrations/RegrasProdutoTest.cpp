#include "registrations/RegrasProduto.h"

#include "data/common/ValidacaoFiscal.h"

#include <gtest/gtest.h>

#include <set>

namespace qv::cadastro {
namespace {

Currency c(std::int64_t unidades, std::int64_t centesimos = 0) {
    return Currency::fromRaw(unidades * Currency::Scale + centesimos * 100);
}

// A product that passes every check: the changes of each case go on top.
DadosProduto valido() {
    DadosProduto p;
    p.Cst_Icms = "000";
    p.Ncm = "22021000";
    p.Custo = c(10);
    p.Venda = c(15);
    return p;
}

DadosProduto glp(Currency a, Currency b, Currency d) {
    DadosProduto p = valido();
    p.Ncm = "27111910";
    p.codigo_ANP = "210203001";
    p.percentual_GLP_Petroleo = a;
    p.percentual_GLP_GN_Nacional = b;
    p.percentual_GLP_GN_Importado = d;
    p.valor_KG_GLP = c(6, 50);
    p.BC_ST_Ret = c(100);
    p.ICMS_ST_Ret = c(18);
    p.ICMS_Substituto = c(12);
    return p;
}

TValidacaoFiscal validador(const char* regime) {
    TValidacaoFiscal v([](const std::string&) { return std::optional<std::vector<LinhaCstVerificacao>>(std::vector<LinhaCstVerificacao>{}); });
    v.CarregarDados(regime);
    return v;
}

const std::set<std::string> kNcms = {"22021000", "27111910"};
const std::set<std::string> kCests = {"0300700", "0600100"};

TEST(RegrasProduto, ChecagemDaGravacao) {
    const char* verifique = "Verifique a digitação dos campos informados.";
    const char* custo = "Campo Custo com valor zerado.";
    const char* venda = "Campo Venda com valor zerado.";
    const char* ncm = "Código NCM inválido";
    const char* cest = "Código CEST inválido";
    const char* glpCampos = "Para o código ANP 210203001 é obrigatório informar os campos: % Derivado de Petroleo, "
                            "% de Gás Natural Nacional e % de GÁS Natural Importado.";
    const char* glpSoma = "Para o código ANP 210203001 é obrigatório que a soma dos campos: % Derivado de "
                          "Petroleo, % de Gás Natural Nacional e % de GÁS Natural Importado seja igual a 100.";
    struct Caso {
        const char* nome;
        std::function<void(DadosProduto&)> mudar;
        const char* alerta;
        const char* mensagem;
        const char* regime = "Normal";
        bool opcional = false;
    };
    const Caso casos[] = {
        {"válido", [](DadosProduto&) {}, "", ""},
        {"ST com CEST", [](DadosProduto& p) { p.Cst_Icms = "060"; p.Cest = "0300700"; }, "", ""},
        {"ST sem CEST", [](DadosProduto& p) { p.Cst_Icms = "060"; }, "CEST inválido para o CST informado", verifique},
        // The short code is not registered either, and that later message wins.
        {"ST com CEST curto", [](DadosProduto& p) { p.Cst_Icms = "0500"; p.Cest = "030070"; },
         "CEST inválido para o CST informado", cest, "Simples Nacional"},
        {"tributado com CEST", [](DadosProduto& p) { p.Cest = "0300700"; }, "CEST inválido para o CST informado",
         verifique},
        {"regime", [](DadosProduto& p) { p.Cst_Icms = "0102"; }, "CST ICMS inválido para o Regime Tributário",
         verifique},
        {"Simples", [](DadosProduto& p) { p.Cst_Icms = "0102"; }, "", "", "Simples Nacional"},
        {"NCM curto", [](DadosProduto& p) { p.Ncm = "2202100"; }, "NCM inválido", ncm},
        {"NCM vazio", [](DadosProduto& p) { p.Ncm = ""; }, "NCM inválido", verifique},
        {"EAN 13", [](DadosProduto& p) { p.ean = "7891000315507"; }, "", ""},
        {"EAN 11", [](DadosProduto& p) { p.ean = "78910003155"; }, "EAN NFe inválido", verifique},
        {"EAN trib 12", [](DadosProduto& p) { p.ean_Tributado = "789100031550"; }, "", ""},
        {"EAN trib 9", [](DadosProduto& p) { p.ean_Tributado = "789100031"; }, "EAN Trib NFe inválido", verifique},
        {"ANP curto", [](DadosProduto& p) { p.codigo_ANP = "21020300"; }, "Codigo ANP inválido", verifique},
        {"custo zero", [](DadosProduto& p) { p.Custo = Currency(); }, "", custo},
        {"venda zero", [](DadosProduto& p) { p.Venda = Currency(); p.Custo = Currency(); }, "", venda},
        // Every step runs: the last failing one is shown.
        {"custo zero e NCM desconhecido", [](DadosProduto& p) { p.Custo = Currency(); p.Ncm = "99999999"; }, "",
         ncm},
        {"CEST desconhecido", [](DadosProduto& p) { p.Cst_Icms = "060"; p.Cest = "1234567"; }, "", cest},
        {"EAN errado e venda zero", [](DadosProduto& p) { p.ean = "1"; p.Venda = Currency(); }, "EAN NFe inválido",
         venda},
        {"dados fiscais opcionais",
         [](DadosProduto& p) { p.Ncm = ""; p.Cst_Icms = ""; p.Cest = "1"; p.ean = "1"; }, "", "", "Normal", true},
        {"opcional, venda zero", [](DadosProduto& p) { p.Ncm = ""; p.Venda = Currency(); }, "", venda, "Normal",
         true},
        {"GLP 50/30/20", [](DadosProduto& p) { p = glp(c(50), c(30), c(20)); }, "", ""},
        {"GLP 65,4/34,59/0,01", [](DadosProduto& p) { p = glp(c(65, 40), c(34, 59), c(0, 1)); }, "", ""},
        {"GLP 50/30/19", [](DadosProduto& p) { p = glp(c(50), c(30), c(19)); }, glpSoma, verifique},
        {"GLP 100/0/0", [](DadosProduto& p) { p = glp(c(100), c(0), c(0)); }, glpCampos, verifique},
        {"GLP sem valor por kg",
         [](DadosProduto& p) {
             p = glp(c(50), c(30), c(20));
             p.valor_KG_GLP = Currency();
         },
         "Para o código ANP 210203001 é obrigatório informar o campo: Valor por Kg (s/ICMS).", verifique},
        {"GLP sem ICMS substituto",
         [](DadosProduto& p) {
             p = glp(c(50), c(30), c(20));
             p.ICMS_Substituto = Currency();
         },
         "Para o código ANP 210203001 é obrigatório informar os campos: Base ST por Un, ICMS ST por Un e ICMS por Un.",
         verifique},
    };
    const ExisteCodigo ncmExiste = [](const std::string& n) { return kNcms.count(n) > 0; };
    const ExisteCodigo cestExiste = [](const std::string& n) { return kCests.count(n) > 0; };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        DadosProduto p = valido();
        k.mudar(p);
        const TValidacaoFiscal v = validador(k.regime);
        const ChecagemProduto r = ValidarGravacaoProduto(p, &v, k.opcional, "QV", ncmExiste, cestExiste);
        EXPECT_EQ(r.alerta, k.alerta);
        EXPECT_EQ(r.mensagem, k.mensagem);
    }
}

TEST(RegrasProduto, EdicoesEValidadorAusente) {
    DadosProduto p = valido();
    p.Cst_Icms = "0102";
    p.Custo = Currency();
    // Edition HV checks nothing.
    EXPECT_EQ(ValidarGravacaoProduto(p, nullptr, false, "HV", {}, {}).mensagem, "");
    // Without the company's regime the other checks still run.
    p.Ncm = "123";
    const auto r = ValidarGravacaoProduto(p, nullptr, false, "QV", {}, {});
    EXPECT_EQ(r.alerta, "NCM inválido");
    EXPECT_EQ(r.mensagem, "Código NCM inválido") << "a failed read counts as not found";
    EXPECT_TRUE(FiscalOpcional("s"));
    EXPECT_TRUE(FiscalOpcional(" S "));
    EXPECT_FALSE(FiscalOpcional("N"));
    EXPECT_FALSE(FiscalOpcional(""));
}

TEST(RegrasProduto, MargemETipoDoProduto) {
    EXPECT_EQ(CalcularMargemPreco(c(10), c(15)), c(50));
    EXPECT_EQ(CalcularMargemPreco(c(3), c(4)), Currency::fromRaw(333333));
    EXPECT_EQ(CalcularMargemPreco(c(20), c(15)), -c(25));
    EXPECT_EQ(CalcularMargemPreco(Currency(), c(15)), std::nullopt);

    struct Caso {
        const char* item;
        const char* tipo;
        int indice;
    };
    const Caso casos[] = {
        {"", "Venda", 0},
        {"00 - Mercadoria para Revenda (Venda)", "Venda", 1},
        {"01 - Matéria-Prima (Matéria Prima)", "Matéria Prima", 3},
        {"02 - Embalagem (Consumo)", "Consumo", 4},
        {"03 - Produto em Processo (Outros)", "Outros", 5},
        {"04 - Produto Acabado (Venda)", "Venda", 1},
        {"07 - Material Uso e Consumo (Consumo)", "Consumo", 4},
        {"09 - Serviços (Consumo)", "Consumo", 4},
        {"99 - Outras (Outros)", "Outros", 5},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.item);
        const TipoProduto t = TipoProdutoDoSped(k.item);
        EXPECT_EQ(t.tipo, k.tipo);
        EXPECT_EQ(t.indice, k.indice);
    }
}

} // namespace
} // namespace qv::cadastro
