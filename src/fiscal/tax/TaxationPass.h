#pragma once

#include "fiscal/tax/FiscalContext.h"
#include "fiscal/tax/NotaFiscalItemRow.h"
#include "fiscal/tax/TaxTables.h"
#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct ConfiguracaoTributaria {
    std::string cfopCabecalho;          // most frequent item CFOP; empty keeps the selected one
    std::vector<std::string> warnings;  // one per item whose CFOP is not offered
};

// Copies into the row the product's fiscal data and the rule for the
// recipient's state (rule 0: the product's own rule). A rule without a row
// for that state is an error: the sale would otherwise go out without ICMS.
Result<void> AjustarDadosTributariosItem(NotaFiscalItemRow& row, const FiscalContext& ctx,
                                         const TabelasFiscais& tabelas, std::int64_t tributacao);

// Gives the row its CFOP; a row without `Cst_Icms` keeps its `Operacao`.
// Returns the warning for the user, if any.
std::optional<std::string> AJustarCfopItem(NotaFiscalItemRow& row, const FiscalContext& ctx);

// The pass over all items: tax data, CFOP, the CFOP's own rule, header CFOP.
Result<ConfiguracaoTributaria> ConfigurarTributacaoProduto(std::vector<NotaFiscalItemRow>& rows,
                                                           const FiscalContext& ctx,
                                                           const TabelasFiscais& tabelas);

// "Alerta#..." shown when a product's rule has no row for the recipient's state.
std::string mensagemTributacaoSemEstado(const NotaFiscalItemRow& row, std::int64_t tributacao,
                                        const std::string& estado);

} // namespace qv
