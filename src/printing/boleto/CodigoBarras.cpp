#include "printing/boleto/CodigoBarras.h"

#include <algorithm>
#include <cstdint>

namespace qv::boleto {

namespace {

constexpr int UltimoFatorCiclo = 9999;
constexpr int DiasAteReinicio = 10000; // 22/02/2025 is day 10000 after the base
constexpr int DiasPorCiclo = 9000;     // factors 1000..9999
constexpr std::int64_t MaiorValorCentavos = 9'999'999'999;

DateTime dataBase() {
    return *DateTime::fromDate(1997, 10, 7);
}

bool soDigitos(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string comZeros(std::int64_t n, std::size_t largura) {
    std::string s = std::to_string(n);
    return std::string(largura > s.size() ? largura - s.size() : 0, '0') + s;
}

Error erroCodigoBarras(std::string mensagem) {
    return Error{0, std::move(mensagem)};
}

} // namespace

Result<int> fatorVencimento(DateTime vencimento) {
    const DateTime dia = vencimento.datePart();
    const std::int64_t dias = (dia.milliseconds() - dataBase().milliseconds()) / DateTime::MsPerDay;
    if (dias <= 0)
        return erroCodigoBarras("Vencimento " + dia.toBrazilianDate() +
                    " não é posterior à data base do fator de vencimento (07/10/1997).");
    if (dias <= UltimoFatorCiclo)
        return static_cast<int>(dias);
    if (dias >= DiasAteReinicio + DiasPorCiclo)
        return erroCodigoBarras("Vencimento " + dia.toBrazilianDate() + " além do último fator de vencimento (" +
                    dataBase().addDays(DiasAteReinicio + DiasPorCiclo - 1).toBrazilianDate() + ").");
    return static_cast<int>(1000 + (dias - DiasAteReinicio));
}

int digitoGeral(std::string_view digitos43) {
    int soma = 0;
    int peso = 2;
    for (auto it = digitos43.rbegin(); it != digitos43.rend(); ++it) {
        soma += (*it - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int dv = 11 - soma % 11;
    return (dv == 0 || dv == 10 || dv == 11) ? 1 : dv;
}

int digitoCampo(std::string_view digitos) {
    int soma = 0;
    int peso = 2;
    for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
        const int produto = (*it - '0') * peso;
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

Result<std::string> codigoBarras(const DadosCodigoBarras& dados) {
    if (dados.banco.size() != 3 || !soDigitos(dados.banco))
        return erroCodigoBarras("Código do banco \"" + dados.banco + "\" inválido: deve ter 3 dígitos.");
    if (dados.campoLivre.size() != 25 || !soDigitos(dados.campoLivre))
        return erroCodigoBarras("Campo livre do código de barras deve ter 25 dígitos (recebido \"" + dados.campoLivre +
                    "\").");
    if (dados.valor < Currency())
        return erroCodigoBarras("Valor " + dados.valor.toDisplayString() + " negativo não cabe no código de barras.");
    // The bar code holds whole cents; a fourth-decimal remainder is rounded as money is shown.
    const std::int64_t centavos = dados.valor.roundHalfAwayFromZero(2).raw() / (Currency::Scale / 100);
    if (centavos > MaiorValorCentavos)
        return erroCodigoBarras("Valor " + dados.valor.toDisplayString() + " excede os 10 dígitos do código de barras.");
    auto fator = fatorVencimento(dados.vencimento);
    if (!fator)
        return fator.error();

    const std::string semDigito =
        dados.banco + "9" + comZeros(*fator, 4) + comZeros(centavos, 10) + dados.campoLivre;
    return semDigito.substr(0, 4) + std::to_string(digitoGeral(semDigito)) + semDigito.substr(4);
}

Result<std::string> linhaDigitavel(std::string_view codigo) {
    if (codigo.size() != 44 || !soDigitos(codigo))
        return erroCodigoBarras("Código de barras deve ter 44 dígitos (recebido \"" + std::string(codigo) + "\").");
    const std::string c(codigo);
    const std::string campo1 = c.substr(0, 4) + c.substr(19, 5);
    const std::string campo2 = c.substr(24, 10);
    const std::string campo3 = c.substr(34, 10);
    auto comDigito = [](const std::string& campo) {
        const std::string d = campo + std::to_string(digitoCampo(campo));
        return d.substr(0, 5) + "." + d.substr(5);
    };
    return comDigito(campo1) + " " + comDigito(campo2) + " " + comDigito(campo3) + " " + c.substr(4, 1) +
           " " + c.substr(5, 14);
}

Result<std::string> codigoDaLinhaDigitavel(std::string_view linha) {
    std::string d;
    for (char ch : linha)
        if (ch != '.' && ch != ' ')
            d += ch;
    if (d.size() != 47 || !soDigitos(d))
        return erroCodigoBarras("Linha digitável deve ter 47 dígitos (recebido \"" + std::string(linha) + "\").");
    const std::string campos[3] = {d.substr(0, 9), d.substr(10, 10), d.substr(21, 10)};
    const char digitos[3] = {d[9], d[20], d[31]};
    for (int i = 0; i < 3; ++i)
        if (digitoCampo(campos[i]) != digitos[i] - '0')
            return erroCodigoBarras("Dígito verificador do campo " + std::to_string(i + 1) +
                        " da linha digitável não confere.");
    const std::string semDigito =
        campos[0].substr(0, 4) + d.substr(33, 14) + campos[0].substr(4) + campos[1] + campos[2];
    if (digitoGeral(semDigito) != d[32] - '0')
        return erroCodigoBarras("Dígito verificador geral da linha digitável não confere.");
    return semDigito.substr(0, 4) + d.substr(32, 1) + semDigito.substr(4);
}

} // namespace qv::boleto
