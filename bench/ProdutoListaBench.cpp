// Opening the product screen of a company with 100 000 products until its
// first page is painted, offscreen, through the stand-in back end over
// HTTPS as the menu opens it; the first page searched again on the open
// screen; and, in the same run, the bare SQLite read of that page (the
// statement the store runs, on the store's own file).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_ProdutoListaBench

#include "app/TListView.h"
#include "backend/Administration.h"
#include "backend/BackendService.h"
#include "backend/HttpServer.h"
#include "backend/RequestLog.h"
#include "backend/SqliteDatabase.h"
#include "backend/SqliteDirectory.h"
#include "backend/TlsMaterial.h"
#include "data/common/Config.h"
#include "data/common/FuncoesApoio.h"
#include "data/connection/CurlTransport.h"
#include "data/connection/TDmPrincipal.h"
#include "platform/Dispatcher.h"
#include "platform/MessageService.h"
#include "registrations/TfrmProduto.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace qv;

constexpr int kProdutos = 100000;
constexpr int kPagina = 50; // the screen's page
const char* const kFamilias[] = {"ARROZ TIPO 1", "FEIJAO CARIOCA", "ACUCAR CRISTAL", "CAFE TORRADO", "OLEO DE SOJA",
                                 "MACARRAO ESPAGUETE", "LEITE INTEGRAL", "BISCOITO MAIZENA", "SABAO EM PO",
                                 "DETERGENTE NEUTRO"};

// Counts what the screen sends, to show the path once and to check that
// every read of an open reached the back end.
class TransporteContado final : public HttpTransport {
public:
    explicit TransporteContado(std::shared_ptr<HttpTransport> real) : real_(std::move(real)) {}
    HttpReply send(const HttpRequest& r) override {
        {
            std::lock_guard l(m_);
            urls.push_back(r.method + " " + r.url);
        }
        return real_->send(r);
    }
    std::vector<std::string> tirar() {
        std::lock_guard l(m_);
        return std::exchange(urls, {});
    }

private:
    std::shared_ptr<HttpTransport> real_;
    std::mutex m_;
    std::vector<std::string> urls;
};

struct Loja {
    std::filesystem::path pasta;
    std::unique_ptr<backend::BackendService> service;
    std::unique_ptr<backend::RequestLog> log;
    std::unique_ptr<backend::HttpServer> server;
    backend::TlsFiles tls;
    std::shared_ptr<TransporteContado> transporte;
    std::shared_ptr<TDmPrincipal> principal;
    std::shared_ptr<ScriptedMessageService> mensagens = std::make_shared<ScriptedMessageService>();
    std::unique_ptr<SqliteDatabase> direto;
    std::int64_t refCliente = 0;

