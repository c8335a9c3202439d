#include "records/panels/TextoNumero.h"

#include <string>

namespace qv {

std::optional<Currency> LerNumeroDigitado(std::string_view texto) {
    std::string ponto;
    bool virgula = false;
    for (char c : texto) {
        if (c == ' ' || c == '.')
            continue;
        if (c == ',') {
            if (virgula)
                return std::nullopt;
            virgula = true;
            ponto += '.';
            continue;
        }
        if ((c < '0' || c > '9') && !(c == '-' && ponto.empty()))
            return std::nullopt;
        ponto += c;
    }
    if (ponto.empty() || ponto == "-" || ponto == "." || ponto == "-.")
        return std::nullopt;
    if (ponto.front() == '.')
        ponto.insert(0, "0");
    if (ponto.back() == '.')
        ponto += '0';
    return Currency::parsePoint(ponto);
}

std::optional<Currency> LerQuantidadeEntrada(std::string_view texto) {
    if (texto.find('.') != std::string_view::npos && texto.find(',') == std::string_view::npos)
        return std::nullopt;
    return LerNumeroDigitado(texto).value_or(Currency());
}

bool DigitoEan13Confere(std::string_view codigo) {
    if (codigo.size() != 13)
        return false;
    int soma = 0;
    for (std::size_t i = 0; i < 13; ++i) {
        if (codigo[i] < '0' || codigo[i] > '9')
            return false;
    }
    for (std::size_t i = 0; i < 12; ++i)
        soma += (codigo[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return (10 - soma % 10) % 10 == codigo[12] - '0';
}

} // namespace qv
