#include "data/base/TDmProcesso.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "data/modules/DmIntegracao.h"
#include "records/data/TDmRegistroCompleto.h"
#include "operations/GestorVendas.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/standins/integracao/IntegracaoStandIn.h"

#include <cstdlib>
#include <set>

namespace qv::test {
namespace {

std::string campo(Dataset& t, const char* nome) {
    auto f = t.isActive() && !t.isEmpty() ? t.findField(nome) : std::nullopt;
    return f ? f->asString() : std::string();
}

// The back end's integration service against the platform stand-in.
class IntegracaoServidorTest : public ServidorTeste {
protected:
    void SetUp() override {
        ServidorTeste::SetUp();
        plataformas = std::make_unique<IntegracaoStandIn>(pastaPlataformas.path());
        setenv("QUORVEL_INTEGRACAO", plataformas->host().c_str(), 1);
        setenv("QUORVEL_INTEGRACAO_CA", plataformas->caPem().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QUORVEL_INTEGRACAO");
        unsetenv("QUORVEL_INTEGRACAO_CA");
        plataformas.reset();
        ServidorTeste::TearDown();
    }

    // An integration record with its settings, as the registration screen saves it.
    int integracao(const char* nome, std::vector<std::pair<const char*, const char*>> dados) {
        TDmIntegracao dm;
        TClassIntegracao i;
        i.Nome = nome;
        i.Tipo = "MarketPlace";
        i.Status = "Ativo";
        EXPECT_TRUE(dm.Incluir(i));
        for (auto [v, valor] : dados) {
            TClassIntegracaoDados d;
            d.Integracao_Ref = i.Referencia;
            d.Variavel = v;
            d.Valor = valor;
            d.Status = "Ativo";
            EXPECT_TRUE(dm.DadosIncluir(d));
        }
        return i.Referencia;
    }

    std::string consulta(int ref, const char* nome = "IFOOD") {
        return vendas::MontarConsulta({{"nomeintegracao", nome}, {"integracaoref", std::to_string(ref)}});
    }

    TempDir pastaPlataformas;
    std::unique_ptr<IntegracaoStandIn> plataformas;
};

TEST_F(IntegracaoServidorTest, AnOrderWithThreePaymentsBecomesThreeRowsOfOneOrderWithItsAlert) {
    const int ref = integracao("Ifood", {{"ClientId", "loja"}, {"ClientSecret", "segredo"}});
    TDmIntegracaoExterno ext;
    ASSERT_TRUE(ext.ValidarIntegracao(consulta(ref)));
    EXPECT_EQ(campo(ext.memTable(4), "Valor"), "OK");
    ASSERT_TRUE(ext.IntegracaoLogin(consulta(ref) + "&"));
    EXPECT_EQ(campo(ext.memTable(1), "nomeLoja"), "Lanchonete Quorvel");

    PedidoPlataforma p;
    p.cliente = "MARIA DA SILVA";
    p.tipoEntrega = "DELIVERY";
    p.frete = 6;
    p.itens = {{"1", "X-Salada", 2, 18.5, ""}, {"2", "Refrigerante", 2, 6, ""}};
    p.pagamentos = {{"Crédito", 30, 0}, {"Vale Refeição", 15, 0}, {"Dinheiro", 10, 20}};
    const std::string id = plataformas->novoPedido("IFOOD", p);
    ASSERT_TRUE(ext.ConsultaPedidosIntegracao(consulta(ref)));
    ASSERT_TRUE(ext.ConsultaPedidosIntegracao(consulta(ref))) << "a second query imports nothing twice";

    TDmRegistroVendas dv;
    ASSERT_TRUE(dv.BuscarVendas(""));
    Dataset& t = dv.memTable(1);
    std::vector<vendas::LinhaVenda> linhas;
    std::set<int> logs;
    for (t.first(); !t.eof(); t.next()) {
        vendas::LinhaVenda l;
        l.Parcela_Ref = t.fieldByName("Parcela_Ref").asInteger();
        l.ValorTotal = t.fieldByName("ValorTotal").asCurrency();
        l.ValorACobrar = t.fieldByName("ValorACobrar").asCurrency();
        l.TrocoPara = t.fieldByName("TrocoPara").asCurrency();
        l.Frete = t.fieldByName("Frete").asCurrency();
        l.MetodoPagamento = t.fieldByName("MetodoPagamento").asString();
        EXPECT_EQ(t.fieldByName("Origem").asString(), "IFOOD");
        EXPECT_EQ(t.fieldByName("idPedido").asString(), id);
        EXPECT_EQ(t.fieldByName("Empresa_Razao").asString(), "MARIA DA SILVA");
        EXPECT_TRUE(t.fieldByName("Alerta").asBoolean());
        EXPECT_EQ(t.fieldByName("AcaoAlerta").asString(), "CONFIRMAPEDIDO");
        logs.insert(t.fieldByName("LogRef").asInteger());
        linhas.push_back(l);
    }
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(logs.size(), 1u) << "one alert, repeated on the order's rows";
    const auto itens = vendas::AgruparVendas(linhas);
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].ValorTotal, "R$ 55,00");
    EXPECT_EQ(vendas::Pagamentos(linhas, 0).pagamentos.size(), 3u);

