#include "platform/tef/TQvTEFD.h"
#include "platform/tef/TefMensagem.h"

#include "tests/standins/tef/TefStandIn.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace qv::tef {
namespace {

using test::TefRoteiro;
using test::TefStandIn;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

Currency reais(const char* texto) {
    return *Currency::parsePoint(texto);
}

// What the checkout's events saw.
struct Tela {
    std::vector<std::pair<TefOperacaoMensagem, std::string>> mensagens;
    std::vector<std::vector<std::string>> vias;
    std::vector<int> segundos;
    int retornoImpressao = 1;
    bool interromper = false;
    bool liberar = false;
    int confirmacoes = 0;
    int cancelamentos = 0;

    TefEventos eventos() {
        TefEventos e;
        e.OnExibeMsg = [this](TefOperacaoMensagem op, const std::string& m, int& r) {
            mensagens.emplace_back(op, m);
            r = mrOK;
        };
        e.OnComandaECFImprimeVia = [this](int, const std::vector<std::string>& l, int& r) {
            vias.push_back(l);
            r = retornoImpressao;
        };
        e.OnAguardaResp = [this](const std::string&, int s, bool& i) {
            segundos.push_back(s);
            i = interromper;
        };
        e.OnLiberarAdministrativo = [this] { return liberar; };
        e.OnDepoisConfirmarTransacoes = [this](const std::vector<TefResposta>& v) {
            confirmacoes += int(v.size());
        };
        e.OnDepoisCancelarTransacoes = [this](const std::vector<TefResposta>& v) {
            cancelamentos += int(v.size());
        };
        return e;
    }
    std::vector<std::string> textos(TefOperacaoMensagem op) const {
        std::vector<std::string> v;
        for (const auto& [o, m] : mensagens)
            if (o == op)
                v.push_back(m);
        return v;
    }
};

class TefArquivos : public ::testing::Test {
protected:
    void SetUp() override { fake.iniciarArquivos(dir.path() / "troca"); }

    TefConfiguracao configuracao() const {
        TefConfiguracao c;
        c.PastaTroca = dir.path() / "troca";
        c.PastaEstado = dir.path() / "estado";
        c.EsperaAtivoMs = 1500;
        c.EsperaRespostaSeg = 10;
        return c;
    }
    std::unique_ptr<TQvTEFD> iniciado() {
        auto t = std::make_unique<TQvTEFD>(configuracao(), tela.eventos());
        t->Inicializar(TefTipoCliente::gpPayGo);
        return t;
    }

    test::TempDir dir;
    TefStandIn fake;
    Tela tela;
};

TEST_F(TefArquivos, ApprovedCardGivesNsuNetworkAndAcquirerAndSettlesAtSave) {
    TefRoteiro r;
    r.nsu = "777001";
    r.rede = "CIELO";
    r.cnpjCredenciadora = "01027058000191";
    fake.roteirizar(r);
    auto tef = iniciado();

    ASSERT_TRUE(tef->CRT(reais("45.90"), "01"));
    ASSERT_EQ(tef->RespostasPendentes().size(), 1u);
    const TefResposta& p = tef->RespostasPendentes().back();
    EXPECT_EQ(p.NSU, "777001");
    EXPECT_EQ(p.Rede, "CIELO");
    EXPECT_EQ(p.CNPJCredenciadora, "01027058000191");
    EXPECT_EQ(fake.registros().back().valor, "45.90");
    EXPECT_EQ(fake.registros().back().pedido.get("indice"), "01");

    ASSERT_TRUE(tef->ImprimirTransacoesPendentes());
    // Confirmed before the receipts, both copies printed with the pause between them.
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "CNF"));
    ASSERT_EQ(tela.vias.size(), 2u);
    EXPECT_EQ(tela.vias[0].back(), "VIA DO CLIENTE");
    EXPECT_EQ(tela.vias[1].back(), "VIA DO ESTABELECIMENTO");
    EXPECT_EQ(tela.textos(TefOperacaoMensagem::opmDestaqueVia).size(), 1u);
    EXPECT_THAT(fake.naoConfirmadas(), IsEmpty());
    EXPECT_THAT(tef->RespostasPendentes(), IsEmpty());
    EXPECT_EQ(tela.confirmacoes, 1);
}

