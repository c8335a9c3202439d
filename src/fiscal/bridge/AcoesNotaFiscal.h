#pragma once

#include "platform/DateTime.h"

#include <string>

namespace qv {

// What the NF-e list does for an action on a row of a given status: a
// message to show (the action stops), a request to make, or nothing.
struct DecisaoAcao {
    enum class Tipo { Nada, Mensagem, Pedir, Confirmar };
    Tipo tipo = Tipo::Nada;
    std::string mensagem; // "Alerta#…" or "Confirma#…"
};

DecisaoAcao DecidirImpressaoDanfe(const std::string& status);
DecisaoAcao DecidirReenvio(const std::string& status);
DecisaoAcao DecidirReenvioEmail(const std::string& status);
// `podeExcluir`: the user's delete right on the screen. "Importada" asks to
// delete the header (Confirmar).
DecisaoAcao DecidirCancelamento(const std::string& status, bool podeExcluir);
DecisaoAcao DecidirInutilizacao(const std::string& status, bool podeExcluir);

// The question before cancelling a note authorised at `recebimento`: past 24
// whole hours for model "55", else past 30 whole minutes for model "65";
// empty when none.
std::string PerguntaPrazoCancelamento(const std::string& modelo, DateTime recebimento, DateTime agora);

// A cancellation reason that is not empty but shorter than 15 characters
// blocks it: the message, else empty.
std::string RecusaMotivoCancelamento(const std::string& motivo);
// A voiding reason shorter than 15 characters becomes the fixed one.
std::string MotivoInutilizacao(const std::string& motivo);

} // namespace qv
