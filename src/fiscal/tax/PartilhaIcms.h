#pragma once

#include "fiscal/tax/NotaFiscalItemRow.h"

#include <string>
#include <vector>

namespace qv {

struct PartilhaContexto {
    std::string tipoConsumidor;
    std::string presencaConsumidor;
    std::string tipoNotaFiscal;
    std::string estadoDestinatario;  // the NF header's `Estado`
    std::string ufEmitente;
    std::string inscEstadualCliente;
    std::string regimeEmitente;  // the own company's `Regime`
};

// The DIFAL of every item row of a sale to a non-taxpayer final consumer in
// another state; other documents get every row cleared. A difference that
// comes out negative is no tax and stays 0. Totals are not touched.
void CalcularPartilhaICMS(std::vector<NotaFiscalItemRow>& rows, const PartilhaContexto& ctx);

bool isPartilhaICMS(const NotaFiscalItemRow& row, const PartilhaContexto& ctx);

} // namespace qv
