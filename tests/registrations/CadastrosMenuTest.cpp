#include "app/TfrmPrincipal.h"
#include "registrations/CadastrosDesktop.h"
#include "registrations/TfrmCadastrosAuxiliares.h"
#include "tests/registrations/CadastrosTeste.h"
#include "ui_TfrmCadastrosAuxiliares.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

namespace qv::test {
namespace {

class CadastrosMenuTest : public CadastrosTeste {};

// The side menu reaches every registration: Bancos and Vendedor by their own
// entries, the rest through Cadastros; each opens in the main window.
TEST_F(CadastrosMenuTest, MenuLateralLevaACadaCadastro) {
    TfrmPrincipal janela("QV");
    RegistrarCadastros(janela, "QV");
    janela.resize(1280, 800);
    for (const auto& [menu, classe] : {std::pair{"Banco", "qv::TfrmBanco"}, {"Vendedor", "qv::TfrmVendedor"}}) {
        janela.AbrirMenu(menu);
        ASSERT_NE(janela.fActiveForm, nullptr) << menu;
        EXPECT_STREQ(janela.fActiveForm->metaObject()->className(), classe);
    }
    janela.AbrirMenu("Cadastros");
    auto* hub = qobject_cast<TfrmCadastrosAuxiliares*>(janela.fActiveForm);
    ASSERT_NE(hub, nullptr);
    hub->AplicarPermissoes();
    for (const TfrmCadastrosAuxiliares::Entrada& e : hub->Entradas()) {
        if (e.classe.isEmpty())
            continue;
        SCOPED_TRACE(e.classe.toStdString());
        EXPECT_FALSE(e.botao->isHidden()) << "the administrator may use it";
        e.botao->click();
        ASSERT_NE(janela.fActiveForm, nullptr);
        EXPECT_EQ(QString::fromLatin1(janela.fActiveForm->metaObject()->className()), "qv::" + e.classe);
        janela.AbrirMenu("Cadastros");
    }
    // The cart asks for its customer first.
    servicos->textos << std::optional<QString>(QStringLiteral("123.456.789-09"));
    hub->Controles().btnCarrinho->click();
    ASSERT_EQ(servicos->modais.size(), 1);
    EXPECT_EQ(servicos->modais.front()->windowTitle(), "Carrinho de Compra");

    if (const char* pastaPng = std::getenv("QUORVEL_SCREEN_PNG"); pastaPng && *pastaPng) {
        janela.AbrirMenu("Cadastros");
        janela.show();
        QTest::qWait(50);
        ASSERT_TRUE(janela.grab().save(QDir(QString::fromLocal8Bit(pastaPng)).filePath("TfrmPrincipal_cadastros.png"),
                                       "PNG"));
    }
    EXPECT_TRUE(textos().empty());
}

} // namespace
} // namespace qv::test
