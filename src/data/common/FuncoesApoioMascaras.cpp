#include "data/common/FuncoesApoio.h"

#include "data/common/BrazilianNumber.h"
#include "data/common/ConversionError.h"
#include "platform/Currency.h"
#include "platform/Dispatcher.h"
#include "platform/Text.h"

#include <initializer_list>

namespace qv {

namespace {

// Removes each character in turn, trimming after each removal.
std::string removeEach(std::string_view s, std::initializer_list<const char*> characters) {
    std::string out(s);
    for (const char* c : characters) {
        out = text::trim(text::replaceAll(out, c, ""));
    }
    return out;
}

// Each "9" takes the next character; other mask characters are inserted;
// positions without a character stay blank.
std::string applyMask(std::string_view value, std::u32string_view mask) {
    const std::u32string chars = text::toUtf32(value);
    std::u32string out;
    std::size_t next = 0;
    for (char32_t m : mask) {
        if (m == U'9') {
            out += next < chars.size() ? chars[next++] : U' ';
        } else {
            out += m;
        }
    }
    return text::fromUtf32(out);
}

std::string withoutSpaces(std::string_view s) {
    return text::replaceAll(s, " ", "");
}

// Cut behind the last digit, so no trailing literal shows while typing.
std::string cutAfterLastDigit(const std::string& s) {
    const std::size_t last = s.find_last_of("0123456789");
    return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

std::string editMask(const std::string& cleaned, std::size_t keep, std::u32string_view mask,
                     bool removeBlanks) {
    std::string masked = applyMask(text::left(cleaned, keep), mask);
    if (removeBlanks) {
        masked = withoutSpaces(masked);
    }
    return cutAfterLastDigit(masked);
}

constexpr std::u32string_view PhoneMask10 = U"(99)9999-9999";
constexpr std::u32string_view PhoneMask11 = U"(99)99999-9999";
constexpr std::u32string_view CpfMask = U"999.999.999-99";
constexpr std::u32string_view CnpjMask = U"99.999.999/9999-99";

// "#" takes the next digit; stops right after the last digit is placed.
std::string fillPattern(std::string_view digits, std::string_view pattern) {
    if (digits.empty()) {
        return {};
    }
    const std::u32string p = text::toUtf32(pattern);
    std::u32string out;
    std::size_t next = 0;
    for (char32_t c : p) {
        if (next >= digits.size()) {
            break;
        }
        if (c == U'#') {
            out += static_cast<char32_t>(digits[next++]);
        } else {
            out += c;
        }
    }
    return text::fromUtf32(out);
}

// Digits read as hundredths (scale 2) or thousandths (scale 3); an
// unreadable value is zero.
std::string fromDigits(std::string_view digits, int scale) {
    const auto units = brazilian::parseCurrency(digits.empty() ? std::string_view("0") : digits);
    const Currency value =
        units ? Currency::mulDivHalfAwayFromZero(*units, 1, scale == 3 ? 1000 : 100) : Currency();
    return value.toDisplayString(scale);
}

Currency strictCurrency(const std::string& s) {
    const auto value = brazilian::parseCurrency(s);
    if (!value) {
        throw ConversionError("'" + s + "' não é um valor válido");
    }
    return *value;
}

} // namespace

std::string TFuncoesApoio::MascaraCep(std::string_view texto) {
    return editMask(text::digitsOnly(text::trim(texto)), 8, U"99999-999", true);
}

std::string TFuncoesApoio::MascaraCfop(std::string_view texto) {
    return editMask(removeEach(texto, {".", "-"}), 6, U"9.999-9", false);
}

std::string TFuncoesApoio::MascaraCnae(std::string_view texto) {
    return editMask(removeEach(texto, {"/", "-"}), 7, U"9999-9/99", false);
}

std::string TFuncoesApoio::MascaraCnpj(std::string_view texto) {
    return editMask(removeEach(texto, {".", "/", "-"}), 14, CnpjMask, true);
}

std::string TFuncoesApoio::MascaraCpf(std::string_view texto) {
    return editMask(removeEach(texto, {".", "-"}), 11, CpfMask, true);
}

std::string TFuncoesApoio::MascaraTelefone(std::string_view texto) {
    const std::string digits = text::left(text::digitsOnly(text::trim(texto)), 11);
    return editMask(digits, 11, digits.size() == 11 ? PhoneMask11 : PhoneMask10, true);
}

std::string TFuncoesApoio::MascaraCurrency(std::string_view texto) {
    std::string s = text::trim(texto);
    if (s.empty()) {
        s = "0,00";
    }
    s = text::replaceAll(s, std::string(1, brazilian::ThousandsSeparator), "");
    return strictCurrency(s).toDisplayString(2);
}

std::string TFuncoesApoio::MascaraCurrencyMobile(std::string_view texto) {
    std::string s = text::trim(texto);
    if (s.empty()) {
        s = "0,00";
    }
    s = text::replaceAll(text::replaceAll(s, ".", ""), ",", "");
    return Currency::mulDivHalfAwayFromZero(strictCurrency(s), 1, 100).toDisplayString(2);
}

std::string TFuncoesApoio::MascaraDouble(std::string_view texto) {
    std::string s(texto);
    std::size_t sep = s.find('.');
    if (sep == std::string::npos) {
        sep = s.find(',');
    }
    const std::size_t decimals =
        sep == std::string::npos ? 0 : text::length(std::string_view(s).substr(sep + 1));
    if (s.empty()) {
        s = "0";
    }
    s = text::replaceAll(text::replaceAll(s, ".", ""), ",", "");
    const auto value = brazilian::parseDecimal(s);
    if (!value) {
        throw ConversionError("'" + s + "' não é um número válido");
    }
    double v = *value;
    if (decimals == 1) {
        v /= 10;
    } else if (decimals == 2) {
        v /= 100;
    } else if (decimals == 3) {
        v /= 1000;
    }
    return brazilian::formatGeneral(v);
}

std::string TFuncoesApoio::MascaraInteiro(std::string_view texto) {
    std::string s(texto);
    if (s.empty()) {
        s = "0";
    }
    s = text::replaceAll(text::replaceAll(text::replaceAll(s, ".", ""), ",", ""), "-", "");
    if (s.empty()) {
        return s;
    }
    const auto value = brazilian::parseInteger(s);
    if (!value) {
        throw ConversionError("'" + s + "' não é um número inteiro válido");
    }
    const std::int32_t n = *value;
    return n == 0 ? std::string() : std::to_string(n);
}

std::string TFuncoesApoio::MascaraTelefoneStr(std::string_view Str) {
    std::string s(Str);
    const std::size_t paren = s.find('(');
    if (paren != std::string::npos && paren > 0) {
        s = s.substr(0, paren);
    }
    s = text::left(removeEach(s, {"(", ")", "-"}), 11);
    const std::size_t n = text::length(s);
    if (n <= 10) {
        s = applyMask(s, PhoneMask10);
    } else if (n == 11) {
        s = applyMask(s, PhoneMask11);
    }
    return text::trim(withoutSpaces(s));
}

std::string TFuncoesApoio::MascaraCnpjCpf(std::string_view Str) {
    const std::string s = removeEach(Str, {".", "/", "-"});
    const std::string masked = applyMask(s, text::length(s) < 12 ? CpfMask : CnpjMask);
    return text::trim(withoutSpaces(masked));
}

std::string TFuncoesApoio::RetirarMascaraCnpjCpf(std::string_view Texto) {
    std::string s = text::trim(Texto);
    for (const char* c : {".", "/", "-", " "}) {
        s = text::replaceAll(s, c, "");
    }
    return s;
}

std::string TFuncoesApoio::MyMaskMoneyCasual(std::string_view Str) {
    const std::string s(Str);
    const std::size_t comma = s.find(',');
    if (comma == std::string::npos) {
        return "R$ " + s + ",00";
    }
    const std::size_t after = s.size() - comma - 1;
    if (after == 0) {
        return {};
    }
    return after == 1 ? "R$ " + s + "0" : "R$ " + s;
}

std::string TFuncoesApoio::FormatarMobile(std::string_view texto, TFormato Formato, std::string_view Extra) {
    std::string s(texto);
    TFormato kind = Formato;
    if (kind == TFormato::OnlyNumber) {
        s = text::digitsOnly(s);
    }
    if (kind == TFormato::Telefone) {
        s = text::digitsOnly(s);
        kind = s.size() > 10 ? TFormato::Celular : TFormato::TelefoneFixo;
    }
    switch (kind) {
    case TFormato::Celular:
        return fillPattern(text::digitsOnly(s), "(##) #####-####");
    case TFormato::TelefoneFixo:
        return fillPattern(text::digitsOnly(s), "(##) ####-####");
    case TFormato::CNPJ:
        return fillPattern(text::digitsOnly(s), "##.###.###/####-##");
    case TFormato::CPF:
        return fillPattern(text::digitsOnly(s), "###.###.###-##");
    case TFormato::CNPJorCPF: {
        const std::string d = text::digitsOnly(s);
        return fillPattern(d, d.size() > 11 ? "##.###.###/####-##" : "###.###.###-##");
    }
    case TFormato::Personalizado:
        return fillPattern(text::digitsOnly(s), Extra);
    case TFormato::Money:
        return (Extra.empty() ? std::string("R$") : std::string(Extra)) + " " +
               fromDigits(text::digitsOnly(s), 2);
    case TFormato::Numero:
        try {
            return MascaraDouble(s);
        } catch (const ConversionError&) {
            return "0";
        }
    case TFormato::Valor:
        return fromDigits(text::digitsOnly(s), 2);
    case TFormato::Peso:
        return fromDigits(text::digitsOnly(s), 3);
    case TFormato::CEP:
        return fillPattern(text::digitsOnly(s), "#####-###");
    case TFormato::InscricaoEstadual:
    case TFormato::Dt:
    case TFormato::OnlyNumber:
    case TFormato::Telefone:
        break;
    }
    return s;
}

void TFuncoesApoio::MobileFormata(std::string texto, TFormato Formato, std::string Extra,
                                  std::function<void(const std::string&)> escrever) {
    // The whole formatting runs on the main thread; queueing it there gives
    // the same order of events as a worker thread that waits for it.
    mainDispatcher().post(
        [texto = std::move(texto), Formato, Extra = std::move(Extra), escrever = std::move(escrever)] {
            const std::string formatted = FormatarMobile(texto, Formato, Extra);
            if (escrever) {
                escrever(formatted);
            }
        });
}

} // namespace qv
