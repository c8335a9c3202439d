// The cash register screen against the stand-in: opening, the figures of an
// open register, closing with its questions, and another user's register.

#include "operations/screens/TfrmFechamentoCaixa.h"

#include "data/common/Config.h"
#include "operations/TDmFechamentoCaixa.h"
#include "platform/dataset/Dataset.h"
#include "tests/app/TelaServidorTeste.h"
#include "ui_TfrmFechamentoCaixa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

namespace qv::test {
namespace {

class TfrmFechamentoCaixaTest : public TelaServidorTeste<TfrmFechamentoCaixa> {
protected:
    void SetUp() override {
        TelaServidorTeste::SetUp();
        criarUsuario(ana, "bia@loja.com.br", "balcao12");
        publicar(ana, true);
    }
    void publicar(const Sessao& s, bool administrador) {
        s.publicar();
        updateConfig([administrador](TConfig& c) { c.Administrador = administrador; });
    }
    TfrmFechamentoCaixa& abrir(const char* caixa = "1") {
        form.reset(CriarFormulario<TfrmFechamentoCaixa>(nullptr, ModoCriacao::Create));
        form->ui().edtNumeroCaixa->setText(QString::fromUtf8(caixa));
        form->ImprimirFechamento = [this](const Dataset& linhas) { impressos.push_back(linhas.recordCount()); };
        form->DepoisbtnBuscarClick();
        return *form;
    }
    // A payment row of a record of register "1", straight into the store.
    void registro(const char* tipo, double valor) {
        service->stores()
            .open(ana.refCliente)
            .insert(*service->registry().byTable("registro"),
                    nlohmann::json{{"tipoRegistro", tipo}, {"valor", valor}, {"caixa_NFCe", "1"}}.dump(), 0, {},
                    service->now());
    }
    std::string estado() { return form->ui().lblCaixa->text().toStdString(); }
    bool visivel(QWidget* w) { return !w->isHidden(); }
    std::vector<int> impressos;
};

TEST_F(TfrmFechamentoCaixaTest, ARegisterOpenedHereShowsItsFiguresUntilItIsClosed) {
    auto& f = abrir();
    auto& u = f.ui();
    EXPECT_EQ(estado(), "CAIXA FECHADO");
    EXPECT_TRUE(visivel(u.btnAbrirCaixa));
    EXPECT_FALSE(visivel(u.btnFecharCaixa));
    EXPECT_FALSE(visivel(u.lblTotal));

    u.btnAbrirCaixa->click();
    EXPECT_EQ(estado(), "CAIXA ABERTO");
    EXPECT_FALSE(visivel(u.btnAbrirCaixa));
    EXPECT_TRUE(visivel(u.btnFecharCaixa));
    EXPECT_TRUE(visivel(u.btnAtualizarValores));

    // Paid more than received: a negative balance, in brown.
    registro("C", 100.0);
    registro("D", 130.0);
    u.btnAtualizarValores->click();
    EXPECT_EQ(u.lblRecebido->text().toStdString(), "100,00");
    EXPECT_EQ(u.lblPago->text().toStdString(), "130,00");
    EXPECT_EQ(u.lblTotal->text().toStdString(), "-30,00");
    EXPECT_EQ(u.lblTotal->property("cor").toString().toStdString(), "brown");
    registro("C", 30.0);
    u.btnAtualizarValores->click();
    EXPECT_EQ(u.lblTotal->property("cor").toString().toStdString(), "cornflowerblue");

    // Declining the question changes nothing.
    responder(DialogResult::No);
    u.btnFecharCaixa->click();
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente fechar o caixa?"});
    EXPECT_EQ(estado(), "CAIXA ABERTO");

    responder(DialogResult::Yes);
    responder(DialogResult::Yes);
    u.btnFecharCaixa->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente fechar o caixa?",
                                                  "Deseja imprimir o fechamento de caixa?"}));
    EXPECT_EQ(impressos, std::vector<int>{2}); // the register's two kinds of rows
    EXPECT_EQ(estado(), "CAIXA FECHADO");
    EXPECT_TRUE(visivel(u.btnAbrirCaixa));
    // The back end keeps it closed: a new screen finds it so.
    abrir();
    EXPECT_EQ(estado(), "CAIXA FECHADO");
}

TEST_F(TfrmFechamentoCaixaTest, AnotherUsersRegisterIsViewedButNeitherOpenedNorClosed) {
    Sessao bia = entrar("bia@loja.com.br", "balcao12");
    publicar(bia, false);
    ASSERT_TRUE(TDmFechamentoCaixa().AbrirCaixa(bia.usuarioRef, "1"));
    publicar(ana, true);

    auto& f = abrir();
    auto& u = f.ui();
    ASSERT_EQ(u.cbxSelecionarUsuario->count(), 2);
    EXPECT_EQ(u.cbxSelecionarUsuario->currentText().toStdString(), std::to_string(ana.usuarioRef) + " - ana@loja.com.br");
    u.cbxSelecionarUsuario->setCurrentText(QString::fromStdString(std::to_string(bia.usuarioRef) + " - bia@loja.com.br"));
    u.btnSelecionarUsuario->click();
    EXPECT_EQ(estado(), "CAIXA ABERTO");
    EXPECT_TRUE(visivel(u.lblTotal));
    EXPECT_FALSE(visivel(u.btnAbrirCaixa));
    EXPECT_FALSE(visivel(u.btnFecharCaixa));
    EXPECT_TRUE(visivel(u.btnAtualizarValores));

    // Bia is no administrator: no user choice, and Ana's register is not hers to read.
    publicar(bia, false);
    auto& g = abrir();
    EXPECT_FALSE(visivel(g.ui().cbxSelecionarUsuario));
    EXPECT_EQ(estado(), "CAIXA ABERTO"); // her own
    TDmFechamentoCaixa dm;
    EXPECT_FALSE(dm.Buscar(FiltroCaixaAberto(ana.usuarioRef, "1")) && dm.VerificaCaixaAberto(ana.usuarioRef, "1"));
}

} // namespace
} // namespace qv::test
