// The whole point of sale killed by SIGKILL while it sells, then started
// again. Each station is a child process running the offscreen checkout: it
// logs in, settles at start what its stop left, and sells two sales typed
// as a cashier types them, one in cash and one by card through the TEF
// stand-in, each saved, signed, sent to the SEFAZ stand-in, recorded on the
// stand-in back end and its receipt printed. Kills come at named steps of
// the save, the emission, the record and the printing, and at random
// moments.
//
// Over every kill: no sale without an authorised document recorded on its
// header, no number used twice, no number skipped without a voiding, no
// authorised document left unrecorded, no sale rung up twice, and no card
// charge confirmed without the document of its sale.

#include "data/classes/DataObjectJson.h"
#include "data/common/Config.h"
#include "nfce/contingencia/ConfigContingencia.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "platform/tef/TefTipos.h"
#include "pos/EmissaoNFCeBackEnd.h"
#include "pos/TfrmNFCe.h"
#include "pos/TfrmRegistroParcelaConsulta.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/panels/PainelComplemento.h"
#include "tests/app/QtApp.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/nfce/CadastroTeste.h"
#include "tests/nfce/EstacaoFilho.h"
#include "tests/nfce/ProcessoFilho.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/pos/CaixaMemoria.h"
#include "tests/records/panels/PainelTeste.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/standins/tef/TefStandIn.h"
#include "ui_TfrmNFCe.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace nfce::teste;

const std::string Uf = "RS";
constexpr int VendasPorInicio = 2; // 1: cash, 2: by card

struct SemUsuarios final : FonteUsuariosLiberacao {
    std::optional<UsuarioLiberacao> PorReferencia(std::string_view) override { return std::nullopt; }
    std::optional<UsuarioLiberacao> PorLogin(std::string_view) override { return std::nullopt; }
};

