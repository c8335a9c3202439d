#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace qv::nfe {

// The value of one field given to the generator: null, text, integer,
// 64-bit integer, floating point, amount, date-time or Boolean.
class TGeradorValor {
public:
    using Variante = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, double, Currency,
                                  DateTime, bool>;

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

    const Variante& variante() const { return v_; }
    bool nulo() const { return std::holds_alternative<std::monostate>(v_); }

    // The value as text, for text fields and for the " [value]" of alerts:
    // numbers with a point and no exponent, dates as dd/mm/yyyy[ hh:nn:ss].
    std::string texto() const;

private:
    Variante v_;
};

} // namespace qv::nfe
