#include <benchmark/benchmark.h>

#include "nfe/model/NFe.h"
#include "nfe/model/writer/TNFeW.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

// A 100-item NF-e written by TNFeW, against libxml2 parsing and serialising
// the same document (the cost of merely round-tripping its bytes).
namespace {

using namespace qv;
using namespace qv::nfe;

Currency v(const char* t) {
    return *Currency::parsePoint(t);
}

TNFe documento100Itens() {
    TNFe n;
    n.infNFe.SetVersao(4.0);
    n.Ide.cUF = 35;
    n.Ide.cNF = 12345678;
    n.Ide.natOp = "VENDA DE MERCADORIA";
    n.Ide.modelo = 55;
    n.Ide.serie = 1;
    n.Ide.nNF = 1001;
    n.Ide.dEmi = *DateTime::fromDate(2026, 3, 10);
    n.Ide.tpNF = TfisTipoNFe::tnSaida;
    n.Ide.cMunFG = 3550308;
    n.Ide.tpImp = TfisTipoImpressao::tiRetrato;
    n.Ide.verProc = "Quorvel 1.0";
    n.Emit.CNPJCPF = "11222333000181";
    n.Emit.xNome = "MERCADO BOA VIZINHANCA LTDA";
    n.Emit.EnderEmit.xLgr = "Rua das Flores";
    n.Emit.EnderEmit.nro = "120";
    n.Emit.EnderEmit.xBairro = "Centro";
    n.Emit.EnderEmit.cMun = 3550308;
    n.Emit.EnderEmit.xMun = "São Paulo";
    n.Emit.EnderEmit.UF = "SP";
    n.Emit.EnderEmit.CEP = 1001000;
    n.Emit.IE = "111222333444";
    n.Dest.CNPJCPF = "11444777000161";
    n.Dest.xNome = "COMERCIAL DESTINO S/A";
    n.Dest.EnderDest.xLgr = "Avenida Brasil";
    n.Dest.EnderDest.nro = "1500";
    n.Dest.EnderDest.xBairro = "Jardim América";
    n.Dest.EnderDest.cMun = 3304557;
    n.Dest.EnderDest.xMun = "Rio de Janeiro";
    n.Dest.EnderDest.UF = "RJ";
    n.Dest.EnderDest.cPais = 1058;
    n.Dest.IE = "12345678";
    for (int k = 1; k <= 100; ++k) {
        auto& d = n.Det.New();
        d.Prod.nItem = k;
        d.Prod.cProd = "P" + std::to_string(k);
        d.Prod.cEAN = "7891000315507";
        d.Prod.cEANTrib = "7891000315507";
        d.Prod.xProd = "Café torrado & moído 500g, item " + std::to_string(k);
        d.Prod.NCM = "09012100";
        d.Prod.CFOP = "6102";
        d.Prod.uCom = "UN";
        d.Prod.qCom = v("2");
        d.Prod.vUnCom = 12.5;
        d.Prod.vProd = v("25");
        d.Prod.uTrib = "UN";
        d.Prod.qTrib = v("2");
        d.Prod.vUnTrib = 12.5;
        auto& icms = d.Imposto.ICMS;
        icms.CST = TfisCSTIcms::cst00;
        icms.modBC = TfisDeterminacaoBaseIcms::dbiValorOperacao;
        icms.vBC = v("25");
        icms.pICMS = v("12");
        icms.vICMS = v("3");
        d.Imposto.PIS.vBC = v("25");
        d.Imposto.PIS.pPIS = v("1.65");
        d.Imposto.PIS.vPIS = v("0.41");
        d.Imposto.COFINS.vBC = v("25");
        d.Imposto.COFINS.pCOFINS = v("7.6");
        d.Imposto.COFINS.vCOFINS = v("1.9");
    }
    n.Total.ICMSTot.vProd = v("2500");
    n.Total.ICMSTot.vNF = v("2500");
    n.pag.New().vPag = v("2500");
    return n;
}

void BM_TNFeW_GerarXml100Itens(benchmark::State& state) {
    TNFe nfe = documento100Itens();
    TNFeW w(nfe);
    w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSempre;
    for (auto _ : state) {
        w.GerarXml();
        benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.data());
    }
    state.counters["bytes"] = static_cast<double>(w.Gerador.ArquivoFormatoXML.size());
    state.counters["alertas"] = static_cast<double>(w.Gerador.ListaDeAlertas.size());
}
BENCHMARK(BM_TNFeW_GerarXml100Itens);

void BM_LibXml2_ParseSerialise100Itens(benchmark::State& state) {
    TNFe nfe = documento100Itens();
    TNFeW w(nfe);
    w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSempre;
    w.GerarXml();
    const std::string xml = w.Gerador.ArquivoFormatoXML;
    for (auto _ : state) {
        std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
            xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET),
            &xmlFreeDoc);
        xmlChar* saida = nullptr;
        int tamanho = 0;
        xmlDocDumpMemoryEnc(doc.get(), &saida, &tamanho, "UTF-8");
        benchmark::DoNotOptimize(saida);
        xmlFree(saida);
    }
}
BENCHMARK(BM_LibXml2_ParseSerialise100Itens);

} // namespace

BENCHMARK_MAIN();
