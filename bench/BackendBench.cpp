// Paged reads of 10 000 rows and 1 000 inserts through the HTTPS service,
// next to the same statements run directly on SQLite; the service's own share
// of a paged read without HTTP; one-row reads through the programs' transport
// (p50 and p99 in microseconds), next to the same reads through httplib.
// "Server" figures use httplib's client, "Transport" the programs' own.
#include "backend/Administration.h"
#include "backend/BackendService.h"
#include "backend/HttpServer.h"
#include "backend/RequestLog.h"
#include "backend/SqliteDatabase.h"
#include "backend/SqliteDirectory.h"
#include "backend/TlsMaterial.h"
#include "data/connection/CurlTransport.h"
#include "platform/Base64.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace qv;
using namespace qv::backend;

namespace {

constexpr int kRows = 10000;
constexpr int kPage = 200;
constexpr int kPages = kRows / kPage; // a paged read goes through them all
constexpr int kInserts = 1000;
constexpr int kOneRowReads = 2000;

nlohmann::ordered_json productBody(int i, std::int64_t referenciaLogin, std::int64_t database = 1)
{
    return {{"referencia", 0},          {"baseDadosCliente", database},  {"referenciaLocal", 0},
            {"referenciaLogin", referenciaLogin}, {"descricao", "Produto " + std::to_string(i)},
            {"venda", 12.5},            {"custo", 7.25},          {"unidade", "UN"},
            {"codigoBarras", "789" + std::to_string(1000000 + i)}, {"status", "Ativo"},
            {"ncm", "22021000"},        {"dataCadastro", "2024-04-10T13:45:00.000Z"}};
}

// The product table as the store keeps it, without the service.
std::unique_ptr<SqliteDatabase> directTable(const std::filesystem::path& file)
{
    auto db = std::make_unique<SqliteDatabase>(file);
    db->exec("PRAGMA cache_size=-32768"); // the store's page cache
    db->exec("CREATE TABLE e_produto (referencia INTEGER PRIMARY KEY AUTOINCREMENT, documento TEXT NOT NULL,"
             " excluido INTEGER NOT NULL DEFAULT 0, alterado INTEGER NOT NULL,"
             " referencia_local INTEGER NOT NULL DEFAULT 0, referencia_login INTEGER NOT NULL DEFAULT 0)");
    // The store's indexes too: its inserts pay for them.
    db->exec("CREATE INDEX e_produto_alterado ON e_produto (alterado, referencia)");
    db->exec("CREATE UNIQUE INDEX e_produto_tentativa ON e_produto (referencia_local, referencia_login)"
             " WHERE referencia_local > 0");
    return db;
}

struct Bench {
    std::filesystem::path folder;
    std::unique_ptr<BackendService> service;
    std::unique_ptr<RequestLog> log;
    std::unique_ptr<HttpServer> server;
    TlsFiles tls;
    std::string login = "bench@loja.com.br";
    std::string token;
    std::int64_t referenciaLogin = 0;
    std::unique_ptr<SqliteDatabase> direct;
    // The inserts go to a company and a direct file of their own: the rows
    // they add never reach the reads measured in turn with them.
    struct Writer {
        std::string login = "insercoes@loja.com.br";
        std::string token;
        std::int64_t referenciaLogin = 0;
        std::int64_t database = 0;
    } writer;
    std::unique_ptr<SqliteDatabase> directWrites;

