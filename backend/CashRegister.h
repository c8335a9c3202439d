#pragma once

#include "backend/JsonValues.h"
#include "platform/Currency.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv::backend {

class CompanyStore;
class EntityRegistry;

// One cash movement of a period: a withdrawal or a supply.
struct CashMovement {
    std::int64_t referencia = 0;
    std::string descricao; // "Sangria" or "Suprimento"
    Currency valor;
    std::string obs;
    std::string quando; // ISO date-time of the insert
};

// What a cash register period holds: the money of the records of its series
// by record kind and by payment type, and its withdrawals and supplies.
// A period keeps the last record and movement numbers at its opening and
// closing, so what came in while it was open belongs to it.
struct CashPeriod {
    std::int64_t referencia = 0;
    std::int64_t usuario = 0;
    std::string usuarioNome;
    std::string numeroCaixa;
    bool aberto = false;
    std::string abertura, fechamento; // ISO date-times
    std::map<std::string, Currency> porTipoRegistro;
    std::vector<std::pair<std::string, Currency>> porFormaPagamento; // in first-seen order
    Currency suprimento, sangria;
    std::vector<CashMovement> movimentos;
};

// The period `referencia` with its sums; nullopt when there is none.
std::optional<CashPeriod> readCashPeriod(const EntityRegistry& registry, CompanyStore& store, std::int64_t referencia);

// The sums as the cash screens read them: received (C, DC, TC), paid (D, DD,
// TD) and the balance received − paid + supply − withdrawal.
struct CashBalance {
    Currency recebido, pago, saldo;
};
CashBalance cashBalance(const CashPeriod& p);

} // namespace qv::backend
