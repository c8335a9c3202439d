#include "app/ServicosTela.h"
#include "app/TListView.h"
#include "app/TfrmDepartamento.h"
#include "app/TfrmPosicaoCampos.h"
#include "data/catalog/TabelaIni.h"
#include "platform/IniFile.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/classes/entidades/TClassUsuario.h"
#include "data/modules/DmUsuarios.h"
#include "data/modules/DmTabelasProduto.h"
#include "tests/app/TelaServidorTeste.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

namespace qv::test {
namespace {

const char* const kIncluir = "Deseja realmente incluir um novo registro ?";
const char* const kGravar = "Deseja realmente gravar este registro ?";
const char* const kCancelar = "Deseja realmente Cancelar a alteração/inclusão deste registro ?";
const char* const kExcluir = "Deseja realmente excluir este registro ?";
const char* const kRecusa = "Registro sendo alterado por outro usuário. Alteração não permitida. .";

// The department registration against the stand-in: the whole road of a
// registration screen, from the list to the saved record and back.
class TfrmDepartamentoTest : public TelaServidorTeste<TfrmDepartamento> {
protected:
    void SetUp() override {
        TelaServidorTeste::SetUp();
        for (const char* d : {"Bebidas", "Frios", "Hortifruti", "Limpeza", "Padaria"}) {
            TClassDepartamento o;
            o.Descricao = d;
            o.DepartamentoPai = "Mercearia";
            ASSERT_TRUE(TDmDepartamento().Incluir(o));
        }
    }
    TfrmDepartamento& abrir(ModoCriacao modo = ModoCriacao::CreateSemLinkDireto) { return abrirTela(modo); }
    QString celula(int linha, const char* campo) {
        Dataset* t = form->TabelaPrincipal();
        t->first();
        for (int i = 0; i < linha; ++i)
            t->next();
        return QString::fromStdString(t->fieldByName(campo).asString());
    }
    int larguraDe(QPushButton* b) const { return b->maximumWidth(); }
    void selecionar(int linha) {
        form->lvwListagem->setItemIndex(linha);
        Dataset* t = form->TabelaPrincipal();
        t->first();
        for (int i = 0; i < linha; ++i)
            t->next();
    }
    // Tries the lock of record `r` as another login, then comes back as Ana.
    bool outroConsegueAlterar(const std::string& r) {
        if (bia.login.empty()) {
            criarUsuario(ana, "bia@loja.com.br", "balcao12");
            bia = entrar("bia@loja.com.br", "balcao12");
        }
        bia.publicar();
        TDmDepartamento outro;
        EXPECT_TRUE(outro.Buscar("id=" + r + "&"));
        const bool ok = outro.AtualizaRegistro(1, 44, false, nullptr, nullptr, "Departamento/excluido=false&id=" + r);
        if (ok)
            outro.LiberarRegistro("Departamento", r, false);
        ana.publicar();
        return ok;
    }

