// The offline contingency worker against the SEFAZ stand-in over loopback
// TLS, with a fixed clock.

#include "nfce/contingencia/ContingenciaNFCe.h"

#include "nfce/MontagemNFCe.h"
#include "nfce/RegistrosNFCe.h"
#include "nfce/contingencia/RetornoContingencia.h"
#include "nfce/contingencia/SubstitutaPendente.h"
#include "nfe/model/NFe.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "platform/Clock.h"
#include "platform/Dispatcher.h"
#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/nfce/ProcessoFilho.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace qv::nfce {
namespace {

namespace fs = std::filesystem;
using namespace teste;
using test::AcaoSefaz;

// The worker sends offline documents: a shop in RS (SEFAZ-SP refuses NFC-e
// issued offline).
const std::string Uf = "RS";

std::string ler(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ContingenciaNFCeTest : public ::testing::Test {
public:
    void SetUp() override {
        // SEFAZ's clock: the sales' emission time, a minute on.
        sefaz.comEstado([this](test::EstadoSefaz& e) { e.relogio = relogio.now(); });
        fs::create_directories(dir.path() / "nfe");
        worker = criar();
        fs::create_directories(worker->ConfigContigencia().PathOffLine);
        fs::create_directories(worker->ConfigContigencia().PathNFCePendentes);
        worker->OnAtualizaTransmissaoOffLine = [this](const std::string& k, const std::string& xml) {
            if (falharGravacao)
                throw std::runtime_error("back end fora do ar");
            entregues.push_back(k);
            EXPECT_NE(xml.find("<nProt>"), std::string::npos);
        };
        worker->OnDenegadaOffLine = [this](const std::string& k, const std::string&) { denegadas.push_back(k); };
        worker->OnAtualizaTransmissaoPendente = [this](char t, const std::string& k, const std::string& xml,
                                                       const std::string& subst) {
            pendentesResolvidos.push_back(std::string(1, t) + k);
            substitutas.push_back(subst);
            EXPECT_FALSE(xml.empty());
        };
    }

    std::unique_ptr<TContingenciaNFCe> criar() {
        return std::make_unique<TContingenciaNFCe>(
                [this](TQvNFe& q) {
                    std::string servicos = sefaz.textoServicos();
                    if (semRede)
                        servicos = text::replaceAll(servicos, ":" + std::to_string(sefaz.porta()) + "/", ":1/");
                    configurar(q, dir.path() / "nfe", servicos, Uf);
                    instalarTransporteCurl(q.SSL(), sefaz.caServidorPem().string());
                },
                dir.path(), inline_, relogio, 50);
    }

    // A signed NFC-e of number `numero`; tpEmis 9 with dhCont when offline.
    std::string documento(int numero, bool offLine, DateTime dhCont, std::string* xml = nullptr) {
        TQvNFe qv;
        configurar(qv, dir.path() / "nfe", sefaz.textoServicos(), Uf);
        TClassRegistroCompleto r = venda();
        r.ListaRNotaFiscal[0].Numero = numero;
        CarregarDadosQV(qv, r, empresa(Uf), parametros());
        auto& n = qv.NotasFiscais().Items(0);
        if (offLine) {
            n.NFe().Ide.tpEmis = nfe::TfisTipoEmissao::teOffLine;
            n.NFe().Ide.dhCont = dhCont;
            n.NFe().Ide.xJust = "Emitido em Contingência por falha na comunicação";
            n.GerarXML();
        }
        n.Assinar();
        if (xml)
            *xml = n.XMLAssinado();
        return text::digitsOnly(n.NFe().infNFe.ID);
    }
    std::string offLine(int numero, DateTime dhCont = {}) {
        std::string xml;
        const std::string k = documento(numero, true, dhCont.milliseconds() ? dhCont : relogio.now(), &xml);
        std::ofstream(arquivo(worker->ConfigContigencia().PathOffLine, k), std::ios::binary) << xml;
        return k;
    }
    fs::path arquivo(const std::string& pasta, const std::string& k) { return fs::path(pasta) / (k + "-nfe.xml"); }

    // Two pending documents: 21 authorised though the checkout never got the
    // answer (its substitute is the offline 22), 23 that never reached SEFAZ
    // (re-issued offline as 24).
    struct Pendentes {
        std::string autorizada, naoEnviada, substituta, substitutaDaNaoEnviada;
    };
    // NFC-e `numero` sent online and authorised, though the checkout never
    // got the answer: pending, its file in the pending folder.
    std::string autorizadaPendente(int numero) {
        std::string xml;
        const std::string p = documento(numero, false, {}, &xml);
        TQvNFe q;
        configurar(q, dir.path() / "nfe", sefaz.textoServicos(), Uf);
        instalarTransporteCurl(q.SSL(), sefaz.caServidorPem().string());
        q.NotasFiscais().LoadFromString(xml);
        q.Enviar(1, false, true);
        std::ofstream(arquivo(worker->ConfigContigencia().PathNFCePendentes, p), std::ios::binary) << xml;
        return p;
    }
    Pendentes pendentes() {
        const auto& cfg = worker->ConfigContigencia();
        const std::string p = autorizadaPendente(21);
        std::string substituta = offLine(22);
        // Never reached SEFAZ.
        std::string xml2;
        const std::string q = documento(23, false, {}, &xml2);
        std::ofstream(arquivo(cfg.PathNFCePendentes, q), std::ios::binary) << xml2;
        std::string substitutaQ = offLine(24);
        // Each re-issue recorded its substitute beside the pending file.
        GravarSubstituta(cfg.PathNFCePendentes, p, substituta);
        GravarSubstituta(cfg.PathNFCePendentes, q, substitutaQ);
        return {p, q, substituta, substitutaQ};
    }

    int autorizadasNaSefaz() {
        int n = 0;
        sefaz.comEstado([&](test::EstadoSefaz& e) {
            for (const auto& [k, d] : e.documentos)
                n += d.cStat == 100;
        });
        return n;
    }

    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    test::TempDir dir;
    FixedClock relogio{quando(2026, 12, 14, 9, 6, 0)};
    InlineDispatcher inline_;
    bool semRede = false;
    bool falharGravacao = false;
    std::unique_ptr<TContingenciaNFCe> worker;
    std::vector<std::string> entregues, denegadas, pendentesResolvidos, substitutas;
};

TEST_F(ContingenciaNFCeTest, OffLineFilesEndAuthorisedOnceRejectedDeniedOrLeftForTheNextCycle) {
    const auto& cfg = worker->ConfigContigencia();
    const std::string a = offLine(11);
    std::ofstream(fs::path(cfg.PathOffLine) / "NFe1234-nfe.xml") << "<lixo/>"; // not a key: ignored

    // The back end is down: the authorised document stays on disk.
    falharGravacao = true;
    worker->ProcessarTransmissao();
    EXPECT_TRUE(fs::exists(arquivo(cfg.PathOffLine, a)));
    EXPECT_TRUE(entregues.empty());
    ASSERT_EQ(worker->ListaNFCeEmitidaOffLine().size(), 1u);
    EXPECT_EQ(worker->ListaNFCeEmitidaOffLine()[0].Status, TStatusNFCe::stNaoTransmitido);

    // Next cycle: the resend answers duplicity and the query fetches the authorisation.
    falharGravacao = false;
    worker->ProcessarTransmissao();
    EXPECT_EQ(entregues, std::vector<std::string>{a});
    EXPECT_FALSE(fs::exists(arquivo(cfg.PathOffLine, a)));
    EXPECT_EQ(autorizadasNaSefaz(), 1);
    const std::string log = ler(dir.path() / "LogContingencia" / (relogio.now().format("yyyymmdd") + ".txt"));
    EXPECT_NE(log.find("CHAVE=" + a + "\r\nSTATUS=T\r\nCSTAT=100\r\n"), std::string::npos);
    worker->ProcessarTransmissao();
    EXPECT_EQ(entregues.size(), 1u);

    // Rejected: into the error folder and its list.
    const std::string r = offLine(12);
    sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Rejeitar, 0, 704});
    worker->ProcessarTransmissao();
    EXPECT_FALSE(fs::exists(arquivo(cfg.PathOffLine, r)));
    EXPECT_TRUE(fs::exists(arquivo(cfg.PathOffLineErro, r)));
    ASSERT_EQ(worker->ListaNFCeOffLineErro().size(), 1u);
    EXPECT_EQ(worker->ListaNFCeOffLineErro()[0].CStat, 704);

