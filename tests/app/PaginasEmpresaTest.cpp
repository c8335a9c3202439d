#include "app/ServicosTela.h"
#include "app/TLoading.h"
#include "app/TfrmInicio.h"
#include "app/TfrmPrincipal.h"
#include "app/TfrmSenhaEntrada.h"
#include "app/TfrmSuporte.h"
#include "data/common/Config.h"
#include "data/common/FuncoesApoio.h"
#include "platform/Clock.h"
#include "tests/app/QtApp.h"
#include "tests/data/connection/AmbienteTeste.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/data/connection/TransportesTeste.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

namespace qv::test {
namespace {

DateTime dia(int a, int m, int d) { return *DateTime::fromDate(a, m, d); }

TEST(TfrmInicioPeriodo, PeriodsAroundToday) {
    struct Caso {
        int opcao;
        DateTime hoje;
        const char* inicio;
        const char* fim;
    } casos[] = {
        {2, dia(2024, 4, 10), "2024-04-07", "2024-04-13"}, // a Wednesday: Sunday to Saturday
        {2, dia(2024, 4, 7), "2024-04-07", "2024-04-13"},  // Sunday opens its week
        {2, dia(2024, 4, 13), "2024-04-07", "2024-04-13"}, // Saturday closes it
        {1, dia(2024, 4, 10), "2024-04-01", "2024-04-30"},
        {1, dia(2024, 2, 15), "2024-02-01", "2024-02-29"},
        {1, dia(2023, 12, 31), "2023-12-01", "2023-12-31"},
        {3, dia(2024, 4, 10), "2024-04-10", "2024-04-10"},
    };
    for (const Caso& c : casos) {
        const auto [i, f] = TfrmInicio::Periodo(c.opcao, c.hoje.addMilliseconds(15 * 3600 * 1000));
        EXPECT_EQ(i, c.inicio) << c.opcao << " " << c.hoje.format("yyyy-mm-dd");
        EXPECT_EQ(f, c.fim) << c.opcao << " " << c.hoje.format("yyyy-mm-dd");
    }
}

// A back end may answer one key in several rows: the page adds them up. A
// read that fails afterwards leaves the figures of the last good one.
TEST(TfrmInicioFiguras, RowsOfOneKeyAreAddedUpAndAFailedReadKeepsTheFigures) {
    garantirAplicacao();
    auto servicos = std::make_shared<ServicosTelaRoteiro>();
    setServicosTela(servicos);
    auto roteiro = std::make_shared<TransporteRoteiro>();
    roteiro->responder(TransporteRoteiro::resposta(
        200, R"([{"referencia":1,"descricao":"lblTotVenda","valor":100},)"
             R"({"referencia":2,"descricao":"lblTotVenda","valor":50.5},)"
             R"({"referencia":3,"descricao":"lblQuantidadeVendas","valor":2},)"
             R"({"referencia":4,"descricao":"lblTotalContaReceberAberto","valor":300},)"
             R"({"referencia":5,"descricao":"lblTotalContaPagarAberto","valor":500},)"
             R"({"referencia":6,"descricao":"lbltotvendasaberto","valor":7}])"));
    // Nothing more scripted: every later request fails in transport.
    ConexaoSettings conexao;
    conexao.hostPrincipal = conexao.hostConfiguracao = "servidor.teste";
    AmbienteDados ambiente(std::make_shared<TDmPrincipal>(conexao, roteiro));
    updateConfig([](TConfig& c) {
        c.DataBase = "ana@loja.com.br";
        c.Token = "t";
        c.RefCliente = 7;
    });
    {
        TfrmInicio inicio;
        inicio.lblDashBoardOpcoesClick(1);
        ASSERT_TRUE(ambiente.esperar([&] { return inicio.lblTotVenda->text() != "0"; }));
        EXPECT_EQ(inicio.lblTotVenda->text(), "R$ 150,50");
        EXPECT_EQ(inicio.lblQuantidadeVendas->text(), "2");
        EXPECT_EQ(inicio.lblTicketMedioVenda->text(), "R$ 75,25");
        EXPECT_EQ(inicio.lblTotalSaldoAberto->text(), "R$ -200,00");
        // Keys compare exactly; a missing key counts as zero.
        EXPECT_EQ(inicio.lblTotVendasAberto->text(), "R$ 0,00");
        EXPECT_EQ(inicio.lblTotalContaPagar->text(), "R$ 0,00");
        EXPECT_FALSE(TLoading::overlayVisivel());

        inicio.lblDashBoardOpcoesClick(3);
        ASSERT_TRUE(ambiente.esperar([&] { return !TLoading::overlayVisivel() && !ambiente.textos().empty(); }));
        ambiente.concluirTudo();
        EXPECT_EQ(inicio.lblTotVenda->text(), "R$ 150,50");
        EXPECT_EQ(inicio.lblTotalSaldoAberto->text(), "R$ -200,00");
        EXPECT_FALSE(TLoading::overlayVisivel());
        // A new choice is taken after the failure.
        inicio.lblDashBoardOpcoesClick(2);
        EXPECT_EQ(inicio.opcaoEscolhida(), 2);
        ambiente.concluirTudo();
    }
    setServicosTela(nullptr);
}

TEST(DerivacaoDesafio, ChallengeAndAnswerFollowTheSettings) {
    ScopedUserFolder pasta;
    DateParts m{2024, 4, 10, 9, 5, 7, 250};
    DerivacaoDesafio padrao = DerivacaoDesafio::Configurada();
    const std::string d1 = padrao.Desafio(m);
    ASSERT_EQ(d1.size(), 5u);
    EXPECT_EQ(d1[2], '-');
    DateParts depois = m;
    depois.second = 8;
    EXPECT_NE(padrao.Desafio(depois), d1);

    // The support staff's own weights replace the defaults.
    TFuncoesApoio::GravarConfiguracao("SUPORTE", "DESAFIO", "1,0,0,0,0,0,0");
    TFuncoesApoio::GravarConfiguracao("SUPORTE", "RESPOSTA", "1,2,3,4,10,100,5");
    DerivacaoDesafio propria = DerivacaoDesafio::Configurada();
    EXPECT_EQ(propria.Desafio(m), "00-10");
    // 1*1 + 2*2 + 3*3 + 4*4 + 10*12 + 100*34 + 5
    EXPECT_EQ(propria.Resposta("12-34"), "3555");
    EXPECT_EQ(propria.Resposta("1234"), "");
    EXPECT_EQ(propria.Resposta("1a-34"), "");

    // A malformed setting leaves the default.
    TFuncoesApoio::GravarConfiguracao("SUPORTE", "DESAFIO", "1,2,x");
    EXPECT_EQ(DerivacaoDesafio::Configurada().Desafio(m), d1);
}

class TfrmSenhaEntradaTest : public ::testing::Test {
protected:
    void SetUp() override {
        garantirAplicacao();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
        setCurrentClock(std::make_shared<FixedClock>(*DateTime::fromParts({2024, 4, 10, 9, 5, 7, 250})));
    }
    void TearDown() override {
        setServicosTela(nullptr);
        setCurrentClock(nullptr);
    }
    // Opens the dialog and types `resposta` (built from the expected one)
    // while it runs; returns RETORNO.
    int responder(const std::function<QString(const QString&)>& resposta, bool comEnter) {
        TfrmSenhaEntrada d;
        servicos->aoExecutarModal = [&](QWidget*) {
            const QString certa = QString::fromStdString(DerivacaoDesafio::Configurada().Resposta(d.Label2->text().toStdString()));
            d.Edit1->setText(resposta(certa));
            if (comEnter)
                QTest::keyClick(d.Edit1, Qt::Key_Return);
            else
                d.btnConfirmar->click();
        };
        d.Open();
        return d.RETORNO;
    }
    ScopedUserFolder pasta;
    std::shared_ptr<ServicosTelaRoteiro> servicos;
};

// With or without a window manager the dialog opens in the middle of the screen.
TEST_F(TfrmSenhaEntradaTest, OpensInTheMiddleOfTheScreen) {
    TfrmSenhaEntrada d;
    QPoint centro;
    servicos->aoExecutarModal = [&](QWidget* w) { centro = w->geometry().center(); };
    d.Open();
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QPoint tela = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((centro - tela).manhattanLength(), 2) << centro.x() << "," << centro.y();
}

TEST_F(TfrmSenhaEntradaTest, OnlyTheExactAnswerIsAccepted) {
    EXPECT_EQ(responder([](const QString& c) { return c; }, false), 1);
    EXPECT_EQ(responder([](const QString& c) { return c; }, true), 1);
    EXPECT_EQ(responder([](const QString& c) { return "0" + c; }, false), 0);
    EXPECT_EQ(responder([](const QString& c) { return c + " "; }, false), 0);
    EXPECT_EQ(responder([](const QString&) { return QString(); }, false), 0);
    EXPECT_EQ(responder([](const QString& c) { return QString::number(c.toLongLong() + 1); }, false), 0);
}

class PaginasServidorTest : public ServidorTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        ServidorTeste::SetUp();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
        ana.publicar();
    }
    void TearDown() override {
        setServicosTela(nullptr);
        setCurrentClock(nullptr);
        TFuncoesApoio::setOpener(nullptr);
        ServidorTeste::TearDown();
    }
    std::shared_ptr<ServicosTelaRoteiro> servicos;
    ScopedUserFolder pasta;
};

