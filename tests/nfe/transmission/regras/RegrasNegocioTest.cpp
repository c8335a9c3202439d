#include "nfe/transmission/regras/RegrasNegocio.h"

#include "nfe/model/writer/TNFeW.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/util/DataHoraFuso.h"
#include "tests/nfe/model/writer/FixturesNFe.h"
#include "tests/nfe/transmission/regras/DocumentosRegras.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

#include <set>

namespace qv::test {
namespace {

using namespace nfe;

using qv::teste::m;

std::vector<int> codigos(const std::vector<TFalhaRegra>& f) {
    std::vector<int> c;
    for (const auto& x : f)
        c.push_back(x.codigo);
    return c;
}

std::vector<TFalhaRegra> avaliar(const TNFe& n) { return AvaliarRegrasNegocio(n, AmbienteDe(n)); }

TEST(RegrasNegocio, CadaCasoQuebraSoASuaRegra) {
    std::set<int> cobertos;
    for (const auto& caso : CasosRegras()) {
        TNFe n;
        TAmbienteRegras amb;
        Preparar(caso, n, amb);
        const auto falhas = AvaliarRegrasNegocio(n, amb);
        EXPECT_EQ(codigos(falhas), caso.codigos) << caso.nome;
        for (const auto& f : falhas) {
            const std::string prefixo = std::to_string(f.codigo) + "-";
            EXPECT_EQ(f.mensagem.rfind(prefixo, 0), 0u) << caso.nome << ": " << f.mensagem;
            if (caso.nItem > 0) {
                const std::string fim = "[nItem: " + std::to_string(caso.nItem) + "]";
                ASSERT_GE(f.mensagem.size(), fim.size());
                EXPECT_EQ(f.mensagem.substr(f.mensagem.size() - fim.size()), fim) << caso.nome;
            } else {
                EXPECT_EQ(f.mensagem.find("[nItem: "), std::string::npos) << caso.nome;
            }
        }
        cobertos.insert(caso.codigos.begin(), caso.codigos.end());
    }
    // every rule has its case, except 785: its list of states holds none
    EXPECT_EQ(cobertos.size(), 161u);
}

TEST(RegrasNegocio, DocumentosDoEscritorPassam) {
    EXPECT_TRUE(avaliar(NFeLimpa()).empty());
    EXPECT_TRUE(avaliar(NFCeLimpa()).empty());
    TNFe anonima = NFCeConsumidorNaoIdentificado();
    anonima.Ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    anonima.Ide.cNF = 20240601;
    anonima.Emit.IE = "110.042.490.114";
    TNFeW(anonima).GerarXml();
    EXPECT_TRUE(avaliar(anonima).empty());
}

// What the fixtures carry that the authority refuses: the ascending numeric
// code, an IE without SP's check digits and a vehicle on an interstate
// transport.
TEST(RegrasNegocio, FixturesComoEstaoSaoRecusadas) {
    TNFe n = NFeEmpresaComTransporte();
    n.Ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    TNFeW(n).GerarXml();
    EXPECT_EQ(codigos(avaliar(n)), (std::vector<int>{897, 209, 868}));
}

TEST(RegrasNegocio, MensagensExatas) {
    TNFe n = NFCeLimpa();
    n.Det[0].Prod.CFOP = "5201";
    AdicionarItem(n, 3);
    n.Det[2].Prod.CFOP = "6102";
    n.Det[2].Prod.cEAN = n.Det[2].Prod.cEANTrib = "SEM GTIN";
    n.Det[2].Prod.IndTot = TfisIndicadorTotal::itNaoSomaTotalNFe;
    const auto f = avaliar(n);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].mensagem, "725-Rejeição: NFC-e com CFOP inválido [nItem: 1]");
    EXPECT_EQ(f[1].mensagem, "725-Rejeição: NFC-e com CFOP inválido [nItem: 3]");
    EXPECT_EQ(f[2].mensagem, "774-Rejeição: NFC-e com indicador de item não participante do total [nItem: 3]");
    EXPECT_EQ(TextoErroRegras(n.Ide.nNF, f),
              "Erro(s) nas Regras de negócios da nota: 1001\r\n"
              "725-Rejeição: NFC-e com CFOP inválido [nItem: 1]\r\n"
              "725-Rejeição: NFC-e com CFOP inválido [nItem: 3]\r\n"
              "774-Rejeição: NFC-e com indicador de item não participante do total [nItem: 3]\r\n");
    EXPECT_EQ(TextoErroRegras(1, {}), "");
}

