#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <string>

namespace qv::boleto {

// The bank-account fields the beneficiary's transmission code is made of.
struct ContaTransmissao {
    std::string Numero; // bank number
    std::string Agencia;
    std::string DigitoAG;
    std::string Conta;
    std::string DigitoConta;
    std::string CodigoNoBanco;
    std::string CodigoTransmissao; // stored one; replaces the built one when not blank
};

std::string codigoTransmissao(const ContaTransmissao& conta);

// Interest per day: the monthly percentage spread over 30 days, four decimals.
Currency valorMoraJuros(Currency valorDocumento, Currency jurosMes);

// Interest and fine start the day after the due date at the earliest; the
// discount ends the day before at the latest.
DateTime dataMoraJuros(DateTime vencimento, int diasJuros);
DateTime dataDesconto(DateTime vencimento, int diasDesconto);

} // namespace qv::boleto
