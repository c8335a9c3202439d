#include "nfce/VendaNFCe.h"

#include "data/classes/DataObjectJson.h"
#include "nfce/DocumentosEmEnvio.h"
#include "nfce/EmailNFCe.h"
#include "nfce/ImpostosVenda.h"
#include "nfce/RateamentoVenda.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"

#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv::nfce {

namespace {

const char* const ErroGravar = "Erro ao gravar a NFCe. Tente gravar novamente para reenviar.";
const char* const ErroRateio =
    "Alerta#O desconto da venda é maior que o valor dos itens. Revise o desconto antes de finalizar.";
const char* const EmailEnviado = "Email enviado com sucesso";
const char* const EmailNaoEnviado = "Email não enviado, consulte o Log para mais detalhes";

std::string lerArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw std::runtime_error("Falha ao ler " + p.string());
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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
    // The customer has paid: from here a stop must not lose the sale. Its
    // journal is on disk before the first back-end write (a resend of a sale
    // saved before keeps the first one).
    const bool primeira = venda.ListaRegistro[0].Referencia <= 0;
    if (emEnvio_ && primeira) {
        try {
            emEnvio_->GravarVenda(venda);
        } catch (const std::exception& e) {
            r.xMotivo = std::string(ErroGravar) + " " + e.what();
            return r;
        }
        etapa("apos_diario");
    }
    if (!salvar(venda, r))
        return r;
    etapa("apos_salvar");
    return emitir(venda);
}

bool TVendaNFCe::salvar(TClassRegistroCompleto& venda, TResultadoEmissao& r) {
    TClassRNotaFiscal& nf = venda.ListaRNotaFiscal[0];
    TDmRegistroCompleto dm;
    // A resend updates the saved record instead of saving a second one.
    const bool gravado = venda.ListaRegistro[0].Referencia > 0 ? dm.Alterar(venda) : dm.Incluir(venda);
    if (!gravado || venda.Referencia <= 0 || !dm.BuscarNotaFiscal("registroref=" + std::to_string(venda.Referencia))) {
        r.xMotivo = ErroGravar;
        r.ErroBackEnd = ErroGravar;
        return false;
    }
    Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
    t.first();
    if (t.eof()) {
        r.xMotivo = ErroGravar;
        r.ErroBackEnd = ErroGravar;
        return false;
    }
    nf.Referencia = t.fieldByName("referencia").asInteger();
    nf.Numero = t.fieldByName("numero").asInteger();
    nf.Registro_Ref = venda.Referencia;
    return true;
}

TResultadoEmissao TVendaNFCe::emitir(TClassRegistroCompleto& venda) {
    TResultadoEmissao r = engine_.EmitirNFCe(venda);
    if (r.Estado == TEstadoDocumentoVenda::Pendente) {
        const std::string pendente = r.Chave;
        r = engine_.EmitirNFCeOffLine(venda, pendente);
        r.ChavePendente = pendente;
    } else if (r.Estado == TEstadoDocumentoVenda::Emitida) {
        enviarEmail(r, venda.Referencia);
    } else if (r.Estado == TEstadoDocumentoVenda::Rejeitada) {
        TResultadoEmissao inutilizado = engine_.InutilizarNFCe(venda, "Erro na emissao da NFCe");
        inutilizado.Chave = r.Chave;
        inutilizado.Arquivo = r.Arquivo;
        inutilizado.xMotivo = r.xMotivo;
        r = std::move(inutilizado);
    }
    r = concluir(std::move(r));
    if (emEnvio_ && resolvida(r)) {
        try {
            emEnvio_->ApagarVenda(venda.ReferenciaLocal);
        } catch (const std::exception&) {
            // Left: the next start finds the sale settled and lets it go.
        }
    }
    return r;
}

void TVendaNFCe::etapa(const char* nome) {
    if (engine_.Etapa)
        engine_.Etapa(nome, {});
}

bool TVendaNFCe::resolvida(const TResultadoEmissao& r) const {
    using E = TEstadoDocumentoVenda;
    switch (r.Estado) {
    case E::Emitida:
    case E::OffLine:
    case E::Denegada:
    case E::Cancelada:
    case E::Inutilizada:
        return true;
    default:
        // Pending, rejected, not saved: open; the next start looks at it
        // again once the document in flight (if any) is settled.
        return false;
    }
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

int TVendaNFCe::Retomar() {
    if (!emEnvio_)
        return 0;
    int abertos = emEnvio_->Retomar();
    for (const auto& arquivo : emEnvio_->Vendas()) {
        try {
            TClassRegistroCompleto venda;
            if (!fromJson(lerArquivo(arquivo), venda) || venda.ReferenciaLocal <= 0 ||
                venda.ListaRNotaFiscal.empty() || venda.ListaRegistro.empty()) {
                ++abertos; // unreadable: kept for whoever looks into it
                continue;
            }
            TResultadoEmissao r;
            if (!salvar(venda, r)) {
                ++abertos;
                continue;
            }
            TDmRegistroCompleto dm;
            std::string status, chave;
            if (dm.BuscarNotaFiscal("registroref=" + std::to_string(venda.Referencia))) {
                Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
                t.first();
                if (!t.eof()) {
                    status = text::trim(t.fieldByName("status").asString());
                    chave = text::trim(t.fieldByName("chave").asString());
                }
            }
            // Issued, voided or cancelled already, or its document in the
            // contingency's hands: nothing more here. A document still in
            // flight (SEFAZ did not answer its query) is waited for.
            const bool resolvidoAntes =
                status == "Emitida" || status == "Cancelada" || status == "Inutilizada";
            if (resolvidoAntes || emEnvio_->NaContingencia(chave)) {
                emEnvio_->ApagarVenda(venda.ReferenciaLocal);
                continue;
            }
            if (emEnvio_->EmEnvio(chave)) {
                ++abertos;
                continue;
            }
            // Stopped between the save and the signature: no document was
            // ever sent under its number. Issued now (a rejection voids it).
            if (!resolvida(emitir(venda)))
                ++abertos;
        } catch (const std::exception&) {
            ++abertos;
        }
    }
    return abertos;
}

} // namespace qv::nfce
