// The check list on the offscreen checkout against the SEFAZ stand-in over
// loopback TLS: each step green or red as the authority answers, with the
// result lines the cashier reads.

#include "pos/TfrmNFCe.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/pos/CheckoutTeste.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "ui_TfrmNFCe.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gmock/gmock.h>

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class CheckListTelaTest : public teste::CheckoutTeste {
protected:
    void SetUp() override {
        CheckoutTeste::SetUp();
        ajustar = [this](DependenciasCheckout& d) {
            d.configurar = [this](nfce::TDadosMinhaEmpresa& e, nfce::TConfiguracaoNFCe& c) {
                e = nfce::teste::empresa();
                c = nfce::teste::configuracao(dir.path() / "estacao", sefaz.textoServicos());
                c.ArquivoCA = sefaz.caServidorPem().string();
                if (!pfx.empty())
                    c.ArquivoPFX = pfx;
            };
            d.internetConectada = [this] { return internet; };
        };
    }

    // F2 from the sale, then the start button.
    void verificar() {
        abrirNaVenda();
        apertar(tela->ui().edtVendaEdit, Qt::Key_F2);
        ASSERT_EQ(painelVisivel(), PainelCheckout::FuncoesNFCe);
        auto* botao = tela->findChild<QPushButton*>("btnCheckList");
        ASSERT_NE(botao, nullptr);
        EXPECT_TRUE(botao->hasFocus());
        EXPECT_EQ(botao->text().toStdString(), "Iniciar Verificação");
        // Space on the focused button, as the cashier starts it.
        QTest::keyClick(botao, Qt::Key_Space);
        EXPECT_TRUE(botao->isEnabled());
        EXPECT_EQ(tela->findChild<QLabel*>("lblFuncoesNFCeStatus")->text().toStdString(), "Verificação Concluída");
    }
    // Green, red or blue of each step label.
    std::vector<std::string> cores() const {
        std::vector<std::string> r;
        for (const char* n : {"lblFuncoesNFCeConexao", "lblFuncoesNFCeCertificado", "lblFuncoesNFCeSefaz",
                              "lblFuncoesNFCeCadastro"}) {
            const QString estilo = tela->findChild<QLabel*>(n)->styleSheet();
            r.push_back(estilo.contains("rgb(0,128,0)")   ? "verde"
                        : estilo.contains("rgb(255,0,0)") ? "vermelho"
                                                          : "azul");
        }
        return r;
    }
    struct Linha {
        std::string texto1, texto2;
        bool verde;
    };
    std::vector<Linha> linhas() const {
        std::vector<Linha> r;
        auto* lista = tela->findChild<QTreeWidget*>("lvwFuncoesNFCe");
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = lista->topLevelItem(i);
            r.push_back({it->text(0).toStdString(), it->text(1).toStdString(),
                         it->foreground(1).color() == QColor(0, 128, 0)});
        }
        return r;
    }

    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    test::TempDir dir;
    bool internet = true;
    std::string pfx;
};

TEST_F(CheckListTelaTest, EveryCheckGreenWhenTheStationCanIssue) {
    verificar();
    EXPECT_THAT(cores(), ElementsAre("verde", "verde", "verde", "verde"));
    EXPECT_THAT(tela->findChild<QLabel*>("lblFuncoesNFCeSefaz")->text().toStdString(),
                StartsWith("Conexão com a SEFAZ - 00:00:"));
    const auto l = linhas();
    ASSERT_EQ(l.size(), 4u);
    // The station's clock is fixed at midnight.
    EXPECT_EQ(l[0].texto2, "00:00:00 - Internet conectada.");
    EXPECT_EQ(l[1].texto2, "00:00:00 - Certificado instalado corretamente.");
    EXPECT_EQ(l[2].texto2, "00:00:00 - 107 : Serviço em Operação");
    EXPECT_EQ(l[3].texto1, "Cadastro da Empresa na SEFAZ");
    EXPECT_THAT(l[3].texto2, StartsWith("00:00:00 - 111 : "));
    for (const auto& x : l)
        EXPECT_TRUE(x.verde) << x.texto1;
    EXPECT_THAT(textos(), IsEmpty());

    // Enter returns to the sale.
    apertar(tela->ui().edtVendaEdit, Qt::Key_Return);
    EXPECT_EQ(painelVisivel(), std::nullopt);
}

TEST_F(CheckListTelaTest, WithoutInternetOrCertificateEveryStepIsRedAndStillRuns) {
    internet = false;
    pfx = (dir.path() / "nao-existe.pfx").string();
    verificar();
    EXPECT_THAT(cores(), ElementsAre("vermelho", "vermelho", "vermelho", "vermelho"));
    const auto l = linhas();
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(l[0].texto1, "*Conexão com Internet");
    EXPECT_EQ(l[0].texto2, "Internet não conectada.");
    EXPECT_EQ(l[1].texto1, "*Instalação do Certificado");
    EXPECT_EQ(l[1].texto2, "Erro na validação do certificado.");
    std::string detalhe;
    std::vector<std::string> titulos;
    for (const auto& x : l) {
        EXPECT_FALSE(x.verde) << x.texto1;
        if (x.texto1 == "*") {
            EXPECT_LE(QString::fromStdString(x.texto2).size(), 140);
            detalhe += x.texto2;
        } else {
            titulos.push_back(x.texto1);
        }
    }
    EXPECT_THAT(detalhe, HasSubstr("nao-existe.pfx"));
    EXPECT_THAT(titulos, ElementsAre("*Conexão com Internet", "*Instalação do Certificado", "*Conexão com a SEFAZ",
                                     "*Cadastro da Empresa na SEFAZ"));
}

TEST_F(CheckListTelaTest, TheAuthoritysAnswersTurnTheirStepsRedOrGreen) {
    sefaz.falhar("NFeStatusServico4", test::FalhaSefaz::ForaServico108);
    sefaz.programar("CadConsultaCadastro4", {test::AcaoSefaz::Rejeitar, 0, 112});
    verificar();
    EXPECT_THAT(cores(), ElementsAre("verde", "verde", "vermelho", "verde"));
    const auto l = linhas();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[2].texto1, "*Conexão com a SEFAZ");
    EXPECT_EQ(l[2].texto2, "Não foi possível conectar na SEFAZ");
    EXPECT_FALSE(l[2].verde);
    EXPECT_EQ(l[3].texto1, "*");
    EXPECT_EQ(l[3].texto2, "108 : Serviço Paralisado Momentaneamente (curto prazo)");
    EXPECT_FALSE(l[3].verde);
    EXPECT_EQ(l[4].texto1, "Cadastro da Empresa na SEFAZ");
    EXPECT_THAT(l[4].texto2, StartsWith("00:00:00 - 112 : "));
    EXPECT_TRUE(l[4].verde);

    // A second run starts over: the list cleared, every step green again.
    sefaz.limparFalhas();
    QTest::mouseClick(tela->findChild<QPushButton*>("btnCheckList"), Qt::LeftButton);
    EXPECT_THAT(cores(), ElementsAre("verde", "verde", "verde", "verde"));
    EXPECT_EQ(linhas().size(), 4u);
}

} // namespace
} // namespace qv