    Sessao bia;
};

TEST_F(TfrmDepartamentoTest, ListaTrazOsRegistrosDoServidorEmModoLista) {
    TfrmDepartamento& f = abrir();
    EXPECT_EQ(linhas(), 5);
    EXPECT_FALSE(f.rtgEdicao->isVisibleTo(&f));
    for (QPushButton* b : {f.btnInserir, f.btnAlterar, f.btnExcluir, f.btnVisualizar})
        EXPECT_EQ(larguraDe(b), TfrmGridPadrao::kLarguraBotao) << b->objectName().toStdString();
    EXPECT_EQ(larguraDe(f.btnOk), 0);
    EXPECT_EQ(larguraDe(f.btnGravar), 0);
    EXPECT_TRUE(f.PermissaoAlterarFormulario());
    EXPECT_TRUE(textos().empty());
}

TEST_F(TfrmDepartamentoTest, IncluirGravaRelendoOregistroEVoltaALista) {
    TfrmDepartamento& f = abrir();
    f.btnInserirClick(f.btnInserir);
    ASSERT_TRUE(f.isEmInsersao);
    EXPECT_TRUE(f.rtgEdicao->isVisibleTo(&f));
    EXPECT_EQ(larguraDe(f.btnGravar), TfrmGridPadrao::kLarguraBotao);
    EXPECT_FALSE(f.PermissaoAlterarFormulario());

    // The required description stops the save before any question.
    f.btnGravarClick(nullptr);
    EXPECT_TRUE(f.isEmInsersao);
    auto t = textos();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NE(t[0].find("Descrição"), std::string::npos) << t[0];

    digitar(f.edtDescricao, "Congelados");
    digitar(f.edtDepartamentoPai, "Frios");
    responder(DialogResult::No);
    f.btnGravarClick(nullptr);
    EXPECT_TRUE(f.isEmInsersao) << "No keeps the edit page";
    EXPECT_EQ(f.edtDescricao->text(), "Congelados");
    EXPECT_EQ(textos(), std::vector<std::string>{kIncluir});

    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{kIncluir});
    EXPECT_FALSE(f.isEmInsersao);
    EXPECT_FALSE(f.rtgEdicao->isVisibleTo(&f));
    EXPECT_EQ(linhas(), 6);
    EXPECT_EQ(f.lvwListagem->itemIndex(), 5);
    const std::string r = f.ReferenciaAtual();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(celula(5, "descricao"), "Congelados");
    // Saved: nothing stays locked.
    EXPECT_TRUE(outroConsegueAlterar(r));