    TDmRegistroCompleto rc;
    ASSERT_TRUE(rc.BuscarItem("codregistro=" + std::to_string(itens[0].tag)));
    int n = 0;
    for (rc.memTable(2).first(); !rc.memTable(2).eof(); rc.memTable(2).next())
        ++n;
    EXPECT_EQ(n, 2);

    // The confirmation answers the alert.
    ASSERT_TRUE(ext.ConfirmaPedidoIntegracao(vendas::MontarConsulta(
        {{"nomeintegracao", "IFOOD"}, {"integracaoref", std::to_string(ref)}, {"idpedido", id},
         {"logref", std::to_string(*logs.begin())}})));
    ASSERT_TRUE(ext.ConsultaPedidosIntegracao(consulta(ref)));
    ASSERT_TRUE(dv.BuscarVendas(""));
    EXPECT_FALSE(dv.memTable(1).fieldByName("Alerta").asBoolean());
    EXPECT_EQ(dv.memTable(1).fieldByName("StatusVenda").asString(), "Confirmado");
}

TEST_F(IntegracaoServidorTest, StatusPhasesAndCancellationTravelThroughTheService) {
    const int ref = integracao("IFOOD", {{"ClientId", "loja"}, {"ClientSecret", "segredo"}});
    plataformas->reconexao("IFOOD", "60");
    plataformas->abrirLoja("IFOOD", false);
    TDmIntegracaoExterno ext;
    ASSERT_TRUE(ext.IntegracaoStatus(consulta(ref) + "&"));
    Dataset& s = ext.memTable(2);
    std::vector<std::string> tipos;
    for (s.first(); !s.eof(); s.next())
        tipos.push_back(s.fieldByName("TipoStatus").asString() + ":" + s.fieldByName("Status").asString() + ":" +
                        s.fieldByName("Codigos").asString());
    EXPECT_EQ(tipos, (std::vector<std::string>{"PRINCIPAL:FECHADO:CLOSED", "RECONEXAO::60"}));

    ASSERT_TRUE(ext.BuscarFasesIntegracao(consulta(ref)));
    EXPECT_EQ(campo(ext.memTable(5), "Variavel"), "SetarPedido");
    EXPECT_EQ(campo(ext.memTable(5), "Funcao"), "CONFIRMED");

    PedidoPlataforma p;
    p.cliente = "JOÃO";
    p.tipoEntrega = "TAKEOUT";
    p.pagamentos = {{"Pix", 10, 0}};
    const std::string id = plataformas->novoPedido("IFOOD", p);
    const std::string base = consulta(ref);
    ASSERT_TRUE(ext.SetarPedidoFaseIntegracao(base + "&funcaointegracao=READY_TO_PICKUP&idpedido=" + id));
    EXPECT_EQ(plataformas->fase("IFOOD", id), "READY_TO_PICKUP");

    ASSERT_TRUE(ext.CancelarPedidoIntegracao(base + "&funcaocancelamentointegracao=Opcoes&idpedido=" + id));
    EXPECT_EQ(campo(ext.memTable(6), "Variavel"), "501");
    const std::string pedido = vendas::MontarConsulta({{"nomeintegracao", "IFOOD"},
                                                       {"integracaoref", std::to_string(ref)},
                                                       {"funcaocancelamentointegracao", "Requisitar"},
                                                       {"idpedido", id},
                                                       {"razaocancelamento", "Sem entregador / chuva & trânsito"},
                                                       {"codigocancelamento", "506"}});
    ASSERT_TRUE(ext.CancelarPedidoIntegracao(pedido));
    EXPECT_EQ(plataformas->motivoRecebido("IFOOD", id), "506|Sem entregador / chuva & trânsito");

    // An order the platform no longer lets be cancelled.
    const std::string outro = plataformas->novoPedido("IFOOD", p);
    plataformas->semCancelamento("IFOOD", outro);
    ASSERT_TRUE(ext.CancelarPedidoIntegracao(base + "&funcaocancelamentointegracao=Opcoes&idpedido=" + outro));
    EXPECT_EQ(campo(ext.memTable(6), "Variavel"), "SEMCANCELAMENTO");

    // The customer's request, denied.
    plataformas->clienteSolicitaCancelamento("IFOOD", outro);
    ASSERT_TRUE(ext.CancelarPedidoIntegracao(base + "&funcaocancelamentointegracao=Negar&idpedido=" + outro));
    EXPECT_EQ(plataformas->respostaCancelamento("IFOOD", outro), "Negar");

    TDmIntegracao dm;
    ASSERT_TRUE(dm.BuscarLog("integracaoref=" + std::to_string(ref) + "&"));
    EXPECT_FALSE(campo(dm.memTable(6), "Comando").empty());
    ASSERT_TRUE(dm.Buscar(""));
    EXPECT_EQ(campo(dm.memTable(1), "token"), "") << "the platform's token stays on the server";
}

TEST_F(IntegracaoServidorTest, AnIntegrationOfAnUnknownPlatformIsRefusedAndAWrongLoginFails) {
    const int mercado = integracao("MERCADO", {{"ClientId", "x"}, {"ClientSecret", "y"}});
    TDmIntegracaoExterno ext;
    EXPECT_FALSE(ext.IntegracaoLogin(consulta(mercado, "MERCADO") + "&"));
    const int vazio = integracao("IFOOD", {{"ClientId", ""}, {"ClientSecret", ""}});
    ASSERT_TRUE(ext.ValidarIntegracao(consulta(vazio)));
    EXPECT_EQ(campo(ext.memTable(4), "Valor"), "Configuração incompleta: preencha CLIENTID");
    EXPECT_FALSE(ext.IntegracaoLogin(consulta(vazio) + "&"));
}

TEST_F(IntegracaoServidorTest, TemplatesListTheirSettingsWithIntegerAndOptionListEntries) {
    TDmIntegracao dm;
    ASSERT_TRUE(dm.BuscarBase(""));
    EXPECT_EQ(campo(dm.memTable(3), "Nome"), "IFOOD");
    ASSERT_TRUE(dm.BuscarDadosBase("integracao_ref=1"));
    std::vector<std::string> funcoes;
    Dataset& d = dm.memTable(4);
    for (d.first(); !d.eof(); d.next())
        funcoes.push_back(d.fieldByName("Variavel").asString() + ":" + d.fieldByName("Funcao").asString());
    EXPECT_EQ(funcoes, (std::vector<std::string>{"ClientId:", "ClientSecret:", "MerchantId:Lojas",
                                                 "TempoPreparo:INTEIRO"}));
}

} // namespace
} // namespace qv::test
