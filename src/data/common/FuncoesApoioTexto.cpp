#include "data/common/FuncoesApoio.h"

#include "data/common/BrazilianNumber.h"
#include "data/common/Config.h"
#include "data/common/ConversionError.h"
#include "data/common/FuncoesAdicionais.h"
#include "platform/Currency.h"
#include "platform/Text.h"

#include <algorithm>

namespace qv {

namespace {

// The accented letters the letter-case modes change, lower and upper.
constexpr std::u32string_view AccentedLower = U"áéíóúàèìòùãõâêîôûç";
constexpr std::u32string_view AccentedUpper = U"ÁÉÍÓÚÀÈÌÒÙÃÕÂÊÎÔÛÇ";

char32_t toUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return c - U'a' + U'A';
    }
    const std::size_t at = AccentedLower.find(c);
    return at == std::u32string_view::npos ? c : AccentedUpper[at];
}

char32_t toLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c - U'A' + U'a';
    }
    const std::size_t at = AccentedUpper.find(c);
    return at == std::u32string_view::npos ? c : AccentedLower[at];
}

std::string collapseSpaces(std::string_view s) {
    std::string out;
    for (char c : text::trim(s)) {
        if (c == ' ' && !out.empty() && out.back() == ' ') {
            continue;
        }
        out += c;
    }
    return out;
}

int readPart(std::string_view s, std::size_t start, std::size_t count) {
    const auto value = brazilian::parseInteger(text::copy(s, start, count));
    if (!value) {
        throw ConversionError("'" + text::copy(s, start, count) + "' não é um número inteiro válido");
    }
    return *value;
}

} // namespace

std::string TFuncoesApoio::SoNumero(std::string_view Texto) {
    return text::digitsOnly(text::trim(Texto));
}

std::string TFuncoesApoio::PrimeiraMinuscula(std::string_view Texto) {
    std::string s(Texto);
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') {
        s[0] = static_cast<char>(s[0] - 'A' + 'a');
    }
    return text::trim(s);
}

std::string TFuncoesApoio::RetirarEspacoAMais(std::string_view Str) {
    std::string s(Str);
    for (int pass = 0; pass < 5; ++pass) {
        s = text::replaceAll(s, "  ", " ");
    }
    return s;
}

std::string TFuncoesApoio::TratarStringCompleto(std::string_view Texto) {
    return RetirarEspacoAMais(Texto);
}

std::string TFuncoesApoio::TratarString(std::string_view Texto) {
    return TratarStringForcada(Texto, config()->formaCampo);
}

std::string TFuncoesApoio::TratarStringForcada(std::string_view Texto, int Tipo) {
    const std::string collapsed = collapseSpaces(Texto);
    if (Tipo < 0 || Tipo > 2 || !text::isValidUtf8(collapsed)) {
        return collapsed;
    }
    std::u32string s = text::toUtf32(collapsed);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (Tipo == 0) {
            s[i] = toUpper(s[i]);
        } else if (Tipo == 1) {
            s[i] = toLower(s[i]);
        } else {
            s[i] = (i == 0 || s[i - 1] == U' ') ? toUpper(s[i]) : toLower(s[i]);
        }
    }
    return text::fromUtf32(s);
}

DateTime TFuncoesApoio::STR_Date(std::string_view Str) {
    const std::string s(Str);
    const std::string datePart = s.substr(0, s.find(' '));
    if (const auto date = DateTime::parseBrazilian(datePart)) {
        return *date;
    }
    return *DateTime::fromDate(1900, 1, 1);
}

std::string TFuncoesApoio::StrCurrStr(std::string_view Str) {
    const std::string s = Str.empty() ? std::string("0") : std::string(Str);
    return Currency::fromDoubleHalfEven(TFuncoesAdicionais().STR_FLOAT(s)).toDisplayString(2);
}

std::string TFuncoesApoio::CompletaZerosNumero(std::string_view St, int Tamanho) {
    return text::padLeft(text::trim(St), static_cast<std::size_t>(std::max(0, Tamanho)), '0');
}

std::string TFuncoesApoio::JSONFormatDate(std::string_view JSONDate) {
    DateParts p;
    p.year = readPart(JSONDate, 1, 4);
    p.month = readPart(JSONDate, 6, 2);
    p.day = readPart(JSONDate, 9, 2);
    p.hour = readPart(JSONDate, 12, 2);
    p.minute = readPart(JSONDate, 15, 2);
    const auto at = DateTime::fromParts(p);
    if (!at) {
        throw ConversionError("'" + std::string(JSONDate) + "' não é uma data válida");
    }
    // The platform's date-time text leaves out a midnight time.
    return at->timeOfDayMs() == 0 ? at->toBrazilianDate() : at->toBrazilianDateTime();
}

DateTime TFuncoesApoio::MySQLInternalStrToDate(std::string_view S) {
    try {
        const int year = readPart(S, 1, 4);
        const int month = readPart(S, 6, 2);
        const int day = readPart(S, 9, 2);
        if (year != 0 && month != 0 && day != 0) {
            return DateTime::fromDate(year, month, day).value_or(DateTime());
        }
    } catch (const ConversionError&) {
    }
    return DateTime();
}

std::string TFuncoesApoio::MySQLInternalDateTimeToStr(DateTime F) {
    return TFuncoesAdicionais().MySQLInternalDateTimeToStr(F);
}

std::string TFuncoesApoio::MySQLInternalDateToStr(DateTime F) {
    return TFuncoesAdicionais().MySQLInternalDateToStr(F);
}

std::string TFuncoesApoio::UsarTag(std::string_view Str) {
    return text::replaceAll(Str, "%", "$porc_");
}

std::string TFuncoesApoio::UTF8EncodeFiltro(std::string_view Filtro) {
    return std::string(Filtro);
}

std::string TFuncoesApoio::TratarErroRetornoServidor(std::string_view Str) {
    std::string s(Str);
    for (const char* piece : {"{", "  \"error\":", "}", "\"", "\r\n"}) {
        s = text::replaceAll(s, piece, "");
    }
    return s;
}

} // namespace qv
