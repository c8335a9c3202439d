// A 20-item sale to a signed, schema-validated NFC-e ready to send (building
// the document from the sale, its XML and key, signing with the QR code and
// validating), against signing and validating the same document alone, in
// the same run.
// Run: build/bench/bench_NFCeVendaBench

#include "bench/ComponenteVendaBench.h"
#include "nfce/MontagemNFCe.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/nfce/VendaTeste.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qv::nfce;

void BM_Venda20ItensParaNFCeAssinadaValidada(benchmark::State& state) {
    qv::TQvNFe nfe;
    qv::bench::configurarVenda(nfe);
    const TDadosMinhaEmpresa empresa = teste::empresa();
    const TParametrosMontagem parametros = teste::parametros();
    qv::TClassRegistroCompleto venda = teste::venda(20);
    for (auto _ : state) {
        CarregarDadosQV(nfe, venda, empresa, parametros);
        auto& nota = nfe.NotasFiscais().Items(0);
        nota.Assinar();
        nota.Validar();
        benchmark::DoNotOptimize(nota.XMLAssinado().size());
    }
}
BENCHMARK(BM_Venda20ItensParaNFCeAssinadaValidada)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the component's signing and validation of the same document.
void BM_AssinarValidarMesmaNFCe(benchmark::State& state) {
    qv::TQvNFe nfe;
    qv::bench::configurarVenda(nfe);
    qv::TClassRegistroCompleto venda = teste::venda(20);
    CarregarDadosQV(nfe, venda, teste::empresa(), teste::parametros());
    auto& nota = nfe.NotasFiscais().Items(0);
    for (auto _ : state) {
        nota.Assinar();
        nota.Validar();
        benchmark::DoNotOptimize(nota.XMLAssinado().size());
    }
}
BENCHMARK(BM_AssinarValidarMesmaNFCe)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
