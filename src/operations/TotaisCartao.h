#pragma once

#include "platform/Currency.h"

#include <cstdint>
#include <vector>

namespace qv {

// One open card receivable of a closing group, as the settlement list shows it.
struct LinhaCartao {
    std::int64_t Referencia = 0;
    Currency Valor;
    Currency TaxaCartao;
    bool Marcado = false;
};

// What the marked receivables are worth: value, the operator's fee and the net.
struct TotaisCartao {
    Currency Valor;
    Currency Taxa;
    Currency Receber;
};

TotaisCartao SomarMarcados(const std::vector<LinhaCartao>& linhas);

} // namespace qv
