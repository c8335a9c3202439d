#pragma once

#include "nfce/ProcessamentoNFCe.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv {
class TClassRegistroCompleto;
}

namespace qv::nfce {

class TConfigContigencia;

// The signed NFC-e whose outcome is still open: the engine leaves a copy of
// each in the contingency's in-flight folder before sending, and this hands
// the copy on once the outcome is stored, so a stop at any step leaves every
// sale's document where a restart finds it (see DocumentoVenda.h).
//
// Before a document exists, the sale itself is what a stop must not lose:
// its journal (the sale as it is saved, with its local reference) is written
// in the in-flight folder's "Vendas" before the first back-end write, and
// removed once the sale's number is accounted for (a signed document in
// flight, issued, denied or voided); TVendaNFCe::Retomar settles what a stop
// left.
class TDocumentosEmEnvio {
public:
    TDocumentosEmEnvio(TProcessamentoNFCe& engine, const TConfigContigencia& contingencia);

    // After an emission: a stored outcome lets its copy go; an offline
    // document goes to the offline folder, then the pending attempt it
    // replaced to the pending folder, with its substitute's key beside it.
    // False while the outcome is open.
    bool Concluir(const TResultadoEmissao& r);
    // At start, before any sale: settles every copy a stop left. Returns how
    // many stay open (SEFAZ or the back end unreachable).
    int Retomar();

    // The journal of sales being saved.
    void GravarVenda(const TClassRegistroCompleto& venda);
    void ApagarVenda(int referenciaLocal);
    std::vector<std::filesystem::path> Vendas() const;
    // A copy of this key is in flight (its outcome open, settled at start).
    bool EmEnvio(const std::string& chave) const;
    // A document of this key is in the contingency's folders (offline,
    // pending or in error): the worker answers for it.
    bool NaContingencia(const std::string& chave) const;

private:
    std::filesystem::path pastaVendas() const;

    TProcessamentoNFCe& engine_;
    const TConfigContigencia& contingencia_;
};

} // namespace qv::nfce