// One start of a station: settles what the last stop left, then sells the
// next two sales. Dies by SIGKILL at step QV_KILL_ETAPA of its sale
// QV_KILL_VENDA, or whenever the parent kills it.
TEST(CheckoutKillFilho, Filho) {
    const char* d = std::getenv("QV_KILL_DIR");
    if (!d)
        GTEST_SKIP() << "run by the crash test";
    const fs::path dir(d), raiz(std::getenv("QV_KILL_RAIZ"));
    const char* morrerEm = std::getenv("QV_KILL_ETAPA");
    const int vendaAMorrer = InteiroAmbiente("QV_KILL_VENDA");
    int vendaAtual = 0;
    const auto etapa = [&](const char* nome, const std::string&) {
        if (morrerEm && vendaAtual == vendaAMorrer && std::strcmp(nome, morrerEm) == 0)
            ::raise(SIGKILL);
    };

    EstacaoFilho estacao;
    EntrarEstacao(Json::parse(LerArquivoFilho(raiz / "conexao.json")), dir / "estacao", estacao);
    ASSERT_FALSE(HasFatalFailure());
    test::garantirAplicacao();
    const std::string servicos = LerArquivoFilho(raiz / "servicos.ini");
    const std::string ca = LerArquivoFilho(raiz / "ca.txt");
    const Json produtos = Json::parse(LerArquivoFilho(raiz / "produtos.json"));
    const Json tipos = Json::parse(LerArquivoFilho(raiz / "tipos.json"));

    auto fonte = std::make_shared<teste::FonteProdutosMemoria>();
    std::vector<std::string> refs;
    for (const auto& p : produtos) {
        fonte->dados.produtos.push_back(teste::produto(p["ref"].get<int>(), p["desc"].get<std::string>().c_str(),
                                                       p["preco"].get<std::string>().c_str()));
        refs.push_back(std::to_string(p["ref"].get<int>()));
    }
    ConfiguracaoNFCe caixa;
    caixa.Serie = "1";
    caixa.ModeloTef = "Pay & Go";
    caixa.ImprimirDanfeDireto = true;

    DependenciasCheckout dep;
    dep.produtos = fonte;
    dep.itens = std::make_shared<teste::FonteItensMemoria>();
    dep.caixa = std::make_shared<teste::CaixaMemoria>(); // the period is open
    dep.usuarios = std::make_shared<SemUsuarios>();
    dep.empresas = [] { return std::vector<EmpresaCheckout>{}; };
    dep.configurar = [&](nfce::TDadosMinhaEmpresa& e, nfce::TConfiguracaoNFCe& c) {
        e = empresa(Uf);
        c = configuracao(dir / "nfce", servicos, Uf);
    };
    dep.usuarioLogado = [] { return std::string("1"); };
    dep.configuracaoItens = ConfiguracaoItens{"", "2", "N", false};
    dep.tiposDocumento = [&] {
        return std::vector<TipoDocumentoPicker>{{tipos["dinheiro"].get<int>(), "DINHEIRO", ""},
                                                {tipos["cartao"].get<int>(), "CARTÃO DE CRÉDITO", "1"}};
    };
    dep.servicos.lerConfiguracao = [&] { return caixa; };
    dep.servicos.novaReferenciaLocal = [] { return nextReferenciaLocal(); };
    dep.configuracaoTef = [&](const ConfiguracaoNFCe&, const nfce::TDadosMinhaEmpresa&) {
        tef::TefConfiguracao c;
        c.PastaTroca = dir / "tef" / "troca";
        c.PastaEstado = dir / "tef" / "estado";
        c.EsperaAtivoMs = 5000;
        c.EsperaRespostaSeg = 20;
        return c;
    };
    dep.emissao = [&](const nfce::TDadosMinhaEmpresa& e, const nfce::TConfiguracaoNFCe& c) {
        auto emissao = std::make_shared<EmissaoNFCeBackEnd>(e, c, [&](const std::string&, const std::string& titulo) {
            etapa("imprimir", {});
            std::ofstream(dir / "impressos.txt", std::ios::app) << titulo << "\n";
            return true;
        });
        emissao->prepararComponente = [&](TQvNFe& qv) {
            qv.Configuracoes().WebServices().setTimeOut(4000);
            qv.Configuracoes().WebServices().TimeZoneConf = {nfe::TTimeZoneModoDeteccao::tzManual, "-03:00"};
            instalarTransporteCurl(qv.SSL(), ca);
        };
        fs::create_directories(dir / "programa");
        auto contingencia =
            std::make_shared<nfce::TConfigContigencia>("ConfigContingencia.ini", dir / "programa");
        contingencia->CarregarArquivo();
        emissao->contingencia = contingencia;
        emissao->Etapa = etapa;
        return emissao;
    };

    // The start: the checkout settles what the stop left before its first sale.
    std::unique_ptr<TfrmNFCe> tela(CriarFormulario<TfrmNFCe>(nullptr, ModoCriacao::Create, dep));
    tela->resize(1366, 768);
    tela->show();
    QApplication::processEvents();
    tela->lblCaixaBotaoClick();
    ASSERT_TRUE(tela->AbaVenda());
    const auto digitar = [&](const std::string& texto) {
        for (char c : texto)
            QTest::keyClick(tela->ui().edtVendaEdit, c == '\r' ? Qt::Key_Return : static_cast<Qt::Key>(c));
    };
    const int feitas = std::atoi(LerArquivoFilho(dir / "iniciada").c_str());
    EscreverArquivoFilho(dir / "vendendo", std::getenv("QV_KILL_INICIO"));
    for (int v = 1; v <= VendasPorInicio; ++v) {
        const std::string venda = "KILL-" + dir.filename().string() + "-" + std::to_string(feitas + v);
        writeFileAtomically(dir / "iniciada", std::to_string(feitas + v));
        vendaAtual = v;
        tela->Venda().Complemento().SetDescricao(venda);
        digitar("2*" + refs[0] + "\r");
        digitar(refs[1] + "\r");
        digitar("F");
        ASSERT_FALSE(tela->ui().rtgFinalizador->isHidden()) << venda;
        tela->fParcelaConsulta()->ltbParcela()->setCurrentRow(v == 1 ? 0 : 1);
        tela->fParcelaConsulta()->lblAdicionarTipoDocumentoClick();
        QApplication::processEvents();
        EXPECT_EQ(tela->Venda().TotalGeral, Currency()) << venda << " not finished";
        EXPECT_EQ(tela->Venda().UltimaReferenciaGerada > 0, true) << venda;
    }
    vendaAtual = 0;
    for (const auto& t : estacao.dados->textos())
        std::cout << "message: " << t << "\n";
}

// A kill: the step (empty: at a random moment) and the sale it comes in.
struct Morte {
    std::string etapa;
    int venda = 0;
};

