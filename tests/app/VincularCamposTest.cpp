#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TfrmPadrao.h"
#include "data/catalog/DefBancoDados.h"
#include "data/classes/MemTableSetup.h"
#include "platform/dataset/Dataset.h"
#include "tests/app/QtApp.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

namespace qv {
namespace {

// Table 27 (usuario) has Boolean fields; table 7 String ones.
class VincularCamposTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::garantirAplicacao();
        form = std::make_unique<TfrmPadrao>(nullptr);
        form->FormCreate();
    }
    void TearDown() override { form->DesligarTabelas(); }
    void abrirTabela(Dataset& ds, int tabela) {
        std::vector<CatalogFieldSpec> campos;
        for (const DefCampo& c : DefBancoDados(tabela).ListaCampos())
            campos.push_back({c.NomeNaClasse, c.TipoCampo, c.TamanhoDado});
        definirCampos(campos, ds);
        ds.open();
        ds.append();
    }
    template <class W> W* novo(const char* nome) {
        auto* w = new W(form->lytPrincipal);
        w->setObjectName(nome);
        return w;
    }

    test::ScopedUserFolder pasta;
    test::MensagensRoteiro mensagens;
    std::unique_ptr<TfrmPadrao> form;
};

TEST_F(VincularCamposTest, EdtAntesDeCbxRotuloAceitoOutroTipoAvisado) {
    Dataset empresa;
    abrirTabela(empresa, 7);
    empresa.fieldByName("razaoSocial").setString("Loja");
    empresa.fieldByName("status").setString("Ativo");
    auto* edt = novo<QLineEdit>("EDTRAZAOSOCIAL");
    auto* cbx = novo<QComboBox>("cbxRazaoSocial");
    cbx->setEditable(true);
    auto* lbl = novo<QLabel>("lblNomeFantasia");
    lbl->setText("fixo");
    novo<QFrame>("edtCnpj");
    auto* chk = novo<QCheckBox>("chkStatus");
    form->bdsPadrao->setDataSet(&empresa);
    form->VincularCamposEdicao(7, QString(), form->bdsPadrao);
    EXPECT_EQ(edt->text(), "Loja");
    EXPECT_EQ(cbx->currentText(), "");
    EXPECT_EQ(lbl->text(), "fixo");
    EXPECT_EQ(form->cmdPadrao()->RetornarDefinicaoFuncao("cbxRazaoSocial"), nullptr);
    EXPECT_EQ(form->cmdPadrao()->RetornarDefinicaoFuncao("lblNomeFantasia"), nullptr);
    // A String field on a check box: shown, reported, never written.
    EXPECT_FALSE(chk->isChecked());
    EXPECT_EQ(mensagens->texts(),
              (std::vector<std::string>{"Msg Interna (uFrmPadrao) : 01 frmPadrao em VincularCamposEdicao "
                                        "tipo de campo não encontrado campo : Cnpj",
                                        "Msg Interna (ucmdPadrao) : em frmPadrao VIncularDBEdit : campo "
                                        "CheckBox nao definido como BOOLEAN : "
                                        "Status"}));
    empresa.fieldByName("status").setString("S");
    EXPECT_TRUE(chk->isChecked());
    chk->click();
    EXPECT_EQ(empresa.fieldByName("status").asString(), "S");
}

TEST_F(VincularCamposTest, CaixaDeMarcacaoBooleanaEscreveSoEditando) {
    Dataset usuario;
    abrirTabela(usuario, 27);
    usuario.post();
    const DefBancoDados cat(27);
    std::string nome;
    for (const DefCampo& c : cat.ListaCampos()) {
        if (c.TipoCampo == "Boolean") {
            nome = c.NomeNaClasse;
            break;
        }
    }
    ASSERT_FALSE(nome.empty());
    auto* chk = novo<QCheckBox>(("chk" + nome).c_str());
    form->bdsPadrao->setDataSet(&usuario);
    form->VincularCamposEdicao(27, QString(), form->bdsPadrao);
    ASSERT_NE(form->cmdPadrao()->RetornarDefinicaoFuncao(chk->objectName()), nullptr);
    chk->click(); // not editing: the field stays
    EXPECT_FALSE(
        usuario
            .fieldByName(form->cmdPadrao()->RetornarDefinicaoFuncao(chk->objectName())->Campo.toStdString())
            .asBoolean());
    form->AtivarDesativarFuncao(true);
    chk->setChecked(false);
    chk->click();
    EXPECT_EQ(usuario.state(), DatasetState::Edit);
    EXPECT_TRUE(
        usuario
            .fieldByName(form->cmdPadrao()->RetornarDefinicaoFuncao(chk->objectName())->Campo.toStdString())
            .asBoolean());
    EXPECT_TRUE(mensagens->texts().empty()) << mensagens->texts().front();
}

