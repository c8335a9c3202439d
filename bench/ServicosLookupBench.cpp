// Address lookup in the built-in services text (every SEFAZ call does one)
// and answer extraction from a SOAP reply.
#include "nfe/transmission/services/ServicosDFe.h"
#include "nfe/transmission/services/ServicosNFeTexto.h"
#include "nfe/transmission/webservices/DFeWebService.h"
#include "platform/Text.h"

#include <benchmark/benchmark.h>

namespace {

qv::TServicosDFe carregado() {
    qv::TServicosDFe s;
    s.Carregar(qv::text::split(qv::text::replaceAll(qv::TextoServicosNFe(), "\r\n", "\n"), "\n"));
    return s;
}

void BM_CarregarTexto(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(carregado());
}
BENCHMARK(BM_CarregarTexto);

void BM_LookupComRedirecionamento(benchmark::State& state) {
    const qv::TServicosDFe s = carregado();
    for (auto _ : state) {
        double versao = 4.00;
        std::string url, servico, acao;
        s.LerServicoDeParams("NFe", "SC", false, "NfeAutorizacao", versao, url, servico, acao);
        benchmark::DoNotOptimize(url);
    }
}
BENCHMARK(BM_LookupComRedirecionamento);

void BM_SepararResposta(benchmark::State& state) {
    std::string resposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                           "<nfeResultMsg xmlns=\"x\"><retConsSitNFe versao=\"4.00\">";
    resposta += std::string(20000, 'x');
    resposta += "</retConsSitNFe></nfeResultMsg></soap:Body></soap:Envelope>";
    for (auto _ : state)
        benchmark::DoNotOptimize(
            qv::TDFeWebService::SepararDados(resposta, {"nfeConsultaNF2Result", "nfeResultMsg"}));
}
BENCHMARK(BM_SepararResposta);

} // namespace

BENCHMARK_MAIN();
