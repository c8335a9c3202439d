// Checkouts killed by SIGKILL while they sell, then started again: at named
// steps of the sale's save, its emission, the offline re-issue and the
// contingency worker, and at random moments. Each checkout is a child
// process, a station of its own with its user folder and device token; it
// logs in again after each restart (a new login session), talks to the real
// stand-in back end and the SEFAZ stand-in that run in this process, settles
// at start what its stop left, makes the sales of the rounds kills cut short
// and of its own round that it has not made yet, and runs the contingency
// worker until nothing waits. The start after a kill is the next kill's.
//
// Over every kill: no sale without an authorised document recorded on its
// header, no number used twice, no number skipped without a voiding, no
// authorised document SEFAZ holds that the back end does not record.

#include "data/classes/DataObjectJson.h"
#include "data/common/Config.h"
#include "data/connection/TDmPrincipal.h"
#include "data/modules/TDmToken.h"
#include "nfce/DocumentosEmEnvio.h"
#include "nfce/ProcessamentoNFCe.h"
#include "nfce/RegistrosNFCeBackEnd.h"
#include "nfce/VendaNFCe.h"
#include "nfce/contingencia/ContingenciaNFCe.h"
#include "nfce/contingencia/RetornoContingencia.h"

#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Dispatcher.h"
#include "platform/Text.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/data/connection/AmbienteTeste.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/nfce/CadastroTeste.h"
#include "tests/nfce/EstacaoFilho.h"
#include "tests/nfce/ProcessoFilho.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/standins/sefaz/SefazStandIn.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace qv::nfce {
namespace {

namespace fs = std::filesystem;
using namespace teste;
using Json = nlohmann::json;

// The sales of one round: authorised online; sent and authorised while the
// answer and the query are lost (pending, re-issued offline, the pending one
// then cancelled by substitution); SEFAZ unreachable (offline at once, the
// attempt's number voided).
constexpr int VendasPorRodada = 3;
// Sales go offline: a shop in RS (SEFAZ-SP refuses NFC-e issued offline).
const std::string UfEmissao = "RS";
enum class Fluxo { Online = 1, Pendente = 2, Fechada = 3 };

std::string lerTexto(const fs::path& p) { return LerArquivoFilho(p); }
void escrever(const fs::path& p, const std::string& texto) { EscreverArquivoFilho(p, texto); }
int inteiro(const char* env) { return InteiroAmbiente(env); }

int xmlsEm(const fs::path& pasta) {
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
        n += it->path().extension() == ".xml";
    return n;
}

// What the parent leaves for the children: where the back end is, the
// login, the SEFAZ services and the sale of every round.
struct Ambiente {
    Json conexao;
    std::string servicos, porta, ca;
    std::string venda;
};

Ambiente lerAmbiente(const fs::path& raiz) {
    return {Json::parse(lerTexto(raiz / "conexao.json")), lerTexto(raiz / "servicos.ini"), lerTexto(raiz / "porta.txt"),
            lerTexto(raiz / "ca.txt"), lerTexto(raiz / "venda.json")};
}

// The child: one start of a station's checkout. It settles what the last
// stop left, makes the sales of the rounds QV_KILL_RODADAS ("a,b,c": the
// rounds kills cut short, then its own) it has not made yet and runs the
// worker. Dies by SIGKILL at the QV_KILL_VEZ-th (default first) step
// QV_KILL_ETAPA of sale QV_KILL_VENDA of its own round (0: the worker's
// steps), or whenever the parent kills it.
TEST(EmissaoKillFilho, Filho) {
    const char* d = std::getenv("QV_KILL_DIR");
    if (!d)
        GTEST_SKIP() << "run by the crash test";
    const fs::path dir(d);
    const Ambiente amb = lerAmbiente(std::getenv("QV_KILL_RAIZ"));
    std::vector<std::string> rodadas;
    for (const auto& r : text::split(std::getenv("QV_KILL_RODADAS"), ","))
        if (!r.empty())
            rodadas.push_back(r);
    ASSERT_FALSE(rodadas.empty());
    const char* morrerEm = std::getenv("QV_KILL_ETAPA");
    const int vendaAMorrer = inteiro("QV_KILL_VENDA");
    const int vez = std::max(1, inteiro("QV_KILL_VEZ"));
    int vendaAtual = -1, vezes = 0; // -1: no step of the kill's (settling, the earlier round)
    const auto etapa = [&](const char* nome, const std::string&) {
        if (morrerEm && vendaAtual == vendaAMorrer && std::strcmp(nome, morrerEm) == 0 && ++vezes == vez)
            ::raise(SIGKILL);
    };

    // The station: its user folder keeps the device token and the local
    // references; every start is a new login session.
    EstacaoFilho estacao;
    EntrarEstacao(amb.conexao, dir / "estacao", estacao);
    ASSERT_FALSE(HasFatalFailure());
    auto& principal = estacao.principal;

    // One component per flow, each with the services file of its flow.
    const std::string porta = ":" + amb.porta + "/";
    const auto componente = [&](Fluxo f) {
        std::string servicos = amb.servicos;
        if (f == Fluxo::Fechada)
            servicos = text::replaceAll(servicos, porta, ":1/");
        if (f == Fluxo::Pendente) {
            servicos = text::replaceAll(servicos, "/ws/NFeAutorizacao4\r\n",
                                        "/ws/NFeAutorizacao4?acao=derrubar\r\n");
            servicos =
                text::replaceAll(servicos, porta + "ws/NFeConsultaProtocolo4", ":1/ws/NFeConsultaProtocolo4");
        }
        auto q = std::make_unique<TQvNFe>();
        configurar(*q, dir / ("fluxo" + std::to_string(static_cast<int>(f))), servicos, UfEmissao);
        q->Configuracoes().Arquivos().PathNFe = (dir / "nfe").string();
        instalarTransporteCurl(q->SSL(), amb.ca);
        return q;
    };
    TRegistrosNFCeBackEnd backEnd;
    InlineDispatcher disp;
    SystemClock relogio;
    TContingenciaNFCe worker(
        [&](TQvNFe& q) {
            configurar(q, dir / "worker", amb.servicos, UfEmissao);
            instalarTransporteCurl(q.SSL(), amb.ca);
        },
        dir, disp, relogio, 50);
    TRetornoContingencia retorno(backEnd);
    retorno.Ligar(worker);
    worker.Etapa = etapa;

    struct Caixa {
        std::unique_ptr<TQvNFe> componente;
        std::unique_ptr<TProcessamentoNFCe> engine;
        std::unique_ptr<TDocumentosEmEnvio> emEnvio;
        std::unique_ptr<TVendaNFCe> venda;
    };
    std::map<Fluxo, Caixa> caixas;
    for (Fluxo f : {Fluxo::Online, Fluxo::Pendente, Fluxo::Fechada}) {
        Caixa& cx = caixas[f];
        cx.componente = componente(f);
        cx.engine = std::make_unique<TProcessamentoNFCe>(*cx.componente, backEnd, empresa(UfEmissao), parametros());
        cx.engine->Etapa = etapa;
        cx.emEnvio = std::make_unique<TDocumentosEmEnvio>(*cx.engine, worker.ConfigContigencia());
        cx.venda = std::make_unique<TVendaNFCe>(*cx.engine);
        cx.venda->setDocumentosEmEnvio(cx.emEnvio.get());
    }

    // What the stop left: the documents in flight, then the sales journalled.
    EXPECT_EQ(caixas[Fluxo::Online].venda->Retomar(), 0);
    escrever(dir / "vendendo", rodadas.back());

    for (const std::string& rodada : rodadas) {
        const bool propria = &rodada == &rodadas.back();
        for (int v = 1; v <= VendasPorRodada; ++v) {
            vendaAtual = propria ? v : -1;
            const std::string descricao =
                "KILL-" + dir.filename().string() + "-" + rodada + "-" + std::to_string(v);
            auto feita = principal->RCAdm().Executar(
                "GET", "Registro/excluido=false&descricao=" + descricao +
                           "&databasecliente=" + std::to_string(config()->RefCliente) + "&");
            ASSERT_EQ(feita.status, 200) << feita.texto;
            if (feita.texto.find("\"referencia\"") != std::string::npos)
                continue; // made before the stop, settled above
            TClassRegistroCompleto r;
            ASSERT_TRUE(fromJson(amb.venda, r));
            for (auto& p : r.ListaRegistro)
                p->Descricao = descricao;
            const TResultadoEmissao res = caixas[static_cast<Fluxo>(v)].venda->GravarVenda(r);
            EXPECT_TRUE(res.Finalizada()) << descricao << ": " << res.xMotivo;
        }
        // Every sale of the round made: the next starts need not look for them.
        writeFileAtomically(dir / "feita", rodada);
    }
    vendaAtual = 0;
    const auto& cfg = worker.ConfigContigencia();
    for (int i = 0; i < 6 && xmlsEm(cfg.PathOffLine) + xmlsEm(cfg.PathNFCePendentes) > 0; ++i)
        worker.ProcessarTransmissao();
    EXPECT_EQ(xmlsEm(cfg.PathOffLine), 0);
    EXPECT_EQ(xmlsEm(cfg.PathNFCePendentes), 0);
    for (const auto& p : worker.ListaNFCePendentes())
        ADD_FAILURE() << "pending left: " << p.Chave << " subst " << p.ChaveSubst << " cStat " << p.CStat
                      << " " << p.Msg;
    for (const auto& o : worker.ListaNFCeEmitidaOffLine())
        ADD_FAILURE() << "offline left: " << o.Chave << " cStat " << o.CStat << " " << o.Msg;
    EXPECT_EQ(xmlsEm(cfg.PathEmEnvio()), 0);
    EXPECT_EQ(xmlsEm(cfg.PathOffLineErro), 0);
    EXPECT_TRUE(caixas[Fluxo::Online].emEnvio->Vendas().empty());
}

// A kill: the step (empty: at a random moment), the sale it comes in
// (0: the worker) and which occurrence of the step.
struct Morte {
    std::string etapa;
    int venda = 0;
    int vez = 1;
};

class EmissaoKillTest : public test::ServidorTeste {
protected:
    void SetUp() override {
        ServidorTeste::SetUp();
        sefaz.comEstado([](test::EstadoSefaz& e) { e.relogio = parametros().Agora; });
        escrever(raiz.path() / "servicos.ini", sefaz.textoServicos());
        escrever(raiz.path() / "porta.txt", std::to_string(sefaz.porta()));
        escrever(raiz.path() / "ca.txt", sefaz.caServidorPem().string());
        escrever(raiz.path() / "conexao.json", conexaoParaFilhos(ana, "segredo1"));
        // The products, their rule and CFOP rows once; every sale sells them.
        TClassRegistroCompleto r = venda();
        prepararVendaRepetida(r, UfEmissao);
        escrever(raiz.path() / "venda.json", toJson(r));
    }

