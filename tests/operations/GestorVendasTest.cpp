#include "operations/GestorVendas.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using namespace qv::vendas;

using qv::teste::m;

LinhaVenda linha(std::int32_t parcela, std::int32_t ref, const char* valor, const char* metodo = "Crédito") {
    LinhaVenda l;
    l.Parcela_Ref = parcela;
    l.Referencia = ref;
    l.ValorTotal = l.ValorACobrar = m(valor);
    l.MetodoPagamento = metodo;
    l.Origem = "IFOOD";
    l.StatusVenda = "Novo";
    l.TipoEntregaPedido = "DELIVERY";
    l.DataPrevisaoEntrega = "30/12/1899 00:00:00";
    return l;
}

TEST(GestorVendasConsultaTest, ValuesWithSlashOrAmpersandTravelEscapedInOneQuery) {
    EXPECT_EQ(MontarConsulta({{"nomeintegracao", "IFOOD"},
                              {"integracaoref", "7"},
                              {"funcaocancelamentointegracao", "Requisitar"},
                              {"idpedido", "A/1"},
                              {"razaocancelamento", "Cliente desistiu & pediu outro/loja"},
                              {"codigocancelamento", "501"}}),
              "nomeintegracao=IFOOD&integracaoref=7&funcaocancelamentointegracao=Requisitar&idpedido=A!@1"
              "&razaocancelamento=Cliente desistiu !~ pediu outro!@loja&codigocancelamento=501");
    EXPECT_EQ(MontarConsulta({{"nomeintegracao", "TRAY"}, {"integracaoref", "2"}}, true),
              "nomeintegracao=TRAY&integracaoref=2&");
}

TEST(GestorVendasListaTest, ThreePaymentRowsMakeOneItemWithTheSumAndThreePaymentsInTheDetail) {
    std::vector<LinhaVenda> linhas = {linha(10, 10, "30"), linha(10, 11, "15", "Vale Refeição"),
                                      linha(10, 12, "10", "Dinheiro"), linha(20, 20, "18.5")};
    linhas[0].Frete = m("6");
    linhas[2].TrocoPara = m("20");
    linhas[2].Empresa_Razao = "MARIA"; // the last row's texts win
    linhas[2].DataPrevisaoEntrega = "15/03/2024 12:30:00";
    auto itens = AgruparVendas(linhas);
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].tag, 10);
    EXPECT_EQ(itens[0].ValorTotal, "R$ 55,00");
    EXPECT_EQ(itens[0].RazaoSocial, "MARIA");
    EXPECT_EQ(itens[0].DataPrevisaoEntrega, "15/03/2024 12:30:00");
    EXPECT_EQ(itens[1].ValorTotal, "R$ 18,50");
    EXPECT_EQ(itens[1].DataPrevisaoEntrega, "") << "the empty date stays blank";

    auto d = Pagamentos(linhas, *PrimeiraLinha(linhas, 10));
    ASSERT_EQ(d.pagamentos.size(), 3u);
    EXPECT_EQ(d.pagamentos[0].Descricao, "R$ 30,00 Crédito");
    EXPECT_EQ(d.pagamentos[0].Troco, "");
    EXPECT_EQ(d.pagamentos[2].Troco, "Troco Para R$ 20,00");
    EXPECT_EQ(d.SubTotal(), "SubTotal R$ 49,00");
    EXPECT_EQ(d.TextoFrete(), "Frete R$ 6,00");
    EXPECT_EQ(d.TextoDespesa(), "Despesa R$ 0,00");
    EXPECT_EQ(d.TotalPedido(), "TotalPedido R$ 55,00");
}

TEST(GestorVendasListaTest, SelectionFollowsTheOrderAcrossReloadsAndFallsBackToTheFirst) {
    std::vector<LinhaVenda> antes = {linha(10, 10, "1"), linha(20, 20, "1")};
    const auto lembrada = AgruparVendas(antes)[1].tag;
    // Orders with several rows come in before it.
    std::vector<LinhaVenda> depois = {linha(5, 5, "1"), linha(5, 6, "1"), linha(5, 7, "1"), linha(10, 10, "1"),
                                      linha(10, 11, "1"), linha(20, 20, "1")};
    EXPECT_EQ(IndiceSelecao(AgruparVendas(depois), lembrada), 2);
    std::vector<LinhaVenda> sem = {linha(5, 5, "1"), linha(10, 10, "1")};
    EXPECT_EQ(IndiceSelecao(AgruparVendas(sem), lembrada), 0);
    EXPECT_FALSE(PrimeiraLinha(sem, 20).has_value());
}

