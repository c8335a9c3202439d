#include "data/common/FuncoesAdicionais.h"

#include "data/common/BrazilianNumber.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qv {

namespace {

std::string withoutChar(std::string_view s, char c) {
    std::string out;
    for (char x : s) {
        if (x != c) {
            out += x;
        }
    }
    return out;
}

// The fixed-point writer shared by FLOAT_STR and xFLOAT_STR; `lead` is the
// number of spaces put before the text prior to keeping its last W characters.
std::string fixedPoint(double value, int digits, int decimals, int lead) {
    const int d = std::clamp(decimals, 0, 18);
    const int width = std::max(0, d > 2 ? digits + d - 2 : digits);
    // Precision as the original's extended-precision formatter clamps it.
    const int precision = std::clamp(width, 1, 18);

    std::string textValue = "0";
    if (std::isfinite(value)) {
        const long double x = value;
        const long double scaled = truncl(x * powl(10.0L, d + 1) + copysignl(0.000001L, x));
        const long double units = truncl(scaled / 10.0L + copysignl(0.505L, x));
        char buffer[6000];
        std::snprintf(buffer, sizeof buffer, "%.0Lf", fabsl(units));
        std::string number = buffer;
        const bool negative = units < 0;
        // Round to `precision` significant digits, half away from zero.
        const std::size_t firstSig = number.find_first_not_of('0');
        if (firstSig != std::string::npos && number.size() - firstSig > static_cast<std::size_t>(precision)) {
            const std::size_t cut = firstSig + static_cast<std::size_t>(precision);
            const bool up = number[cut] >= '5';
            std::fill(number.begin() + static_cast<std::ptrdiff_t>(cut), number.end(), '0');
            if (up) {
                std::size_t i = cut;
                while (i > 0) {
                    --i;
                    if (number[i] == '9') {
                        number[i] = '0';
                    } else {
                        ++number[i];
                        break;
                    }
                    if (i == 0) {
                        number.insert(number.begin(), '1');
                    }
                }
            }
        }
        if (number.size() < static_cast<std::size_t>(d) + 1) {
            number.insert(0, static_cast<std::size_t>(d) + 1 - number.size(), '0');
        }
        const std::size_t integerDigits = number.size() - static_cast<std::size_t>(d);
        const bool zero = number.find_first_not_of('0') == std::string::npos;
        if (integerDigits > static_cast<std::size_t>(precision) && !zero) {
            textValue = "0"; // the exponent form, which reads as "0"
        } else {
            textValue = (negative && !zero ? "-" : "") + number.substr(0, integerDigits);
            if (d > 0) {
                textValue += brazilian::DecimalSeparator;
                textValue += number.substr(integerDigits);
            }
        }
    }
    const std::string padded = std::string(static_cast<std::size_t>(lead), ' ') + textValue;
    return padded.size() <= static_cast<std::size_t>(width) ? padded : padded.substr(padded.size() - width);
}

} // namespace

std::string TFuncoesAdicionais::STR_LIMPA(std::string_view St) const {
    std::string out;
    for (char c : St) {
        if (c != brazilian::ThousandsSeparator && c != ' ') {
            out += c;
        }
    }
    return out;
}

std::string TFuncoesAdicionais::SoNumero_FLOAT(std::string_view St) const {
    const std::string s = text::trim(St);
    return s.empty() ? std::string("0") : STR_LIMPA(s);
}

std::string TFuncoesAdicionais::SoNumero_Inteiro(std::string_view St) const {
    return text::digitsOnly(text::trim(St));
}

double TFuncoesAdicionais::STR_FLOAT(std::string_view St) const {
    std::string s = withoutChar(SoNumero_FLOAT(STR_LIMPA(St)), ' ');
    if (s.empty()) {
        s = "0";
    }
    if (s.find_first_of("eE") != std::string::npos) {
        return 0;
    }
    return brazilian::parseDecimal(s).value_or(0.0);
}

