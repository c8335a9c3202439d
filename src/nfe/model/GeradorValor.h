#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qv::nfe {

// The value of one field given to the generator: null, text, integer,
// 64-bit integer, floating point, amount, date-time or Boolean. A value made
// by Vista refers to the caller's text instead of holding a copy: it serves
// one generator call and must not outlive the text.
class TGeradorValor {
public:
    using Variante = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, double, Currency,
                                  DateTime, bool, std::string_view>;

    TGeradorValor() = default;
    TGeradorValor(std::string_view s) : v_(std::string(s)) {}
    TGeradorValor(const std::string& s) : v_(s) {}
    TGeradorValor(const char* s) : v_(std::string(s ? s : "")) {}
    TGeradorValor(int i) : v_(static_cast<std::int32_t>(i)) {}
    TGeradorValor(long i) : v_(static_cast<std::int64_t>(i)) {}
    TGeradorValor(long long i) : v_(static_cast<std::int64_t>(i)) {}
    TGeradorValor(double d) : v_(d) {}
    TGeradorValor(Currency c) : v_(c) {}
    TGeradorValor(DateTime d) : v_(d) {}
    TGeradorValor(bool b) : v_(b) {}
    static TGeradorValor Vista(std::string_view s) {
        TGeradorValor v;
        v.v_ = s;
        return v;
    }

    const Variante& variante() const { return v_; }
    bool nulo() const { return std::holds_alternative<std::monostate>(v_); }

    // The value as text, for text fields and for the " [value]" of alerts:
    // numbers with a point and no exponent, dates as dd/mm/yyyy[ hh:nn:ss].
    std::string texto() const;
    // The characters of a text value, held or referred to; nothing otherwise.
    std::optional<std::string_view> textoDireto() const {
        if (const auto* s = std::get_if<std::string>(&v_))
            return std::string_view(*s);
        if (const auto* s = std::get_if<std::string_view>(&v_))
            return *s;
        return std::nullopt;
    }

private:
    Variante v_;
};

} // namespace qv::nfe