    // Denied: recorded as denied, never as transmitted.
    const std::string d = offLine(13);
    sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Denegar301, 0});
    worker->ProcessarTransmissao();
    EXPECT_EQ(denegadas, std::vector<std::string>{d});
    EXPECT_EQ(entregues.size(), 1u);
    EXPECT_FALSE(fs::exists(arquivo(cfg.PathOffLine, d)));

    // No answer: the file stays.
    semRede = true;
    worker->ConfiguracaoAlterada();
    const std::string n = offLine(14);
    worker->ProcessarTransmissao();
    EXPECT_TRUE(fs::exists(arquivo(cfg.PathOffLine, n)));
    ASSERT_EQ(worker->ListaNFCeEmitidaOffLine().size(), 1u);
    EXPECT_EQ(worker->ListaNFCeEmitidaOffLine()[0].Status, TStatusNFCe::stNaoTransmitido);
    EXPECT_EQ(worker->ListaNFCeEmitidaOffLine()[0].CStat, 0);
}

TEST_F(ContingenciaNFCeTest, PendingAuthorisedIsCancelledBySubstitutionAndNotFoundIsVoided) {
    const auto& cfg = worker->ConfigContigencia();
    // Named references, not a structured binding: lambdas below capture them.
    const Pendentes d = pendentes();
    const std::string &p = d.autorizada, &q = d.naoEnviada, &substituta = d.substituta,
                      &substitutaQ = d.substitutaDaNaoEnviada;
    // A 44-digit name whose month is 13 is skipped, not fatal.
    std::ofstream(fs::path(cfg.PathNFCePendentes) / "35261312345678000195650010000000991000000990-nfe.xml") << "x";

    worker->ProcessarTransmissao();
    ASSERT_EQ(pendentesResolvidos.size(), 2u);
    EXPECT_EQ(pendentesResolvidos[0], "C" + p);
    // The voiding's identifier: state, year, CNPJ, model, series and the number twice.
    EXPECT_EQ(pendentesResolvidos[1], "I" + q.substr(0, 4) + q.substr(6, 14) + "65" + q.substr(22, 12) + q.substr(25, 9));
    // Each result names the sale that stands.
    EXPECT_EQ(substitutas, (std::vector<std::string>{substituta, substitutaQ}));
    EXPECT_FALSE(fs::exists(arquivo(cfg.PathNFCePendentes, p)));
    EXPECT_FALSE(fs::exists(arquivo(cfg.PathNFCePendentes, q)));
    std::vector<std::string> tipos;
    int inutilizacoes = 0;
    sefaz.comEstado([&](test::EstadoSefaz& e) {
        tipos = e.documentos[p].tipos;
        inutilizacoes = static_cast<int>(e.inutilizacoes.size());
    });
    EXPECT_EQ(tipos, std::vector<std::string>{"110112"});
    EXPECT_EQ(inutilizacoes, 1);
    const std::string log = ler(dir.path() / "LogContingencia" / (relogio.now().format("yyyymmdd") + ".txt"));
    EXPECT_NE(log.find("CANCELAMENTO_SUBST= OK\r\nCHAVE_SUBS=" + substituta + "\r\n"), std::string::npos);
    EXPECT_NE(log.find("INUTILIZADA= OK\r\n"), std::string::npos);
}