std::int32_t TFuncoesAdicionais::STR_INT(std::string_view St) const {
    return brazilian::parseInteger(SoNumero_FLOAT(St)).value_or(0);
}

std::string TFuncoesAdicionais::FLOAT_STR(double St, int DIGITOS) const {
    return fixedPoint(St, DIGITOS, brazilian::CurrencyDecimals, 39);
}

std::string TFuncoesAdicionais::xFLOAT_STR(double St, int DIGITOS, int DECIMAIS) const {
    return fixedPoint(St, DIGITOS, DECIMAIS, 41);
}

std::string TFuncoesAdicionais::Numero(double F, int Digitos) const {
    std::string out;
    for (char c : withoutChar(xFLOAT_STR(F, 21, Digitos), brazilian::ThousandsSeparator)) {
        const bool keep = c == ' ' || c == '+' || c == '-' || (c >= '0' && c <= '9') || c == 'E' || c == 'e';
        out += keep ? c : '.';
    }
    return text::trim(out);
}

std::string TFuncoesAdicionais::MySQLInternalFloatToStr(double F) const {
    std::string out;
    for (char c : brazilian::formatGeneral(F)) {
        const bool keep = c == '+' || c == '-' || (c >= '0' && c <= '9') || c == 'E' || c == 'e';
        out += keep ? c : '.';
    }
    return out;
}

std::string TFuncoesAdicionais::PreZeros(std::string_view S, int Tamanho) const {
    const std::size_t n = static_cast<std::size_t>(std::max(0, Tamanho));
    return text::padLeft(text::left(text::digitsOnly(S), n), n, '0');
}

std::string TFuncoesAdicionais::Preenche(std::string_view Texto, int Tamanho) const {
    const std::size_t n = static_cast<std::size_t>(std::max(0, Tamanho));
    return text::upper(text::padRight(text::left(Texto, n), n));
}

std::string TFuncoesAdicionais::STR_TAMANHO(bool Direita, std::string_view St, int Tamanho) const {
    const std::size_t n = static_cast<std::size_t>(std::max(0, Tamanho));
    const std::string s = text::trim(St);
    return text::left(Direita ? text::padLeft(s, n) : text::padRight(s, n), n);
}

std::string TFuncoesAdicionais::AJUSTE_CPF_CNPJ(std::string_view CPF_CNPJ) const {
    const std::string d = text::digitsOnly(CPF_CNPJ);
    if (d.size() < 12) {
        return text::copy(d, 1, 3) + "." + text::copy(d, 4, 3) + "." + text::copy(d, 7, 3) + "-" +
               text::copy(d, 10, 2);
    }
    return text::copy(d, 1, 2) + "." + text::copy(d, 3, 3) + "." + text::copy(d, 6, 3) + "/" +
           text::copy(d, 9, 4) + "-" + text::copy(d, 13, 2);
}

std::string TFuncoesAdicionais::AjusteLinhaSemAcentos(std::string_view Linha) const {
    static const std::u32string accented = U"àâêôûãõáéíóúçüîäëïöèìòùÀÂÊÔÛÃÕÁÉÍÓÚÇÜÎÄËÏÖÈÌÒÙ";
    static const std::u32string plain = U"aaeouaoaeioucuiaeioeiouAAEOUAOAEIOUCUIAEIOEIOU";
    std::string out;
    for (char32_t c : text::toUtf32(text::trim(Linha))) {
        const std::size_t at = accented.find(c);
        if (at != std::u32string::npos) {
            c = plain[at];
        }
        if (c == U'\\' || c == U'<' || c == U'>' || c == U'"' || c == U'\'' || c == 0xA0 || c == U'\r') {
            out += ' ';
        } else if (c == U'&') {
            out += 'e';
        } else if (c >= 32 && c <= 126) {
            out += static_cast<char>(c);
        }
    }
    return text::trim(out);
}

} // namespace qv
