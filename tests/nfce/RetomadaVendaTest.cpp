// A checkout stopped between the sale's save and the outcome of its NFC-e,
// started again: a new login session of the same station, the stand-in back
// end and the SEFAZ stand-in over loopback. The stop is a throw from the
// engine's step hook; the restart uses fresh objects throughout.

#include "nfce/DocumentosEmEnvio.h"
#include "nfce/ProcessamentoNFCe.h"
#include "nfce/RegistrosNFCeBackEnd.h"
#include "nfce/VendaNFCe.h"
#include "nfce/contingencia/ContingenciaNFCe.h"
#include "nfce/contingencia/RetornoContingencia.h"
#include "nfce/contingencia/SubstitutaPendente.h"

#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "platform/Clock.h"
#include "platform/Dispatcher.h"
#include "platform/Text.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/nfce/CadastroTeste.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qv::nfce {
namespace {

namespace fs = std::filesystem;
using namespace teste;
using E = TEstadoDocumentoVenda;

// What the hook throws to stop the checkout where a kill would.
struct Parada {};

// The sales go offline too: a shop in RS (SEFAZ-SP refuses NFC-e issued
// offline).
const std::string Uf = "RS";

class RetomadaVendaTest : public test::ServidorTeste {
public:
    void SetUp() override {
        ServidorTeste::SetUp();
        sefaz.comEstado([](test::EstadoSefaz& e) { e.relogio = parametros().Agora; });
        // The station: its user folder (local references) and device token.
        ana = entrar("ana@loja.com.br", "segredo1", "");
        transporte->limpar();
    }

    // One run of the checkout program: its component, engine, in-flight
    // folders and contingency worker, as a start makes them.
    struct Checkout {
        std::unique_ptr<TQvNFe> componente;
        std::unique_ptr<TRegistrosNFCeBackEnd> backEnd;
        std::unique_ptr<TContingenciaNFCe> worker;
        std::unique_ptr<TRetornoContingencia> retorno;
        std::unique_ptr<TProcessamentoNFCe> engine;
        std::unique_ptr<TDocumentosEmEnvio> emEnvio;
        std::unique_ptr<TVendaNFCe> venda;
    };
    std::unique_ptr<Checkout> iniciar(const fs::path& pasta, bool comSefaz, const char* pararEm = nullptr) {
        auto c = std::make_unique<Checkout>();
        std::string servicos = sefaz.textoServicos();
        if (!comSefaz)
            servicos = text::replaceAll(servicos, ":" + std::to_string(sefaz.porta()) + "/", ":1/");
        c->componente = std::make_unique<TQvNFe>();
        configurar(*c->componente, pasta, servicos, Uf);
        instalarTransporteCurl(c->componente->SSL(), sefaz.caServidorPem().string());
        c->backEnd = std::make_unique<TRegistrosNFCeBackEnd>();
        c->worker = std::make_unique<TContingenciaNFCe>(
            [this, pasta](TQvNFe& q) {
                configurar(q, pasta, sefaz.textoServicos(), Uf);
                instalarTransporteCurl(q.SSL(), sefaz.caServidorPem().string());
            },
            pasta, inline_, relogio, 50);
        c->retorno = std::make_unique<TRetornoContingencia>(*c->backEnd);
        c->retorno->Ligar(*c->worker);
        c->engine =
            std::make_unique<TProcessamentoNFCe>(*c->componente, *c->backEnd, empresa(Uf), parametros());
        c->emEnvio = std::make_unique<TDocumentosEmEnvio>(*c->engine, c->worker->ConfigContigencia());
        c->venda = std::make_unique<TVendaNFCe>(*c->engine);
        c->venda->setDocumentosEmEnvio(c->emEnvio.get());
        if (pararEm)
            c->engine->Etapa = [pararEm](const char* etapa, const std::string&) {
                if (std::string(etapa) == pararEm)
                    throw Parada{};
            };
        return c;
    }

    struct Cabecalho {
        std::string status, chave, protocolo;
        int numero = 0;
    };
    Cabecalho cabecalho(int registroRef) {
        TDmRegistroCompleto dm;
        EXPECT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(registroRef)));
        Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
        t.first();
        if (t.eof())
            return {};
        return {text::trim(t.fieldByName("status").asString()), text::trim(t.fieldByName("chave").asString()),
                text::trim(t.fieldByName("protocolo").asString()), t.fieldByName("numero").asInteger()};
    }
    // The NF headers of every sale on the back end.
    std::vector<int> registros() {
        TDmRegistroCompleto dm;
        std::vector<int> r;
        if (!dm.BuscarNotaFiscal("modelo=65"))
            return r;
        Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
        for (t.first(); !t.eof(); t.next())
            r.push_back(t.fieldByName("registro_Ref").asInteger());
        return r;
    }
    int xmlsEm(const fs::path& pasta) {
        int n = 0;
        std::error_code ec;
        for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
            n += it->path().extension() == ".xml";
        return n;
    }
    // SEFAZ's documents of one number: their cStat, in key order.
    std::vector<int> naSefaz(int numero) {
        std::vector<int> r;
        sefaz.comEstado([&](test::EstadoSefaz& e) {
            for (const auto& [k, d] : e.documentos)
                if (std::stoi(k.substr(25, 9)) == numero)
                    r.push_back(d.cStat);
        });
        return r;
    }
    bool inutilizado(int numero) {
        bool r = false;
        sefaz.comEstado([&](test::EstadoSefaz& e) {
            for (const auto& i : e.inutilizacoes)
                r = r || (numero >= i.inicio && numero <= i.fim);
        });
        return r;
    }

    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    test::TempDir pastas;
    test::ScopedUserFolder estacao;
    FixedClock relogio{quando(2026, 12, 14, 9, 6, 0)};
    InlineDispatcher inline_;
};