    // A start that finishes the rounds `anteriores` and makes `rodada`.
    pid_t lancar(const fs::path& estacao, const std::vector<int>& anteriores, int rodada, const Morte* m) {
        std::string rodadas;
        for (int a : anteriores)
            rodadas += std::to_string(a) + ",";
        rodadas += std::to_string(rodada);
        std::vector<std::string> env{"QV_KILL_DIR=" + estacao.string(),
                                     "QV_KILL_RAIZ=" + raiz.path().string(), "QV_KILL_RODADAS=" + rodadas};
        if (m && !m->etapa.empty()) {
            env.push_back("QV_KILL_ETAPA=" + m->etapa);
            env.push_back("QV_KILL_VENDA=" + std::to_string(m->venda));
            env.push_back("QV_KILL_VEZ=" + std::to_string(m->vez));
        }
        return LancarFilho("EmissaoKillFilho.Filho", env);
    }

    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    test::TempDir raiz;
    test::ScopedUserFolder estacaoDoTeste;
};

TEST_F(EmissaoKillTest, KilledAtNamedStepsAndAtRandomNoSaleIsLostAndNoNumberIsUsedTwiceOrSkipped) {
    // Named steps: the save (journal, record), between the save and the
    // signature, the emission, the renumbering and the offline signature,
    // the key's store, the hand-over of the files, and the worker's steps.
    std::vector<Morte> mortes = {
        {"apos_diario", 1},   {"apos_salvar", 1},    {"apos_montar", 1},    {"antes_envio", 1},
        {"apos_resposta", 1}, {"apos_gravar", 1},    {"apos_mover", 1},     {"apos_salvar", 2},
        {"antes_envio", 2},   {"apos_gravar", 2},    {"apos_renumerar", 2}, {"apos_assinar", 2},
        {"apos_numerar", 2},  {"apos_gravar", 2, 2}, {"apos_mover", 2},     {"apos_montar", 3},
        {"antes_envio", 3},   {"apos_renumerar", 3}, {"apos_assinar", 3},   {"apos_numerar", 3},
        {"apos_gravar", 3},   {"apos_mover", 3},     {"antes_envio", 0},    {"apos_resposta", 0},
        {"apos_gravar", 0},   {"apos_remover", 0},
    };
    const int nomeadas = static_cast<int>(mortes.size());
    // Random kills that landed (a random moment may come after the start
    // ended: that round counts, the kill does not). A few by default, to
    // keep the run short; QV_KILL_ALEATORIAS=24 or more gives, with the
    // named ones, the runs of 50 kills and over.
    const int Aleatorias = inteiro("QV_KILL_ALEATORIAS") > 0 ? inteiro("QV_KILL_ALEATORIAS") : 8;
    const unsigned semente = std::random_device{}();
    std::cout << "kill test seed " << semente << "\n";

    // Stations work side by side: each through its share of the named
    // steps, then random moments until enough of them killed. A start
    // after a kill settles it, finishes the rounds kills cut short and
    // makes a round of its own, in which the next kill comes.
    constexpr int Estacoes = 4;
    std::mutex trava;
    int kills = 0, killsAleatorios = 0, rodadas = 0, inicios = 0, falhasFilho = 0, proximaAleatoria = 0;
    long long msInicios = 0;
    std::vector<std::string> naoMortas;
    std::vector<std::thread> linhas;
    const auto inicioDoTeste = std::chrono::steady_clock::now();
    for (int e = 0; e < Estacoes; ++e) {
        linhas.emplace_back([&, e] {
            std::mt19937 sorte(semente + static_cast<unsigned>(e));
            const fs::path estacao = raiz.path() / ("estacao" + std::to_string(e));
            fs::create_directories(estacao);
            // The selling part of a start (from the marker to its end), the
            // longest seen: the span of the random moments.
            long long duracao = 1500;
            const Morte aleatoria; // empty step: killed at a random moment
            std::vector<int> anteriores; // the rounds that kills cut short since the last whole start
            const auto iniciar = [&](int rodada, const Morte* m) {
                const auto t0 = std::chrono::steady_clock::now();
                const pid_t pid = lancar(estacao, anteriores, rodada, m);
                if (m && m->etapa.empty()) {
                    // After the start's settling, a moment while it sells or sends.
                    for (int t = 0; t < 3000 && lerTexto(estacao / "vendendo") != std::to_string(rodada); ++t)
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    std::uniform_int_distribution<long long> instante(0, duracao);
                    std::this_thread::sleep_for(std::chrono::milliseconds(instante(sorte)));
                    ::kill(pid, SIGKILL);
                }
                const FimFilho fim = EsperarFilho(pid);
                const auto ms =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
                        .count();
                std::error_code ec;
                const auto marcado = fs::last_write_time(estacao / "vendendo", ec);
                if (!ec && lerTexto(estacao / "vendendo") == std::to_string(rodada))
                    duracao = std::max<long long>(
                        duracao, std::chrono::duration_cast<std::chrono::milliseconds>(
                                     fs::file_time_type::clock::now() - marcado)
                                     .count());
                if (!fim.morto)
                    anteriores.clear();
                else {
                    // The rounds up to the last one it finished are made.
                    const std::string feita = lerTexto(estacao / "feita");
                    const auto ate = std::find_if(anteriores.begin(), anteriores.end(),
                                                  [&](int a) { return std::to_string(a) == feita; });
                    if (ate != anteriores.end())
                        anteriores.erase(anteriores.begin(), ate + 1);
                    if (feita != std::to_string(rodada))
                        anteriores.push_back(rodada);
                }
                std::lock_guard l(trava);
                ++inicios;
                msInicios += ms;
                falhasFilho += !fim.morto && !fim.bem;
                return fim.morto;
            };
            for (int i = e;; i += Estacoes) {
                int rodada = i;
                if (i >= nomeadas) {
                    std::lock_guard l(trava);
                    if (killsAleatorios >= Aleatorias || proximaAleatoria >= 3 * Aleatorias)
                        break;
                    rodada = nomeadas + proximaAleatoria++;
                }
                const Morte& m = i < nomeadas ? mortes[static_cast<std::size_t>(i)] : aleatoria;
                const bool morto = iniciar(rodada, &m);
                std::lock_guard l(trava);
                ++rodadas;
                kills += morto;
                killsAleatorios += morto && m.etapa.empty();
                if (!morto && !m.etapa.empty())
                    naoMortas.push_back(m.etapa + "/" + std::to_string(m.venda));
            }
            // The last stop settled and its round finished.
            if (!anteriores.empty()) {
                const int ultima = anteriores.back();
                anteriores.pop_back();
                iniciar(ultima, nullptr);
            }
        });
    }
    for (auto& t : linhas)
        t.join();
    const auto msTotal =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicioDoTeste)
            .count();
    EXPECT_EQ(falhasFilho, 0);
    EXPECT_GE(killsAleatorios, Aleatorias);
    EXPECT_GE(kills, nomeadas + Aleatorias);
    for (const auto& n : naoMortas)
        ADD_FAILURE() << "not killed at " << n;