    Bench()
    {
        folder = std::filesystem::temp_directory_path() / ("quorvel-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ServerSettings s;
        s.dataFolder = folder;
        s.ports = {0, 0, 0, 0};
        s.passwordIterations = 1000;
        service = std::make_unique<BackendService>(s, builtinEntities(),
                                                   std::make_shared<SqliteDirectory>(s.directoryFile()));
        tls = ensureTlsMaterial(s.tlsFolder());
        log = std::make_unique<RequestLog>(std::filesystem::path(), false);
        server = std::make_unique<HttpServer>(*service, tls, *log);
        if (!server->start())
            throw std::runtime_error("server did not start");
        auto session = [&](const std::string& cnpj, const std::string& user) {
            NewCompany c;
            c.company.cnpjCpf = cnpj;
            c.company.nome = "Bench";
            c.adminLogin = user;
            c.adminPassword = "segredo1";
            createCompany(*service, c);
            auto cli = client();
            cli->set_basic_auth(user.c_str(), "segredo1");
            auto r = cli->Get((s.basePath + "Token/usuario=" + user + "&tokenequipamento=&databasecliente=0&").c_str());
            return nlohmann::json::parse(r->body).at(0);
        };
        auto row = session("11222333000181", login);
        token = row["token"];
        referenciaLogin = row["referenciaLogin"];
        auto writerRow = session("11444777000161", writer.login);
        writer.token = writerRow["token"];
        writer.referenciaLogin = writerRow["referenciaLogin"];
        writer.database = writerRow["refCliente"];
        // Fill both stores alike: through the service, and a direct copy.
        const auto* produto = service->registry().byTable("produto");
        auto& store = service->stores().open(1);
        direct = directTable(folder / "direto.db");
        directWrites = directTable(folder / "direto-insercoes.db");
        SqliteTransaction tx(*direct);
        auto ins = direct->prepare("INSERT INTO e_produto (documento, alterado) VALUES (json(?), 0)");
        for (int i = 0; i < kRows; ++i) {
            auto doc = productBody(i, 0).dump();
            store.insert(*produto, doc, 0, {}, service->now());
            ins.reset();
            ins.bind(1, doc).run();
        }
        tx.commit();
    }
    ~Bench()
    {
        server->stop();
        service->stop();
        direct.reset();
        directWrites.reset();
        std::filesystem::remove_all(folder);
    }
    std::unique_ptr<httplib::SSLClient> client()
    {
        auto c = std::make_unique<httplib::SSLClient>("localhost", server->port(ServiceKind::Adm));
        c->set_ca_cert_path(tls.caCertificate.c_str());
        c->enable_server_certificate_verification(true);
        c->set_url_encode(false);
        c->set_keep_alive(true);
        c->set_tcp_nodelay(true);
        return c;
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

std::string pagePath(int page)
{
    return "/api/q7/TSM/Produto/excluido=false&databasecliente=1&PaginacaoPaginaAtual=" + std::to_string(page) +
           "&PaginacaoNumeroRegistros=" + std::to_string(kPage);
}

// Rows counted without parsing: the figure is the server's work.
std::size_t countRows(const std::string& body)
{
    std::size_t rows = 0;
    for (std::size_t at = 0; (at = body.find("{\"referencia\":", at)) != std::string::npos; ++at)
        ++rows;
    return rows;
}

// Times kOneRowReads reads one by one; `read(i)` answers whether read i
// brought its one row. Reports p50 and p99 in microseconds.
template <class Read> void timeOneRowReads(benchmark::State& state, Read read)
{
    std::vector<double> micros;
    for (auto _ : state) {
        micros.clear();
        for (int i = 0; i < kOneRowReads; ++i) {
            auto started = std::chrono::steady_clock::now();
            bool ok = read(i);
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
            if (!ok)
                state.SkipWithError("one-row read failed");
        }
    }
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// The same paged read through the transport the programs send with.
void BM_TransportPagedRead10k(benchmark::State& state)
{
    auto& b = bench();
    TlsOptions options;
    options.caBundle = b.tls.caCertificate;
    CurlTransport transport(options);
    const std::string base = "https://localhost:" + std::to_string(b.server->port(ServiceKind::Adm));
    for (auto _ : state) {
        std::size_t rows = 0;
        for (int page = 1; page <= kPages; ++page) {
            auto reply = transport.send({"GET", base + pagePath(page), b.login, b.token, {}, false, {}});
            if (!reply.transportOk)
                break;
            rows += countRows(reply.body);
        }
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}

// The service's share of a paged read: the same requests without HTTP or TLS.
void BM_ServicePagedRead10k(benchmark::State& state)
{
    auto& b = bench();
    const std::string auth = "Basic " + base64::encode(b.login + ":" + b.token);
    for (auto _ : state) {
        std::size_t rows = 0;
        for (int page = 1; page <= kPages; ++page) {
            auto reply = b.service->handle({ServiceKind::Adm, "GET", pagePath(page), auth, {}, {}});
            if (reply.status != 200)
                break;
            rows += countRows(reply.body);
        }
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}

std::string oneRowPath(int i) { return "Produto/id=" + std::to_string(1 + i % kRows) + "&databasecliente=1&"; }

// One-row reads through the transport the programs send with.
void BM_TransportOneRowReads(benchmark::State& state)
{
    auto& b = bench();
    TlsOptions options;
    options.caBundle = b.tls.caCertificate;
    CurlTransport transport(options);
    const std::string base = "https://localhost:" + std::to_string(b.server->port(ServiceKind::Adm)) + "/api/q7/TSM/";
    timeOneRowReads(state, [&](int i) {
        auto reply = transport.send({"GET", base + oneRowPath(i), b.login, b.token, {}, false, {}});
        return reply.transportOk && reply.status == 200 && countRows(reply.body) == 1;
    });
}

// The same reads through httplib's client on one kept connection.
void BM_HttplibOneRowReads(benchmark::State& state)
{
    auto& b = bench();
    auto cli = b.client();
    cli->set_basic_auth(b.login.c_str(), b.token.c_str());
    timeOneRowReads(state, [&](int i) {
        auto r = cli->Get(("/api/q7/TSM/" + oneRowPath(i)).c_str());
        return r && r->status == 200 && countRows(r->body) == 1;
    });
}

void BM_ServerPagedRead10k(benchmark::State& state)
{
    auto& b = bench();
    auto cli = b.client();
    cli->set_basic_auth(b.login.c_str(), b.token.c_str());
    for (auto _ : state) {
        std::size_t rows = 0;
        std::string body;
        for (int page = 1; page <= kPages; ++page) {
            body.clear();
            auto r = cli->Get(
                pagePath(page).c_str(), httplib::Headers{},
                [&](const httplib::Response& res) {
                    // The body is received into room made once for its announced length.
                    auto length = std::strtoull(res.get_header_value("Content-Length").c_str(), nullptr, 10);
                    if (length > body.capacity())
                        body.reserve(length);
                    return true;
                },
                [&](const char* data, std::size_t size) {
                    body.append(data, size);
                    return true;
                });
            if (!r)
                break;
            rows += countRows(body);
        }
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}

void BM_DirectPagedRead10k(benchmark::State& state)
{
    auto& b = bench();
    for (auto _ : state) {
        std::size_t rows = 0;
        auto st = b.direct->prepare("SELECT referencia, documento, excluido FROM e_produto WHERE excluido = 0"
                                    " ORDER BY referencia LIMIT ? OFFSET ?");
        for (int page = 1; page <= kPages; ++page) {
            st.reset();
            st.bind(1, std::int64_t(kPage)).bind(2, std::int64_t(page - 1) * kPage);
            while (st.step()) {
                benchmark::DoNotOptimize(st.columnText(1));
                ++rows;
            }
        }
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}

void BM_ServerInserts1k(benchmark::State& state)
{
    auto& b = bench();
    auto cli = b.client();
    cli->set_basic_auth(b.writer.login.c_str(), b.writer.token.c_str());
    for (auto _ : state) {
        for (int i = 0; i < kInserts; ++i) {
            auto r = cli->Put("/api/q7/TSM/Produto", productBody(i, b.writer.referenciaLogin, b.writer.database).dump(4),
                              "application/json");
            if (!r || r->status != 200)
                state.SkipWithError("insert failed");
        }
    }
}

// The same inserts through the transport the programs send with.
void BM_TransportInserts1k(benchmark::State& state)
{
    auto& b = bench();
    TlsOptions options;
    options.caBundle = b.tls.caCertificate;
    CurlTransport transport(options);
    const std::string url =
        "https://localhost:" + std::to_string(b.server->port(ServiceKind::Adm)) + "/api/q7/TSM/Produto";
    const std::vector<std::string> headers{"Content-Type: application/json"};
    for (auto _ : state) {
        for (int i = 0; i < kInserts; ++i) {
            auto reply = transport.send(
                {"PUT", url, b.writer.login, b.writer.token, headers, true,
                 productBody(i, b.writer.referenciaLogin, b.writer.database).dump(4)});
            if (!reply.transportOk || reply.status != 200)
                state.SkipWithError("insert failed");
        }
    }
}

// The service's share of the inserts: the same requests without HTTP or TLS.
void BM_ServiceInserts1k(benchmark::State& state)
{
    auto& b = bench();
    const std::string auth = "Basic " + base64::encode(b.writer.login + ":" + b.writer.token);
    for (auto _ : state) {
        for (int i = 0; i < kInserts; ++i) {
            auto reply = b.service->handle({ServiceKind::Adm, "PUT", "/api/q7/TSM/Produto", auth,
                                            productBody(i, b.writer.referenciaLogin, b.writer.database).dump(4), {}});
            if (reply.status != 200)
                state.SkipWithError("insert failed");
        }
    }
}

void BM_DirectInserts1k(benchmark::State& state)
{
    auto& b = bench();
    for (auto _ : state) {
        for (int i = 0; i < kInserts; ++i) {
            SqliteTransaction tx(*b.directWrites);
            auto ins = b.directWrites->prepare(
                "INSERT INTO e_produto (documento, alterado, referencia_local, referencia_login) VALUES (json(?), 0, 0, 0)");
            ins.bind(1, productBody(i, 0).dump()).run();
            tx.commit();
        }
    }
}

} // namespace

// Single runs swing with the machine's load: every figure, the service's and
// its reference alike, is the median of several runs of the same work.
void medianOfRuns(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ServerPagedRead10k)->Apply(medianOfRuns);
BENCHMARK(BM_DirectPagedRead10k)->Apply(medianOfRuns);
BENCHMARK(BM_TransportPagedRead10k)->Apply(medianOfRuns);
BENCHMARK(BM_ServicePagedRead10k)->Apply(medianOfRuns);
BENCHMARK(BM_TransportOneRowReads)->Apply(medianOfRuns);
BENCHMARK(BM_HttplibOneRowReads)->Apply(medianOfRuns);
BENCHMARK(BM_ServerInserts1k)->Apply(medianOfRuns);
BENCHMARK(BM_TransportInserts1k)->Apply(medianOfRuns);
BENCHMARK(BM_ServiceInserts1k)->Apply(medianOfRuns);
BENCHMARK(BM_DirectInserts1k)->Apply(medianOfRuns);

// Repetitions of all benchmarks run in random turns, so that a change of the
// machine's pace falls on the service and its reference alike.
int main(int argc, char** argv)
{
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave.data()); // a later flag of the caller's wins
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
