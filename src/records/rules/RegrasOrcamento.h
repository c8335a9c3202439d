#pragma once

// The budget editor's rules without its screen: alter and delete refusals,
// the save checks, the search-field mapping and which report prints it.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/modules/DmRelatorios.h"
#include "platform/Currency.h"

namespace qv {

// What the rules read from a budget's list row.
struct LinhaOrcamentoRegras {
    std::int32_t Referencia = 0;
    std::int32_t Parcela_Ref = 0;
    std::string Executado;
    Currency Valor;
    std::string TipoOrcamento;
    std::string ModeloOrcamento;
    std::int32_t NumeroParcela = 0;
};

// Only an alter is tested; empty when allowed.
std::string ValidarAlteracaoOrcamento(const LinhaOrcamentoRegras& linha, bool isAlteracao);
// With the "Alerta#" prefix; empty to delete.
std::string ValidarExclusaoOrcamento(const LinhaOrcamentoRegras& linha);
std::string ValidarGravacaoOrcamento(Currency total, Currency subTotal);
std::string CampoConsultaServidorOrcamento(std::string_view campo, std::string_view tipo);

// The printing refusal for a row (with "Alerta#"), empty to print.
std::string ValidarImpressaoOrcamento(const LinhaOrcamentoRegras& linha);

// 54 "Orcamento_Termico" when the setting `TipoImpressaoOrcamento` is "T" in any case, else 53 "Orcamento".
RelatorioPadrao RelatorioOrcamento(std::string_view tipoImpressaoOrcamento);

// A budget already carried into a sale is not imported again.
bool OrcamentoExecutado(std::string_view executado);

} // namespace qv
