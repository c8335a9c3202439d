#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Result.h"

#include <string>
#include <string_view>

namespace qv::boleto {

// What the FEBRABAN bar code of a collection slip carries; the free field is
// the bank's own 25 digits (wallet, "nosso número", account).
struct DadosCodigoBarras {
    std::string banco; // 3 digits
    DateTime vencimento;
    Currency valor;
    std::string campoLivre; // 25 digits
};

// Days since 07/10/1997, restarting at 1000 on 22/02/2025; dates on or before
// the base, or past the second cycle (13/10/2049), are refused.
Result<int> fatorVencimento(DateTime vencimento);

// Modulo 11 with weights 2..9 from the right; 0, 10 and 11 become 1.
int digitoGeral(std::string_view digitos43);
// Modulo 10 with weights 2,1 from the right, products' digits summed.
int digitoCampo(std::string_view digitos);

// The 44 digits: bank, "9", general check digit, factor, value in cents, free field.
Result<std::string> codigoBarras(const DadosCodigoBarras& dados);

// "AAABC.CCCCX DDDDD.DDDDDY EEEEE.EEEEEZ K UUUUVVVVVVVVVV" from the 44 digits.
Result<std::string> linhaDigitavel(std::string_view codigo);

// Back from a typeable line (dots and spaces optional) to the 44 digits, once
// its three field check digits and the general check digit agree.
Result<std::string> codigoDaLinhaDigitavel(std::string_view linha);

} // namespace qv::boleto
