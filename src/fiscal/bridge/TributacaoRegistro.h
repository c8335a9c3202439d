#pragma once

#include "fiscal/tax/TotaisFiscais.h"
#include "nfce/ImpostosVenda.h"
#include "nfce/MontagemNFCe.h"
#include "nfce/TabelasFiscaisVenda.h"
#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class TClassRegistroCompleto;
class TClassRNotaFiscal;

// The NF page's calculation over a record: the header goes in as the
// record's only NF header (its freight, expenses and discount those of the
// installments), the discount, freight and expenses are spread over the
// lines, each line takes its CFOP and rates from its rule for the
// recipient's state, the taxes are calculated and the header gets the
// totals. The same pass the point of sale runs, with the page's context.
// `avisos` gets the CFOP warnings. An "SS" document is not calculated: its
// ICMS base and value come from the header's typed service base and rate,
// its total from the record (its original value less the discounts).
Result<TotaisNotaFiscal> TributarRegistroNF(TClassRegistroCompleto& registro, const TClassRNotaFiscal& cabecalho,
                                            const nfce::TDadosMinhaEmpresa& empresa,
                                            const nfce::ContextoTributacao& contexto, DateTime hoje,
                                            std::vector<std::string>& avisos,
                                            const nfce::LeitorTabelasFiscais& leitor = nfce::LerTabelasFiscaisVenda);

// The observation line naming how the record is paid, added when the page
// is reached: for an outgoing sale ("C"/"IT") of a model other than "65",
// unless the company turned it off or the observation names it already.
// Empty when none is added.
std::string LinhaFormaPagamento(const std::string& obs, const std::string& tipoRegistro,
                                const std::string& modeloRegistro, const std::string& modeloNF,
                                bool naoPreencher, const std::string& resumoParcelas);

// Why a return cannot refer to an NF: not found (or without a record), or
// its record already executed ("SIM" in any case); empty when it can.
std::string RecusaNFReferenciada(bool existe, std::int32_t registroRef, const std::string& executado);

} // namespace qv