TEST(RegrasNegocio, AtrasoDaNFCeSoEmEmissaoNormal) {
    TNFe n = NFCeLimpa();
    TAmbienteRegras a = AmbienteDe(n);
    n.Ide.dEmi = a.recebimento.addMilliseconds(-300'000 - 360'000); // six minutes before now
    RefazerChave(n);
    EXPECT_EQ(codigos(AvaliarRegrasNegocio(n, a)), std::vector<int>{704});
    n.Ide.tpEmis = TfisTipoEmissao::teOffLine;
    n.Ide.xJust = "Sem comunicacao com a SEFAZ";
    n.Emit.EnderEmit.UF = "SP";
    RefazerChave(n);
    EXPECT_EQ(codigos(AvaliarRegrasNegocio(n, a)), std::vector<int>{712}); // off-line is refused in SP only
    n.Emit.EnderEmit.UF = "MG";
    n.Emit.IE = "ISENTO";
    n.Emit.EnderEmit.cMun = 3106200;
    n.Ide.cMunFG = 3106200;
    n.Ide.cUF = 31;
    a.ufAutorizadora = 31;
    RefazerChave(n);
    EXPECT_TRUE(AvaliarRegrasNegocio(n, a).empty());
}

TEST(RegrasNegocio, ToleranciasNaBorda) {
    struct Caso {
        const char* nome;
        void (*mudar)(TNFe&);
        std::vector<int> esperado;
    };
    const Caso casos[] = {
        // 12.503 x 2 = 25.006 against 25.00
        {"629 a 0.006", [](TNFe& n) { n.Det[0].Prod.vUnCom = 12.503; }, {}},
        {"629 a 0.01", [](TNFe& n) { n.Det[0].Prod.vUnCom = 12.505; }, {}},
        {"629 a 0.01 e um pouco", [](TNFe& n) { n.Det[0].Prod.vUnCom = 12.5050000005; }, {629}},
        {"629 a 0.02", [](TNFe& n) { n.Det[0].Prod.vUnCom = 12.51; }, {629}},
        {"630 a 0.01", [](TNFe& n) { n.Det[0].Prod.vUnTrib = 12.495; }, {}},
        {"630 a 0.012", [](TNFe& n) { n.Det[0].Prod.vUnTrib = 12.494; }, {630}},
        // 18% of 25.00 is 4.50
        {"528 a 0.01", [](TNFe& n) { n.Det[0].Imposto.ICMS.pICMS = m("18.04"); }, {}},
        {"528 a 0.0125", [](TNFe& n) { n.Det[0].Imposto.ICMS.pICMS = m("18.05"); }, {528}},
        {"564 a 0.009", [](TNFe& n) { n.Total.ICMSTot.vProd += m("0.009"); }, {}},
        {"564 a 0.0091", [](TNFe& n) { n.Total.ICMSTot.vProd += m("0.0091"); }, {564}},
        {"610 a 0.009", [](TNFe& n) { n.Total.ICMSTot.vNF += m("0.009"); }, {}},
        {"610 a 0.0091", [](TNFe& n) { n.Total.ICMSTot.vNF += m("0.0091"); }, {610}},
        {"531 exato", [](TNFe& n) { n.Total.ICMSTot.vBC += m("0.0001"); }, {531}},
        {"610 com o desonerado somado",
         [](TNFe& n) {
             n.Det[0].Imposto.ICMS.vICMSDeson = m("1");
             n.Total.ICMSTot.vICMSDeson = m("1");
         },
         {}},
        {"610 sem o desonerado", [](TNFe& n) { n.Total.ICMSTot.vNF += m("1"); }, {610}},
        {"610 em importacao", [](TNFe& n) { n.Total.ICMSTot.vNF += m("1"); n.Det[0].Prod.CFOP = "3102"; }, {}},
        {"item fora do total nao soma",
         [](TNFe& n) {
             n.Det[0].Prod.IndTot = TfisIndicadorTotal::itNaoSomaTotalNFe;
             n.Det[0].Prod.vFrete = m("3");
         },
         {531, 532, 564, 602, 603, 610}},
        {"772 com consumo em outra UF",
         [](TNFe& n) {
             n.Dest.EnderDest.UF = "SP";
             n.Dest.EnderDest.cMun = 3550308;
             n.Entrega.UF = "SP";
             n.Entrega.cMun = 3550308;
             n.Det[0].Prod.comb.UFcons = "RJ";
         },
         {}},
    };
    for (const auto& c : casos) {
        TNFe n = NFeLimpa();
        c.mudar(n);
        EXPECT_EQ(codigos(avaliar(n)), c.esperado) << c.nome;
    }
}

