#include "nfe/transmission/util/ValidadorCNPJCPF.h"

#include "platform/Text.h"

#include <algorithm>

namespace qv {

namespace {

// Modulus 11 with the weights applied from the right, cycling 2..maxWeight.
int mod11Digit(std::string_view digits, int maxWeight)
{
    int sum = 0;
    int weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool allSame(const std::string& d)
{
    return std::all_of(d.begin(), d.end(), [&](char c) { return c == d.front(); });
}

} // namespace

std::string mensagemValidacaoCNPJ(std::string_view cnpj)
{
    const std::string d = text::digitsOnly(cnpj);
    if (d.size() != 14)
        return "CNPJ deve ter 14 dígitos. (Apenas números)";
    if (allSame(d))
        return "CNPJ inválido.";
    const int dv1 = mod11Digit(std::string_view(d).substr(0, 12), 9);
    const int dv2 = mod11Digit(std::string_view(d).substr(0, 13), 9);
    if (d[12] - '0' != dv1 || d[13] - '0' != dv2)
        return "CNPJ inválido.";
    return {};
}

std::string mensagemValidacaoCPF(std::string_view cpf)
{
    const std::string d = text::digitsOnly(cpf);
    if (d.size() != 11)
        return "CPF deve ter 11 dígitos. (Apenas números)";
    if (allSame(d))
        return "CPF inválido.";
    const int dv1 = mod11Digit(std::string_view(d).substr(0, 9), 11);
    const int dv2 = mod11Digit(std::string_view(d).substr(0, 10), 11);
    if (d[9] - '0' != dv1 || d[10] - '0' != dv2)
        return "CPF inválido.";
    return {};
}

bool ValidarCNPJ(std::string_view cnpj) { return mensagemValidacaoCNPJ(cnpj).empty(); }

bool ValidarCPF(std::string_view cpf) { return mensagemValidacaoCPF(cpf).empty(); }

bool ValidarCNPJouCPF(std::string_view documento)
{
    return text::digitsOnly(documento).size() > 11 ? ValidarCNPJ(documento) : ValidarCPF(documento);
}

} // namespace qv
