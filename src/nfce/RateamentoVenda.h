#pragma once

#include "records/money/RateioRegistro.h"

namespace qv {
class TClassRegistroCompleto;
} // namespace qv

namespace qv::nfce {

// Spreads the sale-level discount, freight and expenses over the item lines
// before the sale is saved. At the checkout the payment lines carry the
// items' own discounts and surcharges together with the sale's, so those are
// taken out first, and the proportions are of the goods at list price.
// Every line starts again from its own values, so a resend gives the same
// lines. Returns what no line could take (see RatearDescontoFreteDespesa).
SobraRateio RateamentoDesconto_Frete_Despesa(TClassRegistroCompleto& venda);

} // namespace qv::nfce
