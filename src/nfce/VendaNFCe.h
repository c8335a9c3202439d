#pragma once

#include "nfce/ProcessamentoNFCe.h"
#include "nfce/TabelasFiscaisVenda.h"

namespace qv::nfce {

// The end of a sale at the checkout: the sale-level amounts spread over the
// lines, the lines taxed from their products and rules, the record saved on
// the back end (which numbers its NF), then its NFC-e issued. No answer from
// SEFAZ issues it offline under a new number, the pending document kept by
// its key; a rejection voids the number. The sale record is never deleted.
class TDocumentosEmEnvio;

class TVendaNFCe {
public:
    explicit TVendaNFCe(TProcessamentoNFCe& engine, LeitorTabelasFiscais lerTabelas = LerTabelasFiscaisVenda)
        : engine_(engine), lerTabelas_(std::move(lerTabelas)) {}

    // With it, each document's copy is handed on once its outcome is stored
    // (offline ones to the contingency's folders), and each sale is
    // journalled from before its save until its number is accounted for.
    void setDocumentosEmEnvio(TDocumentosEmEnvio* emEnvio) { emEnvio_ = emEnvio; }

    // E-mail sending on: an authorised NFC-e goes to its consumer (when the
    // sale has an address) through this component's mail and receipt.
    void setEmailNFCe(TQvNFe* QvNFe1) { email_ = QvNFe1; }

    TResultadoEmissao GravarVenda(TClassRegistroCompleto& venda);

    // At start, before any sale (needs the in-flight folders): settles the
    // documents a stop left in flight, then every journalled sale: saved
    // again (the back end knows it by its local reference across sessions
    // of the station, so a sale saved before is found, not saved twice), and
    // when it has no document yet and no outcome, issued now (or its number
    // voided, as a rejection does). Returns how many stay open for the
    // next start.
    int Retomar();

private:
    // The save and what follows it; `r` has the refusal when it returns false.
    bool salvar(TClassRegistroCompleto& venda, TResultadoEmissao& r);
    TResultadoEmissao emitir(TClassRegistroCompleto& venda);
    TResultadoEmissao concluir(TResultadoEmissao r);
    // The sale's number is accounted for: its journal may go.
    bool resolvida(const TResultadoEmissao& r) const;
    void etapa(const char* nome);
    void enviarEmail(TResultadoEmissao& emitido, int registroRef);

    TProcessamentoNFCe& engine_;
    LeitorTabelasFiscais lerTabelas_;
    TDocumentosEmEnvio* emEnvio_ = nullptr;
    TQvNFe* email_ = nullptr;
};

} // namespace qv::nfce