    ana.publicar();
    TClassRegistroCompleto sonda;
    ASSERT_TRUE(fromJson(lerTexto(raiz.path() / "venda.json"), sonda));
    const BalancoVendas b = Balanco(sefaz, sonda, *principal, ana.refCliente);
    const auto& vendasPorDescricao = b.vendasPorDescricao;
    const int semDocumento = b.semDocumento, usadosDuasVezes = b.usadosDuasVezes, pulados = b.pulados,
              naoRegistrados = b.naoRegistrados, vendasRepetidas = b.vendasRepetidas, proximo = b.numeros + 1;
    EXPECT_EQ(vendasPorDescricao.size(), static_cast<std::size_t>(rodadas * VendasPorRodada));
    EXPECT_EQ(semDocumento, 0);
    EXPECT_EQ(usadosDuasVezes, 0);
    EXPECT_EQ(pulados, 0);
    EXPECT_EQ(naoRegistrados, 0);
    std::cout << "emission kills=" << kills << " (named " << nomeadas << ", random " << killsAleatorios
              << ") rounds=" << rodadas << " sales=" << vendasPorDescricao.size()
              << " numbers=" << proximo - 1 << " without a document=" << semDocumento
              << " used twice=" << usadosDuasVezes << " skipped=" << pulados
              << " authorised not recorded=" << naoRegistrados << " sales rung up twice=" << vendasRepetidas
              << "; " << inicios << " starts in " << msTotal << " ms, a start took "
              << msInicios / std::max(1, inicios) << " ms on average\n";
    RecordProperty("kills", kills);
    RecordProperty("sem_documento", semDocumento);
}

} // namespace
} // namespace qv::nfce