// The back end as the checkout's handlers see it: the headers of the offline
// substitutes, by key (the pending numbers have none: both were renumbered).
class RegistrosDaSubstituta : public TRegistrosNFCe {
public:
    explicit RegistrosDaSubstituta(std::map<std::string, TNotaFiscalRegistrada> porChave)
        : porChave_(std::move(porChave)) {}
    void AtualizarChaveProtoc(const std::string& k, const std::string& prot, DateTime, int reg) override {
        chaves.push_back(k + "|" + prot + "|" + std::to_string(reg));
    }
    void AtualizarChaveSubstituta(const std::string& k, const std::string& pendente, DateTime,
                                  int reg) override {
        chaves.push_back(k + "|" + pendente + "|" + std::to_string(reg));
    }
    void AtualizarStatusNF(const std::string& status, int) override { statuses.push_back(status); }
    void CancelarRegistroNF(int) override { ++cancelados; }
    void LimparReferenciaNF(int) override { ++limpos; }
    int NovoNumeroNFCe(int, int) override { return 0; }
    void GravarRepositorio(int nf, const std::string& tipo, const std::string&) override {
        repositorio.insert(std::to_string(nf) + ":" + tipo);
    }
    void GravarLog(int nf, const std::string& m) override { logs.insert(std::to_string(nf) + ":" + m); }
    std::optional<TNotaFiscalRegistrada> BuscarNotaFiscal(const std::string& filtro) override {
        buscas.insert(filtro);
        if (filtro.starts_with("chavesubstituida=")) {
            const auto s = substituidas.find(filtro.substr(17));
            return s == substituidas.end() ? std::nullopt : BuscarNotaFiscal("chave=" + s->second);
        }
        const auto it = filtro.starts_with("chave=") ? porChave_.find(filtro.substr(6)) : porChave_.end();
        if (it == porChave_.end())
            return std::nullopt;
        return it->second;
    }
    std::map<std::string, TNotaFiscalRegistrada> porChave_;
    // The pending keys the headers keep as replaced, and by which key.
    std::map<std::string, std::string> substituidas;
    std::set<std::string> repositorio, logs, buscas;
    std::vector<std::string> chaves, statuses;
    int cancelados = 0, limpos = 0;
};