TEST(GestorVendasAlertaTest, OneAlertPerLogRefAndTheFirstUnansweredIsShownFirst) {
    ListaAlertas lista;
    LinhaVenda a = linha(10, 10, "1");
    a.Alerta = true;
    a.LogRef = 77;
    a.AcaoAlerta = "CONFIRMAPEDIDO";
    LinhaVenda b = a;
    b.Referencia = 11; // the same alert on the order's second payment row
    LinhaVenda c = linha(20, 20, "1");
    c.LogRef = 78;
    c.AcaoAlerta = "cancelamentoNegarAprovar";
    EXPECT_TRUE(lista.Adicionar(a));
    EXPECT_FALSE(lista.Adicionar(b));
    EXPECT_TRUE(lista.Adicionar(c));
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(*lista.Proximo(), 0u);
    lista[0].Confirmado = true;
    EXPECT_FALSE(lista.Adicionar(a)) << "an answered alert does not come back";
    EXPECT_EQ(*lista.Proximo(), 1u);
    lista[1].Confirmado = true;
    EXPECT_FALSE(lista.Proximo().has_value());

    const auto cancelamento = TextosDoAlerta(c.AcaoAlerta);
    EXPECT_EQ(cancelamento.titulo, "Cancelamento Pedido");
    EXPECT_EQ(cancelamento.botao1, "Aceita Cancelamento");
    EXPECT_EQ(cancelamento.botao2, "Nega Cancelamento");
    EXPECT_TRUE(cancelamento.mostraBotao2);
    EXPECT_EQ(TextosDoAlerta("CONFIRMAPEDIDO").botao1, "Confirma Pedido");
    EXPECT_FALSE(TextosDoAlerta("CONFIRMAPEDIDO").mostraBotao2);
    EXPECT_EQ(TextosDoAlerta("OUTRA").titulo, "Mensagem");
    EXPECT_EQ(TextosDoAlerta("OUTRA").botao1, "Mensagem Recebida");
}

TEST(GestorVendasFasesTest, PhaseButtonsArePlacedByDeliveryKindInTheirOwnSlots) {
    const std::vector<TSetarPedido> fases = {{"C", "Confirmar", "DELIVERY;TAKEOUT"}, {"P", "Preparar", "TAKEOUT"},
                                             {"D", "Despachar", "DELIVERY"},         {"X", "Extra", "DELIVERY"},
                                             {"Y", "Outra", "DELIVERY"},             {"Z", "Sexta", "DELIVERY"},
                                             {"W", "Sétima", "DELIVERY"}};
    ItemVenda item;
    item.StatusVenda = "Confirmado";
    item.TipoEntregaPedido = "DELIVERY";
    const auto c = ComandosDoPedido(item, &fases);
    EXPECT_TRUE(c.cancelar);
    EXPECT_TRUE(c.finalizar);
    struct Caso {
        int botao;
        bool visivel;
        int x;
        const char* legenda;
    };
    for (const Caso& k : {Caso{0, true, 5, "Confirmar"}, Caso{1, false, 0, ""}, Caso{2, true, 175, "Despachar"},
                          Caso{3, true, 260, "Extra"}, Caso{4, true, 345, "Outra"}}) {
        EXPECT_EQ(c.fases[k.botao].visivel, k.visivel) << k.botao;
        EXPECT_EQ(c.fases[k.botao].x, k.x) << k.botao;
        EXPECT_EQ(c.fases[k.botao].legenda, k.legenda) << k.botao;
    }

    struct Estado {
        const char* status;
        bool cancelar;
        bool algumaFase;
    };
    for (const Estado& e : {Estado{"Entregando", true, false}, Estado{"Entregue", false, false},
                            Estado{"Cancelado", false, false}, Estado{"Novo", true, true}}) {
        item.StatusVenda = e.status;
        const auto k = ComandosDoPedido(item, &fases);
        EXPECT_EQ(k.cancelar, e.cancelar) << e.status;
        EXPECT_EQ(k.fases[0].visivel, e.algumaFase) << e.status;
    }
    item.StatusVenda = "Novo";
    item.TipoEntregaPedido = "";
    EXPECT_FALSE(ComandosDoPedido(item, &fases).fases[0].visivel) << "a blank delivery kind matches nothing";
    item.TipoDocumento_Ref = 3;
    EXPECT_FALSE(ComandosDoPedido(item, nullptr).finalizar);
}