    // The server has it.
    f.btnBuscarNovoClick(nullptr);
    EXPECT_EQ(linhas(), 6);
}

// As the program opens it (direct link): what a clerk does with a department.
TEST_F(TfrmDepartamentoTest, ComoNoProgramaIncluiMostraAchaPorParteDoNomeAlteraEExclui) {
    TfrmDepartamento& f = abrir(ModoCriacao::Create);
    ASSERT_EQ(linhas(), 5);
    auto mostrado = [&](int linha) {
        QStringList partes;
        const QVariantMap m = f.lvwListagem->model()->index(linha, 0).data(RoleTextos).toMap();
        for (const QVariant& v : m)
            partes << v.toString();
        return partes.join('|');
    };
    auto toast = [&] {
        const auto r = f.findChildren<QLabel*>(QStringLiteral("TLoadingToastRotulo"));
        return r.isEmpty() ? QString() : r.last()->text();
    };
    auto buscar = [&](const char* parte) {
        auto* e = f.pnlPesquisa->findChild<QLineEdit*>(QStringLiteral("edtLocalizar"));
        EXPECT_NE(e, nullptr);
        if (e)
            e->setText(QString::fromUtf8(parte));
        f.btnBuscarNovoClick(nullptr);
    };
    // The company's search fields give the bar.
    ASSERT_TRUE(f.isPesquisa);
    EXPECT_EQ(f.cbxCampoPesquisa->currentText(), QString::fromUtf8("Descrição"));

    f.btnInserirClick(f.btnInserir);
    ASSERT_TRUE(f.isEmInsersao);
    digitar(f.edtDescricao, "Congelados");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    EXPECT_FALSE(f.isEmInsersao) << ::testing::PrintToString(textos());
    ASSERT_EQ(linhas(), 6);
    EXPECT_TRUE(mostrado(5).contains("Congelados")) << mostrado(5).toStdString();
    EXPECT_EQ(toast(), QString::fromUtf8("Registro incluído."));

    buscar("gela");
    ASSERT_EQ(linhas(), 1);
    EXPECT_TRUE(mostrado(0).contains("Congelados"));
    EXPECT_TRUE(f.lblPesquisa->text().isEmpty());

    f.lvwListagem->setItemIndex(0);
    f.btnAlterarClick(f.btnAlterar);
    ASSERT_TRUE(f.isEmEdicao);
    digitar(f.edtDescricao, "Congelados e Sorvetes");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    EXPECT_FALSE(f.isEmEdicao);
    EXPECT_EQ(toast(), QString::fromUtf8("Registro gravado."));
    buscar("SORVETE");
    ASSERT_EQ(linhas(), 1);
    EXPECT_TRUE(mostrado(0).contains("Congelados e Sorvetes"));

    f.lvwListagem->setItemIndex(0);
    textos();
    responder(DialogResult::Yes);
    f.btnExcluirClick(f.btnExcluir);
    EXPECT_EQ(textos(), std::vector<std::string>{kExcluir});
    EXPECT_EQ(linhas(), 0);
    buscar("");
    EXPECT_EQ(linhas(), 5);
}

TEST_F(TfrmDepartamentoTest, OPrimeiroDaListaVaziaApareceDepoisDeGravado) {
    TfrmDepartamento& f = abrir(ModoCriacao::Create);
    auto* e = f.pnlPesquisa->findChild<QLineEdit*>(QStringLiteral("edtLocalizar"));
    ASSERT_NE(e, nullptr);
    e->setText("Congelados");
    f.btnBuscarNovoClick(nullptr);
    ASSERT_EQ(linhas(), 0);
    f.btnInserirClick(f.btnInserir);
    ASSERT_TRUE(f.isEmInsersao);
    digitar(f.edtDescricao, "Congelados");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    EXPECT_FALSE(f.isEmInsersao) << ::testing::PrintToString(textos());
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(f.lvwListagem->model()->index(0, 0).data(RoleTextos).toMap().value("T02").toString(), "Congelados");
    const auto toast = f.findChildren<QLabel*>(QStringLiteral("TLoadingToastRotulo"));
    ASSERT_FALSE(toast.isEmpty());
    EXPECT_EQ(toast.last()->text(), QString::fromUtf8("Registro incluído."));

    // The next insert starts blank, as the first did, in both forms of the list.
    for (int vez = 0; vez < 2; ++vez) {
        f.btnInserirClick(f.btnInserir);
        ASSERT_TRUE(f.isEmInsersao);
        EXPECT_EQ(f.edtReferencia->text(), "") << vez;
        EXPECT_EQ(f.edtDescricao->text(), "") << vez;
        EXPECT_EQ(f.edtDepartamentoPai->text(), "") << vez;
        digitar(f.edtDescricao, vez == 0 ? "Bebidas" : "Padaria");
        responder(DialogResult::Yes);
        f.btnGravarClick(nullptr);
        ASSERT_FALSE(f.isEmInsersao) << ::testing::PrintToString(textos());
    }
    ASSERT_EQ(linhas(), 3);
    QStringList nomes;
    for (int i = 0; i < 3; ++i)
        nomes << f.lvwListagem->model()->index(i, 0).data(RoleTextos).toMap().value("T02").toString();
    EXPECT_EQ(nomes.join(','), "Congelados,Bebidas,Padaria");
}

TEST_F(TfrmDepartamentoTest, AlterarTravaORegistroParaOutroLoginAteCancelarOuGravar) {
    TfrmDepartamento& f = abrir();
    selecionar(1);
    const std::string r = f.ReferenciaAtual();
    f.btnAlterarClick(f.btnAlterar);
    ASSERT_TRUE(f.isEmEdicao);
    EXPECT_EQ(f.edtDescricao->text(), "Frios");
    EXPECT_FALSE(outroConsegueAlterar(r));
    EXPECT_EQ(textos(), std::vector<std::string>{kRecusa});

    // Cancel: No keeps the edit, Yes releases the record.
    responder(DialogResult::No);
    f.btnCancelarClick(f.btnCancelar);
    EXPECT_TRUE(f.isEmEdicao);
    EXPECT_FALSE(outroConsegueAlterar(r));
    textos();
    digitar(f.edtDescricao, "Frios e Laticínios");
    responder(DialogResult::Yes);
    f.btnCancelarClick(f.btnCancelar);
    EXPECT_EQ(textos(), std::vector<std::string>{kCancelar});
    EXPECT_FALSE(f.isEmEdicao);
    EXPECT_EQ(celula(1, "descricao"), "Frios");
    EXPECT_TRUE(outroConsegueAlterar(r));

    // Alter and save: re-read, list row refreshed, lock ended.
    selecionar(1);
    f.btnAlterarClick(f.btnAlterar);
    ASSERT_TRUE(f.isEmEdicao);
    digitar(f.edtDescricao, "Frios e Laticínios");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{kGravar});
    EXPECT_FALSE(f.isEmEdicao);
    EXPECT_EQ(celula(1, "descricao"), "Frios e Laticínios");
    EXPECT_TRUE(outroConsegueAlterar(r));
    f.btnBuscarNovoClick(nullptr);
    EXPECT_EQ(celula(1, "descricao"), "Frios e Laticínios");
}

