#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Gerador.h"

#include <benchmark/benchmark.h>

using namespace qv::nfe;
using T = TfisTipoCampo;

// One det group with the fields a typical NFC-e item writes.
static void escreverItem(TGerador& g, int n) {
    g.wGrupo("det nItem=\"" + std::to_string(n) + "\"", "H01");
    g.wGrupo("prod", "I01");
    g.wCampo(T::tcStr, "I02", "cProd", 1, 60, 1, "PRODUTO-" + std::to_string(n), "Código do produto");
    g.wCampo(T::tcStr, "I03", "cEAN", 0, 14, 1, "SEM GTIN", "GTIN");
    g.wCampo(T::tcStr, "I04", "xProd", 1, 120, 1, "Pão de queijo & café com açúcar", "Descrição");
    g.wCampo(T::tcStr, "I05", "NCM", 2, 8, 1, "19059090", "NCM");
    g.wCampo(T::tcInt, "I08", "CFOP", 4, 4, 1, 5102, "CFOP");
    g.wCampo(T::tcStr, "I09", "uCom", 1, 6, 1, "UN", "Unidade");
    g.wCampo(T::tcDe4, "I10", "qCom", 1, 15, 1, qv::Currency::fromRaw(12500), "Quantidade");
    g.wCampo(T::tcDe10, "I10a", "vUnCom", 1, 21, 1, 3.4567, "Valor unitário");
    g.wCampo(T::tcDe2, "I11", "vProd", 1, 15, 1, qv::Currency::fromRaw(43209), "Valor");
    g.wCampo(T::tcDe2, "I17", "vDesc", 1, 15, 0, qv::Currency(), "Desconto");
    g.wGrupo("/prod");
    g.wGrupo("imposto", "M01");
    g.wGrupo("ICMS", "N01");
    g.wGrupo("ICMSSN102", "N10d");
    g.wCampo(T::tcStr, "N11", "orig", 1, 1, 1, "0", "Origem");
    g.wCampo(T::tcStr, "N12a", "CSOSN", 3, 3, 1, "102", "CSOSN");
    g.wGrupo("/ICMSSN102");
    g.wGrupo("/ICMS");
    g.wGrupo("/imposto");
    g.wGrupo("/det");
}

static void BM_GeradorItens(benchmark::State& state) {
    const int itens = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TGerador g;
        g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe\"", "A01");
        for (int i = 1; i <= itens; ++i)
            escreverItem(g, i);
        g.wGrupo("/infNFe");
        benchmark::DoNotOptimize(g.ArquivoFormatoXML.data());
    }
    state.SetItemsProcessed(state.iterations() * itens);
}
BENCHMARK(BM_GeradorItens)->Arg(10)->Arg(990);

static void BM_MontarChaveAcesso(benchmark::State& state) {
    const auto data = *qv::DateTime::fromDate(2024, 11, 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(MontarChaveAcesso(35, data, "11222333000181", 1, 123, 1, 0, 65));
}
BENCHMARK(BM_MontarChaveAcesso);

BENCHMARK_MAIN();