TEST(GestorVendasBlocoTest, RecordNamesMakeBlocksForIfoodInAnyCaseAndTrayOnly) {
    EXPECT_EQ(PlataformaDoRegistro("Ifood"), "IFOOD");
    EXPECT_EQ(PlataformaDoRegistro("ifood"), "IFOOD");
    EXPECT_EQ(PlataformaDoRegistro("TRAY"), "TRAY");
    EXPECT_EQ(PlataformaDoRegistro("MERCADO"), "");
    const auto b = NovoBloco("IFOOD", "4", DateTime());
    EXPECT_EQ(b.botoes[0].legenda, "Ativar");
    EXPECT_TRUE(b.botoes[0].visivel);
    EXPECT_FALSE(b.botoes[4].visivel);
    EXPECT_EQ(b.IntervaloAcessoSegundos, 20);
    EXPECT_EQ(NovoBloco("TRAY", "5", DateTime()).botoes[1].legenda, "");
}

LinhaStatus principal(const char* status) { return {"PRINCIPAL", status, "DELIVERY", "OK", "Loja", "Sub", "Desc"}; }

TEST(GestorVendasBlocoTest, OpenGoesGreenClosedKeepsBeingPolledAndReopensGreen) {
    auto b = NovoBloco("IFOOD", "4", DateTime());
    PrepararAtivacao(b);
    LoginConcluido(b, "Lanchonete");
    EXPECT_EQ(b.lblInfo, "Lanchonete");
    EXPECT_TRUE(b.botoes[4].visivel);
    AplicarStatus(b, {principal("ABERTO")});
    EXPECT_EQ(b.botoes[0].legenda, "Desativar");
    EXPECT_EQ(b.cor1, Cor::Verde);
    EXPECT_EQ(b.lblInfo, "Aberto");
    EXPECT_TRUE(b.botoes[3].visivel);
    EXPECT_TRUE(b.botoes[2].visivel);
    ASSERT_EQ(b.Mensagens.size(), 1u);
    EXPECT_EQ(b.Mensagens[0].Codigo, "DELIVERY : OK");

    AplicarStatus(b, {principal("FECHADO")});
    EXPECT_FALSE(b.Ativado);
    EXPECT_TRUE(b.ReativarStatus);
    EXPECT_EQ(b.botoes[0].legenda, "Ativar");
    EXPECT_EQ(b.cor1, Cor::Laranja);
    EXPECT_EQ(b.lblInfo, "Fechado - Verifique Mensagens");
    EXPECT_TRUE(b.botoes[2].visivel) << "the messages say why";
    EXPECT_FALSE(b.botoes[3].visivel);
    EXPECT_TRUE(Devido(b, DateTime().addMilliseconds(21'000))) << "a closed store keeps being polled";

    AplicarStatus(b, {principal("ABERTO")});
    EXPECT_EQ(b.botoes[0].legenda, "Desativar");
    EXPECT_EQ(b.cor1, Cor::Verde);

    Desativar(b);
    EXPECT_EQ(b.lblInfo, "Desativado");
    EXPECT_FALSE(Devido(b, DateTime().addMilliseconds(3'600'000)));
}

TEST(GestorVendasBlocoTest, ReopeningRowsCountForIfoodOnlyAndHideWhileOpen) {
    const LinhaStatus reabertura{"REABERTURA", "AGENDADA", "", "REOPEN", "Reabre às 18h", "", ""};
    auto tray = NovoBloco("TRAY", "5", DateTime());
    AplicarStatus(tray, {principal("FECHADO"), reabertura});
    EXPECT_TRUE(tray.Reabertura.empty());
    EXPECT_FALSE(tray.botoes[1].visivel);
    auto ifood = NovoBloco("IFOOD", "4", DateTime());
    AplicarStatus(ifood, {principal("FECHADO"), reabertura});
    ASSERT_EQ(ifood.Reabertura.size(), 1u);
    EXPECT_TRUE(ifood.botoes[1].visivel);
    AplicarStatus(ifood, {principal("ABERTO"), reabertura});
    EXPECT_FALSE(ifood.botoes[1].visivel);
}

// The screen's timer every 10 s with the clock of the test: the platform is
// asked only when its interval has passed, the list reloads on every tick.
TEST(GestorVendasBlocoTest, ReconnectionSixtyMeansAtMostOneQueryAMinuteWhileTheListReloadsEveryTenSeconds) {
    DateTime agora = DateTime::fromDate(2024, 3, 15).value();
    auto b = NovoBloco("IFOOD", "4", agora);
    AplicarStatus(b, {principal("ABERTO"), {"RECONEXAO", "", "", "60", "", "", ""}});
    EXPECT_EQ(b.IntervaloAcessoSegundos, 60);
    std::vector<std::int64_t> consultas;
    int recargas = 0;
    for (int tick = 1; tick <= 30; ++tick) { // five minutes
        agora = agora.addMilliseconds(10'000);
        if (Devido(b, agora)) {
            consultas.push_back(agora.milliseconds());
            b.UltimoAcessoLoja = agora;
        }
        ++recargas;
    }
    EXPECT_EQ(recargas, 30);
    ASSERT_GE(consultas.size(), 4u);
    for (std::size_t i = 1; i < consultas.size(); ++i)
        EXPECT_GE(consultas[i] - consultas[i - 1], 60'000);
    AplicarStatus(b, {{"RECONEXAO", "", "", "x", "", "", ""}});
    EXPECT_EQ(b.IntervaloAcessoSegundos, 0);
}

TEST(GestorVendasBlocoTest, LocateFindsTheFirstBlockWhoseNameOccursInTheText) {
    std::vector<TStatusIntegracao> blocos = {NovoBloco("IFOOD", "1", DateTime()), NovoBloco("TRAY", "2", DateTime()),
                                             NovoBloco("IFOOD", "3", DateTime())};
    EXPECT_EQ(Localizar(blocos, "IFOOD_lbl12")->IntegracaoRef, "1");
    EXPECT_EQ(Localizar(blocos, "TRAY")->IntegracaoRef, "2");
    EXPECT_EQ(Localizar(blocos, "ifood"), nullptr);
    EXPECT_EQ(Localizar(blocos, "MERCADO"), nullptr);
}

TEST(GestorVendasSincronizacaoTest, MarkChangesAreSentAndAProductWithoutDepartmentStopsTheWalk) {
    const std::vector<LinhaSincronizacao> linhas = {
        {true, 1, 0, "", "Lanches"},   {true, 2, 0, "", ""},        {true, 3, 0, "", "Bebidas"},
        {false, 4, 40, "Ativo", "X"},  {true, 5, 0, "", "Bebidas"},
    };
    auto a = AjustarMarcas(linhas);
    ASSERT_TRUE(a.produtoSemDepartamento.has_value());
    EXPECT_EQ(*a.produtoSemDepartamento, 2);
    ASSERT_EQ(a.itens.size(), 1u);
    EXPECT_EQ(a.itens[0].Produto_ref, 1);

    const std::vector<LinhaSincronizacao> outras = {
        {false, 4, 40, "Ativo", "X"}, {true, 6, 60, "Ativo", ""}, {false, 7, 0, "", ""}};
    a = AjustarMarcas(outras);
    EXPECT_FALSE(a.produtoSemDepartamento.has_value());
    ASSERT_EQ(a.itens.size(), 1u) << "a product marked and already offered is not sent";
    EXPECT_EQ(a.itens[0].Referencia, 40);
    EXPECT_EQ(a.itens[0].Status, "Excluido");
    EXPECT_TRUE(AjustarMarcas({}).itens.empty());
}

} // namespace
} // namespace qv::test
