#include "data/common/FuncoesApoio.h"

#include "platform/Text.h"

#include <initializer_list>

namespace qv {

namespace {

std::string removeEach(std::string_view s, std::initializer_list<const char*> characters) {
    std::string out(s);
    for (const char* c : characters) {
        out = text::trim(text::replaceAll(out, c, ""));
    }
    return out;
}

bool allDigits(const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
}

bool allSame(const std::string& s) {
    return !s.empty() && s.find_first_not_of(s[0]) == std::string::npos;
}

// Modulo 11 check digit: weights from `weights` applied left to right.
int checkDigit(const std::string& digits, const int* weights, std::size_t count, bool cpfRule) {
    int sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += (digits[i] - '0') * weights[i];
    }
    const int rest = sum % 11;
    if (cpfRule) {
        const int d = 11 - rest;
        return d >= 10 ? 0 : d;
    }
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

bool TFuncoesApoio::ValidaCNPJ(std::string_view CNPJ) {
    const std::string s = removeEach(CNPJ, {".", "/", "-", " "});
    if (s.size() != 14 || (allDigits(s) && allSame(s))) {
        return s.empty();
    }
    if (!allDigits(s)) {
        return false;
    }
    // Weights 2..9 from the rightmost digit of the base leftwards, again from 2 after 9.
    static constexpr int First[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int Second[13] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return s[12] - '0' == checkDigit(s, First, 12, false) && s[13] - '0' == checkDigit(s, Second, 13, false);
}

bool TFuncoesApoio::ValidaCPF(std::string_view CPF) {
    const std::string s = removeEach(CPF, {".", "-", " "});
    if (s.size() != 11 || (allDigits(s) && allSame(s))) {
        return s.empty();
    }
    if (!allDigits(s)) {
        return false;
    }
    static constexpr int First[9] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int Second[10] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return s[9] - '0' == checkDigit(s, First, 9, true) && s[10] - '0' == checkDigit(s, Second, 10, true);
}

bool TFuncoesApoio::ValidaEmail(std::string_view Str) {
    const std::string s = text::trim(text::upper(Str));
    if (s.empty()) {
        return true;
    }
    const std::size_t at = s.find('@');
    if (at == std::string::npos || at < 1) {
        return false;
    }
    const std::string domain = s.substr(at + 1);
    if (domain.empty()) {
        return false;
    }
    const std::size_t dot = domain.find('.');
    return dot != std::string::npos && text::length(std::string_view(domain).substr(0, dot)) >= 2;
}

bool TFuncoesApoio::ValidaTelefone(std::string_view Telefone) {
    const std::string digits = text::digitsOnly(Telefone);
    return digits.empty() || digits.size() >= 10;
}

} // namespace qv
