#include "data/common/BrazilianNumber.h"

#include "platform/Text.h"

#include <charconv>
#include <cmath>

namespace qv::brazilian {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Rewrites a comma-decimal number into the "C" form that from_chars reads;
// empty when the text does not follow the grammar.
std::string normalise(std::string_view text, bool allowExponent) {
    const std::string s = text::trim(text);
    std::string out;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') {
            out += '-';
        }
        ++i;
    }
    bool anyDigit = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        out += s[i];
        anyDigit = true;
    }
    if (i < s.size() && s[i] == DecimalSeparator) {
        out += '.';
        ++i;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            out += s[i];
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return {};
    }
    if (allowExponent && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            out += s[i++];
        }
        bool expDigit = false;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            out += s[i];
            expDigit = true;
        }
        if (!expDigit) {
            return {};
        }
    }
    if (i != s.size()) {
        return {};
    }
    return out;
}

} // namespace

std::optional<double> parseDecimal(std::string_view text) {
    const std::string n = normalise(text, true);
    if (n.empty()) {
        return std::nullopt;
    }
    double value = 0;
    const char* first = n.data();
    const char* last = n.data() + n.size();
    // from_chars does not take a leading "." or a trailing one; add a zero.
    std::string fixed;
    if (n.find('.') != std::string::npos) {
        fixed = n;
        const std::size_t dot = fixed.find('.');
        if (dot + 1 == fixed.size() || !isDigit(fixed[dot + 1])) {
            fixed.insert(dot + 1, "0");
        }
        if (dot == 0 || !isDigit(fixed[dot - 1])) {
            fixed.insert(dot, "0");
        }
        first = fixed.data();
        last = fixed.data() + fixed.size();
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Currency> parseCurrency(std::string_view text) {
    const std::string n = normalise(text, false);
    if (n.empty()) {
        return std::nullopt;
    }
    return Currency::parsePoint(n);
}

std::optional<std::int32_t> parseInteger(std::string_view text) {
    const std::string s = text::trim(text);
    std::size_t start = 0;
    if (!s.empty() && s[0] == '+') {
        start = 1;
        if (s.size() > 1 && s[1] == '-') {
            return std::nullopt;
        }
    }
    const char* first = s.data() + start;
    const char* last = s.data() + s.size();
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

std::string formatGeneral(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    if (value == 0) {
        return "0";
    }
    char buffer[64];
    // to_chars never looks at the process locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string s(buffer, result.ptr);
    std::string out;
    const std::size_t e = s.find('e');
    const std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    for (char c : mantissa) {
        out += c == '.' ? DecimalSeparator : c;
    }
    if (e != std::string::npos) {
        out += 'E';
        std::size_t i = e + 1;
        if (s[i] == '-') {
            out += '-';
        }
        if (s[i] == '+' || s[i] == '-') {
            ++i;
        }
        while (i + 1 < s.size() && s[i] == '0') {
            ++i;
        }
        out += s.substr(i);
    }
    return out;
}

} // namespace qv::brazilian