TEST_F(ContingenciaNFCeTest, CheckoutHandlersFileEveryResultUnderTheSubstituteAndKeepTheSale) {
    const auto [p, q, substituta, substitutaQ] = pendentes();
    RegistrosDaSubstituta registros({{substituta, {7, 70, 22, substituta, Currency::fromRaw(123400)}},
                                     {substitutaQ, {8, 80, 24, substitutaQ, Currency::fromRaw(567800)}}});
    TRetornoContingencia retorno(registros);
    retorno.Ligar(*worker);

    worker->ProcessarTransmissao();
    EXPECT_EQ(registros.repositorio, (std::set<std::string>{"7:Retorno_NFE", "7:Retorno_Cancelamento", "8:Retorno_NFE",
                                                            "8:Retorno_Inutilizacao"}));
    EXPECT_TRUE(registros.logs.count("7:Cancelamento por Substituição Homologado NFe: 21. Valor original: 12.34"));
    EXPECT_TRUE(registros.logs.count("8:Inutilização por Substituição Homologado NFe: 23. Valor original: 56.78"));
    EXPECT_FALSE(registros.buscas.count("chave=" + p));
    // Neither substitute sale is cancelled, voided or unlinked.
    EXPECT_EQ(registros.cancelados, 0);
    EXPECT_EQ(registros.limpos, 0);
    EXPECT_EQ(registros.statuses, (std::vector<std::string>{"Emitida", "Emitida"}));
    ASSERT_EQ(registros.chaves.size(), 2u);
    EXPECT_EQ(registros.chaves[0].substr(0, 45), substituta + "|");
    EXPECT_GT(registros.chaves[0].size(), 47u); // with its protocol
}