TEST_F(TefArquivos, RefusedCardShowsTheClientsMessageAndLeavesNothingPending) {
    TefRoteiro r;
    r.aprovar = false;
    r.mensagem = "TRANSACAO NEGADA";
    fake.roteirizar(r);
    auto tef = iniciado();
    EXPECT_FALSE(tef->CRT(reais("10.00"), "01"));
    EXPECT_THAT(tela.textos(TefOperacaoMensagem::opmOK), ElementsAre("TRANSACAO NEGADA"));
    EXPECT_THAT(tef->RespostasPendentes(), IsEmpty());
}

TEST_F(TefArquivos, InactiveClientFailsTheStartAndLaterCards) {
    fake.inativo(true);
    TQvTEFD tef(configuracao(), tela.eventos());
    EXPECT_THROW(tef.Inicializar(TefTipoCliente::gpPayGo), TefErro);
    EXPECT_FALSE(tef.Inicializado());
    // Without a started client the component refuses the card.
    EXPECT_THROW(tef.CRT(reais("10.00"), "01"), TefErro);

    fake.inativo(false);
    auto ativo = iniciado();
    fake.inativo(true);
    EXPECT_FALSE(ativo->CRT(reais("10.00"), "01"));
    EXPECT_THAT(tela.textos(TefOperacaoMensagem::opmOK),
                ElementsAre("Cliente TEF inativo. Verifique se o aplicativo TEF está em execução."));
}

TEST_F(TefArquivos, SlowAnswerCountsDownAndTheOperatorMayInterrupt) {
    TefRoteiro lento;
    lento.atrasoSegundos = 2;
    fake.roteirizar(lento);
    auto tef = iniciado();
    ASSERT_TRUE(tef->CRT(reais("5.00"), "01"));
    ASSERT_GE(tela.segundos.size(), 2u);
    EXPECT_EQ(tela.segundos.front(), 10);
    EXPECT_TRUE(std::is_sorted(tela.segundos.rbegin(), tela.segundos.rend()));

    TefRoteiro mudo;
    mudo.silencio = true;
    fake.roteirizar(mudo);
    tela.interromper = true;
    EXPECT_FALSE(tef->CRT(reais("5.00"), "01"));
    EXPECT_EQ(tef->RespostasPendentes().size(), 1u); // only the first card
}

TEST_F(TefArquivos, SeveralCardsUpToTheMaximumAndUndoOfTheUnconfirmed) {
    auto tef = iniciado();
    tef->Configuracao().NumeroMaximoCartoes = 2;
    ASSERT_TRUE(tef->CRT(reais("10.00"), "01"));
    ASSERT_TRUE(tef->CRT(reais("20.00"), "01"));
    EXPECT_FALSE(tef->CRT(reais("30.00"), "01"));
    EXPECT_THAT(tela.textos(TefOperacaoMensagem::opmOK), ElementsAre("Número máximo de cartões atingido."));

    tef->CancelarTransacoesPendentes();
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "CRT", "NCN", "NCN"));
    EXPECT_THAT(fake.naoConfirmadas(), IsEmpty());
    EXPECT_EQ(tela.cancelamentos, 2);
}

TEST_F(TefArquivos, PrintingFailureIsReportedToTheClient) {
    fake.roteirizar({});
    auto tef = iniciado();
    ASSERT_TRUE(tef->CRT(reais("10.00"), "01"));
    tela.retornoImpressao = 0;
    EXPECT_FALSE(tef->ImprimirTransacoesPendentes());
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "CNF", "IMP"));
    EXPECT_EQ(fake.registros().back().situacao, "falha");

    // Receipts printed before the confirmation: unprinted means undone.
    auto depois = iniciado();
    depois->Configuracao().ConfirmarAntesDosComprovantes = false;
    ASSERT_TRUE(depois->CRT(reais("10.00"), "01"));
    EXPECT_FALSE(depois->ImprimirTransacoesPendentes());
    EXPECT_EQ(fake.operacoes().back(), "NCN");
}

