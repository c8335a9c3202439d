#include "app/ServicosTela.h"
#include "app/TCmdLogin.h"
#include "app/TfrmAvancarVoltar.h"
#include "app/TLoading.h"
#include "app/TfrmDepartamento.h"
#include "app/TfrmGerarRelatorio.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/modules/DmTabelasProduto.h"
#include "app/TfrmInicio.h"
#include "app/TfrmLogin.h"
#include "app/TfrmPrincipal.h"
#include "backend/Administration.h"
#include "backend/UserCredentials.h"
#include "data/common/Config.h"
#include "data/common/FuncoesApoio.h"
#include "tests/app/QtApp.h"
#include "tests/data/connection/ServidorTeste.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace qv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const char* const kInvalidos = "Usuário ou senha inválidos";
const char* const kInativo = "Usuário Inativo!\rSomente usuários ativos podem acessar o sistema.";

// The login screen and the main window wired as the program wires them,
// against the stand-in.
class TfrmPrincipalTest : public ServidorTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        pasta = std::make_unique<ScopedUserFolder>();
        ServidorTeste::SetUp();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
        publishConfig(TConfig{});
        janela = std::make_unique<TfrmPrincipal>("QV");
        janela->RegistrarFormulario("TfrmInicio", [](QWidget* dono) { return new TfrmInicio(dono); });
        login = std::make_unique<TfrmLogin>();
        janela->setLogin(login.get());
        login->AoSair = [this] { saiu = true; };
    }
    void TearDown() override {
        janela.reset();
        login.reset();
        setServicosTela(nullptr);
        ServidorTeste::TearDown();
        pasta.reset();
    }
    void entrarComo(const char* usuario, const char* senha) {
        login->cbxLogin->setEditText(usuario);
        login->edtSenha->setText(senha);
        logar();
    }
    void logar() {
        login->btnLogarClick();
        ASSERT_TRUE(ambiente->esperar([this] { return !login->cmdLogin()->EmAndamento(); }));
    }
    void trocarEmpresa(int indice) {
        janela->cbxCnpjCpf->setCurrentIndex(indice);
        ASSERT_TRUE(ambiente->esperar([this] { return !login->cmdLogin()->EmAndamento(); }));
    }
    std::vector<std::string> textos() {
        auto t = ambiente->textos();
        ambiente->mensagens().clear();
        return t;
    }
    // A second company where ana also works, with the same password.
    int segundaEmpresa() {
        backend::NewCompany b;
        b.company.cnpjCpf = "123.456.789-09";
        b.company.nome = "Bia Confecções";
        b.company.cidade = "Joinville";
        b.company.uf = "SC";
        b.adminLogin = "bia@confeccoes.com.br";
        b.adminPassword = "segredo2";
        auto criada = backend::createCompany(*service, b);
        EXPECT_TRUE(criada.ok());
        Sessao bia = entrar("bia@confeccoes.com.br", "segredo2");
        nlohmann::ordered_json user = {{"referencia", 0},
                                       {"baseDadosCliente", bia.refCliente},
                                       {"referenciaLocal", 0},
                                       {"referenciaLogin", bia.referenciaLogin},
                                       {"login", "ana@loja.com.br"},
                                       {"senha", backend::clientPasswordDigest("segredo1")},
                                       {"status", "Ativo"}};
        auto r = principal->RCAdm().Executar("PUT", "Usuario", user.dump());
        EXPECT_EQ(r.status, 200) << r.texto;
        auto ref = nlohmann::json::parse(r.texto, nullptr, false);
        const int usuarioRef = ref.is_object() && ref.contains("referencia") ? ref["referencia"].get<int>() : 0;
        service->directory().grantAccess("ana@loja.com.br", criada->refCliente, usuarioRef);
        publishConfig(TConfig{});
        transporte->limpar();
        return static_cast<int>(criada->refCliente);
    }

    std::unique_ptr<ScopedUserFolder> pasta;
    std::shared_ptr<ServicosTelaRoteiro> servicos;
    std::unique_ptr<TfrmPrincipal> janela;
    std::unique_ptr<TfrmLogin> login;
    bool saiu = false;
};

