#include "app/TfrmAvancarVoltar.h"
#include "app/TfrmDepartamento.h"
#include "app/TfrmInicio.h"
#include "app/TfrmLogin.h"
#include "app/TfrmPosicaoCampos.h"
#include "app/TfrmPrincipal.h"
#include "app/TfrmUsuario.h"
#include "tests/app/TelaServidorTeste.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace qv::test {
namespace {

struct Tela {
    const char* nome;
    std::function<QWidget*()> criar;
    std::vector<const char*> controles; // named as the screen's rules name them
};

// Every screen of the management program, opened offscreen once: it builds,
// shows, and holds the controls its behaviour is written against.
class TelasSmokeTest : public ServidorTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        ServidorTeste::SetUp();
        ana.publicar();
        setServicosTela(std::make_shared<ServicosTelaRoteiro>());
    }
    void TearDown() override {
        setServicosTela(nullptr);
        ServidorTeste::TearDown();
    }
    ScopedUserFolder pasta;
};

TEST_F(TelasSmokeTest, CadaTelaAbreComSeusControles) {
    const std::vector<const char*> lista = {"pnlPesquisa", "cbxCampoPesquisa", "cbxCampoPesquisa2", "btnBuscar",
                                            "lblBtnBuscar", "Label2",        "lblPesquisa",       "ListBox1",
                                            "lvwListagem", "pnlGridCabecalho", "pnlGridLateral", "btnInicioGrid",
                                            "btnFimGrid",  "btnInserir",     "btnAlterar",        "btnExcluir",
                                            "btnVisualizar", "btnOk",        "btnRetorna",        "btnGravar",
                                            "btnCancelar", "tbcDados",       "rtgEdicao",         "lytPagina",
                                            "lblPaginaNumero", "imgBotaoEsquerda", "imgBotaoDireita"};
    auto com = [&](std::vector<const char*> proprios) {
        proprios.insert(proprios.end(), lista.begin(), lista.end());
        return proprios;
    };
    const Tela telas[] = {
        {"TfrmLogin", [] { return new TfrmLogin; },
         {"cbxLogin", "edtSenha", "Panel1", "Panel2", "Panel3", "cbxCnpjCpf", "lblErro", "lblbtnLogar", "lvlbtnSair",
          "Label1"}},
        {"TfrmPrincipal", [] { return new TfrmPrincipal("QV"); },
         {"pnlTopo", "pnlMenuPrincipal", "lytPrincipal", "cbxCnpjCpf", "btnMenuInicio", "btnMenuDepartamentos",
          "btnMenuUsuarios", "btnMenuSair"}},
        {"TfrmInicio", [] { return new TfrmInicio; }, {"lytPrincipal"}},
        {"TfrmDepartamento", [] { return CriarFormulario<TfrmDepartamento>(nullptr, ModoCriacao::Create); },
         com({"lytPrincipal", "edtReferencia", "edtDescricao", "edtDepartamentoPai", "tbiDados"})},
        {"TfrmUsuario", [] { return CriarFormulario<TfrmUsuario>(nullptr, ModoCriacao::Create); },
         com({"lytPrincipal", "edtReferencia", "edtDataCadastro", "cbxStatus", "chkAdministrador", "edtLogin",
              "cbxoperador_NFCe", "edtSenha", "edtNome", "edtSobrenome", "tbiPermissoes",
              "lvwPermissaoFormulario", "pnlCabecalhoAux", "chkAcessoTotal", "gbxPermissao",
              "chkPermissaoPermissao_Consultar", "chkPermissaoPermissao_Inserir", "chkPermissaoPermissao_Editar",
              "chkPermissaoPermissao_Excluir"})},
        {"TfrmPosicaoCampos", [] { return new TfrmPosicaoCampos; }, {"lbCampos"}},
        {"TfrmAvancarVoltar", [] { return new TfrmAvancarVoltar; }, {"lytAvancarVoltar", "btnVoltar", "btnAvancar"}},
    };
    for (const Tela& t : telas) {
        SCOPED_TRACE(t.nome);
        std::unique_ptr<QWidget> w(t.criar());
        ASSERT_NE(w, nullptr);
        w->resize(1024, 720);
        w->show();
        QCoreApplication::processEvents();
        for (const char* c : t.controles) {
            auto* achado = w->findChild<QWidget*>(QString::fromLatin1(c));
            EXPECT_NE(achado, nullptr) << c;
        }
        // Nothing English or raw on the buttons a user sees.
        for (auto* b : w->findChildren<QAbstractButton*>())
            for (const char* ingles : {"Yes", "No", "Cancel", "Search", "Save"})
                EXPECT_NE(b->text(), QString::fromLatin1(ingles)) << b->objectName().toStdString();
        EXPECT_TRUE(ambiente->textos().empty()) << ::testing::PrintToString(ambiente->textos());
    }
}

} // namespace
} // namespace qv::test
