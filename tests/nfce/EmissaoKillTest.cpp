// Sales issued by the engine while a child process is killed by SIGKILL at
// each step of an emission (online, and online falling to offline), then
// restarted: the restart settles what was in flight and the contingency
// worker sends what went offline. The child's back end is a ledger file.

#include "nfce/DocumentosEmEnvio.h"
#include "nfce/ProcessamentoNFCe.h"
#include "nfce/RegistrosNFCe.h"
#include "nfce/contingencia/ContingenciaNFCe.h"
#include "nfce/contingencia/RetornoContingencia.h"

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
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace qv::nfce {
namespace {

namespace fs = std::filesystem;
using namespace teste;

constexpr int VendasPorRodada = 3;
// The last sale of a round finds SEFAZ closed and goes offline.
constexpr int VendaOffLine = 3;

// The back end as an append-only ledger, one fsync'd line per change, read
// back whole: what a killed process stored survives it.
class LivroBackEnd : public TRegistrosNFCe {
public:
    struct Cabecalho {
        int numero = 0;
        std::string chave, protocolo, status;
    };

    LivroBackEnd(fs::path arquivo, int primeiroNumero)
        : arquivo_(std::move(arquivo)), base_(primeiroNumero) {}

    std::map<int, Cabecalho> Cabecalhos() const {
        std::map<int, Cabecalho> c;
        std::istringstream in(test::lerArquivo(arquivo_));
        for (std::string linha; std::getline(in, linha);) {
            std::vector<std::string> p;
            std::istringstream campos(linha);
            for (std::string x; std::getline(campos, x, '|');)
                p.push_back(x);
            if (p.size() < 3 || (p[0] != "numero" && p[0] != "chave" && p[0] != "status"))
                continue;
            Cabecalho& h = c[std::stoi(p[1])];
            if (p[0] == "numero")
                h.numero = std::stoi(p[2]);
            else if (p[0] == "chave") {
                h.chave = p[2];
                h.protocolo = p.size() > 3 ? p[3] : std::string();
            } else
                h.status = p[2];
        }
        return c;
    }
    bool Tem(int registro) const { return Cabecalhos().count(registro) > 0; }
    // A saved sale's header and its number.
    int NovaVenda(int registro) { return numerar(registro); }

    void AtualizarChaveProtoc(const std::string& chave, const std::string& protocolo, DateTime,
                              int registroRef) override {
        anotar("chave|" + std::to_string(registroRef) + "|" + chave + "|" + protocolo);
    }
    void AtualizarStatusNF(const std::string& status, int registroRef) override {
        anotar("status|" + std::to_string(registroRef) + "|" + status);
    }
    void CancelarRegistroNF(int registroRef) override {
        anotar("cancelado|" + std::to_string(registroRef) + "|");
    }
    void LimparReferenciaNF(int registroRef) override {
        anotar("limpo|" + std::to_string(registroRef) + "|");
    }
    // Asked again for the same replacement, the same number.
    int NovoNumeroNFCe(int registroRef, int numeroSubstituido) override {
        const auto c = Cabecalhos();
        const auto it = c.find(registroRef);
        if (it != c.end() && it->second.numero != numeroSubstituido)
            return it->second.numero;
        return numerar(registroRef);
    }
    void GravarRepositorio(int nf, const std::string& tipo, const std::string&) override {
        anotar("repositorio|" + std::to_string(nf) + "|" + tipo);
    }
    void GravarLog(int, const std::string&) override {}
    std::optional<TNotaFiscalRegistrada> BuscarNotaFiscal(const std::string& filtro) override {
        for (const auto& [ref, h] : Cabecalhos())
            if ((filtro.starts_with("chave=") && h.chave == filtro.substr(6)) ||
                filtro.starts_with("numero=" + std::to_string(h.numero) + "&"))
                return TNotaFiscalRegistrada{ref, ref, h.numero, h.chave, Currency::fromRaw(600000)};
        return std::nullopt;
    }

private:
    // Numbers are never reused: one more than any number ever given.
    int numerar(int registro) {
        int n = base_ - 1;
        std::istringstream in(test::lerArquivo(arquivo_));
        for (std::string linha; std::getline(in, linha);)
            if (linha.starts_with("numero|"))
                n = std::max(n, std::stoi(linha.substr(linha.rfind('|') + 1)));
        anotar("numero|" + std::to_string(registro) + "|" + std::to_string(n + 1));
        return n + 1;
    }
    void anotar(const std::string& linha) {
        const int fd = ::open(arquivo_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            throw std::runtime_error("livro fora do ar");
        const std::string l = linha + "\n";
        const bool ok = ::write(fd, l.data(), l.size()) == static_cast<ssize_t>(l.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok)
            throw std::runtime_error("livro fora do ar");
    }

    fs::path arquivo_;
    int base_;
};

int numeroDe(const std::string& env) {
    return std::atoi(std::getenv(env.c_str()) ? std::getenv(env.c_str()) : "0");
}

int xmlsEm(const std::string& pasta) {
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
        n += it->path().extension() == ".xml";
    return n;
}

// The child: a checkout that, on start, settles what a stop left in flight,
// makes the round's sales it has not made yet, and runs the contingency
// worker until nothing is left to send. Dies by SIGKILL at QV_KILL_ETAPA of
// sale QV_KILL_VENDA.
TEST(EmissaoKillTest, Filho) {
    const char* d = std::getenv("QV_KILL_DIR");
    if (!d)
        GTEST_SKIP() << "run by the crash test";
    const fs::path dir(d);
    const std::string servicos = test::lerArquivo(dir / "servicos.ini");
    const std::string porta = test::lerArquivo(dir / "porta.txt");
    const std::string ca = test::lerArquivo(dir / "ca.txt");
    const char* morrerEm = std::getenv("QV_KILL_ETAPA");
    const int vendaAMorrer = numeroDe("QV_KILL_VENDA");
    int vendaAtual = 0;
    const auto etapa = [&](const char* nome, const std::string&) {
        if (morrerEm && vendaAtual == vendaAMorrer && std::strcmp(nome, morrerEm) == 0)
            ::raise(SIGKILL);
    };

    LivroBackEnd livro(dir / "livro.txt", numeroDe("QV_KILL_BASE"));
    InlineDispatcher disp;
    SystemClock relogio;
    TContingenciaNFCe worker(
        [&](TQvNFe& q) {
            configurar(q, dir / "nfe", servicos);
            instalarTransporteCurl(q.SSL(), ca);
        },
        dir, disp, relogio, 50);
    TRetornoContingencia retorno(livro);
    retorno.Ligar(worker);

    const auto componente = [&](bool comSefaz) {
        auto q = std::make_unique<TQvNFe>();
        configurar(*q, dir / "nfe", servicos);
        instalarTransporteCurl(q->SSL(), ca);
        if (!comSefaz) { // its own services file, every address on a closed port
            auto& arquivos = q->Configuracoes().Arquivos();
            const fs::path ini = dir / "fechado.ini";
            std::ofstream(ini, std::ios::binary)
                << text::replaceAll(test::lerArquivo(arquivos.IniServicos()), ":" + porta + "/", ":1/");
            arquivos.setIniServicos(ini.string());
        }
        return q;
    };
    auto aberto = componente(true), semSefaz = componente(false);
    TProcessamentoNFCe engine(*aberto, livro, empresa(), parametros());
    TProcessamentoNFCe engineSemSefaz(*semSefaz, livro, empresa(), parametros());
    TDocumentosEmEnvio emEnvio(engine, worker.ConfigContigencia());
    TDocumentosEmEnvio emEnvioSemSefaz(engineSemSefaz, worker.ConfigContigencia());
    engine.Etapa = engineSemSefaz.Etapa = etapa;

    EXPECT_EQ(emEnvio.Retomar(), 0);
    for (vendaAtual = 1; vendaAtual <= VendasPorRodada; ++vendaAtual) {
        if (livro.Tem(vendaAtual))
            continue; // made before the stop: settled above
        TClassRegistroCompleto r = venda();
        TClassRNotaFiscal& nf = r.ListaRNotaFiscal[0];
        nf.Numero = livro.NovaVenda(vendaAtual);
        nf.Referencia = nf.Registro_Ref = r.Referencia = vendaAtual;
        const bool offLine = vendaAtual == VendaOffLine;
        TProcessamentoNFCe& e = offLine ? engineSemSefaz : engine;
        const TResultadoEmissao res = e.EmitirNFCe(r);
        EXPECT_TRUE(res.Finalizada()) << res.xMotivo;
        EXPECT_TRUE((offLine ? emEnvioSemSefaz : emEnvio).Concluir(res));
    }
    vendaAtual = 0;
    const auto& cfg = worker.ConfigContigencia();
    for (int i = 0; i < 5 && xmlsEm(cfg.PathOffLine) + xmlsEm(cfg.PathNFCePendentes) > 0; ++i)
        worker.ProcessarTransmissao();
    EXPECT_EQ(xmlsEm(cfg.PathOffLine), 0);
    EXPECT_EQ(xmlsEm(cfg.PathNFCePendentes), 0);
    EXPECT_EQ(xmlsEm(cfg.PathEmEnvio().string()), 0);
}

TEST(EmissaoKillTest, KilledAtEveryStepOfAnEmissionEverySaleEndsAuthorisedOnceAndNoneIsLost) {
    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    test::TempDir raiz;
    const std::string servicos = sefaz.textoServicos();
    struct Rodada {
        const char* etapa;
        int venda;
    };
    // "apos_envio": SEFAZ holds the document and keeps the answer back; the
    // parent kills the child then.
    const Rodada rodadas[] = {{"antes_envio", 1},
                              {"apos_envio", 1},
                              {"apos_resposta", 1},
                              {"apos_gravar", 1},
                              {"apos_mover", 1},
                              {"antes_envio", VendaOffLine},
                              {"apos_gravar", VendaOffLine},
                              {"apos_mover", VendaOffLine}};
    int kills = 0, vendas = 0, perdidas = 0, duplicadas = 0, base = 800;
    for (const Rodada& rodada : rodadas) {
        const std::string nome = std::string(rodada.etapa) + "_" + std::to_string(rodada.venda);
        SCOPED_TRACE(nome);
        const fs::path d = raiz.path() / nome;
        fs::create_directories(d / "nfe");
        std::ofstream(d / "servicos.ini", std::ios::binary) << servicos;
        std::ofstream(d / "porta.txt", std::ios::binary) << sefaz.porta();
        std::ofstream(d / "ca.txt", std::ios::binary) << sefaz.caServidorPem().string();
        base += 10; // the round's numbers
        std::vector<std::string> env{"QV_KILL_DIR=" + d.string(), "QV_KILL_BASE=" + std::to_string(base),
                                     "QV_KILL_VENDA=" + std::to_string(rodada.venda)};
        const bool noMeioDoEnvio = std::strcmp(rodada.etapa, "apos_envio") == 0;
        std::size_t antes = 0;
        sefaz.comEstado([&](test::EstadoSefaz& e) { antes = e.documentos.size(); });
        if (noMeioDoEnvio)
            sefaz.programar("NFeAutorizacao4", {test::AcaoSefaz::Atraso, 8000});
        else
            env.push_back(std::string("QV_KILL_ETAPA=") + rodada.etapa);
        const pid_t pid = LancarFilho("EmissaoKillTest.Filho", env);
        if (noMeioDoEnvio) {
            bool recebeu = false;
            for (int i = 0; i < 6000 && !recebeu; ++i) {
                sefaz.comEstado([&](test::EstadoSefaz& e) { recebeu = e.documentos.size() > antes; });
                if (!recebeu)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(recebeu);
            ::kill(pid, SIGKILL);
        }
        const bool morto = MorreuPorKill(pid);
        EXPECT_TRUE(morto);
        kills += morto;
        env.resize(3);
        EXPECT_TRUE(TerminouBem(LancarFilho("EmissaoKillTest.Filho", env)));

        // Every sale's header holds an authorised key with its protocol, and
        // SEFAZ holds exactly one authorised document per sale.
        const auto cabecalhos = LivroBackEnd(d / "livro.txt", base).Cabecalhos();
        std::map<std::string, int> autorizadasPorNumero;
        std::map<std::string, int> cStatPorChave;
        sefaz.comEstado([&](test::EstadoSefaz& e) {
            for (const auto& [k, doc] : e.documentos) {
                cStatPorChave[k] = doc.cStat;
                const int n = std::stoi(k.substr(25, 9));
                if (doc.cStat == 100 && n >= base && n < base + 10)
                    ++autorizadasPorNumero[doc.numero];
            }
        });
        for (int v = 1; v <= VendasPorRodada; ++v) {
            ++vendas;
            const auto it = cabecalhos.find(v);
            const bool ok = it != cabecalhos.end() && it->second.status == "Emitida" &&
                            it->second.protocolo.size() == 15 && cStatPorChave[it->second.chave] == 100;
            EXPECT_TRUE(ok) << "venda " << v;
            perdidas += !ok;
        }
        int autorizadas = 0;
        for (const auto& [numero, n] : autorizadasPorNumero) {
            autorizadas += n;
            duplicadas += n - 1;
        }
        EXPECT_EQ(autorizadas, VendasPorRodada);
        duplicadas += std::max(0, autorizadas - VendasPorRodada);
    }
    EXPECT_EQ(kills, static_cast<int>(std::size(rodadas)));
    EXPECT_EQ(perdidas, 0);
    EXPECT_EQ(duplicadas, 0);
    std::cout << "emission: kills=" << kills << " sales=" << vendas << " lost=" << perdidas
              << " duplicated=" << duplicadas << "\n";
    RecordProperty("kills", kills);
    RecordProperty("lost", perdidas);
}

} // namespace
} // namespace qv::nfce
