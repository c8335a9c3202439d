// The sales manager against the stand-in back end, whose integration service
// talks to the sales-platform stand-in: status blocks, polling, the order
// list, the detail, alerts and cancellation.

#include "operations/screens/TfrmRegistroVenda.h"

#include "app/ImpressaoRelatorio.h"
#include "app/TEsperaProcesso.h"

#include "platform/Clock.h"
#include "tests/app/TelaServidorTeste.h"
#include "tests/standins/integracao/IntegracaoStandIn.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

namespace qv::test {
namespace {

class TfrmRegistroVendaTest : public TelaServidorTeste<TfrmRegistroVenda> {
protected:
    void SetUp() override {
        TelaServidorTeste::SetUp();
        plataformas = std::make_unique<IntegracaoStandIn>(pastaPlataformas.path());
        setenv("QUORVEL_INTEGRACAO", plataformas->host().c_str(), 1);
        setenv("QUORVEL_INTEGRACAO_CA", plataformas->caPem().c_str(), 1);
        relogio = std::make_shared<FixedClock>(DateTime::fromDate(2024, 3, 15).value().addMilliseconds(9 * 3'600'000));
        setCurrentClock(relogio);
        ana.publicar();
    }
    void TearDown() override {
        form.reset();
        setCurrentClock(nullptr);
        unsetenv("QUORVEL_INTEGRACAO");
        unsetenv("QUORVEL_INTEGRACAO_CA");
        plataformas.reset();
        TelaServidorTeste::TearDown();
    }

    std::int64_t integracao(const char* nome) {
        auto& store = service->stores().open(ana.refCliente);
        const auto ref = store.insert(*service->registry().byTable("Integracao"),
                                      nlohmann::json{{"nome", nome}, {"tipo", "MarketPlace"}, {"status", "Ativo"}}.dump(),
                                      0, {}, service->now())
                             .referencia;
        for (auto [v, valor] : {std::pair{"ClientId", "loja"}, std::pair{"ClientSecret", "segredo"},
                                std::pair{"Usuario", "loja"}, std::pair{"Senha", "segredo"}})
            store.insert(*service->registry().byTable("IntegracaoDados"),
                         nlohmann::json{{"integracao_Ref", ref}, {"variavel", v}, {"valor", valor}, {"status", "Ativo"}}
                             .dump(),
                         0, {}, service->now());
        return ref;
    }

    // Runs the main thread's work (the screen's background answers and its
    // timers) until `pronto` holds.
    bool ate(const std::function<bool()>& pronto) {
        return ambiente->esperar([&] {
            QApplication::processEvents();
            return pronto();
        });
    }

    TfrmRegistroVenda& abrir() {
        form.reset(CriarFormulario<TfrmRegistroVenda>(nullptr, ModoCriacao::Create));
        form->esperaStatusMs = 0;
        form->resize(1180, 720);
        EXPECT_TRUE(ate([&] { return form->Recargas() >= 1; }));
        return *form;
    }