class CheckoutKillTest : public test::ServidorTeste {
protected:
    void SetUp() override {
        ServidorTeste::SetUp();
        EscreverArquivoFilho(raiz.path() / "servicos.ini", sefaz.textoServicos());
        EscreverArquivoFilho(raiz.path() / "ca.txt", sefaz.caServidorPem().string());
        EscreverArquivoFilho(raiz.path() / "conexao.json", conexaoParaFilhos(ana, "segredo1"));
        // The products, their rule and CFOP rows once; every sale sells them.
        TClassRegistroCompleto r = venda();
        prepararVendaRepetida(r, Uf);
        sonda = toJson(r);
        Json produtos = Json::array();
        for (const auto& i : r.ListaRegistroItem)
            produtos.push_back(Json{{"ref", i->Produto_Ref},
                                    {"desc", i->Produto_Desc},
                                    {"preco", Currency::fromDoubleHalfAwayFromZero(i->ValorUnitario).toPointString(2)}});
        EscreverArquivoFilho(raiz.path() / "produtos.json", produtos.dump());
        const auto t = cadastrarTiposPagamento();
        EscreverArquivoFilho(raiz.path() / "tipos.json", Json{{"dinheiro", t.dinheiro}, {"cartao", t.cartao}}.dump());
    }

    pid_t lancar(const fs::path& estacao, int inicio, const Morte* m) {
        std::vector<std::string> env{"QV_KILL_DIR=" + estacao.string(), "QV_KILL_RAIZ=" + raiz.path().string(),
                                     "QV_KILL_INICIO=" + std::to_string(inicio), "QT_QPA_PLATFORM=offscreen"};
        if (m && !m->etapa.empty()) {
            env.push_back("QV_KILL_ETAPA=" + m->etapa);
            env.push_back("QV_KILL_VENDA=" + std::to_string(m->venda));
        }
        // Each start's output apart: only a failed one is shown.
        return LancarFilho("CheckoutKillFilho.Filho", env, estacao / ("saida-" + std::to_string(inicio) + ".txt"));
    }

    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    test::TempDir raiz;
    std::string sonda; // a sale of these products, for the next number at the end
};

