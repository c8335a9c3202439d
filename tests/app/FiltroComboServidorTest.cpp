#include "app/TcmdPadrao.h"
#include "app/TfrmPadrao.h"
#include "data/base/TDmBase.h"
#include "tests/app/QtApp.h"
#include "tests/data/connection/ServidorTeste.h"

#include <nlohmann/json.hpp>

#include <QComboBox>

#include <memory>

namespace qv::test {
namespace {

// A search combo of a screen gets the options the back end keeps for its
// filter function.
class FiltroComboServidorTest : public ServidorTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        ServidorTeste::SetUp();
        auto& store = service->stores().open(ana.refCliente);
        for (const char* uf : {"SC", "PR", "RS"}) {
            nlohmann::json doc = {{"funcao", "UF"}, {"restricao", ""}, {"opcao", uf}};
            store.insert(*service->registry().byTable("OpcaoFiltro"), doc.dump(), 0, {}, service->now());
        }
        form = std::make_unique<TfrmPadrao>(nullptr);
        form->FormCreate();
    }
    void TearDown() override {
        form.reset();
        ServidorTeste::TearDown();
    }
    std::unique_ptr<TfrmPadrao> form;
};

TEST_F(FiltroComboServidorTest, OsDoisCaminhosPreenchemOComboComAsOpcoesDoServidor) {
    TDmBase dm;
    QComboBox pelaTela;
    pelaTela.setEditable(true);
    form->PreencherFiltroCombo(&dm, "UF", &pelaTela);
    ASSERT_TRUE(ambiente->esperar([&] { return pelaTela.count() > 0; }));
    EXPECT_EQ(pelaTela.count(), 3);
    EXPECT_EQ(pelaTela.itemText(0), "SC");
    EXPECT_EQ(pelaTela.itemText(2), "RS");
    EXPECT_EQ(pelaTela.currentIndex(), 0);
    EXPECT_EQ(pelaTela.currentText(), "SC");
    EXPECT_EQ(transporte->caminhos().back(),
              "GET funcaoOpcaoFiltro/funcaoopcao=UF&databasecliente=" + std::to_string(ana.refCliente));

    QComboBox peloControlador;
    form->cmdPadrao()->PreencherCbxFiltro(&dm, "UF", &peloControlador);
    ASSERT_TRUE(ambiente->esperar([&] { return peloControlador.count() > 0; }));
    EXPECT_EQ(peloControlador.count(), 3);
}

TEST_F(FiltroComboServidorTest, SemOpcoesOComboFicaComoEstava) {
    TDmBase dm;
    QComboBox cbx;
    cbx.addItem("Anterior");
    form->PreencherFiltroCombo(&dm, "Nenhuma", &cbx);
    ambiente->concluirTudo();
    EXPECT_EQ(cbx.count(), 1);
    EXPECT_EQ(cbx.itemText(0), "Anterior");
}

TEST_F(FiltroComboServidorTest, ComboFechadoAntesDaRespostaNaoEhTocado) {
    TDmBase dm;
    auto cbx = std::make_unique<QComboBox>();
    form->PreencherFiltroCombo(&dm, "UF", cbx.get());
    cbx.reset();
    ambiente->concluirTudo();
    SUCCEED();
}

} // namespace
} // namespace qv::test
