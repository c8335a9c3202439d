#pragma once

#include "fiscal/tax/NotaFiscalClass.h"
#include "fiscal/tax/NotaFiscalItemRow.h"
#include "fiscal/tax/PartilhaIcms.h"
#include "fiscal/tax/TaxTables.h"
#include "fiscal/tax/TotaisFiscais.h"
#include "platform/Result.h"

#include <optional>
#include <vector>

namespace qv {

// The last step of the configuration sequence, shared by both programs: the
// object's items are rebuilt from the rows, calculated (not for model "SS",
// whose totals come from the stored values and the typed service fields),
// written back into the rows by item identity, and the DIFAL pass follows.
// `nf` carries the header part already filled by the page. On an error the
// rows and the header keep their previous values.
Result<TotaisNotaFiscal> ConfigurarValorImpostos(TNotaFiscalClass& nf, std::vector<NotaFiscalItemRow>& rows,
                                                 const TabelasFiscais& tabelas, const PartilhaContexto& partilha,
                                                 const std::optional<ServicoIcms>& servico = std::nullopt);

} // namespace qv
