#include "pos/TTefNFCe.h"

#include "platform/tef/TQvTEFD.h"

#include "tests/app/QtApp.h"
#include "tests/standins/tef/TefStandIn.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TTefNFCeTest : public ::testing::Test {
protected:
    tef::TefConfiguracao configuracao() const {
        tef::TefConfiguracao c;
        c.PastaTroca = dir.path() / "troca";
        c.PastaEstado = dir.path() / "estado";
        c.Soquete = dir.path() / "tef.sock";
        c.EsperaAtivoMs = 1500;
        c.EsperaRespostaSeg = 10;
        return c;
    }
    tef::TefEventos eventos() {
        tef::TefEventos e;
        e.OnLiberarAdministrativo = [] { return true; };
        e.OnComandaECFImprimeVia = [](int, const std::vector<std::string>&, int& r) { r = 1; };
        return e;
    }

    test::TempDir dir;
    test::MensagensRoteiro mensagens;
    test::TefStandIn fake;
};

TEST_F(TTefNFCeTest, AClientThatDoesNotStartIsTheConfigurationAlertAndTheCheckoutGoesOn) {
    struct Caso {
        const char* modelo;
        const char* recurso;
    };
    const Caso casos[] = {
        {"Pay & Go", "Inicialização Pay & Go. "},
        {"SiTef", "Inicialização Sitef. "},
        {" SiTef Modular ", "Inicialização Sitef Modular. "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        mensagens->clear();
        tef::TefConfiguracao cfg = configuracao();
        cfg.EsperaAtivoMs = 200; // nobody answers
        tef::TQvTEFD componente(cfg, eventos());
        TTefNFCe tef(componente, c.modelo);
        tef.Inicializar();
        ASSERT_EQ(mensagens->texts().size(), 1u);
        const std::string texto = mensagens->texts()[0];
        EXPECT_EQ(texto.rfind(std::string("Erro na Configuração Arquivos NFCe. Verifique recurso : ") + c.recurso, 0),
                  0u)
            << texto;
        EXPECT_EQ(texto.back(), '.');
        EXPECT_FALSE(componente.Inicializado());
        EXPECT_FALSE(tef.TransacaoTEF(*Currency::parsePoint("10.00"))); // refused, never raised
    }
    // A kind outside the list starts nothing and says nothing.
    mensagens->clear();
    tef::TQvTEFD componente(configuracao(), eventos());
    TTefNFCe nenhum(componente, "Cielo");
    nenhum.Inicializar();
    EXPECT_THAT(mensagens->texts(), IsEmpty());
    nenhum.AdministrativoTEF();
    EXPECT_THAT(mensagens->texts(), ElementsAre("TEF não está configurado."));
}

TEST_F(TTefNFCeTest, ApprovedCardGivesTheSaleItsNsuNetworkAndAcquirer) {
    fake.iniciarArquivos(dir.path() / "troca");
    tef::TQvTEFD componente(configuracao(), eventos());
    TTefNFCe tef(componente, "Pay & Go");
    tef.Inicializar();
    ASSERT_TRUE(componente.Inicializado());
    test::TefRoteiro r;
    r.nsu = "777001";
    r.rede = "CIELO";
    r.cnpjCredenciadora = "01027058000191";
    fake.roteirizar(r);
    ASSERT_TRUE(tef.TransacaoTEF(*Currency::parsePoint("42.50")));
    EXPECT_EQ(tef.TEF_NSU, "777001");
    EXPECT_EQ(tef.TEF_Rede, "CIELO");
    EXPECT_EQ(tef.TEF_RedeCNPJ, "01027058000191");

    test::TefRoteiro recusa;
    recusa.aprovar = false;
    recusa.mensagem = "CARTAO RECUSADO";
    fake.roteirizar(recusa);
    EXPECT_FALSE(tef.TransacaoTEF(*Currency::parsePoint("10.00")));
    EXPECT_EQ(tef.TEF_NSU, "777001"); // the approved one stays

    std::vector<bool> painel;
    tef.mostrarRtgTEF = [&](bool v) { painel.push_back(v); };
    fake.roteirizar({});
    tef.AdministrativoTEF();
    EXPECT_THAT(painel, ElementsAre(true, false));
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "CRT", "ADM", "CNF"));
}

} // namespace
} // namespace qv
