#pragma once

#include "fiscal/tax/NotaFiscalClass.h"
#include "fiscal/tax/NotaFiscalItemRow.h"
#include "fiscal/tax/TaxTables.h"

#include <vector>

namespace qv {

// The object item of one row; `Operacao` adjusted for incoming documents.
TItensNotaFiscalClass MontarObjetoNFItem(const NotaFiscalItemRow& row, const TNotaFiscalClass& nf,
                                         const TabelasFiscais& tabelas, bool calcular);

// Rebuilds `Itens` from the rows with a product, numbering them in
// `ItemSequencial` (row and object alike). Rows keep their own keys: new rows
// are never given invented ones, and nothing of an earlier build survives.
// With calculation off the totals are summed afresh from the stored results;
// the caller then sets `Valor_Total_NF` from the host record.
void MontarItensNotaFiscal(TNotaFiscalClass& nf, std::vector<NotaFiscalItemRow>& rows,
                           const TabelasFiscais& tabelas, bool calcular);

} // namespace qv
