#include "app/TfrmPadrao.h"
#include "app/Controles.h"
#include "app/ServicosTela.h"
#include "data/common/Config.h"
#include "data/common/FuncoesApoio.h"
#include "tests/app/QtApp.h"
#include "tests/support/TempDir.h"
#include <QWidget>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace qv {

// A list-and-edit screen asks for its rights before the inherited creation.
class TfrmOrdem : public TfrmPadrao {
    Q_OBJECT
public:
    using TfrmPadrao::TfrmPadrao;
    std::vector<std::string> ordem;
    bool acessorioAoFim = true;

    void FormCreate() override {
        PermissaoAcesso("Banco", nullptr, 1, 1, "Banco/excluido=false&", true, true, true, false);
        ordem.push_back("PermissaoAcesso");
        TfrmPadrao::FormCreate();
        ordem.push_back("FormCreate");
        acessorioAoFim = cmdPadrao()->GetIsAcessorio();
        ExibirTitulo("Cadastro Cheque");
    }
};

namespace {

class TfrmPadraoTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::garantirAplicacao();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
        antes = *config();
        updateConfig([](TConfig& c) { c.RefUsuario = "15"; });
    }
    void TearDown() override {
        setServicosTela(nullptr);
        publishConfig(antes);
        TFuncoesApoio::setConnectionProbe(nullptr);
    }
    TConfig antes;
    std::shared_ptr<ServicosTelaRoteiro> servicos;
    test::MensagensRoteiro mensagens;
};

TEST_F(TfrmPadraoTest, ConstrutoresEFlags) {
    struct Caso {
        ModoCriacao modo;
        bool consulta;
        bool linkDireto;
    };
    const Caso casos[] = {
        {ModoCriacao::Create, false, true},
        {ModoCriacao::CreateConsulta, true, true},
        {ModoCriacao::CreateSemLinkDireto, false, false},
        {ModoCriacao::CreateSemLinkDiretoConsulta, true, false},
    };
    for (const Caso& c : casos) {
        std::unique_ptr<TfrmOrdem> f(CriarFormulario<TfrmOrdem>(nullptr, c.modo));
        EXPECT_EQ(f->cmdPadrao()->GetForcarSoConsulta(), c.consulta);
        EXPECT_EQ(f->cmdPadrao()->GetLinkDireto(), c.linkDireto);
        EXPECT_EQ(f->ordem, (std::vector<std::string>{"PermissaoAcesso", "FormCreate"}));
        EXPECT_EQ(f->cmdPadrao()->GetJanela(), "TfrmOrdem");
        // Consult only: the three options off whatever the screen asks; accessory panel off.
        EXPECT_EQ(f->cmdPadrao()->GetOpcaoVisualizar(), !c.consulta);
        EXPECT_EQ(f->cmdPadrao()->GetOpcaoEditar(), !c.consulta);
        EXPECT_EQ(f->cmdPadrao()->GetOpcaoExcluir(), !c.consulta);
        EXPECT_EQ(f->acessorioAoFim, !c.consulta);
        EXPECT_TRUE(f->criado());
    }
}

TEST_F(TfrmPadraoTest, PermissaoAcessoLeOsDireitosDoUsuario) {
    servicos->permissoes = [](const QString&, const QString&) {
        return TPermissoes{true, false, true, false};
    };
    std::unique_ptr<TfrmOrdem> f(CriarFormulario<TfrmOrdem>(nullptr, ModoCriacao::CreateConsulta));
    EXPECT_EQ(servicos->perguntasPermissao, QStringList{"Banco/15"});
    EXPECT_FALSE(f->cmdPadrao()->GetIsIncluir());
    EXPECT_TRUE(f->cmdPadrao()->GetIsAlterar());
    EXPECT_FALSE(f->cmdPadrao()->GetIsExcluir());
    EXPECT_EQ(f->cmdPadrao()->GetNomeTabela(), "Banco");
    EXPECT_EQ(f->cmdPadrao()->GetResourceBusca(), "Banco/excluido=false&");
    EXPECT_EQ(f->cmdPadrao()->GetDefDBTabelaPrincipal(), 1);
}

TEST_F(TfrmPadraoTest, SemLinhaDePermissaoTudoPermitido) {
    std::unique_ptr<TfrmOrdem> f(CriarFormulario<TfrmOrdem>(nullptr, ModoCriacao::Create));
    EXPECT_TRUE(f->cmdPadrao()->GetIsIncluir());
    EXPECT_TRUE(f->cmdPadrao()->GetIsAlterar());
    EXPECT_TRUE(f->cmdPadrao()->GetIsExcluir());
}