    Loja() {
        pasta = std::filesystem::temp_directory_path() / ("quorvel-bench-lista-" + std::to_string(::getpid()));
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        backend::ServerSettings s;
        s.dataFolder = pasta;
        s.ports = {0, 0, 0, 0};
        s.passwordIterations = 1000;
        service = std::make_unique<backend::BackendService>(s, backend::builtinEntities(),
                                                            std::make_shared<backend::SqliteDirectory>(s.directoryFile()));
        tls = backend::ensureTlsMaterial(s.tlsFolder());
        log = std::make_unique<backend::RequestLog>(std::filesystem::path(), false);
        server = std::make_unique<backend::HttpServer>(*service, tls, *log);
        if (!server->start().ok())
            throw std::runtime_error("o servidor não subiu");
        backend::NewCompany c;
        c.company.cnpjCpf = "11.222.333/0001-81";
        c.company.nome = "Mercado Central";
        c.adminLogin = "gerente@mercado.com.br";
        c.adminPassword = "segredo1";
        if (!backend::createCompany(*service, c).ok())
            throw std::runtime_error("a empresa não foi criada");

        ConexaoSettings conexao;
        const auto host = [&](backend::ServiceKind k) { return "localhost:" + std::to_string(server->port(k)); };
        conexao.hostPrincipal = host(backend::ServiceKind::Adm);
        conexao.hostRelatorio = host(backend::ServiceKind::Rel);
        conexao.hostIntegracao = host(backend::ServiceKind::Int);
        conexao.hostConfiguracao = host(backend::ServiceKind::Cnf);
        conexao.usuarioServico = s.fallbackUser;
        conexao.tokenServico = s.fallbackToken;
        conexao.tls.caBundle = tls.caCertificate;
        transporte = std::make_shared<TransporteContado>(std::make_shared<CurlTransport>(conexao.tls));
        principal = std::make_shared<TDmPrincipal>(conexao, transporte);
        setMainDispatcher(std::make_shared<QueueDispatcher>());
        setMessageService(mensagens);
        TFuncoesApoio::setConnectionProbe([](const std::string&) { return true; });
        setDmPrincipal(principal);
        entrar(c.adminLogin, c.adminPassword);
        encher();
        // The first list read in description order makes the store's index
        // of that order; its time is shown, the benchmarks run after it.
        const auto antes = std::chrono::steady_clock::now();
        principal->RCAdm().Executar("GET", "Produto/excluido=false&PaginacaoPaginaAtual=1&PaginacaoNumeroRegistros=" +
                                               std::to_string(kPagina) + "&order=descricao&databasecliente=" +
                                               std::to_string(refCliente) + "&");
        std::fprintf(stderr, "primeira leitura ordenada (com o índice feito nela): %.0f ms\n",
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - antes).count());
        direto = std::make_unique<SqliteDatabase>(s.companiesFolder() / ("empresa_" + std::to_string(refCliente) + ".db"));
        direto->exec("PRAGMA cache_size=-32768"); // the store's page cache
        transporte->tirar();
    }
    ~Loja() {
        direto.reset();
        setDmPrincipal(nullptr);
        TFuncoesApoio::setConnectionProbe(nullptr);
        setMessageService(nullptr);
        setMainDispatcher(nullptr);
        server->stop();
        service->stop();
        std::filesystem::remove_all(pasta);
    }

    // The login as the programs do it: the token, then the user's row.
    void entrar(const std::string& login, const std::string& senha) {
        updateConfig([&](TConfig& c) {
            c.DataBase = login;
            c.Token = senha;
        });
        auto r = principal->RCAdm().Executar("GET", "Token/usuario=" + login + "&tokenequipamento=&databasecliente=0&");
        auto linha = nlohmann::json::parse(r.texto, nullptr, false);
        if (!linha.is_array() || linha.empty())
            throw std::runtime_error("login recusado: " + r.texto);
        refCliente = linha[0]["refCliente"];
        const std::string token = linha[0]["token"];
        const int referenciaLogin = linha[0]["referenciaLogin"];
        updateConfig([&](TConfig& c) {
            c.Token = token;
            c.RefCliente = static_cast<int>(refCliente);
            c.ReferenciaLogin = referenciaLogin;
        });
        auto u = principal->RCAdm().Executar(
            "GET", "Usuario/excluido=false&login=" + login + "&databasecliente=" + std::to_string(refCliente) + "&");
        auto usuario = nlohmann::json::parse(u.texto, nullptr, false);
        if (!usuario.is_array() || usuario.empty())
            throw std::runtime_error("usuário não lido: " + u.texto);
        const std::string ref = std::to_string(usuario[0]["referencia"].get<std::int64_t>());
        updateConfig([&](TConfig& c) { c.RefUsuario = ref; });
    }

    // 100 000 products straight into the company's store, in an order that
    // is not the order of their descriptions.
    void encher() {
        const auto* produto = service->registry().byTable("produto");
        auto& store = service->stores().open(refCliente);
        const DateTime agora = service->now();
        for (int i = 0; i < kProdutos; ++i) {
            const int n = static_cast<int>((static_cast<std::int64_t>(i) * 7919) % kProdutos);
            char numero[16];
            std::snprintf(numero, sizeof numero, " %05d", n);
            char barras[16];
            std::snprintf(barras, sizeof barras, "789%010d", i + 1);
            nlohmann::ordered_json doc = {{"baseDadosCliente", refCliente},
                                          {"descricao", std::string(kFamilias[n % 10]) + numero + " UN"},
                                          {"venda", 12.5},
                                          {"custo", 7.25},
                                          {"estoque", 40},
                                          {"unidade", "UN"},
                                          {"codigoBarras", barras},
                                          {"status", "Ativo"},
                                          {"ncm", "22021000"},
                                          {"tipoItemSped", "00 - Mercadoria para Revenda (Venda)"},
                                          {"dataCadastro", "2026-04-10T13:45:00.000Z"}};
            store.insert(*produto, doc.dump(), 0, {}, agora);
        }
    }

    // A message shown while the list opens is a failure of the run.
    bool semMensagens(benchmark::State& state) {
        const auto t = mensagens->texts();
        mensagens->clear();
        if (t.empty())
            return true;
        state.SkipWithError(("mensagem: " + t.front()).c_str());
        return false;
    }
};

