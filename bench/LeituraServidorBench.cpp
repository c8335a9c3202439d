// A read of 200 products through TDmBase over loopback HTTPS (one TLS
// handshake per request, as every request has its own handle).
#include "backend/Administration.h"
#include "backend/BackendService.h"
#include "backend/HttpServer.h"
#include "backend/RequestLog.h"
#include "backend/SqliteDirectory.h"
#include "backend/TlsMaterial.h"
#include "data/base/TDmBase.h"
#include "data/common/Config.h"
#include "data/connection/TDmPrincipal.h"
#include "platform/Base64.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace qv;

struct Servidor {
    std::filesystem::path pasta;
    std::unique_ptr<backend::BackendService> service;
    std::unique_ptr<backend::RequestLog> log;
    std::unique_ptr<backend::HttpServer> server;

    Servidor() {
        pasta = std::filesystem::temp_directory_path() / ("quorvel-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(pasta);
        backend::ServerSettings s;
        s.dataFolder = pasta;
        s.ports = {0, 0, 0, 0};
        s.testMode = true;
        s.passwordIterations = 1000;
        service = std::make_unique<backend::BackendService>(
            s, backend::builtinEntities(), std::make_shared<backend::SqliteDirectory>(s.directoryFile()));
        auto tls = backend::ensureTlsMaterial(s.tlsFolder());
        log = std::make_unique<backend::RequestLog>(std::filesystem::path(), false);
        server = std::make_unique<backend::HttpServer>(*service, tls, *log);
        (void)server->start();
        backend::NewCompany a;
        a.company.cnpjCpf = "11.222.333/0001-81";
        a.company.nome = "Loja";
        a.adminLogin = "ana@loja.com.br";
        a.adminPassword = "segredo1";
        (void)backend::createCompany(*service, a);

        ConexaoSettings c;
        c.hostPrincipal = c.hostConfiguracao = c.hostRelatorio = c.hostIntegracao =
            "localhost:" + std::to_string(server->port(backend::ServiceKind::Adm));
        c.tls.caBundle = tls.caCertificate;
        auto principal = std::make_shared<TDmPrincipal>(c);
        setDmPrincipal(principal);
        updateConfig([](TConfig& t) {
            t.DataBase = "ana@loja.com.br";
            t.Token = "segredo1";
        });
        auto r = principal->RCAdm().Executar("GET", "Token/usuario=ana@loja.com.br&tokenequipamento=&databasecliente=0&");
        auto row = nlohmann::json::parse(r.texto).at(0);
        updateConfig([&](TConfig& t) {
            t.Token = row["token"];
            t.RefCliente = row["refCliente"];
            t.ReferenciaLogin = row["referenciaLogin"];
        });
        const std::string auth = "Basic " + base64::encode("ana@loja.com.br:" + config()->Token);
        for (int i = 0; i < 200; ++i) {
            nlohmann::json body = {{"referencia", 0}, {"baseDadosCliente", config()->RefCliente},
                                   {"descricao", "Item " + std::to_string(i)}, {"venda", 1.5}};
            (void)service->handle({backend::ServiceKind::Adm, "PUT", s.basePath + "Produto", auth, body.dump()});
        }
    }
    ~Servidor() {
        server->stop();
        service->stop();
        setDmPrincipal(nullptr);
        std::filesystem::remove_all(pasta);
    }
};

void BM_Buscar01Sincrono200Produtos(benchmark::State& state) {
    Servidor servidor;
    TDmBase dm;
    for (auto _ : state) {
        bool ok = dm.Buscar01(1, 17, true, false, nullptr, nullptr, "Produto/excluido=false&");
        benchmark::DoNotOptimize(ok);
    }
    state.counters["linhas"] = dm.memTable(1).recordCount();
}
BENCHMARK(BM_Buscar01Sincrono200Produtos)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