TEST_F(PaginasServidorTest, DashboardShowsThePeriodFigures) {
    // Two installments of one sale (one due next month), a receivable and a
    // payable of the week of 2024-04-10.
    const auto* registro = service->registry().byTable("registro");
    auto& store = service->stores().open(ana.refCliente);
    const nlohmann::json linhas[] = {
        {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"dataCadastro", "2024-04-08T10:00:00.000Z"},
         {"vencimento", "2024-04-08T00:00:00.000Z"}, {"valor", 100}, {"executado", "Sim"}, {"parcela_Ref", 1}},
        {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"dataCadastro", "2024-04-08T10:00:00.000Z"},
         {"vencimento", "2024-05-08T00:00:00.000Z"}, {"valor", 50.5}, {"executado", "Não"}, {"parcela_Ref", 1}},
        {{"tipoRegistro", "C"}, {"modeloRegistro", "PR"}, {"vencimento", "2024-04-13T00:00:00.000Z"},
         {"valor", 300}, {"executado", "Não"}},
        {{"tipoRegistro", "D"}, {"modeloRegistro", "PR"}, {"vencimento", "2024-04-10T00:00:00.000Z"},
         {"valor", 500}, {"executado", "Não"}},
    };
    for (const auto& l : linhas)
        store.insert(*registro, l.dump(), 0, {}, service->now());
    setCurrentClock(std::make_shared<FixedClock>(dia(2024, 4, 10)));
    TfrmInicio inicio;
    EXPECT_EQ(inicio.lblTotVenda->text(), "0");
    EXPECT_EQ(inicio.lblTicketMedioVenda->text(), "0,00");
    inicio.btnDashBoardClick();
    EXPECT_EQ(inicio.tbcInicio->currentWidget(), inicio.tbiDashboard);
    inicio.lblDashBoardOpcoesClick(2);
    ASSERT_TRUE(ambiente->esperar([&] { return inicio.lblTotVenda->text() != "0"; }));
    EXPECT_EQ(inicio.lblTotVenda->text(), "R$ 150,50");
    EXPECT_EQ(inicio.lblQuantidadeVendas->text(), "1");
    EXPECT_EQ(inicio.lblTicketMedioVenda->text(), "R$ 150,50");
    EXPECT_EQ(inicio.lblTotVendasAberto->text(), "R$ 50,50");
    EXPECT_EQ(inicio.lblTotalContaReceberAberto->text(), "R$ 300,00");
    EXPECT_EQ(inicio.lblTotalContaPagarAberto->text(), "R$ 500,00");
    EXPECT_EQ(inicio.lblTotalSaldoAberto->text(), "R$ -200,00");
    EXPECT_EQ(inicio.lblTotalContaReceber->text(), "R$ 400,00");
    EXPECT_EQ(inicio.opcaoEscolhida(), 2);
    bool pediuSemana = false;
    for (const auto& e : transporte->enviadas())
        pediuSemana |= e.caminho.find("dashboard/datavenci=2024-04-07&datavencf=2024-04-13") != std::string::npos;
    EXPECT_TRUE(pediuSemana);

    // A period without sales: a quantity of 0 and an average ticket of zero.
    inicio.lblDashBoardOpcoesClick(3);
    ASSERT_TRUE(ambiente->esperar([&] { return inicio.lblTotVenda->text() == "R$ 0,00"; }));
    EXPECT_EQ(inicio.lblQuantidadeVendas->text(), "0");
    EXPECT_EQ(inicio.lblTicketMedioVenda->text(), "R$ 0,00");
    EXPECT_TRUE(ambiente->textos().empty());
}

