#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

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
// Viewing the note's record: refused for a cancelled or voided note (the
// status compared trimmed, in any case) with the alert's text, no "#" kind.
DecisaoAcao DecidirVisualizacao(const std::string& status);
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

// The picture of an NF-e list row by status: its index in the screen's
// image list (5 issued, 6 pending, 7 rejected, 8 cancelled, 9 voided; -1
// none; 0 leaves the picture as it was), its word and colour.
struct ImagemStatusNF {
    int indice = 0;
    const char* legenda = "";
    const char* cor = "";
};
ImagemStatusNF ImagemStatus(const std::string& status, bool temReferencia);

// The correction letter is for an issued NF-e of model 55 only.
DecisaoAcao DecidirCartaCorrecao(const std::string& status, const std::string& modelo);

// One of the letter's ten kinds of correction as the user left it.
struct CorrecaoMarcada {
    bool marcada = false;
    std::string especificacao, correcao;
};
// The checked kinds in order, each as its cleaned caption, " : " and its
// cleaned text, joined by "| ".
std::string TextoCorrecao(const std::vector<CorrecaoMarcada>& itens);
// Why the letter cannot be stored, else empty: no checked kind with text,
// or a joined text past 1000 characters.
std::string RecusaCorrecao(const std::vector<CorrecaoMarcada>& itens);
// The sequence a new letter takes after those stored: the highest plus one.
int ProximaSequenciaEvento(const std::vector<int>& sequencias);

// "Operação não Realizada" needs a justification of 15 characters or more;
// a longer one than 255 is cut there.
std::string JustificativaManifestacao(const std::string& texto);
bool JustificativaCurta(const std::string& texto);

// The readiness checks' judgements of the back end's texts.
bool CertificadoVerificado(const std::string& resultado);   // holds "corretamente"
bool ConexaoSefazVerificada(const std::string& resultado);  // begins with "107"
bool CadastroSefazVerificado(const std::string& resultado); // begins with "111" or "112"
// A failure's detail in lines of 65 characters: after every 65th a line is
// cut unless it is blank so far; blank lines are left out.
std::vector<std::string> LinhasDetalhe(const std::string& texto);
// An elapsed time as the time of day it would be after midnight: "hh:mm:ss".
std::string TempoDecorrido(std::int64_t milissegundos);

} // namespace qv
