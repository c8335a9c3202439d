#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The save check of one cheque: a due date before the registration day, or
// a value that is not above 0 (none when unreadable). Empty when it passes.
std::string ValidarCheque(DateTime dataCadastro, DateTime vencimento, std::optional<Currency> valor);

// Whether a row of a new batch is a cheque to send: it has a branch and a value.
bool ChequeDoLote(std::string_view agencia, Currency valor);

} // namespace qv