TEST_F(CheckoutKillTest, KilledWhileSellingNoSaleIsLostOrDoubledAndNoCardChargedWithoutItsDocument) {
    // Named steps of the card sale: the journal, the save, the document
    // built and signed, the send, the answer, its record, the hand-over of
    // the files, the receipt; and the cash sale's receipt.
    const std::vector<Morte> mortes = {{"apos_diario", 2},   {"apos_salvar", 2}, {"apos_montar", 2},
                                       {"antes_envio", 2},   {"apos_resposta", 2}, {"apos_gravar", 2},
                                       {"apos_mover", 2},    {"imprimir", 2},      {"imprimir", 1}};
    const int nomeadas = static_cast<int>(mortes.size());
    // With the named ones, 30 kills by default.
    const int Aleatorias =
        InteiroAmbiente("QV_KILL_ALEATORIAS") > 0 ? InteiroAmbiente("QV_KILL_ALEATORIAS") : 30 - nomeadas;
    const unsigned semente = std::random_device{}();
    std::cout << "checkout kill test seed " << semente << "\n";

    constexpr int Estacoes = 3;
    std::vector<std::unique_ptr<test::TefStandIn>> tefs;
    for (int e = 0; e < Estacoes; ++e) {
        tefs.push_back(std::make_unique<test::TefStandIn>());
        tefs.back()->iniciarArquivos(raiz.path() / ("e" + std::to_string(e)) / "tef" / "troca");
    }
    std::mutex trava;
    int kills = 0, killsAleatorios = 0, inicios = 0, falhasFilho = 0, proximaAleatoria = 0;
    std::vector<std::string> naoMortas;
    std::vector<std::thread> linhas;
    for (int e = 0; e < Estacoes; ++e) {
        linhas.emplace_back([&, e] {
            std::mt19937 sorte(semente + static_cast<unsigned>(e));
            const fs::path estacao = raiz.path() / ("e" + std::to_string(e));
            fs::create_directories(estacao);
            // The selling part of the starts that ran to their end; a random
            // kill falls within the middle one, so a slow start on a busy
            // machine does not push most kills past the end.
            std::vector<long long> duracoes;
            const auto duracao = [&] {
                if (duracoes.empty())
                    return 2000LL;
                std::vector<long long> d = duracoes;
                std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
                return d[d.size() / 2];
            };
            int inicio = 0;
            const auto iniciar = [&](const Morte* m) {
                ++inicio;
                const pid_t pid = lancar(estacao, inicio, m);
                const auto t0 = std::chrono::steady_clock::now();
                if (m && m->etapa.empty()) {
                    for (int t = 0; t < 10000 && LerArquivoFilho(estacao / "vendendo") != std::to_string(inicio); ++t)
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    std::uniform_int_distribution<long long> instante(0, duracao());
                    std::this_thread::sleep_for(std::chrono::milliseconds(instante(sorte)));
                    ::kill(pid, SIGKILL);
                }
                const FimFilho fim = EsperarFilho(pid);
                if (!fim.morto)
                    duracoes.push_back(
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
                            .count());
                std::lock_guard l(trava);
                ++inicios;
                if (!fim.morto && !fim.bem) {
                    ++falhasFilho;
                    ADD_FAILURE() << "start " << inicio << " of " << estacao.filename().string() << " failed:\n"
                                  << LerArquivoFilho(estacao / ("saida-" + std::to_string(inicio) + ".txt"));
                }
                return fim.morto;
            };
            for (int i = e;; i += Estacoes) {
                if (i >= nomeadas) {
                    std::lock_guard l(trava);
                    if (killsAleatorios >= Aleatorias || proximaAleatoria >= 5 * Aleatorias)
                        break;
                    ++proximaAleatoria;
                }
                const Morte aleatoria;
                const Morte& m = i < nomeadas ? mortes[static_cast<std::size_t>(i)] : aleatoria;
                const bool morto = iniciar(&m);
                std::lock_guard l(trava);
                kills += morto;
                killsAleatorios += morto && m.etapa.empty();
                if (!morto && !m.etapa.empty())
                    naoMortas.push_back(m.etapa + "/" + std::to_string(m.venda));
            }
            // The last stop settled, and two more sales.
            iniciar(nullptr);
        });
    }
    for (auto& t : linhas)
        t.join();
    EXPECT_EQ(falhasFilho, 0);
    EXPECT_GE(killsAleatorios, Aleatorias);
    for (const auto& n : naoMortas)
        ADD_FAILURE() << "not killed at " << n;

    ana.publicar();
    TClassRegistroCompleto proxima;
    ASSERT_TRUE(fromJson(sonda, proxima));
    const BalancoVendas b = Balanco(sefaz, proxima, *principal, ana.refCliente);
    EXPECT_EQ(b.semDocumento, 0);
    EXPECT_EQ(b.usadosDuasVezes, 0);
    EXPECT_EQ(b.pulados, 0);
    EXPECT_EQ(b.naoRegistrados, 0);
    EXPECT_EQ(b.vendasRepetidas, 0);

    // Every card charge confirmed belongs to a sale with its document: the
    // NSU is on that sale's payment rows.
    int cartoesSemDocumento = 0, cartoesConfirmados = 0, cartoesDesfeitos = 0, cartoesEmAberto = 0;
    for (int e = 0; e < Estacoes; ++e) {
        tefs[e]->parar();
        std::set<std::string> daEstacao;
        for (const auto& [descricao, nsus] : b.nsusPorDescricao)
            if (descricao.starts_with("KILL-e" + std::to_string(e) + "-"))
                daEstacao.insert(nsus.begin(), nsus.end());
        for (const auto& r : tefs[e]->registros()) {
            if (r.op == "NCN")
                ++cartoesDesfeitos;
            if (r.op != "CNF")
                continue;
            ++cartoesConfirmados;
            if (!daEstacao.count(r.nsu)) {
                ADD_FAILURE() << "card charge " << r.nsu << " of station " << e << " confirmed without a document";
                ++cartoesSemDocumento;
            }
        }
        cartoesEmAberto += static_cast<int>(tefs[e]->naoConfirmadas().size());
    }
    EXPECT_EQ(cartoesSemDocumento, 0);
    EXPECT_EQ(cartoesEmAberto, 0) << "card charges approved and never confirmed nor undone";
    EXPECT_GT(cartoesConfirmados, 0);
    std::cout << "checkout kills=" << kills << " (named " << nomeadas << ", random " << killsAleatorios
              << ") starts=" << inicios << " sales=" << b.vendasPorDescricao.size() << " numbers=" << b.numeros
              << " without a document=" << b.semDocumento << " used twice=" << b.usadosDuasVezes
              << " skipped=" << b.pulados << " authorised not recorded=" << b.naoRegistrados
              << " rung up twice=" << b.vendasRepetidas << " card charges confirmed=" << cartoesConfirmados
              << " confirmed without a document=" << cartoesSemDocumento << " undone=" << cartoesDesfeitos
              << " approved and never settled=" << cartoesEmAberto << "\n";
    RecordProperty("kills", kills);
}

} // namespace
} // namespace qv
