// Order pads and orders brought into an empty sale at the checkout: the
// panels' keys, the order's checks, and the tape of what came in.

#include "pos/TfrmNFCe.h"

#include "ui_TfrmNFCe.h"

#include "data/common/ExibirMensagem.h"
#include "platform/Text.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <exception>

namespace qv {

namespace {

constexpr const char* kUnidadeNFCeImportacao = "uFrmNFCe";

std::string sNFCeImportacao(const QString& t) { return t.toStdString(); }

} // namespace

void TfrmNFCe::fitaItens() {
    for (const LinhaItem& l : painelItens_->Linhas())
        if (l.Produto_Ref > 0)
            fita(VendaCheckout::LinhasFita(l));
}

void TfrmNFCe::lblComandaOKClick() {
    auto& u = *ui_;
    try {
        if (!painelItens_->ImportarComanda(NumeroImportacao(sNFCeImportacao(u.edtComanda->text())))) {
            // The item panel has said so.
            venda_->Teclas.isMensagemAtiva = true;
            return;
        }
        // The pad's items start the sale: the last sale's tape goes.
        u.MemoListaProdutos->clear();
        for (QLabel* b : {u.rtgProcessamentoGravar, u.rtgProcessamentoEmitir, u.rtgProcessamentoImprimir})
            b->hide();
        fitaItens();
        CalculoValorTotal(false, false, true);
        u.rtgComanda->hide();
        u.edtVendaEdit->setFocus();
    } catch (const std::exception&) {
    }
}

void TfrmNFCe::lblComandaImprimirClick() {
    auto& u = *ui_;
    const std::int32_t numero = NumeroImportacao(sNFCeImportacao(u.edtComanda->text()));
    bool temItens = false;
    try {
        if (numero > 0 && dep_.itens)
            for (const LinhaComanda& c : dep_.itens->BuscarComanda(numero))
                temItens = temItens || c.Quantidade > Currency();
    } catch (const std::exception&) {
        temItens = false;
    }
    if (!temItens) {
        alerta(msg::ComandaNaoEncontrada);
        venda_->Teclas.isMensagemAtiva = true;
        return;
    }
    GerarRelatorioCaixa("Comanda:" + std::to_string(numero));
    u.rtgComanda->hide();
    u.edtVendaEdit->setFocus();
}

void TfrmNFCe::lblComandaAbortaClick() {
    ui_->rtgComanda->hide();
    ui_->edtVendaEdit->setFocus();
}

void TfrmNFCe::lblPedidoOKClick() {
    auto& u = *ui_;
    const std::int32_t numero = NumeroImportacao(sNFCeImportacao(u.edtPedido->text()));
    u.rtgPedido->hide();
    u.edtVendaEdit->setFocus();
    if (numero > 0)
        ImportarPedido(numero);
}

void TfrmNFCe::lblPedidoAbortaClick() {
    ui_->rtgPedido->hide();
    ui_->edtVendaEdit->setFocus();
}

void TfrmNFCe::ImportarPedido(std::int32_t ParcelaRef) {
    auto& u = *ui_;
    Zerar();
    u.MemoListaProdutos->clear();
    for (QLabel* b : {u.rtgProcessamentoGravar, u.rtgProcessamentoEmitir, u.rtgProcessamentoImprimir})
        b->hide();
    if (ParcelaRef <= 0)
        return;
    const auto recusar = [&](const std::string& texto) {
        TExibirMensagem::Exibir(kUnidadeNFCeImportacao, "Alerta#<S1>", {texto});
        venda_->Teclas.isMensagemAtiva = true;
        Zerar();
    };
    try {
        const auto parcelas = dep_.parcelasPedido ? dep_.parcelasPedido(ParcelaRef) : std::nullopt;
        if (!parcelas) {
            recusar(msg::PedidoNaoEncontrado);
            return;
        }
        if (const std::string recusa = RecusaImportacaoPedido(*parcelas); !recusa.empty()) {
            recusar(recusa);
            return;
        }
        painelItens_->Carregar(ParcelaRef, true);
        const std::int32_t parte = venda_->Parcelas().Carregar(ParcelaRef);
        std::optional<EmpresaCheckout> empresa;
        if (parte > 0 && dep_.empresaPorReferencia)
            empresa = dep_.empresaPorReferencia(parte);
        if (dep_.empresas)
            empresas_ = dep_.empresas();
        if (empresa && text::upper(text::trim(empresa->Status)) == "INATIVO") {
            alerta(msg::EmpresaInativaPedido);
            venda_->Teclas.isMensagemAtiva = true;
            // Nothing of the order stays on the screen without its tape.
            Zerar();
            return;
        }
        if (empresa)
            selecionarEmpresa(*empresa, true);
        fitaItens();
        // Only the first installment is paid here; the rest of the order stays behind.
        PainelParcelas& p = venda_->Parcelas();
        for (std::size_t i = p.Linhas().size(); i-- > 0;)
            if (p.Linhas()[i].v.NumeroParcela >= 2) {
                p.SelecionarLinha(i);
                p.btnExcluirEndClick();
            }
        CalculoValorTotal(false, true, true);
        venda_->isImportacao = true;
    } catch (const std::exception&) {
    }
}

} // namespace qv
