#include "nfce/checkout/VendaCheckout.h"

#include "data/common/ExibirMensagem.h"
#include "platform/Text.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"

#include <exception>

namespace qv {

namespace {
constexpr const char* kUnidade = "uFrmNFCe";
}

VendaCheckout::VendaCheckout(std::shared_ptr<PainelItens> itens, std::shared_ptr<PainelParcelas> parcelas,
                             std::shared_ptr<PainelComplemento> complemento, FonteUsuariosLiberacao& usuarios,
                             Servicos servicos)
    : Liberacao(usuarios), itens_(std::move(itens)), parcelas_(std::move(parcelas)),
      complemento_(std::move(complemento)), servicos_(std::move(servicos)) {
    itens_->TipoRegistro = "C";
    itens_->RepasseFrmPadrao(this);
    parcelas_->RepasseFrmPadrao(this);
    complemento_->RepasseFrmPadrao(this);
    complemento_->RepasseFrmRegistroParcela(parcelas_.get());
    parcelas_->RepasseFrmRegistroComplemento(complemento_.get());
}

VendaCheckout::~VendaCheckout() {
    itens_->RepasseFrmPadrao(nullptr);
    parcelas_->RepasseFrmPadrao(nullptr);
    complemento_->RepasseFrmPadrao(nullptr);
}

bool VendaCheckout::CarregarConfiguracaoNFCe() {
    Configuracao = servicos_.lerConfiguracao();
    SerieNFCe = text::trim(Configuracao.Serie);
    CelulaEmpresaVisivel = true;
    return !SerieNFCe.empty();
}

void VendaCheckout::ConfigurarQV() {
    QVConfigurado = false;
    try {
        if (servicos_.configurarComponentes)
            servicos_.configurarComponentes();
        QVConfigurado = true;
    } catch (const std::exception& e) {
        // The sale screen stays; the next step back to the sale tries again.
        TExibirMensagem::Exibir(kUnidade, msg::ErroConfiguracaoNFCe, {text::trim(e.what())});
    } catch (...) {
        TExibirMensagem::Exibir(kUnidade, msg::ErroConfiguracaoNFCe, {"Componente NFCe"});
    }
}

void VendaCheckout::Zerar() {
    FEmpresaCodigo = 0;
    itens_->Zerar();
    parcelas_->Zerar();
    complemento_->Zerar();
    parcelas_->SetOrigem("NFCe");
    complemento_->SetDescricao("Venda NFCe");
    parcelas_->TipoRegistro = "C";
    parcelas_->ModeloRegistro = "IT";
    TotalGeral = TotalPago = TotalPagoDespesa = TotalPagoDesconto = TotalTroco = Currency();
    CalculoValorTotal(false, false, true);
    isCPFAbortado = isIdentificarClienteInicioOk = isImportacao = isFinalizacao = isFinalizado = false;
    isGerandoRelatorio = false;
    Teclas.isMensagemAtiva = false;
    RETORNO_BALANCA.clear();
    ANT_RETORNO_BALANCA.clear();
    Liberacao.TipoLiberacaoMaster.clear();
    if (Configuracao.IdentificarClienteInicio)
        CelulaEmpresaVisivel = true;
    itens_->BuscarTabelaProduto(0, true);
    if (servicos_.novaReferenciaLocal)
        ReferenciaLocal = servicos_.novaReferenciaLocal();
    TEF_NSU.clear();
    TEF_Rede.clear();
    TEF_RedeCNPJ.clear();
    FCanceladoPeloOperador = true;
    FTempoDeEspera = 0;
}

bool VendaCheckout::RetornarVenda() {
    if (!servicos_.arquivosCompletos()) {
        TExibirMensagem::Exibir(kUnidade, msg::AguardeArquivos, {std::to_string(servicos_.percentualArquivos()) + "%"});
        return false;
    }
    if (const int p = servicos_.threadEmAndamento(); p > 0) {
        TExibirMensagem::Exibir(kUnidade, msg::AguardeProcesso, {std::to_string(p)});
        return false;
    }
    if (!QVConfigurado)
        ConfigurarQV();
    if (FEmpresaCodigo > 0 && servicos_.tabelaDaEmpresa)
        itens_->BuscarTabelaProduto(servicos_.tabelaDaEmpresa(FEmpresaCodigo), true);
    return true;
}

VendaCheckout::Totais VendaCheckout::Lateral() const {
    Totais t;
    t.subTotal = itens_->ValorTotalProdutos();
    t.desconto = itens_->ValorTotalDesconto() + complemento_->RetornoDesconto();
    t.acressimo = itens_->ValorTotalAcressimo() + complemento_->RetornoDespesas();
    t.total = t.subTotal - t.desconto + t.acressimo + complemento_->RetornoFrete();
    return t;
}

Currency VendaCheckout::CalculoValorTotal(bool, bool, bool) {
    TotalGeral = Lateral().total;
    return TotalGeral;
}

EstadoVenda VendaCheckout::Estado() const {
    if (isFinalizado)
        return EstadoVenda::Reenvio;
    if (isFinalizacao || TotalPago > Currency())
        return itens_->ValorTotalProdutos() > Currency() || TotalPago > Currency() ? EstadoVenda::Pagando
                                                                                   : EstadoVenda::SemVenda;
    return EstadoDaVenda(itens_->ValorTotalProdutos(), TotalPago, false);
}

std::vector<std::string> VendaCheckout::LinhasFitaItem(int Item) const {
    if (Item < 0 || itens_->Linhas().empty())
        return {};
    const LinhaItem& l = itens_->LinhaAtual();
    if (!(l.ValorTotal > Currency()))
        return {};
    return {std::to_string(l.ItemSequencial) + ")Produto : " + std::to_string(l.Produto_Ref) + "  " + l.Produto_Desc,
            std::string(24, ' ') + "Quant : " + l.Quantidade.toCommaString(3) + " * " +
                l.ValorUnitario.toDisplayString(2) + " = " + l.ValorTotal.toDisplayString(2)};
}

} // namespace qv
