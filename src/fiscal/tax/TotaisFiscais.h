#pragma once

#include "fiscal/tax/NotaFiscalClass.h"
#include "fiscal/tax/NotaFiscalItemRow.h"

#include <optional>
#include <vector>

namespace qv {

// The NF header totals written from the tax object.
struct TotaisNotaFiscal {
    Currency Valor_Total_Base_ICMS;
    Currency Valor_Total_ICMS;
    Currency Valor_Total_Base_ICMS_ST;
    Currency Valor_Total_ICMS_ST;
    Currency Valor_Total_IPI;
    Currency Valor_Total_Base_FCP_ST;
    Currency Valor_Total_FCP_ST;
    Currency Valor_Total_Produtos;
    Currency ValorTotal;
    // Also held by the header row; kept here so they are never stale.
    Currency Valor_Total_PIS;
    Currency Valor_Total_COFINS;
    Currency Valor_Total_Base_IPI;
};

// A utility-document ("SS") page: the two typed fields and the host
// record's value (its `ValorOriginal` − `Desconto`), the NF total.
struct ServicoIcms {
    Currency BaseCalculo_Icms_Servico;
    Currency Aliquota_ICMS_Servico;
    Currency ValorTotalRegistro;
};

// Header totals from the object; for an "SS" page the ICMS base and value
// come from the typed service fields. Item results are written by
// CarregarTotaisItens.
TotaisNotaFiscal CarregarTotais(TNotaFiscalClass& nf, const std::optional<ServicoIcms>& servico);

// Writes each object item's results into the row it was built from, matched
// by the item's own key (by `ItemSequencial` for rows not saved yet). Rows
// without a matching item keep their values.
void CarregarTotaisItens(const TNotaFiscalClass& nf, std::vector<NotaFiscalItemRow>& rows);

} // namespace qv