// The substitute is the key the re-issue recorded, whatever came between:
// here another sale took the number after the pending one (22) and the
// pending sale was re-issued as 23. No file is beside the pending one (a
// start that found it in flight), so the worker asks the back end: the
// header that keeps the pending key as the one it replaced.
TEST_F(ContingenciaNFCeTest, TheSubstituteIsTheRecordedKeyNeverTheNextNumber) {
    const auto& cfg = worker->ConfigContigencia();
    const std::string p = autorizadaPendente(21);
    const std::string outra = offLine(22);
    const std::string substituta = offLine(23);
    RegistrosDaSubstituta registros({{outra, {8, 80, 22, outra, Currency::fromRaw(100000)}},
                                     {substituta, {9, 90, 23, substituta, Currency::fromRaw(600000)}}});
    registros.substituidas[p] = substituta;
    TRetornoContingencia retorno(registros);
    retorno.Ligar(*worker);

    worker->ProcessarTransmissao();
    EXPECT_TRUE(registros.buscas.count("chavesubstituida=" + p));
    std::vector<std::string> eventos, eventosDaOutra;
    sefaz.comEstado([&](test::EstadoSefaz& e) {
        eventos = e.documentos[p].eventos;
        eventosDaOutra = e.documentos[outra].eventos;
    });
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_NE(eventos[0].find("<chNFeRef>" + substituta + "</chNFeRef>"), std::string::npos) << eventos[0];
    EXPECT_TRUE(eventosDaOutra.empty());
    EXPECT_FALSE(fs::exists(arquivo(cfg.PathNFCePendentes, p)));
    EXPECT_TRUE(
        registros.logs.count("9:Cancelamento por Substituição Homologado NFe: 21. Valor original: 60.00"));
    EXPECT_EQ(registros.cancelados, 0);
}

// A substitution SEFAZ refuses (here its substitute is not authorised yet)
// is reported and tried again at the next cycle, until it stands.
TEST_F(ContingenciaNFCeTest, ARefusedSubstitutionIsReportedAndTriedAgainUntilItStands) {
    const auto& cfg = worker->ConfigContigencia();
    const std::string p = autorizadaPendente(21);
    std::string xmlSubstituta;
    const std::string substituta = documento(22, true, relogio.now(), &xmlSubstituta);
    GravarSubstituta(cfg.PathNFCePendentes, p, substituta);

    worker->ProcessarTransmissao();
    EXPECT_TRUE(pendentesResolvidos.empty());
    EXPECT_TRUE(fs::exists(arquivo(cfg.PathNFCePendentes, p)));
    auto lista = worker->ListaNFCePendentes();
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].Status, TStatusNFCe::stNaoTransmitido);
    EXPECT_EQ(lista[0].CStat, 494);
    EXPECT_EQ(lista[0].ChaveSubst, substituta);
    EXPECT_NE(lista[0].Msg.find("Cancelamento por substituição não registrado (494)"), std::string::npos)
        << lista[0].Msg;
    const std::string log = ler(dir.path() / "LogContingencia" / (relogio.now().format("yyyymmdd") + ".txt"));
    EXPECT_NE(log.find("CHAVE=" + p), std::string::npos);
    EXPECT_NE(log.find("(494)"), std::string::npos);

    // Tried again, refused again while the substitute waits.
    worker->ProcessarTransmissao();
    EXPECT_TRUE(pendentesResolvidos.empty());
    ASSERT_EQ(worker->ListaNFCePendentes().size(), 1u);

    // The substitute goes out; the next cycle's substitution stands.
    std::ofstream(arquivo(cfg.PathOffLine, substituta), std::ios::binary) << xmlSubstituta;
    worker->ProcessarTransmissao();
    EXPECT_EQ(pendentesResolvidos, std::vector<std::string>{"C" + p});
    EXPECT_EQ(substitutas, std::vector<std::string>{substituta});
    EXPECT_FALSE(fs::exists(arquivo(cfg.PathNFCePendentes, p)));
    int canceladas = 0;
    sefaz.comEstado([&](test::EstadoSefaz& e) { canceladas = e.documentos[p].cStat == 101; });
    EXPECT_EQ(canceladas, 1);
}