    // One tick of the 10-second timer, ten seconds later.
    void tick() {
        relogio->advanceMs(10'000);
        const int antes = form->Recargas();
        form->TimerIntegracaoTimer();
        EXPECT_TRUE(ate([&] { return form->Recargas() > antes; }));
    }

    QPushButton* botao(int bloco, int n) {
        const auto& b = form->Blocos()[bloco];
        return form->findChild<QPushButton*>(
            QString::fromStdString(b.nome + "_lbl" + std::to_string(n) + std::to_string(bloco)));
    }

    void ativar(int bloco) {
        botao(bloco, 1)->click();
        ASSERT_TRUE(ate([&] { return form->Blocos()[bloco].botoes[0].legenda == "Desativar" ||
                                     form->Blocos()[bloco].lblInfo.find("Fechado") != std::string::npos; }));
    }

    void desenhar(QWidget* w, const std::string& nome) {
        const char* d = std::getenv("QUORVEL_PNG_DIR");
        const std::filesystem::path pasta = d && *d ? std::filesystem::path(d) : dir.path();
        QApplication::processEvents();
        ASSERT_TRUE(w->grab().save(QString::fromStdString((pasta / (nome + ".png")).string())));
    }

    PedidoPlataforma pedidoTresPagamentos() {
        PedidoPlataforma p;
        p.cliente = "MARIA DA SILVA";
        p.telefone = "11 98888-7777";
        p.logradouro = "Rua das Flores";
        p.numero = "120";
        p.bairro = "Centro";
        p.cidade = "São Paulo";
        p.estado = "SP";
        p.cep = "01001000";
        p.tipoEntrega = "DELIVERY";
        p.frete = 6;
        p.itens = {{"1", "X-Salada", 2, 18.5, "Sem cebola"}, {"2", "Refrigerante lata", 2, 6, ""}};
        p.pagamentos = {{"Crédito", 30, 0}, {"Vale Refeição", 15, 0}, {"Dinheiro", 10, 20}};
        return p;
    }

    TempDir pastaPlataformas;
    std::unique_ptr<IntegracaoStandIn> plataformas;
    std::shared_ptr<FixedClock> relogio;
};

TEST_F(TfrmRegistroVendaTest, BlocksForIfoodInAnyCaseAndTrayNoneForMercadoAndActivationGoesGreen) {
    integracao("Ifood");
    integracao("MERCADO");
    integracao("TRAY");
    auto& f = abrir();
    ASSERT_EQ(f.Blocos().size(), 2u);
    EXPECT_EQ(f.Blocos()[0].nome, "IFOOD");
    EXPECT_EQ(f.Blocos()[1].nome, "TRAY");
    EXPECT_EQ(botao(0, 1)->text(), "Ativar");
    EXPECT_TRUE(f.lvwVendas->isEnabled()) << "enabled after the first reload";

    ativar(0);
    EXPECT_EQ(f.Blocos()[0].lblInfo, "Aberto");
    EXPECT_EQ(botao(0, 1)->text(), "Desativar");
    EXPECT_NE(botao(0, 1)->styleSheet().indexOf("#16A085"), -1) << "green";
    EXPECT_FALSE(botao(0, 5)->isHidden()) << "Log Conexão";
    f.show();
    desenhar(&f, "gestor-vendas-status");

    // The store closes: the block stays polled and turns green when it reopens.
    plataformas->abrirLoja("IFOOD", false);
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(f.Blocos()[0].lblInfo, "Fechado - Verifique Mensagens");
    EXPECT_EQ(botao(0, 1)->text(), "Ativar");
    plataformas->abrirLoja("IFOOD", true);
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(botao(0, 1)->text(), "Desativar");
    EXPECT_EQ(f.Blocos()[0].lblInfo, "Aberto");

    botao(0, 1)->click();
    EXPECT_EQ(f.Blocos()[0].lblInfo, "Desativado");
    EXPECT_NE(botao(0, 1)->styleSheet().indexOf("#E67E22"), -1) << "orange";
}

TEST_F(TfrmRegistroVendaTest, ReconnectionSixtyQueriesThePlatformAtMostOnceAMinuteWhileTheListReloadsEveryTick) {
    integracao("IFOOD");
    plataformas->reconexao("IFOOD", "60");
    auto& f = abrir();
    ativar(0);
    ASSERT_EQ(f.Blocos()[0].IntervaloAcessoSegundos, 60);
    const int consultasAntes = plataformas->consultasPedidos("IFOOD");
    const int recargasAntes = f.Recargas();
    for (int i = 0; i < 18; ++i) // three minutes
        tick();
    EXPECT_EQ(f.Recargas() - recargasAntes, 18);
    const int consultas = plataformas->consultasPedidos("IFOOD") - consultasAntes;
    EXPECT_GE(consultas, 2);
    EXPECT_LE(consultas, 3);
}

TEST_F(TfrmRegistroVendaTest, AnOrderOfThreePaymentsIsOneItemItsDetailListsThemAndSelectionSurvivesReloads) {
    integracao("IFOOD");
    auto& f = abrir();
    ativar(0);
    PedidoPlataforma outro;
    outro.cliente = "JOÃO PEREIRA";
    outro.tipoEntrega = "TAKEOUT";
    outro.pagamentos = {{"Pix", 18.5, 0}};
    plataformas->novoPedido("IFOOD", outro);
    plataformas->novoPedido("IFOOD", pedidoTresPagamentos());
    for (int i = 0; i < 3; ++i)
        tick();
    // Alerts for the new orders come first; answered, they do not come back.
    while (!f.rtgAlerta->isHidden()) {
        EXPECT_EQ(f.lblAlertaTitulo->text(), "Confirma Pedido");
        f.btnAlertaRetorno->click();
        tick();
    }
    EXPECT_EQ(f.Alertas().size(), 2u);
    ASSERT_EQ(f.Itens().size(), 2u);
    EXPECT_EQ(f.Itens()[1].ValorTotal, "R$ 55,00");
    EXPECT_EQ(f.Itens()[1].RazaoSocial, "MARIA DA SILVA");

    f.lvwVendas->setCurrentRow(1);
    tick();
    EXPECT_EQ(f.lvwVendas->currentRow(), 1) << "the same order stays selected";

    // Phases by delivery kind: DELIVERY has Confirmar, Preparando and Despachar.
    EXPECT_FALSE(f.btnComandoFaseVendaFases[0]->isHidden());
    EXPECT_EQ(f.btnComandoFaseVendaFases[0]->x(), 5);
    EXPECT_TRUE(f.btnComandoFaseVendaFases[2]->isHidden()) << "Pronto para Retirada is for TAKEOUT";
    EXPECT_FALSE(f.btnComandoFaseVendaFases[3]->isHidden());
    EXPECT_EQ(f.btnComandoFaseVendaFases[3]->x(), 260);
    EXPECT_EQ(f.btnComandoFaseVendaFases[3]->text(), "Despachar");

    f.lblComandoDetalheVendaSombraClick();
    ASSERT_TRUE(ate([&] { return f.tbcIntegracao->currentWidget() == f.tbiDetalheVenda; }));
    EXPECT_EQ(f.lvwFormaPagamento->count(), 3);
    EXPECT_EQ(f.lvwFormaPagamento->item(2)->text().toStdString(), "R$ 10,00 Dinheiro\nTroco Para R$ 20,00");
    EXPECT_EQ(f.lvwComandoDetalheVendaItens->count(), 2);
    EXPECT_EQ(f.lblTotalPedido->text(), "TotalPedido R$ 55,00");
    EXPECT_EQ(f.lblSubTotal->text(), "SubTotal R$ 49,00");
    EXPECT_EQ(f.lblEndereco->text(), "Rua das Flores, 120 Comp:");
    f.show();
    desenhar(&f, "gestor-vendas-detalhe");

    // "Imprimir Venda": the order's printout, made by the back end, is opened.
    std::string aberto;
    f.Impressao->AbrirArquivo = [&](const std::string& arquivo) { aberto = arquivo; };
    f.Impressao->Espera().opcoes.primeiroIntervalo = std::chrono::milliseconds(10);
    f.Impressao->Espera().opcoes.intervalo = std::chrono::milliseconds(10);
    f.btnComandoDetalheVendaImprimir->click();
    EXPECT_EQ(f.tbcIntegracao->currentWidget(), f.tbiIntegracao);
    ASSERT_TRUE(ate([&] { return !f.Impressao->Imprimindo(); }));
    EXPECT_FALSE(aberto.empty()) << ::testing::PrintToString(textos());
}

TEST_F(TfrmRegistroVendaTest, CancellationReasonsAreListedAndTheChosenOneTravelsToThePlatform) {
    integracao("IFOOD");
    auto& f = abrir();
    ativar(0);
    const std::string id = plataformas->novoPedido("IFOOD", pedidoTresPagamentos());
    for (int i = 0; i < 3 && !!f.rtgAlerta->isHidden(); ++i)
        tick();
    ASSERT_TRUE(!f.rtgAlerta->isHidden());
    f.btnAlertaRetorno->click();
    ASSERT_TRUE(ate([&] { return !f.Ocupado(); }));
    ASSERT_EQ(f.Itens().size(), 1u);
    f.lvwVendas->setCurrentRow(0);
    f.lblbtnComandoCancelamentoClick();
    ASSERT_TRUE(ate([&] { return !f.rtgCancelamento->isHidden(); }));
    ASSERT_EQ(f.lvwCancelamento->count(), 3);
    f.lvwCancelamento->setCurrentRow(1); // "Item/produto indisponível"
    f.show();
    desenhar(&f, "gestor-vendas-cancelamento");
    f.lblbtnCancelamentoOKClick();
    ASSERT_TRUE(ate([&] { return !plataformas->motivoRecebido("IFOOD", id).empty(); }));
    EXPECT_EQ(plataformas->motivoRecebido("IFOOD", id), "503|Item/produto indisponivel");

    // The customer's request: the alert offers accept and deny.
    plataformas->clienteSolicitaCancelamento("IFOOD", id);
    for (int i = 0; i < 3 && !!f.rtgAlerta->isHidden(); ++i)
        tick(); // the platform is asked every 20 s
    ASSERT_TRUE(!f.rtgAlerta->isHidden());
    EXPECT_EQ(f.lblAlertaTitulo->text(), "Cancelamento Pedido");
    EXPECT_EQ(f.btnAlertaRetorno2->text(), "Nega Cancelamento");
    EXPECT_FALSE(f.btnAlertaRetorno2->isHidden());
    desenhar(&f, "gestor-vendas-alerta");
    f.btnAlertaRetorno2->click();
    ASSERT_TRUE(ate([&] { return !plataformas->respostaCancelamento("IFOOD", id).empty(); }));
    EXPECT_EQ(plataformas->respostaCancelamento("IFOOD", id), "Negar");
}

} // namespace
} // namespace qv::test