TEST_F(TfrmDepartamentoTest, FecharATelaEmEdicaoLiberaORegistro) {
    TfrmDepartamento& f = abrir();
    selecionar(0);
    const std::string r = f.ReferenciaAtual();
    f.btnAlterarClick(f.btnAlterar);
    ASSERT_TRUE(f.isEmEdicao);
    f.close();
    EXPECT_FALSE(f.isEmEdicao);
    EXPECT_TRUE(outroConsegueAlterar(r));
    EXPECT_TRUE(textos().empty());
}

TEST_F(TfrmDepartamentoTest, VisualizarMostraSomenteLeituraECancelarVolta) {
    TfrmDepartamento& f = abrir();
    selecionar(2);
    const std::string r = f.ReferenciaAtual();
    f.btnVisualizaClick(f.btnVisualizar);
    EXPECT_TRUE(f.rtgEdicao->isVisibleTo(&f));
    EXPECT_FALSE(f.isEmEdicao);
    EXPECT_FALSE(f.isEmInsersao);
    EXPECT_EQ(larguraDe(f.btnGravar), 0);
    EXPECT_EQ(larguraDe(f.btnCancelar), TfrmGridPadrao::kLarguraBotao);
    EXPECT_FALSE(f.edtDescricao->isEnabled());
    EXPECT_EQ(f.edtDescricao->text(), "Hortifruti");
    f.btnCancelarClick(nullptr);
    EXPECT_FALSE(f.rtgEdicao->isVisibleTo(&f));
    EXPECT_TRUE(outroConsegueAlterar(r));
    EXPECT_TRUE(textos().empty());
}