// The substitution stood at SEFAZ but its result was not stored (the back
// end was down, or a stop came in between): the next cycle finds the pending
// document cancelled and stores the event SEFAZ keeps, once.
TEST_F(ContingenciaNFCeTest, ASubstitutionThatStoodButWasNotStoredIsStoredAtTheNextCycle) {
    const auto& cfg = worker->ConfigContigencia();
    // Named copies: older compilers refuse to capture structured bindings.
    const Pendentes chaves = pendentes();
    const std::string p = chaves.autorizada, q = chaves.naoEnviada, substituta = chaves.substituta;
    bool fora = true;
    std::vector<std::string> xmls;
    worker->OnAtualizaTransmissaoPendente = [&](char t, const std::string& k, const std::string& xml,
                                                const std::string& subst) {
        if (fora)
            throw std::runtime_error("back end fora do ar");
        pendentesResolvidos.push_back(std::string(1, t) + k);
        substitutas.push_back(subst);
        xmls.push_back(xml);
    };
    worker->ProcessarTransmissao();
    EXPECT_TRUE(pendentesResolvidos.empty());
    EXPECT_TRUE(fs::exists(arquivo(cfg.PathNFCePendentes, p)));
    int cStat = 0;
    sefaz.comEstado([&](test::EstadoSefaz& e) { cStat = e.documentos[p].cStat; });
    ASSERT_EQ(cStat, 101); // cancelled by substitution at SEFAZ

    fora = false;
    worker->ProcessarTransmissao();
    ASSERT_EQ(pendentesResolvidos.size(), 2u);
    EXPECT_EQ(pendentesResolvidos[0], "C" + p);
    EXPECT_EQ(substitutas[0], substituta);
    EXPECT_NE(xmls[0].find("<chNFeRef>" + substituta + "</chNFeRef>"), std::string::npos);
    EXPECT_FALSE(fs::exists(arquivo(cfg.PathNFCePendentes, p)));
    EXPECT_FALSE(fs::exists(arquivo(cfg.PathNFCePendentes, q)));
    std::vector<std::string> tipos;
    sefaz.comEstado([&](test::EstadoSefaz& e) { tipos = e.documentos[p].tipos; });
    EXPECT_EQ(tipos, std::vector<std::string>{"110112"}); // not sent twice
}

