#pragma once

#include "fiscal/tax/TotaisFiscais.h"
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

// Who the document goes to and how: at the checkout always a final consumer
// in the own state, present, model 65; the management program's NF page
// passes its recipient's state and its indicators.
struct ContextoTributacao {
    std::string modeloNF = "65";
    std::string tipoNotaFiscal;  // empty: "Compra" for "D" records, else "Venda"
    std::string tipoOperacao = "000";
    std::string tipoConsumidor = "1";
    std::string presencaConsumidor = "1";
    std::string ufDestinatario;  // empty: the own state
};

// The taxation pass over the sale's product lines: each takes its
// product's fiscal data, the rates and CSTs of its rule (or its CFOP's rule)
// for the own state, and its CFOP; the header takes the most frequent CFOP.
// Fails with the message for the cashier when a product is not registered,
// has no rule, its rule has no row for the state, or a line is left without
// a CFOP. Gives the CFOP warnings of the pass.
Result<std::vector<std::string>> ConfigurarTributacaoVenda(TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa,
                                                   const TTabelasFiscaisVenda& tabelas, DateTime hoje);
Result<std::vector<std::string>> ConfigurarTributacaoVenda(TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa,
                                                   const TTabelasFiscaisVenda& tabelas, DateTime hoje,
                                                   const ContextoTributacao& contexto);

// Runs the local tax calculation over the sale's product lines from their
// rates and CSTs and writes the results (bases, amounts, DIFAL) back into
// them, so the document never carries stale stored taxes. Running it again
// gives the same values. Throws when the calculation fails.
// Gives the NF header totals of the calculation.
TotaisNotaFiscal CalcularImpostosVenda(TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa);

} // namespace qv::nfce