TEST_F(TefArquivos, RestartAfterACrashUndoesTheUnconfirmedTransaction) {
    TefRoteiro r;
    r.nsu = "555123";
    fake.roteirizar(r);
    {
        auto caiu = iniciado();
        ASSERT_TRUE(caiu->CRT(reais("99.99"), "01"));
    } // the program died before the sale was saved
    EXPECT_THAT(fake.naoConfirmadas(), ElementsAre("555123"));

    auto reinicio = iniciado();
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "NCN"));
    EXPECT_EQ(fake.registros().back().nsu, "555123");
    EXPECT_THAT(fake.naoConfirmadas(), IsEmpty());
    ASSERT_EQ(tela.textos(TefOperacaoMensagem::opmOK).size(), 1u);
    EXPECT_THAT(tela.textos(TefOperacaoMensagem::opmOK)[0], ::testing::HasSubstr("NSU: 555123"));

    // Settled once: a second start finds nothing.
    auto outro = iniciado();
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "NCN"));
}

// The program dies in the middle of a card exchange: what the client
// approved is found at the next start and undone, whether its answer was
// already there or comes while the start waits for it.
TEST_F(TefArquivos, CrashDuringTheExchangeUndoesWhatTheClientApprovedAtTheNextStart) {
    struct Morte {};
    const struct {
        const char* caso;
        int atrasoSegundos; // of the client's answer
        int vivoMs;         // how long the program lives on, waiting
        std::string nsu;
    } casos[] = {{"answer comes after the restart", 1, 0, "777001"},
                 {"answer there, not read", 1, 1600, "777002"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TefRoteiro r;
        r.nsu = c.nsu;
        r.atrasoSegundos = c.atrasoSegundos;
        fake.roteirizar(r);
        // Counted before the crash: the client may take the request only
        // after the program has died.
        const auto antes = fake.operacoes().size();
        {
            TQvTEFD caiu(configuracao(), tela.eventos());
            caiu.Inicializar(TefTipoCliente::gpPayGo);
            caiu.Eventos().OnAguardaResp = [&](const std::string&, int, bool&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.vivoMs));
                throw Morte{};
            };
            EXPECT_THROW(caiu.CRT(reais("42.00"), "01"), Morte);
        }
        tela.mensagens.clear();
        // The client answers one request at a time: the start's own check
        // waits for the late answer.
        TefConfiguracao paciente = configuracao();
        paciente.EsperaAtivoMs = 20000;
        auto reinicio = std::make_unique<TQvTEFD>(paciente, tela.eventos());
        reinicio->Inicializar(TefTipoCliente::gpPayGo);
        ASSERT_EQ(fake.operacoes().size(), antes + 2);
        EXPECT_EQ(fake.operacoes()[antes], "CRT");
        EXPECT_EQ(fake.operacoes().back(), "NCN");
        EXPECT_EQ(fake.registros().back().nsu, c.nsu);
        EXPECT_THAT(fake.naoConfirmadas(), IsEmpty());
        EXPECT_THAT(tela.textos(TefOperacaoMensagem::opmOK),
                    ElementsAre("Transação TEF não confirmada foi desfeita. Rede: " + r.rede + " NSU: " + c.nsu +
                                " Valor: 42,00"));
        EXPECT_THAT(reinicio->RespostasPendentes(), IsEmpty());
        // Settled once: another start sends nothing.
        auto outro = iniciado();
        EXPECT_EQ(fake.operacoes().size(), antes + 2);
    }
}