// The start page's shortcuts follow the side menu: a user who may not look
// at companies finds "Empresa" disabled, the others usable.
TEST_F(PaginasServidorTest, ShortcutsFollowTheUsersRights) {
    auto r = principal->RCAdm().Executar("GET", "PermissaoFormulario/excluido=false&nome=Empresa&databasecliente=" +
                                                    std::to_string(ana.refCliente) + "&");
    ASSERT_EQ(r.status, 200) << r.texto;
    const auto telas = nlohmann::json::parse(r.texto, nullptr, false);
    ASSERT_TRUE(telas.is_array() && telas.size() == 1) << r.texto;
    criarUsuario(ana, "caio@loja.com.br", "segredo3");
    Sessao caio = entrar("caio@loja.com.br", "segredo3");
    ana.publicar();
    const nlohmann::ordered_json item = {{"referencia", 0},
                                         {"baseDadosCliente", ana.refCliente},
                                         {"referenciaLocal", 0},
                                         {"referenciaLogin", ana.referenciaLogin},
                                         {"usuario_Ref", caio.usuarioRef},
                                         {"formulario_Ref", telas[0]["referencia"]},
                                         {"permissao_Consultar", false},
                                         {"permissao_Inserir", false},
                                         {"permissao_Editar", false},
                                         {"permissao_Excluir", false}};
    const nlohmann::ordered_json corpo = {{"referencia", 0},
                                          {"baseDadosCliente", ana.refCliente},
                                          {"listaClassPermissaoUsuario", nlohmann::json::array({item})}};
    ASSERT_EQ(principal->RCAdm().Executar("POST", "PermissaoUsuarioCompleto", corpo.dump()).status, 200);

    for (const auto& [sessao, empresa] : {std::pair{&ana, true}, std::pair{&caio, false}}) {
        sessao->publicar();
        TfrmPrincipal janela("QV");
        janela.RegistrarFormulario("TfrmInicio", [](QWidget* dono) { return new TfrmInicio(dono); });
        janela.AplicarPermissaoMenu();
        janela.AbrirMenu("Inicio");
        auto* inicio = qobject_cast<TfrmInicio*>(janela.fActiveForm);
        ASSERT_NE(inicio, nullptr);
        EXPECT_EQ(inicio->btnEmpresa->isEnabled(), empresa) << sessao->login;
        EXPECT_TRUE(inicio->btnProduto->isEnabled()) << sessao->login;
        EXPECT_TRUE(inicio->btnRegistros->isEnabled()) << sessao->login;
    }
    EXPECT_TRUE(ambiente->textos().empty());
}

