#include "pos/TfrmConfigNFCe.h"

#include "data/common/ConfiguracaoNFCe.h"
#include "platform/IniFile.h"
#include "platform/UserFolder.h"

#include "tests/app/QtApp.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace qv {
namespace {

using ::testing::ElementsAre;

class TfrmConfigNFCeTest : public ::testing::Test {
protected:
    void SetUp() override { test::garantirAplicacao(); }

    std::filesystem::path arquivo() const { return pasta.path() / "Configuracao.ini"; }
    void escrever(const std::string& texto) { std::ofstream(arquivo()) << texto; }
    IniFile ini() const { return IniFile::load(arquivo()); }
    std::unique_ptr<TfrmConfigNFCe> abrir() {
        return std::unique_ptr<TfrmConfigNFCe>(CriarFormulario<TfrmConfigNFCe>(nullptr, ModoCriacao::Create));
    }

    test::ScopedUserFolder pasta;
    test::MensagensRoteiro mensagens;
};

TEST_F(TfrmConfigNFCeTest, FileWithoutTheSectionLeavesOnlyAutomaticScaleOn) {
    auto f = abrir();
    for (QCheckBox* c : {f->chkSolicitarCPF, f->chkIdentificarClienteInicio, f->chkDanfe57,
                         f->chkImprimirDanfeDireto, f->chkGerarPdfCaixa, f->chkDigitarObs})
        EXPECT_FALSE(c->isChecked()) << c->text().toStdString();
    EXPECT_TRUE(f->chkBalancaAutomatica->isChecked());
    EXPECT_EQ(f->cbxModeloBalanca->currentText(), "balNenhum");
    EXPECT_EQ(f->cbxModeloTef->currentText(), "Nenhum");
    EXPECT_EQ(f->edtTefNumeroTerminal->text(), "SE000001");
}

TEST_F(TfrmConfigNFCeTest, SwitchRuleAndTextsNotInTheLists) {
    escrever("[NFCE]\nSOLICITAR CPF=s\nDANFE 57= S \nDIGITAR OBS=SIM\nBALANCA AUTOMATICA=N\n"
             "MODELO BALANCA=balMarcaQualquer\nMODELO TEF=nenhum\nSERIE= 7 \n");
    const ConfiguracaoNFCe c = ConfiguracaoNFCe::Carregar();
    EXPECT_TRUE(c.SolicitarCPF);
    EXPECT_TRUE(c.Danfe57);
    EXPECT_FALSE(c.DigitarObs);
    EXPECT_FALSE(c.BalancaAutomatica);
    EXPECT_FALSE(c.TefAtivo());
    EXPECT_TRUE(c.SerieConfigurada());

    auto f = abrir();
    EXPECT_TRUE(f->chkSolicitarCPF->isChecked());
    EXPECT_FALSE(f->chkDigitarObs->isChecked());
    EXPECT_EQ(f->cbxModeloBalanca->currentText(), "balNenhum");
    EXPECT_EQ(f->cbxModeloTef->currentText(), "Nenhum");
    f->GravarConfiguracao();
    EXPECT_EQ(ini().readString("NFCE", "MODELO BALANCA"), "balNenhum");
    EXPECT_EQ(ini().readString("NFCE", "MODELO TEF"), "Nenhum");
    EXPECT_EQ(ini().readString("NFCE", "SERIE"), "7");
    EXPECT_EQ(ini().readString("NFCE", "DIGITAR OBS"), "N");
    EXPECT_THAT(mensagens->texts(),
                ElementsAre("Configuração gravada com sucesso. Necessário reiniciar o aplicativo para "
                            "funcionar com as alterações."));
}

TEST_F(TfrmConfigNFCeTest, SeriesEditRefusesAFourthCharacter) {
    auto f = abrir();
    f->edtSerie->setFocus();
    QTest::keyClicks(f->edtSerie, "1234");
    EXPECT_EQ(f->edtSerie->text(), "123");
}

TEST_F(TfrmConfigNFCeTest, ObservationLinesRoundTripWithoutBlanksOrRepeats) {
    escrever("[OUTRA]\nCHAVE=valor\n");
    auto f = abrir();
    f->memObs->setPlainText("a\n\nb\na\nTroca em 7 dias = ok\n;sem comentario\n[sem secao]\n100% algodao");
    f->cbxModeloTef->setCurrentText("SiTef");
    f->edtTefCodigoLoja->setText("00001234");
    f->GravarConfiguracao();
    EXPECT_THAT(ini().keys("OBS NFCE").size(), 6u);
    EXPECT_EQ(ini().readString("OUTRA", "CHAVE"), "valor");
    EXPECT_EQ(ini().readString("NFCE", "TEF CODIGO LOJA"), "00001234");

    EXPECT_THAT(
        ConfiguracaoNFCe::Carregar().ObservacoesFixas,
        ElementsAre("a", "b", "Troca em 7 dias = ok", ";sem comentario", "[sem secao]", "100% algodao"));
    auto outra = abrir();
    EXPECT_EQ(outra->memObs->toPlainText(),
              "a\nb\nTroca em 7 dias = ok\n;sem comentario\n[sem secao]\n100% algodao");
    EXPECT_EQ(outra->cbxModeloTef->currentText(), "SiTef");
    EXPECT_TRUE(ConfiguracaoNFCe::Carregar().TefAtivo());
}

TEST_F(TfrmConfigNFCeTest, CancelReloadsAndBothButtonsReturnToTheSale) {
    auto f = abrir();
    int voltas = 0;
    f->aoVoltarVenda = [&] { ++voltas; };
    f->chkDanfe57->setChecked(true);
    f->lblbtnCancela->click();
    EXPECT_FALSE(f->chkDanfe57->isChecked());
    f->chkDanfe57->setChecked(true);
    f->lblbtnGravar->click();
    EXPECT_TRUE(f->lblbtnGravar->isEnabled());
    EXPECT_EQ(voltas, 2);
    EXPECT_EQ(ini().readString("NFCE", "DANFE 57"), "S");
}

// QUORVEL_SCREEN_PNG=<folder> draws the form there for a reviewer.
TEST_F(TfrmConfigNFCeTest, DesenhaOFormulario) {
    const char* pastaPng = std::getenv("QUORVEL_SCREEN_PNG");
    if (pastaPng == nullptr || *pastaPng == '\0')
        GTEST_SKIP() << "set QUORVEL_SCREEN_PNG to a folder";
    escrever("[NFCE]\nSERIE=2\nMODELO BALANCA=balToledo\nDANFE 57=S\nMODELO TEF=Pay & Go\n"
             "[OBS NFCE]\nTrocas somente com a nota fiscal=\nObrigado pela preferência!=\n");
    auto f = abrir();
    // A shop in a state whose addresses the program does not carry.
    f->UFEmpresa = "BA";
    f->Homologacao = true;
    f->AtualizarAvisoServicos();
    f->resize(1000, 560);
    f->show();
    QTest::qWait(20);
    ASSERT_TRUE(f->grab().save(QDir(QString::fromLocal8Bit(pastaPng)).filePath("TfrmConfigNFCe.png"), "PNG"));
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST_F(TfrmConfigNFCeTest, AStateWithoutBuiltInAddressesIsToldHowToGiveAServicesFile) {
    auto f = abrir();
    EXPECT_FALSE(f->lblAvisoServicos->isVisibleTo(f.get())); // no company state given yet
    f->UFEmpresa = "BA";
    f->Homologacao = true;
    f->AtualizarAvisoServicos();
    EXPECT_TRUE(f->lblAvisoServicos->isVisibleTo(f.get()));
    const std::string aviso = f->lblAvisoServicos->text().toStdString();
    EXPECT_EQ(aviso.rfind("Os endereços da SEFAZ para a NFC-e de BA em homologação não vêm com o programa", 0), 0u)
        << aviso;
    EXPECT_NE(aviso.find("seção NFCe_BA_H"), std::string::npos);

    // The shop gives its file: the warning goes, and the file is kept.
    const auto arquivo = pasta.path() / "servicos-ba.ini";
    {
        std::ofstream s(arquivo);
        s << "[NFCe_BA_H]\n";
        for (const char* k : {"NfeStatusServico", "NfeAutorizacao", "NfeRetAutorizacao", "NfeConsultaProtocolo",
                              "NfeInutilizacao", "RecepcaoEvento"})
            s << k << "_4.00=https://nfce.exemplo.ba/" << k << "\n";
        s << "URL-QRCode=https://nfce.exemplo.ba/qrcode\nURL-ConsultaNFCe=https://nfce.exemplo.ba/consulta\n";
    }
    f->edtIniServicos->setText(QString::fromStdString(arquivo.string()));
    f->edtArquivoCA->setText(" /etc/quorvel/icp-brasil.pem ");
    f->AtualizarAvisoServicos();
    EXPECT_FALSE(f->lblAvisoServicos->isVisibleTo(f.get()));
    f->GravarConfiguracao();
    EXPECT_EQ(ini().readString("NFCE", "INI SERVICOS"), arquivo.string());
    EXPECT_EQ(ConfiguracaoNFCe::Carregar().IniServicos, arquivo.string());
    EXPECT_EQ(ini().readString("NFCE", "ARQUIVO CA"), "/etc/quorvel/icp-brasil.pem");
    EXPECT_EQ(ConfiguracaoNFCe::Carregar().ArquivoCA, "/etc/quorvel/icp-brasil.pem");

    f->UFEmpresa = "SP";
    f->edtIniServicos->clear();
    f->AtualizarAvisoServicos();
    EXPECT_FALSE(f->lblAvisoServicos->isVisibleTo(f.get()));
}

} // namespace
} // namespace qv
