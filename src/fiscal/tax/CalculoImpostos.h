#pragma once

#include "fiscal/tax/NotaFiscalClass.h"
#include "platform/Result.h"

#include <string>

namespace qv {

// The local tax calculation: every item's ICMS, FCP, IPI, ST, FCP ST and
// PIS/COFINS base, and the document totals, computed on the object. Each
// rounding is the two-decimal tax rounding applied to the exact value. The
// consumer type is the object's `Tipo_Consumidor`.
// Fails only when an amount is beyond what the calculation can hold.
Result<void> CalcularDadosFiscais(TNotaFiscalClass& nf);

// The rate held in an item's IPI text (digits and separator only); 0 when none.
Currency aliquotaIpiDoTexto(const std::string& texto);
// The IPI text for a rate: comma decimal, no trailing zeros ("6,5", "10").
std::string textoAliquotaIpi(Currency aliquota);

} // namespace qv
