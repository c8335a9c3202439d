#pragma once

#include <cstdint>
#include <span>

#include "platform/Currency.h"

namespace qv {

class TClassRegistroCompleto;

// An item line as the apportioning reads and writes it.
struct LinhaRateio {
    std::int32_t Produto_Ref = 0;
    Currency Quantidade;
    double ValorUnitario = 0.0;
    Currency DescontoItem;
    Currency AcressimoItem;
    // Written:
    Currency Desconto;       // DescontoItem + share of the record discount
    Currency ValorTotal;     // round2(Quantidade × ValorUnitario) − Desconto
    Currency Rateio_Frete;   // share of the freight
    Currency Rateio_Despesa; // AcressimoItem + share of the expenses and interest
};

// The installments' sums the apportioning spreads.
struct TotaisParcelas {
    Currency desconto;
    Currency juros;
    Currency frete;
    Currency despesa;
    Currency valorTotal;
};

// What could not be placed on any line (no line with a product and a value,
// or a discount the lines cannot take while keeping a cent each).
struct SobraRateio {
    Currency desconto;
    Currency frete;
    Currency despesa;
    bool vazia() const { return desconto.isZero() && frete.isZero() && despesa.isZero(); }
};

// Spreads the record's discount, freight and expenses plus interest over the
// lines. Shares follow the proportions amount / installments' total (five
// decimals) of each line's value, rounded to cents; a share never brings a
// line below one cent. Rounding rests go to the first lines that can take them.
SobraRateio RatearDescontoFreteDespesa(std::span<LinhaRateio> linhas, const TotaisParcelas& totais);

// A line's part of the record total: ValorTotal + Rateio_Frete + Rateio_Despesa.
Currency ParteLinha(const LinhaRateio& linha);

// The same on a whole record object: reads its installment rows and rewrites
// its item lines.
TotaisParcelas TotaisDasParcelas(const TClassRegistroCompleto& registro);
SobraRateio RatearDescontoFreteDespesa(TClassRegistroCompleto& registro);
// With totals the caller worked out (the checkout nets the item-level amounts).
SobraRateio RatearDescontoFreteDespesa(TClassRegistroCompleto& registro, const TotaisParcelas& totais);

} // namespace qv
