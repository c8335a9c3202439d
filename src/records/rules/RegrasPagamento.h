#pragma once

// The checks of payment execution and account closing made on the client,
// without a screen: each answers the refusal (with its "Alerta#" prefix) or
// nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

// The execution (or closing) row as the panel edits it.
struct ValoresExecucao {
    Currency Valor; // with freight and expenses
    Currency Juros;
    Currency Desconto;
    Currency ValorTotal;
    Currency Frete;
    Currency Despesa;
    DateTime DataCadastro;
    DateTime Pagamento;
    DateTime Vencimento;
};

// Leaving "Valor", "Juros" or "Desconto". With no row checked the value is
// kept between the list row's freight and expenses plus a cent and its
// value with them; ValorTotal follows as Valor + Juros − Desconto.
void CalcularValorExecucao(ValoresExecucao& e, bool algumMarcado, Currency valorLinha, Currency freteLinha,
                           Currency despesaLinha);

// The execute/recover button on one row.
std::string ValidarExecRecup(std::string_view notaFiscalStatus, std::int32_t devolucaoRef);

// "Executar" of the execution panel. `campo` tells where the focus goes
// back to ("Pagamento" after the date check, "ValorTotal" after the amounts).
struct RecusaExecucao {
    std::string mensagem;
    std::string campo;
};
RecusaExecucao ValidarExecucaoPagamento(const ValoresExecucao& e);

// Opening a closing over the checked rows.
std::string ValidarAberturaFechamento(std::size_t marcadas, bool permiteFechamento,
                                      std::string_view origemTransferencia);
// "Executar" of the closing panel.
std::string ValidarExecucaoFechamento(const ValoresExecucao& e);
// "Rec. Fechamento de Conta" on a row (after the checked-rows gate).
std::string ValidarRecuperacaoFechamento(std::int32_t notaFiscalRef, std::string_view notaFiscalStatus,
                                         std::string_view executado);

// "Frete + Despesas : R$ 12,50".
std::string TextoFreteDespesa(Currency frete, Currency despesa);

} // namespace qv
