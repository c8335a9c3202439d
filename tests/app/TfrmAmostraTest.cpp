#include "tests/app/TfrmAmostra.h"
#include "app/Controles.h"
#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/common/Config.h"
#include "tests/app/QtApp.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

class TfrmAmostraTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::garantirAplicacao();
        setServicosTela(std::make_shared<ServicosTelaRoteiro>());
    }
    void TearDown() override {
        form.reset();
        setServicosTela(nullptr);
    }
    // Creates the screen, fills its tables and binds its edit page.
    TfrmAmostra& abrir(ModoCriacao modo = ModoCriacao::Create, int vendas = 5) {
        form.reset(CriarFormulario<TfrmAmostra>(nullptr, modo));
        preencherAmostra(*form, vendas);
        form->VincularTabelas();
        form->resize(1008, 674);
        return *form;
    }
    void editar() {
        form->empresa.edit();
        form->AtivarDesativarFuncao(true);
    }
    std::string campo(const char* nome) { return form->empresa.fieldByName(nome).asString(); }

    test::ScopedUserFolder pasta; // no Tabela.ini: catalog widths
    test::MensagensRoteiro mensagens;
    std::unique_ptr<TfrmAmostra> form;
};

TEST_F(TfrmAmostraTest, CamposLigadosPeloNome) {
    TfrmAmostra& f = abrir();
    EXPECT_EQ(f.edtRazaoSocial->text(), "Mercado Boa Vista Ltda");
    EXPECT_EQ(f.edtNomeFantasia->text(), "Boa Vista");
    EXPECT_EQ(f.edtReferencia->text(), "42");
    EXPECT_EQ(f.edtLimiteCredito->text(), "1.500,00") << "money in its Brazilian form";
    EXPECT_EQ(f.edtDataCadastro->text(), "14/03/2026");
    EXPECT_EQ(f.edtDataNascimento->displayText(), "__/__/____");
    EXPECT_EQ(f.cbxStatus->currentText(), "Ativo");
    // The address table is bound with its infix, the main table without.
    EXPECT_EQ(f.edtEnderecoCep->text(), "88000-000");
    const TDefinicaoFuncao* d = f.cmdPadrao()->RetornarDefinicaoFuncao("edtEnderecoCep");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Campo, "cep");
    EXPECT_EQ(d->bds, f.bdsPadraoAux);
    EXPECT_FALSE(d->ativo);
    EXPECT_TRUE(mensagens->texts().empty()) << mensagens->texts().front();

    // Moving the table shows the other record.
    f.empresa.append();
    f.empresa.fieldByName("razaoSocial").setString("Outra");
    EXPECT_EQ(f.edtRazaoSocial->text(), "Outra");
    f.empresa.cancel();
    EXPECT_EQ(f.edtRazaoSocial->text(), "Mercado Boa Vista Ltda");
}

TEST_F(TfrmAmostraTest, OqueSeDigitaVaiParaOCampoNaConfirmacao) {
    TfrmAmostra& f = abrir();
    editar();
    f.edtNomeFantasia->setText("Boa Vista Centro");
    f.edtDataNascimento->setText("05/06/1990");
    f.edtObs->setPlainText("cliente antigo");
    EXPECT_EQ(campo("nomeFantasia"), "Boa Vista"); // not while typing
    for (QWidget* w : std::initializer_list<QWidget*>{f.edtNomeFantasia, f.edtDataNascimento, f.edtObs}) {
        f.cmdPadrao()->ConfirmarEdicao(w);
    }
    EXPECT_EQ(campo("nomeFantasia"), "Boa Vista Centro");
    EXPECT_EQ(f.empresa.fieldByName("dataNascimento").asDateTime(), *DateTime::fromDate(1990, 6, 5));
    EXPECT_EQ(campo("obs"), "cliente antigo");
}

TEST_F(TfrmAmostraTest, ConfirmacaoDoCampoComFocoAntesDeGravar) {
    TfrmAmostra& f = abrir();
    editar();
    f.show();
    QApplication::setActiveWindow(&f);
    f.edtNomeFantasia->setFocus();
    f.edtNomeFantasia->setText("Boa Vista II");
    f.ConfirmarEdicaoPendente();
    EXPECT_EQ(campo("nomeFantasia"), "Boa Vista II");
}

TEST_F(TfrmAmostraTest, MascarasAgemEnquantoSeDigita) {
    TfrmAmostra& f = abrir();
    struct Caso {
        QLineEdit* edt;
        const char* digitado;
        const char* mostrado;
    };
    const Caso casos[] = {
        {f.edtCnpj, "11222333000181", "11.222.333/0001-81"},
        {f.edtCpf, "52998224725", "529.982.247-25"},
        {f.edtEnderecoCep, "88010400", "88010-400"},
        {f.edtEnderecoTelefone, "4833334444", "(48)3333-4444"},
    };
    for (const Caso& c : casos) {
        c.edt->clear();
        QTest::keyClicks(c.edt, c.digitado);
        EXPECT_EQ(c.edt->text(), c.mostrado) << c.edt->objectName().toStdString();
        EXPECT_EQ(c.edt->cursorPosition(), c.edt->text().size());
    }
    // Backspace does not put the mask back.
    f.edtCnpj->setText("11.222.333/0001-8");
    QTest::keyClick(f.edtCnpj, Qt::Key_Backspace);
    EXPECT_EQ(f.edtCnpj->text(), "11.222.333/0001-");
    QTest::keyClick(f.edtCnpj, Qt::Key_Right);
    EXPECT_EQ(f.edtCnpj->text(), "11.222.333/0001");
}

