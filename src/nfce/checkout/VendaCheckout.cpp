#include "nfce/checkout/VendaCheckout.h"

#include "data/common/ExibirMensagem.h"
#include "nfce/checkout/RegrasCheckout.h"
#include "platform/Text.h"
#include "platform/tef/TQvTEFD.h"
#include "records/panels/TextoNumero.h"
#include "records/model/TClassRegistroCompleto.h"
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
    registro_.reset();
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
    // The items at list price; the line totals already carry their own
    // discounts and surcharges.
    const Currency di = itens_->ValorTotalDesconto(), ai = itens_->ValorTotalAcressimo();
    t.subTotal = itens_->ValorTotalProdutos() + di - ai;
    t.desconto = di + complemento_->RetornoDesconto();
    t.acressimo = ai + complemento_->RetornoDespesas() + complemento_->RetornoFrete();
    t.total = t.acressimo + (t.subTotal - t.desconto);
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
    return LinhasFita(itens_->LinhaAtual());
}

std::vector<std::string> VendaCheckout::LinhasFita(const LinhaItem& l) {
    if (!(l.ValorTotal > Currency()))
        return {};
    return {std::to_string(l.ItemSequencial) + ")Produto : " + std::to_string(l.Produto_Ref) + "  " + l.Produto_Desc,
            std::string(24, ' ') + "Quant : " + l.Quantidade.toCommaString(3) + " * " +
                l.ValorUnitario.toDisplayString(2) + " = " + l.ValorTotal.toDisplayString(2)};
}

} // namespace qv

namespace qv {

namespace {

Currency centavos(Currency v) { return v.cutThenHalfAwayFromZero(2); }

} // namespace

Currency VendaCheckout::ValorDigitado(std::string_view entrada) {
    const auto v = LerNumeroDigitado(text::trim(std::string(entrada)));
    return v && *v > Currency() ? *v : Currency();
}

Currency VendaCheckout::Restante() const {
    const Currency r = TotalGeral - TotalPago;
    return r > Currency() ? r : Currency();
}

Currency VendaCheckout::ValorCartao(Currency digitado) const {
    return digitado > Currency() ? tef::LimitarValorCartao(digitado, Restante()) : Restante();
}

bool VendaCheckout::PagamentoCompleto() const {
    return TotalGeral > Currency() && !(centavos(TotalPago) < centavos(TotalGeral));
}

std::optional<VendaCheckout::Pagamento> VendaCheckout::Pagar(std::string_view descricao, Currency digitado) {
    Pagamento p;
    const Totais t = Lateral();
    const Currency total = TotalGeral;
    p.valor = digitado > Currency() ? digitado : total - TotalPago;
    if (!(p.valor > Currency()))
        return std::nullopt;
    const Currency descontos = t.desconto;
    // Freight takes no part in the shares: the payment lines carry none.
    const Currency acrescimos = t.acressimo - complemento_->RetornoFrete();
    if (total > p.valor + TotalPago) {
        // A part of the total carries that part of the discounts and
        // surcharges: the proportion is of the amount to pay, so a share
        // never exceeds what is left of it.
        __extension__ using Largo = __int128;
        p.desconto = Currency::fractionCutThenHalfAwayFromZero(Largo(descontos.raw()) * p.valor.raw(), total.raw(), 2);
        p.despesa = Currency::fractionCutThenHalfAwayFromZero(Largo(acrescimos.raw()) * p.valor.raw(), total.raw(), 2);
        p.desconto = std::min(p.desconto, descontos - TotalPagoDesconto);
        p.despesa = std::min(p.despesa, acrescimos - TotalPagoDespesa);
    } else {
        p.desconto = centavos(descontos - TotalPagoDesconto);
        p.despesa = centavos(acrescimos - TotalPagoDespesa);
    }
    const Currency pago = TotalPago + p.valor;
    p.troco = pago - total > Currency() ? pago - total : Currency();
    if (!parcelas_->SetarParcela(descricao, p.valor - p.troco, p.despesa, p.desconto, t.subTotal, p.troco, isImportacao))
        return std::nullopt;
    parcelas_->SetarDadosTEF(TEF_NSU, TEF_Rede, TEF_RedeCNPJ, text::trim(Configuracao.ModeloTef));
    isImportacao = false;
    if (TotalPago.isZero())
        p.fita.insert(p.fita.end(), 3, std::string());
    p.fita.push_back(LinhaFitaPagamento(descricao, p.valor));
    TotalPago = pago;
    TotalPagoDespesa += p.despesa;
    TotalPagoDesconto += p.desconto;
    TotalTroco = p.troco;
    if (p.troco > Currency()) {
        p.fita.emplace_back();
        p.fita.push_back(LinhaFitaTroco(p.troco));
    }
    p.completa = PagamentoCompleto();
    return p;
}

} // namespace qv

namespace qv {

TClassRegistroCompleto& VendaCheckout::RegistroVenda(DateTime agora, const std::string& cpf, const std::string& obs) {
    if (registro_)
        return *registro_;
    auto r = std::make_unique<TClassRegistroCompleto>();
    itens_->PreencherRegistroProduto(*r);
    parcelas_->PreencherRegistroParcela(*r, FEmpresaCodigo);
    for (auto& p : r->ListaRegistro) {
        p->TipoRegistro = "C";
        p->ModeloRegistro = "IT";
        p->Caixa_NFCe = SerieNFCe;
    }
    TClassRNotaFiscal& nf = r->ListaRNotaFiscal.append();
    nf.TipoRegistro = "C";
    nf.ModeloRegistro = "IT";
    nf.Serie = SerieNFCe;
    nf.Modelo = "65";
    nf.DataCadastro = agora.datePart();
    nf.DataSaida = agora;
    nf.TipoConsumidor = "1";     // final consumer
    nf.PresencaConsumidor = "1"; // in person
    nf.Empresa_Ref = FEmpresaCodigo;
    if (FEmpresaCodigo <= 0 && CpfInformado(cpf))
        nf.Cpf = cpf;
    nf.Obs = obs;
    nf.ValorTotal = TotalGeral;
    r->ReferenciaLocal = ReferenciaLocal;
    registro_ = std::move(r);
    return *registro_;
}

} // namespace qv