TEST_F(TefArquivos, CancelledSaleCancelsItsConfirmedCardThroughTef) {
    TefRoteiro venda;
    venda.nsu = "900001";
    fake.roteirizar(venda);
    auto tef = iniciado();
    ASSERT_TRUE(tef->CRT(reais("30.00"), "01"));
    const TefResposta cartao = tef->RespostasPendentes().back();
    ASSERT_TRUE(tef->ImprimirTransacoesPendentes());

    TefRoteiro cancelamento;
    cancelamento.nsu = "900002";
    fake.roteirizar(cancelamento);
    tela.vias.clear();
    ASSERT_TRUE(tef->CancelarTransacao(cartao));
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "CNF", "CNC", "CNF"));
    const auto regs = fake.registros();
    const auto cnc = std::find_if(regs.begin(), regs.end(), [](const auto& x) { return x.op == "CNC"; });
    EXPECT_EQ(cnc->nsu, "900001");
    EXPECT_EQ(cnc->valor, "30.00");
    EXPECT_EQ(tela.vias.size(), 2u);
}

TEST_F(TefArquivos, AdministrativeMenuNeedsTheSupervisorRelease) {
    auto tef = iniciado();
    EXPECT_FALSE(tef->ADM());
    EXPECT_THAT(fake.operacoes(), IsEmpty());

    tela.liberar = true;
    ASSERT_TRUE(tef->CRT(reais("10.00"), "01"));
    fake.roteirizar({});
    EXPECT_TRUE(tef->ADM());
    // The reprint settles on its own; the sale's card stays pending.
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "ADM", "CNF"));
    EXPECT_EQ(tef->RespostasPendentes().size(), 1u);
}

TEST(TefMensagemTest, ReceiptsAndBackslashesSurviveTheRoundTrip) {
    TefMensagem m;
    m.set("via", "linha 1\nlinha\\2\r");
    const auto lida = TefMensagem::parse(m.toString());
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->get("via"), "linha 1\nlinha\\2\r");
    EXPECT_FALSE(TefMensagem::parse("via=x\n")); // no end line yet
}

TEST(TefValorCartao, NeverAboveWhatIsLeftToPayNorBelowZero) {
    const struct {
        const char *digitado, *restante, *cobrado;
    } casos[] = {
        {"150.00", "100.00", "100.00"}, {"40.00", "100.00", "40.00"}, {"100.00", "100.00", "100.00"},
        {"-10.00", "100.00", "0.00"},   {"10.00", "0.00", "0.00"},     {"10.00", "-5.00", "0.00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LimitarValorCartao(reais(c.digitado), reais(c.restante)), reais(c.cobrado))
            << c.digitado << " of " << c.restante;
}

// A card of the sale not confirmed yet is undone, not cancelled: a
// cancellation would leave it to be confirmed and printed with the sale.
TEST_F(TefArquivos, CancellingACardNotYetConfirmedUndoesIt) {
    TefRoteiro venda;
    venda.nsu = "900010";
    fake.roteirizar(venda);
    auto tef = iniciado();
    ASSERT_TRUE(tef->CRT(reais("30.00"), "01"));
    const TefResposta cartao = tef->RespostasPendentes().back();
    ASSERT_TRUE(tef->CancelarTransacao(cartao));
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "NCN"));
    EXPECT_THAT(tef->RespostasPendentes(), IsEmpty());
    EXPECT_THAT(fake.naoConfirmadas(), IsEmpty());
    EXPECT_EQ(tela.cancelamentos, 1);
    ASSERT_TRUE(tef->ImprimirTransacoesPendentes()); // nothing left to confirm or print
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "NCN"));

    // A transaction without approval or NSU is nothing to cancel.
    TefResposta nada;
    nada.Aprovada = true;
    EXPECT_FALSE(tef->CancelarTransacao(nada));
    EXPECT_THAT(fake.operacoes(), ElementsAre("CRT", "NCN"));
    EXPECT_EQ(tela.textos(TefOperacaoMensagem::opmOK).back(),
              "Transação TEF sem aprovação ou sem NSU: não há o que cancelar.");
}

} // namespace
} // namespace qv::tef
