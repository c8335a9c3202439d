#pragma once

#include "nfce/ProcessamentoNFCe.h"

namespace qv::nfce {

class TConfigContigencia;

// The signed NFC-e whose outcome is still open: the engine leaves a copy of
// each in the contingency's in-flight folder before sending, and this hands
// the copy on once the outcome is stored, so a stop at any step leaves every
// sale's document where a restart finds it (see DocumentoVenda.h).
class TDocumentosEmEnvio {
public:
    TDocumentosEmEnvio(TProcessamentoNFCe& engine, const TConfigContigencia& contingencia);

    // After an emission: a stored outcome lets its copy go; an offline
    // document goes to the offline folder, then the pending attempt it
    // replaced to the pending folder. False while the outcome is open.
    bool Concluir(const TResultadoEmissao& r);
    // At start, before any sale: settles every copy a stop left. Returns how
    // many stay open (SEFAZ or the back end unreachable).
    int Retomar();

private:
    TProcessamentoNFCe& engine_;
    const TConfigContigencia& contingencia_;
};

} // namespace qv::nfce
