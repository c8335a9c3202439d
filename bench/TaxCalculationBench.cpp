#include "fiscal/tax/CalculoImpostos.h"
#include "fiscal/tax/PartilhaIcms.h"

#include <benchmark/benchmark.h>

using namespace qv;

namespace {

Currency c(const char* text) { return *Currency::parsePoint(text); }

TNotaFiscalClass documento(int itens) {
    TNotaFiscalClass nf;
    nf.Operacao = "5.102";
    nf.Tipo_Consumidor = "0";
    for (int n = 0; n < itens; ++n) {
        TItensNotaFiscalClass i;
        i.Referencia = n + 1;
        i.Quantidade = Currency::fromRaw(10000 + n * 37);
        i.Valor_Unitario = Currency::fromRaw(123456 + n * 101);
        i.Desconto = c("0.5");
        i.Operacao = "5.102";
        i.CST = n % 2 ? "000" : "010";
        i.ICMS = c("18");
        i.Reducao_Base = n % 3 ? Currency() : c("33.33");
        i.IPI = "6,5";
        i.MVA = n % 2 ? Currency() : c("40");
        i.ICMS_ST = n % 2 ? Currency() : c("18");
        i.FCP = c("2");
        i.FCP_ST = c("2");
        i.PIS = c("1.65");
        i.COFINS = c("7.6");
        i.Rateamento_Frete = c("1.25");
        nf.Itens.push_back(i);
    }
    return nf;
}

void BM_CalcularDadosFiscais(benchmark::State& state) {
    const TNotaFiscalClass base = documento(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TNotaFiscalClass nf = base;
        benchmark::DoNotOptimize(CalcularDadosFiscais(nf));
        benchmark::DoNotOptimize(nf.Valor_Total_NF);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CalcularDadosFiscais)->Arg(1)->Arg(50)->Arg(500);

void BM_CalcularPartilhaICMS(benchmark::State& state) {
    std::vector<NotaFiscalItemRow> base(static_cast<std::size_t>(state.range(0)));
    for (auto& r : base) {
        r.Cst_Icms = "000";
        r.Operacao = "6.108";
        r.BaseCalculo_ICMS = c("100");
        r.ICMSESTADO = c("20.5");
        r.FCPESTADO = c("2");
    }
    const PartilhaContexto ctx{"1", "2", "Venda", "BA", "SP", "", "LUCRO REAL"};
    for (auto _ : state) {
        std::vector<NotaFiscalItemRow> rows = base;
        CalcularPartilhaICMS(rows, ctx);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CalcularPartilhaICMS)->Arg(50);

} // namespace

BENCHMARK_MAIN();