Loja& loja() {
    static Loja l;
    return l;
}

bool primeiraPaginaPintada(TfrmProduto& f) {
    f.repaint();
    QApplication::processEvents();
    return f.lvwListagem->model()->rowCount() == kPagina;
}

// From the menu's click to the first page painted: the screen created as
// the desktop menu creates it, its rights, search fields and first search,
// the list filled and the window painted.
void BM_AbrirListaProdutos(benchmark::State& state) {
    Loja& l = loja();
    static bool mostrou = false;
    for (auto _ : state) {
        auto* f = CriarFormulario<TfrmProduto>(nullptr, ModoCriacao::Create, std::string("QV"));
        f->resize(1008, 674);
        f->show();
        const bool ok = primeiraPaginaPintada(*f);
        state.PauseTiming();
        delete f;
        QApplication::processEvents();
        if (!ok)
            state.SkipWithError("a primeira página não veio inteira");
        const auto urls = l.transporte->tirar();
        if (!mostrou) {
            mostrou = true;
            for (const auto& u : urls)
                std::fprintf(stderr, "  %s\n", u.c_str());
        }
        state.counters["pedidos"] = static_cast<double>(urls.size());
        l.semMensagens(state);
        state.ResumeTiming();
    }
}

// The first page searched again on the open screen (the search button).
void BM_PrimeiraPaginaProdutos(benchmark::State& state) {
    Loja& l = loja();
    std::unique_ptr<TfrmProduto> f(CriarFormulario<TfrmProduto>(nullptr, ModoCriacao::Create, std::string("QV")));
    f->resize(1008, 674);
    f->show();
    QApplication::processEvents();
    l.transporte->tirar();
    for (auto _ : state) {
        f->btnBuscarNovoClick(nullptr);
        if (!primeiraPaginaPintada(*f))
            state.SkipWithError("a primeira página não veio inteira");
    }
    l.transporte->tirar();
    l.semMensagens(state);
}

// The page as the store reads it for the list: the same statement on the
// same file, prepared once.
void BM_SqlitePrimeiraPagina(benchmark::State& state) {
    Loja& l = loja();
    auto st = l.direto->prepare("SELECT referencia, documento, excluido FROM e_produto WHERE 1 = 1 AND excluido = 0"
                                " ORDER BY json_extract(documento, '$.\"descricao\"'), referencia LIMIT ? OFFSET ?");
    for (auto _ : state) {
        st.reset();
        st.bind(1, std::int64_t(kPagina)).bind(2, std::int64_t(0));
        int linhas = 0;
        while (st.step()) {
            benchmark::DoNotOptimize(st.columnText(1));
            ++linhas;
        }
        if (linhas != kPagina)
            state.SkipWithError("página incompleta");
    }
}

void medianaDeRodadas(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_AbrirListaProdutos)->Apply(medianaDeRodadas);
BENCHMARK(BM_PrimeiraPaginaProdutos)->Apply(medianaDeRodadas);
BENCHMARK(BM_SqlitePrimeiraPagina)->Apply(medianaDeRodadas);

// Repetitions run in random turns, so that a change of the machine's pace
// falls on the screen and its reference alike.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::string intercalar = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, intercalar.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    loja(); // the store filled before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
