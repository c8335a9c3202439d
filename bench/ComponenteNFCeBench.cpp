// Signing a 100-item NFC-e with its QR code and validating it against the
// schema through the component, against the command-line tools doing the same
// on the same document in the same run: xmlsec1 --sign plus xmllint --schema.
// Both are timed on the wall clock (the tools run as child processes).
// Run: build/bench/bench_ComponenteNFCeBench

#include "bench/CertificadoBench.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/util/AssinaturaUtil.h"
#include "platform/Text.h"
#include "tests/nfe/transmission/NFeFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include "QuorvelCaminhos.h"

namespace {

using qv::bench::Certificado;
namespace fs = std::filesystem;

Certificado& certificado() {
    static Certificado c;
    return c;
}

std::string nfce100() {
    std::string x = qv::test::nfeFixture(100);
    x = qv::text::replaceAll(x, "<mod>55</mod>", "<mod>65</mod>");
    return qv::text::replaceAll(x, "<tpImp>1</tpImp>", "<tpImp>4</tpImp>");
}

const std::string Schema = std::string(QUORVEL_SCHEMA_DIR) + "/nfe_v4.00.xsd";

void configurar(qv::TQvNFe& nfe) {
    auto& cfg = nfe.Configuracoes();
    cfg.Geral().setSSLCryptLib(qv::cryOpenSSL);
    cfg.Geral().setSSLXmlSignLib(qv::xsLibXml2);
    cfg.Geral().setModeloDF(qv::conf::TfisModeloDF::moNFCe);
    cfg.Geral().setIdCSC("1");
    cfg.Geral().setCSC("0123456789ABCDEF0123456789ABCDEF");
    cfg.Certificados().setDadosPFX(certificado().pfx);
    cfg.Certificados().setSenha("bench");
    cfg.Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
    cfg.Arquivos().Salvar = false;
    cfg.WebServices().setUF("SP");
    cfg.WebServices().Ambiente = qv::conf::TfisTipoAmbiente::taHomologacao;
}

void BM_ComponenteAssinarQRValidar(benchmark::State& state) {
    qv::TQvNFe nfe;
    configurar(nfe);
    nfe.NotasFiscais().LoadFromString(nfce100());
    auto& nota = nfe.NotasFiscais().Items(0);
    for (auto _ : state) {
        nota.Assinar();
        nota.Validar();
        benchmark::DoNotOptimize(nota.XMLAssinado().size());
    }
}
BENCHMARK(BM_ComponenteAssinarQRValidar)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same document, unsigned with its signature template, signed by xmlsec1
// and then validated by xmllint (which compiles the schema on every run).
void BM_Xmlsec1SignMaisXmllintSchema(benchmark::State& state) {
    qv::TQvNFe nfe;
    configurar(nfe);
    nfe.NotasFiscais().LoadFromString(nfce100());
    auto& nota = nfe.NotasFiscais().Items(0);
    nota.Assinar();
    // The supplement stays, so xmlsec1 signs the very text the component produced.
    std::string modelo = nota.XMLAssinado();
    const auto ini = modelo.find("<Signature");
    modelo = modelo.substr(0, ini) +
             qv::MontarAssinaturaModelo(nota.NFe().infNFe.ID, true, {}, qv::dgstSHA1, {}) + "</NFe>";
    const fs::path& d = certificado().dir;
    std::ofstream(d / "modelo.xml", std::ios::binary) << modelo;
    const std::string cmd = "xmlsec1 --sign --pkcs12 " + (d / "c.pfx").string() +
                            " --pwd bench --id-attr:Id infNFe --output " + (d / "assinado.xml").string() + " " +
                            (d / "modelo.xml").string() + " 2>/dev/null && xmllint --noout --schema " + Schema + " " +
                            (d / "assinado.xml").string() + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) {
        const std::string diag = qv::text::replaceAll(cmd, "2>/dev/null", "2>>" + (d / "erro.txt").string());
        (void)std::system(diag.c_str());
        std::ifstream in(d / "erro.txt");
        const std::string erro((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        state.SkipWithError(("xmlsec1 or xmllint failed: " + erro.substr(0, 600)).c_str());
        return;
    }
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("xmlsec1 or xmllint failed");
}
BENCHMARK(BM_Xmlsec1SignMaisXmllintSchema)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
