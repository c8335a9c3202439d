#include "nfe/model/GeradorValor.h"

#include <charconv>

namespace qv::nfe {
namespace {

std::string textoDouble(double d) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

// The amount with as few decimals as it needs ("12.5", "3").
std::string textoCurrency(Currency c) {
    std::string s = c.toPointString(4);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

} // namespace

std::string TGeradorValor::texto() const {
    struct Visitante {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::string_view s) const { return std::string(s); }
        std::string operator()(std::int32_t i) const { return std::to_string(i); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return textoDouble(d); }
        std::string operator()(Currency c) const { return textoCurrency(c); }
        std::string operator()(DateTime d) const {
            return d.timeOfDayMs() == 0 ? d.toBrazilianDate() : d.toBrazilianDateTime();
        }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
    };
    return std::visit(Visitante{}, v_);
}

} // namespace qv::nfe
