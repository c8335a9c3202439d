// Paged reads of 10 000 rows and 1 000 inserts through the HTTPS service,
// next to the same statements run directly on SQLite; the service's own share
// of a paged read without HTTP; one-row reads through the programs' transport
// (p50 and p99 in microseconds), next to the same reads through httplib and
// through a raw OpenSSL client, which also asks a bare blocking TLS server
// answering the same bytes: the round trip this machine allows at all;
// 200 clients of mixed reads and inserts for 30 s (latency percentiles);
// 1 000 idle keep-alive connections held while one-row reads go on.
// "Server" figures use httplib's client, "Transport" the programs' own; the
// bare TLS server also answers the paged read and the inserts with the
// service's bytes, through the same httplib client: what TLS and the client
// alone cost on this machine.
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
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using namespace qv;
using namespace qv::backend;

namespace {

constexpr int kRows = 10000;
constexpr int kPage = 200;
constexpr int kPages = kRows / kPage; // a paged read goes through them all
constexpr int kInserts = 1000;
constexpr int kOneRowReads = 2000;
constexpr int kMixedClients = 200;
constexpr int kMixedSeconds = 30;
constexpr int kMixedPauseMs = 50; // each client waits this long between its requests, like a busy station
constexpr int kIdleConnections = 1000;
constexpr int kIdlePerAddress = 25; // under the per-address share: they come from several loopback addresses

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
        s.connectionsPerAddress = kMixedClients + 16; // the mixed clients all come from 127.0.0.1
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
    // httplib's client of the service, or of another server with its certificate.
    std::unique_ptr<httplib::SSLClient> client(int port = 0)
    {
        auto c = std::make_unique<httplib::SSLClient>("localhost", port ? port : server->port(ServiceKind::Adm));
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

// The service's share of a one-row read: the same requests without HTTP or TLS.
void BM_ServiceOneRowReads(benchmark::State& state)
{
    auto& b = bench();
    const std::string auth = "Basic " + base64::encode(b.login + ":" + b.token);
    timeOneRowReads(state, [&](int i) {
        auto reply = b.service->handle({ServiceKind::Adm, "GET", "/api/q7/TSM/" + oneRowPath(i), auth, {}, {}});
        return reply.status == 200 && countRows(reply.body) == 1;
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

// Every page through httplib's client, each received into room made once.
void readPages(benchmark::State& state, httplib::SSLClient& client)
{
    for (auto _ : state) {
        std::size_t rows = 0;
        std::string body;
        for (int page = 1; page <= kPages; ++page) {
            body.clear();
            auto r = client.Get(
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

void BM_ServerPagedRead10k(benchmark::State& state)
{
    auto& b = bench();
    auto cli = b.client();
    cli->set_basic_auth(b.login.c_str(), b.token.c_str());
    readPages(state, *cli);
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

void putProducts(benchmark::State& state, httplib::SSLClient& cli)
{
    auto& b = bench();
    for (auto _ : state) {
        for (int i = 0; i < kInserts; ++i) {
            auto r = cli.Put("/api/q7/TSM/Produto", productBody(i, b.writer.referenciaLogin, b.writer.database).dump(4),
                             "application/json");
            if (!r || r->status != 200)
                state.SkipWithError("insert failed");
        }
    }
}

void BM_ServerInserts1k(benchmark::State& state)
{
    auto& b = bench();
    auto cli = b.client();
    cli->set_basic_auth(b.writer.login.c_str(), b.writer.token.c_str());
    putProducts(state, *cli);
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

// SQLite's automatic checkpoints run here in the committing connection, as
// by default; the store leaves them to a thread of its own.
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

std::int64_t percentile(std::vector<double>& v, int p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return static_cast<std::int64_t>(v[std::min(v.size() - 1, v.size() * p / 100)]);
}

// 200 clients, each on a connection of its own, for 30 s: three one-row
// reads to one insert, a pause between requests. Latencies in microseconds;
// a request that fails counts as an error and its time is kept.
void BM_MixedClients200(benchmark::State& state)
{
    auto& b = bench();
    TlsOptions options;
    options.caBundle = b.tls.caCertificate;
    options.readTimeout = std::chrono::milliseconds(10000);
    options.connectTimeout = std::chrono::milliseconds(10000);
    const std::string base = "https://localhost:" + std::to_string(b.server->port(ServiceKind::Adm)) + "/api/q7/TSM/";
    const std::vector<std::string> headers{"Content-Type: application/json"};
    for (auto _ : state) {
        std::vector<std::vector<double>> perClient(kMixedClients);
        std::atomic<long> errors{0};
        std::atomic<long> requests{0};
        std::atomic<std::size_t> busiest{0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kMixedSeconds);
        std::vector<std::thread> clients;
        for (int c = 0; c < kMixedClients; ++c)
            clients.emplace_back([&, c] {
                CurlTransport transport(options);
                std::mt19937 random(static_cast<unsigned>(c));
                for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
                    auto started = std::chrono::steady_clock::now();
                    bool ok = false;
                    if (i % 4 == 3) {
                        auto reply = transport.send({"PUT", base + "Produto", b.writer.login, b.writer.token, headers,
                                                     true,
                                                     productBody(c * 100000 + i, b.writer.referenciaLogin,
                                                                 b.writer.database)
                                                         .dump()});
                        ok = reply.transportOk && reply.status == 200;
                    } else {
                        auto reply = transport.send(
                            {"GET", base + oneRowPath(static_cast<int>(random() % kRows)), b.login, b.token, {}, false, {}});
                        ok = reply.transportOk && reply.status == 200 && countRows(reply.body) == 1;
                    }
                    perClient[static_cast<std::size_t>(c)].push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
                    ++requests;
                    if (!ok)
                        ++errors;
                    if (c == 0)
                        busiest = std::max(busiest.load(), b.server->busyWorkers());
                    std::this_thread::sleep_for(std::chrono::milliseconds(kMixedPauseMs));
                }
            });
        for (auto& t : clients)
            t.join();
        std::vector<double> all;
        for (auto& v : perClient)
            all.insert(all.end(), v.begin(), v.end());
        state.counters["requests"] = static_cast<double>(requests.load());
        state.counters["errors"] = static_cast<double>(errors.load());
        state.counters["p50_us"] = static_cast<double>(percentile(all, 50));
        state.counters["p99_us"] = static_cast<double>(percentile(all, 99));
        state.counters["max_us"] = all.empty() ? -1 : all.back();
        state.counters["busy_workers_seen"] = static_cast<double>(busiest.load());
    }
}

// A raw keep-alive TLS connection from a chosen loopback address.
class IdleConnection {
public:
    IdleConnection(SSL_CTX* ctx, const std::string& from, int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{3, 0}; // a server that never serves it must not hold the bench
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            return;
        ssl_ = SSL_new(ctx);
        SSL_set_fd(ssl_, fd_);
        ok_ = SSL_connect(ssl_) == 1;
    }
    ~IdleConnection()
    {
        if (ssl_)
            SSL_free(ssl_);
        ::close(fd_);
    }
    // One request and its whole answer (by its Content-Length).
    bool ask(const std::string& request)
    {
        if (!ok_ || SSL_write(ssl_, request.data(), static_cast<int>(request.size())) <= 0)
            return ok_ = false;
        std::string reply;
        char buf[4096];
        while (true) {
            auto end = reply.find("\r\n\r\n");
            if (end != std::string::npos) {
                auto at = reply.find("Content-Length: ");
                std::size_t length = at == std::string::npos ? 0 : std::strtoul(reply.c_str() + at + 16, nullptr, 10);
                if (reply.size() >= end + 4 + length)
                    return ok_ = reply.compare(0, 12, "HTTP/1.1 200") == 0;
            }
            int n = SSL_read(ssl_, buf, sizeof buf);
            if (n <= 0)
                return ok_ = false;
            reply.append(buf, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_ = -1;
    SSL* ssl_ = nullptr;
    bool ok_ = false;
};

// The floor of a round trip on this machine: a blocking OpenSSL server on one
// thread answering each request head with the bytes of a one-row read's
// answer, asked by the same raw client the next figure asks the service with.
class BareTlsEcho {
public:
    BareTlsEcho(const TlsFiles& tls, std::string reply) : reply_(std::move(reply))
    {
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
        SSL_CTX_set_ciphersuites(ctx_, "TLS_AES_128_GCM_SHA256");
        SSL_CTX_use_certificate_chain_file(ctx_, tls.serverCertificate.c_str());
        SSL_CTX_use_PrivateKey_file(ctx_, tls.serverKey.c_str(), SSL_FILETYPE_PEM);
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(listener_, 4);
        socklen_t length = sizeof at;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~BareTlsEcho()
    {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        SSL_CTX_free(ctx_);
    }
    int port() const { return port_; }

private:
    void serve()
    {
        int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0)
            return;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            std::string in;
            char buf[4096];
            while (true) {
                int n = SSL_read(ssl, buf, sizeof buf);
                if (n <= 0)
                    break;
                in.append(buf, static_cast<std::size_t>(n));
                std::size_t end;
                while ((end = in.find("\r\n\r\n")) != std::string::npos) {
                    in.erase(0, end + 4);
                    SSL_write(ssl, reply_.data(), static_cast<int>(reply_.size()));
                }
            }
        }
        SSL_free(ssl);
        ::close(fd);
    }

    std::string reply_;
    SSL_CTX* ctx_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::string oneRowRequest(const Bench& b, int i)
{
    return "GET /api/q7/TSM/" + oneRowPath(i) + " HTTP/1.1\r\nHost: localhost\r\nAuthorization: Basic " +
           base64::encode(b.login + ":" + b.token) + "\r\n\r\n";
}

void BM_BareTlsEchoRoundTrips(benchmark::State& state)
{
    auto& b = bench();
    auto body = b.service->handle({ServiceKind::Adm, "GET", "/api/q7/TSM/" + oneRowPath(0),
                                   "Basic " + base64::encode(b.login + ":" + b.token), {}, {}})
                    .body;
    BareTlsEcho echo(b.tls, "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body);
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    IdleConnection connection(ctx.get(), "127.0.0.1", echo.port());
    timeOneRowReads(state, [&](int i) { return connection.ask(oneRowRequest(b, i)); });
}

std::string okReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The floor of the paged read: the same client and requests, answered by
// the bare TLS server with the bytes of a page of the service's rows.
void BM_BareTlsPagedRead10k(benchmark::State& state)
{
    auto& b = bench();
    auto page = b.service->handle({ServiceKind::Adm, "GET", pagePath(1),
                                   "Basic " + base64::encode(b.login + ":" + b.token), {}, {}});
    BareTlsEcho echo(b.tls, okReply(page.body));
    auto cli = b.client(echo.port());
    readPages(state, *cli);
}

// The floor of the inserts: the same client and bodies, each answered by the
// bare TLS server as the service answers an insert, without storing it.
void BM_BareTlsInserts1k(benchmark::State& state)
{
    auto& b = bench();
    BareTlsEcho echo(b.tls, okReply("{\"referencia\":1}"));
    auto cli = b.client(echo.port());
    putProducts(state, *cli);
}

// The same requests and client against the service.
void BM_RawOneRowReads(benchmark::State& state)
{
    auto& b = bench();
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    IdleConnection connection(ctx.get(), "127.0.0.1", b.server->port(ServiceKind::Adm));
    timeOneRowReads(state, [&](int i) { return connection.ask(oneRowRequest(b, i)); });
}

// 1 000 keep-alive connections, each after one request, left idle while
// one-row reads go on through the programs' transport: the reads' latency,
// the workers taken meanwhile, and how many idle connections still answer.
void BM_IdleKeepAlive1k(benchmark::State& state)
{
    auto& b = bench();
    const int port = b.server->port(ServiceKind::Adm);
    const auto& s = b.service->settings();
    const std::string date = "GET " + s.basePath + "getDateServer HTTP/1.1\r\nHost: localhost\r\nAuthorization: Basic " +
                             base64::encode(s.fallbackUser + ":" + s.fallbackToken) + "\r\n\r\n";
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    TlsOptions options;
    options.caBundle = b.tls.caCertificate;
    options.readTimeout = std::chrono::milliseconds(5000);
    const std::string base = "https://localhost:" + std::to_string(port) + "/api/q7/TSM/";
    for (auto _ : state) {
        std::vector<std::unique_ptr<IdleConnection>> idle(kIdleConnections);
        std::atomic<int> opened{0};
        std::vector<std::thread> openers;
        const int addresses = kIdleConnections / kIdlePerAddress;
        for (int a = 0; a < addresses; ++a)
            openers.emplace_back([&, a] {
                const std::string from = "127.0.2." + std::to_string(a + 1);
                for (int i = a * kIdlePerAddress; i < (a + 1) * kIdlePerAddress; ++i) {
                    idle[static_cast<std::size_t>(i)] = std::make_unique<IdleConnection>(ctx.get(), from, port);
                    if (idle[static_cast<std::size_t>(i)]->ask(date))
                        ++opened;
                }
            });
        for (auto& t : openers)
            t.join();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::size_t busy = b.server->busyWorkers();
        CurlTransport transport(options);
        std::vector<double> micros;
        int failed = 0;
        for (int i = 0; i < kOneRowReads / 4; ++i) {
            auto started = std::chrono::steady_clock::now();
            auto reply = transport.send({"GET", base + oneRowPath(i), b.login, b.token, {}, false, {}});
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count());
            if (!reply.transportOk || reply.status != 200)
                ++failed;
            busy = std::max(busy, b.server->busyWorkers());
        }
        int held = 0;
        for (auto& c : idle)
            held += c->ask(date) ? 1 : 0;
        state.counters["opened"] = opened.load();
        state.counters["held"] = held;
        state.counters["busy_workers"] = static_cast<double>(busy);
        state.counters["read_errors"] = failed;
        state.counters["p50_us"] = static_cast<double>(percentile(micros, 50));
        state.counters["p99_us"] = static_cast<double>(percentile(micros, 99));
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
BENCHMARK(BM_RawOneRowReads)->Apply(medianOfRuns);
BENCHMARK(BM_ServiceOneRowReads)->Apply(medianOfRuns);
BENCHMARK(BM_BareTlsEchoRoundTrips)->Apply(medianOfRuns);
BENCHMARK(BM_BareTlsPagedRead10k)->Apply(medianOfRuns);
BENCHMARK(BM_BareTlsInserts1k)->Apply(medianOfRuns);
BENCHMARK(BM_ServerInserts1k)->Apply(medianOfRuns);
BENCHMARK(BM_TransportInserts1k)->Apply(medianOfRuns);
BENCHMARK(BM_ServiceInserts1k)->Apply(medianOfRuns);
BENCHMARK(BM_DirectInserts1k)->Apply(medianOfRuns);
// Long runs of their own: one each (the three runs are separate processes).
BENCHMARK(BM_MixedClients200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IdleKeepAlive1k)->Unit(benchmark::kMillisecond)->Iterations(1);

// Repetitions of all benchmarks run in random turns, so that a change of the
// machine's pace falls on the service and its reference alike.
int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN); // a write on a connection the server closed fails instead
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave.data()); // a later flag of the caller's wins
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
