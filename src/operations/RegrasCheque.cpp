#include "operations/RegrasCheque.h"

#include "platform/Text.h"

namespace qv {

std::string ValidarCheque(DateTime dataCadastro, DateTime vencimento, std::optional<Currency> valor) {
    // By day: a cheque due on the day it is registered is fine.
    if (dataCadastro.datePart() > vencimento.datePart())
        return "Data Vencimento deve ser maior ou igual a Data Cadastro.";
    if (!valor || *valor <= Currency())
        return "Valor digitado deve ser maior que 0.";
    return {};
}

bool ChequeDoLote(std::string_view agencia, Currency valor) {
    return !text::trim(agencia).empty() && valor > Currency();
}

} // namespace qv
