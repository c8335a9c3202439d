#include "nfce/VendaNFCe.h"

#include "nfce/DocumentosEmEnvio.h"
#include "nfce/EmailNFCe.h"
#include "nfce/ImpostosVenda.h"
#include "nfce/RateamentoVenda.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/Text.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"

#include <exception>

namespace qv::nfce {

namespace {

const char* const ErroGravar = "Erro ao gravar a NFCe. Tente gravar novamente para reenviar.";
const char* const ErroRateio =
    "Alerta#O desconto da venda é maior que o valor dos itens. Revise o desconto antes de finalizar.";
const char* const EmailEnviado = "Email enviado com sucesso";
const char* const EmailNaoEnviado = "Email não enviado, consulte o Log para mais detalhes";

} // namespace

// The authorised document as stored, read into the mail component.
void TVendaNFCe::enviarEmail(TResultadoEmissao& emitido, int registroRef) {
    if (!email_)
        return;
    try {
        email_->NotasFiscais().Clear();
        email_->NotasFiscais().LoadFromFile(emitido.Arquivo.string());
    } catch (const std::exception&) {
        emitido.Email = EmailNaoEnviado;
        return;
    }
    if (email_->NotasFiscais().Count() == 0 ||
        text::trim(email_->NotasFiscais().Items(0).NFe().Dest.Email).empty())
        return;
    emitido.Email =
        EnviarEmailNFeQV(engine_.Registros(), registroRef, *email_) ? EmailEnviado : EmailNaoEnviado;
}

TResultadoEmissao TVendaNFCe::GravarVenda(TClassRegistroCompleto& venda) {
    TResultadoEmissao r;
    if (venda.ListaRNotaFiscal.empty() || venda.ListaRegistro.empty()) {
        r.xMotivo = ErroGravar;
        return r;
    }
    TClassRNotaFiscal& nf = venda.ListaRNotaFiscal[0];
    // What the lines cannot take would leave the document's total apart
    // from the payments, and SEFAZ would refuse it.
    if (!RateamentoDesconto_Frete_Despesa(venda).vazia()) {
        r.xMotivo = ErroRateio;
        return r;
    }
    nf.ValorTotal = Currency();
    for (auto& p : venda.ListaRegistro) {
        p->Caixa_NFCe = nf.Serie;
        if (nf.Numero > 0)
            p->Documento = std::to_string(nf.Numero);
        nf.ValorTotal += p->ValorTotal;
    }
    // The saved lines carry the taxes the document will carry: rates, CSTs
    // and CFOP from the products and rules, then the values over the
    // apportioned line totals.
    try {
        auto tributada =
            ConfigurarTributacaoVenda(venda, engine_.Empresa(), lerTabelas_(venda, engine_.Empresa().Uf), nf.DataSaida);
        if (!tributada) {
            r.xMotivo = tributada.error().message;
            return r;
        }
        CalcularImpostosVenda(venda, engine_.Empresa());
    } catch (const std::exception& e) {
        r.xMotivo = e.what();
        return r;
    }
    TDmRegistroCompleto dm;
    if (venda.ReferenciaLocal == 0)
        venda.ReferenciaLocal = dm.RetornarReferenciaLocal();
    // A resend updates the saved record instead of saving a second one.
    const bool gravado = venda.ListaRegistro[0].Referencia > 0 ? dm.Alterar(venda) : dm.Incluir(venda);
    if (!gravado || venda.Referencia <= 0 || !dm.BuscarNotaFiscal("registroref=" + std::to_string(venda.Referencia))) {
        r.xMotivo = ErroGravar;
        r.ErroBackEnd = ErroGravar;
        return r;
    }
    nf.Referencia = dm.memTable(4).fieldByName("referencia").asInteger();
    nf.Numero = dm.memTable(4).fieldByName("numero").asInteger();
    nf.Registro_Ref = venda.Referencia;

    TResultadoEmissao emitido = engine_.EmitirNFCe(venda);
    if (emitido.Estado == TEstadoDocumentoVenda::Pendente) {
        TResultadoEmissao offline = engine_.EmitirNFCeOffLine(venda);
        offline.ChavePendente = emitido.Chave;
        return concluir(std::move(offline));
    }
    if (emitido.Estado == TEstadoDocumentoVenda::Emitida)
        enviarEmail(emitido, venda.Referencia);
    if (emitido.Estado == TEstadoDocumentoVenda::Rejeitada) {
        TResultadoEmissao inutilizado = engine_.InutilizarNFCe(venda, "Erro na emissao da NFCe");
        inutilizado.Chave = emitido.Chave;
        inutilizado.Arquivo = emitido.Arquivo;
        inutilizado.xMotivo = emitido.xMotivo;
        return concluir(std::move(inutilizado));
    }
    return concluir(std::move(emitido));
}

TResultadoEmissao TVendaNFCe::concluir(TResultadoEmissao r) {
    if (emEnvio_) {
        try {
            emEnvio_->Concluir(r);
        } catch (const std::exception&) {
            // The copy stays; the next start hands it on.
        }
    }
    return r;
}

} // namespace qv::nfce