// The main window puts a desktop entry that starts this program, one per edition.
TEST_F(TfrmPrincipalTest, TheDesktopShortcutStartsThisProgramNamedAfterTheEdition) {
    const std::filesystem::path desktop = std::getenv("XDG_DESKTOP_DIR");
    const std::string programa = QCoreApplication::applicationFilePath().toStdString();
    for (const auto& [edicao, nome] : {std::pair{"QV", "Quorvel"}, std::pair{"VX", "Vendrix"},
                                       std::pair{"LM", "Lumaro"}, std::pair{"HV", "Halvet"}}) {
        if (std::string(edicao) != "QV")
            TfrmPrincipal outra(edicao);
        const auto arquivo = desktop / (std::string(nome) + ".desktop");
        ASSERT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
        std::ifstream in(arquivo);
        const std::string entrada((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_THAT(entrada, HasSubstr("[Desktop Entry]\nType=Application\nName=" + std::string(nome) + "\n"));
        EXPECT_THAT(entrada, HasSubstr("\nExec=\"" + programa + "\"\n"));
        EXPECT_THAT(entrada, HasSubstr("\nPath=" + std::filesystem::path(programa).parent_path().string() + "\n"));
        EXPECT_NE(std::filesystem::status(arquivo).permissions() & std::filesystem::perms::owner_exec,
                  std::filesystem::perms::none);
    }
}

TEST_F(TfrmPrincipalTest, OneCompanyGoesStraightToTheStartPage) {
    entrarComo("ana@loja.com.br", "segredo1");
    EXPECT_TRUE(textos().empty());
    EXPECT_TRUE(login->isHidden());
    EXPECT_TRUE(login->Panel3->isHidden()) << "no company choice for one company";
    EXPECT_TRUE(janela->isVisible());
    ASSERT_NE(janela->fActiveForm, nullptr);
    EXPECT_STREQ(janela->fActiveForm->metaObject()->className(), "qv::TfrmInicio");

    const auto c = config();
    EXPECT_EQ(c->DataBase, "ana@loja.com.br");
    EXPECT_EQ(c->Usuario, "ana@loja.com.br");
    EXPECT_EQ(c->NomeEmpresa, "Loja da Ana");
    EXPECT_EQ(c->CnpjCpf, "11.222.333/0001-81");
    EXPECT_FALSE(c->Token.empty());
    EXPECT_GT(c->RefCliente, 0);
    EXPECT_GT(c->ReferenciaLogin, 0);
    EXPECT_EQ(c->RefUsuario, std::to_string(ana.usuarioRef));
    EXPECT_TRUE(c->Administrador);
    EXPECT_EQ(janela->lblUsuario->text().toStdString(), "ana@loja.com.br-" + std::to_string(c->RefCliente));
    EXPECT_EQ(janela->cbxCnpjCpf->currentText(), "11.222.333/0001-81");
    EXPECT_THAT(TFuncoesApoio::BuscarArquivoLMIni(), ElementsAre("ana@loja.com.br"));

    // The showing sequence released this session's locks only and registered it.
    const auto caminhos = transporte->caminhos();
    const std::string libera = "LiberarRegistroTodos/" + c->RefUsuario + "/" + std::to_string(c->RefCliente) + "/" +
                               std::to_string(c->ReferenciaLogin);
    EXPECT_TRUE(std::any_of(caminhos.begin(), caminhos.end(),
                            [&](const std::string& p) { return p.find(libera) != std::string::npos; }));
    EXPECT_TRUE(std::any_of(caminhos.begin(), caminhos.end(),
                            [](const std::string& p) { return p.find("SetarLogin/") != std::string::npos; }));
}

TEST_F(TfrmPrincipalTest, TwoCompaniesAskForTheChoiceThenEnterThePickedOne) {
    const int refBia = segundaEmpresa();
    entrarComo("ana@loja.com.br", "segredo1");
    EXPECT_THAT(textos(), ElementsAre("Selecione o CNPJ/CPF e clique em Logar"));
    EXPECT_FALSE(login->Panel3->isHidden());
    EXPECT_TRUE(login->Panel1->isHidden());
    EXPECT_TRUE(login->Panel2->isHidden());
    EXPECT_EQ(login->lblErro->text(), "Selecione o CNPJ/CPF e clique em Logar");
    ASSERT_EQ(login->cbxCnpjCpf->count(), 2);
    EXPECT_EQ(login->cbxCnpjCpf->itemText(0), "11.222.333/0001-81");
    EXPECT_EQ(login->cbxCnpjCpf->itemText(1), "123.456.789-09");
    EXPECT_FALSE(janela->isVisible());

    login->cbxCnpjCpf->setCurrentIndex(1);
    logar();
    EXPECT_TRUE(textos().empty());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(config()->RefCliente, refBia);
    EXPECT_EQ(config()->NomeEmpresa, "Bia Confecções");
    ASSERT_EQ(janela->cbxCnpjCpf->count(), 2);
    EXPECT_EQ(janela->cbxCnpjCpf->currentIndex(), 1);
    EXPECT_EQ(config()->CnpjCpf, "11.222.333/0001-81\n123.456.789-09");

    // The company switch refills the login state for the first company.
    const std::string tokenBia = config()->Token;
    trocarEmpresa(0);
    EXPECT_TRUE(textos().empty());
    const auto c = config();
    EXPECT_EQ(c->NomeEmpresa, "Loja da Ana");
    EXPECT_EQ(c->RefCliente, ana.refCliente);
    EXPECT_EQ(c->RefUsuario, std::to_string(ana.usuarioRef));
    EXPECT_NE(c->Token, tokenBia);
    EXPECT_TRUE(login->cmdLogin()->isAberto);
    EXPECT_EQ(janela->lblUsuario->text().toStdString(), "ana@loja.com.br-" + std::to_string(ana.refCliente));
    EXPECT_EQ(janela->cbxCnpjCpf->count(), 2);
}

TEST_F(TfrmPrincipalTest, WrongPasswordAndInactiveUserKeepTheLoginOpen) {
    entrarComo("ana@loja.com.br", "errada");
    EXPECT_THAT(textos(), ElementsAre(kInvalidos));
    EXPECT_FALSE(janela->isVisible());
    EXPECT_TRUE(config()->Usuario.empty());

    criarUsuario(ana, "caio@loja.com.br", "segredo3");
    auto r = principal->RCAdm().Executar(
        "GET", "Usuario/excluido=false&login=caio@loja.com.br&databasecliente=" + std::to_string(ana.refCliente) + "&");
    auto rows = nlohmann::json::parse(r.texto);
    ASSERT_TRUE(rows.is_array() && rows.size() == 1) << r.texto;
    auto caio = rows[0];
    caio["status"] = "Inativo";
    caio["baseDadosCliente"] = ana.refCliente;
    caio["referenciaLogin"] = ana.referenciaLogin;
    ASSERT_EQ(principal->RCAdm().Executar("POST", "Usuario", caio.dump()).status, 200);
    publishConfig(TConfig{});

    entrarComo("caio@loja.com.br", "segredo3");
    EXPECT_THAT(textos(), ElementsAre(kInativo, kInvalidos));
    EXPECT_FALSE(janela->isVisible());
    EXPECT_TRUE(config()->Usuario.empty());
}

TEST_F(TfrmPrincipalTest, ClosingIsRefusedWhileWorkRunsAndAskedOtherwise) {
    entrarComo("ana@loja.com.br", "segredo1");
    textos();
    const int id = janela->ThreadEmAndamentoStatus(0, true, 57, 100);
    EXPECT_FALSE(janela->close());
    EXPECT_THAT(textos(), ElementsAre("Processo de atualização em andamento. Aguarde termino para fechar o sistema. "
                                      "Evolução 57%"));
    EXPECT_TRUE(janela->isVisible());

    janela->ThreadEmAndamentoStatus(id, false, 100, 100);
    ambiente->mensagens().answerNext(DialogResult::No);
    EXPECT_FALSE(janela->close());
    EXPECT_THAT(textos(), ElementsAre("Deseja realmente fechar o sistema?"));

    transporte->limpar();
    ambiente->mensagens().answerNext(DialogResult::Yes);
    EXPECT_TRUE(janela->close());
    const auto caminhos = transporte->caminhos();
    EXPECT_TRUE(std::any_of(caminhos.begin(), caminhos.end(), [](const std::string& p) {
        return p.find("LiberarRegistroTodos/") != std::string::npos;
    }));
}

TEST_F(TfrmPrincipalTest, ModulesNotBuiltAreRefusedAndOpenModulesKeepTheirInstance) {
    janela->RegistrarFormulario("TfrmDepartamento", [](QWidget* dono) {
        auto* f = CriarFormulario<TfrmDepartamento>(dono, ModoCriacao::CreateSemLinkDireto);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
    entrarComo("ana@loja.com.br", "segredo1");
    textos();
    for (const char* d : {"Bebidas", "Frios", "Hortifruti", "Limpeza"}) {
        TClassDepartamento o;
        o.Descricao = d;
        o.DepartamentoPai = "Mercearia";
        ASSERT_TRUE(TDmDepartamento().Incluir(o));
    }
    QWidget* inicio = janela->fActiveForm;
    janela->AbrirMenu("Produtos");
    EXPECT_THAT(textos(), ElementsAre("Produtos ainda não está disponível nesta versão."));
    EXPECT_EQ(janela->fActiveForm, inicio) << "the start page stays";

    janela->AbrirMenu("Departamentos");
    QWidget* dep = janela->fActiveForm;
    ASSERT_NE(dep, inicio);
    EXPECT_STREQ(dep->metaObject()->className(), "qv::TfrmDepartamento");
    janela->AbrirMenu("Inicio");
    janela->AbrirMenu("Departamentos");
    EXPECT_EQ(janela->fActiveForm, dep);
    EXPECT_EQ(janela->ListaForm.size(), 2u);
    EXPECT_TRUE(inicio->property("lytModulo").value<QObject*>()->parent() != janela->lytPrincipal)
        << "only the active module's layout is in the host area";
    EXPECT_FALSE(TLoading::overlayVisivel());

    // QUORVEL_SCREEN_PNG=<folder> draws the login and the main window there.
    if (const char* png = std::getenv("QUORVEL_SCREEN_PNG"); png && *png) {
        const QDir pasta(QString::fromLocal8Bit(png));
        janela->resize(1280, 760);
        janela->MostrarMenu();
        QTest::qWait(30);
        EXPECT_TRUE(janela->grab().save(pasta.filePath("DesktopQuorvel_principal.png"), "PNG"));
        TfrmLogin novo;
        novo.cbxLogin->setEditText("ana@loja.com.br");
        novo.edtSenha->setText("segredo1");
        novo.show();
        QTest::qWait(30);
        EXPECT_TRUE(novo.grab().save(pasta.filePath("DesktopQuorvel_login.png"), "PNG"));
        textos();
    }
}

TEST_F(TfrmPrincipalTest, TableUpdateAfterLoginIsPolledUnderTheOverlay) {
    janela->intervaloEsperaProcesso = std::chrono::milliseconds(10);
    entrarComo("ana@loja.com.br", "segredo1");
    textos();
    // No Qt event has run yet: the update was started and waits for its first poll.
    ASSERT_TRUE(janela->AtualizandoTabelas);
    EXPECT_TRUE(TLoading::overlayVisivel());
    EXPECT_GT(janela->RefProcesso, 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !janela->AtualizandoTabelas; }, 20000));
    EXPECT_FALSE(TLoading::overlayVisivel());
    EXPECT_TRUE(textos().empty());
    const auto caminhos = transporte->caminhos();
    EXPECT_TRUE(std::any_of(caminhos.begin(), caminhos.end(),
                            [](const std::string& p) { return p.find("AtualizaTabelas/") != std::string::npos; }));
    // The overlay went away because a poll read the process's end.
    const std::string processo = "Processo/";
    EXPECT_TRUE(std::any_of(caminhos.begin(), caminhos.end(), [&](const std::string& p) {
        return p.find(processo) != std::string::npos && p.find("AtualizaTabelas/") == std::string::npos;
    })) << ::testing::PrintToString(caminhos);
}

TEST_F(TfrmPrincipalTest, MenuFechadoMostraAsImagensDoTemaEAbertoAsLegendas) {
    EXPECT_FALSE(janela->MenuVisivel);
    QPushButton* inicio = janela->botaoMenu("Inicio");
    ASSERT_NE(inicio, nullptr);
    EXPECT_TRUE(inicio->text().isEmpty()) << "closed, no letters: the picture";
    EXPECT_EQ(inicio->icon().name(), "go-home");
    EXPECT_TRUE(QIcon::hasThemeIcon("go-home")) << "the icon theme is installed";
    for (const char* nome : {"Usuarios", "Departamentos", "Cadastros", "Config", "Sair", "Suporte"}) {
        QPushButton* b = janela->botaoMenu(nome);
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_FALSE(b->icon().isNull()) << nome;
        EXPECT_FALSE(b->icon().name().isEmpty()) << nome << " has a theme icon";
        EXPECT_FALSE(b->toolTip().isEmpty()) << nome;
    }
    // The hints that are not their caption.
    for (const auto& [nome, dica] : {std::pair{"Venda", "Registrar Venda"}, std::pair{"Cheque", "Controle Cheques"},
                                     std::pair{"Suporte", "Atendimento Supote"}, std::pair{"Banco", "Bancos"}}) {
        QPushButton* b = janela->botaoMenu(nome);
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_EQ(b->toolTip().toStdString(), dica) << nome;
    }
    janela->duracaoAnimacaoMenu = std::chrono::milliseconds(0);
    janela->MostrarMenu();
    EXPECT_TRUE(janela->MenuVisivel);
    EXPECT_EQ(inicio->text(), QString::fromUtf8("Início"));
    EXPECT_EQ(janela->pnlMenuPrincipal->maximumWidth(), 245);
    janela->EsconderMenu();
    EXPECT_EQ(janela->pnlMenuPrincipal->maximumWidth(), 64);
}

// On a laptop screen the window fits and every menu entry can still be reached.
TEST_F(TfrmPrincipalTest, TheWindowFitsALaptopScreenAndTheMenuScrollsToEveryEntry) {
    EXPECT_LE(janela->minimumSizeHint().height(), 600);
    janela->resize(1366, 640);
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    EXPECT_EQ(janela->height(), 640);
    auto* rolagem = janela->pnlMenuPrincipal->findChild<QScrollArea*>("scrMenuPrincipal");
    ASSERT_NE(rolagem, nullptr);
    EXPECT_GT(rolagem->verticalScrollBar()->maximum(), 0);
    for (const char* nome : {"Sair", "Suporte", "Inicio"}) {
        QPushButton* b = janela->botaoMenu(nome);
        ASSERT_NE(b, nullptr) << nome;
        rolagem->ensureWidgetVisible(b);
        const QPoint topo = b->mapTo(rolagem->viewport(), QPoint(0, 0));
        EXPECT_GE(topo.y(), 0) << nome;
        EXPECT_LE(topo.y() + b->height(), rolagem->viewport()->height()) << nome;
    }
}

TEST_F(TfrmPrincipalTest, NotaFiscalEsperaOsArquivosEOIconeDeVersaoAvisa) {
    entrarComo("ana@loja.com.br", "segredo1");
    principal->AguardarAtualizacaoArquivos();
    textos();
    principal->AtualizacaoArquivosCompleta = false;
    principal->PercentualAtualizacaoArquivo = 40;
    QWidget* antes = janela->fActiveForm;
    janela->AbrirMenu("NotaFiscal");
    EXPECT_THAT(textos(), ElementsAre("Aguarde a atualização de arquivos para acessar esta função.\r"
                                      "Atualização em andamento 40%"));
    EXPECT_EQ(janela->fActiveForm, antes);
    principal->AtualizacaoArquivosCompleta = true;
    janela->AbrirMenu("NotaFiscal");
    EXPECT_THAT(textos(), ElementsAre("Nota Fiscal ainda não está disponível nesta versão."));

    // Without an installer address for the edition nothing is downloaded.
    janela->imgVersaoSistemaClick();
    EXPECT_THAT(textos(), ElementsAre("O endereço de atualização do programa não está configurado (seção "
                                      "ATUALIZACAO do Configuracao.ini)."));
    EXPECT_EQ(janela->fActiveForm, antes);
    QTest::mouseClick(janela->lblUsuario, Qt::LeftButton);
    EXPECT_THAT(textos(), ElementsAre("ana@loja.com.br-" + std::to_string(ana.refCliente)));
}

TEST(TopoPorEdicao, CadaEdicaoTemSeuEstilo) {
    garantirAplicacao();
    for (const auto& [edicao, estilo] : {std::pair{"QV", "pnlTopoStyleQV"}, std::pair{"VX", "pnlTopoStyleVX"},
                                        std::pair{"HV", "pnlTopoStyleHV"}, std::pair{"LM", "pnlTopoStyle"}}) {
        TfrmPrincipal janela(edicao);
        auto* topo = janela.findChild<QFrame*>("pnlTopo");
        ASSERT_NE(topo, nullptr);
        EXPECT_EQ(topo->property("estilo").toString(), estilo) << edicao;
    }
}

TEST(LoginSuporte, CliqueAquiDizQueOSuporteAindaNaoExiste) {
    garantirAplicacao();
    MensagensRoteiro mensagens;
    TfrmLogin login;
    login.Label1Click();
    EXPECT_THAT(mensagens->texts(), ElementsAre("O atendimento do suporte ainda não está disponível nesta versão."));
    bool aberto = false;
    login.AbrirSuporte = [&] { aberto = true; };
    emit login.Label1->linkActivated("#");
    EXPECT_TRUE(aberto);
}

TEST(ThreadEmAndamento, PercentageOverActiveWork) {
    garantirAplicacao();
    TfrmPrincipal janela("QV");
    EXPECT_EQ(janela.IsThreadEmAndamento(), 0);
    const int a = janela.ThreadEmAndamentoStatus(0, true, 1, 3);
    const int b = janela.ThreadEmAndamentoStatus(0, false, 0, 100);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(janela.IsThreadEmAndamento(), 33);
    janela.ThreadEmAndamentoStatus(a, false, 3, 3);
    janela.ThreadEmAndamentoStatus(0, true, 0, 500);
    EXPECT_EQ(janela.IsThreadEmAndamento(), 1) << "running work never reads as 0 %";
}

TEST(CnpjCpfDaLista, MaskByDigitCount) {
    EXPECT_EQ(TCmdLogin::FormatarCnpjCpf("12345678909"), "123.456.789-09");
    EXPECT_EQ(TCmdLogin::FormatarCnpjCpf("11222333000181"), "11.222.333/0001-81");
    EXPECT_TRUE(TCmdLogin::ValidarUsuarioSenha(" ana@x.com ", "abc", TFuncoesApoio::MD5String("abc"), "ana@x.com"));
    EXPECT_FALSE(TCmdLogin::ValidarUsuarioSenha("Ana@x.com", "abc", TFuncoesApoio::MD5String("abc"), "ana@x.com"));
}

TEST(ServidorTipo, LabelByBaseAddress) {
    garantirAplicacao();
    ScopedUserFolder pasta;
    EXPECT_EQ(TfrmPrincipal::TipoServidor("https://127.0.0.1:8443/api/q7/TSM/"), "SERVIDOR TESTE LOCAL");
    EXPECT_EQ(TfrmPrincipal::TipoServidor("https://192.168.0.10/api/"), "SERVIDOR TESTE LINUX BRINTAL");
    EXPECT_EQ(TfrmPrincipal::TipoServidor("https://api.loja.com.br/api/"), "");
}

// The shared back/forward bar over a screen of three pages, and its move
// into a second screen.
TEST(AvancarVoltar, StepsThreePagesAndMovesBetweenScreens) {
    garantirAplicacao();
    TfrmPrincipal janela("QV");
    QWidget tela1, tela2;
    auto* destino1 = new QWidget(&tela1);
    auto* destino2 = new QWidget(&tela2);
    QTabWidget tab;
    for (const char* p : {"Lista", "Dados", "Itens"})
        tab.addTab(new QWidget, p);
    tab.setCurrentIndex(0);
    janela.CarregarAvancarVoltar(destino1, &tab);
    TfrmAvancarVoltar* bar = janela.frmAvancarVoltar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->lytAvancarVoltar->parentWidget(), destino1);
    EXPECT_FALSE(bar->btnVoltar->isEnabled());
    EXPECT_TRUE(bar->btnAvancar->isEnabled());
    bar->btnAvancarClick();
    EXPECT_EQ(tab.currentIndex(), 1);
    EXPECT_FALSE(bar->btnVoltar->isEnabled()) << "the second page does not step back to the list";
    bar->btnAvancarClick();
    EXPECT_EQ(tab.currentIndex(), 2);
    EXPECT_TRUE(bar->btnVoltar->isEnabled());
    EXPECT_FALSE(bar->btnAvancar->isEnabled());
    bar->btnAvancarClick();
    EXPECT_EQ(tab.currentIndex(), 2);
    bar->btnVoltarClick();
    EXPECT_EQ(tab.currentIndex(), 1);

    janela.CarregarAvancarVoltar(destino2, &tab);
    EXPECT_EQ(janela.frmAvancarVoltar, bar) << "one bar for the whole program";
    EXPECT_EQ(bar->lytAvancarVoltar->parentWidget(), destino2);
    EXPECT_TRUE(destino1->findChildren<QPushButton*>().isEmpty());
    EXPECT_EQ(std::count(janela.ListaForm.begin(), janela.ListaForm.end(), bar), 1);
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

// The stand-in refuses changes to users and rights from a login without the
// right on the users screen.
class DireitosTelaUsuarioTest : public ServidorTeste {};

TEST_F(DireitosTelaUsuarioTest, ChangesToUsersNeedTheUsersScreenRight) {
    ana.publicar();
    // The company starts with the users screen among those that carry rights.
    auto r = principal->RCAdm().Executar("GET", "PermissaoFormulario/excluido=false&nome=Usuario&databasecliente=" +
                                                    std::to_string(ana.refCliente) + "&");
    ASSERT_EQ(r.status, 200) << r.texto;
    const auto telas = nlohmann::json::parse(r.texto, nullptr, false);
    ASSERT_TRUE(telas.is_array() && telas.size() == 1) << r.texto;
    const int telaRef = telas[0]["referencia"];
    criarUsuario(ana, "caio@loja.com.br", "segredo3");
    Sessao caio = entrar("caio@loja.com.br", "segredo3");

    auto direitos = [&](const Sessao& s, int usuario, bool editar) {
        s.publicar();
        nlohmann::ordered_json item = {{"referencia", 0},
                                       {"baseDadosCliente", s.refCliente},
                                       {"referenciaLocal", 0},
                                       {"referenciaLogin", s.referenciaLogin},
                                       {"usuario_Ref", usuario},
                                       {"formulario_Ref", telaRef},
                                       {"permissao_Consultar", true},
                                       {"permissao_Inserir", false},
                                       {"permissao_Editar", editar},
                                       {"permissao_Excluir", false}};
        nlohmann::ordered_json corpo = {{"referencia", 0},
                                        {"baseDadosCliente", s.refCliente},
                                        {"listaClassPermissaoUsuario", nlohmann::json::array({item})}};
        return principal->RCAdm().Executar("POST", "PermissaoUsuarioCompleto", corpo.dump()).status;
    };
    // Ana has no rights row for the screen: every right, as the programs read it.
    ASSERT_EQ(direitos(ana, caio.usuarioRef, false), 200);

    caio.publicar();
    nlohmann::ordered_json novo = {{"referencia", 0},      {"baseDadosCliente", caio.refCliente},
                                   {"referenciaLocal", 0}, {"referenciaLogin", caio.referenciaLogin},
                                   {"login", "dina@loja.com.br"}, {"status", "Ativo"}};
    EXPECT_EQ(principal->RCAdm().Executar("PUT", "Usuario", novo.dump()).status, 403) << "no Inserir right";
    // Even the login's own row, which an administrator check lets it keep, needs Editar.
    nlohmann::ordered_json proprio = {{"referencia", caio.usuarioRef},  {"baseDadosCliente", caio.refCliente},
                                      {"referenciaLogin", caio.referenciaLogin}, {"login", "caio@loja.com.br"},
                                      {"nome", "Caio"},                   {"status", "Ativo"}};
    EXPECT_EQ(principal->RCAdm().Executar("POST", "Usuario", proprio.dump()).status, 403) << "no Editar right";
    EXPECT_EQ(direitos(caio, caio.usuarioRef, true), 403) << "nobody grants themselves the right";
    caio.publicar();
    EXPECT_EQ(principal->RCAdm()
                  .Executar("DELETE", "Usuario/" + std::to_string(ana.usuarioRef) + "&databasecliente=" +
                                          std::to_string(caio.refCliente) + "&")
                  .status,
              403);

    // Given the right, the same change goes through.
    ASSERT_EQ(direitos(ana, caio.usuarioRef, true), 200);
    caio.publicar();
    EXPECT_EQ(principal->RCAdm().Executar("POST", "Usuario", proprio.dump()).status, 200);
}

// "Relatórios" in the side menu opens the report chooser with the back end's definitions.
TEST_F(TfrmPrincipalTest, RelatoriosAbreOEscolhedorDeRelatorios) {
    RegistrarRelatorios(*janela);
    entrarComo("ana@loja.com.br", "segredo1");
    textos();
    janela->AbrirMenu("Relatorios");
    EXPECT_THAT(textos(), ElementsAre());
    auto* f = qobject_cast<TfrmGerarRelatorio*>(janela->fActiveForm);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lvwRelatorios->topLevelItemCount(), 5);
    if (const char* png = std::getenv("QUORVEL_SCREEN_PNG"); png && *png) {
        janela->resize(1280, 760);
        janela->MostrarMenu();
        QTest::qWait(30);
        EXPECT_TRUE(janela->grab().save(QDir(QString::fromLocal8Bit(png)).filePath("DesktopQuorvel_relatorios.png"), "PNG"));
    }
}

} // namespace
} // namespace qv::test
