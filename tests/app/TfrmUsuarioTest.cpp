#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "app/TfrmUsuario.h"
#include "data/classes/entidades/TClassUsuario.h"
#include "data/common/Config.h"
#include "data/modules/DmUsuarios.h"
#include "tests/app/TelaServidorTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace qv::test {
namespace {

// The users screen against the stand-in: Ana is the company's master user.
class TfrmUsuarioTest : public TelaServidorTeste<TfrmUsuario> {
protected:
    void SetUp() override {
        TelaServidorTeste::SetUp();
        ana.publicar();
        // A company starts with the screens that carry rights.
        TDmPermissaoFormulario telas;
        ASSERT_TRUE(telas.Buscar(""));
        std::set<std::string> nomes;
        Dataset& t = telas.memTable(1);
        for (t.first(); !t.eof(); t.next())
            nomes.insert(t.fieldByName("nome").asString());
        for (const char* n : {"Departamento", "Produto", "Usuario"})
            ASSERT_TRUE(nomes.count(n)) << n;
        criarUsuario(ana, "bia@loja.com.br", "balcao12");
    }
    TfrmUsuario& abrir() { return abrirTela(ModoCriacao::CreateSemLinkDireto); }
    // Selects the list row of login `login`; -1 when none.
    int selecionar(const std::string& login) {
        Dataset* t = form->TabelaPrincipal();
        int i = 0;
        for (t->first(); !t->eof(); t->next(), ++i)
            if (t->fieldByName("login").asString() == login) {
                form->lvwListagem->setItemIndex(i);
                t->moveTo(i);
                return i;
            }
        return -1;
    }
    void escolher(QComboBox* c, const char* texto) {
        c->setCurrentText(QString::fromUtf8(texto));
        form->cmdPadrao()->ConfirmarEdicao(c);
    }
    // The screen row of the rights list named `nome`.
    int tela(const char* nome) {
        Dataset* t = form->bdsPadraoAux->DataSet();
        int i = 0;
        for (t->first(); !t->eof(); t->next(), ++i)
            if (t->fieldByName("nome").asString() == nome)
                return i;
        return -1;
    }
    void escolherTela(const char* nome) {
        const int i = tela(nome);
        ASSERT_GE(i, 0) << nome;
        form->lvwPermissaoFormulario->setItemIndex(i);
        form->PosicionarPermissao();
    }
    // The rights the stand-in holds for user `login` on screen `nome`, read as that user.
    TPermissoes direitosNoServidor(const std::string& login, const std::string& senha, const std::string& nome) {
        Sessao s = entrar(login, senha);
        s.publicar();
        TDmPermissaoUsuario dm;
        EXPECT_TRUE(dm.PreencherPermissaoUsuarioFormulario(std::to_string(s.usuarioRef)));
        TPermissoes p = dm.BuscarPermissao(nome, {});
        ana.publicar();
        return p;
    }
    // Whether `login` opens with `senha` (the login request, before any company token).
    bool abreCom(const std::string& login, const std::string& senha) {
        publishConfig(TConfig{});
        updateConfig([&](TConfig& c) {
            c.DataBase = login;
            c.Token = senha;
        });
        const int status =
            principal->RCAdm().Executar("GET", "Token/usuario=" + login + "&tokenequipamento=&databasecliente=0&").status;
        ana.publicar();
        return status == 200;
    }

};

TEST_F(TfrmUsuarioTest, ListaOsUsuariosDaEmpresa) {
    TfrmUsuario& f = abrir();
    EXPECT_EQ(linhas(), 2);
    EXPECT_GE(selecionar("bia@loja.com.br"), 0);
    EXPECT_GE(selecionar(ana.login), 0);
    EXPECT_TRUE(f.PermissaoAlterarFormulario());
    EXPECT_TRUE(textos().empty());
}

TEST_F(TfrmUsuarioTest, IncluiUsuarioComDireitosEAlteraUmDireito) {
    TfrmUsuario& f = abrir();
    f.btnInserirClick(f.btnInserir);
    ASSERT_TRUE(f.isEmInsersao);
    ASSERT_GT(f.lvwPermissaoFormulario->model()->rowCount(), 0);
    EXPECT_EQ(f.cbxStatus->currentText(), "Ativo");
    EXPECT_EQ(f.cbxoperador_NFCe->currentText(), " Sem Acesso"); // a new user is no master of the till
    digitar(f.edtNome, "Caio");
    digitar(f.edtSobrenome, "Souza");
    f.edtLogin->setText("Caio@Loja.com.br");
    f.edtLoginExit();
    EXPECT_EQ(f.edtLogin->text(), "caio@loja.com.br");
    f.edtSenha->setText("caixa123");
    f.SenhaAlterada = true;
    f.cmdPadrao()->ConfirmarEdicao(f.edtSenha);
    escolher(f.cbxoperador_NFCe, "Operador");

    // A new user starts with every right; take away deleting departments.
    escolherTela("Departamento");
    EXPECT_TRUE(f.chkAcessoTotal->isChecked());
    EXPECT_TRUE(f.chkPermissaoPermissao_Excluir->isChecked());
    f.chkPermissaoPermissao_Excluir->click();
    EXPECT_FALSE(f.chkAcessoTotal->isChecked());
    textos();
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    EXPECT_FALSE(f.isEmInsersao) << ::testing::PrintToString(textos());
    EXPECT_EQ(linhas(), 3);

    TPermissoes p = direitosNoServidor("caio@loja.com.br", "caixa123", "Departamento");
    EXPECT_TRUE(p.Consultar);
    EXPECT_TRUE(p.Editar);
    EXPECT_FALSE(p.Excuir);

    // Alter: give it back through "Acesso Total" and take away inserting instead.
    ASSERT_GE(selecionar("caio@loja.com.br"), 0);
    f.btnAlterarClick(f.btnAlterar);
    ASSERT_TRUE(f.isEmEdicao);
    escolherTela("Departamento");
    EXPECT_FALSE(f.chkPermissaoPermissao_Excluir->isChecked());
    f.chkAcessoTotal->click();
    EXPECT_TRUE(f.chkPermissaoPermissao_Excluir->isChecked());
    f.chkPermissaoPermissao_Inserir->click();
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    EXPECT_FALSE(f.isEmEdicao) << ::testing::PrintToString(textos());
    p = direitosNoServidor("caio@loja.com.br", "caixa123", "Departamento");
    EXPECT_FALSE(p.Inserir);
    EXPECT_TRUE(p.Excuir);
}

// The password typed as a user does: key by key into the field, then out of it.
TEST_F(TfrmUsuarioTest, SenhaDigitadaSoValeQuandoAGravacaoAceitaENuncaDepoisDeUmaRecusa) {
    TfrmUsuario& f = abrir();
    f.show();
    auto alterarBia = [&](const char* senha) {
        ASSERT_GE(selecionar("bia@loja.com.br"), 0);
        f.btnAlterarClick(f.btnAlterar);
        ASSERT_TRUE(f.isEmEdicao);
        f.tbcDados->setCurrentIndex(0);
        f.edtSenha->setFocus();
        f.edtSenha->clear();
        QTest::keyClicks(f.edtSenha, senha);
        ASSERT_TRUE(f.SenhaAlterada);
        f.edtNome->setFocus();
        QTest::keyClicks(f.edtNome, "X"); // leaving the field hands the text to the record
        f.cmdPadrao()->ConfirmarEdicao(f.edtSenha);
        ASSERT_EQ(f.TabelaPrincipal()->fieldByName("senha").asString(), senha);
    };
    auto abre = [&](const std::string& senha) { return abreCom("bia@loja.com.br", senha); };

    // Refused: the record goes back to what is stored, the typed password
    // with it; the change counts only while the field still holds it.
    alterarBia("novaSenha1");
    armar(R"({"modo":"status500","vezes":2,"recurso":"Usuario"})");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    ASSERT_TRUE(f.isEmEdicao) << "a refused save keeps the edit page";
    const bool guardada = f.TabelaPrincipal()->fieldByName("senha").asString() == "novaSenha1";
    EXPECT_EQ(f.SenhaAlterada, guardada);
    textos();
    // Saved again without typing: the password the field holds, or the stored one.
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    ASSERT_FALSE(f.isEmEdicao) << ::testing::PrintToString(textos());
    EXPECT_EQ(abre("balcao12"), !guardada);
    EXPECT_EQ(abre("novaSenha1"), guardada);
    textos();

    // Accepted: the server keeps the digest of what was typed, never the text.
    alterarBia("novaSenha1");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    ASSERT_FALSE(f.isEmEdicao) << ::testing::PrintToString(textos());
    EXPECT_FALSE(f.SenhaAlterada);
    EXPECT_TRUE(abre("novaSenha1"));
    EXPECT_FALSE(abre("balcao12"));
    auto r = principal->RCAdm().Executar(
        "GET", "Usuario/excluido=false&login=bia@loja.com.br&databasecliente=" + std::to_string(ana.refCliente) + "&");
    EXPECT_EQ(r.texto.find("novaSenha1"), std::string::npos) << r.texto;
    textos();

    // Typed and erased again: the stored password stays, never the digest of nothing.
    ASSERT_GE(selecionar("bia@loja.com.br"), 0);
    f.btnAlterarClick(f.btnAlterar);
    ASSERT_TRUE(f.isEmEdicao);
    f.tbcDados->setCurrentIndex(0);
    f.edtSenha->setFocus();
    f.edtSenha->clear();
    QTest::keyClicks(f.edtSenha, "x");
    QTest::keyClick(f.edtSenha, Qt::Key_Backspace);
    ASSERT_TRUE(f.SenhaAlterada);
    f.cmdPadrao()->ConfirmarEdicao(f.edtSenha);
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    ASSERT_FALSE(f.isEmEdicao) << ::testing::PrintToString(textos());
    EXPECT_TRUE(abre("novaSenha1"));
    textos();
}

// A new user's save that never reaches the server keeps the page and what was
// typed; the next save sends the digest of that password, never the text.
TEST_F(TfrmUsuarioTest, InclusaoSemRespostaGuardaASenhaDigitadaParaASegundaTentativa) {
    TfrmUsuario& f = abrir();
    f.show();
    f.btnInserirClick(f.btnInserir);
    ASSERT_TRUE(f.isEmInsersao);
    digitar(f.edtNome, "Caio");
    digitar(f.edtSobrenome, "Souza");
    f.edtLogin->setText("caio@loja.com.br");
    f.edtLoginExit();
    f.cmdPadrao()->ConfirmarEdicao(f.edtLogin);
    f.tbcDados->setCurrentIndex(0);
    f.edtSenha->setFocus();
    QTest::keyClicks(f.edtSenha, "caixa123");
    ASSERT_TRUE(f.SenhaAlterada);
    f.cmdPadrao()->ConfirmarEdicao(f.edtSenha);
    textos();

    armar(R"({"modo":"desconectar","vezes":1,"recurso":"Usuario"})");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    ASSERT_TRUE(f.isEmInsersao) << "the page stays with what was typed";
    EXPECT_EQ(f.TabelaPrincipal()->fieldByName("senha").asString(), "caixa123");
    EXPECT_TRUE(f.SenhaAlterada);
    const auto avisos = textos();
    EXPECT_NE(std::find(avisos.begin(), avisos.end(), "Opa!! Não consigo acessar a internet. Inclusão."),
              avisos.end())
        << ::testing::PrintToString(avisos);

    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    ASSERT_FALSE(f.isEmInsersao) << ::testing::PrintToString(textos());
    EXPECT_TRUE(abreCom("caio@loja.com.br", "caixa123"));
    auto r = principal->RCAdm().Executar(
        "GET", "Usuario/excluido=false&login=caio@loja.com.br&databasecliente=" + std::to_string(ana.refCliente) + "&");
    EXPECT_EQ(r.texto.find("caixa123"), std::string::npos) << r.texto;
    textos();
}

// "Acesso Total" says whether the four rights of the screen shown are all given.
TEST_F(TfrmUsuarioTest, AcessoTotalSegueOsQuatroDireitosDaTelaMostrada) {
    TfrmUsuario& f = abrir();
    f.show();
    auto confere = [&](const char* quando) {
        const bool todos = f.chkPermissaoPermissao_Consultar->isChecked() &&
                           f.chkPermissaoPermissao_Inserir->isChecked() &&
                           f.chkPermissaoPermissao_Editar->isChecked() && f.chkPermissaoPermissao_Excluir->isChecked();
        EXPECT_EQ(f.chkAcessoTotal->isChecked(), todos) << quando;
    };
    for (bool alterar : {false, true}) {
        ASSERT_GE(selecionar("bia@loja.com.br"), 0);
        alterar ? f.btnAlterarClick(f.btnAlterar) : f.btnVisualizaClick(f.btnVisualizar);
        f.tbcDados->setCurrentIndex(1);
        QTest::qWait(10);
        EXPECT_TRUE(f.chkPermissaoPermissao_Excluir->isChecked()) << "a user starts with every right";
        confere(alterar ? "alter, first screen" : "view, first screen");
        escolherTela("Departamento");
        confere("Departamento");
        if (alterar) {
            f.chkPermissaoPermissao_Editar->click();
            confere("one right taken");
            escolherTela("Usuario");
            confere("another screen");
            escolherTela("Departamento");
            confere("back to the screen with a right taken");
        }
        if (alterar)
            responder(DialogResult::Yes);
        f.btnCancelarClick(nullptr);
        textos();
    }
}

TEST_F(TfrmUsuarioTest, UsuarioMasterNaoSeExcluiNemPerdeDireitos) {
    // Ana, logged in, cannot delete herself.
    TfrmUsuario& f = abrir();
    ASSERT_GE(selecionar(ana.login), 0);
    f.btnExcluirClick(f.btnExcluir);
    EXPECT_EQ(textos(), std::vector<std::string>{"Não é possível excluir o usuário que está logado."});

    // Bia sees Ana as master: deleting is refused and the rights are locked.
    Sessao bia = entrar("bia@loja.com.br", "balcao12");
    bia.publicar();
    abrir();
    ASSERT_GE(selecionar(ana.login), 0);
    form->btnExcluirClick(form->btnExcluir);
    EXPECT_EQ(textos(), std::vector<std::string>{"Exclusão de Usuário Master Bloqueada!"});
    EXPECT_EQ(linhas(), 2);
    form->btnVisualizaClick(form->btnVisualizar);
    EXPECT_FALSE(form->chkPermissaoPermissao_Consultar->isEnabled());
    EXPECT_FALSE(form->chkAcessoTotal->isEnabled());
    EXPECT_FALSE(form->edtNome->isEnabled());
    ana.publicar();
}

// QUORVEL_SCREEN_PNG=<folder> draws the list and the edit page with its rights tab.
TEST_F(TfrmUsuarioTest, DesenhaListaEEdicao) {
    const char* pastaPng = std::getenv("QUORVEL_SCREEN_PNG");
    if (pastaPng == nullptr || *pastaPng == '\0')
        GTEST_SKIP() << "set QUORVEL_SCREEN_PNG to a folder";
    TfrmUsuario& f = abrir();
    f.show();
    selecionar("bia@loja.com.br");
    QTest::qWait(20);
    const QDir saida(QString::fromLocal8Bit(pastaPng));
    ASSERT_TRUE(f.grab().save(saida.filePath("TfrmUsuario_lista.png"), "PNG"));
    f.btnAlterarClick(f.btnAlterar);
    QTest::qWait(20);
    ASSERT_TRUE(f.grab().save(saida.filePath("TfrmUsuario_edicao.png"), "PNG"));
    f.tbcDados->setCurrentIndex(1);
    escolherTela("Departamento");
    QTest::qWait(20);
    ASSERT_TRUE(f.grab().save(saida.filePath("TfrmUsuario_permissoes.png"), "PNG"));
    f.btnCancelarClick(nullptr);
}

} // namespace
} // namespace qv::test
