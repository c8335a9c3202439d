// The integration registration against the stand-in back end and the
// platform stand-in: made from a template, settings typed or picked, saved
// and saved again, and the integration's log.

#include "operations/screens/TfrmIntegracao.h"

#include "app/TListView.h"
#include "data/modules/DmIntegracao.h"
#include "tests/app/TelaServidorTeste.h"
#include "tests/standins/integracao/IntegracaoStandIn.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

namespace qv::test {
namespace {

class TfrmIntegracaoTest : public TelaServidorTeste<TfrmIntegracao> {
protected:
    void SetUp() override {
        TelaServidorTeste::SetUp();
        plataformas = std::make_unique<IntegracaoStandIn>(pastaPlataformas.path());
        setenv("QUORVEL_INTEGRACAO", plataformas->host().c_str(), 1);
        setenv("QUORVEL_INTEGRACAO_CA", plataformas->caPem().c_str(), 1);
        ana.publicar();
        servicos->aoExecutarModal = [this](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "TfrmIntegracaoLog")
                desenhar(d, "integracao-log");
        };
    }
    void TearDown() override {
        form.reset();
        unsetenv("QUORVEL_INTEGRACAO");
        unsetenv("QUORVEL_INTEGRACAO_CA");
        plataformas.reset();
        TelaServidorTeste::TearDown();
    }
    void desenhar(QWidget* w, const std::string& nome) {
        const char* d = std::getenv("QUORVEL_PNG_DIR");
        const std::filesystem::path pasta = d && *d ? std::filesystem::path(d) : dir.path();
        w->show();
        QApplication::processEvents();
        ASSERT_TRUE(w->grab().save(QString::fromStdString((pasta / (nome + ".png")).string())));
    }
    std::vector<std::pair<std::string, std::string>> dadosSalvos(int ref) {
        TDmIntegracao dm;
        std::vector<std::pair<std::string, std::string>> out;
        if (!dm.BuscarDados("integracao_ref=" + std::to_string(ref)))
            return out;
        Dataset& t = dm.memTable(2);
        for (t.first(); !t.eof(); t.next())
            out.emplace_back(t.fieldByName("Variavel").asString(), t.fieldByName("Valor").asString());
        return out;
    }

    TempDir pastaPlataformas;
    std::unique_ptr<IntegracaoStandIn> plataformas;
};

TEST_F(TfrmIntegracaoTest, ATemplateGivesItsSettingsDigitsOnlyForIntegersAndAPickedValueForLists) {
    auto& f = abrirTela(ModoCriacao::Create);
    f.btnInserirClick(f.btnInserir);
    ASSERT_TRUE(f.isEmInsersao);
    EXPECT_FALSE(f.rtgBase->isHidden());
    EXPECT_FALSE(f.btnGravar->isEnabled()) << "no save while the templates are open";
    ASSERT_EQ(f.lvwBase->count(), 2);
    f.lvwBase->setCurrentRow(0); // IFOOD
    f.lblbtnBaseComandosOKClick();
    EXPECT_TRUE(f.btnGravar->isEnabled());
    EXPECT_EQ(f.edtNome->text(), "IFOOD");
    ASSERT_EQ(f.lvwIntegracaoDados->count(), 4);

    f.lvwIntegracaoDados->setCurrentRow(0);
    f.edtDadosValor->setText("loja");
    f.edtDadosValorEdited();
    f.lvwIntegracaoDados->setCurrentRow(1);
    f.edtDadosValor->setText("segredo");
    f.edtDadosValorEdited();
    f.lvwIntegracaoDados->setCurrentRow(3); // TempoPreparo, INTEIRO
    EXPECT_TRUE(f.edtDadosValor->isEnabled());
    f.edtDadosValor->setText("2a0 min");
    f.edtDadosValorEdited();
    EXPECT_EQ(f.edtDadosValor->text(), "20");
    f.lvwIntegracaoDados->setCurrentRow(2); // MerchantId, a listed value
    EXPECT_FALSE(f.edtDadosValor->isEnabled());
    EXPECT_FALSE(f.btnOpcao->isHidden());
    desenhar(&f, "integracao-cadastro");

    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    ASSERT_FALSE(f.isEmInsersao) << ::testing::PrintToString(textos());
    int ref = 0;
    {
        TDmIntegracao dm;
        ASSERT_TRUE(dm.Buscar(""));
        dm.memTable(1).last();
        ref = dm.memTable(1).fieldByName("Referencia").asInteger();
    }
    ASSERT_GT(ref, 0);
    EXPECT_EQ(dadosSalvos(ref), (std::vector<std::pair<std::string, std::string>>{
                                    {"ClientId", "loja"}, {"ClientSecret", "segredo"}, {"MerchantId", ""},
                                    {"TempoPreparo", "20"}}));

    // Altered: the value list of the platform, and saved again as updates.
    f.btnBuscarNovoClick(nullptr);
    f.lvwListagem->setItemIndex(0);
    f.btnAlterarClick(f.btnAlterar);
    ASSERT_TRUE(f.isEmEdicao);
    f.lvwIntegracaoDados->setCurrentRow(2);
    f.lblbtnOpcaoClick();
    ASSERT_TRUE(ambiente->esperar([&] {
        QApplication::processEvents();
        return !f.rtgOpcao->isHidden();
    }));
    EXPECT_FALSE(f.btnGravar->isEnabled());
    ASSERT_EQ(f.lvwOpcao->count(), 2);
    f.lvwOpcao->setCurrentRow(1);
    f.lblrtgOpcaoOKClick();
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    ASSERT_FALSE(f.isEmEdicao);
    const auto salvos = dadosSalvos(ref);
    ASSERT_EQ(salvos.size(), 4u) << "updated, not inserted again";
    EXPECT_EQ(salvos[2].second, "1002");

    // The log of the integration: the option list call was logged.
    f.lblbtnLogIntegracaoClick();
    ASSERT_NE(f.frmIntegracaoLog(), nullptr);
    EXPECT_GE(f.frmIntegracaoLog()->lvwListagemLog->count(), 1);
    EXPECT_EQ(f.frmIntegracaoLog()->lblLogIntegracaoTitulo->text(), "* Log Integracao : IFOOD - MarketPlace");
}

} // namespace
} // namespace qv::test
