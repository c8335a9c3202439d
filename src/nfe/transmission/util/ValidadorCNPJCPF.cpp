#include "nfe/transmission/util/ValidadorCNPJCPF.h"

#include "platform/DocumentNumbers.h"
#include "platform/Text.h"

namespace qv {

std::string mensagemValidacaoCNPJ(std::string_view cnpj)
{
    const std::string d = text::digitsOnly(cnpj);
    if (d.size() != 14)
        return "CNPJ deve ter 14 dígitos. (Apenas números)";
    return documents::isValidCnpj(d) ? std::string() : "CNPJ inválido.";
}

std::string mensagemValidacaoCPF(std::string_view cpf)
{
    const std::string d = text::digitsOnly(cpf);
    if (d.size() != 11)
        return "CPF deve ter 11 dígitos. (Apenas números)";
    return documents::isValidCpf(d) ? std::string() : "CPF inválido.";
}

bool ValidarCNPJ(std::string_view cnpj) { return mensagemValidacaoCNPJ(cnpj).empty(); }

bool ValidarCPF(std::string_view cpf) { return mensagemValidacaoCPF(cpf).empty(); }

bool ValidarCNPJouCPF(std::string_view documento)
{
    return text::digitsOnly(documento).size() > 11 ? ValidarCNPJ(documento) : ValidarCPF(documento);
}

} // namespace qv
