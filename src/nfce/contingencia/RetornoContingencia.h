#pragma once

#include "platform/Currency.h"

#include <string>

namespace qv::nfce {

class TContingenciaNFCe;
class TRegistrosNFCe;
struct TNotaFiscalRegistrada;

// Stores on the back end what the contingency worker obtained. Runs on the
// main thread (the worker's hand-over); an exception means "not stored" and
// the worker keeps the document's file for the next cycle.
//
// The pending document and its offline substitute are the same sale: the
// substitute's header is found by the event's chNFeRef, and a cancellation
// or voiding by substitution only logs on it, so the valid sale is never
// marked cancelled or voided.
class TRetornoContingencia {
public:
    explicit TRetornoContingencia(TRegistrosNFCe& registros) : registros_(registros) {}

    // Hands the worker's storing events to this object.
    void Ligar(TContingenciaNFCe& worker);

    // `chave`: the document's key, or the voiding identifier. Tags
    // "Retorno_NFE" (authorised: protocol and status too), "Ret_NFE" (denied),
    // "Retorno_Cancelamento" (event by substitution), "Retorno_Inutilizacao".
    // `chaveSubstituta`: for a pending document, the key of the offline one
    // that replaced it; a renumbered sale's header is found only by it.
    void GravarRetornoContingencia(const std::string& chave, const std::string& xml, const std::string& tag,
                                   const std::string& chaveSubstituta = {});
    // The key of the offline document whose header keeps `chavePendente` as
    // the key it replaced; empty when none does.
    std::string LocalizarSubstituta(const std::string& chavePendente);
    void RegistrarCancelamentoSubstituicao(int numero, int notaFiscalRef, Currency valorTotal);
    void RegistrarInutilizacaoSubstituicao(int numero, int notaFiscalRef, Currency valorTotal);

private:
    TNotaFiscalRegistrada porChave(const std::string& chave);
    TNotaFiscalRegistrada porNumero(const std::string& serie, int numero);
    TRegistrosNFCe& registros_;
};

} // namespace qv::nfce
