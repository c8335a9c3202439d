// Conversions run for every field of every row a screen lists; these show
// what one call costs.
#include "data/common/FuncoesAdicionais.h"
#include "data/common/FuncoesApoio.h"

#include <benchmark/benchmark.h>

namespace {

const qv::TFuncoesAdicionais conversions;

void BM_STR_FLOAT(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(conversions.STR_FLOAT("1.234.567,89"));
    }
}
BENCHMARK(BM_STR_FLOAT);

void BM_FLOAT_STR(benchmark::State& state) {
    double v = 1234567.891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(conversions.FLOAT_STR(v, 15));
    }
}
BENCHMARK(BM_FLOAT_STR);

void BM_Numero(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(conversions.Numero(1234.5678, 2));
    }
}
BENCHMARK(BM_Numero);

void BM_ValidaCNPJ(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::TFuncoesApoio::ValidaCNPJ("11.222.333/0001-81"));
    }
}
BENCHMARK(BM_ValidaCNPJ);

void BM_MascaraTelefone(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::TFuncoesApoio::MascaraTelefone("11933334444"));
    }
}
BENCHMARK(BM_MascaraTelefone);

void BM_TratarString(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::TFuncoesApoio::TratarStringForcada("  joão   da  silva  ação ", 2));
    }
}
BENCHMARK(BM_TratarString);

} // namespace

BENCHMARK_MAIN();