TEST_F(PaginasServidorTest, SupportListOpensOnlyWebLinks) {
    const auto* material = service->registry().byTable("MaterialSuporte");
    auto& store = service->stores().open(ana.refCliente);
    const char* links[] = {"https://exemplo.com.br/video", "file:///etc/passwd", "/usr/bin/xterm",
                           "http://exemplo.com.br/manual"};
    for (const char* l : links)
        store.insert(*material, nlohmann::json{{"grupo", "G"}, {"titulo", "T"}, {"descricao", "D"}, {"link", l}}.dump(),
                     0, {}, service->now());
    std::vector<std::string> abertos;
    TFuncoesApoio::setOpener([&](const std::string& alvo) { abertos.push_back(alvo); });
    TfrmSuporte tela("QV");
    ASSERT_EQ(tela.lvwMaterialSuporte->count(), 4);
    for (int i = 0; i < 4; ++i)
        tela.lvwMaterialSuporteItemClick(tela.lvwMaterialSuporte->item(i));
    EXPECT_EQ(abertos, (std::vector<std::string>{"https://exemplo.com.br/video", "http://exemplo.com.br/manual"}));
    bool pediu = false;
    for (const auto& e : transporte->enviadas())
        pediu |= e.caminho.find("MaterialSuporte/produto=QV&") != std::string::npos;
    EXPECT_TRUE(pediu);
}

// Without material the screen still tells how to reach the support staff,
// and its own two links go through the same check as the list's.
TEST_F(PaginasServidorTest, SupportWithoutMaterialShowsTheContacts) {
    TFuncoesApoio::GravarConfiguracao("SUPORTE", "ACESSO REMOTO", "file:///usr/bin/xterm");
    std::vector<std::string> abertos;
    TFuncoesApoio::setOpener([&](const std::string& alvo) { abertos.push_back(alvo); });
    TfrmSuporte tela("QV");
    EXPECT_EQ(tela.lvwMaterialSuporte->count(), 0);
    EXPECT_FALSE(tela.lblContato->text().isEmpty());
    EXPECT_FALSE(tela.lblHorario->text().isEmpty());
    emit tela.lblVideos->linkActivated(QStringLiteral("https://www.quorvel.com.br/treinamento"));
    emit tela.lblAcessoRemoto->linkActivated(QStringLiteral("file:///usr/bin/xterm"));
    EXPECT_EQ(abertos, (std::vector<std::string>{"https://www.quorvel.com.br/treinamento"}));
    // Closed from its own button or with Esc, without the title bar.
    for (int i = 0; i < 2; ++i) {
        tela.show();
        ASSERT_TRUE(tela.isVisible());
        if (i == 0)
            tela.btnFechar->click();
        else
            QTest::keyClick(&tela, Qt::Key_Escape);
        EXPECT_FALSE(tela.isVisible()) << i;
    }
    EXPECT_TRUE(ambiente->textos().empty());
}

TEST(TfrmSuporteLink, OnlyHttpAndHttps) {
    for (const char* l : {"https://a.b", "HTTP://a.b/c", " https://x.y "})
        EXPECT_TRUE(TfrmSuporte::LinkPermitido(l)) << l;
    for (const char* l : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "/bin/sh", "ftp://a.b",
                          "smb://a/b"})
        EXPECT_FALSE(TfrmSuporte::LinkPermitido(l)) << l;
}

} // namespace
} // namespace qv::test