TEST(RegrasNegocio, TrocoDaNFCe) {
    TNFe n = NFCeLimpa(); // 60.00 paid, 50.00 due, 10.00 change
    EXPECT_TRUE(avaliar(n).empty());
    n.pag.vTroco = Currency();
    EXPECT_EQ(codigos(avaliar(n)), std::vector<int>{866});
    n.pag.vTroco = m("10.01");
    EXPECT_EQ(codigos(avaliar(n)), std::vector<int>{869});
}

// The component: reception time from the configured zone, the texts of a
// document and of the list.
class RegrasComponente : public ::testing::Test {
protected:
    void SetUp() override {
        auto& cfg = nfe.Configuracoes();
        cfg.WebServices().setUF("SP");
        cfg.WebServices().Ambiente = TfisTipoAmbiente::taHomologacao;
        cfg.Geral().setFormaEmissao(TfisTipoEmissao::teNormal);
    }
    NotaFiscal& adicionar(TNFe modelo) {
        NotaFiscal& nf = nfe.NotasFiscais().Add();
        modelo.Ide.dEmi = DataHoraFusoConfigurado(nfe.Configuracoes().WebServices());
        RefazerChave(modelo);
        nf.NFe() = modelo;
        return nf;
    }
    TQvNFe nfe;
};

TEST_F(RegrasComponente, NotaValidaEInvalida) {
    NotaFiscal& boa = adicionar(NFCeLimpa());
    EXPECT_TRUE(boa.ValidarRegrasdeNegocios());
    EXPECT_EQ(boa.ErroRegrasdeNegocios(), "");

    TNFe ruim = NFCeLimpa();
    ruim.Emit.IEST = "123";
    ruim.pag.vTroco = Currency();
    NotaFiscal& nf = adicionar(ruim);
    EXPECT_FALSE(nf.ValidarRegrasdeNegocios());
    EXPECT_EQ(nf.ErroRegrasdeNegocios(),
              "Erro(s) nas Regras de negócios da nota: 1001\r\n"
              "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário\r\n"
              "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da "
              "nota\r\n");
    nfe.Configuracoes().WebServices().Ambiente = TfisTipoAmbiente::taProducao;
    EXPECT_FALSE(boa.ValidarRegrasdeNegocios());
    EXPECT_NE(boa.ErroRegrasdeNegocios().find("252-Rejeição"), std::string::npos);
}

TEST_F(RegrasComponente, ListaMostraCadaTextoUmaVez) {
    TNFe ruim = NFCeLimpa();
    ruim.Emit.IEST = "123";
    adicionar(ruim);
    adicionar(ruim);
    adicionar(NFCeLimpa());
    std::string erros;
    EXPECT_FALSE(nfe.NotasFiscais().ValidarRegrasdeNegocios(erros));
    EXPECT_EQ(erros, "Erro(s) nas Regras de negócios da nota: 1001\r\n"
                     "718-Rejeição: NFC-e não deve informar IE de Substituto Tributário\r\n\r\n");
    nfe.NotasFiscais().Delete(0);
    nfe.NotasFiscais().Delete(0);
    EXPECT_TRUE(nfe.NotasFiscais().ValidarRegrasdeNegocios(erros));
    EXPECT_EQ(erros, "");
}

} // namespace
} // namespace qv::test
