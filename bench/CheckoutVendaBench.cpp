// A 20-item sale at the checkout from the finishing key to the signed,
// validated NFC-e and its receipt PDF, SEFAZ and the back end left out: the
// payment taken, the record built from the panels, the sale-level amounts
// spread over the lines, the document built, signed with its QR code and
// validated, and the receipt drawn to PDF; against signing and validating
// the same document alone, in the same run.
// Run: build/bench/bench_CheckoutVendaBench

#include "QuorvelCaminhos.h"
#include "bench/CertificadoBench.h"
#include "nfce/MontagemNFCe.h"
#include "nfce/RateamentoVenda.h"
#include "nfce/checkout/VendaCheckout.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "printing/report/ReportRenderer.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelParcelas.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/records/panels/PainelTeste.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qv;
using namespace qv::nfce;
namespace vt = qv::nfce::teste;
namespace pt = qv::teste;

bench::Certificado& certificado() {
    static bench::Certificado c;
    return c;
}

void configurar(TQvNFe& nfe) {
    vt::configurar(nfe, certificado().dir);
    auto& cfg = nfe.Configuracoes();
    cfg.Certificados().setArquivoPFX("");
    cfg.Certificados().setDadosPFX(certificado().pfx);
    cfg.Certificados().setSenha("bench");
    cfg.Arquivos().Salvar = false;
}

struct SemUsuarios final : FonteUsuariosLiberacao {
    std::optional<UsuarioLiberacao> PorReferencia(std::string_view) override { return std::nullopt; }
    std::optional<UsuarioLiberacao> PorLogin(std::string_view) override { return std::nullopt; }
};

// The checkout's models with 20 products on sale.
struct Checkout {
    pt::AmbientePainel ambiente{vt::quando(2026, 12, 14, 9, 5, 3)};
    pt::Painel painel;
    std::shared_ptr<PainelItens> itens;
    std::shared_ptr<PainelParcelas> parcelas = std::make_shared<PainelParcelas>(PoliticaParcelas::Registro);
    std::shared_ptr<PainelComplemento> complemento = std::make_shared<PainelComplemento>();
    SemUsuarios usuarios;
    std::unique_ptr<VendaCheckout> venda;

    Checkout() : painel(ConfiguracaoItens{"", "2", "N", false}, PoliticaItens::Registro, produtos()) {
        itens = std::shared_ptr<PainelItens>(std::move(painel.painel));
        VendaCheckout::Servicos s;
        s.lerConfiguracao = [] {
            ConfiguracaoNFCe c;
            c.Serie = "1";
            return c;
        };
        venda = std::make_unique<VendaCheckout>(itens, parcelas, complemento, usuarios, s);
        venda->CarregarConfiguracaoNFCe();
    }
    static DadosProdutos produtos() {
        DadosProdutos d;
        for (int i = 1; i <= 20; ++i)
            d.produtos.push_back(pt::produto(i, ("PRODUTO " + std::to_string(i)).c_str(), "3.00"));
        return d;
    }
    // A new sale with its 20 lines typed and a total discount, waiting for the finishing key.
    void novaVenda() {
        venda->Zerar();
        parcelas->FuncaoSucessoDmTipoDocumento({{1, "DINHEIRO", 0, "", 0, "", "Ativo"}});
        for (int i = 1; i <= 20; ++i)
            itens->SetarProdutoNFCe(std::to_string(i));
        complemento->SetDesconto(*Currency::parsePoint("1.00"));
        venda->CalculoValorTotal(false, false, false);
    }
};

// The lines' fiscal data as the save's taxation pass gives it.
void tributar(TClassRegistroCompleto& r) {
    TClassRNotaFiscal& nf = r.ListaRNotaFiscal[0];
    nf.Referencia = 900;
    nf.Numero = 42;
    nf.Registro_Ref = 501;
    nf.Cfop_Desc = "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS";
    r.Referencia = 501;
    for (auto& it : r.ListaRegistroItem) {
        it->Ean = "SEM GTIN";
        it->Ncm = "19059090";
        it->Operacao = "5.102";
        it->Unidade = "UN";
        it->Cst_Icms = "0102";
        it->Cst_Pis = "49";
        it->Cst_Cofins = "49";
    }
    for (auto& p : r.ListaRegistro)
        p->TipoDocumento_Ref = 1;
}

void BM_FinalizarVenda20ItensAteNFCeEReciboPdf(benchmark::State& state) {
    Checkout c;
    TQvNFe nfe;
    configurar(nfe);
    TQvNFeDANFCEFR recibo;
    recibo.FastFile() = std::string(QUORVEL_FISCAL_TEMPLATES) + "/DANFeNFCe5_00.fr3";
    recibo.MostraPreview = false;
    nfe.setDANFE(&recibo);
    const TDadosMinhaEmpresa empresa = vt::empresa();
    const TParametrosMontagem parametros = vt::parametros();
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.novaVenda();
        state.ResumeTiming();
        // The finishing key with cash for the rest, then the save's preparation.
        c.venda->Pagar("DINHEIRO", Currency());
        TClassRegistroCompleto& r = c.venda->RegistroVenda(vt::quando(2026, 12, 14, 9, 5, 3), "", "");
        tributar(r);
        RateamentoDesconto_Frete_Despesa(r);
        CarregarDadosQV(nfe, r, empresa, parametros);
        auto& nota = nfe.NotasFiscais().Items(0);
        nota.Assinar();
        nota.Validar();
        const auto paginas = recibo.PreparedReport();
        bytes += report::renderPdf(*paginas, report::PdfInfo{"NFCe", {}, {}, {}, {}, {}}).size();
    }
    nfe.setDANFE(nullptr);
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_FinalizarVenda20ItensAteNFCeEReciboPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the component's signing and validation of the same document.
void BM_AssinarValidarMesmaNFCe(benchmark::State& state) {
    Checkout c;
    c.novaVenda();
    c.venda->Pagar("DINHEIRO", Currency());
    TClassRegistroCompleto& r = c.venda->RegistroVenda(vt::quando(2026, 12, 14, 9, 5, 3), "", "");
    tributar(r);
    RateamentoDesconto_Frete_Despesa(r);
    TQvNFe nfe;
    configurar(nfe);
    CarregarDadosQV(nfe, r, vt::empresa(), vt::parametros());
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
