#include <benchmark/benchmark.h>

#include "nfe/model/NFe.h"
#include "nfe/model/reader/TNFeR.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "nfe/model/writer/TNFeW.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include "QuorvelCaminhos.h"

// Reading a 100-item authorised NF-e (nfeProc, signature values) into the
// model, against libxml2 merely parsing the same text into a tree.
namespace {

using namespace qv::nfe;

TNFe lerTexto(const std::string& xml) {
    TNFe nfe;
    TNFeR r(nfe);
    r.Leitor.SetArquivo(PrepararXmlNFe(xml));
    r.LerXml();
    return nfe;
}

// The rich hand-made sample, its three items repeated up to 100, as the writer writes it.
std::string documento100Itens() {
    std::ifstream f(std::string(QUORVEL_SOURCE_DIR) + "/tests/nfe/model/reader/amostras/nfe400.xml",
                    std::ios::binary);
    if (!f)
        throw std::runtime_error("amostra nfe400.xml ausente");
    TNFe nfe = lerTexto(std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
    const TDetCollection modelos = nfe.Det;
    nfe.Det.Clear();
    for (int k = 1; k <= 100; ++k) {
        auto& d = nfe.Det.New();
        d = modelos[(k - 1) % modelos.Count()];
        d.Prod.nItem = k;
    }
    TNFeW w(nfe);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

const std::string& xml100() {
    static const std::string xml = documento100Itens();
    return xml;
}

void BM_TNFeR_LerXml100Itens(benchmark::State& state) {
    const std::string& xml = xml100();
    for (auto _ : state) {
        TNFe nfe = lerTexto(xml);
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    state.counters["bytes"] = static_cast<double>(xml.size());
    state.counters["itens"] = static_cast<double>(lerTexto(xml).Det.Count());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_TNFeR_LerXml100Itens);

void BM_LibXml2_Parse100Itens(benchmark::State& state) {
    const std::string& xml = xml100();
    for (auto _ : state) {
        std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
            xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET),
            &xmlFreeDoc);
        benchmark::DoNotOptimize(doc.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_LibXml2_Parse100Itens);

} // namespace

BENCHMARK_MAIN();