TEST_F(TfrmDepartamentoTest, ExcluirPerguntaEBuscaDeNovo) {
    TfrmDepartamento& f = abrir();
    selecionar(3);
    responder(DialogResult::No);
    f.btnExcluirClick(f.btnExcluir);
    EXPECT_EQ(textos(), std::vector<std::string>{kExcluir});
    EXPECT_EQ(linhas(), 5);
    selecionar(3);
    responder(DialogResult::Yes);
    f.btnExcluirClick(f.btnExcluir);
    EXPECT_EQ(textos(), std::vector<std::string>{kExcluir});
    EXPECT_EQ(linhas(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(celula(i, "descricao"), "Limpeza");
}

TEST_F(TfrmDepartamentoTest, SemRegistroSelecionadoAlterarAvisa) {
    TfrmDepartamento& f = abrir();
    f.FiltroAtual = "descricao=Nenhum&";
    f.btnBuscarNovoClick(nullptr);
    ASSERT_EQ(linhas(), 0);
    f.btnAlterarClick(f.btnAlterar);
    EXPECT_FALSE(f.isEmEdicao);
    EXPECT_EQ(textos(), std::vector<std::string>{"Nenhum registro selecionado"});
    EXPECT_TRUE(f.lvwListagem->isEnabled());
}

TEST_F(TfrmDepartamentoTest, DireitosDoServidorRecolhemOuDesabilitamBotoes) {
    // The company starts with the screen; the rights go on its row.
    TDmPermissaoFormulario telas;
    ASSERT_TRUE(telas.Buscar(""));
    std::int64_t tela = 0;
    Dataset& t = telas.memTable(1);
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName("nome").asString() == "Departamento")
            tela = t.fieldByName("referencia").asInteger();
    ASSERT_GT(tela, 0);
    TClassPermissaoUsuarioCompleto direitos;
    auto& d = direitos.ListaClassPermissaoUsuario.append();
    d.Usuario_Ref = ana.usuarioRef;
    d.Formulario_Ref = static_cast<int>(tela);
    d.Permissao_Consultar = true;
    d.Permissao_Editar = true;
    ASSERT_TRUE(TDmPermissaoUsuario().Alterar(direitos));
    servicos->permissoes = [this](const QString& n, const QString& r) {
        return servicos->ServicosTela::BuscarPermissao(n, r);
    };

    TfrmDepartamento& f = abrir();
    EXPECT_TRUE(textos().empty());
    EXPECT_FALSE(f.btnInserir->isEnabled());
    EXPECT_TRUE(f.btnAlterar->isEnabled());
    EXPECT_FALSE(f.btnExcluir->isEnabled());
    EXPECT_TRUE(f.btnVisualizar->isEnabled());
    EXPECT_EQ(larguraDe(f.btnInserir), TfrmGridPadrao::kLarguraBotao) << "shown, disabled";

    // Run by code anyway: the warning, and nothing changes.
    f.btnInserirClick(nullptr);
    EXPECT_FALSE(f.isEmInsersao);
    selecionar(0);
    f.btnExcluirClick(nullptr);
    EXPECT_EQ(textos(), (std::vector<std::string>{
                            "Inclusão não permitida para este usuário. Consulte o Administrador do sistema.",
                            "Exclusão não permitida para este usuário. Consulte o Administrador do sistema."}));
    EXPECT_EQ(linhas(), 5);
    EXPECT_TRUE(f.lvwListagem->isEnabled());

    // Consult-only: every list button collapsed.
    form.reset(CriarFormulario<TfrmDepartamento>(nullptr, ModoCriacao::CreateSemLinkDiretoConsulta));
    for (QPushButton* b : {form->btnInserir, form->btnAlterar, form->btnExcluir, form->btnVisualizar})
        EXPECT_EQ(larguraDe(b), 0) << b->objectName().toStdString();
}

TEST_F(TfrmDepartamentoTest, ConsultaDevolveORegistroEscolhido) {
    form.reset(CriarFormulario<TfrmDepartamento>(nullptr, ModoCriacao::CreateSemLinkDiretoConsulta));
    TfrmDepartamento& f = *form;
    TRetornoApoio r;

    // Picked from the modal list: only Ok and Retornar are there.
    servicos->aoExecutarModal = [&](QWidget*) {
        EXPECT_EQ(larguraDe(f.btnOk), TfrmGridPadrao::kLarguraBotao);
        EXPECT_EQ(larguraDe(f.btnInserir), 0);
        EXPECT_EQ(linhas(), 5);
        selecionar(3);
        f.btnOkClick(f.btnOk);
    };
    f.GetApoio({}, true, r);
    EXPECT_TRUE(r.Carregar);
    EXPECT_EQ(r.Descricao, "Limpeza");
    EXPECT_EQ(r.Referencia, "4");
    EXPECT_TRUE(f.vCarregaRetorno);

    // Left with Retornar: no pick.
    servicos->aoExecutarModal = [&](QWidget*) { f.lblbtnRetornaClick(f.btnRetorna); };
    f.GetApoio({}, true, r);
    EXPECT_FALSE(r.Carregar);

    // By code: found, not found, and "0" that searches nothing.
    servicos->aoExecutarModal = nullptr;
    f.GetApoio("2", false, r);
    EXPECT_TRUE(r.Carregar);
    EXPECT_EQ(r.Descricao, "Frios");
    EXPECT_TRUE(textos().empty());
    f.GetApoio("99", false, r);
    EXPECT_FALSE(r.Carregar);
    EXPECT_EQ(textos(), std::vector<std::string>{"Departamento não Localizado. Verifique o valor digitado."});
    // A typed code cannot add a pair to the query.
    transporte->limpar();
    f.GetApoio("2&excluido=true", false, r);
    EXPECT_FALSE(r.Carregar);
    ASSERT_FALSE(transporte->caminhos().empty());
    EXPECT_NE(transporte->caminhos().front().find("id=2!~excluido=true&"), std::string::npos)
        << transporte->caminhos().front();
    textos();
    transporte->limpar();
    f.GetApoio("0", false, r);
    EXPECT_FALSE(r.Carregar);
    EXPECT_TRUE(transporte->caminhos().empty());
    EXPECT_TRUE(textos().empty());
}

TEST_F(TfrmDepartamentoTest, BarraDePesquisaDoServidorEPaginas) {
    TfrmDepartamento& f = abrir();
    ASSERT_TRUE(f.isPesquisa);
    ASSERT_EQ(f.cbxCampoPesquisa->count(), 2);
    EXPECT_EQ(f.cbxCampoPesquisa->itemText(0), "Descrição");
    EXPECT_EQ(f.cbxCampoPesquisa->itemText(1), "Referência");
    ASSERT_EQ(f.cbxCampoPesquisa2->count(), 1);
    auto* localizar = f.pnlPesquisa->findChild<QLineEdit*>("edtLocalizar");
    auto* localizar2 = f.pnlPesquisa->findChild<QLineEdit*>("edtLocalizar2");
    ASSERT_NE(localizar, nullptr);
    ASSERT_NE(localizar2, nullptr);
    EXPECT_EQ(localizar->placeholderText(), "Localizar...");

    struct Caso {
        const char* texto1;
        const char* texto2;
        const char* parte; // what the search sends after the page pairs
        int linhas;
    };
    const Caso casos[] = {
        {"Frios", "", "descricao=Frios&order=descricao&", 1},
        {"", "", "&order=descricao&", 5},
        {"Frios", "Mercearia", "descricao=Frios&order=departamentoPai%20%2Cdescricao&departamentoPai=Mercearia&", 1},
        // A typed "&" or "/" cannot add a pair or a segment.
        {"Frios&excluido=true", "", "descricao=Frios!~excluido=true&order=descricao&", 0},
    };
    for (const Caso& c : casos) {
        localizar->setText(QString::fromUtf8(c.texto1));
        localizar2->setText(QString::fromUtf8(c.texto2));
        transporte->limpar();
        f.btnBuscar->click();
        ASSERT_FALSE(transporte->caminhos().empty());
        const std::string esperado = std::string("GET Departamento/excluido=false&PaginacaoPaginaAtual=1&"
                                                 "PaginacaoNumeroRegistros=50&") + c.parte;
        EXPECT_EQ(transporte->caminhos().front().substr(0, esperado.size()), esperado) << c.texto1;
        EXPECT_EQ(linhas(), c.linhas) << c.texto1;
    }

    // Referência only takes digits.
    f.cbxCampoPesquisa->setCurrentIndex(1);
    localizar = f.pnlPesquisa->findChild<QLineEdit*>("edtLocalizar");
    ASSERT_NE(localizar, nullptr);
    QTest::keyClicks(localizar, "3a");
    EXPECT_EQ(localizar->text(), "3");
    localizar2->clear();
    f.btnBuscar->click();
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(celula(0, "descricao"), "Hortifruti");

    // Pages of two.
    localizar->clear();
    f.AtivarPaginacao(2);
    f.btnBuscar->click();
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(f.lblPaginaNumero->text(), "1");
    EXPECT_FALSE(f.lytPagina->isHidden());
    f.imgBotaoDireitaClick();
    f.imgBotaoDireitaClick();
    EXPECT_EQ(f.lblPaginaNumero->text(), "3");
    EXPECT_EQ(linhas(), 1);
    f.imgBotaoDireitaClick(); // a short page is the last
    EXPECT_EQ(f.FPaginacaoNumeroPagina, 3);
    f.imgBotaoEsquerdaClick();
    EXPECT_EQ(f.lblPaginaNumero->text(), "2");
    EXPECT_EQ(celula(0, "descricao"), "Hortifruti");
    f.btnBuscar->click();
    EXPECT_EQ(f.FPaginacaoNumeroPagina, 1);
    EXPECT_TRUE(textos().empty());
}

TEST_F(TfrmDepartamentoTest, ModeloDaListaPassaNoTestadorDoQt) {
    TfrmDepartamento& f = abrir();
    QAbstractItemModel* modelo = f.lvwListagem->model();
    ASSERT_NE(modelo, nullptr);
    QAbstractItemModelTester testador(modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Searches, an insert, a save and a delete reshape the rows under the tester.
    f.FiltroAtual = "descricao=Frios&";
    f.btnBuscarNovoClick(nullptr);
    EXPECT_EQ(modelo->rowCount(), 1);
    f.FiltroAtual.clear();
    f.btnBuscarNovoClick(nullptr);
    f.btnInserirClick(nullptr);
    digitar(f.edtDescricao, "Congelados");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    EXPECT_EQ(modelo->rowCount(), 6);
    selecionar(0);
    responder(DialogResult::Yes);
    f.btnExcluirClick(nullptr);
    EXPECT_EQ(modelo->rowCount(), 5);
}

TEST_F(TfrmDepartamentoTest, EditorDeCamposGravaTabelaIniEAListaSeRearranja) {
    TfrmDepartamento& f = abrir();
    const QString antes = f.RetornarCampoGrid("departamentoPai", "lvwListagem");
    servicos->aoExecutarModal = [&](QWidget* janela) {
        auto* ed = qobject_cast<TfrmPosicaoCampos*>(janela);
        ASSERT_NE(ed, nullptr);
        ASSERT_EQ(ed->linhas(), 3);
        EXPECT_EQ(ed->campoDaLinha(0).NomeCampo, "Referencia");
        EXPECT_EQ(ed->campoDaLinha(2).NomeCampo, "DepartamentoPai");
        EXPECT_FALSE(ed->edtTamanho(0)->isVisibleTo(ed)) << "no declared size";
        // 500 is capped; an empty edit puts the previous width back.
        ed->edtTamanho(1)->setText("500");
        ed->edtTamanhoExit(1);
        EXPECT_EQ(ed->edtTamanho(1)->text(), "200");
        ed->edtTamanho(2)->setText("");
        ed->edtTamanhoExit(2);
        EXPECT_EQ(ed->edtTamanho(2)->text().toInt(), ed->campoDaLinha(2).TamanhoApresenta);
        ed->Trocar(2, 0);
        EXPECT_EQ(ed->campoDaLinha(0).NomeCampo, "DepartamentoPai");
        EXPECT_EQ(ed->campoDaLinha(0).Posicao, 1);
        ed->lblGravarClick();
    };
    f.imgConfiguracaoClick();
    const IniFile ini = loadTabelaIni();
    const std::string secao = tabelaIniSection("TfrmDepartamento", 44);
    EXPECT_EQ(ini.readInteger(secao, "DepartamentoPai"), 1);
    EXPECT_EQ(ini.readInteger(secao, "Referencia"), 3);
    EXPECT_EQ(ini.readInteger(secao, "Descricao"), 2);
    EXPECT_EQ(ini.readInteger(secao, "Tam_Descricao"), 200);
    EXPECT_EQ(ini.readInteger(secao, "Status"), 5) << "fields without a row keep their place";
    // The next list shows the department's parent first.
    EXPECT_NE(f.RetornarCampoGrid("departamentoPai", "lvwListagem"), antes);
    EXPECT_EQ(f.RetornarCampoGrid("departamentoPai", "lvwListagem"), "T01");
    EXPECT_EQ(linhas(), 5);

    // Cancel writes nothing.
    servicos->aoExecutarModal = [&](QWidget* janela) {
        auto* ed = qobject_cast<TfrmPosicaoCampos*>(janela);
        ed->Trocar(0, 1);
        ed->lblFecharClick();
    };
    f.imgConfiguracaoClick();
    EXPECT_EQ(loadTabelaIni().readInteger(secao, "DepartamentoPai"), 1);
}

TEST_F(TfrmDepartamentoTest, EditorDeCamposArrastaUmaLinhaSobreOutra) {
    TfrmDepartamento& f = abrir();
    servicos->aoExecutarModal = [&](QWidget* janela) {
        auto* ed = qobject_cast<TfrmPosicaoCampos*>(janela);
        ASSERT_NE(ed, nullptr);
        ed->show();
        QCoreApplication::processEvents();
        using A = TfrmPosicaoCamposFrame::Aparencia;
        TfrmPosicaoCamposFrame* terceira = ed->frameDaLinha(2);
        TfrmPosicaoCamposFrame* primeira = ed->frameDaLinha(0);
        EXPECT_EQ(primeira->lblNomeCampo->text(), QString::fromUtf8("Referência")) << "its title, not its name";
        QTest::mousePress(terceira, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(terceira->aparencia(), A::Arrastada);
        EXPECT_DOUBLE_EQ(terceira->opacidade(), 1.0);
        EXPECT_EQ(primeira->aparencia(), A::Esmaecida);
        EXPECT_DOUBLE_EQ(primeira->opacidade(), 0.6);
        EXPECT_TRUE(primeira->styleSheet().contains("dot-dash"));
        // Dropped on the first row: the two swap, and every row looks as before.
        QTest::mouseMove(terceira, terceira->mapFromGlobal(primeira->mapToGlobal(QPoint(10, 10))));
        QTest::mouseRelease(terceira, Qt::LeftButton, {},
                            terceira->mapFromGlobal(primeira->mapToGlobal(QPoint(10, 10))));
        EXPECT_EQ(ed->campoDaLinha(0).NomeCampo, "DepartamentoPai");
        EXPECT_EQ(ed->campoDaLinha(2).NomeCampo, "Referencia");
        for (int i = 0; i < ed->linhas(); ++i) {
            EXPECT_EQ(ed->frameDaLinha(i)->aparencia(), A::Normal) << i;
            EXPECT_DOUBLE_EQ(ed->frameDaLinha(i)->opacidade(), 1.0) << i;
        }
        ed->lblFecharClick();
    };
    f.imgConfiguracaoClick();
}

TEST_F(TfrmDepartamentoTest, LinkDiretoPreencheOsItensPorCodigo) {
    TfrmDepartamento& f = abrir(ModoCriacao::Create);
    ASSERT_FALSE(f.lvwListagem->vinculado());
    EXPECT_EQ(f.lvwListagem->Items()->Count(), 5);
    f.lvwListagem->setItemIndex(2);
    f.PosicionaTabelaPrincipal();
    EXPECT_EQ(f.ReferenciaAtual(), "3");
    f.btnAlterarClick(f.btnAlterar);
    ASSERT_TRUE(f.isEmEdicao);
    digitar(f.edtDescricao, "Hortifrutigranjeiros");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    EXPECT_FALSE(f.isEmEdicao);
    EXPECT_EQ(f.lvwListagem->Items()->Count(), 5);
    f.btnInserirClick(f.btnInserir);
    digitar(f.edtDescricao, "Congelados");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    EXPECT_EQ(f.lvwListagem->Items()->Count(), 6);
    EXPECT_EQ(f.lvwListagem->itemIndex(), 5);
    EXPECT_EQ(f.lvwListagem->Selected()->Tag, std::stoi(f.ReferenciaAtual()));
    EXPECT_TRUE(textos().size() == 2u);
}

// QUORVEL_SCREEN_PNG=<folder> draws the list and the edit page there for a reviewer.
TEST_F(TfrmDepartamentoTest, DesenhaListaEEdicao) {
    const char* pastaPng = std::getenv("QUORVEL_SCREEN_PNG");
    if (pastaPng == nullptr || *pastaPng == '\0')
        GTEST_SKIP() << "set QUORVEL_SCREEN_PNG to a folder";
    TfrmDepartamento& f = abrir();
    f.show();
    selecionar(1);
    QTest::qWait(20);
    const QDir saida(QString::fromLocal8Bit(pastaPng));
    ASSERT_TRUE(f.grab().save(saida.filePath("TfrmDepartamento_lista.png"), "PNG"));
    f.btnAlterarClick(f.btnAlterar);
    QTest::qWait(20);
    ASSERT_TRUE(f.grab().save(saida.filePath("TfrmDepartamento_edicao.png"), "PNG"));
    f.btnCancelarClick(nullptr);
}

} // namespace
} // namespace qv::test
