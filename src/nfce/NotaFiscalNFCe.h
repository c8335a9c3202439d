#pragma once

#include "platform/DateTime.h"

#include <optional>
#include <string>

namespace qv {
class TClassRegistroCompleto;
struct ConfiguracaoNFCe;
} // namespace qv

namespace qv::nfce {

// What the checkout knows of the sale's fiscal header when the payments
// cover the total.
struct TDadosNotaFiscalNFCe {
    int EmpresaCodigo = 0;   // the identified customer; 0 for a consumer
    std::string CpfDigitado; // the CPF edit, as typed
    // The cashier's answer to the "Observação" box (asked only when the
    // station says so); a blank answer keeps the fixed lines.
    std::optional<std::string> ObservacaoDigitada;
    std::string Ambiente; // the own company's environment
    DateTime Agora;
};

// The sale's fiscal header for model 65: the station's series,
// a sale to a final consumer present in the own state, its observation, and
// the CPF typed without an identified customer. The payment lines become
// the station's sale lines. Taxes are the save's business (GravarVenda).
void PreencherNotaFiscalNFCe(TClassRegistroCompleto& venda, const ConfiguracaoNFCe& estacao,
                             const TDadosNotaFiscalNFCe& dados);

} // namespace qv::nfce
