#pragma once

#include "platform/Currency.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The fixed Brazilian number format used by every conversion: "," decimal
// separator, "." thousands separator, two currency decimals. The process
// locale is never consulted.
namespace qv::brazilian {

inline constexpr char DecimalSeparator = ',';
inline constexpr char ThousandsSeparator = '.';
inline constexpr int CurrencyDecimals = 2;

// Strict reading of "-1234,56" or "1,5E3": optional sign, digits, optional
// "," and digits, optional exponent; surrounding blanks allowed, no
// thousands separator. nullopt for anything else (also INF and NAN).
std::optional<double> parseDecimal(std::string_view text);

// Strict reading of a money text with "," decimal (no thousands separator,
// no exponent); more than four decimals round half away from zero.
std::optional<Currency> parseCurrency(std::string_view text);

// Strict reading of a 32-bit integer: optional sign and digits, blanks
// around allowed; nullopt on anything else or on overflow.
std::optional<std::int32_t> parseInteger(std::string_view text);

// The shortest general form with 15 significant digits: "1234,5", "0,0001",
// "1E-5", "1,5E20", "NAN", "INF", "-INF".
std::string formatGeneral(double value);

} // namespace qv::brazilian
