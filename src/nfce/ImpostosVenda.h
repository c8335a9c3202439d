#pragma once

#include "platform/DateTime.h"
#include "platform/Result.h"

#include <string>
#include <vector>

namespace qv {
class TClassRegistroCompleto;
} // namespace qv

namespace qv::nfce {

struct TDadosMinhaEmpresa;
struct TTabelasFiscaisVenda;

// The taxation pass over the sale's product lines: each takes its
// product's fiscal data, the rates and CSTs of its rule (or its CFOP's rule)
// for the own state, and its CFOP; the header takes the most frequent CFOP.
// Fails with the message for the cashier when a product is not registered,
// has no rule, its rule has no row for the state, or a line is left without
// a CFOP. Gives the CFOP warnings of the pass.
Result<std::vector<std::string>> ConfigurarTributacaoVenda(TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa,
                                                   const TTabelasFiscaisVenda& tabelas, DateTime hoje);

// Runs the local tax calculation over the sale's product lines from their
// rates and CSTs and writes the results (bases, amounts, DIFAL) back into
// them, so the document never carries stale stored taxes. Running it again
// gives the same values. Throws when the calculation fails.
void CalcularImpostosVenda(TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa);

} // namespace qv::nfce
