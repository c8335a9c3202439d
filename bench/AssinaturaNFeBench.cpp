// Signing a 100-item NF-e against the bare RSA signature it contains.
// Run: build/bench/bench_AssinaturaNFeBench

#include "nfe/transmission/ssl/DFeSSL.h"
#include "bench/FacadeBench.h"
#include "tests/nfe/transmission/NFeFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include "QuorvelCaminhos.h"

namespace {

namespace fs = std::filesystem;


using qv::bench::facade;

void BM_AssinarNFe100Itens(benchmark::State& state)
{
    auto& ssl = facade();
    const std::string xml = qv::test::nfeFixture(100);
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.Assinar(xml, "NFe", "infNFe"));
    state.counters["docs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_AssinarNFe100Itens)->Unit(benchmark::kMicrosecond);

// The RSA-SHA1 signature of a canonical SignedInfo-sized text alone.
void BM_AssinaturaRSA(benchmark::State& state)
{
    auto& ssl = facade();
    const std::string signedInfo(620, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.CalcHash(signedInfo, qv::dgstSHA1, qv::outBinary, true));
    state.counters["sigs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AssinaturaRSA)->Unit(benchmark::kMicrosecond);

void BM_VerificarNFe100Itens(benchmark::State& state)
{
    auto& ssl = facade();
    const std::string assinado = ssl.Assinar(qv::test::nfeFixture(100), "NFe", "infNFe");
    std::string msg;
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.VerificarAssinatura(assinado, msg, "infNFe"));
    ssl.CarregarCertificado();
}
BENCHMARK(BM_VerificarNFe100Itens)->Unit(benchmark::kMicrosecond);

void BM_ValidarSchemaNFe100Itens(benchmark::State& state)
{
    auto& ssl = facade();
    const std::string assinado = ssl.Assinar(qv::test::nfeFixture(100), "NFe", "infNFe");
    const std::string schema = std::string(QUORVEL_SCHEMA_DIR) + "/nfe_v4.00.xsd";
    std::string msg;
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.Validar(assinado, schema, msg));
}
BENCHMARK(BM_ValidarSchemaNFe100Itens)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
