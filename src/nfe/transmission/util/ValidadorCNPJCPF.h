#pragma once

#include <string>
#include <string_view>

namespace qv {

// Check digits of CNPJ and CPF on the digits of the text. The message forms
// return an empty text when the number is valid.
std::string mensagemValidacaoCNPJ(std::string_view cnpj);
std::string mensagemValidacaoCPF(std::string_view cpf);
bool ValidarCNPJ(std::string_view cnpj);
bool ValidarCPF(std::string_view cpf);
// CNPJ rule when the text has more than 11 digits, else the CPF rule.
bool ValidarCNPJouCPF(std::string_view documento);

} // namespace qv
