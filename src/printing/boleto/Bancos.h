#pragma once

#include "platform/Result.h"

#include <string>

namespace qv::boleto {

// What the bank account and the boleto row give a bank's collection rules.
// Numbers may carry separators ("1234-5", "00.123"); only their digits count.
struct DadosCobranca {
    std::string banco; // bank number, "1" or "001"
    std::string agencia, agenciaDigito;
    std::string conta, contaDigito;
    std::string convenio;      // 001: the collection agreement
    std::string codigoCedente; // 033, 104: the beneficiary's code; 756: the client code with its digit
    std::string carteira;      // 756: wallet and modality together, "1/01"
    std::string nossoNumero; // the sequence the back end handed out
};

// A title's "nosso número" as its bank lays it out.
struct NossoNumero {
    std::string numero;   // the digits the bar code and the bank's files carry, check digit apart
    std::string digito;   // the check digit ("P" at 237); empty where the layout has none
    std::string impresso; // as the slip's "Nosso Número" box shows it
};

// The "nosso número" and its check digit for banks 001, 033, 104, 237, 341
// and 756; any other bank, a wallet the bank's layout does not name, or a number
// that does not fit the layout is refused with the reason.
Result<NossoNumero> nossoNumero(const DadosCobranca& dados);

// The bank's 25-digit free field (bar code positions 20 to 44).
Result<std::string> campoLivre(const DadosCobranca& dados);

// The slip's "Agência/Código do Beneficiário" box as the bank writes it.
Result<std::string> agenciaCodigoBeneficiario(const DadosCobranca& dados);

// The bank's name on the slip, beside its number ("Banco do Brasil" for "001");
// empty for a bank without rules here.
std::string nomeDoBanco(const std::string& banco);

// The bank's number with its check digit as the slip's header shows it
// ("001-9"); the bare three digits for a bank without rules here.
std::string numeroComDigito(const std::string& banco);

} // namespace qv::boleto