TEST_F(TfrmPadraoTest, TituloEscondidoAteExibirTitulo) {
    TfrmPadrao simples(nullptr);
    simples.FormCreate();
    EXPECT_TRUE(simples.rtgFrmPadraoTitulo->isHidden());
    std::unique_ptr<TfrmOrdem> f(CriarFormulario<TfrmOrdem>(nullptr, ModoCriacao::Create));
    EXPECT_FALSE(f->rtgFrmPadraoTitulo->isHidden());
    EXPECT_EQ(f->lblFrmPadraoTitulo->text(), "Cadastro Cheque");
    EXPECT_EQ(f->lblFrmPadraoTitulo->font().pointSize(), 20);
    EXPECT_EQ(f->rtgFrmPadraoTitulo->height(), 28);
    EXPECT_EQ(f->lytPrincipal->findChildren<QFrame*>().first(), f->rtgFrmPadraoTitulo);
    EXPECT_EQ(f->size(), QSize(1008, 674));
}

TEST(AjusteTamanhoJanela, Casos) {
    struct Caso {
        QRect principal;
        QSize form;
        QRect esperado;
    };
    const Caso casos[] = {
        {{0, 0, 1024, 700}, {1008, 720}, {100, 25, 824, 650}},
        {{0, 0, 1024, 700}, {500, 400}, {262, 150, 500, 400}},
        {{0, 0, 1000, 700}, {1008, 600}, {-4, 50, 1008, 600}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AjusteTamanhoJanela(c.principal, c.form), c.esperado);
}

TEST_F(TfrmPadraoTest, AoMostrarSeAjustaAJanelaPrincipal) {
    QWidget principal;
    principal.setGeometry(0, 0, 1024, 700);
    servicos->janelaPrincipal = &principal;
    TfrmPadrao f(nullptr);
    f.FormCreate();
    f.resize(500, 400);
    f.show();
    EXPECT_EQ(f.geometry(), QRect(262, 150, 500, 400));
}

TEST(TratarStringFiltro, Casos) {
    EXPECT_EQ(TfrmPadrao::TratarStringFiltro("Caixa/Banco & Cia"), "Caixa!@Banco !~ Cia");
    EXPECT_EQ(TfrmPadrao::TratarStringFiltro("Sem escapes"), "Sem escapes");
    EXPECT_EQ(TfrmPadrao::TratarStringFiltro("a!@b"), "a!@b");
}

TEST_F(TfrmPadraoTest, HabilitarCamposEdicaoDeixaReferenciaEDataCadastroDesabilitadas) {
    TfrmPadrao f(nullptr);
    f.FormCreate();
    auto* desc = new QLineEdit(f.lytPrincipal);
    desc->setObjectName("edtDescricao");
    auto* ref = new QLineEdit(f.lytPrincipal);
    ref->setObjectName("edtReferencia");
    auto* data = new TDateEdit(f.lytPrincipal);
    data->setObjectName("edtDataCadastro");
    f.HabilitarCamposEdicao(false);
    EXPECT_TRUE(desc->isEnabled());
    EXPECT_FALSE(ref->isEnabled());
    EXPECT_FALSE(data->isEnabled());
    f.HabilitarCamposEdicao(true);
    EXPECT_FALSE(desc->isEnabled());
}

TEST_F(TfrmPadraoTest, ValidaCamposTagParaNoPrimeiroNaOrdemDosComponentes) {
    TfrmPadrao f(nullptr);
    f.FormCreate();
    auto* opcional = new QLineEdit(f.lytPrincipal);
    SetHint(opcional, "Apelido");
    auto* desc = new QLineEdit(f.lytPrincipal);
    SetTag(desc, 1);
    SetHint(desc, "Descrição");
    auto* agencia = new QLineEdit(f.lytPrincipal);
    SetTag(agencia, 1);
    SetHint(agencia, "Agência");
    f.show();
    EXPECT_FALSE(f.ValidaCamposTag());
    EXPECT_EQ(mensagens->texts(),
              std::vector<std::string>{"Campo \"Descrição\" é obrigatório e deve ser preenchido."});
    EXPECT_EQ(mensagens->shown()[0].kind, DialogKind::Warning);
    EXPECT_EQ(desc->placeholderText(), "Campo Obrigatório");
    EXPECT_EQ(QApplication::focusWidget() == desc || f.focusWidget() == desc, true);

    mensagens->clear();
    desc->setText("Caixa");
    EXPECT_FALSE(f.ValidaCamposTag());
    EXPECT_EQ(mensagens->texts(),
              std::vector<std::string>{"Campo \"Agência\" é obrigatório e deve ser preenchido."});
    agencia->setText("  1 ");
    mensagens->clear();
    EXPECT_TRUE(f.ValidaCamposTag());
    EXPECT_TRUE(mensagens->texts().empty());
}

TEST_F(TfrmPadraoTest, ValidaCamposTagDatasCombosEMemos) {
    TfrmPadrao f(nullptr);
    f.FormCreate();
    auto* semTag = new TDateEdit(f.lytPrincipal);
    auto* data = new TDateEdit(f.lytPrincipal);
    SetTag(data, 1);
    SetHint(data, "Vencimento");
    auto* cbx = new QComboBox(f.lytPrincipal);
    cbx->setEditable(true);
    SetTag(cbx, 1);
    SetHint(cbx, "Status");
    auto* memo = new QPlainTextEdit(f.lytPrincipal);
    SetTag(memo, 1);
    SetHint(memo, "Obs");
    EXPECT_EQ(semTag->displayText(), "__/__/____");
    EXPECT_FALSE(f.ValidaCamposTag());
    EXPECT_EQ(mensagens->texts().back(), "Campo \"Vencimento\" é obrigatório e deve ser preenchido.");
    data->setText("01/02/2026");
    EXPECT_FALSE(f.ValidaCamposTag());
    EXPECT_EQ(mensagens->texts().back(), "Campo \"Status\" é obrigatório e deve ser selecionado.");
    cbx->setEditText("Ativo");
    EXPECT_FALSE(f.ValidaCamposTag());
    EXPECT_EQ(mensagens->texts().back(), "Campo \"Obs\" é obrigatório e deve ser preenchido.");
    memo->setPlainText("x");
    EXPECT_TRUE(f.ValidaCamposTag());
}

TEST_F(TfrmPadraoTest, ComponentesSeguemOLytPrincipalReHospedado) {
    TfrmPadrao f(nullptr);
    f.FormCreate();
    auto* edt = new QLineEdit(f.lytPrincipal);
    edt->setObjectName("edtNome");
    QWidget host;
    auto* l = new QVBoxLayout(&host);
    l->addWidget(f.lytPrincipal);
    EXPECT_EQ(f.Componente("EDTNOME"), edt);
    f.HabilitarCamposEdicao(true);
    EXPECT_FALSE(edt->isEnabled());
    f.lytPrincipal->setParent(f.pnlForm); // give it back before the host goes
}

TEST_F(TfrmPadraoTest, VerificarComunicacaoMostraOErroESegue) {
    TfrmPadrao f(nullptr);
    test::ScopedUserFolder pasta;
    TFuncoesApoio::setConnectionProbe([](const std::string&) { return false; });
    f.VerificarComunicacao();
    EXPECT_EQ(mensagens->texts(),
              std::vector<std::string>{"Opa!! não consigo acessar a internet. : Sem acesso a Internet!"});
    EXPECT_EQ(mensagens->shown()[0].kind, DialogKind::Error);
}

} // namespace
} // namespace qv

