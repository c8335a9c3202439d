#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nfce/ProcessamentoNFCe.h"

namespace qv {

class TClassRegistroCompleto;

// What the checkout asks of the NFC-e engine and of the receipt printer.
class EmissaoCheckout {
public:
    virtual ~EmissaoCheckout() = default;
    // Saves the sale (an update when it was saved before) and issues its NFC-e.
    virtual nfce::TResultadoEmissao GravarVenda(TClassRegistroCompleto& venda) = 0;
    // The receipt of the record's NFC-e as the back end keeps it: the
    // consumer's copy, and with `duasVias` then the establishment's; a
    // cancelled one prints its cancellation. `emitidaOffLine`: the document
    // just issued offline, printed from its offline row (it has no
    // authorisation yet). False when nothing printed.
    virtual bool ImprimirNFCe(std::int32_t registroRef, bool duasVias, bool emitidaOffLine = false) = 0;
    // Cancels the authorised NFC-e of the record.
    virtual nfce::TResultadoEmissao CancelarNFCe(std::int32_t registroRef, const std::string& motivo) = 0;
    // The contingency runs offline.
    virtual bool OffLine() const = 0;
    // At start, before any sale: settles what a stop left between a
    // payment and its recorded outcome. How many stay open.
    virtual int Retomar() { return 0; }
};

// What the checkout does once the engine has given the sale's outcome.
struct DesfechoVenda {
    // The sale is over: the closing lines, `Zerar`.
    bool encerrada = false;
    // The customer paid for a document: the card transactions are confirmed
    // and the closing lines go to the tape.
    bool vendida = false;
    // Printed at once (offline: both copies), or the print question.
    bool imprimir = false;
    bool duasVias = false;
    bool offline = false;
    bool perguntarImpressao = false;
    // No document for the payments: the card transactions are undone.
    bool desfazerTef = false;
    std::vector<std::string> fita;
    std::vector<std::string> alertas;
};

// Authorised or issued offline: sold. Voided or denied: over without a
// document, so nothing of the customer's stays charged. Not saved, or
// rejected with its number kept: the sale waits for a resend with its card
// transactions still open.
DesfechoVenda Desfecho(const nfce::TResultadoEmissao& r, bool imprimirDireto);

// The closing lines of a sold sale.
std::vector<std::string> FitaFinalizado();

} // namespace qv