TEST_F(VincularCamposTest, DefinicaoAusenteNosManipuladores) {
    auto* cbx = novo<QComboBox>("cbxSolto");
    auto* edt = novo<QLineEdit>("edtSolto");
    edt->setText("11.111.111/1111-11");
    form->cmdPadrao()->cbxChange(cbx);
    form->cmdPadrao()->edtCnpjExit(edt);
    EXPECT_EQ(
        mensagens->texts(),
        (std::vector<std::string>{
            "Msg Interna (ucmdPadrao) : em ufrmPadrao cbxChange : erro definicao de TDefinicaoFuncao ",
            "CNPJ inválido! Verifique a digitação.",
            "Msg Interna (ucmdPadrao) : em ufrmPadrao edtCnpjExit : erro definicao de TDefinicaoFuncao "}));
}

TEST_F(VincularCamposTest, GradeComAsColunasDoCatalogo) {
    Dataset vendas;
    abrirTabela(vendas, 78);
    vendas.fieldByName("referencia").setInteger(5);
    vendas.post();
    form->bdsPadrao->setDataSet(&vendas);
    QTableView grade;
    form->definirGridPadraoTGrid(78, &grade, form->bdsPadrao);
    ASSERT_NE(grade.model(), nullptr);
    // A column without a header of its own is titled by its name in words.
    EXPECT_EQ(grade.model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Referência"));
    EXPECT_EQ(grade.model()->index(0, 0).data().toString(), "5");
    EXPECT_EQ(grade.columnWidth(0), 80);
    EXPECT_EQ(grade.model()->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Razão Social"));
    EXPECT_EQ(grade.columnWidth(3), 800);
}

} // namespace
} // namespace qv

#include "app/TListView.h"

namespace qv {
namespace {

TEST_F(VincularCamposTest, TabelaDeDuasLinhasENovoLayout) {
    Dataset registro;
    abrirTabela(registro, 18);
    registro.post();
    auto* lvw = new TListView(form->lytPrincipal);
    lvw->setObjectName("lvwListagem");
    QStringList objetos;
    for (const std::string& n : objetosListagemPadrao())
        objetos << QString::fromStdString(n);
    lvw->setObjetosAparencia(objetos);
    auto* cabecalho = new QWidget(form->lytPrincipal);
    cabecalho->resize(800, 30);
    form->bdsPadrao->setDataSet(&registro);
    form->definirGridPadrao(18, lvw, form->bdsPadrao, cabecalho, true, true, true, true);
    EXPECT_EQ(lvw->layoutAtual().AlturaItem, 60);
    EXPECT_GE(cabecalho->height(), 55);
    // Referencia is the first second-line field: at the left of line two.
    const ObjetoItem* ref = nullptr;
    for (const ObjetoItem& o : lvw->layoutAtual().Objetos) {
        if (o.Campo == "Referencia")
            ref = &o;
    }
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->X, 0);
    EXPECT_EQ(ref->Y, 30);
    bool rotuloDaSegundaLinha = false;
    for (QLabel* l : cabecalho->findChildren<QLabel*>()) {
        if (l->text() == QString::fromUtf8("Referência"))
            rotuloDaSegundaLinha = l->pos() == QPoint(10, 25);
    }
    EXPECT_TRUE(rotuloDaSegundaLinha);

    // A new layout hides the old labels and keeps the old "Seleção" box.
    const auto rotulosAntes = cabecalho->findChildren<QLabel*>();
    form->definirGridPadrao(18, lvw, form->bdsPadrao, cabecalho, true, true, true, true);
    for (QLabel* l : rotulosAntes)
        EXPECT_TRUE(l->isHidden());
    EXPECT_EQ(cabecalho->findChildren<QCheckBox*>().size(), 2);
    for (QCheckBox* c : cabecalho->findChildren<QCheckBox*>())
        EXPECT_FALSE(c->isHidden());
    EXPECT_EQ(form->RetornarCampoGrid("referencia", "lvwListagem"),
              form->RetornarCampoGrid("Referencia", "lvwListagem"));
}

// A table destroyed while still bound: the source lets go of it instead of
// reaching freed memory when it is unbound or destroyed.
TEST(TBindSourceVida, TabelaDestruidaAntesDaFonte) {
    test::garantirAplicacao();
    TBindSource fonte;
    int avisos = 0;
    QObject::connect(&fonte, &TBindSource::alterado, [&](int, int) { ++avisos; });
    {
        Dataset ds("t");
        fonte.setDataSet(&ds);
        EXPECT_EQ(fonte.DataSet(), &ds);
    }
    EXPECT_EQ(fonte.DataSet(), nullptr);
    EXPECT_FALSE(fonte.aberto());
    fonte.setDataSet(nullptr);
    EXPECT_EQ(avisos, 2);
}

} // namespace
} // namespace qv