TEST_F(TfrmAmostraTest, CnpjInvalidoNaSaidaAvisaELimpaSoEditando) {
    TfrmAmostra& f = abrir();
    // Viewing: warned, record untouched.
    f.edtCnpj->setText("11.222.333/0001-82");
    f.cmdPadrao()->ConfirmarEdicao(f.edtCnpj);
    EXPECT_EQ(mensagens->texts(), std::vector<std::string>{"CNPJ inválido! Verifique a digitação."});
    EXPECT_EQ(mensagens->shown().back().kind, DialogKind::Warning);
    EXPECT_EQ(campo("cnpj"), "");

    // Editing: the field is emptied and the edit shows it.
    mensagens->clear();
    editar();
    f.edtCnpj->setText("11.222.333/0001-82");
    f.cmdPadrao()->ConfirmarEdicao(f.edtCnpj);
    EXPECT_EQ(mensagens->texts(), std::vector<std::string>{"CNPJ inválido! Verifique a digitação."});
    EXPECT_EQ(campo("cnpj"), "");
    EXPECT_EQ(f.edtCnpj->text(), "");

    mensagens->clear();
    f.edtCnpj->setText("11.222.333/0001-81");
    f.cmdPadrao()->ConfirmarEdicao(f.edtCnpj);
    EXPECT_TRUE(mensagens->texts().empty());
    EXPECT_EQ(campo("cnpj"), "11.222.333/0001-81");
}

TEST_F(TfrmAmostraTest, SaidaDeTelefoneEmailECpf) {
    TfrmAmostra& f = abrir();
    editar();
    f.endereco.edit();
    struct Caso {
        QLineEdit* edt;
        const char* texto;
        const char* aviso;
    };
    const Caso casos[] = {
        {f.edtEnderecoTelefone, "(48)3333-444", "Número de Telefone inconsistente. Verifique a digitação."},
        {f.edtEnderecoTelefone, "(48)3333-4444", nullptr},
        {f.edtEnderecoTelefone, "(48)99999-4444", nullptr},
        {f.edtEnderecoTelefone, "", nullptr},
        {f.edtEmail, "loja@", "E-mail inválido! Verifique a digitação."},
        {f.edtEmail, "loja@boavista.com.br", nullptr},
        {f.edtCpf, "529.982.247-24", "CPF inválido! Verifique a digitação."},
    };
    for (const Caso& c : casos) {
        mensagens->clear();
        c.edt->setText(QString::fromUtf8(c.texto));
        f.cmdPadrao()->ConfirmarEdicao(c.edt);
        if (c.aviso) {
            EXPECT_EQ(mensagens->texts(), std::vector<std::string>{c.aviso}) << c.texto;
            EXPECT_EQ(c.edt->text(), "") << c.texto;
        } else {
            EXPECT_TRUE(mensagens->texts().empty()) << c.texto;
            EXPECT_EQ(c.edt->text(), QString::fromUtf8(c.texto));
        }
    }
}

