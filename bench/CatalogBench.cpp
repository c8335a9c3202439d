#include <benchmark/benchmark.h>

#include "data/catalog/DefBancoDados.h"
#include "data/catalog/TabelaIni.h"
#include "platform/IniFile.h"

namespace {

// registro_item, the largest table (96 fields).
constexpr int kTabela = 19;

void BM_BuildWithoutWindow(benchmark::State& state) {
    for (auto _ : state) {
        qv::DefBancoDados db(kTabela);
        benchmark::DoNotOptimize(db.ListaCampos().data());
    }
}
BENCHMARK(BM_BuildWithoutWindow);

void BM_BuildWithLayout(benchmark::State& state) {
    qv::IniFile ini;
    const std::string section = qv::tabelaIniSection("TfrmRegistroProduto", kTabela);
    int pos = 96;
    for (const auto& c : qv::DefBancoDados(kTabela).ListaCampos()) {
        ini.writeInteger(section, c.NomeCampo, pos--);
        ini.writeInteger(section, qv::tabelaIniWidthKey(c.NomeCampo), 12);
    }
    for (auto _ : state) {
        qv::DefBancoDados db(kTabela, "TfrmRegistroProduto", ini);
        benchmark::DoNotOptimize(db.ListaCampos().data());
    }
}
BENCHMARK(BM_BuildWithLayout);

void BM_BuildEveryTable(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& t : qv::DefBancoDados::ListaTabelas()) {
            qv::DefBancoDados db(t.DefDbTabela);
            benchmark::DoNotOptimize(db.ListaCampos().data());
        }
    }
}
BENCHMARK(BM_BuildEveryTable);

} // namespace

BENCHMARK_MAIN();
