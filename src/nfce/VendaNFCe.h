#pragma once

#include "nfce/ProcessamentoNFCe.h"
#include "nfce/TabelasFiscaisVenda.h"

namespace qv::nfce {

// The end of a sale at the checkout: the sale-level amounts spread over the
// lines, the lines taxed from their products and rules, the record saved on
// the back end (which numbers its NF), then its NFC-e issued. No answer from
// SEFAZ issues it offline under a new number, the pending document kept by
// its key; a rejection voids the number. The sale record is never deleted.
class TVendaNFCe {
public:
    explicit TVendaNFCe(TProcessamentoNFCe& engine, LeitorTabelasFiscais lerTabelas = LerTabelasFiscaisVenda)
        : engine_(engine), lerTabelas_(std::move(lerTabelas)) {}

    TResultadoEmissao GravarVenda(TClassRegistroCompleto& venda);

private:
    TProcessamentoNFCe& engine_;
    LeitorTabelasFiscais lerTabelas_;
};

} // namespace qv::nfce