TEST_F(TfrmAmostraTest, FiltrosDeInteiroEDinheiro) {
    TfrmAmostra& f = abrir();
    editar();
    // A ninth digit passes the key filter and is cut when the edit commits.
    f.edtTabelaProduto_Ref->setText("12345678");
    QTest::keyClicks(f.edtTabelaProduto_Ref, "9x");
    EXPECT_EQ(f.edtTabelaProduto_Ref->text(), "123456789");
    f.cmdPadrao()->ConfirmarEdicao(f.edtTabelaProduto_Ref);
    EXPECT_EQ(f.edtTabelaProduto_Ref->text(), "12345678");
    EXPECT_EQ(f.empresa.fieldByName("tabelaProduto_Ref").asInteger(), 12345678);

    f.edtLimiteCredito->setText("10,5");
    QTest::keyClicks(f.edtLimiteCredito, ",a.");
    EXPECT_EQ(f.edtLimiteCredito->text(), "10,5.");
    QTest::keyClicks(f.edtLimiteCredito, ".");
    EXPECT_EQ(f.edtLimiteCredito->text(), "10,5.");
    // "." before any "," is the decimal key.
    f.edtLimiteCredito->setText("10");
    QTest::keyClicks(f.edtLimiteCredito, ".50");
    EXPECT_EQ(f.edtLimiteCredito->text(), "10,50");
    f.cmdPadrao()->ConfirmarEdicao(f.edtLimiteCredito);
    EXPECT_EQ(f.empresa.fieldByName("limiteCredito").asCurrency(), Currency::fromRaw(105'000));
    EXPECT_EQ(f.edtLimiteCredito->text(), "10,50");
    // A masked million keeps its cents through the next commit.
    f.edtLimiteCredito->setText("1234567,89");
    f.cmdPadrao()->ConfirmarEdicao(f.edtLimiteCredito);
    EXPECT_EQ(f.edtLimiteCredito->text(), "1.234.567,89");
    f.cmdPadrao()->ConfirmarEdicao(f.edtLimiteCredito);
    EXPECT_EQ(f.empresa.fieldByName("limiteCredito").asCurrency(), Currency::fromRaw(12'345'678'900));
}

TEST_F(TfrmAmostraTest, InscricaoEstadualSoAceitaSetas) {
    TfrmAmostra& f = abrir();
    editar();
    f.cbxInscEstadual->setCurrentIndex(0);
    QTest::keyClicks(f.cbxInscEstadual, "123");
    QTest::keyClick(f.cbxInscEstadual, Qt::Key_Tab);
    EXPECT_EQ(f.cbxInscEstadual->currentText(), "");
    QTest::keyClick(f.cbxInscEstadual, Qt::Key_Down);
    EXPECT_EQ(f.cbxInscEstadual->currentText(), "Isento");
}

TEST_F(TfrmAmostraTest, ComboDaInscricaoAoEntrarNaEdicao) {
    TfrmAmostra& f = abrir();
    // With a change handler of its own the combo follows the field.
    f.cmdPadrao()->Atribuir(f.cbxInscEstadual, TcmdPadrao::Evento::Change, [](QWidget*) {});
    f.empresa.edit();
    f.empresa.fieldByName("inscEstadual").setString("251234567");
    f.AtivarDesativarFuncao(true);
    EXPECT_EQ(f.cbxInscEstadual->currentIndex(), -1);
    EXPECT_EQ(f.cbxInscEstadual->currentText(), "251234567");
    f.empresa.fieldByName("inscEstadual").setString("Isento");
    f.AtivarDesativarFuncao(true);
    EXPECT_EQ(f.cbxInscEstadual->currentIndex(), 1);
}

TEST_F(TfrmAmostraTest, ComboDeStatusGravaOItemEscolhido) {
    TfrmAmostra& f = abrir();
    editar();
    f.cbxStatus->setCurrentIndex(1);
    f.cmdPadrao()->cbxChange(f.cbxStatus);
    EXPECT_EQ(campo("status"), "Inativo");
    struct Caso {
        const char* valor;
        int indice;
        const char* mostrado;
    };
    const Caso casos[] = {{"Inativo", 1, "Inativo"}, {"inativo", 0, "Ativo"}, {"  ", 0, "Ativo"}};
    for (const Caso& c : casos) {
        EXPECT_EQ(TcmdPadrao::cbxRetornoItemIndex(f.cbxStatus, c.valor), c.indice) << c.valor;
        EXPECT_EQ(f.cbxStatus->currentText(), c.mostrado);
    }
}

TEST_F(TfrmAmostraTest, ObrigatoriosParamAGravacaoComMensagemEFoco) {
    TfrmAmostra& f = abrir();
    editar();
    f.show();
    QApplication::setActiveWindow(&f);
    f.edtRazaoSocial->clear();
    f.edtDataNascimento->clear();
    EXPECT_FALSE(f.ValidaCamposTag());
    EXPECT_EQ(mensagens->texts(),
              std::vector<std::string>{"Campo \"Razão Social\" é obrigatório e deve ser preenchido."});
    EXPECT_EQ(f.edtRazaoSocial->placeholderText(), "Campo Obrigatório");
    EXPECT_TRUE(f.edtRazaoSocial->hasFocus());
    mensagens->clear();
    f.edtRazaoSocial->setText("Mercado");
    EXPECT_FALSE(f.ValidaCamposTag());
    EXPECT_EQ(mensagens->texts(),
              std::vector<std::string>{"Campo \"Nascimento\" é obrigatório e deve ser preenchido."});
    EXPECT_TRUE(f.edtDataNascimento->hasFocus());
}

TEST_F(TfrmAmostraTest, HabilitarCamposDaTelaDeEdicao) {
    TfrmAmostra& f = abrir();
    f.HabilitarCamposEdicao(false);
    EXPECT_TRUE(f.edtRazaoSocial->isEnabled());
    EXPECT_TRUE(f.cbxStatus->isEnabled());
    EXPECT_FALSE(f.edtReferencia->isEnabled());
    EXPECT_FALSE(f.edtDataCadastro->isEnabled());
    EXPECT_TRUE(f.edtDataNascimento->isEnabled());
    f.HabilitarCamposEdicao(true);
    EXPECT_FALSE(f.edtRazaoSocial->isEnabled());
    EXPECT_FALSE(f.edtObs->isEnabled());
}

} // namespace
} // namespace qv
