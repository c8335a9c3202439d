#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

#include "platform/InstanciaUnica.h"
#include "platform/UserFolder.h"
#include "pos/TfrmPrincipalNFCe.h"
#include "tests/pos/CheckoutTeste.h"
#include "ui_TfrmPrincipalNFCe.h"

namespace qv {
namespace {

// The main window hosting the checkout, as the program wires them.
class PrincipalNFCeTest : public teste::CheckoutTeste {
protected:
    void abrirJanela() {
        janela = std::make_unique<TfrmPrincipalNFCe>();
        janela->duracaoAnimacaoMenu = std::chrono::milliseconds(0);
        janela->RegistrarFormulario("TfrmNFCe", [this](QWidget* dono) {
            return CriarFormulario<TfrmNFCe>(dono, ModoCriacao::Create, dependencias());
        });
        janela->RegistrarFormulario("TfrmConfigNFCe", [](QWidget* dono) {
            auto* w = new QWidget(dono);
            auto* l = new QWidget(w);
            l->setObjectName("lytPrincipal");
            return w;
        });
        janela->resize(1366, 768);
        janela->show();
        janela->btnMenuVendaClick();
        QApplication::processEvents();
        checkout = janela->Checkout();
        ASSERT_NE(checkout, nullptr);
    }
    void TearDown() override {
        janela.reset();
        CheckoutTeste::TearDown();
    }
    std::unique_ptr<TfrmPrincipalNFCe> janela;
    TfrmNFCe* checkout = nullptr;
};

TEST_F(PrincipalNFCeTest, ASecondCopyOnTheSameDesktopIsRefused) {
    InstanciaUnica primeira(userFolder(), "QuorvelNFCe");
    ASSERT_TRUE(primeira.Primeira());
    std::unique_ptr<InstanciaUnica> trava;
    EXPECT_FALSE(VerificarInstanciaUnica(trava));
    EXPECT_EQ(textos(), std::vector<std::string>{"Quorvel NFCe já se encontra ativo.\rVerifique os programas abertos "
                                                 "nesta área de trabalho.\rExecução abortada."});
}

TEST_F(PrincipalNFCeTest, KeysReleasedAnywhereInTheWindowReachTheCheckout) {
    qApp->removeEventFilter(&encaminhar); // the window's own forwarding only
    abrirJanela();
    EXPECT_EQ(janela->fActiveForm, checkout);
    EXPECT_FALSE(checkout->AbaVenda()) << "the checkout opens on its cash tab";
    QTest::keyClick(janela->ui().btnMenuSair, Qt::Key_Return);
    EXPECT_TRUE(checkout->AbaVenda());
    // Esc on the sale tab during a sale: the window refuses to close.
    QTest::keyClick(checkout->ui().edtVendaEdit, '7');
    QTest::keyClick(checkout->ui().edtVendaEdit, '8');
    QTest::keyClick(checkout->ui().edtVendaEdit, '9');
    QTest::keyClick(checkout->ui().edtVendaEdit, Qt::Key_Return);
    ASSERT_EQ(checkout->Venda().Estado(), EstadoVenda::EmAndamento);
    textos();
    QTest::keyClick(checkout->ui().edtVendaEdit, Qt::Key_Escape);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(textos(),
              std::vector<std::string>{"Não é permitido fechar o sistema quando tiver venda sendo realizada."});
    // Without a sale the closing asks first; "Não" keeps the window.
    checkout->Zerar();
    ambiente->mensagens().answerNext(DialogResult::No);
    QTest::keyClick(checkout->ui().edtVendaEdit, Qt::Key_Escape);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente fechar o sistema?"});
}

TEST_F(PrincipalNFCeTest, TheSettingsNeedASupervisorAndCancellingShowsTheCashTab) {
    usuarios->porRef["5"] = {"OPERADOR", ""};
    usuarioLogado = "5";
    abrirJanela();
    janela->btnMenuConfiguracaoClick();
    EXPECT_TRUE(checkout->PainelVisivel(PainelCheckout::LiberarUsuario));
    EXPECT_EQ(janela->fActiveForm, checkout);
    checkout->Venda().Teclas.isMensagemAtiva = false;
    soltar(checkout->ui().edtUsuarioMaster, Qt::Key_Escape);
    EXPECT_FALSE(checkout->AbaVenda());
    EXPECT_TRUE(checkout->PainelVisivel(PainelCheckout::Caixa));

    // A supervisor goes straight to the settings.
    usuarioLogado = "1";
    janela->btnMenuConfiguracaoClick();
    EXPECT_NE(janela->fActiveForm, checkout);
    EXPECT_EQ(janela->fActiveForm->property("classeModulo").toString(), "TfrmConfigNFCe");
}

} // namespace
} // namespace qv