TEST_F(ContingenciaNFCeTest, DeadlineCountersSwitchAtTheAlertAndBlockHours) {
    const DateTime agora = relogio.now();
    const auto horas = [&](int h, int m) { return agora.addMilliseconds(-((h * 60LL + m) * 60'000)); };
    offLine(31, horas(11, 59));
    offLine(32, horas(12, 0));
    offLine(33, horas(48, 0));
    std::vector<int> alertas, bloqueios;
    worker->OnAlertaOffLine = [&](int n) { alertas.push_back(n); };
    worker->OnBloqueioOffLine = [&](int n) { bloqueios.push_back(n); };
    worker->ConfigContigencia().DefinirOffLine(true);
    worker->AtualizarListas(true);
    EXPECT_EQ(worker->Alerta(), 1);
    EXPECT_EQ(worker->Bloqueio(), 1);
    ASSERT_FALSE(alertas.empty());
    EXPECT_EQ(alertas.back(), 1);
    EXPECT_EQ(bloqueios.back(), 1);
    const auto lista = worker->ListaNFCeEmitidaOffLine();
    ASSERT_EQ(lista.size(), 3u);
    int comPrefixo = 0;
    for (const auto& e : lista)
        comPrefixo += e.Msg.starts_with("<< ");
    EXPECT_EQ(comPrefixo, 2);
    worker->AtualizarListas(false); // the prefix goes in once
    for (const auto& e : worker->ListaNFCeEmitidaOffLine())
        EXPECT_EQ(e.Msg.find("PRAZO ENVIO >> <<"), std::string::npos);
    worker->VerificarPrazoEnvio();
    const std::string log = text::latin1ToUtf8(ler(dir.path() / "LogContingencia" / (agora.format("yyyymmdd") + ".txt")));
    EXPECT_NE(log.find("<< ALERTA PRAZO ENVIO >> \r\n1 DOCUMENTO(S) OFF-LINE COM TEMPO SUPERIOR À 12 HORAS."),
              std::string::npos);
    // Offline mode transmits nothing.
    worker->ProcessarTransmissao();
    EXPECT_TRUE(entregues.empty());
    worker->AtivarOnLine();
    EXPECT_FALSE(worker->EOffLine());
}

TEST_F(ContingenciaNFCeTest, ThreadHandsResultsToTheMainThreadAndStopsAtOnce) {
    QueueDispatcher fila;
    auto t = std::make_unique<TContingenciaNFCe>(
        [this](TQvNFe& q) {
            configurar(q, dir.path() / "nfe", sefaz.textoServicos(), Uf);
            instalarTransporteCurl(q.SSL(), sefaz.caServidorPem().string());
        },
        dir.path(), fila, relogio, 10);
    const std::string a = offLine(41);
    const auto principal = std::this_thread::get_id();
    std::vector<std::string> recebidas;
    t->OnAtualizaTransmissaoOffLine = [&](const std::string& k, const std::string&) {
        EXPECT_EQ(std::this_thread::get_id(), principal);
        recebidas.push_back(k);
    };
    bool primeiraPassagem = false;
    t->OnAlertaOffLine = [&](int) { primeiraPassagem = true; };
    t->Iniciar();
    ASSERT_TRUE(fila.drainUntil([&] { return primeiraPassagem; }, std::chrono::minutes(2)));
    relogio.advanceMs(181'000); // one transmission period
    EXPECT_TRUE(fila.drainUntil([&] { return !recebidas.empty(); }, std::chrono::minutes(2)));
    EXPECT_EQ(recebidas, std::vector<std::string>{a});
    // A long pause and a hand-over nobody drains: stopping still returns.
    const std::string b = offLine(42);
    t->OnEmitidasOffLine = [](const TListaNFCeEmitidaOffLine&) {};
    relogio.advanceMs(181'000);
    t->Parar();
    t.reset();
    fila.drain();
}

// A handler that stops the worker (the checkout closing while a result is
// shown) must return: the worker waits on that very handler.
TEST_F(ContingenciaNFCeTest, StoppingFromInsideAHandlerReturnsAndTheWorkerEnds) {
    auto cenario = std::async(std::launch::async, [this] {
        QueueDispatcher fila; // this thread is the main thread
        auto t = std::make_unique<TContingenciaNFCe>(
            [this](TQvNFe& q) { configurar(q, dir.path() / "nfe", sefaz.textoServicos(), Uf); }, dir.path(),
            fila, relogio, 10);
        int chamadas = 0;
        t->OnAlertaOffLine = [&](int) {
            if (++chamadas == 1)
                t->Parar();
        };
        t->Iniciar();
        EXPECT_TRUE(fila.drainUntil([&] { return chamadas > 0; }, std::chrono::minutes(1)));
        // Stopped: it can start again, and the destructor joins it.
        t->Iniciar();
        EXPECT_TRUE(fila.drainUntil([&] { return chamadas > 1; }, std::chrono::minutes(1)));
        t->Parar();
        t.reset();
        fila.drain();
    });
    // A deadlock would hang the run; fail it instead.
    if (cenario.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
        std::cerr << "Parar called from a handler never returned\n";
        std::_Exit(1);
    }
    cenario.get();
}

// The crash test's child: runs the worker over one folder until nothing is
// left offline, storing each result in a ledger file (the back end), and
// dies by SIGKILL at the step named in QV_KILL_ETAPA.
TEST(ContingenciaKillTest, Filho) {
    const char* d = std::getenv("QV_KILL_DIR");
    if (!d)
        GTEST_SKIP() << "run by the crash test";
    const fs::path dir(d);
    const std::string servicos = ler(dir / "servicos.ini");
    const std::string ca = ler(dir / "ca.txt");
    const char* morrerEm = std::getenv("QV_KILL_ETAPA");
    InlineDispatcher disp;
    SystemClock relogio;
    TContingenciaNFCe w(
        [&](TQvNFe& q) {
            configurar(q, dir / "nfe", servicos, Uf);
            instalarTransporteCurl(q.SSL(), ca);
        },
        dir, disp, relogio, 50);
    const fs::path livro = dir / "gravados.txt";
    w.OnAtualizaTransmissaoOffLine = [&](const std::string& k, const std::string&) {
        if (ler(livro).find(k + "\n") != std::string::npos)
            return; // stored already: keyed like the back end's row
        const int fd = ::open(livro.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        const std::string linha = k + "\n";
        ASSERT_EQ(::write(fd, linha.data(), linha.size()), static_cast<ssize_t>(linha.size()));
        ::fsync(fd);
        ::close(fd);
    };
    w.Etapa = [&](const char* etapa, const std::string&) {
        if (morrerEm && std::strcmp(etapa, morrerEm) == 0)
            ::raise(SIGKILL);
    };
    const auto restantes = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(w.ConfigContigencia().PathOffLine))
            n += e.path().extension() == ".xml";
        return n;
    };
    for (int i = 0; i < 5 && restantes() > 0; ++i)
        w.ProcessarTransmissao();
    EXPECT_EQ(restantes(), 0);
}

pid_t lancar(const fs::path& dir, const std::string& etapa) {
    std::vector<std::string> env{"QV_KILL_DIR=" + dir.string()};
    if (!etapa.empty())
        env.push_back("QV_KILL_ETAPA=" + etapa);
    return LancarFilho("ContingenciaKillTest.Filho", env);
}

TEST_F(ContingenciaNFCeTest, KilledAtEveryStepEverySaleEndsAuthorisedOnceAndNoneIsLost) {
    const char* etapas[] = {"antes_envio", "apos_envio", "apos_resposta", "apos_gravar", "apos_remover"};
    int kills = 0, vendas = 0, perdidas = 0;
    std::set<std::string> chaves;
    int numero = 500;
    for (const char* etapa : etapas) {
        const fs::path d = dir.path() / etapa;
        fs::create_directories(d / "OffLine");
        fs::create_directories(d / "nfe");
        std::ofstream(d / "servicos.ini", std::ios::binary) << sefaz.textoServicos();
        std::ofstream(d / "ca.txt", std::ios::binary) << sefaz.caServidorPem().string();
        std::vector<std::string> desta;
        for (int i = 0; i < 3; ++i) {
            std::string xml;
            const std::string k = documento(++numero, true, relogio.now(), &xml);
            std::ofstream(d / "OffLine" / (k + "-nfe.xml"), std::ios::binary) << xml;
            desta.push_back(k);
            chaves.insert(k);
            ++vendas;
        }
        const bool noMeioDoEnvio = std::strcmp(etapa, "apos_envio") == 0;
        if (noMeioDoEnvio) // SEFAZ keeps the answer back; the kill comes once it holds the document
            sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Atraso, 8000});
        const pid_t pid = lancar(d, noMeioDoEnvio ? std::string() : std::string(etapa));
        if (noMeioDoEnvio) {
            bool recebeu = false;
            for (int i = 0; i < 6000 && !recebeu; ++i) {
                sefaz.comEstado([&](test::EstadoSefaz& e) { recebeu = e.documentos.count(desta[0]) > 0; });
                if (!recebeu)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(recebeu);
            ::kill(pid, SIGKILL);
        }
        const bool morto = MorreuPorKill(pid);
        EXPECT_TRUE(morto) << etapa;
        kills += morto;
        EXPECT_TRUE(TerminouBem(lancar(d, {}))) << etapa;
        const std::string livro = ler(d / "gravados.txt");
        for (const auto& k : desta) {
            const bool gravada = livro.find(k + "\n") != std::string::npos;
            EXPECT_TRUE(gravada) << etapa << " " << k;
            perdidas += !gravada;
            EXPECT_FALSE(fs::exists(d / "OffLine" / (k + "-nfe.xml"))) << etapa;
        }
    }
    int autorizadas = 0, duplicadas = 0, estranhas = 0;
    sefaz.comEstado([&](test::EstadoSefaz& e) {
        std::set<std::string> numeros;
        for (const auto& [k, doc] : e.documentos) {
            autorizadas += doc.cStat == 100 && chaves.count(k);
            estranhas += !chaves.count(k);
            duplicadas += !numeros.insert(doc.numero).second;
        }
    });
    EXPECT_EQ(kills, 5);
    EXPECT_EQ(autorizadas, vendas);
    EXPECT_EQ(estranhas, 0);
    EXPECT_EQ(duplicadas, 0);
    EXPECT_EQ(perdidas, 0);
    std::cout << "kills=" << kills << " sales=" << vendas << " authorised=" << autorizadas << " lost=" << perdidas
              << " duplicated=" << duplicadas + estranhas << "\n";
    RecordProperty("kills", kills);
    RecordProperty("lost", perdidas);
}

} // namespace
} // namespace qv::nfce