#include "TfrmPadraoTest.moc"

namespace qv {
namespace {

TEST_F(TfrmPadraoTest, ValidaCamposTagCompOlhaSoOsFilhosEOsDocumentos) {
    TfrmPadrao f(nullptr);
    f.FormCreate();
    auto* fora = new QLineEdit(f.lytPrincipal);
    SetTag(fora, 1);
    auto* painel = new QWidget(f.lytPrincipal);
    auto* cnpj = new QLineEdit(painel);
    SetHint(cnpj, "CNPJ");
    auto* lista = new QComboBox(painel);
    lista->addItems({"A", "B"});
    lista->setCurrentIndex(-1);
    SetTag(lista, 1);
    SetHint(lista, "Tipo");
    cnpj->setText("11.222.333/0001-82");
    EXPECT_FALSE(f.ValidaCamposTagComp(painel));
    EXPECT_EQ(mensagens->texts(), std::vector<std::string>{"CNPJ inválido! Verifique a digitação."});
    cnpj->setText("11.222.333/0001-81");
    mensagens->clear();
    EXPECT_FALSE(f.ValidaCamposTagComp(painel));
    EXPECT_EQ(mensagens->texts(),
              std::vector<std::string>{"Campo \"Tipo\" é obrigatório e deve ser selecionado."});
    lista->setCurrentIndex(0);
    EXPECT_TRUE(f.ValidaCamposTagComp(painel)); // the empty edit outside the panel is not looked at
}

} // namespace
} // namespace qv