// Stopped after the journal, after the save, or after the key was stored:
// no document was signed. The next start (another login session of the
// station) finds the sale, saved once, and issues it under its number.
TEST_F(RetomadaVendaTest, AStopBetweenTheSaveAndTheSignatureIsIssuedAtTheNextStart) {
    std::size_t vendas = 0;
    for (const char* etapa : {"apos_diario", "apos_salvar", "apos_montar"}) {
        SCOPED_TRACE(etapa);
        const fs::path pasta = pastas.path() / etapa;
        TClassRegistroCompleto r = venda();
        r.Referencia = 0;
        r.ListaRNotaFiscal[0].Numero = 0;
        cadastrarProdutos(r, Uf);
        {
            auto antes = iniciar(pasta, true, etapa);
            EXPECT_THROW(antes->venda->GravarVenda(r), Parada);
            EXPECT_EQ(antes->emEnvio->Vendas().size(), 1u);
        }
        const int referenciaLocal = r.ReferenciaLocal;
        ana = entrar("ana@loja.com.br", "segredo1", ana.tokenEquipamento);
        auto depois = iniciar(pasta, true);
        EXPECT_EQ(depois->venda->Retomar(), 0);
        EXPECT_TRUE(depois->emEnvio->Vendas().empty());
        EXPECT_EQ(xmlsEm(depois->worker->ConfigContigencia().PathEmEnvio()), 0);

        // One sale more on the back end, whatever the stop: saved once.
        const auto todas = registros();
        ASSERT_EQ(todas.size(), ++vendas);
        const Cabecalho h = cabecalho(todas.back());
        EXPECT_EQ(h.status, "Emitida");
        EXPECT_EQ(h.protocolo.size(), 15u);
        ASSERT_EQ(h.chave.size(), 44u);
        EXPECT_EQ(std::stoi(h.chave.substr(25, 9)), h.numero);
        EXPECT_EQ(naSefaz(h.numero), std::vector<int>{100});
        EXPECT_GT(referenciaLocal, 0);
    }
}

// An offline re-issue stopped after the renumbering, after its signature or
// after its key was stored: the next start completes it. The renumbered
// number carries the offline document, the pending number is voided by the
// worker; no number is used twice or left unused.
TEST_F(RetomadaVendaTest, AnOfflineReissueStoppedAfterTheRenumberingIsCompletedAtTheNextStart) {
    for (const char* etapa : {"apos_renumerar", "apos_assinar", "apos_numerar"}) {
        SCOPED_TRACE(etapa);
        const fs::path pasta = pastas.path() / etapa;
        TClassRegistroCompleto r = venda();
        r.Referencia = 0;
        r.ListaRNotaFiscal[0].Numero = 0;
        cadastrarProdutos(r, Uf);
        int pendente = 0;
        {
            // SEFAZ unreachable: the attempt becomes pending, the sale goes offline.
            auto antes = iniciar(pasta, false, etapa);
            antes->engine->Etapa = [&, etapa](const char* e, const std::string&) {
                if (std::string(e) == "apos_montar" && pendente == 0)
                    pendente = r.ListaRNotaFiscal[0].Numero;
                if (std::string(e) == etapa)
                    throw Parada{};
            };
            EXPECT_THROW(antes->venda->GravarVenda(r), Parada);
        }
        ASSERT_GT(pendente, 0);
        ana = entrar("ana@loja.com.br", "segredo1", ana.tokenEquipamento);
        auto depois = iniciar(pasta, true);
        EXPECT_EQ(depois->venda->Retomar(), 0);
        const auto& cfg = depois->worker->ConfigContigencia();
        EXPECT_EQ(xmlsEm(cfg.PathEmEnvio()), 0);
        EXPECT_EQ(xmlsEm(cfg.PathOffLine), 1);
        ASSERT_EQ(xmlsEm(cfg.PathNFCePendentes), 1);
        Cabecalho h = cabecalho(r.Referencia > 0 ? r.Referencia : registros().back());
        EXPECT_EQ(h.status, "Emitida");
        ASSERT_EQ(h.chave.size(), 44u);
        EXPECT_EQ(h.chave[34], '9');
        EXPECT_NE(h.numero, pendente);
        EXPECT_EQ(std::stoi(h.chave.substr(25, 9)), h.numero);
        // The pending file carries its substitute's key beside it.
        std::string chavePendente;
        for (const auto& e : fs::directory_iterator(cfg.PathNFCePendentes))
            if (e.path().extension() == ".xml")
                chavePendente = text::digitsOnly(e.path().filename().string());
        EXPECT_EQ(LerSubstituta(cfg.PathNFCePendentes, chavePendente), h.chave);

        // The worker sends the offline document and voids the pending number.
        for (int i = 0; i < 3 && xmlsEm(cfg.PathOffLine) + xmlsEm(cfg.PathNFCePendentes) > 0; ++i)
            depois->worker->ProcessarTransmissao();
        EXPECT_EQ(xmlsEm(cfg.PathOffLine), 0);
        EXPECT_EQ(xmlsEm(cfg.PathNFCePendentes), 0);
        h = cabecalho(r.Referencia > 0 ? r.Referencia : registros().back());
        EXPECT_EQ(h.protocolo.size(), 15u);
        EXPECT_EQ(naSefaz(h.numero), std::vector<int>{100});
        EXPECT_TRUE(naSefaz(pendente).empty());
        EXPECT_TRUE(inutilizado(pendente));
        EXPECT_FALSE(inutilizado(h.numero));
    }
}

} // namespace
} // namespace qv::nfce
